// The news as a player meets them: two banks' promotions on the same day
// read apart by their headlines, and a loaded game shows each saved item
// once, as it was shown before the save.
#include <QLabel>
#include <algorithm>

#include "support/e2e_fixture.h"
#include "ui/windows/news_window.h"

namespace {

using e2e::GameWindowFixture;

class NewsTest : public GameWindowFixture {
protected:
    // Renews the offers from generator states until two banks run a
    // promotion at once, as they may at the start of a game.
    void two_promotions() {
        Banking& banks = state->banking;
        for (std::int64_t seed = 1; seed < 5000; ++seed) {
            state->news.clear();
            banks.rng.set_state(static_cast<std::uint64_t>(seed));
            banks.refresh_offers();
            if (state->news.size() == 2) return;
        }
        FAIL() << "no two promotions at once";
    }
    std::vector<std::string> shown_titles() const {
        std::vector<std::string> out;
        auto* panel = shown<NewsPanel>("NewsPanel");
        if (panel == nullptr) return out;
        for (QLabel* label : panel->findChildren<QLabel*>("news_title"))
            if (label->isVisibleTo(panel)) out.push_back(label->text().toStdString());
        return out;
    }
    QWidget* slot_button(const std::string& slot, const char* which) {
        QWidget* row = shown(QString::fromStdString("SlotRow_" + slot));
        return row ? row->findChild<QWidget*>(which) : nullptr;
    }
};

TEST_F(NewsTest, ALoadedGameShowsEachSavedItemOnce) {
    start_free_play();
    two_promotions();
    const std::vector<NewsItem> posted = state->news;
    ASSERT_EQ(posted.size(), 2u);
    click_name("NewsButton");
    const std::vector<std::string> before = shown_titles();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0], before[1]) << "each headline names its bank";
    close_shown("NewsPanel");

    click_name("MenuButton");
    click(slot_button("slot_1", "SlotSave"), "save to slot 1");
    click(slot_button("slot_1", "SlotLoad"), "load slot 1");
    click_name("ConfirmYesButton");
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(state->news, posted);
    EXPECT_EQ(state->unread_news, 0) << "the items were read before the save";

    click_name("NewsButton");
    EXPECT_EQ(shown_titles(), before);
}

TEST_F(NewsTest, UnreadNewsStayUnreadThroughASaveAndLoad) {
    start_free_play();
    two_promotions();
    state->unread_news = 2;
    click_name("MenuButton");
    click(slot_button("slot_1", "SlotSave"), "save to slot 1");
    click(slot_button("slot_1", "SlotLoad"), "load slot 1");
    click_name("ConfirmYesButton");
    ASSERT_NE(scene(), nullptr);
    play(FRAME);
    EXPECT_EQ(state->unread_news, 2) << "nobody has opened the news yet";
    auto* badge = shown<QLabel>("NewsBadge");
    ASSERT_NE(badge, nullptr) << "the news button shows the unread count";
    EXPECT_EQ(badge->text().toStdString(), "2");

    click_name("NewsButton");
    EXPECT_EQ(state->unread_news, 0);
}

}  // namespace
