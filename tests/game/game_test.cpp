/*
 * Drives the game controller from its start request to the moment its scene is left, with a fake
 * HUD in place of the screen. A test starts a game through the fixture, moves it on by running
 * frames, setting the shared state or emitting HUD signals, and then reads the outcome from the
 * state, the fake HUD and the files in the save slots. Starting again replaces the fixture's game,
 * so a reference taken from an earlier start must not be used after it. Several tests therefore
 * keep the first game's reference in a block of its own.
 */
#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/balance.h"
#include "core/missions.h"
#include "core/save_game.h"
#include "game/mission_tracker.h"
#include "game/support/game_fixture.h"
#include "platform/file_io.h"

namespace {

constexpr double START = static_cast<double>(Balance::START_MINUTE);

// Takes the request by value, so a factory result such as StartRequest::load("slot_2") can be
// adjusted inside an expression.
StartRequest with_difficulty(StartRequest request, std::int64_t difficulty) {
    request.difficulty = difficulty;
    return request;
}

class GameStartTest : public GameFixture {
protected:
    // A save of a played game in the slot: money, a later clock and a moved view.
    void write_played_save(std::string_view slot, StartRequest request = {}) {
        Game& g = start(std::move(request));
        state->money = 4'321'000;
        // advance_time() takes seconds, not game minutes: at 24 game minutes a second, 600 / 24 is
        // 25 seconds.
        state->advance_time(600.0 / Balance::GAME_MINUTES_PER_SECOND);  // ten game hours on
        g.camera().setup(g.city().get_world_rect(), Vec2{700.0, 500.0}, 1.6);
        // A failed ASSERT_TRUE leaves this helper but not the test that called it; the caller goes
        // on with the failure recorded.
        ASSERT_TRUE(SaveGame::write(g.save_context(), slot));
        // With the controller gone, the zoom and position a test reads after loading cannot be
        // left over from this game.
        game.reset();
    }

    void write_file(std::string_view slot, const std::string& text) {
        ASSERT_TRUE(write_file_atomic(SaveGame::path(slot), text));
    }
};

// Two fallbacks end in free play with different difficulties: an unknown mission keeps the one
// requested (2 here), while a load with no file behind it takes the normal one.
TEST_F(GameStartTest, EachStartRequestStartsItsGame) {
    struct Case {
        const char* name;
        StartRequest request;
        std::string mode;
        std::string mission;
        std::int64_t difficulty;
    } cases[] = {
        {"default", StartRequest{}, "free", "", Balance::DIFFICULTY_NORMAL},
        {"free easy", StartRequest::free_game(0), "free", "", 0},
        {"free hard", StartRequest::free_game(2), "free", "", 2},
        {"campaign", StartRequest::mission_game("trolley"), "campaign", "trolley",
         Missions::find("trolley")->difficulty},
        // A mission the table lacks starts free play at the request's difficulty.
        {"unknown mission", with_difficulty(StartRequest::mission_game("nope"), 2), "free", "", 2},
        {"load of a missing slot", StartRequest::load("slot_3"), "free", "",
         Balance::DIFFICULTY_NORMAL},
    };
    // The cases share one fixture, so a request that was not cleared after use would show up in
    // the check on start_request.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.request);
        EXPECT_EQ(state->start_request, StartRequest{}) << "the request is read once";
        EXPECT_EQ(state->mode, c.mode);
        EXPECT_EQ(state->mission_id, c.mission);
        EXPECT_EQ(state->difficulty, c.difficulty);
        EXPECT_EQ(state->game_minutes, START);
        EXPECT_EQ(game->mission() != nullptr, c.mode == "campaign");
        EXPECT_EQ(hud->mission, game->mission());
        EXPECT_EQ(hud->network, &game->network());
        ASSERT_FALSE(hud->tools.empty());
        // A start ends by telling the HUD that the browse tool is in use, which is why the last
        // entry is read and not the first.
        EXPECT_EQ(hud->tools.back(), std::make_pair(Tool::BROWSE, 0));
        EXPECT_TRUE(hud->toasts.empty()) << "a failed load starts without a message";
    }
}

