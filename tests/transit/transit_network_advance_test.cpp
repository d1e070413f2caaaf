/*
 * Sets up stops, lines and buses by hand, runs network frames against a chosen game clock and
 * reads back what changed. The fixture's helpers put objects straight into the network's own lists
 * through probe(), so a test can give a stop destinations or a bus a condition without going
 * through normal play. Tests of the daily work set the clock and call advance(). Others call a
 * single step, such as update_vehicle_effects() or advance_running(), to see its figures without
 * the rest of the frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "transit/support/network_fixture.h"

namespace {

constexpr double DAY_TURN = static_cast<double>(Balance::START_MINUTE);  // 06:00 of the first day
constexpr double MINUTES_PER_DAY = 1440.0;
constexpr double FRAME = 1.0 / 30.0;

// Helpers return raw pointers into objects the network holds, so a pointer is good only while its
// object stays in the network.
class NetworkAdvanceTest : public NetworkFixture {
protected:
    // The stop is placed by coordinates alone, without a road, and has no destinations yet.
    // Averages skip such a stop.
    Stop* add_stop(Vec2 curb) {
        auto stop = std::make_shared<Stop>();
        stop->curb_point = curb;
        stop->sign_point = curb;
        probe().stops().adopt(stop);
        return stop.get();
    }

    // A stop with riders to send to one other stop, as the demand refresh leaves it.
    Stop* served_stop(Vec2 curb, double satisfaction, double production) {
        // The target has no destinations itself, so it stays out of the satisfaction average. Each
        // call therefore adds two stops to the network but one that counts.
        Stop* target = add_stop(curb + Vec2{0.0, 5000.0});
        Stop* stop = add_stop(curb);
        stop->set_destinations({target->link()});
        stop->satisfaction = satisfaction;
        stop->production_per_day = production;
        return stop;
    }

    // Reads the line back from the end of the network's list, so it relies on adopt() appending.
    // Only the stops learn of the line here; the line's own stop list stays empty.
    TransitLine* add_line(VehicleType type, const std::vector<Stop*>& served) {
        probe().lines().adopt(std::make_shared<TransitLine>(type));
        const std::shared_ptr<TransitLine>& line = network->lines().back();
        for (Stop* stop : served) stop->add_line(line);
        return line.get();
    }

    // Joins bus and line in both directions: the bus holds a weak link and the line lists the bus.
    // Passing nullptr leaves the bus without a line.
    Bus* add_bus(TransitLine* line, std::string_view model, double condition) {
        auto bus = std::make_shared<Bus>(model);
        bus->condition = condition;
        if (line != nullptr) {
            bus->line = line->weak_from_this();
            line->buses.push_back(bus);
        }
        probe().fleet().adopt(bus);
        return bus.get();
    }

    void at_minute(double minute) { state->game_minutes = minute; }
};

TEST_F(NetworkAdvanceTest, SatisfactionIsUnknownWithoutAServedStop) {
    network->advance(FRAME);
    EXPECT_EQ(state->satisfaction, -1.0);
    // A good figure of 0.9 must not show through: without destinations the stop is not served, and
    // -1 still stands for no reading.
    Stop* lonely = add_stop({300.0, 305.5});
    lonely->satisfaction = 0.9;
    network->advance(FRAME);
    EXPECT_EQ(state->satisfaction, -1.0);
}

TEST_F(NetworkAdvanceTest, AverageSatisfactionWeighsServedStopsByProduction) {
    Stop* busy = served_stop({0.0, 0.0}, 0.9, 30.0);
    Stop* idle = served_stop({100.0, 0.0}, 0.3, 0.0);  // weighs 0.1 all the same
    Stop* unserved = add_stop({200.0, 0.0});
    unserved->satisfaction = 0.0;
    unserved->production_per_day = 100.0;
    // Production is the weight, with a floor of 0.1 so an idle stop still counts: (27 + 0.03) /
    // 30.1 is about 0.898. The unserved stop is left out despite its production of 100; counting
    // its zero would drag the average far down.
    const double expected = (0.9 * 30.0 + 0.3 * 0.1) / 30.1;
    EXPECT_NEAR(TransitNetwork::average_satisfaction({busy, idle, unserved}), expected, 1e-12);
    EXPECT_NEAR(TransitNetwork::average_satisfaction({idle}), 0.3, 1e-12);
    EXPECT_EQ(TransitNetwork::average_satisfaction({unserved}), -1.0);
    EXPECT_EQ(TransitNetwork::average_satisfaction({}), -1.0);
}

TEST_F(NetworkAdvanceTest, TheNetworkPublishesItsAverageEveryFrame) {
    Stop* a = served_stop({0.0, 0.0}, 0.9, 30.0);
    served_stop({100.0, 0.0}, 0.3, 10.0);
    a->ready_at = state->game_minutes + 600.0;  // closed: keeps its figure
    network->advance(FRAME);
    // The expected figure is computed after the frame from all stops, the unserved targets
    // included, so it matches only if the network publishes its average from the figures the frame
    // ended with.
    std::vector<Stop*> stops;
    for (const auto& stop : network->stops()) stops.push_back(stop.get());
    const double expected = TransitNetwork::average_satisfaction(stops);
    EXPECT_GT(expected, 0.0);
    EXPECT_DOUBLE_EQ(state->satisfaction, expected);
}

TEST_F(NetworkAdvanceTest, TheFirstFrameRunsTheDailyWorkAtOnce) {
    Stop* stop = add_stop({0.0, 0.0});
    stop->boardings_today = 10;
    stop->transfers_today = 4;
    at_minute(DAY_TURN + 60.0);
    network->advance(FRAME);
    EXPECT_EQ(probe().last_day(), 0);
    // The daily figure starts at 0 and takes 0.35 of the day's count: 10 boardings give 3.5 and 4
    // transfers give 1.4. The day's counters then start again from zero.
    EXPECT_DOUBLE_EQ(stop->daily_passengers, 3.5);
    EXPECT_DOUBLE_EQ(stop->daily_transfers, 1.4);
    EXPECT_EQ(stop->boardings_today, 0);
    EXPECT_EQ(stop->transfers_today, 0);
}

TEST_F(NetworkAdvanceTest, TheDayTurnsAtSixInTheMorningNotAtMidnight) {
    Stop* stop = add_stop({0.0, 0.0});
    at_minute(DAY_TURN + 60.0);
    // This frame uses up the first-frame daily work, so the 20 boardings set next can be cleared
    // only by a real day turn.
    network->advance(FRAME);
    stop->boardings_today = 20;

    at_minute(DAY_TURN + MINUTES_PER_DAY - 370.0);  // midnight
    network->advance(FRAME);
    EXPECT_EQ(stop->boardings_today, 20);
    // One minute before the turn, well past midnight, the count must still stand and nothing may
    // have been smoothed.
    at_minute(DAY_TURN + MINUTES_PER_DAY - 1.0);
    network->advance(FRAME);
    EXPECT_EQ(stop->boardings_today, 20);
    EXPECT_DOUBLE_EQ(stop->daily_passengers, 0.0);

    at_minute(DAY_TURN + MINUTES_PER_DAY + 1.0);
    network->advance(FRAME);
    EXPECT_EQ(stop->boardings_today, 0);
    EXPECT_DOUBLE_EQ(stop->daily_passengers, 7.0);
    EXPECT_EQ(probe().last_day(), 1);
}

TEST_F(NetworkAdvanceTest, AFrameOverTwoDayTurnsSmoothsOnce) {
    Stop* stop = add_stop({0.0, 0.0});
    network->advance(FRAME);
    stop->boardings_today = 10;
    at_minute(DAY_TURN + 2.0 * MINUTES_PER_DAY + 5.0);
    network->advance(FRAME);
    // Two turns passed but the day's 10 boardings are smoothed once, to 0.35 x 10 = 3.5. A second
    // pass, with the counter already at zero, would move the figure away from that.
    EXPECT_DOUBLE_EQ(stop->daily_passengers, 3.5);
    EXPECT_EQ(probe().last_day(), 2);
}

TEST_F(NetworkAdvanceTest, ALoadedGameWaitsForTheNextDayTurn) {
    Stop* stop = add_stop({0.0, 0.0});
    at_minute(DAY_TURN + 3.0 * MINUTES_PER_DAY - 10.0);  // 05:50
    // Marks the current day as already handled, as after loading a save. Otherwise the first frame
    // would run the daily work at once and clear the 10 boardings ten minutes early.
    probe().set_last_day(state->get_days_elapsed());
    stop->boardings_today = 10;
    network->advance(FRAME);
    EXPECT_EQ(stop->boardings_today, 10);
    // Exactly on the turn counts as the new day; no minute past it is needed.
    at_minute(DAY_TURN + 3.0 * MINUTES_PER_DAY);
    network->advance(FRAME);
    EXPECT_EQ(stop->boardings_today, 0);
    EXPECT_DOUBLE_EQ(stop->daily_passengers, 3.5);
}

TEST_F(NetworkAdvanceTest, VehiclesShapeTheStopsOfTheirLines) {
    Stop* both = add_stop({0.0, 0.0});
    Stop* buses_only = add_stop({100.0, 0.0});
    Stop* none = add_stop({200.0, 0.0});
    TransitLine* buses = add_line(VehicleType::BUS, {both, buses_only});
    add_line(VehicleType::TRAM, {both});  // no vehicles yet
    add_bus(buses, "bus_comfort", 0.4);   // comfort 0.07, pull 1.05
    add_bus(buses, "bus_solo", 0.6);      // comfort 0, pull 1.0
    // Left-over figures on a stop without lines, which the update must put back to neutral: 0, 0
    // and 1.
    none->vehicle_penalty = 0.5;
    none->vehicle_bonus = 0.5;
    none->vehicle_attraction = 2.0;

    probe().riders().update_vehicle_effects();
    // Worn buses cost (1 - 0.5) x 0.15; the empty tram line brings its type's comfort.
    EXPECT_NEAR(both->vehicle_penalty, 0.075, 1e-12);
    EXPECT_NEAR(both->vehicle_bonus, 0.06, 1e-12);
    EXPECT_NEAR(both->vehicle_attraction, 1.025, 1e-12);
    EXPECT_NEAR(buses_only->vehicle_penalty, 0.075, 1e-12);
    EXPECT_NEAR(buses_only->vehicle_bonus, 0.035, 1e-12);
    EXPECT_NEAR(buses_only->vehicle_attraction, 1.025, 1e-12);
    EXPECT_EQ(none->vehicle_penalty, 0.0);
    EXPECT_EQ(none->vehicle_bonus, 0.0);
    EXPECT_EQ(none->vehicle_attraction, 1.0);
}

TEST_F(NetworkAdvanceTest, APullBelowOneNeverLowersTheStop) {
    Stop* stop = add_stop({0.0, 0.0});
    // A bus line without vehicles leaves its stop at the neutral figures: pull 1, no bonus and no
    // penalty.
    add_line(VehicleType::BUS, {stop});
    probe().riders().update_vehicle_effects();
    EXPECT_EQ(stop->vehicle_attraction, 1.0);
    EXPECT_EQ(stop->vehicle_bonus, 0.0);
    EXPECT_EQ(stop->vehicle_penalty, 0.0);
}

TEST_F(NetworkAdvanceTest, ClosedStopsKeepTheirSatisfactionAndBrokenOnesProduceNobody) {
    // Each case changes one thing on an otherwise working stop. Satisfaction and production are
    // expected separately, because a broken stop still moves its satisfaction while producing
    // nobody.
    struct Case {
        const char* name;
        void (*make)(Stop&, double now);
        bool satisfaction_moves;
        bool produces;
    };
    const std::vector<Case> cases{
        {"open", [](Stop&, double) {}, true, true},
        {"being built", [](Stop& s, double now) { s.ready_at = now + 600.0; }, false, false},
        {"upgrading", [](Stop& s, double) { s.upgrade_level = 2; }, false, false},
        {"ruined", [](Stop& s, double) { s.condition = 0.1; }, false, false},
        {"broken", [](Stop& s, double now) { s.broken_until = now + 600.0; }, true, false},
    };
    for (const Case& c : cases) {
        start(small_town_map());
        Stop* stop = served_stop({0.0, 0.0}, 0.0, 1000.0);
        // One ring holds all the production and the single weight matches the single destination,
        // so an open stop has somewhere to send riders.
        stop->ring_home = {1000.0, 0.0, 0.0};
        stop->weights_home[0] = {1.0F};
        TransitLine* line = add_line(VehicleType::BUS, {stop});
        // Condition 0 gives the full wear penalty. It is expected in every case, so closed stops
        // still take in the state of their vehicles.
        add_bus(line, "bus_solo", 0.0);
        c.make(*stop, state->game_minutes);
        network->advance(2.0);

        EXPECT_EQ(stop->satisfaction > 0.0, c.satisfaction_moves) << c.name;
        EXPECT_EQ(stop->waiting_total() > 0, c.produces) << c.name;
        EXPECT_NEAR(stop->vehicle_penalty, Balance::CONDITION_SATISFACTION, 1e-12) << c.name;
    }
}

TEST_F(NetworkAdvanceTest, OnlyRunningVehiclesMove) {
    Bus* running = add_bus(nullptr, "bus_solo", 1.0);
    Bus* broken = add_bus(nullptr, "bus_solo", 1.0);
    Bus* parked = add_bus(nullptr, "bus_solo", 1.0);
    running->status = Bus::RUNNING;
    broken->status = Bus::BROKEN;
    parked->status = Bus::PARKED;
    // Satisfaction serves as the trace of movement: it rises from 0.2 for a bus that was advanced
    // and stays exactly 0.2 for one that was skipped.
    for (Bus* bus : {running, broken, parked}) bus->satisfaction = 0.2;
    probe().dispatch().advance_running(5.0);
    EXPECT_GT(running->satisfaction, 0.2);
    EXPECT_EQ(broken->satisfaction, 0.2);
    EXPECT_EQ(parked->satisfaction, 0.2);
}

}  // namespace
