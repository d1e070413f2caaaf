// A campaign mission started from the main menu: its panel in the game, and
// with its first goal met, the result screen with the stars kept in the profile.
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

}  // namespace