TEST_F(GameStartTest, ACampaignStartsWithTheMissionsMoneyAndLocks) {
    const MissionRow* row = Missions::find("first_line");
    ASSERT_NE(row, nullptr);
    start(StartRequest::mission_game("first_line"));
    // A mission's own start money is optional; without it the row of its difficulty decides, with
    // the difficulty used as the index into the table.
    const std::int64_t expected = row->start_money.value_or(
        Balance::DIFFICULTIES[static_cast<std::size_t>(row->difficulty)].start_money);
    EXPECT_EQ(state->money, expected);
    // first_line locks as many ids as MenuLocks::COUNT. A mission with fewer locks, such as
    // trolley, would not meet this check.
    EXPECT_EQ(hud->locks.ids().size(), MenuLocks::COUNT);
}

TEST_F(GameStartTest, ALoadRestoresTheGameAndTheView) {
    write_played_save("slot_1");
    Game& g = start(StartRequest::load("slot_1"));
    EXPECT_EQ(state->money, 4'321'000);
    // The saved clock stood 25 s * 24 = 600 game minutes after the start.
    EXPECT_DOUBLE_EQ(state->game_minutes, START + 600.0);
    EXPECT_DOUBLE_EQ(g.camera().zoom(), 1.6);
    EXPECT_NEAR(g.camera().position().x, 700.0, 1e-6);
    EXPECT_NEAR(g.camera().position().y, 500.0, 1e-6);
    EXPECT_EQ(g.mission(), nullptr);
    // The call is counted because a null pointer alone could also mean that the HUD was never told
    // about the mission.
    EXPECT_EQ(hud->mission_calls, 1);
    EXPECT_EQ(hud->mission, nullptr) << "a free-play save shows no mission";
}

TEST_F(GameStartTest, ACampaignSaveBringsBackTheTrackerWithItsLatchedGoals) {
    {
        Game& g = start(StartRequest::mission_game("tram"));
        ASSERT_NE(g.mission(), nullptr);
        // The middle goal is left open so that a load which set all goals, cleared them or shifted
        // them would be noticed.
        g.mission()->achieved = {true, false, true};
        g.mission()->won = true;
        ASSERT_TRUE(SaveGame::write(g.save_context(), "slot_2"));
    }
    Game& g = start(StartRequest::load("slot_2"));
    EXPECT_EQ(state->mode, "campaign");
    ASSERT_NE(g.mission(), nullptr);
    // The tracker is found again by the mission id in the save, and the latched goals are then
    // laid over it.
    EXPECT_EQ(g.mission()->id(), "tram");
    EXPECT_EQ(g.mission()->achieved, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(g.mission()->won);
    EXPECT_EQ(hud->mission, g.mission());
}

TEST_F(GameStartTest, ACampaignSaveOfAMissionNoLongerInTheTablePlaysOnFree) {
    {
        Game& g = start(StartRequest::mission_game("tram"));
        // Changing the id after the start gives a save that still says campaign but names a
        // mission the table does not have. The load has to correct the mode as well as leave out
        // the tracker.
        state->mission_id = "retired_mission";
        ASSERT_TRUE(SaveGame::write(g.save_context(), "slot_1"));
    }
    Game& g = start(StartRequest::load("slot_1"));
    EXPECT_EQ(state->mode, "free");
    EXPECT_EQ(g.mission(), nullptr);
    EXPECT_EQ(hud->mission, nullptr);
    EXPECT_TRUE(hud->locks.empty()) << "free play locks nothing";
}

TEST_F(GameStartTest, AnUnreadableSaveStartsFreePlayAndTheAutosaveWaitsForMorning) {
    write_file("slot_2", R"({"version": 4, "state": {"money": 1}})");
    // The requested difficulty 2 must not come through: a load that fails starts an ordinary game
    // at normal difficulty, whatever else the request holds.
    start(with_difficulty(StartRequest::load("slot_2"), 2));
    EXPECT_EQ(state->mode, "free");
    EXPECT_EQ(state->difficulty, Balance::DIFFICULTY_NORMAL);
    EXPECT_EQ(state->game_minutes, START);
    // A start whose load failed must not count as a new day, or these first frames would write an
    // autosave at once.
    frames(3);
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE)) << "no autosave on the first frames";
    to_just_before_morning();
    frames(30);
    EXPECT_TRUE(slot_file_exists(SaveGame::AUTOSAVE));
    EXPECT_TRUE(slot_file_exists("slot_2")) << "the unreadable slot is left alone";
}

