/*
 * Checks how the network sells, ranks, assigns, repairs and picks vehicles, by calling it and then
 * comparing the vehicle, line, driver and money state. The fixture's helpers build on one another:
 * built_depot gives a vehicle a home, buy stocks it, and lined puts a vehicle on the line and ends
 * its trip there. Time links most checks: ready_at and busy_until are compared with
 * state->game_minutes, which the tests rely on standing still between calls. States such as a
 * homeless or half-worn vehicle are set through probe() or by writing fields directly. The
 * fixture's raw pointers own nothing; the network holds the objects.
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

// "High Street" (y 302) for buses and trolley-buses, "Tram Avenue" (y 502)
// for trams, both running west to east over empty ground.
std::unique_ptr<CityMapData> fleet_map() {
    return MapBuilder({1200.0, 700.0})
        .road({{100.0, 302.0}, {1100.0, 302.0}}, RoadTypes::STREET, "High Street")
        .road({{100.0, 502.0}, {1100.0, 502.0}}, RoadTypes::AVENUE, "Tram Avenue")
        .zone(box(0, 0, 1200, 700), Zone::EMPTY, 1, "Everywhere")
        .build();
}

// Starts every test with money to spare, a finished garage, a finished tram depot and one bus line
// with two stops in the same direction of High Street. A failed ASSERT in SetUp keeps the test
// body from running, so tests may use garage, tram_depot and line without checking them for null.
class NetworkFleetTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        start(fleet_map());
        state->money = 100'000'000;
        // The track is laid by setting the flag on every edge of the street, ahead of the tram
        // depot and of any tram stop a test puts there.
        for (const auto& e : roads().edges()) {
            if (e->road_name == "Tram Avenue") e->has_track = true;
        }
        garage = built_depot({300.0, 262.0});
        tram_depot = built_depot({300.0, 435.0}, DepotKind::TRAM_DEPOT);
        ASSERT_NE(garage, nullptr);
        ASSERT_NE(tram_depot, nullptr);
        const int dir = edge_of("High Street")->dir_id(true);
        line = &add_line(VehicleType::BUS, {{dir, 0.3}, {dir, 0.6}});
        ASSERT_TRUE(line->rebuild(roads()));
    }

    // Places a depot and ends its construction at once. A refused site comes back as null, which
    // the caller has to check.
    Depot* built_depot(Vec2 point, DepotKind kind = DepotKind::GARAGE) {
        Depot* depot = network->place_depot(network->depot_candidate(point, kind));
        // With ready_at still in the future, purchases here would be answered with
        // MSG_DEPOT_BUILDING.
        if (depot != nullptr) depot->ready_at = state->game_minutes;
        return depot;
    }

    // Builds a line from pairs of direction id and position along the edge, and hands stops and
    // line straight to the network's own lists. Nothing is charged or checked beyond the stops'
    // setup, and the route is not rebuilt; SetUp does that itself for its line. An empty list
    // gives a line without stops. The list holds pointers, so the returned reference stays good
    // when more lines are added.
    TransitLine& add_line(VehicleType type, const std::vector<std::pair<int, double>>& places) {
        auto made = std::make_shared<TransitLine>(
            type, static_cast<std::int64_t>(network->lines().size() + 1));
        // The link has to be made both ways, the line listing the stop and the stop listing the
        // line. It must also be done before the line is moved into the network, since made is null
        // after that.
        for (const auto& [dir, t] : places) {
            auto stop = std::make_shared<Stop>();
            EXPECT_TRUE(stop->setup(roads(), dir, t,
                                    type == VehicleType::TRAM ? StopKind::TRAM : StopKind::BUS));
            probe().stops().adopt(stop);
            made->add_stop(stop);
            stop->add_line(made);
        }
        probe().lines().adopt(std::move(made));
        return *network->lines().back();
    }

    // Buys a vehicle and, if the network refuses, prints its reason with the failure. References
    // from earlier calls stay good as the fleet grows, because the network lists vehicles by
    // pointer.
    Bus& buy(Depot* depot, std::string_view model = "bus_solo") {
        Bus* bus = network->purchase_vehicle(depot, model);
        EXPECT_NE(bus, nullptr) << network->purchase_problem(depot, model);
        return *bus;
    }

    // A vehicle on the line that has arrived and waits to start.
    Bus& lined(Depot* depot = nullptr) {
        Bus& bus = buy(depot != nullptr ? depot : garage);
        EXPECT_TRUE(network->assign_to_line(bus, *line));
        // Assigning sets busy_until to the end of the drive to the line; pulling it back to now
        // makes the vehicle count as arrived. Assigning may also hire drivers, so a test that
        // needs an exact head count calls employ after this.
        bus.busy_until = state->game_minutes;
        return bus;
    }

    // Drivers at work, none in training.
    void employ(std::int64_t drivers) {
        network->drivers().count = drivers;
        network->drivers().onboarding.clear();
    }

    // Sets all three balances exactly. Gold and diamonds change only by spending and adding here,
    // so the whole balance is spent first: with 30 gold in hand and 100 asked for, adding alone
    // would leave 130.
    void set_wallet(std::int64_t money, std::int64_t gold, std::int64_t diamonds) {
        state->money = money;
        state->spend_gold(state->gold());
        state->add_gold(gold);
        state->spend_diamonds(state->diamonds());
        state->add_diamonds(diamonds);
    }

    double now() const { return state->game_minutes; }

    Depot* garage = nullptr;
    Depot* tram_depot = nullptr;
    TransitLine* line = nullptr;
};

// ---- Purchase ----

TEST_F(NetworkFleetTest, PurchaseProblemsComeInTheirOrder) {
    // Filled before the loop, while the fixture's money is still there; the rows below overwrite
    // the wallet. Eight vehicles use up a new depot's room.
    Depot* full = built_depot({700.0, 262.0});
    ASSERT_NE(full, nullptr);
    for (int i = 0; i < 8; ++i) buy(full);
    Depot stray;  // never placed in this network

    enum class Site {
        NONE,
        STRAY,
        GARAGE,
        TRAM,
        BUILDING,
        UPGRADING,
        BUILDING_AND_UPGRADING,
        FULL
    };
    struct Case {
        Site site;
        std::string model;
        DateTime today;
        std::int64_t money, gold, diamonds;
        std::string problem;
    };
    const DateTime july{2026, 7, 10};
    const DateTime december{2026, 12, 10};
    // Easter moves from year to year, so the in-season date for the tram is computed instead of
    // written down.
    const VehicleModels::MonthDay easter = VehicleModels::easter_sunday(2027);
    const DateTime easter_day{2027, easter.month, easter.day};
    const std::int64_t rich = 10'000'000;
    // Several rows break more than one rule, and the expected message shows which rule is tested
    // first. A Christmas bus in July at an unfinished garage reports the model, not the building
    // work, and a full depot is reported even with an empty wallet. The last two rows show that
    // seasonal models are paid in gold or diamonds alone: they pass with no money at all.
    const Case cases[] = {
        {Site::NONE, "bus_solo", july, rich, 0, 0, "MSG_WRONG_DEPOT"},
        {Site::STRAY, "bus_solo", july, rich, 0, 0, "MSG_WRONG_DEPOT"},
        {Site::TRAM, "bus_solo", july, rich, 0, 0, "MSG_WRONG_DEPOT"},
        {Site::GARAGE, "tram_short", july, rich, 0, 0, "MSG_WRONG_DEPOT"},
        {Site::GARAGE, "bus_christmas", july, rich, 100000, 0, "MSG_MODEL_UNAVAILABLE"},
        {Site::BUILDING, "bus_christmas", july, rich, 100000, 0, "MSG_MODEL_UNAVAILABLE"},
        {Site::BUILDING_AND_UPGRADING, "bus_solo", july, rich, 0, 0, "MSG_DEPOT_BUILDING"},
        {Site::UPGRADING, "bus_solo", july, rich, 0, 0, "MSG_DEPOT_UPGRADING"},
        {Site::FULL, "bus_solo", july, 0, 0, 0, "MSG_DEPOT_FULL"},
        {Site::GARAGE, "bus_christmas", december, rich, 0, 0, "MSG_NO_GOLD"},
        {Site::TRAM, "tram_easter", easter_day, rich, 100000, 0, "MSG_NO_DIAMONDS"},
        {Site::GARAGE, "bus_solo", july, 0, 100000, 100000, "MSG_NO_MONEY"},
        {Site::GARAGE, "bus_solo", july, rich, 0, 0, ""},
        {Site::GARAGE, "bus_christmas", december, 0, 100000, 0, ""},
        {Site::TRAM, "tram_easter", easter_day, 0, 0, 100000, ""},
    };
    for (const Case& c : cases) {
        network->set_device_date([today = c.today] { return today; });
        set_wallet(c.money, c.gold, c.diamonds);
        // Rows share one garage, so the building or upgrading state left by the row before is
        // cleared first.
        garage->ready_at = now();
        garage->upgrade_level = 0;
        Depot* depot = garage;
        switch (c.site) {
            case Site::NONE:
                depot = nullptr;
                break;
            case Site::STRAY:
                depot = &stray;
                break;
            case Site::GARAGE:
                break;
            case Site::TRAM:
                depot = tram_depot;
                break;
            case Site::BUILDING:
                garage->ready_at = now() + 60.0;
                break;
            case Site::UPGRADING:
                // ready_at was reset to now above, so the level alone must make the depot read as
                // upgrading. The next case sets both and expects the building message to win.
                garage->upgrade_level = 2;
                break;
            case Site::BUILDING_AND_UPGRADING:
                garage->ready_at = now() + 60.0;
                garage->upgrade_level = 2;
                break;
            case Site::FULL:
                depot = full;
                break;
        }
        // A scoped enum cannot be streamed, so a failure prints the site's position in the enum,
        // counted from 0: 4 is BUILDING, 7 is FULL.
        EXPECT_EQ(network->purchase_problem(depot, c.model), c.problem)
            << c.model << " at site " << static_cast<int>(c.site);
    }
}

// Seasons follow the player's calendar: a network nobody gave a date reads the device's.
TEST_F(NetworkFleetTest, ANetworkGivenNoDateSellsByTheDevicesCalendar) {
    const auto same_day = [](const DateTime& a, const DateTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    };
    // The clock is read on both sides of the call because midnight may fall in between. If before
    // is the 10th and the network reads the 11th, the match with after still passes.
    const DateTime before = local_date_now();
    const DateTime read = network->device_date();
    const DateTime after = local_date_now();
    EXPECT_TRUE(same_day(read, before) || same_day(read, after));
    // Gold is the one currency the Christmas bus needs, so the wallet raises no problem and the
    // season alone decides. The check therefore holds on whatever day the test runs.
    set_wallet(0, 100000, 0);
    EXPECT_EQ(network->purchase_problem(garage, "bus_christmas").empty(),
              VehicleModels::available_on("bus_christmas", read));
}

TEST_F(NetworkFleetTest, APurchasePaysAndStocksTheDepot) {
    // Taken after SetUp, so the cost of the fixture itself stays out of the sum.
    const std::int64_t money = state->money;
    const std::size_t before = network->buses().size();
    Bus& first = buy(garage);
    Bus& second = buy(garage, "trolley_solo");
    EXPECT_EQ(state->money, money - VehicleModels::info("bus_solo").cost -
                                VehicleModels::info("trolley_solo").cost);
    EXPECT_EQ(state->current_month->expenses[std::string(MonthRecord::VEHICLES)],
              VehicleModels::info("bus_solo").cost + VehicleModels::info("trolley_solo").cost);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(probe().fleet().next_vehicle_number(), 3);
    ASSERT_EQ(network->buses().size(), before + 2);
    EXPECT_EQ(network->buses().back().get(), &second);
    EXPECT_EQ(second.type, VehicleType::TROLLEY);
    for (const Bus* bus : {&first, &second}) {
        EXPECT_EQ(bus->depot.lock().get(), garage);
        EXPECT_TRUE(garage->has_vehicle(bus));
        EXPECT_EQ(bus->status, Bus::PARKED);
        EXPECT_TRUE(bus->is_available(now()));
        EXPECT_EQ(bus->bought_day, state->get_days_elapsed());
        // Each vehicle gets its own wear rate within a fifth of the model's: a model wear of 10
        // would allow 8 to 12.
        const double wear = bus->model().wear;
        EXPECT_GE(bus->wear_per_day, 0.8 * wear);
        EXPECT_LE(bus->wear_per_day, 1.2 * wear);
    }
    // Drawn, not copied from the catalogue.
    EXPECT_NE(first.wear_per_day, VehicleModels::info("bus_solo").wear);
}

TEST_F(NetworkFleetTest, ARefusedPurchaseTakesNothing) {
    // One short of the price, the closest amount that must still be refused.
    state->money = VehicleModels::info("bus_solo").cost - 1;
    const std::size_t before = network->buses().size();
    EXPECT_EQ(network->purchase_vehicle(garage, "bus_solo"), nullptr);
    // Refused for another reason than the call above: a bus does not belong in a tram depot.
    EXPECT_EQ(network->purchase_vehicle(tram_depot, "bus_solo"), nullptr);
    EXPECT_EQ(network->buses().size(), before);
    EXPECT_EQ(garage->vehicle_count(), 0u);
    EXPECT_EQ(state->money, VehicleModels::info("bus_solo").cost - 1);
    // A refusal must not use up a vehicle number either, so the next vehicle bought would still be
    // number 1.
    EXPECT_EQ(probe().fleet().next_vehicle_number(), 1);
}

TEST_F(NetworkFleetTest, OnlyAnAvailableVehicleIsSold) {
    Bus& spare = buy(garage);
    Bus& busy = buy(garage);
    busy.busy_until = now() + 10.0;
    // Its trip is over, so being on a line is the one thing that keeps it from being sold.
    Bus& on_line = lined();
    const std::int64_t money = state->money;
    EXPECT_FALSE(network->sell_vehicle(nullptr));
    EXPECT_FALSE(network->sell_vehicle(&busy));
    EXPECT_FALSE(network->sell_vehicle(&on_line));
    EXPECT_EQ(state->money, money);

    // The network lets go of a sold vehicle, so the reference spare must not be read after this
    // call.
    EXPECT_TRUE(network->sell_vehicle(&spare));
    EXPECT_EQ(state->money, money + VehicleModels::sell_price("bus_solo"));
    EXPECT_EQ(state->current_month->income["sales"], VehicleModels::sell_price("bus_solo"));
    EXPECT_EQ(network->buses().size(), 2u);
    EXPECT_EQ(garage->vehicle_count(), 2u);
}

// ---- Spares ----

TEST_F(NetworkFleetTest, SparesRankByDepotDistanceThenCondition) {
    Depot* near = garage;
    Depot* twin = built_depot({500.0, 262.0});
    Depot* far = built_depot({1000.0, 262.0});
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(far, nullptr);
    // A second depot just as far from the line, but for rounding noise.
    twin->gate_point = near->gate_point + Vec2{1e-9, 0.0};
    ASSERT_NE(twin->distance_to_line(*line), near->distance_to_line(*line));
    ASSERT_LT(near->distance_to_line(*line), far->distance_to_line(*line));

    // A null depot asks for a homeless vehicle. None can be bought without a depot, so it is
    // bought at the garage and then loses its home.
    const auto spare = [&](Depot* depot, double condition) -> Bus& {
        Bus& bus = buy(depot != nullptr ? depot : garage);
        bus.condition = condition;
        if (depot == nullptr) probe().fleet().set_home_depot(bus, nullptr);
        return bus;
    };
    Bus& homeless = spare(nullptr, 1.0);
    Bus& far_new = spare(far, 1.0);
    Bus& near_worn = spare(near, 0.5);
    Bus& twin_fair = spare(twin, 0.7);
    Bus& near_good = spare(near, 0.9);
    spare(near, 1.0).busy_until = now() + 5.0;                                // still on its way
    spare(near, 1.0).line = add_line(VehicleType::BUS, {}).weak_from_this();  // has a line
    spare(near, 1.0);
    network->buses().back()->type = VehicleType::TROLLEY;  // another type

    EXPECT_EQ(network->spares_for(*line),
              (std::vector<Bus*>{&near_good, &twin_fair, &near_worn, &far_new, &homeless}));
    // The second argument is a lowest condition and is inclusive: the vehicle at exactly 0.7
    // stays, the one at 0.5 drops out.
    EXPECT_EQ(probe().fleet().spares_for(*line, 0.7),
              (std::vector<Bus*>{&near_good, &twin_fair, &far_new, &homeless}));
    // Counts the five ranked buses, the homeless one included. The busy one, the one with a line
    // and the retyped one are left out.
    EXPECT_EQ(network->spare_count(VehicleType::BUS), 5);
    EXPECT_EQ(network->spare_count(VehicleType::TROLLEY), 1);
    EXPECT_EQ(network->spare_count(VehicleType::TRAM), 0);
}

TEST_F(NetworkFleetTest, TravelIsTheGateToStopDistanceAtTopSpeed) {
    TransitLine& trams = add_line(VehicleType::TRAM, {{edge_of("Tram Avenue")->dir_id(true), 0.5}});
    const Vec2 stop_point = network->stops().back()->curb_point;
    // The tram holds its depot by a weak handle, so this local owner has to live as long as the
    // checks below.
    const auto depot = std::make_shared<Depot>();
    // The offset of 300 and 400 puts the depot 500 from the stop. At the speed of 125 that is 4,
    // and the expected 96 minutes are 24 times as much.
    depot->setup(nullptr, stop_point + Vec2{300.0, 400.0}, DepotKind::TRAM_DEPOT, "Somewhere");
    Bus tram("tram_short");
    ASSERT_DOUBLE_EQ(tram.vehicle.max_speed, 125.0);
    tram.line = trams.weak_from_this();
    EXPECT_DOUBLE_EQ(probe().fleet().travel_minutes(tram), 0.0);  // no depot
    tram.depot = depot;
    EXPECT_NEAR(probe().fleet().travel_minutes(tram), 96.0, 1e-9);
    tram.line.reset();
    EXPECT_DOUBLE_EQ(probe().fleet().travel_minutes(tram), 0.0);  // no line
    // A line passed in stands in for the vehicle's own, which gives the travel time before an
    // assignment is made.
    EXPECT_NEAR(probe().fleet().travel_minutes(tram, &trams), 96.0, 1e-9);
    // Dividing by 0 would give infinity, a negative speed a trip ending in the past, and NaN fails
    // every ordinary comparison. All three must come out as 0 minutes, since the result is added
    // to busy_until.
    for (const double speed : {0.0, -5.0, std::nan("")}) {
        tram.vehicle.max_speed = speed;
        const double minutes = probe().fleet().travel_minutes(tram, &trams);
        EXPECT_TRUE(std::isfinite(minutes)) << speed;
        EXPECT_DOUBLE_EQ(minutes, 0.0) << speed;
    }
}

// ---- Assignment and drivers ----

TEST_F(NetworkFleetTest, AnAssignmentStartsTheTripAndHiresMissingDrivers) {
    Bus& first = buy(garage);
    ASSERT_TRUE(network->assign_to_line(first, *line));
    EXPECT_EQ(first.line.lock().get(), line);
    EXPECT_EQ(first.status, Bus::PARKED);
    // The vehicle stays PARKED while it drives to its line; busy_until alone marks the trip and
    // makes it unavailable.
    EXPECT_DOUBLE_EQ(first.busy_until, now() + probe().fleet().travel_minutes(first));
    EXPECT_GT(first.busy_until, now());
    EXPECT_FALSE(first.is_available(now()));
    ASSERT_EQ(line->buses.size(), 1u);
    EXPECT_EQ(line->buses.back().lock().get(), &first);
    // Every vehicle on a line needs two drivers, so the count goes 2, 4, 6 as vehicles join.
    // Onboarding gets one entry for each driver hired, the minute the training ends.
    EXPECT_EQ(network->drivers().count, 2);
    EXPECT_EQ(probe().staff().last_drivers_hired(), 2);
    EXPECT_EQ(network->drivers().onboarding, (std::vector<double>{now() + 120.0, now() + 120.0}));

    Bus& second = buy(garage);
    // The first vehicle already has a line, so the second is the only spare to choose.
    ASSERT_NE(probe().fleet().assign_spare(*line), nullptr);
    EXPECT_EQ(second.line.lock().get(), line);
    EXPECT_EQ(network->drivers().count, 4);
    Bus& third = buy(garage);
    ASSERT_TRUE(network->assign_to_line(third, *line));
    EXPECT_EQ(network->drivers().count, 6);
    EXPECT_EQ(line->buses.back().lock().get(), &third);

    // Four vehicles need 8 drivers and 20 are employed, so the next assignment hires nobody.
    employ(20);
    ASSERT_TRUE(network->assign_to_line(buy(garage), *line));
    EXPECT_EQ(probe().staff().last_drivers_hired(), 0);
    EXPECT_EQ(network->drivers().count, 20);
}

TEST_F(NetworkFleetTest, HiringCatchesUpAtMostTwoDriversAtATime) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(network->assign_to_line(buy(garage), *line));
    // The fourth vehicle raises the need to 8 with nobody employed, yet the assignment hires 2,
    // not the 8 missing.
    employ(0);  // everyone quit
    ASSERT_TRUE(network->assign_to_line(buy(garage), *line));
    EXPECT_EQ(probe().staff().last_drivers_hired(), 2);
    EXPECT_EQ(network->drivers().count, 2);
}

TEST_F(NetworkFleetTest, OnlyAnAvailableVehicleOfTheLinesTypeIsAssigned) {
    Bus& trolley = buy(garage, "trolley_solo");
    Bus& busy = buy(garage);
    // One minute of remaining travel is enough to be refused.
    busy.busy_until = now() + 1.0;
    Bus& broken = buy(garage);
    broken.status = Bus::REPAIR;
    for (Bus* bus : {&trolley, &busy, &broken}) {
        EXPECT_FALSE(network->assign_to_line(*bus, *line));
        EXPECT_EQ(bus->line.lock().get(), nullptr);
    }
    // The same three vehicles are passed over as spares, so there is nothing to assign, and none
    // of the refusals may hire drivers.
    EXPECT_EQ(probe().fleet().assign_spare(*line), nullptr);
    EXPECT_TRUE(line->buses.empty());
    EXPECT_EQ(network->drivers().count, 0);
}

TEST_F(NetworkFleetTest, AssignSpareTakesTheBestSpareWhateverItsCondition) {
    Bus& worn = buy(garage);
    worn.condition = 0.1;
    EXPECT_EQ(probe().fleet().assign_spare(*line), &worn);
    EXPECT_EQ(worn.line.lock().get(), line);
}

// Releases the drivers beyond what the remaining vehicles need, but no more than two. With 4 still
// needed, 7 employed become 5 and not 4, 5 become 4, and a staff of 2 that is already too small is
// left alone.
TEST_F(NetworkFleetTest, UnassigningReleasesAtMostTwoDrivers) {
    struct Case {
        std::int64_t employed, left;
    };
    // Three vehicles on lines, one of them leaving: two still need four drivers.
    for (const Case c : {Case{6, 4}, Case{7, 5}, Case{5, 4}, Case{4, 4}, Case{2, 2}}) {
        // Each row starts a new game, so garage and line are set again before lined uses them.
        start(fleet_map());
        state->money = 100'000'000;
        garage = built_depot({300.0, 262.0});
        const int dir = edge_of("High Street")->dir_id(true);
        line = &add_line(VehicleType::BUS, {{dir, 0.3}, {dir, 0.6}});
        Bus& leaving = lined();
        lined();
        lined();
        // Comes after the three assignments, which hire drivers of their own and would change the
        // count.
        employ(c.employed);
        ASSERT_TRUE(network->unassign(leaving));
        EXPECT_EQ(network->drivers().count, c.left) << c.employed << " employed";
    }
}

TEST_F(NetworkFleetTest, AVehicleTakenOffWhileOutDrivesHomeFirst) {
    ASSERT_TRUE(line->rebuild(roads()));
    Bus& running = lined();
    ASSERT_TRUE(running.start(*line, *traffic, 0));
    Bus& broken = lined();
    ASSERT_TRUE(broken.start(*line, *traffic, 1));
    // A breakdown is recorded both in the status and on the vehicle in traffic; unassigning has to
    // clear both.
    broken.status = Bus::BROKEN;
    broken.vehicle.broken = true;
    Bus& waiting = lined();
    // Measured while the vehicle still has its line, because without one the travel time is 0. It
    // serves for both vehicles, as they share garage and line.
    const double trip = probe().fleet().travel_minutes(running);
    ASSERT_GT(trip, 0.0);

    for (Bus* bus : {&running, &broken}) {
        ASSERT_TRUE(network->unassign(*bus));
        EXPECT_EQ(bus->line.lock().get(), nullptr);
        EXPECT_FALSE(bus->in_traffic);
        EXPECT_EQ(bus->status, Bus::PARKED);
        EXPECT_FALSE(bus->vehicle.broken);
        EXPECT_DOUBLE_EQ(bus->busy_until, now() + trip);
        // Off the line but still driving home, the vehicle can be neither sold nor given a line
        // until busy_until is reached.
        EXPECT_FALSE(network->sell_vehicle(bus));
        EXPECT_FALSE(network->assign_to_line(*bus, *line));
    }
    ASSERT_TRUE(network->unassign(waiting));
    EXPECT_DOUBLE_EQ(waiting.busy_until, now());  // it never left the depot
    EXPECT_TRUE(line->buses.empty());
    // A vehicle without a line has nothing to be taken off, so a second call reports failure.
    EXPECT_FALSE(network->unassign(waiting));

    advance_to_minute(now() + trip);
    EXPECT_TRUE(network->sell_vehicle(&running));
}

TEST_F(NetworkFleetTest, AVehicleInTheWorkshopStaysThereWhenUnassigned) {
    Bus& bus = lined();
    bus.status = Bus::REPAIR;
    bus.busy_until = now() + 30.0;
    ASSERT_TRUE(network->unassign(bus));
    EXPECT_EQ(bus.status, Bus::REPAIR);
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + 30.0);
    EXPECT_EQ(bus.line.lock().get(), nullptr);
}

// Of the three vehicles on the line, the waiting and the broken-down one count and the one under
// repair does not. The spare has no line and needs nobody.
TEST_F(NetworkFleetTest, DriversAreNeededByLinedVehiclesOutsideTheWorkshop) {
    lined();
    lined().status = Bus::REPAIR;
    lined().status = Bus::BROKEN;
    buy(garage);  // a spare
    EXPECT_EQ(probe().fleet().vehicles_needing_drivers(), 2);
}

// ---- Maintenance ----

TEST_F(NetworkFleetTest, AParkedVehicleGoesIntoTheWorkshopAtOnce) {
    Bus& bus = lined();
    bus.busy_until = now() + 40.0;  // still driving to its line
    bus.condition = 0.25;
    bus.repair_approved = false;
    const std::int64_t money = state->money;
    ASSERT_TRUE(network->send_to_maintenance(bus));
    EXPECT_EQ(bus.status, Bus::REPAIR);
    // The remaining trip is kept: the later of now and the old busy_until stands. The spare below,
    // free for 10 minutes already, gets now instead of a time in the past.
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + 40.0);
    EXPECT_EQ(bus.repairs, 1);
    EXPECT_FALSE(bus.repair_approved);
    EXPECT_EQ(bus.line.lock().get(), line);
    // The bill is the full repair price times the wear to be made good: at condition 0.25 that is
    // 0.75 of it, rounded to a whole amount.
    const std::int64_t bill = std::llround(VehicleModels::repair("bus_solo", *state) * 0.75);
    EXPECT_EQ(state->money, money - bill);
    EXPECT_EQ(state->current_month->get_details("depots")["garage"], bill);
    EXPECT_FALSE(network->send_to_maintenance(bus));  // already there

    Bus& spare = buy(garage);
    spare.busy_until = now() - 10.0;
    ASSERT_TRUE(network->send_to_maintenance(spare));
    EXPECT_DOUBLE_EQ(spare.busy_until, now());
}

TEST_F(NetworkFleetTest, ATramsWorkshopBillIsBookedUnderTram) {
    // The depot's kind picks the entry in the month's details: "tram" here, "garage" for the bus
    // above. At condition 0.5 half the repair price is due.
    Bus& tram = buy(tram_depot, "tram_short");
    tram.condition = 0.5;
    ASSERT_TRUE(network->send_to_maintenance(tram));
    EXPECT_EQ(state->current_month->get_details("depots")["tram"],
              std::llround(VehicleModels::repair("tram_short", *state) * 0.5));
}

TEST_F(NetworkFleetTest, AVehicleWithoutDepotCannotBeSentToMaintenance) {
    Bus& bus = buy(garage);
    // Without a home there is no workshop to go to, so the request is refused and the status stays
    // as it was.
    probe().fleet().set_home_depot(bus, nullptr);
    EXPECT_FALSE(network->send_to_maintenance(bus));
    EXPECT_EQ(bus.status, Bus::PARKED);
}

TEST_F(NetworkFleetTest, ARunningVehicleSentToMaintenanceDrivesToTheWorkshop) {
    ASSERT_TRUE(line->rebuild(roads()));
    Bus& bus = lined();
    ASSERT_TRUE(bus.start(*line, *traffic, 0));
    // With automatic repair off, the vehicle must reach the workshop with its repair not yet
    // approved.
    probe().fleet().restore_auto_repair(false);
    const double trip = probe().fleet().travel_minutes(bus);
    ASSERT_TRUE(network->send_to_maintenance(bus));
    EXPECT_FALSE(bus.in_traffic);
    EXPECT_EQ(bus.status, Bus::REPAIR);
    // The way back counts as the full trip between gate and stop, wherever on the route the
    // vehicle is when called in.
    EXPECT_DOUBLE_EQ(bus.busy_until, now() + trip);
    EXPECT_FALSE(bus.repair_approved);
}

// ---- Picking ----

TEST_F(NetworkFleetTest, TheVehicleUnderATapIsTheNearestInTraffic) {
    ASSERT_TRUE(line->rebuild(roads()));
    Bus& a = lined();
    Bus& b = lined();
    Bus& c = lined();
    ASSERT_TRUE(a.start(*line, *traffic, 0));
    ASSERT_TRUE(b.start(*line, *traffic, 1));
    ASSERT_TRUE(c.start(*line, *traffic, 1));  // on top of b
    Bus& parked = buy(garage);
    // Stands exactly where a is and was bought later, so it would win the tie if vehicles outside
    // traffic were considered.
    parked.vehicle.world_position = a.world_position();

    // The tap lands 3 away from a: inside a radius of 5, outside a radius of 2.
    EXPECT_EQ(network->find_bus_at(a.world_position() + Vec2{3.0, 0.0}, 5.0), &a);
    EXPECT_EQ(network->find_bus_at(a.world_position() + Vec2{3.0, 0.0}, 2.0), nullptr);
    EXPECT_EQ(network->find_bus_at(b.world_position(), 5.0), &c);  // the later one on a tie
}

}  // namespace
