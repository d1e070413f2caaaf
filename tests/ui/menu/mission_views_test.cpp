/*
 * Checks the mission panel and the mission result through their labels, stars, buttons and
 * signals, with a hand-filled status in place of a running game. The panel pulls its data: the
 * fixture hands it a source that returns the current status and counts the reads, so a test
 * changes the status and then calls refresh or ticks the shared frame clock. The result is pushed
 * its data instead, through show_result. Most expected texts are bare translation keys, because
 * only texts with something to fill in, and one mission name, are set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>

#include "core/mission_world.h"
#include "core/missions.h"
#include "support/menu_test_support.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/help_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/mission_panel.h"
#include "ui/menu/mission_result.h"
#include "ui/menu/star_row.h"

using ::testing::ElementsAre;
using namespace menu_test;

namespace {

// A world with fixed answers that counts how often it is asked, so a test can prove that a hidden
// panel leaves it alone. Only the number of lines can be set.
class CountingWorld : public MissionWorld {
public:
    std::int64_t lines_with_vehicles(std::optional<VehicleType>) const override {
        ++asked;
        return lines;
    }
    std::int64_t vehicle_count(std::optional<VehicleType>) const override {
        ++asked;
        return 0;
    }
    double district_access(std::string_view) const override {
        ++asked;
        return 0.0;
    }
    std::int64_t lines = 0;
    // Mutable because the questions that count it are const.
    mutable int asked = 0;
};

class MissionViewsTest : public MenuFixture {
protected:
    // Texts with placeholders are set so that the filled-in values can be compared. Keys left out,
    // such as MISSION_PERFECT_TEXT, are expected to appear as the key itself.
    void SetUp() override {
        MenuFixture::SetUp();
        Translation& t = Translation::current();
        t.set_text("MISSION_FIRST_LINE", "First");
        t.set_text("MISSION_DEADLINE", "until %s, %s left");
        t.set_text("MISSION_FINISHED", "over with %d");
        t.set_text("TIME_DAYS", "%d days");
        t.set_text("MISSION_OVER_TEXT", "%d stars");
        t.set_text("MISSION_WON_TEXT", "play until %s");
        status.mission = &Missions::LIST[0];
        // January's 31 days and February's 28 make 59, counted from the start of 2027.
        status.deadline_minutes = 60.0 * 24 * 59;  // 1 March
        status.minutes_left = 60.0 * 24 * 3;
    }

    // Each call returns the status as it is at that moment, so later changes to the member reach
    // the panel at its next read. The source holds the fixture, which outlives the panels made
    // inside the test bodies.
    MissionStatusSource source() {
        return [this] {
            ++reads;
            return status;
        };
    }
    // One entry per goal, in goal order: 1 for a filled star, 0 for an empty one.
    static std::vector<int> filled_goal_stars(const MissionPanel& panel) {
        return {panel.goal_star(0)->filled(), panel.goal_star(1)->filled(),
                panel.goal_star(2)->filled()};
    }

    MissionStatus status;
    int reads = 0;
};

TEST_F(MissionViewsTest, PanelShowsNameDeadlineAndLiveGoals) {
    CountingWorld world;
    world.lines = 1;
    status.achieved = {false, true, false};
    MissionPanel panel(*state);
    // No refresh or tick follows: setup itself has to fill the labels and stars, and still leave
    // the panel hidden.
    panel.setup(source(), &world);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.title_label()->text(), "First");
    EXPECT_EQ(panel.deadline_label()->text(), "until 1 Mar 2027, 3 days left");
    EXPECT_EQ(panel.help_button()->current_anchor(), "campaign");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(panel.goal_row(i)->isHidden());
        // The expected text is built with the same world and state, so the test holds whatever the
        // goal's wording is.
        EXPECT_EQ(panel.goal_label(i)->text().toStdString(),
                  Missions::goal_text(status.mission->goals[i], &world, *state));
    }
    EXPECT_THAT(filled_goal_stars(panel), ElementsAre(0, 1, 0));
    EXPECT_EQ(panel.achieved_count(), 1);

    // Once the mission is finished the line stops showing date and time left and shows the stars:
    // "over with %d" becomes "over with 2".
    status.finished = true;
    status.stars = 2;
    panel.refresh();
    EXPECT_EQ(panel.deadline_label()->text(), "over with 2");
}

TEST_F(MissionViewsTest, PanelWithoutAMissionStaysEmpty) {
    MissionPanel panel(*state);
    // With an empty source and no world there is no status to read, and neither setup nor refresh
    // may depend on one.
    panel.setup({}, nullptr);
    panel.refresh();
    EXPECT_EQ(panel.achieved_count(), 0);
    EXPECT_TRUE(panel.title_label()->text().isEmpty());
}

TEST_F(MissionViewsTest, PanelFollowsTheGameOnlyWhileShown) {
    CountingWorld world;
    MissionPanel panel(*state);
    panel.setup(source(), &world);
    // setup reads the source itself, so the checks below count from here and do not fix how many
    // reads it takes.
    const int after_setup = reads;
    const int world_after_setup = world.asked;

    // Two seconds of frames, several refresh intervals long, and a hidden panel must not read
    // once.
    for (int i = 0; i < 120; ++i) FrameClock::shared().tick(1.0 / 60.0);
    EXPECT_EQ(reads, after_setup);
    EXPECT_EQ(world.asked, world_after_setup);

    panel.show();
    // 0.3 seconds is short of the half second, so there is no read yet. This also shows that
    // neither showing the panel nor the two hidden seconds before it trigger one.
    FrameClock::shared().tick(0.3);
    EXPECT_EQ(reads, after_setup);
    status.achieved[0] = true;
    // 0.3 + 0.25 = 0.55 seconds passes the interval, so exactly one read follows and picks up the
    // goal set just before.
    FrameClock::shared().tick(0.25);
    EXPECT_EQ(reads, after_setup + 1);
    EXPECT_THAT(filled_goal_stars(panel), ElementsAre(1, 0, 0));
    // A long frame refreshes once, not once per half second in it.
    FrameClock::shared().tick(2.0);
    EXPECT_EQ(reads, after_setup + 2);
    // The countdown starts again at the full interval; the rest of the long frame is dropped, not
    // carried over.
    EXPECT_DOUBLE_EQ(panel.seconds_to_refresh(), MissionPanel::REFRESH_SECONDS);

    panel.hide();
    FrameClock::shared().tick(1.0);
    EXPECT_EQ(reads, after_setup + 2);
}

TEST_F(MissionViewsTest, PanelCloseButtonReportsClosed) {
    MissionPanel panel(*state);
    int closed = 0;
    QObject::connect(&panel, &MissionPanel::closed, [&] { ++closed; });
    // A click is delivered directly, without an event loop, and works on a panel that was neither
    // set up nor shown.
    panel.close_button()->click();
    EXPECT_EQ(closed, 1);
}

// One ending of a mission and what the player should see. `over` serves both as the status's
// finished flag and as the argument of show_result. Stars are stated next to the goals because the
// test fills both into the status by hand.
struct VerdictCase {
    const char* name;
    std::array<bool, 3> achieved;
    std::int64_t stars;
    bool over;
    MissionResult::Verdict verdict;
    const char* title;
    const char* body;
    // In the order they stand in the result, since the test compares the whole list.
    std::vector<std::string> buttons;
};

class MissionResultTest : public MissionViewsTest,
                          public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(MissionResultTest, VerdictTitleStarsAndButtons) {
    const VerdictCase& c = GetParam();
    status.achieved = c.achieved;
    status.stars = c.stars;
    status.finished = c.over;
    MissionResult result(*state);
    result.show_result(status, c.over);
    EXPECT_FALSE(result.isHidden());
    EXPECT_EQ(result.verdict(), c.verdict);
    EXPECT_EQ(result.title_label()->text().toStdString(), c.title);
    EXPECT_EQ(result.name_label()->text(), "First");
    EXPECT_EQ(result.body_label()->text().toStdString(), c.body);
    EXPECT_EQ(result.stars()->count(), 3);
    EXPECT_EQ(result.stars()->filled(), c.stars);
    EXPECT_EQ(texts_of(result.buttons()), c.buttons);
    // The colour is read from the label's palette, so it has to be set there for this check to see
    // it.
    const QColor title = result.title_label()->palette().color(QPalette::WindowText);
    // One star is enough for yellow: "over" with 2 stars gets it, and only the case with 0 stars
    // has the failed colour.
    EXPECT_EQ(title, to_qcolor(c.stars > 0 ? UiColors::YELLOW : MissionResult::FAILED_TITLE));
}

// A mission still running gives WON. Once over, the stars decide: 3 give PERFECT, 2 give OVER and
// 0 give FAILED. Restart is offered only in the OVER and FAILED cases, and playing on only in
// PERFECT and OVER. The function at the end names each test after its case, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Verdicts, MissionResultTest,
                         ::testing::Values(VerdictCase{"perfect",
                                                       {true, true, true},
                                                       3,
                                                       true,
                                                       MissionResult::Verdict::PERFECT,
                                                       "MISSION_PERFECT_TITLE",
                                                       "MISSION_PERFECT_TEXT",
                                                       {"MISSION_PLAY_ON", "MENU_MAIN_MENU"}},
                                           VerdictCase{"over",
                                                       {true, false, true},
                                                       2,
                                                       true,
                                                       MissionResult::Verdict::OVER,
                                                       "MISSION_OVER_TITLE",
                                                       "2 stars",
                                                       {"MISSION_RESTART", "MISSION_PLAY_ON",
                                                        "MENU_MAIN_MENU"}},
                                           // Goals 2 and 3 without the first earn nothing.
                                           VerdictCase{"failed_without_goal_one",
                                                       {false, true, true},
                                                       0,
                                                       true,
                                                       MissionResult::Verdict::FAILED,
                                                       "MISSION_FAILED_TITLE",
                                                       "MISSION_FAILED_TEXT",
                                                       {"MISSION_RESTART", "MENU_MAIN_MENU"}},
                                           VerdictCase{"won",
                                                       {true, false, false},
                                                       1,
                                                       false,
                                                       MissionResult::Verdict::WON,
                                                       "MISSION_WON_TITLE",
                                                       "play until 1 Mar 2027",
                                                       {"MISSION_CONTINUE", "MENU_MAIN_MENU"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionViewsTest, ResultButtonsRaiseTheirSignals) {
    MissionResult result(*state);
    int go_on = 0, restart = 0, menu = 0;
    QObject::connect(&result, &MissionResult::continue_pressed, [&] { ++go_on; });
    QObject::connect(&result, &MissionResult::restart_pressed, [&] { ++restart; });
    QObject::connect(&result, &MissionResult::menu_pressed, [&] { ++menu; });
    // One star on a finished mission gives the verdict with all three buttons, so a single result
    // can raise every signal.
    status.stars = 1;
    result.show_result(status, true);
    // Stops the test before any click if a button is missing, as the counts below would then mean
    // little.
    ASSERT_EQ(result.buttons().size(), 3u);
    for (KitButton* b : result.buttons()) b->click();
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(go_on, 1);
    EXPECT_EQ(menu, 1);
}

TEST_F(MissionViewsTest, ANewVerdictReplacesTheLastOne) {
    MissionResult result(*state);
    status.stars = 1;
    result.show_result(status, false);
    status.stars = 3;
    result.show_result(status, true);
    // Controls queued with deleteLater are still children until this runs, and findChildren would
    // count them.
    flush_deletes();
    EXPECT_EQ(result.verdict(), MissionResult::Verdict::PERFECT);
    // Both verdicts have two buttons, so leftovers from the first would make four.
    EXPECT_EQ(result.findChildren<KitButton*>().size(), 2u);
    EXPECT_EQ(result.findChildren<StarRow*>().size(), 1u);
}

}  // namespace