TEST_F(GameStartTest, AnUnreadableAutosaveIsKeptAsideRatherThanOverwritten) {
    // Two starts from two unreadable autosaves: both copies stay.
    const std::string newer[] = {R"({"version": 99, "state": {"money": 5}})",
                                 R"({"version": 98, "state": {"money": 6}})"};
    for (const std::string& text : newer) {
        write_file(SaveGame::AUTOSAVE, text);
        start(StartRequest::load("auto"));
        EXPECT_EQ(state->mode, "free");
        // Crossing morning makes the game write its own autosave, the moment at which the
        // unreadable file would be lost if it still lay in that slot.
        to_just_before_morning();
        frames(30);
    }
    std::vector<std::string> kept;
    const std::string prefix =
        SaveGame::path(SaveGame::AUTOSAVE).filename().string() + ".unreadable";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind() with position 0 can match at the front of the name alone, so this is a test for
        // the prefix. What follows the prefix is left open, since two copies cannot share one
        // name.
        if (name.rfind(prefix, 0) != 0) continue;
        const ReadResult read = read_text_file(entry.path());
        ASSERT_EQ(read.status, ReadStatus::OK);
        kept.push_back(read.text);
    }
    // A directory is listed in no fixed order. Sorted as text, the version 98 copy comes before
    // the version 99 one, hence newer[1] first below.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{newer[1], newer[0]}));
}

TEST_F(GameStartTest, AMissingMapLeavesTheControllerIdle) {
    // The controller is built by hand here and keeps to this HUD, so the HUD has to exist before
    // it and outlive it.
    hud = std::make_unique<FakeHud>();
    Game idle(*state, *profile, *hud, folder / "no_assets", 7);
    // A failed start reports itself through the return value, load_error() and is_ready(). Frames
    // and the closing notification must then be harmless, without a map behind them.
    EXPECT_FALSE(idle.start());
    EXPECT_FALSE(idle.load_error().empty());
    EXPECT_FALSE(idle.is_ready());
    idle.frame(0.1);
    idle.close_requested();
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
}

// ---- The frame ----

using GameLoopTest = GameFixture;

