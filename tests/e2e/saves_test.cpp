// Saves as a player meets them: a slot written from the game menu and loaded
// back, the autosave written on the way to the main menu and continued from
// there, and a slot file that cannot be read refused without harm.
#include <fstream>
#include <sstream>

#include "support/e2e_fixture.h"

namespace {

using e2e::GameWindowFixture;

// Saves, loads and leaves games through the menus, then compares the running state or the files on
// disk with values noted beforehand. Between a save and its load the tests change clock and money,
// so that a load which did nothing would be noticed. The autosave is followed through its whole
// life: absent at the start, written each morning and on leaving or closing, and removed by
// bankruptcy. The bankruptcy fixture at the end adds no helpers of its own.
class SavesTest : public GameWindowFixture {
protected:
    // The rows share the child names SlotSave and SlotLoad, so the search has to start from the
    // one slot's row. The result is null when that row is not shown.
    QWidget* slot_button(const std::string& slot, const char* which) {
        QWidget* row = shown(QString::fromStdString("SlotRow_" + slot));
        return row ? row->findChild<QWidget*>(which) : nullptr;
    }
    void open_game_menu() {
        click_name("MenuButton");
        // A failed assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(is_shown("GameMenuLayer"));
    }
    // Binary mode keeps every byte as it is on disk, line ends included. A file that cannot be
    // opened reads as empty text.
    static std::string file_text(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SavesTest, ASavedSlotLoadsBackTheSavedGame) {
    start_free_play();
    click_name("Speed4Button");
    play(1.0);

    open_game_menu();
    click(slot_button("slot_2", "SlotSave"), "save to slot 2");
    ASSERT_TRUE(SaveGame::exists("slot_2"));
    // The open menu holds the clock, so these values are still the ones the save was written with.
    const double saved_minutes = state->game_minutes;
    const std::int64_t saved_money = state->money;
    const std::size_t saved_lots = game().city().lots().size();
    click_name("GameMenuContinue");

    play(1.0);
    state->spend(50000, "other");
    // Speed 4 is back after the menu, so one second adds about 96 minutes, well over the 10 asked
    // for.
    ASSERT_GT(state->game_minutes, saved_minutes + 10.0);

    open_game_menu();
    click(slot_button("slot_2", "SlotLoad"), "load slot 2");
    ASSERT_TRUE(is_shown("ConfirmLayer")) << "a load is asked first";
    // Kept only to compare addresses; it is not dereferenced once the load has replaced the scene.
    GameScene* before = scene();
    click_name("ConfirmYesButton");
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(scene(), before) << "the scene is built anew";
    EXPECT_NEAR(state->game_minutes, saved_minutes, 1e-6);
    EXPECT_EQ(state->money, saved_money);
    EXPECT_EQ(game().city().lots().size(), saved_lots);
    EXPECT_EQ(game().tool(), Tool::BROWSE);
}

TEST_F(SavesTest, LeavingAutosavesAndTheMenuContinuesIt) {
    start_free_play();
    click_name("Speed4Button");
    play(1.0);
    state->spend(70000, "other");
    open_game_menu();
    click_name("GameMenuMainMenu");
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(scene(), nullptr);
    ASSERT_TRUE(SaveGame::exists(SaveGame::AUTOSAVE));
    // The state outlives the scene, so it can still be read from the main menu.
    const double left_at = state->game_minutes;
    const std::int64_t money = state->money;

    // The next start of the program offers the game that was left.
    open_window();
    click_text("MENU_CONTINUE");
    ASSERT_NE(scene(), nullptr);
    EXPECT_NEAR(state->game_minutes, left_at, 1e-6);
    EXPECT_EQ(state->money, money);
}

TEST_F(SavesTest, TheDailyAutosaveAndTheOneOnClose) {
    start_free_play();
    EXPECT_FALSE(SaveGame::exists(SaveGame::AUTOSAVE)) << "not at start";
    click_name("Speed4Button");
    // To the next 06:00: a game day is 60 s at speed 1.
    const double to_morning = (Balance::START_MINUTE + 1440.0 - state->game_minutes) /
                              Balance::GAME_MINUTES_PER_SECOND / 4.0;
    // From the starting minute a whole day is left: 1440 / 24 / 4 = 15 s. The extra half second
    // carries the clock past the hour.
    play(to_morning + 0.5);
    EXPECT_TRUE(SaveGame::exists(SaveGame::AUTOSAVE));

    // With the morning's file gone, the one found after closing can only come from the close.
    std::filesystem::remove(SaveGame::path(SaveGame::AUTOSAVE));
    window->close();
    EXPECT_TRUE(SaveGame::exists(SaveGame::AUTOSAVE)) << "closing the window saves";
}

TEST_F(SavesTest, ACorruptSlotIsRefusedAndKept) {
    const std::string garbage = "{\"version\": 2, \"state\": [broken";
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // game reads it.
        std::ofstream out(SaveGame::path("slot_1"), std::ios::binary);
        out << garbage;
    }
    start_free_play();
    open_game_menu();
    click(slot_button("slot_1", "SlotLoad"), "load slot 1");
    EXPECT_FALSE(is_shown("ConfirmLayer")) << "nothing to confirm";
    auto* toast = shown<QLabel>("ToastLabel");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text().toStdString(), ::tr("MSG_LOAD_FAILED"));
    EXPECT_EQ(file_text(SaveGame::path("slot_1")), garbage) << "the file is left as it was";
    EXPECT_NE(scene(), nullptr);
}

}  // namespace

namespace {

using e2e::GameWindowFixture;

class BankruptcyTest : public GameWindowFixture {};

TEST_F(BankruptcyTest, ABankruptCompanyEndsTheGameAndLeavesNoAutosave) {
    start_free_play();
    click_name("Speed4Button");
    const double to_morning = (Balance::START_MINUTE + 1440.0 - state->game_minutes) /
                              Balance::GAME_MINUTES_PER_SECOND / 4.0;
    play(to_morning + 0.5);
    // Without an autosave here, its absence after the bankruptcy would prove nothing.
    ASSERT_TRUE(SaveGame::exists(SaveGame::AUTOSAVE));

    // Deep in debt through three month ends, as a company with no income would be.
    state->money = -50'000'000;
    // 31 days are 31 * 1440 / 24 = 1860 s, and no month is longer, so each pass crosses at least
    // one month end. The loop stops early once the company is bankrupt.
    for (int month = 0; month < Balance::BANKRUPTCY_MONTHS && !state->is_bankrupt; ++month) {
        state->advance_time(31.0 * 1440.0 / Balance::GAME_MINUTES_PER_SECOND);
    }
    // The state was advanced directly, without frames, so the window gets its turn before it is
    // asked what it shows.
    settle();
    ASSERT_TRUE(state->is_bankrupt);
    EXPECT_TRUE(is_shown("GameOverLayer"));
    EXPECT_EQ(state->time_scale, 0.0);
    EXPECT_FALSE(SaveGame::exists(SaveGame::AUTOSAVE)) << "a bankrupt game cannot be continued";

    click_name("NewGameButton");
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(SaveGame::exists(SaveGame::AUTOSAVE)) << "leaving writes none either";
    EXPECT_EQ(button_reading("MENU_CONTINUE"), nullptr);
}

}  // namespace
