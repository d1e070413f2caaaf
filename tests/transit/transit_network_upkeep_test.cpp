/*
 * Checks how a transit network ages and what its care costs: the work that stops, track and wire
 * create, the staff this calls for, the daily roll of wear and failure, and the figures drawn from
 * it. Tests reach the inner parts through probe(), put stops, depots and buses straight into the
 * registries, then read back fields, money, ledger entries and signals. Chance is pinned by
 * seeding the fleet generator or comparing its state, so the order and number of draws in
 * wear_one_day() are part of what is tested. Signals are recorded only after listen() has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/month_record.h"
#include "transit/support/network_fixture.h"

namespace {

// Game minutes that a failed stop, track or wire stays out of service: 12 hours of 60 minutes,
// counted from the moment of failure.
constexpr double HALF_DAY = 720.0;

// Adds builders for small networks to the shared fixture. They adopt objects directly into the
// registries, so a test sees no purchase and no hiring beyond what it asks for.
class UpkeepTest : public NetworkFixture {
protected:
    // A stop the network counts but that stands nowhere in particular.
    Stop& bare_stop(StopKind kind = StopKind::BUS) {
        // The registry shares ownership of the adopted stop, which keeps the returned reference
        // usable after this local pointer is gone.
        auto stop = std::make_shared<Stop>();
        stop->kind = kind;
        probe().stops().adopt(stop);
        return *stop;
    }

    void add_bare_stops(int count, StopKind kind = StopKind::BUS) {
        for (int i = 0; i < count; ++i) bare_stop(kind);
    }

    Stop& placed_stop(std::string name = "Main Street") {
        auto stop = std::make_shared<Stop>();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a helper that returns a reference.
        EXPECT_TRUE(stop->setup(roads(), 0, 0.5));
        stop->stop_name = std::move(name);
        // A failure costs a fifth of this, so 20000 gives the charge of 4000 checked further down.
        stop->build_cost = 20000;
        // One minute in the past, so the stop counts as finished. A stop whose ready_at is still
        // ahead takes no part in the daily wear.
        stop->ready_at = state->game_minutes - 1.0;
        probe().stops().adopt(stop);
        return *stop;
    }

    // The stored count includes trainees: depot_with(1, 2) gives 3 mechanics and two training end
    // times an hour ahead, which leaves one mechanic who can quit.
    Depot& depot_with(std::int64_t trained, std::int64_t onboarding = 0) {
        auto depot = std::make_shared<Depot>();
        depot->mechanics = trained + onboarding;
        depot->mechanics_onboarding.assign(static_cast<std::size_t>(onboarding),
                                           state->game_minutes + 60.0);
        probe().depots().adopt(depot);
        return *depot;
    }

    Bus& add_bus(std::string_view model = "bus_solo", double condition = 1.0) {
        auto bus = std::make_shared<Bus>(model);
        bus->condition = condition;
        probe().fleet().adopt(bus);
        return *bus;
    }

    // Employs that many workers, all past their training.
    void employ_workers(std::int64_t count) {
        // hire() adds to the workers already there, and clearing the list ends the training of
        // earlier hires too. After hire(8), a call with 5 leaves 13 trained workers.
        network->workers().hire(count);
        network->workers().onboarding.clear();
    }

    // Seeds the generator so that the next asset's drift is followed by a
    // failure draw below the chance (or not, for spare).
    void seed_next_failure(double chance, bool fail = true) {
        // Tries seeds in order and replays the two draws an asset makes in a day, a normal one for
        // drift and then a uniform one for failure. The result fits the first asset that draws
        // after seeding, so a test must not have another asset drawing ahead of it.
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            Rng draws(seed);
            draws.randfn();
            if ((draws.randf() < chance) == fail) {
                // A new generator is built from the seed because draws has already used up the two
                // numbers the asset must receive.
                probe().fleet_rng() = Rng(seed);
                return;
            }
        }
        // FAIL() leaves just this helper. The calling test still runs on, with the generator it
        // had before.
        FAIL() << "no seed found";
    }

    struct Failure {
        std::string kind;
        std::string where;
    };
    std::vector<Failure> failures;
    // Raw pointers, kept for identity checks; the registry owns the stops.
    std::vector<Stop*> ruined;
    // Held as members so that the connections outlast listen() and are still in place when the
    // test rolls its days. A second listen() replaces both.
    Connection failed_connection;
    Connection ruined_connection;

    void listen() {
        failed_connection = network->infra_failed.connect(
            [this](const std::string& kind, const std::string& where) {
                failures.push_back({kind, where});
            });
        ruined_connection =
            network->stop_ruined.connect([this](Stop* stop) { ruined.push_back(stop); });
    }
};

// ---- Needs and care ----

TEST_F(UpkeepTest, MaintenanceUnitsCountStopsTrackAndWireByTheirPlans) {
    add_bare_stops(4);
    add_bare_stops(2, StopKind::TRAM);
    RoadEdge* main = edge_of("Main Street");
    RoadEdge* cross = edge_of("Cross Street");
    main->has_track = true;
    cross->has_wire = true;
    // The order is stops, rails, wires, here and in the other calls of set_plan().
    set_plan({2.0, 0.5, 1.5});
    const double track = infra->total_length(Infrastructure::TRACK);
    const double wire = infra->total_length(Infrastructure::WIRE);
    ASSERT_GT(track, 0.0);
    ASSERT_GT(wire, 0.0);
    // A tram stop counts as one and a half bus stops, so the stops give (4 + 3) * 2.0 = 14 units.
    // Track adds one unit per 1000 of length and wire half a unit, each times its own plan.
    EXPECT_NEAR(probe().upkeep().maintenance_units(),
                (4 + 2 * 1.5) * 2.0 + track / 1000 * 0.5 + wire / 1000 * 0.5 * 1.5, 1e-9);
}

TEST_F(UpkeepTest, WithoutTrackAndWireOnlyStopsNeedWork) {
    // A second network on the same state, without the roads of the fixture, so the track and wire
    // terms must drop out and not fail.
    TransitNetwork bare(*state);
    TransitNetworkProbe parts(bare);
    for (int i = 0; i < 30; ++i) parts.stops().adopt(std::make_shared<Stop>());
    EXPECT_DOUBLE_EQ(parts.upkeep().maintenance_units(), 30.0);
    // 30 units at 25 per worker round down to one.
    EXPECT_EQ(bare.workers_needed(), 1);
    EXPECT_EQ(parts.upkeep().monthly_infra_maintenance(), 0);
}

TEST_F(UpkeepTest, AWorkerPerTwentyFiveUnits) {
    add_bare_stops(24);
    // The need rounds down: 24 units call for nobody, 25 for one worker, and 49 still for one.
    EXPECT_EQ(network->workers_needed(), 0);
    bare_stop();
    EXPECT_EQ(network->workers_needed(), 1);
    add_bare_stops(24);
    EXPECT_EQ(network->workers_needed(), 1);
}

TEST_F(UpkeepTest, CareFollowsThePlanTheStaffingAndStrikes) {
    set_plan({1.3, 0.7, 0.0});
    add_bare_stops(10);  // below one worker's work: no staff needed
    EXPECT_DOUBLE_EQ(network->effective_maintenance("stops"), 1.3);
    EXPECT_DOUBLE_EQ(network->effective_maintenance("rails"), 0.7);
    EXPECT_DOUBLE_EQ(network->effective_maintenance("wires"), 0.0);
    // An unknown kind gets no care at all, not the default plan.
    EXPECT_DOUBLE_EQ(network->effective_maintenance("roofs"), 0.0);

    // A strike that is still running takes care to zero even though these ten stops need no
    // worker.
    network->workers().strike_until = state->game_minutes + 600.0;
    EXPECT_DOUBLE_EQ(network->effective_maintenance("stops"), 0.0);
}

TEST_F(UpkeepTest, CareDropsWithTheWorkersActuallyAtWork) {
    add_bare_stops(250);  // 10 workers needed
    network->workers().hire(8);
    // Of the eight workers, two stay in training and do not count as being at work, so care is 6 /
    // 10 of the default plan of 1.0.
    network->workers().onboarding.resize(2);
    EXPECT_NEAR(network->effective_maintenance("stops"), 0.6, 1e-12);
    employ_workers(5);  // more than needed counts as full staff
    EXPECT_DOUBLE_EQ(network->effective_maintenance("stops"), 1.0);
}

TEST_F(UpkeepTest, WorkersAreHiredOnlyWhenTheNeedRises) {
    add_bare_stops(50);
    employ_workers(2);
    // Fifty units need two workers and two are employed, so this call must change nothing.
    probe().upkeep().hire_workers_if_needed();
    ASSERT_EQ(network->workers().count, 2);

    network->set_maintenance_plan("stops", 1.2);  // 60 units: still two
    EXPECT_EQ(network->workers().count, 2);
    network->set_maintenance_plan("stops", 1.5);  // 75 units: three
    EXPECT_EQ(network->workers().count, 3);
    EXPECT_EQ(network->workers().onboarding.size(), 1u);

    // Someone quits; a level need hires nobody, the staff window offers it.
    network->workers().fire(1);
    // The need is still three while two are employed. Hiring compares the need with the earlier
    // need and not with the headcount; otherwise every resignation would be refilled here.
    probe().upkeep().hire_workers_if_needed();
    EXPECT_EQ(network->workers().count, 2);
    // Falling needs dismiss nobody either.
    network->set_maintenance_plan("stops", 0.0);
    EXPECT_EQ(network->workers().count, 2);
}

TEST_F(UpkeepTest, SettersRoundClampAndIgnoreWhatTheyDoNotKnow) {
    // Plans round to tenths and are held between 0 and 2: 1.06 becomes 1.1 and 2.5 becomes 2.0.
    const std::pair<double, double> plans[] = {
        {1.04, 1.0}, {1.06, 1.1}, {2.5, 2.0}, {-0.3, 0.0}, {0.0, 0.0},
    };
    for (const auto& [given, stored] : plans) {
        network->set_maintenance_plan("rails", given);
        EXPECT_NEAR(network->maintenance_plan("rails"), stored, 1e-9) << given;
    }
    // Thresholds round to steps of 0.05 and are held between 0.2 and 0.9. So 0.53 becomes 0.55,
    // while 0.17 would round to 0.15 and is lifted to 0.2.
    const std::pair<double, double> thresholds[] = {
        {0.93, 0.9},
        {0.17, 0.2},
        {0.52, 0.5},
        {0.53, 0.55},
    };
    for (const auto& [given, stored] : thresholds) {
        network->set_service_threshold(VehicleType::TROLLEY, given);
        EXPECT_NEAR(network->service_threshold(VehicleType::TROLLEY), stored, 1e-9) << given;
    }

    // Whole copies are compared afterwards, so a rejected call that wrote to some other kind or
    // vehicle type would show up as well.
    const auto kept_plan = plan();
    const auto kept = NetworkFixture::thresholds();
    network->set_maintenance_plan("roofs", 0.5);
    network->set_maintenance_plan("stops", std::numeric_limits<double>::quiet_NaN());
    network->set_service_threshold(static_cast<VehicleType>(7), 0.3);
    // Infinity must leave the old value in place; it is not clamped to the upper limit as a large
    // finite number would be.
    network->set_service_threshold(VehicleType::BUS, std::numeric_limits<double>::infinity());
    EXPECT_EQ(plan(), kept_plan);
    EXPECT_EQ(NetworkFixture::thresholds(), kept);
}

TEST_F(UpkeepTest, SwitchingAutoRepairOnReleasesHeldRepairs) {
    Bus& held = add_bus();
    Bus& other = add_bus();
    network->set_auto_repair(false);
    // Held by hand, since switching auto repair off does not withdraw the approval of vehicles
    // that already have it, as the other bus shows.
    held.repair_approved = false;
    EXPECT_FALSE(network->auto_repair());
    EXPECT_TRUE(other.repair_approved);
    network->set_auto_repair(true);
    EXPECT_TRUE(network->auto_repair());
    EXPECT_TRUE(held.repair_approved);
}

// ---- Money ----

TEST_F(UpkeepTest, MonthlyMaintenanceScalesWithThePlans) {
    Stop& a = bare_stop();
    Stop& b = bare_stop();
    a.build_cost = 30000;
    b.build_cost = 50000;
    const double multiplier = state->cost_multiplier();
    const auto stops =
        static_cast<double>(a.monthly_maintenance(multiplier) + b.monthly_maintenance(multiplier));
    // Without this check a cost of zero would satisfy the scaled comparison whatever the plan did.
    ASSERT_GT(stops, 0.0);
    set_plan({0.5, 1.5, 0.3});
    // The plan is applied to the sum of both stops and the result rounded once. Rounding stop by
    // stop could differ by a unit.
    EXPECT_EQ(network->monthly_stop_maintenance(), std::llround(stops * 0.5));

    edge_of("Main Street")->has_track = true;
    edge_of("Grand Avenue")->has_wire = true;
    const auto track = static_cast<double>(infra->monthly_maintenance_of(Infrastructure::TRACK));
    const auto wire = static_cast<double>(infra->monthly_maintenance_of(Infrastructure::WIRE));
    ASSERT_GT(track, 0.0);
    ASSERT_GT(wire, 0.0);
    // Track and wire are scaled by their own plans, added, and only then rounded.
    EXPECT_EQ(probe().upkeep().monthly_infra_maintenance(), std::llround(track * 1.5 + wire * 0.3));
}

TEST_F(UpkeepTest, FailureChanceGrowsWithTheSquareOfWear) {
    // The values follow 0.0002 + 0.02 * (1 - condition)^2. At 0.3 that is 0.0002 + 0.02 * 0.49 =
    // 0.0100. Conditions outside 0 to 1 are treated as the nearer end, so -1.0 gives the chance of
    // 0.0.
    const std::pair<double, double> cases[] = {
        {1.0, 0.0002}, {0.3, 0.0100}, {0.0, 0.0202}, {-1.0, 0.0202}, {2.0, 0.0002}, {0.5, 0.0052},
    };
    for (const auto& [condition, chance] : cases) {
        EXPECT_NEAR(Upkeep::failure_chance(condition), chance, 1e-12) << condition;
    }
}

// ---- The daily wear ----

TEST_F(UpkeepTest, ConditionDriftsWithTheCare) {
    Stop& stop = placed_stop();
    stop.condition = 0.8;
    edge_of("Main Street")->has_track = true;
    edge_of("Main Street")->track_condition = 0.8;
    set_plan({0.0, 2.0, 1.0});  // nobody needed, so the plan is the care
    probe().upkeep().wear_one_day();
    // A day without care costs about 0.01, and care of 2.0 wins about 0.01 back. The tolerance
    // leaves room for the random part but is too small to confuse a loss with a gain.
    EXPECT_NEAR(stop.condition, 0.79, 0.004);
    EXPECT_NEAR(edge_of("Main Street")->track_condition, 0.81, 0.004);
}

TEST_F(UpkeepTest, AStopIsRuinedOnceAndThenNeverRolled) {
    listen();
    Stop& stop = placed_stop();
    // Just above the ruin limit, so that one day without care takes it below.
    stop.condition = 0.305;
    // A repair is under way, to show that ruin cancels it and puts broken_until back to -1.
    stop.broken_until = state->game_minutes + 300.0;
    probe().upkeep().restore_plan(0, 0.0);
    probe().upkeep().wear_one_day();
    ASSERT_LT(stop.condition, Balance::STOP_RUINED);
    ASSERT_EQ(ruined.size(), 1u);
    EXPECT_EQ(ruined[0], &stop);
    EXPECT_DOUBLE_EQ(stop.broken_until, -1.0);

    // While it stays ruined only its drift draws: the generator moves as
    // for one normal draw a day.
    for (int day = 0; day < 5; ++day) {
        // A copy of the generator makes the one draw that is expected. Equal states afterwards
        // prove that the day used that draw and no other, which a check for missing failures could
        // not.
        Rng expected = probe().fleet_rng();
        expected.randfn();
        probe().upkeep().wear_one_day();
        EXPECT_EQ(probe().fleet_rng().get_state(), expected.get_state()) << day;
    }
    EXPECT_EQ(ruined.size(), 1u);
    EXPECT_TRUE(failures.empty());
    EXPECT_DOUBLE_EQ(stop.broken_until, -1.0);
}

TEST_F(UpkeepTest, AStopFailureChargesMaintenanceAndClosesItForHalfADay) {
    listen();
    Stop& stop = placed_stop("Cross Street");
    stop.condition = 0.5;
    const std::uint64_t revision = stop.revision();
    probe().upkeep().restore_plan(0, 1.0);
    // Drift comes before the failure roll and may improve the stop, which lowers its chance. Half
    // of the 0.0052 at condition 0.5 keeps the draw below the chance after that small move.
    seed_next_failure(Upkeep::failure_chance(0.5) / 2.0);
    const std::int64_t money = state->money;
    probe().upkeep().wear_one_day();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, "stop");
    EXPECT_EQ(failures[0].where, "Cross Street");
    EXPECT_DOUBLE_EQ(stop.broken_until, state->game_minutes + HALF_DAY);
    // A fifth of the build cost of 20000. The same sum must appear in the ledger under
    // maintenance.
    EXPECT_EQ(state->money, money - 4000);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::MAINTENANCE), 4000);
    EXPECT_GT(stop.revision(), revision);

    // Still out of service the next roll: no failure draw at all.
    Rng expected = probe().fleet_rng();
    // The stop still drifts while it is closed, hence one normal draw, but it cannot fail a second
    // time before it is back in service.
    expected.randfn();
    probe().upkeep().wear_one_day();
    EXPECT_EQ(probe().fleet_rng().get_state(), expected.get_state());
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(UpkeepTest, AStopBeingBuiltNeitherWearsNorFails) {
    listen();
    Stop& stop = placed_stop();
    stop.condition = 0.6;
    // Still under construction for 100 minutes. No draw may be made for it, so the condition stays
    // exactly equal and the generator does not move.
    stop.ready_at = state->game_minutes + 100.0;
    const std::int64_t rng_state = probe().fleet_rng().get_state();
    probe().upkeep().wear_one_day();
    EXPECT_DOUBLE_EQ(stop.condition, 0.6);
    EXPECT_EQ(probe().fleet_rng().get_state(), rng_state);
}

TEST_F(UpkeepTest, TrackAndWireFailAgainOnceRepaired) {
    struct Case {
        Infrastructure::Kind kind;
        const char* name;
    };
    for (const Case c :
         {Case{Infrastructure::TRACK, "track"}, Case{Infrastructure::WIRE, "wire"}}) {
        // Each round starts the town afresh before listen() and edge_of(), so the connections and
        // the edge pointer belong to the network being tested. The failures vector lives in the
        // fixture and has to be emptied by hand.
        start(small_town_map());
        failures.clear();
        listen();
        int layer_redraws = 0;
        auto redraws = infra->changed.connect([&] { ++layer_redraws; });
        RoadEdge* edge = edge_of("Grand Avenue");
        const bool track = c.kind == Infrastructure::TRACK;
        (track ? edge->has_track : edge->has_wire) = true;
        double& broken_until = track ? edge->track_broken_until : edge->wire_broken_until;
        (track ? edge->track_condition : edge->wire_condition) = 0.2;
        // Failed yesterday with twelve hours of repair: back in service now.
        broken_until = state->game_minutes - HALF_DAY;
        // At condition 0.2 the chance is 0.0002 + 0.02 * 0.64 = 0.013; half of it again leaves
        // room for the drift.
        seed_next_failure(Upkeep::failure_chance(0.2) / 2.0);
        const std::int64_t money = state->money;
        // Track and wire repairs are booked as infrastructure, unlike stop repairs. The amount
        // already booked is noted so that only the difference is judged.
        const std::int64_t booked = state->current_month->get_amount(MonthRecord::INFRA);
        probe().upkeep().wear_one_day();

        ASSERT_EQ(failures.size(), 1u) << c.name;
        EXPECT_EQ(failures[0].kind, c.name);
        EXPECT_EQ(failures[0].where, "Grand Avenue");
        EXPECT_DOUBLE_EQ(broken_until, state->game_minutes + HALF_DAY);
        // The repair costs a fifth of what building this edge would cost for the same kind.
        const std::int64_t repair =
            std::llround(static_cast<double>(Infrastructure::build_cost(*edge, c.kind)) * 0.2);
        EXPECT_EQ(state->money, money - repair) << c.name;
        EXPECT_EQ(state->current_month->get_amount(MonthRecord::INFRA) - booked, repair) << c.name;
        // One failure announces one change, so the map layer is redrawn once and not once per
        // edge.
        EXPECT_EQ(layer_redraws, 1);
    }
}

TEST_F(UpkeepTest, AHealthyAssetSurvivesADrawAboveItsChance) {
    listen();
    RoadEdge* edge = edge_of("Main Street");
    edge->has_track = true;
    // The draw must be at least 0.0004, twice the chance at full condition, so the slight rise in
    // chance from a day's drift cannot turn it into a failure.
    seed_next_failure(Upkeep::failure_chance(1.0) * 2.0, false);
    probe().upkeep().wear_one_day();
    EXPECT_TRUE(failures.empty());
    EXPECT_DOUBLE_EQ(edge->track_broken_until, -1.0);
}

// ---- Mechanics ----

TEST_F(UpkeepTest, QuitsHitTheDepotWithTheMostMechanicsFirst) {
    Depot& a = depot_with(2);
    Depot& b = depot_with(1);
    Depot& c = depot_with(0);
    // Three quits match the trained mechanics exactly, two in the first depot and one in the
    // second. The group count must follow without a separate sync.
    probe().staff().remove_mechanics(3);
    EXPECT_EQ(a.mechanics, 0);
    EXPECT_EQ(b.mechanics, 0);
    EXPECT_EQ(c.mechanics, 0);
    EXPECT_EQ(network->mechanics().count, 0);
}

TEST_F(UpkeepTest, MechanicsInTrainingNeverQuit) {
    Depot& a = depot_with(1, 2);
    Depot& b = depot_with(0, 1);
    // Five are asked for but a single one is trained. The first depot drops from 3 to 2, and the
    // other four quits come to nothing.
    probe().staff().remove_mechanics(5);
    EXPECT_EQ(a.mechanics, 2);
    EXPECT_EQ(a.mechanics_onboarding.size(), 2u);
    EXPECT_EQ(b.mechanics, 1);
    EXPECT_EQ(network->mechanics().count, 3);
}

TEST_F(UpkeepTest, TheMechanicsGroupMirrorsTheDepots) {
    Depot& a = depot_with(2, 1);
    Depot& b = depot_with(1, 2);
    a.mechanics_onboarding = {100.0};
    b.mechanics_onboarding = {200.0, 300.0};
    // A wrong number on purpose: syncing must overwrite the group from the depots and not adjust
    // what is there.
    network->mechanics().count = 99;
    probe().staff().sync_mechanics();
    EXPECT_EQ(network->mechanics().count, 6);
    // Training times are joined in the order of the depots.
    EXPECT_EQ(network->mechanics().onboarding, (std::vector<double>{100.0, 200.0, 300.0}));
    probe().depots().take(&a);
    probe().depots().take(&b);
    probe().staff().sync_mechanics();
    EXPECT_EQ(network->mechanics().count, 0);
    EXPECT_TRUE(network->mechanics().onboarding.empty());
}

TEST_F(UpkeepTest, MechanicsNeededCoverEveryDepotAndEveryEightVehicles) {
    EXPECT_EQ(network->staff_needed(StaffKind::MECHANICS), 0);
    add_bus();  // vehicles without a depot need no mechanic
    EXPECT_EQ(network->staff_needed(StaffKind::MECHANICS), 0);
    depot_with(1);
    depot_with(1);
    // The larger of two needs counts: one mechanic per depot gives two, and one bus at eight per
    // mechanic gives one.
    EXPECT_EQ(network->staff_needed(StaffKind::MECHANICS), 2);
    for (int i = 0; i < 16; ++i) add_bus();  // 17 vehicles
    // 17 vehicles at eight per mechanic round up to three, which now exceeds the two depots.
    EXPECT_EQ(network->staff_needed(StaffKind::MECHANICS), 3);
}

// ---- Figures for the windows ----

TEST_F(UpkeepTest, AveragesAreMinusOneWithNothingToAverage) {
    // Zero would be a real average of worn-out assets, so -1 stands for nothing to average.
    // Unknown kinds give the same answer.
    EXPECT_DOUBLE_EQ(network->average_infra_condition("stops"), -1.0);
    EXPECT_DOUBLE_EQ(network->average_infra_condition("rails"), -1.0);
    EXPECT_DOUBLE_EQ(network->average_infra_condition("wires"), -1.0);
    EXPECT_DOUBLE_EQ(network->average_vehicle_condition(VehicleType::TRAM), -1.0);

    bare_stop().condition = 0.4;
    bare_stop().condition = 0.8;
    RoadEdge* main = edge_of("Main Street");
    main->has_track = true;
    main->track_condition = 0.5;
    main->wire_condition = 0.1;  // no wire here: not counted
    add_bus("bus_solo", 0.2);
    add_bus("bus_solo", 0.6);
    add_bus("tram_classic", 0.9);
    EXPECT_NEAR(network->average_infra_condition("stops"), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(network->average_infra_condition("rails"), 0.5);
    EXPECT_DOUBLE_EQ(network->average_infra_condition("wires"), -1.0);
    EXPECT_DOUBLE_EQ(network->average_infra_condition("roofs"), -1.0);
    EXPECT_NEAR(network->average_vehicle_condition(VehicleType::BUS), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(network->average_vehicle_condition(VehicleType::TRAM), 0.9);
    EXPECT_DOUBLE_EQ(network->average_vehicle_condition(VehicleType::TROLLEY), -1.0);
}

TEST_F(UpkeepTest, TheBreakdownWeighsServedStopsByTheirRiders) {
    Stop& busy = bare_stop();
    Stop& quiet = bare_stop();
    Stop& unserved = bare_stop();
    EXPECT_TRUE(network->satisfaction_breakdown().empty);

    // A stop counts as served once it has destinations. The third stop has none, so its wait score
    // must not pull the average down.
    busy.set_destinations({quiet.link()});
    quiet.set_destinations({busy.link()});
    busy.daily_passengers = 3.0;
    quiet.daily_passengers = 0.2;  // counts as one
    unserved.wait_score = 0.0;
    busy.wait_score = 1.0;
    quiet.wait_score = 0.0;
    busy.level = 3;
    quiet.vehicle_penalty = -0.08;
    const SatisfactionBreakdown b = network->satisfaction_breakdown();
    EXPECT_FALSE(b.empty);
    // The weights are 3 and 1, so the wait score is (3 * 1.0 + 1 * 0.0) / 4 = 0.75. Counting the
    // unserved stop with weight one would give 0.6.
    EXPECT_NEAR(b.wait, 0.75, 1e-12);
    // Level 3 is worth 0.08 and belongs to the busy stop, which holds three quarters of the
    // weight.
    EXPECT_NEAR(b.stops, 0.08 * 0.75, 1e-12);
    // The penalty of -0.08 reaches the average with the quiet stop's quarter of the weight.
    EXPECT_NEAR(b.condition, -0.02, 1e-12);
    EXPECT_NEAR(b.crowding, 1.0, 1e-12);
}

TEST_F(UpkeepTest, PlatesRunInSeriesPerPrefix) {
    EXPECT_EQ(probe().fleet().next_plate("bus_solo"), "BA-001");
    // Uses up BA-002 to BA-998. The bus models share one count, so changing the model does not
    // restart the numbers.
    for (int i = 2; i < 999; ++i) probe().fleet().next_plate("bus_midi");
    EXPECT_EQ(probe().fleet().next_plate("bus_comfort"), "BA-999");
    EXPECT_EQ(probe().fleet().next_plate("bus_solo"), "BB-001");
    EXPECT_EQ(probe().fleet().next_plate("tram_classic"), "VA-001");
    // This model has a prefix and a count of its own, so the B series goes on at BB-002
    // afterwards.
    EXPECT_EQ(probe().fleet().next_plate("bus_christmas"), "XM-001");
    EXPECT_EQ(probe().fleet().next_plate("bus_christmas"), "XM-002");
    EXPECT_EQ(probe().fleet().next_plate("bus_solo"), "BB-002");
    EXPECT_EQ(probe().fleet().plate_counts()["B"], 1001);

    // A series holds 999 plates. With 1000 already given out, the next is the second plate of
    // series B.
    probe().fleet().plate_counts()["T"] = 1000;
    EXPECT_EQ(probe().fleet().next_plate("trolley_solo"), "TB-002");
    // 26 series of 999 make 25974 plates, so one is left. After it the letter stays at Z while the
    // number starts again, which means plates repeat from there on.
    probe().fleet().plate_counts()["V"] = 25973;
    EXPECT_EQ(probe().fleet().next_plate("tram_long"), "VZ-999");
    EXPECT_EQ(probe().fleet().next_plate("tram_long"), "VZ-001");  // the last series never ends
}

TEST_F(UpkeepTest, DepotDetailNamesTheLedgerLine) {
    EXPECT_EQ(RunningCosts::depot_detail(0), "garage");
    EXPECT_EQ(RunningCosts::depot_detail(1), "tram");
    // A number that is no depot kind falls back to the garage line.
    EXPECT_EQ(RunningCosts::depot_detail(5), "garage");
}

}  // namespace
