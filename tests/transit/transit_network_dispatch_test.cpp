/*
 * Tests how vehicles are started, parked, broken, towed, repaired and replaced as drivers and the
 * clock allow. The helpers set up the state before the step under test, then a test calls the
 * dispatcher directly or runs a fleet frame. A vehicle moves between parked, running, broken and
 * in repair, and busy_until holds the minute before which it can't take its next step. Buying and
 * assigning vehicles also changes the number of drivers, so tests that need an exact staff call
 * employ() after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/month_record.h"
#include "transit/support/network_fixture.h"
#include "transit/vehicle_models.h"

namespace {

// "High Street" runs west to east at y 302 over empty ground; its garage
// stands at the west end, north of the road.
std::unique_ptr<CityMapData> dispatch_map() {
    return MapBuilder({1200.0, 600.0})
        .road({{100.0, 302.0}, {1100.0, 302.0}}, RoadTypes::STREET, "High Street")
        .zone(box(0, 0, 1200, 600), Zone::EMPTY, 1, "Everywhere")
        .build();
}

// Starts with a trained-up garage site at x 200 and a six-stop bus line, so a test has just to add
// vehicles and drivers.
class NetworkDispatchTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        // The map must be loaded before the depot and the line, which refer to its lots and edges.
        start(dispatch_map());
        state->money = 100'000'000;
        // Paid at the market, nobody strikes or quits during a test by mood alone.
        for (Staff* group : network->staff_groups()) group->wage = std::llround(group->market());
        garage = built_depot({200.0, 262.0});
        ASSERT_NE(garage, nullptr);
        // The stops run from about x 200, beside the garage, to about x 950, so index 0 is the
        // nearest to home and index 5 the farthest.
        line = add_line({0.1, 0.25, 0.4, 0.55, 0.7, 0.85});
    }

    Depot* built_depot(Vec2 point) {
        Depot* depot = network->place_depot(network->depot_candidate(point));
        // Skips the building time, so vehicles can be bought at once.
        if (depot != nullptr) depot->ready_at = state->game_minutes;
        return depot;
    }

    // A bus line through stops on the forward direction of High Street.
    TransitLine* add_line(const std::vector<double>& fractions) {
        auto made = std::make_shared<TransitLine>(
            VehicleType::BUS, static_cast<std::int64_t>(network->lines().size() + 1));
        const int dir = edge_of("High Street")->dir_id(true);
        for (const double t : fractions) {
            auto stop = std::make_shared<Stop>();
            EXPECT_TRUE(stop->setup(roads(), dir, t));
            probe().stops().adopt(stop);
            made->add_stop(stop);
            // Line and stop know each other, so the link is made from both ends. The route is
            // rebuilt once after the loop, when all stops are in place.
            stop->add_line(made);
        }
        EXPECT_TRUE(made->rebuild(roads()));
        probe().lines().adopt(std::move(made));
        return network->lines().back().get();
    }

    Bus& buy(std::string_view model = "bus_solo") {
        // Goes through the real purchase, which needs a free place in the garage and takes money;
        // on failure the message names the reason.
        Bus* bus = network->purchase_vehicle(garage, model);
        EXPECT_NE(bus, nullptr) << network->purchase_problem(garage, model);
        return *bus;
    }

    // A vehicle on the line that has arrived and waits to start.
    Bus& lined(TransitLine* on = nullptr) {
        Bus& bus = buy();
        EXPECT_TRUE(network->assign_to_line(bus, on != nullptr ? *on : *line));
        // Cuts the trip from the depot short, so the dispatcher may start the vehicle in the same
        // minute.
        bus.busy_until = now();
        return bus;
    }

    // A vehicle running on the line, out of the stop it started at.
    Bus& running(std::int64_t stop = 0) {
        Bus& bus = lined();
        // Started directly, without the dispatcher, so no driver is asked for yet. A later frame
        // does check drivers, which is why tests call employ() before running one.
        EXPECT_TRUE(bus.start(*line, *traffic, stop));
        // A vehicle held at a stop can't break down; releasing it puts it on the road as far as
        // the breakdown rule is concerned.
        bus.vehicle.held = false;
        return bus;
    }

    void employ(std::int64_t drivers) {
        // Clearing the training list makes all of them active now. Call this after buying or
        // assigning, since those steps hire drivers of their own.
        network->drivers().count = drivers;
        network->drivers().onboarding.clear();
    }

    // One fleet frame after the clock moved on by that many game minutes.
    void fleet_frame(double minutes) {
        // The clock moves first, so deadlines are judged at the new time. The frame itself takes
        // its length in days: 144 minutes become 0.1.
        advance_to_minute(now() + minutes);
        probe().fleet_frame(minutes / 1440.0);
    }

    std::vector<Bus::Status> statuses() const {
        std::vector<Bus::Status> out;
        for (const auto& bus : network->buses()) out.push_back(bus->status);
        return out;
    }

    std::int64_t garage_bill() const {
        return state->current_month->get_details("depots")["garage"];
    }

    double now() const { return state->game_minutes; }

    Depot* garage = nullptr;
    TransitLine* line = nullptr;
};

constexpr Bus::Status R = Bus::RUNNING;
constexpr Bus::Status B = Bus::BROKEN;
constexpr Bus::Status P = Bus::PARKED;

// ---- Dispatch ----

TEST_F(NetworkDispatchTest, OneVehicleRunsPerActiveDriver) {
    for (int i = 0; i < 5; ++i) lined();
    // Two drivers are wanted for a vehicle on a line, but one active driver is enough to run it.
    // Three drivers therefore start three vehicles, in the order of the fleet list.
    employ(3);  // a need of 10
    probe().dispatch().dispatch();
    EXPECT_EQ(statuses(), (std::vector<Bus::Status>{R, R, R, P, P}));
    EXPECT_EQ(probe().fleet().waiting_count(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(network->buses()[i]->in_traffic);

    // The broken vehicle still counts until it is towed.
    probe().dispatch().break_down(*network->buses()[1]);
    probe().dispatch().dispatch();
    // Two running and one broken make three, equal to the drivers, so no fourth vehicle starts.
    EXPECT_EQ(statuses(), (std::vector<Bus::Status>{R, B, R, P, P}));
}

TEST_F(NetworkDispatchTest, AVehicleStillOnItsWayDoesNotStart) {
    Bus& bus = lined();
    bus.busy_until = now() + 10.0;
    employ(2);
    probe().dispatch().dispatch();
    EXPECT_EQ(bus.status, Bus::PARKED);
    // Reaching busy_until exactly is enough; the vehicle needn't wait a further minute.
    advance_to_minute(now() + 10.0);
    probe().dispatch().dispatch();
    EXPECT_EQ(bus.status, Bus::RUNNING);
}

TEST_F(NetworkDispatchTest, ShortOfDriversTheLastVehiclesAreParkedFirst) {
    for (int i = 0; i < 3; ++i) lined();
    employ(3);
    probe().dispatch().dispatch();
    ASSERT_EQ(statuses(), (std::vector<Bus::Status>{R, R, R}));
    std::vector<std::int64_t> idle;
    const auto connection =
        network->vehicles_idle.connect([&](std::int64_t n) { idle.push_back(n); });
    const double busy = network->buses()[2]->busy_until;

    // Three vehicles run with one driver left, so two must stop. They are taken from the end of
    // the list, and one signal reports both.
    employ(1);
    probe().dispatch().dispatch();
    EXPECT_EQ(statuses(), (std::vector<Bus::Status>{R, P, P}));
    EXPECT_EQ(idle, (std::vector<std::int64_t>{2}));
    // Parked on its line, ready to start again at once.
    EXPECT_EQ(network->buses()[2]->line.lock().get(), line);
    EXPECT_FALSE(network->buses()[2]->in_traffic);
    // An unchanged time means no trip home is added, so the vehicle can go on as soon as a driver
    // is free.
    EXPECT_DOUBLE_EQ(network->buses()[2]->busy_until, busy);
}

TEST_F(NetworkDispatchTest, AStrikeParksEveryoneQuietlyAndTheyComeBackInOrder) {
    for (int i = 0; i < 3; ++i) lined();
    employ(3);
    probe().dispatch().dispatch();
    std::int64_t idle_signals = 0;
    const auto connection = network->vehicles_idle.connect([&](std::int64_t) { ++idle_signals; });

    network->drivers().strike_until = now() + 600.0;
    probe().dispatch().dispatch();
    EXPECT_EQ(statuses(), (std::vector<Bus::Status>{P, P, P}));
    // The idle signal is for a shortage of drivers; a strike parks vehicles without it.
    EXPECT_EQ(idle_signals, 0);

    // A time in the past ends the strike without moving the clock. Two drivers then bring back the
    // first two vehicles of the list.
    network->drivers().strike_until = -1.0;
    employ(2);
    probe().dispatch().dispatch();
    EXPECT_EQ(statuses(), (std::vector<Bus::Status>{R, R, P}));
}

TEST_F(NetworkDispatchTest, DriversInTrainingDoNotDrive) {
    Bus& bus = buy();
    ASSERT_TRUE(network->assign_to_line(bus, *line));
    // Hired along with the vehicle and still in training, so employ() is left out on purpose here.
    ASSERT_EQ(network->drivers().count, 2);
    bus.busy_until = now();
    fleet_frame(1.0);
    EXPECT_EQ(bus.status, Bus::PARKED);
    // 118 minutes have passed in all, short of the 120 minutes of training; the next frame takes
    // it to 121 and the drivers count.
    fleet_frame(117.0);
    EXPECT_EQ(bus.status, Bus::PARKED);
    fleet_frame(3.0);
    EXPECT_EQ(bus.status, Bus::RUNNING);
}

TEST_F(NetworkDispatchTest, AVehicleStartsAtTheStopNearestItsDepot) {
    // The order is mixed so that the nearest stop isn't the first: index 2, at 0.1, stands near x
    // 200 beside the garage.
    TransitLine* far_first = add_line({0.85, 0.55, 0.1, 0.25});
    Bus& bus = lined(far_first);
    employ(2);
    probe().dispatch().dispatch();
    ASSERT_EQ(bus.status, Bus::RUNNING);
    EXPECT_EQ(bus.stop_index(), garage->nearest_stop_index(*far_first));
    EXPECT_EQ(bus.stop_index(), 2);
}

TEST_F(NetworkDispatchTest, AVehicleWaitsWhileEveryStopMarkIsTaken) {
    TransitLine* short_line = add_line({0.3, 0.6});
    Bus& first = lined(short_line);
    Bus& second = lined(short_line);
    // Both stops of the line are now occupied, so the third vehicle has nowhere to enter traffic,
    // though six drivers are plenty for three vehicles.
    ASSERT_TRUE(first.start(*short_line, *traffic, 0));
    ASSERT_TRUE(second.start(*short_line, *traffic, 1));
    Bus& waiting = lined(short_line);
    employ(6);
    for (int frame = 0; frame < 3; ++frame) {
        fleet_frame(0.5);
        EXPECT_EQ(waiting.status, Bus::PARKED) << frame;
    }
    ASSERT_TRUE(network->unassign(second));
    // Set again because taking a vehicle off its line can change the number of drivers.
    employ(6);
    fleet_frame(0.5);
    EXPECT_EQ(waiting.status, Bus::RUNNING);
    // Stop 0 is nearer to the garage but still taken, so the vehicle enters at the next free one.
    EXPECT_EQ(waiting.stop_index(), 1);
}

// ---- Wear and breakdowns ----

TEST_F(NetworkDispatchTest, BreakdownsHappenOnlyBelow60PercentAndNeverAtAStop) {
    struct Case {
        double condition;
        bool held;
        bool breaks;
    };
    // One whole day in a frame makes the chance below the limit certain.
    for (const Case c : {Case{0.6, false, false}, Case{0.0, true, false}, Case{0.0, false, true},
                         Case{0.2, false, true}}) {
        probe().fleet().clear_links(traffic.get());
        Bus& bus = running();
        // With wear the vehicle at 0.6 would sink below the limit during the day-long frame and
        // the case would test something else.
        bus.wear_per_day = 0.0;
        bus.condition = c.condition;
        bus.vehicle.held = c.held;
        employ(2);
        std::vector<Bus*> broke;
        const auto connection =
            network->vehicle_broke_down.connect([&](Bus* b) { broke.push_back(b); });
        const double at = now();
        // Called without moving the clock, so the two hours until the tow are counted from the
        // time read just before.
        probe().fleet_frame(1.0);
        EXPECT_EQ(bus.status == Bus::BROKEN, c.breaks) << c.condition << (c.held ? " held" : "");
        EXPECT_EQ(broke.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            EXPECT_EQ(broke.front(), &bus);
            EXPECT_TRUE(bus.vehicle.broken);
            EXPECT_DOUBLE_EQ(bus.busy_until, at + 120.0);
            EXPECT_EQ(bus.breakdowns, 1);
        }
        // Takes the vehicle off the road, as the next case starts another one at the same stop.
        bus.leave_traffic(*traffic);
    }
}

TEST_F(NetworkDispatchTest, RunningWearsTheVehicleDown) {
    Bus& bus = running();
    bus.vehicle.held = true;
    bus.wear_per_day = 0.05;
    Bus& parked = buy();
    employ(2);
    fleet_frame(144.0);  // a tenth of a day
    // 0.05 a day over 0.1 of a day is 0.005. The parked vehicle beside it keeps its full
    // condition.
    EXPECT_NEAR(bus.condition, 1.0 - 0.005, 1e-12);
    EXPECT_DOUBLE_EQ(parked.condition, 1.0);
}

TEST_F(NetworkDispatchTest, ABrokenVehicleIsTowedToItsWorkshopAfterTwoHours) {
    Bus& bus = running();
    bus.vehicle.held = true;
    bus.wear_per_day = 0.0;
    bus.condition = 0.4;
    employ(2);
    probe().dispatch().break_down(bus);
    // Read while the vehicle still stands on the road, since the length of the tow depends on that
    // place.
    const double trip = probe().fleet().travel_minutes(bus);
    fleet_frame(119.0);
    EXPECT_EQ(bus.status, Bus::BROKEN);
    EXPECT_TRUE(bus.in_traffic);
    EXPECT_EQ(garage_bill(), 0);

    // 119 + 1 minutes reach the two hours exactly, and that is enough for the tow.
    fleet_frame(1.0);
    EXPECT_EQ(bus.status, Bus::REPAIR);
    EXPECT_FALSE(bus.in_traffic);
    EXPECT_FALSE(bus.vehicle.broken);
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + trip);
    EXPECT_EQ(bus.repairs, 1);
    EXPECT_TRUE(bus.repair_approved);
    // The bill is the missing share of the condition, 1 - 0.4 = 0.6 of the full repair price, and
    // it falls due at the tow, not when the work is done.
    EXPECT_EQ(garage_bill(), std::llround(VehicleModels::repair("bus_solo", *state) * 0.6));
    EXPECT_EQ(bus.line.lock().get(), line);  // no spare: it returns to its line after the repair
}

TEST_F(NetworkDispatchTest, OnlyAGoodSpareReplacesAVehicleSentForRepair) {
    struct Case {
        double spare_condition;
        bool replaces;
    };
    // The limit is inclusive: a spare at 0.7 takes over, one at 0.69 doesn't.
    for (const Case c : {Case{0.69, false}, Case{0.7, true}}) {
        probe().fleet().clear_links(traffic.get());
        // Empties the line's own list by hand, so the vehicle from the case before isn't counted
        // in the size check below.
        line->buses.clear();
        Bus& bus = running();
        Bus& spare = buy();
        spare.condition = c.spare_condition;
        employ(7);
        std::vector<std::pair<Bus*, Bus*>> swaps;
        const auto connection =
            network->vehicle_replaced.connect([&](Bus* a, Bus* b) { swaps.emplace_back(a, b); });
        probe().dispatch().send_to_repair(bus);
        EXPECT_EQ(spare.serves(*line), c.replaces) << c.spare_condition;
        EXPECT_EQ(bus.serves(*line), !c.replaces);
        EXPECT_EQ(swaps.size(), c.replaces ? 1u : 0u);
        EXPECT_EQ(network->drivers().count, 7);  // a swap hires and fires nobody
        ASSERT_EQ(line->buses.size(), 1u);
        // The line keeps one vehicle either way; on a swap the spare takes the place of the other.
        EXPECT_EQ(line->buses.front().lock().get(), c.replaces ? &spare : &bus);
        if (c.replaces) {
            EXPECT_EQ(swaps.front(), std::make_pair(&bus, &spare));
            // The spare still has to drive from the garage to the line before it can start.
            EXPECT_DOUBLE_EQ(spare.busy_until, now() + probe().fleet().travel_minutes(spare));
        }
    }
}

TEST_F(NetworkDispatchTest, AVehicleWithoutDepotIsTowedToTheNearestOneWithRoom) {
    Depot* beyond = built_depot({1000.0, 262.0});
    ASSERT_NE(beyond, nullptr);
    // The stop is near x 950: 50 from the new garage and 750 from the old one.
    Bus& bus = running(5);  // the stop at 0.85, near the east garage
    bus.condition = 0.5;
    // Without a home there is no workshop to go to, so the tow has to find one by distance and
    // make it the vehicle's new depot.
    probe().fleet().set_home_depot(bus, nullptr);
    probe().dispatch().break_down(bus);
    advance_to_minute(bus.busy_until);
    probe().dispatch().send_to_repair(bus);
    EXPECT_EQ(bus.depot.lock().get(), beyond);
    EXPECT_TRUE(beyond->has_vehicle(&bus));
    EXPECT_EQ(bus.status, Bus::REPAIR);
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + probe().fleet().travel_minutes(bus));
    EXPECT_EQ(garage_bill(), std::llround(VehicleModels::repair("bus_solo", *state) * 0.5));
}

TEST_F(NetworkDispatchTest, WithEveryDepotFullAHomelessVehicleWaitsUnbilled) {
    Bus& bus = running();
    bus.condition = 0.5;
    probe().fleet().set_home_depot(bus, nullptr);
    // Fills the 8 places, including the one the homeless vehicle has just given up.
    for (int i = 0; i < 8; ++i) buy();
    ASSERT_EQ(garage->free_capacity(), 0);
    const std::int64_t money = state->money;
    probe().dispatch().break_down(bus);
    advance_to_minute(bus.busy_until);
    probe().dispatch().send_to_repair(bus);
    EXPECT_EQ(bus.depot.lock().get(), nullptr);
    // It leaves the road and counts as in repair although no depot has taken it; the bill waits
    // until one does.
    EXPECT_EQ(bus.status, Bus::REPAIR);
    EXPECT_FALSE(bus.in_traffic);
    EXPECT_EQ(state->money, money);
    fleet_frame(1.0);
    EXPECT_EQ(bus.depot.lock().get(), nullptr);
    EXPECT_EQ(state->money, money);

    // A place frees up: the next frame takes it in and bills the repair.
    ASSERT_TRUE(network->sell_vehicle(network->buses().back().get()));
    // Read after the sale, which itself changes the balance, so the drop seen below is the repair
    // bill.
    const std::int64_t after_sale = state->money;
    fleet_frame(1.0);
    EXPECT_EQ(bus.depot.lock().get(), garage);
    EXPECT_EQ(bus.status, Bus::REPAIR);
    // The tow is timed from the frame that found the place, not from the breakdown.
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + probe().fleet().travel_minutes(bus));
    EXPECT_LT(state->money, after_sale);
}

// ---- The workshop ----

TEST_F(NetworkDispatchTest, WithoutApprovalTheWorkshopWaits) {
    // Dating the hiring 1000 minutes back lets finish_onboarding() release all three at once, so a
    // lack of mechanics can't be what holds up the repair.
    garage->set_mechanic_count(3, now() - 1000.0);
    garage->finish_onboarding(now());
    // With automatic repair off, a vehicle sent to the workshop isn't approved by itself.
    probe().fleet().restore_auto_repair(false);
    Bus& bus = running();
    bus.condition = 0.4;
    probe().dispatch().send_to_repair(bus);
    ASSERT_FALSE(bus.repair_approved);
    bus.busy_until = now();  // already in the yard
    for (int hour = 0; hour < 6; ++hour) fleet_frame(60.0);
    EXPECT_DOUBLE_EQ(bus.condition, 0.4);
    EXPECT_EQ(bus.status, Bus::REPAIR);

    bus.repair_approved = true;
    // Stops with the frame that finishes the repair. One more frame would move the clock on, and
    // busy_until could no longer be compared with now.
    for (int hour = 0; hour < 6 && bus.status == Bus::REPAIR; ++hour) fleet_frame(60.0);
    EXPECT_EQ(bus.status, Bus::PARKED);
    EXPECT_DOUBLE_EQ(bus.condition, 1.0);
    // Back to its line: busy for the trip there.
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + probe().fleet().travel_minutes(bus));
}

TEST_F(NetworkDispatchTest, ARepairedSpareIsAvailableAtOnce) {
    Bus& bus = buy();
    bus.status = Bus::REPAIR;
    bus.busy_until = now() - 5.0;
    probe().dispatch().finish_repair(bus);
    EXPECT_EQ(bus.status, Bus::PARKED);
    // It has no line to travel to, so it is free from this minute; the old time from before the
    // repair is replaced.
    EXPECT_DOUBLE_EQ(bus.busy_until, now());
    EXPECT_TRUE(bus.is_available(now()));
}

// ---- Counts ----

TEST_F(NetworkDispatchTest, FleetFiguresCountStatusesAndConditions) {
    Bus a("bus_solo"), b("bus_solo"), c("bus_solo"), d("bus_solo");
    a.status = Bus::RUNNING;
    b.status = Bus::REPAIR;
    c.status = Bus::REPAIR;
    d.status = Bus::PARKED;
    a.condition = 0.2;
    b.condition = 0.4;
    c.condition = 0.6;
    d.condition = 1.0;
    // One running, none broken, two in repair, one parked.
    EXPECT_EQ(TransitNetwork::fleet_counts({&a, &b, &c, &d}),
              (std::array<std::int64_t, 4>{1, 0, 2, 1}));
    EXPECT_EQ(TransitNetwork::fleet_counts({}), (std::array<std::int64_t, 4>{0, 0, 0, 0}));
    // (0.2 + 0.4 + 0.6 + 1.0) / 4 = 0.55; the status of a vehicle plays no part. An empty list
    // gives -1, which can't be mistaken for a fleet in condition 0.
    EXPECT_DOUBLE_EQ(TransitNetwork::average_condition_of({&a, &b, &c, &d}), 0.55);
    EXPECT_DOUBLE_EQ(TransitNetwork::average_condition_of({}), -1.0);
}

TEST_F(NetworkDispatchTest, MechanicsAreCountedInTrainingToo) {
    Depot* second = built_depot({1000.0, 262.0});
    // These three have finished training, unlike the two at the other garage. Both groups count
    // and are paid: (3 + 2) * 4000 = 20000.
    garage->set_mechanic_count(3, now() - 1000.0);
    garage->finish_onboarding(now());
    second->set_mechanic_count(2, now());  // both still in training
    network->mechanics().wage = 4000;
    EXPECT_EQ(probe().staff().total_mechanics(), 5);
    EXPECT_EQ(network->mechanics_monthly_wages(), 20000);
}

TEST_F(NetworkDispatchTest, WaitingVehiclesAreParkedOnesWithALine) {
    lined();
    // Has a line but isn't parked, while the vehicle bought next is parked but has no line.
    // Neither is waiting, so the count stays at 1.
    lined().status = Bus::REPAIR;
    buy();
    EXPECT_EQ(probe().fleet().waiting_count(), 1);
}

}  // namespace
