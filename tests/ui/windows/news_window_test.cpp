// The news window: newest first, read on sight, rebuilt only when the news
// change, and saved items shown as typed.
#include "ui/windows/news_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "core/balance.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/support/management_window_fixture.h"

namespace {

using window_test::text_of;

class NewsWindowTest : public ManagementWindowFixture {
protected:
    // The placeholder texts are set before the window is built. Titles take one string; bodies
    // take a number and a string, matching the arguments that add() supplies.
    void SetUp() override {
        ManagementWindowFixture::SetUp();
        Translation::current().set_text("TEST_NEWS_TITLE", "Rate now %s");
        Translation::current().set_text("TEST_NEWS_BODY", "%d banks changed %s");
        window = std::make_unique<NewsPanel>(*state);
    }
    void TearDown() override {
        window.reset();
        ManagementWindowFixture::TearDown();
    }

    // The title is a translation key, not the text shown, so a test wanting its own wording
    // registers the key first.
    void add(const std::string& title) {
        NewsItem item;
        item.title = title;
        item.body = "TEST_NEWS_BODY";
        item.args = {2, "rates"};
        state->add_news(item);
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        // Rows come back in child order, so the order checks rely on the window creating its rows
        // from top to bottom.
        for (QLabel* l : window->findChildren<QLabel*>("news_title")) out.push_back(text_of(l));
        return out;
    }

    std::unique_ptr<NewsPanel> window;
};

TEST_F(NewsWindowTest, WithoutNewsTheListSaysSo) {
    state->news.clear();
    window->refresh();
    auto* empty = window->findChild<QLabel*>("news_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(text_of(empty), tr("NEWS_EMPTY"));
    EXPECT_TRUE(titles().empty());
}

TEST_F(NewsWindowTest, NewestFirstAndTheCapDropsTheOldest) {
    state->news.clear();
    // Fills the list exactly to its cap, so nothing has been dropped yet and item 0 is still last.
    for (int i = 0; i < Balance::NEWS_MAX; ++i) {
        Translation::current().set_text("TEST_NEWS_" + std::to_string(i),
                                        "item " + std::to_string(i));
        add("TEST_NEWS_" + std::to_string(i));
    }
    window->refresh();
    ASSERT_EQ(titles().size(), static_cast<std::size_t>(Balance::NEWS_MAX));
    EXPECT_EQ(titles().front(), "item " + std::to_string(Balance::NEWS_MAX - 1));
    EXPECT_EQ(titles().back(), "item 0");

    Translation::current().set_text("TEST_NEWS_LATEST", "latest");
    add("TEST_NEWS_LATEST");
    ASSERT_EQ(state->news.size(), static_cast<std::size_t>(Balance::NEWS_MAX));
    window->refresh();
    // No event loop runs after the refresh, so rows of the earlier build still parented under the
    // window would be counted here and break the size. The extra item pushed out item 0, which
    // leaves item 1 at the end.
    ASSERT_EQ(titles().size(), static_cast<std::size_t>(Balance::NEWS_MAX));
    EXPECT_EQ(titles().front(), "latest");
    EXPECT_EQ(titles().back(), "item 1");
}

TEST_F(NewsWindowTest, AnItemShowsItsDateToneAndFilledTexts) {
    // advance_time takes real seconds, so three days of 1440 game minutes are divided by the
    // game's speed. The date then differs from that of minute 0, which the check below needs.
    state->advance_time(3.0 * 1440.0 / Balance::GAME_MINUTES_PER_SECOND);  // three days on
    state->news.clear();
    NewsItem item;
    item.title = "TEST_NEWS_TITLE";
    item.title_args = {"3.25%"};
    item.body = "TEST_NEWS_BODY";
    item.args = {2, "rates"};
    item.tone = NewsTone::BAD;
    state->add_news(item);
    const std::vector<NewsPanel::Entry> shown = NewsPanel::entries(*state);
    ASSERT_EQ(shown.size(), 1u);
    // The percent sign inside the argument must survive as text and not be read as another
    // placeholder.
    EXPECT_EQ(shown[0].title, "Rate now 3.25%");
    EXPECT_EQ(shown[0].body, "2 banks changed rates");
    EXPECT_EQ(shown[0].date, state->format_date_at(state->game_minutes));
    EXPECT_NE(shown[0].date, state->format_date_at(0.0));
    EXPECT_EQ(shown[0].tone, UiColors::RED);

    EXPECT_EQ(NewsPanel::tone_color(NewsTone::GOOD), UiColors::GREEN);
    EXPECT_EQ(NewsPanel::tone_color(NewsTone::INFO), UiColors::BLUE);
}

TEST_F(NewsWindowTest, SavedItemsAreShownAsPlainTextWhateverTheyHold) {
    // A tampered save: markup in an argument, arguments of every kind, missing fields.
    state->apply_dict(Json::parse(R"({"news": [
        {"title": "TEST_NEWS_TITLE", "title_args": ["<b>bold</b>"], "body": "TEST_NEWS_BODY",
         "args": [{}, null], "minutes": "soon"},
        {"title": 5}, "not a record"]})"));
    window->refresh();
    const std::vector<std::string> shown = titles();
    // Two of the three entries are records and get a row, even the one whose title is a number;
    // the bare string is dropped. The first saved entry is the older one, so it appears at index
    // 1.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Rate now <b>bold</b>");
    for (QLabel* label : window->findChildren<QLabel*>("news_title")) {
        // The text check alone would pass with markup active, since text() returns the source
        // string. The format is what stops QLabel from rendering the tags.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST_F(NewsWindowTest, AnUnchangedListIsNotRebuiltAndKeepsItsScroll) {
    state->news.clear();
    for (int i = 0; i < 30; ++i) add("TEST_NEWS_TITLE");
    window->resize(820, 600);
    window->show();
    window->refresh();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // lays the rows out
    const int built = window->rebuild_count();
    QScrollBar* bar = window->list_area()->verticalScrollBar();
    // Without a scroll range the position would stay 0 and the comparison below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();

    kit_test::run_frames(1.2);  // two periodic refreshes
    window->refresh();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(window->rebuild_count(), built);
    EXPECT_EQ(bar->value(), position);

    // The new item has the same title as the others, yet it must count as a change and cause
    // exactly one rebuild.
    add("TEST_NEWS_TITLE");
    window->refresh();
    EXPECT_EQ(window->rebuild_count(), built + 1);
}

TEST_F(NewsWindowTest, AHiddenRefreshLeavesTheNewsUnread) {
    // A window built over a loaded game refreshes once before anyone sees it.
    state->news.clear();
    // Starting from zero, the two items added below account for the whole count of 2.
    state->unread_news = 0;
    add("TEST_NEWS_TITLE");
    add("TEST_NEWS_TITLE");
    auto fresh = std::make_unique<NewsPanel>(*state);
    fresh->refresh();
    EXPECT_EQ(state->unread_news, 2);
    fresh->show();
    EXPECT_EQ(state->unread_news, 0) << "seen, so read";
}

TEST_F(NewsWindowTest, ShowingTheWindowMarksTheNewsRead) {
    add("TEST_NEWS_TITLE");
    window->refresh();
    // The count is raised while the window is hidden, so the reset has to come from showing it and
    // not from a changed list.
    window->hide();
    state->unread_news = 3;  // the badge, without any new item
    window->show();
    EXPECT_EQ(state->unread_news, 0);
    EXPECT_EQ(window->current_help_anchor(), "news");
}

}  // namespace