TEST_F(GameLoopTest, AFrameIsCutToAQuarterSecondBeforeTheSpeedScalesIt) {
    start();
    struct Case {
        double frame;
        double speed;
        double minutes;
    } cases[] = {
        {0.1, 1.0, 0.1 * 24.0},  {0.1, 4.0, 0.4 * 24.0},
        {1.0, 4.0, 1.0 * 24.0},  // a stalled second at speed 4 is one game second's worth, not four
        {2.0, 1.0, 0.25 * 24.0}, {0.1, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        state->set_time_scale(c.speed);
        // The clock runs on from case to case, so the difference is compared and not the clock
        // itself.
        const double before = state->game_minutes;
        game->frame(c.frame);
        EXPECT_NEAR(state->game_minutes - before, c.minutes, 1e-9)
            << c.frame << " s at speed " << c.speed;
    }
}

TEST_F(GameLoopTest, PausedNothingAdvancesButTheMarkersFollowTheZoom) {
    Game& g = start(StartRequest::mission_game("first_line"));
    // Half a minute before morning, the 30 frames of a case would cross into the new day and
    // autosave if the pause did not hold.
    to_just_before_morning(0.5);
    state->set_time_scale(0.0);
    const double minutes = state->game_minutes;
    const double sim = state->sim_seconds;
    const std::size_t cars = g.traffic().vehicles().size();
    // The scale is 1 / zoom kept between 1 and 2: zoom 0.8 gives 1.25, zoom 0.45 would give 2.22
    // and is held at 2, and zoom 2.0 would give 0.5 and is held at 1.
    struct Case {
        double zoom;
        double scale;
    } cases[] = {{0.5, 2.0}, {2.0, 1.0}, {0.8, 1.25}, {0.45, 2.0}};
    for (const Case& c : cases) {
        g.camera().setup(g.city().get_world_rect(), g.camera().position(), c.zoom);
        frames(30);
        EXPECT_DOUBLE_EQ(g.marker_scale(), c.scale) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(g.bubbles()->camera_zoom, c.zoom);
    }
    // Compared for exact equality, since a paused frame must not add even a rounding error to the
    // clock.
    EXPECT_EQ(state->game_minutes, minutes);
    EXPECT_EQ(state->sim_seconds, sim);
    EXPECT_EQ(g.traffic().vehicles().size(), cars);
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
    EXPECT_TRUE(hud->mission_results.empty());
}

TEST_F(GameLoopTest, ThreeQuickFramesAcrossMorningWriteOneAutosave) {
    start();
    state->set_time_scale(4.0);
    to_just_before_morning(1.0);
    const std::int64_t day = state->get_days_elapsed();
    game->frame(0.25);  // 24 minutes on: across 06:00
    ASSERT_EQ(state->get_days_elapsed(), day + 1);
    ASSERT_TRUE(slot_file_exists(SaveGame::AUTOSAVE));
    // Removing the file makes a second write visible. The next two frames add 48 game minutes but
    // stay within the same day.
    SaveGame::remove(SaveGame::AUTOSAVE);
    game->frame(0.25);
    game->frame(0.25);
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE)) << "one autosave a day";
}

TEST_F(GameLoopTest, TheAutosaveHoldsTheClockAfterTheFrame) {
    start();
    to_just_before_morning(0.5);
    frames(30);
    const Json saved = SaveGame::read(SaveGame::AUTOSAVE);
    const Json* meta = read_record(saved, "meta");
    ASSERT_NE(meta, nullptr);
    // The day turns a whole number of days after START. An autosave taken before the frame moved
    // the clock would hold a time just short of that.
    EXPECT_GE(read_real(*meta, "game_minutes", 0.0), START + MINUTES_PER_DAY);
}

TEST_F(GameLoopTest, TheMissionIsTestedAtEachNewHourWhileTimeRuns) {
    Game& g = start(StartRequest::mission_game("first_line"));
    MissionTracker* tracker = g.mission();
    ASSERT_NE(tracker, nullptr);
    // Up to a minute before the deadline: the first test of the hour finds time left.
    state->advance_time((tracker->deadline_minutes - 1.0 - state->game_minutes) /
                        Balance::GAME_MINUTES_PER_SECOND);
    // A frame is 0.8 game minutes at speed 1 (60 frames make 48), so this one ends about 0.2
    // minutes before the deadline.
    game->frame(FRAME);
    EXPECT_FALSE(tracker->finished);
    state->set_time_scale(0.0);
    // At speed 1 these 100 frames would cover 80 game minutes and pass the deadline, so an
    // unfinished tracker shows that the pause held.
    frames(100);
    EXPECT_FALSE(tracker->finished) << "no test while paused";
    state->set_time_scale(1.0);
    frames(60);  // 48 game minutes: past the deadline
    EXPECT_TRUE(tracker->finished);
    // Comparing the whole list also checks that the result was shown once and not again at a later
    // hour.
    EXPECT_EQ(hud->mission_results, (std::vector<bool>{true}));
}

