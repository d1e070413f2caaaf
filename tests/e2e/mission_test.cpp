// A campaign mission started from the main menu: its panel in the game, and
// with its first goal met, the result screen with the stars kept in the profile.
#include <QWidget>

#include "core/missions.h"
#include "game/mission_tracker.h"
#include "platform/text_format.h"
#include "support/e2e_fixture.h"
#include "ui/menu/mission_result.h"

namespace {

using e2e::GameWindowFixture;

class MissionTest : public GameWindowFixture {
protected:
    void start_first_mission() {
        click_text("MENU_CAMPAIGN");
        const MissionRow& first = Missions::LIST.front();
        const std::string caption = format("%d. %s", 1, ::tr(first.name));
        KitButton* row = nullptr;
        for (KitButton* b : window->findChildren<KitButton*>()) {
            if (b->isVisibleTo(window.get()) && b->text().toStdString() == caption) row = b;
        }
        click(row, "the first mission");
        click_text("MENU_START");
        ASSERT_NE(scene(), nullptr);
    }
};

TEST_F(MissionTest, TheFirstMissionRunsToItsResult) {
    start_first_mission();
    EXPECT_EQ(state->mode, "campaign");
    EXPECT_EQ(state->mission_id, Missions::LIST.front().id);
    ASSERT_NE(game().mission(), nullptr);
    ASSERT_TRUE(is_shown("MissionButton"));
    click_name("MissionButton");
    EXPECT_TRUE(is_shown("MissionPanel"));

    // The passengers of the first goal, as a month of good service would bring them.
    state->passengers_delivered = 100000;
    click_name("Speed4Button");
    play(60.0 / Balance::GAME_MINUTES_PER_SECOND / 4.0 + 0.5);  // past the next whole hour

    EXPECT_TRUE(game().mission()->won);
    ASSERT_TRUE(is_shown("MissionResultLayer"));
    EXPECT_EQ(state->time_scale, 0.0) << "the result pauses";
    EXPECT_GE(profile->mission_stars(Missions::LIST.front().id), 1);
    auto* result = shown<MissionResult>("MissionResult");
    ASSERT_NE(result, nullptr);
    EXPECT_GE(result->buttons().size(), 1u);

    click(result->buttons().front(), "the result's first button");
    settle();
    EXPECT_FALSE(is_shown("MissionResultLayer"));
}

// The goals and the build panel share the top-left corner: with a tool
// chosen they stand side by side on a small laptop's screen and a large one,
// and the goals go back to the corner once the tool is put away.
TEST_F(MissionTest, TheGoalsStandBesideTheBuildPanel) {
    for (const QSize size : {QSize(1024, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        settle();
        start_first_mission();
        click_name("MissionButton");
        auto* goals = shown<QWidget>("MissionPanel");
        ASSERT_NE(goals, nullptr);
        const QPoint corner = goals->pos();
        click_name("build");
        click_name("stop");
        click_name("stop_bus");
        auto* tool = shown<QWidget>("BuildPanel");
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(goals->isVisible());
        EXPECT_FALSE(goals->geometry().intersects(tool->geometry()));
        EXPECT_TRUE(goals->parentWidget()->rect().contains(goals->geometry()));
        click_name("BuildCancelButton");
        settle();
        ASSERT_FALSE(is_shown("BuildPanel"));
        EXPECT_EQ(goals->pos(), corner);
        open_window();
    }
}

}  // namespace
