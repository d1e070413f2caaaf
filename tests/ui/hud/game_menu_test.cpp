// The game menu: the mode line, one row per save slot with its buttons, and
// a refresh that follows the files on disk.
#include "ui/hud/game_menu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>

#include "core/balance.h"
#include "core/missions.h"
#include "core/save_game.h"
#include "core/support/game_state_fixture.h"
#include "platform/file_roots.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"

namespace {

// Each test gets a shown menu whose save files are looked up in the fixture's own folder. The
// roots are set before the menu is built, so its first rows already describe that folder.
class GameMenuTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        roots.set_user_dir(folder);
        menu = std::make_unique<GameMenu>(*state);
        menu->show();
    }
    void TearDown() override {
        // The menu was built on the fixture's state, so it goes before the base class takes that
        // down.
        menu.reset();
        GameStateFixture::TearDown();
    }
    // A save file as the game writes it, reduced to what the menu reads.
    void write_save(const std::string& slot, std::int64_t money, double minutes) {
        // The stream is a temporary and closes at the end of the statement, so a refresh right
        // after the call reads the whole file. An existing save of the slot is replaced.
        std::ofstream(SaveGame::path(slot))
            << "{\"version\": " << Balance::SAVE_VERSION
            << ", \"meta\": {\"mode\": \"free\", \"difficulty\": 1, \"money\": " << money
            << ", \"game_minutes\": " << minutes << "}}";
    }
    const test_support::ScopedFileRoots roots;
    std::unique_ptr<GameMenu> menu;
};

TEST_F(GameMenuTest, ANewGameHasFourRowsAndNothingToLoad) {
    for (const std::string& slot : SaveGame::all_slots()) {
        ASSERT_NE(menu->slot_label(slot), nullptr) << slot;
        EXPECT_EQ(menu->slot_label(slot)->text().toStdString(), SaveGame::describe(slot, *state));
        EXPECT_FALSE(menu->load_button(slot)->isEnabled()) << slot;
        // Compares two truths, so it checks both directions: the autosave row has no save button,
        // and every other row has one.
        EXPECT_EQ(menu->save_button(slot) == nullptr, slot == SaveGame::AUTOSAVE) << slot;
    }
}

TEST_F(GameMenuTest, ARefreshAfterASaveShowsTheNewRow) {
    // The time is 60 * 24 * 40 = 57,600 minutes, or forty days. The menu still shows the slot as
    // empty after the write, because it reads the files again only in refresh().
    write_save("slot_2", 424242, 60.0 * 24 * 40);
    EXPECT_FALSE(menu->load_button("slot_2")->isEnabled());
    menu->refresh();
    EXPECT_TRUE(menu->load_button("slot_2")->isEnabled());
    EXPECT_FALSE(menu->load_button("slot_1")->isEnabled());
    EXPECT_EQ(menu->slot_label("slot_2")->text().toStdString(),
              SaveGame::describe("slot_2", *state));
    EXPECT_NE(menu->slot_label("slot_2")->text().toStdString().find(state->format_money(424242)),
              std::string::npos);
}

TEST_F(GameMenuTest, ButtonsReportTheirSlots) {
    // A load button is enabled only for a slot with a file, so the autosave must exist before its
    // button can be clicked. Saving to slot_3 needs no file.
    write_save("auto", 1, 0.0);
    menu->refresh();
    std::vector<std::string> saves, loads;
    int closed = 0, leaving = 0;
    Connection a = menu->save_pressed.connect([&](const std::string& s) { saves.push_back(s); });
    Connection b = menu->load_pressed.connect([&](const std::string& s) { loads.push_back(s); });
    Connection c = menu->closed.connect([&] { ++closed; });
    Connection d = menu->main_menu_pressed.connect([&] { ++leaving; });
    kit_test::click(menu->save_button("slot_3"));
    kit_test::click(menu->load_button("auto"));
    kit_test::click(menu->continue_button());
    kit_test::click(menu->close_button());
    kit_test::click(menu->main_menu_button());
    EXPECT_EQ(saves, std::vector<std::string>{"slot_3"});
    EXPECT_EQ(loads, std::vector<std::string>{"auto"});
    // Continue and the close button both report closed, hence two.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(leaving, 1);
}

// The two actions of the menu are alike in height, the one without an icon too.
TEST_F(GameMenuTest, ContinueAndMainMenuAreEquallyHigh) {
    auto* resume = menu->findChild<KitButton*>("GameMenuContinue");
    auto* leave = menu->findChild<KitButton*>("GameMenuMainMenu");
    ASSERT_NE(resume, nullptr);
    ASSERT_NE(leave, nullptr);
    EXPECT_TRUE(leave->icon().isNull()) << "the case this guards";
    EXPECT_EQ(leave->height(), resume->height());
    // Equal heights alone could also come from squeezing the taller button, so each must have at
    // least the height it asks for.
    EXPECT_GE(leave->height(), leave->sizeHint().height());
    EXPECT_GE(resume->height(), resume->sizeHint().height());
}

TEST_F(GameMenuTest, TheModeLineNamesTheMissionOrTheDifficulty) {
    state->mode = "free";
    state->difficulty = 2;
    // The difficulty is an index into the table, so 2 names its third row.
    EXPECT_EQ(GameMenu::mode_line(*state),
              tr("MENU_FREE_PLAY") + " – " + tr(Balance::DIFFICULTIES[2].name));
    const MissionRow& mission = Missions::LIST[0];
    state->mode = "campaign";
    state->mission_id = std::string(mission.id);
    EXPECT_EQ(GameMenu::mode_line(*state), tr("MENU_CAMPAIGN") + ": " + tr(mission.name));
    // An unknown mission leaves the name empty but keeps the colon and the space, so the line
    // stays readable and nothing fails.
    state->mission_id = "no_such_mission";
    EXPECT_EQ(GameMenu::mode_line(*state), tr("MENU_CAMPAIGN") + ": ");
    // The label follows the state only on a refresh, while mode_line() works from the state it is
    // given.
    menu->refresh();
    EXPECT_EQ(menu->mode_label()->text().toStdString(), GameMenu::mode_line(*state));
    // A difficulty out of range from a tampered save reads as normal.
    state->mode = "free";
    state->difficulty = 99;
    EXPECT_EQ(
        GameMenu::mode_line(*state),
        tr("MENU_FREE_PLAY") + " – " + tr(Balance::DIFFICULTIES[Balance::DIFFICULTY_NORMAL].name));
}

}  // namespace