// ---- Autosave and the game commands ----

using GameCommandFlowTest = GameFixture;

TEST_F(GameCommandFlowTest, BankruptcyDeletesTheAutosaveAndStopsItButNotManualSaves) {
    Game& g = start(StartRequest::mission_game("first_line"));
    ASSERT_TRUE(g.write_autosave());
    ASSERT_TRUE(slot_file_exists(SaveGame::AUTOSAVE));
    // The flag and the stopped clock are set before the signal goes out, so its handlers already
    // find the state of a bankrupt game.
    state->is_bankrupt = true;
    state->set_time_scale(0.0);
    state->bankrupt.emit();
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
    EXPECT_TRUE(g.mission()->finished) << "the mission is lost";

    // The clock is started again by hand to try the three occasions that otherwise write an
    // autosave: a new morning, the window closing and the application pausing.
    state->set_time_scale(1.0);
    to_just_before_morning();
    frames(30);
    g.close_requested();
    g.application_paused();
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));

    // The slot's label is built first and then put into the message: "Slot %d" gives "Slot 1", and
    // "saved %s" gives "saved Slot 1".
    set_text("MSG_SAVED", "saved %s");
    set_text("SAVE_SLOT", "Slot %d");
    hud->save_slot_pressed.emit("slot_1");
    EXPECT_TRUE(slot_file_exists("slot_1"));
    EXPECT_EQ(hud->last_toast().message, "saved Slot 1");
    EXPECT_FALSE(hud->last_toast().important);
    EXPECT_EQ(hud->refresh_game_menu_calls, 1);
}

TEST_F(GameCommandFlowTest, ASaveThatCannotBeWrittenSaysSo) {
    start();
    hud->save_slot_pressed.emit("slot_9");
    // No text is set for this key, so the key itself comes back as the message. The menu is
    // refreshed after a failed save too.
    EXPECT_EQ(hud->last_toast().message, "MSG_SAVE_FAILED");
    EXPECT_TRUE(hud->last_toast().important);
    EXPECT_EQ(hud->refresh_game_menu_calls, 1);
}

TEST_F(GameCommandFlowTest, TheWindowClosingAndThePauseWriteTheAutosave) {
    Game& g = start();
    g.close_requested();
    EXPECT_TRUE(slot_file_exists(SaveGame::AUTOSAVE));
    // The first file is removed so that the pause has to write its own.
    SaveGame::remove(SaveGame::AUTOSAVE);
    g.application_paused();
    EXPECT_TRUE(slot_file_exists(SaveGame::AUTOSAVE));
}

TEST_F(GameCommandFlowTest, LoadingAsksThenReloadsWithoutAutosaving) {
    {
        Game& g = start();
        ASSERT_TRUE(SaveGame::write(g.save_context(), "slot_1"));
    }
    Game& g = start();
    int reloads = 0;
    Connection c = g.reload_requested.connect([&] { ++reloads; });
    set_text("CONFIRM_LOAD", "load %s?");
    hud->load_slot_pressed.emit("slot_1");
    ASSERT_EQ(hud->confirms.size(), 1u);
    // Just the start of the message is compared, because the words put in for %s describe the slot
    // and are not fixed here.
    EXPECT_EQ(hud->confirms.back().message.rfind("load ", 0), 0u);
    EXPECT_EQ(reloads, 0) << "nothing happens before the answer";
    hud->accept();
    EXPECT_EQ(reloads, 1);
    // The request is left in the state, where the start that follows the reload will read it.
    EXPECT_EQ(state->start_request, StartRequest::load("slot_1"));
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
    // The scene is being left: the frame and the notifications do nothing more.
    to_just_before_morning();
    frames(30);
    g.close_requested();
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
}

