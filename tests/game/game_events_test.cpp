/*
 * Raises the signals of the network, the staff, the economy, the city and the mission by hand, and
 * checks what the interface is told. The clock is stopped after the setup, so events come from the
 * test and not from the running simulation. Most checks go through only_toast, which runs one
 * event and expects one toast, then compare its text and its importance. Texts are set only where
 * a message has arguments to show; elsewhere the expected message is the bare key.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "game/game.h"
#include "game/mission_tracker.h"
#include "game/support/game_fixture.h"
#include "world/support/world_builders.h"

namespace {

// A running company whose world events the tests raise by hand: a bus line
// of three stops with one bus on it, and its garage.
class GameEventsTest : public GameFixture {
protected:
    // The clock runs only while the line is built, because the builder steps frames. Clearing the
    // toasts at the end removes what the building itself announced.
    void SetUp() override {
        GameFixture::SetUp();
        start();
        state->money = 50'000'000;
        state->set_time_scale(4.0);
        // The 1 asks for one vehicle on the line, which front() below relies on.
        line = build_bus_line(game->world(), 3, 1, [this] { frames(1); });
        ASSERT_NE(line, nullptr);
        bus = net().line_vehicles(*line).front();
        garage = net().depots().front().get();
        stop = net().stops().front().get();
        state->set_time_scale(0.0);
        hud->toasts.clear();
    }

    TransitNetwork& net() { return game->network(); }

    // The one toast the event gave.
    FakeHud::Toast only_toast(const std::function<void()>& event) {
        hud->toasts.clear();
        event();
        // EXPECT and not ASSERT, because a fatal check can only return from a function without a
        // result.
        EXPECT_EQ(hud->toasts.size(), 1u);
        return hud->last_toast();
    }

    // Borrowed from the network of the game started in SetUp, and valid only as long as that game
    // is.
    TransitLine* line = nullptr;
    Bus* bus = nullptr;
    Depot* garage = nullptr;
    Stop* stop = nullptr;
};

// The signals are emitted without any real breakdown or ruin behind them, so only the way from
// event to toast is tested. A breakdown adds the line in brackets when the bus has one. The kind
// of a failed part picks the key: "wire" leads to MSG_INFRA_FAILED_WIRE, and "track", which has no
// text here, shows its key without the road.
TEST_F(GameEventsTest, NetworkEventsBecomeToastsWithTheirWeight) {
    set_text("MSG_BREAKDOWN", "broke: %s");
    set_text("MSG_DRIVER_SHORTAGE", "idle %d");
    set_text("MSG_VEHICLE_REPLACED", "%s by %s");
    set_text("MSG_STOP_RUINED", "ruined %s");
    set_text("MSG_INFRA_FAILED_WIRE", "wire down on %s");
    set_text("MSG_INFRA_FAILED_STOP", "stop broken: %s");
    Bus* other = net().purchase_vehicle(garage, "bus_midi");
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        std::function<void()> event;
        std::string message;
        bool important;
    } cases[] = {
        {"breakdown", [&] { net().vehicle_broke_down.emit(bus); },
         "broke: " + bus->display_name() + " (" + line->display_name() + ")", false},
        {"breakdown off a line", [&] { net().vehicle_broke_down.emit(other); },
         "broke: " + other->display_name(), false},
        {"idle", [&] { net().vehicles_idle.emit(3); }, "idle 3", true},
        {"replaced", [&] { net().vehicle_replaced.emit(bus, other); },
         bus->display_name() + " by " + other->display_name(), false},
        {"ruined", [&] { net().stop_ruined.emit(stop); }, "ruined " + stop->stop_name, true},
        {"wire failed", [&] { net().infra_failed.emit("wire", "Elm Road"); },
         "wire down on Elm Road", true},
        {"stop failed", [&] { net().infra_failed.emit("stop", "Oak Road"); },
         "stop broken: Oak Road", true},
        {"track failed", [&] { net().infra_failed.emit("track", "Ash Road"); },
         "MSG_INFRA_FAILED_TRACK", true},
    };
    for (const Case& c : cases) {
        const FakeHud::Toast toast = only_toast(c.event);
        EXPECT_EQ(toast.message, c.message) << c.name;
        EXPECT_EQ(toast.important, c.important) << c.name;
    }
}

TEST_F(GameEventsTest, EveryStaffGroupWarnsOfItsStrikesAndQuits) {
    set_text("MSG_QUIT_MECHANICS", "%d mechanics left");
    for (Staff* group : net().staff_groups()) {
        // With an empty prefix staff_key gives the bare name of the group, such as MECHANICS, from
        // which the expected keys are built.
        const std::string kind = staff_key("", group->kind);
        SCOPED_TRACE(kind);
        struct Case {
            // These three signals carry no value and fit one table. The quit signal carries a
            // number, so it is tested apart.
            Signal<>* signal;
            std::string key;
        } cases[] = {{&group->strike_warning, "MSG_STRIKE_WARNING_" + kind},
                     {&group->strike_started, "MSG_STRIKE_STARTED_" + kind},
                     {&group->strike_ended, "MSG_STRIKE_ENDED_" + kind}};
        for (const Case& c : cases) {
            const FakeHud::Toast toast = only_toast([&] { c.signal->emit(); });
            EXPECT_EQ(toast.message, c.key);
            EXPECT_TRUE(toast.important);
        }
        const FakeHud::Toast quit = only_toast([&] { group->quit.emit(2); });
        // Only the mechanics have a text here, so only they show the number: quit.emit(2) gives "2
        // mechanics left".
        EXPECT_EQ(quit.message, kind == "MECHANICS" ? "2 mechanics left" : "MSG_QUIT_" + kind);
        EXPECT_TRUE(quit.important);
    }
}

// Runs through the whole balance table, so a row added there is tested too and needs a toast that
// follows the same naming.
TEST_F(GameEventsTest, EconomyEventsAreWarningsUnlessGood) {
    for (const auto& row : Balance::ECONOMY_EVENTS) {
        const std::string id(row.id);
        const FakeHud::Toast toast = only_toast([&] { state->economy_event.emit(row); });
        EXPECT_EQ(toast.message, "NEWS_" + id + "_TOAST");
        EXPECT_EQ(toast.important, !row.good) << id;
    }
}

TEST_F(GameEventsTest, TheCityTellsOfGrowthAndDecay) {
    set_text("GROWTH_HARBOUR", "the harbour grows");
    set_text("MSG_DECAY", "%d districts decline");
    EXPECT_EQ(only_toast([&] { game->life().growth_happened.emit("GROWTH_HARBOUR"); }).message,
              "the harbour grows");
    EXPECT_EQ(only_toast([&] { game->life().decay_happened.emit(2); }).message,
              "2 districts decline");
    // only_toast expects exactly one toast, so the silent case clears and emits by itself.
    hud->toasts.clear();
    game->life().growth_happened.emit("");
    EXPECT_TRUE(hud->toasts.empty()) << "a growth step without a message says nothing";
}

// A finished upgrade always gives its toast, but shows a sheet again only when the upgraded object
// is the selected one. The counter sheets_shown tells a sheet shown anew from one merely left
// open, which the name of the sheet could not.
TEST_F(GameEventsTest, AFinishedUpgradeShowsTheSelectedSheetAgain) {
    set_text("MSG_STOP_UPGRADED", "%s is now %s");
    set_text("MSG_DEPOT_UPGRADED", "%s reached level %d");
    hud->line_info_requested.emit(line);
    int sheets = hud->sheets_shown;
    net().stop_upgraded.emit(stop);
    EXPECT_EQ(hud->sheets_shown, sheets) << "the line's sheet stays as it was";
    EXPECT_EQ(hud->last_toast().message,
              stop->stop_name + " is now " + std::string(Stop::level_info(stop->level).name));

    // A tap on the sign selects the stop as the player would, so the same signal now has to raise
    // the counter by one.
    game->camera().tapped.emit(stop->sign_point);
    ASSERT_EQ(hud->sheet, "stop");
    sheets = hud->sheets_shown;
    net().stop_upgraded.emit(stop);
    EXPECT_EQ(hud->sheets_shown, sheets + 1);
    EXPECT_EQ(hud->sheet_object, stop);

    hud->depot_info_requested.emit(garage);
    sheets = hud->sheets_shown;
    net().depot_upgraded.emit(garage);
    EXPECT_EQ(hud->sheets_shown, sheets + 1);
    EXPECT_EQ(hud->last_toast().message,
              garage->display_name() + " reached level " + std::to_string(garage->level));
    EXPECT_FALSE(hud->last_toast().important);
}

TEST_F(GameEventsTest, AReachedGoalIsAnImportantToastWithItsNumber) {
    set_text("MSG_GOAL_DONE", "goal %d done");
    // This replaces the game from SetUp, so the test works only with g and not with the fixture's
    // pointers.
    Game& g = start(StartRequest::mission_game("first_line"));
    ASSERT_NE(g.mission(), nullptr);
    // Goals are counted from 0 in the signal and from 1 for the player: goal_completed.emit(1)
    // reads "goal 2 done".
    const FakeHud::Toast toast = only_toast([&] { g.mission()->goal_completed.emit(1); });
    EXPECT_EQ(toast.message, "goal 2 done");
    EXPECT_TRUE(toast.important);
    g.mission()->mission_won.emit(1);
    EXPECT_EQ(hud->mission_results, (std::vector<bool>{false}));
}

}  // namespace
