/*
 * Checks the money side of the network: the parts that make up the fare, the company value shown
 * to the banks, and the running costs booked to the month. SetUp() puts GDP and energy prices at
 * their base, so each test moves one influence away from neutral. Costs are driven by charge(),
 * whose argument is a span in days; whole units are booked and the fraction waits for the next
 * call. Expected amounts are read either from the month record or from the change in money.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/energy.h"
#include "core/month_record.h"
#include "transit/support/network_fixture.h"
#include "transit/vehicle_models.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Objects are adopted by the network's own lists, so the references the helpers return stay good
// until the object is taken out again.
class CostsTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        for (std::string_view kind : Energy::KINDS) set_energy_factor(kind, 1.0);
        state->economy.gdp = Balance::GDP_START;
    }

    // The factor is relative to the base price, so 1.0 is neutral. The kind must be one Energy
    // knows, since the index is used unchecked.
    void set_energy_factor(std::string_view kind, double factor) {
        state->economy.energy.prices[*Energy::kind_index(kind)] = Energy::base_price(kind) * factor;
    }

    Bus& add_bus(std::string_view model = "bus_solo", Bus::Status status = Bus::PARKED) {
        auto bus = std::make_shared<Bus>(model);
        bus->status = status;
        // Bought today, so the bus has age zero until a test moves the day back.
        bus->bought_day = state->get_days_elapsed();
        probe().fleet().adopt(bus);
        return *bus;
    }

    Stop& add_stop() {
        auto stop = std::make_shared<Stop>();
        // Places the stop halfway along directed edge 0. EXPECT is used because a gtest ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_TRUE(stop->setup(roads(), 0, 0.5));
        probe().stops().adopt(stop);
        return *stop;
    }

    Depot& add_depot(DepotKind kind = DepotKind::GARAGE, std::int64_t level = 1) {
        auto depot = std::make_shared<Depot>();
        // Every depot takes the first lot, so two depots share a position unless a test moves one.
        depot->setup(city->lots().front().get(), city->lots().front()->center, kind, "Main Street");
        depot->level = level;
        probe().depots().adopt(depot);
        return *depot;
    }

    // The parts as key -> value, in list order.
    std::vector<std::pair<std::string, double>> fare_parts() const {
        std::vector<std::pair<std::string, double>> out;
        for (const FarePart& part : state->fare_parts)
            out.emplace_back(fare_factor_key(part.factor), part.value);
        return out;
    }

    double part(const std::string& key) const {
        for (const auto& [k, v] : fare_parts()) {
            if (k == key) return v;
        }
        // Records the failure but lets the test run on; the 0.0 is just a value to return.
        ADD_FAILURE() << "no fare part " << key;
        return 0.0;
    }

    std::vector<std::string> part_keys() const {
        std::vector<std::string> keys;
        for (const auto& entry : fare_parts()) keys.push_back(entry.first);
        return keys;
    }

    // Not adopted by the network. Costs reach it through the links set on buses and stops, and
    // since a bus holds its line weakly, the fixture must keep it alive.
    std::shared_ptr<TransitLine> line = std::make_shared<TransitLine>(VehicleType::BUS, 1);
};

// ---- Fare parts ----

TEST_F(CostsTest, AnEmptyNetworkHasOnlyTheEconomyAndFuelParts) {
    probe().costs().update_fare_parts();
    // Vehicles, stops and waiting add no part when nothing is on a line; they are absent, not
    // listed as 1.0.
    EXPECT_EQ(part_keys(), (std::vector<std::string>{"FARE_ECONOMY", "FARE_FUEL"}));
    EXPECT_DOUBLE_EQ(part("FARE_ECONOMY"), 1.0);
    EXPECT_DOUBLE_EQ(part("FARE_FUEL"), 1.0);
}

TEST_F(CostsTest, EconomyAndFuelFollowTheirPowersWithinTheBounds) {
    struct Case {
        double gdp;
        double petrol;
        double economy;
        double fuel;
    };
    // GDP is taken relative to 100 with power 0.7, petrol relative to its base price with power
    // 0.35, and each result is held within 0.75 to 1.3. For example 1.5^0.7 = 1.328 becomes 1.3.
    // Zero, negative, NaN and infinite readings give 1.0, so infinity is not simply clamped to the
    // upper bound.
    const Case cases[] = {
        {150.0, 1.0, 1.3, 1.0},                                 // 1.328 clamped
        {50.0, 1.0, 0.75, 1.0},                                 // 0.616 clamped
        {110.0, 1.2, std::pow(1.1, 0.7), std::pow(1.2, 0.35)},  // within the bounds
        {100.0, 0.1, 1.0, 0.75},                                // 0.447 clamped
        // Broken readings count as neutral rather than poisoning the fare.
        {0.0, 0.0, 1.0, 1.0},
        {-20.0, -1.0, 1.0, 1.0},
        {NaN, NaN, 1.0, 1.0},
        {INF, INF, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        state->economy.gdp = c.gdp;
        set_energy_factor("petrol", c.petrol);
        probe().costs().update_fare_parts();
        EXPECT_NEAR(part("FARE_ECONOMY"), c.economy, 1e-9) << c.gdp;
        EXPECT_NEAR(part("FARE_FUEL"), c.fuel, 1e-9) << c.petrol;
    }
}

TEST_F(CostsTest, VehiclesOnALineCountTheirAgeComfortAndCondition) {
    Bus& fresh = add_bus("bus_solo");
    fresh.line = line;
    add_bus("bus_comfort");  // a spare: not counted
    probe().costs().update_fare_parts();
    EXPECT_EQ(part_keys(),
              (std::vector<std::string>{"FARE_ECONOMY", "FARE_VEHICLES", "FARE_FUEL"}));
    // A new solo bus in sound condition gives 1.06 x 1.05 = 1.113. The spare comfort bus would
    // shift this average if it were counted.
    EXPECT_NEAR(part("FARE_VEHICLES"), 1.06 * 1.05, 1e-12);

    Bus& old = add_bus("bus_comfort", Bus::REPAIR);  // on a line whatever its status
    old.line = line;
    old.bought_day = state->get_days_elapsed() - 3700;
    old.condition = 0.0;
    probe().costs().update_fare_parts();
    // The part is the plain mean over vehicles on a line: 1.113 for the new bus and 0.94 x 1.07 x
    // 0.9 = 0.905 for the old worn one, together about 1.009.
    EXPECT_NEAR(part("FARE_VEHICLES"), (1.06 * 1.05 + 0.94 * 1.07 * 0.9) / 2.0, 1e-12);

    fresh.bought_day = state->get_days_elapsed() + 10;  // a save from the future counts as new
    // Dropping the link takes the old bus out of the mean, so the result shows the future purchase
    // day alone: the same 1.113 as a bus bought today.
    old.line.reset();
    probe().costs().update_fare_parts();
    EXPECT_NEAR(part("FARE_VEHICLES"), 1.06 * 1.05, 1e-12);
}

TEST_F(CostsTest, StopsOnALineCountTheirConditionLevelAndWaiting) {
    Stop& served = add_stop();
    Stop& other = add_stop();
    served.add_line(line);
    served.condition = 0.5;
    served.level = 3;
    served.wait_score = 0.5;
    other.wait_score = 0.0;  // on no line: not counted
    probe().costs().update_fare_parts();
    // One served stop brings two separate parts, one for its state and one for waiting. The
    // vehicle part is missing because no bus is on a line.
    EXPECT_EQ(part_keys(), (std::vector<std::string>{"FARE_ECONOMY", "FARE_STOPS", "FARE_WAITING",
                                                     "FARE_FUEL"}));
    // The stop part multiplies condition and level, 0.97 x 1.06 = 1.028, while the waiting score
    // of 0.5 gives 0.96 in its own part.
    EXPECT_NEAR(part("FARE_STOPS"), 0.97 * 1.06, 1e-12);
    EXPECT_NEAR(part("FARE_WAITING"), 0.96, 1e-12);
    served.remove_line(line.get());
}

// ---- Company value ----

TEST_F(CostsTest, WornAssetsBelowHalfConditionAreWorthNothing) {
    EXPECT_DOUBLE_EQ(RunningCosts::worn_value(1000.0, 0.49), 0.0);
    // The limit is inclusive: at exactly 0.5 the asset still counts, at value times condition.
    EXPECT_DOUBLE_EQ(RunningCosts::worn_value(1000.0, 0.5), 500.0);
    EXPECT_DOUBLE_EQ(RunningCosts::worn_value(1000.0, 1.0), 1000.0);
}

TEST_F(CostsTest, TheCompanyValueSumsVehiclesStopsDepotsTrackAndWire) {
    // The banks read the network's own figure.
    ASSERT_TRUE(state->banking.has_asset_value());
    EXPECT_EQ(state->banking.asset_value(), 0);
    add_bus("bus_comfort").condition = 0.5;
    add_bus("bus_christmas").condition = 1.0;  // bought with gold: twice its resale price
    // Just under the limit, so this bus must add nothing at all, as must the stop at 0.2 and the
    // wire at 0.4 below.
    add_bus("bus_solo").condition = 0.49;
    Stop& stop = add_stop();
    stop.build_cost = 20000;
    stop.level = 3;
    stop.condition = 0.75;
    add_stop().condition = 0.2;
    add_depot(DepotKind::GARAGE, 2);
    add_depot(DepotKind::TRAM_DEPOT, 1);
    RoadEdge* main = edge_of("Main Street");
    main->has_track = true;
    main->track_condition = 0.5;
    main->has_wire = true;
    main->wire_condition = 0.4;

    // The comfort bus gives 85000. The level 3 stop adds its build cost and two upgrades, 160000 x
    // 0.75 = 120000. The garage adds 90000 plus 80000 for its second level and the tram depot
    // 220000, neither scaled by wear. The track counts at half its build cost.
    const double expected =
        170000 * 0.5 + 2.0 * VehicleModels::sell_price("bus_christmas") +
        (20000 + 40000 + 100000) * 0.75 + (90000 + 80000) + 220000 +
        static_cast<double>(Infrastructure::build_cost(*main, Infrastructure::TRACK)) * 0.5;
    EXPECT_EQ(state->banking.asset_value(), std::llround(expected));
}

// ---- Running costs ----

TEST_F(CostsTest, OperationAccruesAndBooksWholeUnits) {
    // Guards the worked numbers below, which hold only for a daily cost of 7000.
    ASSERT_EQ(VehicleModels::operating("bus_christmas", *state), 7000);
    add_bus("bus_christmas", Bus::RUNNING);
    probe().costs().charge(1.0 / 60.0);
    // A sixtieth of a day costs 116.67: 116 is booked and 0.67 stays due. The second call brings
    // the total to 233.33, so 117 is booked then. Dropping the fraction each time would leave 232.
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::OPERATIONS), 116);
    EXPECT_NEAR(probe().costs().operating_due(), 7000.0 / 60.0 - 116.0, 1e-9);
    probe().costs().charge(1.0 / 60.0);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::OPERATIONS), 233);
}

TEST_F(CostsTest, OnlyVehiclesInTrafficCostOperation) {
    const std::pair<Bus::Status, bool> cases[] = {
        {Bus::RUNNING, true}, {Bus::BROKEN, true}, {Bus::REPAIR, false}, {Bus::PARKED, false}};
    for (const auto& [status, costs] : cases) {
        // Clears the fleet between cases, so that buses of earlier passes add nothing to the next
        // amount.
        probe().fleet().clear_links(nullptr);
        add_bus("bus_solo", status);
        // The month's total keeps growing through the loop, so each case is measured as a
        // difference.
        const std::int64_t before = state->current_month->get_amount(MonthRecord::OPERATIONS);
        probe().costs().charge(1.0);
        const std::int64_t booked =
            state->current_month->get_amount(MonthRecord::OPERATIONS) - before;
        EXPECT_EQ(booked, costs ? VehicleModels::operating("bus_solo", *state) : 0) << status;
    }
}

TEST_F(CostsTest, AVehicleOnALinePaysTheDeadheadFromItsDepot) {
    Depot& depot = add_depot();
    auto stop = std::make_shared<Stop>();
    probe().stops().adopt(stop);
    ASSERT_TRUE(stop->setup(roads(), 4, 0.5));
    // The line entry is written directly, with the same directed edge and position the stop was
    // set up on.
    line->stops.push_back(LineStop{stop, 4, 0.5});
    Bus& bus = add_bus("bus_solo", Bus::RUNNING);
    bus.line = line;
    bus.depot = depot.weak_from_this();
    const std::int64_t deadhead = depot.deadhead_cost_per_day(*line, state->cost_multiplier());
    // A deadhead of zero would let the test pass without showing that it is charged.
    ASSERT_GT(deadhead, 0);
    probe().costs().charge(1.0);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::OPERATIONS),
              VehicleModels::operating("bus_solo", *state) + deadhead);
}

// A vehicle's trip out and its model's running cost are not worked out anew
// every frame, yet the next frame sees a line that changed, a stop or depot
// that went, a vehicle that moved and a model whose energy got dearer.
TEST_F(CostsTest, EachFramePricesTheNetworkAsItIsNow) {
    Depot& depot = add_depot();
    // The depot stands north of Main Street, far from Grand Avenue.
    const int avenue = edge_of("Grand Avenue")->dir_id(true);
    const int main_street = edge_of("Main Street")->dir_id(true);
    const auto far_stop = std::make_shared<Stop>();
    probe().stops().adopt(far_stop);
    ASSERT_TRUE(far_stop->setup(roads(), avenue, 0.5));
    line->stops.push_back(LineStop{far_stop, avenue, 0.5});
    std::vector<Bus*> buses;
    for (int i = 0; i < 3; ++i) {
        Bus& bus = add_bus("bus_solo", Bus::RUNNING);
        bus.line = line;
        bus.depot = depot.weak_from_this();
        buses.push_back(&bus);
    }
    // Charges one full day and returns what that call booked. Daily costs are whole numbers, so no
    // fraction carries over from one step to the next.
    const auto frame_cost = [this] {
        const std::int64_t before = state->current_month->get_amount(MonthRecord::OPERATIONS);
        probe().costs().charge(1.0);
        return state->current_month->get_amount(MonthRecord::OPERATIONS) - before;
    };
    // Worked out on each call rather than stored, so the expectation follows the energy price
    // changed further down.
    const auto operating = [this] { return VehicleModels::operating("bus_solo", *state); };
    const double multiplier = state->cost_multiplier();
    const std::int64_t far = depot.deadhead_cost_per_day(*line, multiplier);
    // Three buses share line and depot, and each pays its own trip out.
    EXPECT_EQ(frame_cost(), 3 * (operating() + far));

    // The line is edited: a stop near the depot shortens the trip out.
    auto near_stop = std::make_shared<Stop>();
    probe().stops().adopt(near_stop);
    ASSERT_TRUE(near_stop->setup(roads(), main_street, 0.5));
    line->stops.push_back(LineStop{near_stop, main_street, 0.5});
    const std::int64_t near = depot.deadhead_cost_per_day(*line, multiplier);
    ASSERT_LT(near, far);
    EXPECT_EQ(frame_cost(), 3 * (operating() + near));

    // The model's energy costs twice as much.
    const std::int64_t cheap = operating();
    set_energy_factor(VehicleModels::energy_of("bus_solo"), 2.0);
    ASSERT_NE(operating(), cheap);
    // Dearer energy raises the operating cost but not the deadhead, which is still the figure
    // taken before the change.
    EXPECT_EQ(frame_cost(), 3 * (operating() + near));

    // The near stop leaves the game while the line still lists it.
    probe().stops().take(near_stop.get());
    // The test's own pointer must go too, or it would keep the stop alive after the network let it
    // go. The price then falls back to the far stop.
    near_stop.reset();
    EXPECT_EQ(frame_cost(), 3 * (operating() + far));

    // One vehicle moves to a depot of its own; then the first depot goes.
    Depot& other = add_depot();
    // Both depots stand on the same lot, so the gate is shifted to give this one a different trip
    // out.
    other.gate_point = depot.gate_point + Vec2{400.0, 0.0};
    buses[0]->depot = other.weak_from_this();
    const std::int64_t from_other = other.deadhead_cost_per_day(*line, multiplier);
    ASSERT_NE(from_other, far);
    EXPECT_EQ(frame_cost(), 3 * operating() + 2 * far + from_other);
    // Taking the depot out destroys it, so the depot reference must not be used from here on. The
    // two buses that belonged to it pay their operating cost without a deadhead, while buses[0]
    // still pays from its own depot.
    probe().depots().take(&depot);
    EXPECT_TRUE(buses[1]->depot.expired());
    EXPECT_EQ(frame_cost(), 3 * operating() + from_other);
}

TEST_F(CostsTest, AStrikeStopsOnlyThatGroupsWages) {
    network->drivers().hire(3);
    network->drivers().wage = 3000;
    network->workers().hire(2);
    network->workers().wage = 6000;
    Depot& depot = add_depot();
    // Mechanics are counted per depot, unlike drivers and workers, who are hired for the whole
    // network.
    depot.mechanics = 4;
    network->mechanics().wage = 1500;
    network->drivers().strike_until = state->game_minutes + 1440.0;
    probe().costs().charge(1.0);
    const MonthRecord::Amounts wages = state->current_month->get_details(MonthRecord::WAGES);
    EXPECT_FALSE(wages.contains("drivers"));
    // Two workers at 6000 a month cost 12000 / 30 = 400 a day.
    EXPECT_EQ(wages.at("workers"), 400);
    EXPECT_EQ(wages.at("mechanics"), network->mechanics_monthly_wages() / 30);
    // Wages on strike are not merely postponed: nothing builds up as due for the drivers, who are
    // entry 0.
    EXPECT_DOUBLE_EQ(probe().costs().wages_due()[0], 0.0);
}

TEST_F(CostsTest, BookingsFollowTheLedgerOrder) {
    // Distinct whole amounts per category, so the order of the bookings shows in the money.
    edge_of("Main Street")->has_track = true;
    add_bus("bus_christmas", Bus::RUNNING);
    add_stop().build_cost = 40000;
    network->drivers().hire(1);
    network->drivers().wage = 3000;
    network->workers().hire(1);
    network->workers().wage = 6000;
    // Without mechanics no wage booking falls between those of the workers and the depots.
    add_depot(DepotKind::GARAGE).mechanics = 0;
    add_depot(DepotKind::TRAM_DEPOT).mechanics = 0;

    std::vector<std::int64_t> steps;
    std::int64_t last = state->money;
    // Each change of money is recorded as the amount it fell by, which keeps the bookings in the
    // order they were made.
    auto connection = state->money_changed.connect([&](std::int64_t money) {
        steps.push_back(last - money);
        last = money;
    });
    probe().costs().charge(1.0);
    const double multiplier = state->cost_multiplier();
    const auto daily = [](std::int64_t monthly) { return monthly / 30; };
    // The order is infrastructure, operation, stops, drivers, workers, then each depot in list
    // order. Monthly figures are cut to whole units by the integer division, as one day's booking
    // is. Driver and worker wages are 3000 / 30 = 100 and 6000 / 30 = 200.
    const std::vector<std::int64_t> expected{
        daily(probe().upkeep().monthly_infra_maintenance()),
        VehicleModels::operating("bus_christmas", *state),
        daily(network->monthly_stop_maintenance()),
        100,
        200,
        daily(network->depots()[0]->monthly_maintenance(multiplier)),
        daily(network->depots()[1]->monthly_maintenance(multiplier)),
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(state->current_month->get_details(MonthRecord::DEPOTS).at("tram"), expected.back());
}

TEST_F(CostsTest, MonthlyFiguresSpreadOverThirtyDays) {
    network->workers().hire(1);
    network->workers().wage = 3015;  // 100.5 a day
    probe().costs().charge(1.0);
    EXPECT_EQ(state->current_month->get_details(MonthRecord::WAGES).at("workers"), 100);
    EXPECT_DOUBLE_EQ(probe().costs().wages_due()[1], 0.5);
    // The half unit is carried along, so days book 100 and 101 in turn: 15 x 201 = 3015, the exact
    // monthly wage, with nothing left due.
    for (int day = 1; day < 30; ++day) probe().costs().charge(1.0);
    EXPECT_EQ(state->current_month->get_details(MonthRecord::WAGES).at("workers"), 3015);
    EXPECT_DOUBLE_EQ(probe().costs().wages_due()[1], 0.0);
}

}  // namespace