// The slot is checked before the question and again on the answer, so a file spoiled in between
// still leads to a refusal and not to a reload.
TEST_F(GameCommandFlowTest, ASlotThatGoesBadWhileAskedIsRefusedOnYes) {
    {
        Game& g = start();
        ASSERT_TRUE(SaveGame::write(g.save_context(), "slot_1"));
    }
    Game& g = start();
    int reloads = 0;
    Connection c = g.reload_requested.connect([&] { ++reloads; });
    hud->load_slot_pressed.emit("slot_1");
    ASSERT_EQ(hud->confirms.size(), 1u);
    ASSERT_TRUE(write_file_atomic(SaveGame::path("slot_1"), "not a save"));
    hud->accept();
    EXPECT_EQ(hud->last_toast().message, "MSG_LOAD_FAILED");
    EXPECT_EQ(reloads, 0);
}

TEST_F(GameCommandFlowTest, LoadingASlotThatCannotBeReadStaysInTheGame) {
    ASSERT_TRUE(write_file_atomic(SaveGame::path("slot_3"), R"({"version": 4})"));
    Game& g = start();
    int reloads = 0;
    Connection c = g.reload_requested.connect([&] { ++reloads; });
    // slot_2 has no file and slot_3 has one that cannot be read; both are refused before any
    // question is asked.
    for (const char* slot : {"slot_2", "slot_3"}) {
        hud->load_slot_pressed.emit(slot);
        EXPECT_TRUE(hud->confirms.empty()) << "nothing to confirm for " << slot;
        EXPECT_EQ(hud->last_toast().message, "MSG_LOAD_FAILED") << slot;
        EXPECT_TRUE(hud->last_toast().important);
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(state->start_request, StartRequest{});
    state->set_time_scale(4.0);
    const double before = state->game_minutes;
    frames(2);
    EXPECT_GT(state->game_minutes, before) << "the game goes on";
}

TEST_F(GameCommandFlowTest, LeavingForTheMainMenuAutosavesUnlessBankrupt) {
    for (bool bankrupt : {false, true}) {
        SCOPED_TRACE(bankrupt ? "bankrupt" : "solvent");
        // Removed in each pass, or the file from the solvent pass would still be there when the
        // bankrupt one is checked.
        SaveGame::remove(SaveGame::AUTOSAVE);
        Game& g = start();
        // Just the flag is set and the signal is not emitted, so it is the flag that keeps the
        // autosave from being written here.
        state->is_bankrupt = bankrupt;
        int leaves = 0;
        Connection c = g.main_menu_requested.connect([&] { ++leaves; });
        hud->main_menu_pressed.emit();
        EXPECT_EQ(leaves, 1);
        EXPECT_EQ(slot_file_exists(SaveGame::AUTOSAVE), !bankrupt);
    }
}

TEST_F(GameCommandFlowTest, RestartingAMissionAsksForTheSameMissionWithoutAutosaving) {
    Game& g = start(StartRequest::mission_game("zuglo"));
    int reloads = 0;
    Connection c = g.reload_requested.connect([&] { ++reloads; });
    // Unlike a load, a restart goes ahead without a confirmation: the reload is requested as soon
    // as the button is pressed.
    hud->restart_mission_pressed.emit();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(state->start_request, StartRequest::mission_game("zuglo"));
    EXPECT_FALSE(slot_file_exists(SaveGame::AUTOSAVE));
}

TEST_F(GameCommandFlowTest, TheBackButtonClosesHelpBeforeItTogglesTheGameMenu) {
    Game& g = start();
    hud->help_visible = true;
    g.back_requested();
    EXPECT_EQ(hud->close_help_calls, 1);
    EXPECT_EQ(hud->toggle_game_menu_calls, 0);
    // The second press finds the help closed and so goes on to the game menu.
    g.back_requested();
    EXPECT_EQ(hud->close_help_calls, 1);
    EXPECT_EQ(hud->toggle_game_menu_calls, 1);
}

}  // namespace
