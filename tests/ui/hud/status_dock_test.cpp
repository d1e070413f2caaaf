// The status dock: a chip per staff group with its mood, the icon red while
// the group is short or on strike, and the news badge.
#include "ui/hud/status_dock.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "core/support/game_state_fixture.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/kit/ui_colors.h"

namespace {

// Checks the status dock at two levels: chip_view() alone, as a table of staff figures with the
// text and colours they must give, and then the real widget, refreshed from a game state and a
// network. The widget tests change the state first and call refresh() afterwards, which brings the
// chips and the badge up to date. Colours are compared as QColor.
QColor qc(RgbColor c) { return to_qcolor(c); }

struct ChipCase {
    const char* name;
    std::int64_t members, need;
    // Passed in, not worked out from the two counts: the striking group has 6 members for a need
    // of 4 and is still red.
    bool trouble;
    double mood;
    const char* text;
    RgbColor color;
    RgbColor tint;
};

class ChipViewTest : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ChipViewTest, TextColourAndTint) {
    const ChipCase& c = GetParam();
    const StatusDock::ChipView view = StatusDock::chip_view(c.members, c.need, c.trouble, c.mood);
    EXPECT_EQ(view.text, c.text);
    EXPECT_EQ(qc(view.text_color), qc(c.color));
    EXPECT_EQ(qc(view.icon_tint), qc(c.tint));
}

// The dash stands only for a group with no members and no need, whatever its mood; with 3 needed
// and none hired the mood shows. 0.855 reads "86%", so the percentage is rounded, not cut. The
// closing lambda names each test after its case, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Groups, ChipViewTest,
    ::testing::Values(
        ChipCase{"empty", 0, 0, false, 0.8, "–", UiColors::HINT, StatusDock::ICON_TINT},
        ChipCase{"content", 4, 4, false, 0.855, "86%", UiColors::mood_color(0.855),
                 StatusDock::ICON_TINT},
        // Needed but nobody hired: short, and the mood still shows.
        ChipCase{"none_hired", 0, 3, true, 0.5, "50%", UiColors::mood_color(0.5), UiColors::RED},
        ChipCase{"on_strike", 6, 4, true, 0.2, "20%", UiColors::mood_color(0.2), UiColors::RED}),
    [](const auto& info) { return std::string(info.param.name); });

class StatusDockTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        network = std::make_unique<TransitNetwork>(*state);
        dock = std::make_unique<StatusDock>(*state);
        dock->show();
    }
    void TearDown() override {
        // Both objects were built on the game state, so they go in reverse order and before the
        // base fixture tears down its own part.
        dock.reset();
        network.reset();
        GameStateFixture::TearDown();
    }

    const kit_test::BuildAssets assets;
    std::unique_ptr<TransitNetwork> network;
    std::unique_ptr<StatusDock> dock;
};

TEST_F(StatusDockTest, ANewGameShowsDashesInTheHintColour) {
    // The economy may open the game with news of its own.
    state->unread_news = 0;
    dock->refresh(network.get());
    for (StaffKind kind : StatusDock::KINDS) {
        KitButton* chip = dock->chip(kind);
        EXPECT_EQ(chip->text(), QString("–")) << staff_kind_id(kind);
        EXPECT_EQ(qc(chip->look().text_idle), qc(UiColors::HINT));
        // The look keeps a separate colour for hovering and pressing, so a chip could be right at
        // rest and wrong under the finger.
        EXPECT_EQ(qc(chip->look().text_hover_pressed), qc(UiColors::HINT));
        EXPECT_EQ(qc(dock->chip_tint(kind)), qc(StatusDock::ICON_TINT));
    }
    EXPECT_TRUE(dock->badge()->isHidden());
}

TEST_F(StatusDockTest, StrikingDriversShowARedIconAndTheirMood) {
    network->drivers().count = 5;
    network->drivers().satisfaction = 0.31;
    // Strike ends are in game minutes, so this one lies ten hours ahead and the drivers are on
    // strike now. Their mood of 0.31 still shows, as "31%".
    network->drivers().strike_until = state->game_minutes + 600.0;
    dock->refresh(network.get());
    EXPECT_EQ(dock->chip(StaffKind::DRIVERS)->text(), QString("31%"));
    EXPECT_EQ(qc(dock->chip_tint(StaffKind::DRIVERS)), qc(UiColors::RED));
    // Trouble in one group must not colour another group's chip.
    EXPECT_EQ(qc(dock->chip_tint(StaffKind::WORKERS)), qc(StatusDock::ICON_TINT));
}

TEST_F(StatusDockTest, TheBadgeShowsUnreadNewsOnly) {
    state->unread_news = 3;
    dock->refresh(network.get());
    EXPECT_FALSE(dock->badge()->isHidden());
    EXPECT_EQ(dock->badge()->text(), QString("3"));
    // The badge has to be hidden again by a later refresh, not just start out hidden.
    state->unread_news = 0;
    dock->refresh(network.get());
    EXPECT_TRUE(dock->badge()->isHidden());
}

TEST_F(StatusDockTest, WithoutANetworkNothingChanges) {
    // Three unread items would bring up the badge on a normal refresh. That it stays hidden shows
    // that a null network stops the update before the news is read.
    state->unread_news = 3;
    dock->refresh(nullptr);
    EXPECT_TRUE(dock->badge()->isHidden());
}

TEST_F(StatusDockTest, ChipsAndNewsRaiseTheirSignals) {
    std::vector<StaffKind> kinds;
    int news = 0;
    Connection a = dock->staff_pressed.connect([&](StaffKind k) { kinds.push_back(k); });
    Connection b = dock->news_pressed.connect([&] { ++news; });
    for (StaffKind kind : StatusDock::KINDS) kit_test::click(dock->chip(kind));
    kit_test::click(dock->news_button());
    // The chips were clicked in the order of KINDS, so this fixes that order as well as the kind
    // each chip reports.
    EXPECT_EQ(kinds, (std::vector<StaffKind>{StaffKind::DRIVERS, StaffKind::WORKERS,
                                             StaffKind::MECHANICS}));
    EXPECT_EQ(news, 1);
    EXPECT_EQ(dock->chip(StaffKind::MECHANICS)->toolTip().toStdString(), tr("HR_TAB_MECHANICS"));
}

}  // namespace
