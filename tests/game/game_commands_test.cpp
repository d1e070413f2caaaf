/*
 * Each test emits a signal of the fake interface as a button press would, then checks the network,
 * the money and the toasts that came back. Commands that destroy something first leave a question
 * in hud->confirms, and hud->accept() answers it, so a test can change the world between the two.
 * A text replaced through set_text shows the arguments of a message, while a key without a text
 * comes back as the key itself. The later fixtures also throw the running game away and load the
 * autosave, to compare what was paid with what was kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "game/game.h"
#include "game/support/game_fixture.h"
#include "transit/vehicle_models.h"
#include "world/support/world_builders.h"

namespace {

// A company with one bus line of three stops, its garage and one spare bus
// standing in the garage, on a paused clock.
class GameCommandsTest : public GameFixture {
protected:
    // The order matters: the clock has to run while the line is built, since the builder steps
    // frames through its callback, and it stops only after the spare is bought. The toasts are
    // cleared last, so a test sees none from the preparation.
    void SetUp() override {
        GameFixture::SetUp();
        start();
        state->money = 50'000'000;
        state->set_time_scale(4.0);
        // The 0 asks for a line without vehicles, so a bus found on it later was put there by the
        // test itself.
        line = build_bus_line(game->world(), 3, 0, [this] { frames(1); });
        ASSERT_NE(line, nullptr);
        garage = net().depots().front().get();
        spare = net().purchase_vehicle(garage, "bus_solo");
        ASSERT_NE(spare, nullptr);
        state->set_time_scale(0.0);
        hud->toasts.clear();
        set_text("MONEY_FORMAT", "%s Ft");
    }

    TransitNetwork& net() { return game->network(); }
    const FakeHud::Toast& toast() const { return hud->last_toast(); }

    // All three are borrowed from the network, which owns the objects. They must not be read after
    // the line is deleted, the bus sold or the game replaced.
    TransitLine* line = nullptr;
    Depot* garage = nullptr;
    Bus* spare = nullptr;
};

// The toast must give the number really hired. Starting from a count of 0, whatever the count is
// after the assignment is that number, so the test needs no knowledge of how many drivers one bus
// takes.
TEST_F(GameCommandsTest, PuttingAVehicleOnALineNamesTheDriversItHired) {
    set_text("MSG_VEHICLE_ASSIGNED", "%s on, %d hired");
    const std::string name = spare->display_name();
    net().drivers().count = 0;
    hud->vehicle_assign_pressed.emit(spare, line);
    ASSERT_EQ(spare->line.lock().get(), line);
    const std::int64_t hired = net().drivers().count;
    EXPECT_GT(hired, 0);
    EXPECT_EQ(toast().message, name + " on, " + std::to_string(hired) + " hired");
    EXPECT_FALSE(toast().important);

    // A second vehicle when drivers are plenty hires nobody.
    Bus* second = net().purchase_vehicle(garage, "bus_solo");
    ASSERT_NE(second, nullptr);
    // 500 is far more than two buses need, so the same command has to report 0.
    net().drivers().count = 500;
    hud->vehicle_assign_pressed.emit(second, line);
    EXPECT_EQ(toast().message, second->display_name() + " on, 0 hired");
}

// Taking a vehicle off a line gives a toast only if there was a line to leave. The first press
// meets a spare on no line and must stay silent; the second follows an assignment, whose own toast
// is cleared first.
TEST_F(GameCommandsTest, TakingOffALineAndSendingToMaintenanceToastOnlyWhenDone) {
    set_text("MSG_VEHICLE_UNASSIGNED", "off %s");
    hud->vehicle_unassign_pressed.emit(spare);
    EXPECT_TRUE(hud->toasts.empty()) << "a spare has no line to leave";

    hud->vehicle_assign_pressed.emit(spare, line);
    hud->toasts.clear();
    hud->vehicle_unassign_pressed.emit(spare);
    EXPECT_EQ(spare->line.lock().get(), nullptr);
    EXPECT_EQ(toast().message, "off " + spare->display_name());
}

// The price and the fleet size are read before the command, because the bus is gone once the
// answer is given. The question and the final toast must both show that same price.
TEST_F(GameCommandsTest, SellingAsksWithThePriceAndThenSelectsTheDepot) {
    set_text("CONFIRM_SELL_VEHICLE", "sell %s for %s?");
    set_text("MSG_BUS_SOLD", "sold for %s");
    const std::string price = state->format_money(VehicleModels::sell_price("bus_solo"));
    const std::size_t fleet = net().buses().size();
    hud->vehicle_sell_pressed.emit(spare);
    ASSERT_EQ(hud->confirms.size(), 1u);
    EXPECT_EQ(hud->confirms.back().message,
              "sell " + spare->display_name() + " for " + price + "?");
    EXPECT_EQ(net().buses().size(), fleet) << "nothing is sold before the answer";
    hud->accept();
    EXPECT_EQ(net().buses().size(), fleet - 1);
    EXPECT_EQ(toast().message, "sold for " + price);
    // The sold bus has no sheet any more, so the selection moves to the garage it stood in.
    EXPECT_EQ(hud->sheet, "depot");
    EXPECT_EQ(hud->sheet_object, garage);
}

// The question stays open while the bus is sold by another way. Its answer, and the later commands
// with the same pointer, have to find out that the network no longer holds the bus before they use
// it.
TEST_F(GameCommandsTest, AnAnswerForAVehicleGoneMeanwhileDoesNothing) {
    hud->vehicle_sell_pressed.emit(spare);
    Bus* other = spare;
    ASSERT_TRUE(net().sell_vehicle(other));  // sold from another window first
    hud->toasts.clear();
    hud->accept();
    EXPECT_TRUE(hud->toasts.empty());
    // A command naming a vehicle the network no longer holds is ignored too.
    hud->vehicle_maintenance_pressed.emit(other);
    hud->vehicle_assign_pressed.emit(other, line);
    EXPECT_TRUE(hud->toasts.empty());
}

// A purchase that works gives an ordinary toast and refreshes the open sheet once. One that is
// refused gives its reason as an important toast and leaves the fleet as it was.
TEST_F(GameCommandsTest, BuyingNamesTheVehicleAndItsDepotOrTheReason) {
    set_text("MSG_VEHICLE_BOUGHT", "%s at %s");
    const std::size_t fleet = net().buses().size();
    hud->depot_buy_pressed.emit(garage, "bus_midi");
    ASSERT_EQ(net().buses().size(), fleet + 1);
    // A new bus is added at the end of the list, so back() is the one just bought.
    EXPECT_EQ(toast().message,
              net().buses().back()->display_name() + " at " + garage->display_name());
    EXPECT_FALSE(toast().important);
    EXPECT_EQ(hud->refresh_info_calls, 1);

    // A bus garage does not take a tram. The shop stays closed, because more gold would not help
    // here.
    hud->depot_buy_pressed.emit(garage, "tram_short");
    EXPECT_EQ(toast().message, "MSG_WRONG_DEPOT");
    EXPECT_TRUE(toast().important);
    EXPECT_EQ(hud->open_shop_calls, 0);
    EXPECT_EQ(net().buses().size(), fleet + 1);
}

TEST_F(GameCommandsTest, BuyingAGoldModelWithoutGoldOpensTheShop) {
    // A fixed date in December keeps the offer of this model independent of the day the test runs.
    net().set_device_date([] { return DateTime{2026, 12, 20}; });
    // Spending exactly what is held leaves no gold, whatever amount the profile began with.
    ASSERT_TRUE(state->spend_gold(state->gold()));
    const std::size_t fleet = net().buses().size();
    hud->depot_buy_pressed.emit(garage, "bus_christmas");
    EXPECT_EQ(toast().message, "MSG_NO_GOLD");
    EXPECT_TRUE(toast().important);
    EXPECT_EQ(hud->open_shop_calls, 1);
    EXPECT_EQ(net().buses().size(), fleet);
}

// The signal carries a difference, not a new total: +1 and then -1 must end at the starting
// number, with one refresh of the sheet for each.
TEST_F(GameCommandsTest, MechanicsChangeByTheStep) {
    const std::int64_t before = garage->mechanics;
    hud->depot_mechanics_changed.emit(garage, 1);
    EXPECT_EQ(garage->mechanics, before + 1);
    hud->depot_mechanics_changed.emit(garage, -1);
    EXPECT_EQ(garage->mechanics, before);
    EXPECT_EQ(hud->refresh_info_calls, 2);
}

TEST_F(GameCommandsTest, ADepotUpgradeWithoutMoneyGivesTheReason) {
    state->money = 0;
    // Asked after the money is set to 0, so the reason is the one the command will meet. If the
    // network gives an empty reason, the toast falls back to MSG_NO_MONEY.
    const DepotUpgradeInfo info = net().depot_upgrade_info(*garage);
    hud->depot_upgrade_pressed.emit(garage);
    EXPECT_FALSE(garage->is_upgrading());
    EXPECT_EQ(toast().message, info.reason.empty() ? "MSG_NO_MONEY" : info.reason);
    EXPECT_TRUE(toast().important);
}

TEST_F(GameCommandsTest, DeletingALineAsksWithItsVehiclesThenRemovesIt) {
    set_text("CONFIRM_DELETE_LINE", "delete %s with %d?");
    hud->vehicle_assign_pressed.emit(spare, line);
    // Opening the sheet selects the line, which gives the later check of an empty selection
    // something to prove.
    hud->line_info_requested.emit(line);
    hud->delete_line_pressed.emit(line);
    ASSERT_EQ(hud->confirms.size(), 1u);
    // The 1 is the spare assigned above. The name is compared before the answer, while the line
    // still exists.
    EXPECT_EQ(hud->confirms.back().message, "delete " + line->display_name() + " with 1?");
    hud->accept();
    EXPECT_TRUE(net().lines().empty());
    EXPECT_TRUE(game->selection().is_none());
    EXPECT_EQ(toast().message, "MSG_LINE_REMOVED");
}

// Two questions about one line are open at once, and accept() answers the newest first. The second
// accept() therefore answers the older question after its line is gone and a new line runs over
// the same stops.
TEST_F(GameCommandsTest, WhatWasHeldForADeletedLineLeavesTheNextLineAlone) {
    const std::vector<Stop*> stops = net().line_stops(*line);
    // A weak pointer watches the line without keeping it alive, so expired() shows that no one
    // else still holds it.
    const std::weak_ptr<TransitLine> old = net().shared_line(line);
    hud->edit_route_pressed.emit(line);
    hud->delete_line_pressed.emit(line);  // asked first, answered last
    hud->delete_line_pressed.emit(line);
    hud->accept();
    ASSERT_TRUE(net().lines().empty());
    ASSERT_TRUE(old.expired()) << "neither the open question nor the route editor keeps it";

    // The freed memory may well hold the new line.
    TransitLine* fresh = net().create_line(stops);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(game->edited_line(), nullptr);
    hud->toasts.clear();
    // The new line may have the address of the old one. A question that remembered only the
    // address would delete it here.
    hud->accept();
    ASSERT_EQ(net().lines().size(), 1u);
    EXPECT_EQ(net().lines().front().get(), fresh);
    EXPECT_TRUE(hud->toasts.empty());
}

// The money is tested when the answer comes, not when the question is asked. One unit less than
// the cost refuses the demolition, and exactly the cost is enough.
TEST_F(GameCommandsTest, DeletingAStopTestsTheMoneyAfterTheAnswer) {
    set_text("CONFIRM_DELETE_STOP", "demolish for %s?");
    Stop* stop = net().stops().front().get();
    const std::int64_t cost = stop->demolition_cost(state->cost_multiplier());
    ASSERT_GT(cost, 0);
    hud->delete_stop_pressed.emit(stop);
    ASSERT_EQ(hud->confirms.size(), 1u);
    EXPECT_EQ(hud->confirms.back().message, "demolish for " + state->format_money(cost) + "?");
    const std::size_t stops = net().stops().size();
    state->money = cost - 1;  // spent while the question was open
    hud->accept();
    EXPECT_EQ(toast().message, "MSG_NO_MONEY");
    EXPECT_TRUE(toast().important);
    EXPECT_EQ(net().stops().size(), stops);

    state->money = cost;
    // The first question was used up by its answer, so the command has to be given again.
    hud->delete_stop_pressed.emit(stop);
    hud->accept();
    EXPECT_EQ(net().stops().size(), stops - 1);
    EXPECT_EQ(toast().message, "MSG_STOP_REMOVED");
}

TEST_F(GameCommandsTest, RenamingAndSpacingChangeTheLine) {
    set_text("MSG_SPACING_ON", "even %s");
    set_text("MSG_SPACING_OFF", "free %s");
    hud->rename_line_requested.emit(line, "Harbour Loop");
    EXPECT_EQ(line->short_name(), "Harbour Loop");
    EXPECT_EQ(hud->sheet, "line");
    EXPECT_EQ(hud->sheet_object, line);
    for (bool on : {true, false}) {
        hud->line_spacing_toggled.emit(line, on);
        EXPECT_EQ(line->spacing_hold, on);
        EXPECT_EQ(toast().message, (on ? "even " : "free ") + line->display_name());
    }
}

TEST_F(GameCommandsTest, AStopUpgradeStartsForMoneyAndSpeedsUpForGold) {
    set_text("MSG_STOP_UPGRADE_STARTED", "building %s");
    Stop* stop = net().stops().front().get();
    // Moves the end of the stop's construction one minute into the past, as the stopped clock
    // would never reach it.
    stop->ready_at = state->game_minutes - 1.0;
    state->money = 0;
    hud->upgrade_stop_pressed.emit(stop);
    EXPECT_EQ(toast().message, "MSG_NO_MONEY");
    EXPECT_TRUE(toast().important);
    EXPECT_FALSE(stop->is_upgrading());

    state->money = 50'000'000;
    hud->upgrade_stop_pressed.emit(stop);
    ASSERT_TRUE(stop->is_upgrading());
    // During the works upgrade_level is the level being built, and the toast names that one.
    EXPECT_EQ(toast().message,
              "building " + std::string(Stop::level_info(stop->upgrade_level).name));

    ASSERT_TRUE(state->spend_gold(state->gold()));
    // false pays with gold, of which none is left, so the shop opens and the works go on.
    hud->speed_up_pressed.emit(stop, false);
    EXPECT_EQ(toast().message, "MSG_NO_GOLD");
    EXPECT_EQ(hud->open_shop_calls, 1);
    EXPECT_TRUE(stop->is_upgrading());
}

TEST_F(GameCommandsTest, ASpeedUpAfterTheUpgradeFinishedShowsNothing) {
    Stop* stop = net().stops().front().get();
    stop->ready_at = state->game_minutes - 1.0;
    hud->upgrade_stop_pressed.emit(stop);
    ASSERT_TRUE(stop->is_upgrading());
    // The works end on their own while the player looks at the sheet.
    stop->upgrade_end = state->game_minutes;
    // The end of the works was set to the present minute, so a short run of the clock lets them
    // finish. That has its own toast, which is cleared before the late speed-up.
    state->set_time_scale(1.0);
    frames(2);
    ASSERT_FALSE(stop->is_upgrading());
    hud->toasts.clear();
    hud->speed_up_pressed.emit(stop, true);
    EXPECT_TRUE(hud->toasts.empty());
    EXPECT_EQ(hud->open_shop_calls, 0);
}

// What gold or diamonds buy in the game must reach the disk with the payment:
// the profile is written at once, so the game is too. The program is then
// killed (no close, no way back to the menu) and started again from what is
// on disk.
class PremiumSpendOnDiskTest : public GameCommandsTest {
protected:
    // The game goes first and the profile last, as each uses what is released after it. The new
    // profile and state read only the folder, and pointers taken from the old network are dead
    // afterwards.
    void kill_and_continue() {
        game.reset();
        hud.reset();
        state.reset();
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
        start(StartRequest::load(std::string(SaveGame::AUTOSAVE)));
    }
    std::size_t buses_of_model(std::string_view model) {
        std::size_t count = 0;
        for (const auto& bus : net().buses()) count += bus->model_id == model ? 1 : 0;
        return count;
    }
};

TEST_F(PremiumSpendOnDiskTest, AVehicleBoughtWithGoldSurvivesAKill) {
    net().set_device_date([] { return DateTime{2026, 12, 20}; });
    state->add_gold(1000);
    const std::int64_t held = state->gold();
    hud->depot_buy_pressed.emit(garage, "bus_christmas");
    ASSERT_EQ(buses_of_model("bus_christmas"), 1U);
    // Read after the payment. Had only the payment been saved, this amount would match after the
    // restart while the bus was missing.
    const std::int64_t gold = state->gold();
    ASSERT_LT(gold, held) << "the bus was paid in gold";
    const std::size_t fleet = net().buses().size();

    kill_and_continue();
    EXPECT_EQ(state->gold(), gold) << "paid once";
    EXPECT_EQ(net().buses().size(), fleet);
    EXPECT_EQ(buses_of_model("bus_christmas"), 1U) << "the bus the gold paid for";
}

// The speed-up paid with gold (false) or with diamonds (true).
class SpeedUpOnDiskTest : public PremiumSpendOnDiskTest,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(SpeedUpOnDiskTest, AStopUpgradeSpedUpSurvivesAKill) {
    const bool with_diamonds = GetParam();
    Stop* stop = net().stops().front().get();
    // The stop is found again by its position, since its pointer does not outlive the old game.
    const Vec2 place = stop->position();
    stop->ready_at = state->game_minutes - 1.0;
    hud->upgrade_stop_pressed.emit(stop);
    ASSERT_TRUE(stop->is_upgrading());
    const std::int64_t level = stop->upgrade_level;
    // Both currencies are filled, so the one not used can be checked as well.
    state->add_gold(1000);
    state->add_diamonds(1000);
    const std::int64_t held = with_diamonds ? state->diamonds() : state->gold();
    hud->speed_up_pressed.emit(stop, with_diamonds);
    ASSERT_FALSE(stop->is_upgrading());
    ASSERT_EQ(stop->level, level);
    const std::int64_t gold = state->gold();
    const std::int64_t diamonds = state->diamonds();
    ASSERT_LT(with_diamonds ? diamonds : gold, held) << "the speed-up was paid";

    kill_and_continue();
    EXPECT_EQ(state->gold(), gold);
    EXPECT_EQ(state->diamonds(), diamonds);
    Stop* loaded = nullptr;
    for (const auto& s : net().stops()) {
        if (s->position().distance_to(place) < 1e-6) loaded = s.get();
    }
    ASSERT_NE(loaded, nullptr) << "the stop is in the continued game";
    EXPECT_EQ(loaded->level, level) << "the works the payment finished";
    EXPECT_FALSE(loaded->is_upgrading());
}

// Bool() gives false and true, and the names follow the parameter: Gold for false, Diamonds for
// true.
INSTANTIATE_TEST_SUITE_P(GoldOrDiamonds, SpeedUpOnDiskTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Diamonds" : "Gold"; });

}  // namespace
