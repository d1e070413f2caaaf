/*
 * Checks a transit vehicle from its model record to its work on a line. The early tests set fields
 * on a lone Bus and read derived answers such as names, wear, satisfaction and the saved record.
 * The running tests build a line, queue passengers at its stops, call start and step the shared
 * simulation with frame or run_until, since boarding, fares and departures happen as it steps.
 * They then compare the bus, the stop queues and the game state's totals. Riders are booked by the
 * hop where they get off and by their final destination; where the two differ, they change
 * vehicles there.
 */
#include "transit/bus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/translation.h"
#include "support/scoped_language.h"
#include "transit/support/bus_fixtures.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

// ---- Record, names and colours ----

TEST(BusModel, ConstructionTakesTheModelRow) {
    struct Case {
        const char* asked;
        const char* model;
        VehicleType type;
        Vehicle::Kind kind;
        std::int64_t capacity;
        double length;
        int segments;
        double wear;
    };
    // An id the catalogue lacks gives the bus_solo row, and model_id then holds the id in use, not
    // the one asked for.
    const Case cases[] = {
        {"tram_long", "tram_long", VehicleType::TRAM, Vehicle::TRAM, 200, 88.0, 4, 0.03},
        {"trolley_solo", "trolley_solo", VehicleType::TROLLEY, Vehicle::TROLLEY, 45, 36.0, 1, 0.04},
        {"no_such_model", "bus_solo", VehicleType::BUS, Vehicle::BUS, 40, 34.0, 1, 0.05},
        {"", "bus_solo", VehicleType::BUS, Vehicle::BUS, 40, 34.0, 1, 0.05},
    };
    for (const Case& c : cases) {
        Bus bus(c.asked);
        EXPECT_EQ(bus.model_id, c.model) << c.asked;
        EXPECT_EQ(bus.type, c.type) << c.asked;
        EXPECT_EQ(bus.vehicle.kind, c.kind) << c.asked;
        EXPECT_EQ(bus.capacity(), c.capacity) << c.asked;
        EXPECT_DOUBLE_EQ(bus.vehicle.length, c.length) << c.asked;
        EXPECT_EQ(bus.vehicle.segments, c.segments) << c.asked;
        EXPECT_DOUBLE_EQ(bus.wear_per_day, c.wear) << c.asked;
        EXPECT_DOUBLE_EQ(bus.vehicle.max_speed, bus.model().speed) << c.asked;
        EXPECT_TRUE(bus.vehicle.loop);
        EXPECT_EQ(bus.vehicle.owner, &bus);
        EXPECT_EQ(bus.status, Bus::PARKED);
        EXPECT_TRUE(bus.is_spare());
        EXPECT_DOUBLE_EQ(bus.satisfaction, 0.8);
    }
}

TEST(BusModel, NamesUsePlateOrModelAndNumber) {
    const test_support::ScopedLanguage language;
    language.set("MODEL_BUS_SOLO", "Solo bus");
    Bus bus("bus_solo");
    bus.number = 7;
    EXPECT_EQ(bus.display_name(), "Solo bus #7");
    EXPECT_EQ(bus.full_name(), "Solo bus #7 \xC2\xB7 Solo bus");
    bus.plate = "BA-001";
    EXPECT_EQ(bus.display_name(), "BA-001");
    EXPECT_EQ(bus.full_name(), "BA-001 \xC2\xB7 Solo bus");
}

// bus_cng brings its own colours, while trolley_solo falls back to the tables indexed by vehicle
// type, 1 for a trolley. The line colour is white until a line is set.
TEST(BusModel, ColoursFromModelOrType) {
    Bus cng("bus_cng");
    EXPECT_EQ(cng.body_color(), 0x1565c0u);
    EXPECT_EQ(cng.roof_color(), 0x2ba36bu);
    Bus trolley("trolley_solo");
    EXPECT_EQ(trolley.body_color(), TransitTypes::BODY_COLORS[1]);
    EXPECT_EQ(trolley.roof_color(), TransitTypes::ROOF_COLORS[1]);
    EXPECT_EQ(trolley.line_color(), 0xffffffu);
    auto line = std::make_shared<TransitLine>(VehicleType::TROLLEY, 1);
    line->color = 0x123456;
    trolley.line = line;
    EXPECT_EQ(trolley.line_color(), 0x123456u);
    // The drawing reaches the same answers through the body's owner link.
    EXPECT_EQ(trolley.vehicle.owner->line_color(), 0x123456u);
    // A line that is gone leaves a spare behind, never a line to read.
    EXPECT_TRUE(trolley.serves(*line));
    line.reset();
    EXPECT_TRUE(trolley.is_spare());
    EXPECT_EQ(trolley.line_color(), 0xffffffu);
}

// A vehicle is available when it is parked without a line and its busy time has passed; busy_until
// equal to now already counts as passed. It needs a driver when it has a line and is not in
// repair, so even a broken vehicle on a line takes one.
TEST(BusModel, AvailabilityAndDrivers) {
    const auto line = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    struct Case {
        bool on_line;
        Bus::Status status;
        double busy_until;
        bool available;
        bool needs_driver;
    };
    const double now = 600.0;
    const Case cases[] = {
        {false, Bus::PARKED, 0.0, true, false},        {false, Bus::PARKED, now, true, false},
        {false, Bus::PARKED, now + 1.0, false, false}, {false, Bus::REPAIR, 0.0, false, false},
        {true, Bus::PARKED, 0.0, false, true},         {true, Bus::RUNNING, 0.0, false, true},
        {true, Bus::BROKEN, 0.0, false, true},         {true, Bus::REPAIR, 0.0, false, false},
    };
    for (const Case& c : cases) {
        Bus bus;
        bus.line = c.on_line ? line : nullptr;
        bus.status = c.status;
        bus.busy_until = c.busy_until;
        EXPECT_EQ(bus.is_available(now), c.available) << c.on_line << c.status << c.busy_until;
        EXPECT_EQ(bus.needs_driver(), c.needs_driver) << c.on_line << c.status;
    }
}

TEST(BusModel, AgeNeverBelowZero) {
    Bus bus;
    bus.bought_day = 10;
    EXPECT_EQ(bus.age_days(25), 15);
    EXPECT_EQ(bus.age_days(10), 0);
    EXPECT_EQ(bus.age_days(3), 0);
}

// ---- Wear, breakdowns and service ----

TEST(BusWear, BreakdownChanceRisesBelowThreshold) {
    // The chance is 0 down to a condition of 0.6 and climbs below it by 2.5 per full point: at 0.3
    // that is 0.3 * 2.5 = 0.75. It is a daily rate, so it may pass 1.
    const struct {
        double condition;
        double chance;
    } cases[] = {{1.0, 0.0}, {0.6, 0.0}, {0.3, 0.75}, {0.0, 1.5}};
    for (const auto& c : cases) {
        Bus bus;
        bus.condition = c.condition;
        EXPECT_NEAR(bus.breakdown_chance_per_day(), c.chance, 1e-12) << c.condition;
    }
}

// The daily rate is scaled by the days passed: 1.5 * 0.1 = 0.15. Two days would give 3.0, which is
// cut to 1, and a negative span gives 0.
TEST(BusWear, FrameProbabilityNeverAboveOne) {
    Bus bus;
    bus.condition = 0.0;
    EXPECT_NEAR(bus.breakdown_probability(0.1), 0.15, 1e-12);
    // A long frame (a stalled window, a huge speed-up) must not give a "chance" beyond certainty.
    EXPECT_DOUBLE_EQ(bus.breakdown_probability(2.0), 1.0);
    EXPECT_DOUBLE_EQ(bus.breakdown_probability(-1.0), 0.0);
}

// The default model loses 0.05 a day. Two days from 0.05 would reach -0.05 and stop at 0, and a
// negative span must not mend the vehicle.
TEST(BusWear, WearStopsAtZero) {
    Bus bus;
    bus.condition = 0.05;
    bus.wear(2.0);
    EXPECT_DOUBLE_EQ(bus.condition, 0.0);
    bus.condition = 0.9;
    bus.wear(1.0);
    EXPECT_NEAR(bus.condition, 0.85, 1e-12);
    bus.wear(-3.0);
    EXPECT_NEAR(bus.condition, 0.85, 1e-12);
}

// A worn vehicle without a depot does not ask for service. With one, the condition has to be
// strictly below service_threshold.
TEST(BusWear, ServiceOnlyWithADepot) {
    Bus bus;
    bus.condition = 0.1;
    EXPECT_FALSE(bus.needs_service());
    bus.depot = stand_in_depot();
    EXPECT_TRUE(bus.needs_service());
    bus.condition = bus.service_threshold;
    EXPECT_FALSE(bus.needs_service());
}

// ---- Satisfaction ----

TEST(BusSatisfaction, TargetsFromConditionComfortAndCrowding) {
    // The three targets fit 0.55 plus 0.35 times condition plus comfort, less 0.2 for a full
    // vehicle. The full one gets 0.55 + 0.175 + 0.07 - 0.2 = 0.595, the fresh one 0.55 + 0.35 =
    // 0.9.
    Stop hop;
    Bus full("bus_comfort");  // comfort 0.07
    full.condition = 0.5;
    full.add_riders(hop.id(), hop.id(), full.capacity());
    EXPECT_DOUBLE_EQ(full.fill_ratio(), 1.0);
    EXPECT_NEAR(full.target_satisfaction(), 0.595, 1e-12);

    Bus empty("bus_solo");
    empty.condition = 0.0;
    EXPECT_NEAR(empty.target_satisfaction(), 0.55, 1e-12);

    Bus fresh("bus_solo");
    EXPECT_NEAR(fresh.target_satisfaction(), 0.9, 1e-12);
    // Satisfaction closes on its target exponentially: after 10 units the gap of 0.1 has shrunk to
    // 0.1 / e, which gives about 0.863. This form cannot overshoot on a long step.
    fresh.update_satisfaction(10.0);
    EXPECT_NEAR(fresh.satisfaction, 0.8 + 0.1 * (1.0 - std::exp(-1.0)), 1e-12);
}

// ---- Riders ----

TEST(BusRiders, ForgettingAStopDropsEveryoneHeadingThere) {
    Stop d, h, e;
    Bus bus;
    bus.add_riders(d.id(), d.id(), 4);
    bus.add_riders(h.id(), h.id(), 3);
    bus.add_riders(h.id(), d.id(), 2);
    bus.add_riders(h.id(), e.id(), 1);
    Stop g;
    bus.add_riders(g.id(), d.id(), 5);  // all of hop g change towards d
    ASSERT_EQ(bus.passenger_count(), 15);

    // Both kinds go: the 4 heading straight for d, and the 2 and 5 who would change towards it at
    // h and g. That leaves 3 + 1 = 4 riders. The emptied hop g is erased, not kept at zero, so
    // onboard ends with one entry.
    bus.forget_destination(d.id());
    EXPECT_EQ(bus.riders_for(d.id()), 0);
    EXPECT_EQ(bus.riders_for(h.id()), 4);
    EXPECT_EQ(bus.transfers_for(h.id(), d.id()), 0);
    EXPECT_EQ(bus.transfers_for(h.id(), e.id()), 1);
    EXPECT_EQ(bus.riders_for(g.id()), 0);
    EXPECT_EQ(bus.passenger_count(), 4);
    ASSERT_EQ(bus.onboard.size(), 1u);
    ASSERT_EQ(bus.transfers.size(), 1u);
}

// ---- Save ----

TEST(BusSave, RoundTrip) {
    Bus bus("tram_classic");
    bus.number = 12;
    bus.plate = "TR-004";
    bus.condition = 0.42;
    bus.wear_per_day = 0.031;
    bus.status = Bus::REPAIR;
    bus.busy_until = 1234.5;
    bus.breakdowns = 3;
    bus.repairs = 2;
    bus.satisfaction = 0.66;
    bus.repair_approved = false;
    bus.bought_day = 17;
    // Line and depot are stored as indices handed in by the caller, so the record can carry 4 and
    // 1 although this bus has neither.
    const Json saved = bus.to_dict(4, 1);
    const BusRecord r = Bus::read_record(*parse_json(dump_json(saved)));
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.depot, 1);
    ASSERT_TRUE(r.type.has_value());
    EXPECT_EQ(*r.type, VehicleType::TRAM);
    EXPECT_EQ(r.status, Bus::REPAIR);
    ASSERT_TRUE(r.busy_until.has_value());
    EXPECT_DOUBLE_EQ(*r.busy_until, 1234.5);

    // The last argument is the purchase day for a record that has none; here the saved 17 wins
    // over 99.
    const auto back = Bus::from_record(r, *r.type, 99);
    EXPECT_EQ(back->model_id, "tram_classic");
    EXPECT_EQ(back->number, 12);
    EXPECT_EQ(back->plate, "TR-004");
    EXPECT_DOUBLE_EQ(back->condition, 0.42);
    EXPECT_DOUBLE_EQ(back->wear_per_day, 0.031);
    EXPECT_EQ(back->breakdowns, 3);
    EXPECT_EQ(back->repairs, 2);
    EXPECT_DOUBLE_EQ(back->satisfaction, 0.66);
    EXPECT_FALSE(back->repair_approved);
    EXPECT_EQ(back->bought_day, 17);
    EXPECT_EQ(dump_json(back->to_dict(4, 1)), dump_json([&] {
                  Json j = saved;
                  j["status"] =
                      static_cast<int>(Bus::PARKED);  // the network sets status and busy time
                  j["busy_until"] = 0.0;
                  return j;
              }()));
}

TEST(BusSave, LenientReading) {
    // Optional fields keep a missing value apart from a real zero, so that from_record can fill
    // the gap from the model or the day it is given. A root that is not an object reads as if it
    // were empty.
    const auto rec = [](const char* text) { return Bus::read_record(*parse_json(text)); };
    const BusRecord empty = rec("{}");
    EXPECT_EQ(empty.line, -1);
    EXPECT_EQ(empty.depot, -1);
    EXPECT_FALSE(empty.type.has_value());
    EXPECT_FALSE(empty.number.has_value());
    EXPECT_FALSE(empty.wear.has_value());
    EXPECT_FALSE(empty.busy_until.has_value());
    EXPECT_FALSE(empty.bought.has_value());
    EXPECT_EQ(empty.status, Bus::RUNNING);
    EXPECT_DOUBLE_EQ(empty.condition, 1.0);
    EXPECT_DOUBLE_EQ(empty.satisfaction, 0.8);
    EXPECT_TRUE(empty.repair_approved);
    EXPECT_EQ(rec("[1, 2]").line, -1);

    // Whole numbers written as 2.0 or 5.0 are accepted. Shares are clamped to 0..1, negative wear
    // and counts become 0, and an unknown type is left unset instead of being forced to a valid
    // one.
    const BusRecord odd = rec(R"({"line": 2.0, "type": 7, "condition": 1.5, "satisfaction": -2,
        "wear": -0.5, "breakdowns": -3, "repairs": "x", "number": 5.0, "bought": 3})");
    EXPECT_EQ(odd.line, 2);
    EXPECT_FALSE(odd.type.has_value());
    EXPECT_DOUBLE_EQ(odd.condition, 1.0);
    EXPECT_DOUBLE_EQ(odd.satisfaction, 0.0);
    ASSERT_TRUE(odd.wear.has_value());
    EXPECT_DOUBLE_EQ(*odd.wear, 0.0);
    EXPECT_EQ(odd.breakdowns, 0);
    EXPECT_EQ(odd.repairs, 0);
    EXPECT_EQ(odd.number, 5);
    EXPECT_EQ(odd.bought, 3);

    // A model the catalogue lacks, or of another type, becomes the type's default.
    const struct {
        const char* model;
        VehicleType type;
        std::string_view expected;
    } models[] = {{"tram_long", VehicleType::TRAM, "tram_long"},
                  {"tram_long", VehicleType::BUS, VehicleModels::default_for(VehicleType::BUS)},
                  {"", VehicleType::TROLLEY, VehicleModels::default_for(VehicleType::TROLLEY)},
                  {"nope", VehicleType::TRAM, VehicleModels::default_for(VehicleType::TRAM)}};
    // tram_long is kept for a tram but replaced for a bus, so a loaded vehicle cannot end up with
    // a model of another type.
    for (const auto& m : models) {
        BusRecord r;
        r.model = m.model;
        EXPECT_EQ(Bus::model_for(r, m.type), m.expected) << m.model;
    }
    BusRecord r;
    const auto fresh = Bus::from_record(r, VehicleType::BUS, 44);
    EXPECT_EQ(fresh->bought_day, 44);
    EXPECT_DOUBLE_EQ(fresh->wear_per_day, fresh->model().wear);
}

// ---- Running on a line ----

class BusRunTest : public BusLineFixture {};

TEST_F(BusRunTest, TwoStopLineCarriesRidersBooksFaresAndHandsOverTransfers) {
    make_line({{"North", 0.2}, {"North", 0.7}}, {{"South", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& d = stop(2);
    a.set_destinations({b.link(), d.link()}, {{d.id(), b.id()}});  // d is reached by changing at b
    serve(b, {&a, &d});
    for (int i = 0; i < 5; ++i) a.add_passenger(b.id());
    for (int i = 0; i < 2; ++i) a.add_passenger(d.id());
    for (int i = 0; i < 3; ++i) b.add_passenger(a.id());

    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    EXPECT_TRUE(bus.in_traffic);
    EXPECT_EQ(bus.status, Bus::RUNNING);
    EXPECT_EQ(bus.vehicle.pieces->size(), line.pieces().size());

    const std::int64_t money_before = state->money;
    // The first frame boards at a. All seven ride to b as their next hop, and the two for d are
    // also booked as transfers. The dwell is 1.2 plus 0.04 per person moved, here 1.2 + 0.28 =
    // 1.48.
    frame();
    EXPECT_EQ(bus.state(), Bus::AT_STOP);
    EXPECT_EQ(bus.riders_for(b.id()), 7);
    EXPECT_EQ(bus.transfers_for(b.id(), d.id()), 2);
    EXPECT_EQ(a.waiting_total(), 0);
    EXPECT_NEAR(bus.wait_left(), 1.2 + 7 * 0.04, 1e-9);
    EXPECT_EQ(a.boardings_today, 7);
    EXPECT_EQ(a.month_passengers, 7);
    EXPECT_EQ(line.passengers_carried, 7);
    EXPECT_GT(line.income, 0);
    EXPECT_EQ(state->money - money_before, line.income);

    // At b five are delivered, while the two changing riders join b's queue for d and do not count
    // as delivered. Seven off and three on make ten moved, so the dwell is 1.2 + 0.4 = 1.6.
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::AT_STOP && bus.stop_index() == 1; }));
    EXPECT_NEAR(bus.vehicle.world_position.distance_to(b.curb_point), 0.0, 12.0);
    EXPECT_EQ(state->passengers_delivered, 5);
    EXPECT_EQ(b.waiting_for(d.id()), 2);
    EXPECT_EQ(b.transfers_today, 2);
    EXPECT_EQ(bus.riders_for(b.id()), 0);
    // The three for a boarded there; a transfer rider pays again on the next vehicle.
    EXPECT_EQ(bus.riders_for(a.id()), 3);
    EXPECT_EQ(b.waiting_for(a.id()), 0);
    EXPECT_EQ(line.passengers_carried, 10);
    EXPECT_NEAR(bus.wait_left(), 1.2 + 10 * 0.04, 1e-9);

    // Round the block and back to a, where the three get off.
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::AT_STOP && bus.stop_index() == 0; }));
    EXPECT_EQ(state->passengers_delivered, 8);
    EXPECT_EQ(bus.passenger_count(), 0);
}

// The riders are put aboard before start, and the bus starts at stop 1, so its first frame is
// already their arrival. Ten off and five on give 1.2 + 15 * 0.04 = 1.8.
TEST_F(BusRunTest, DwellGrowsWithEveryoneMoved) {
    make_line({{"North", 0.2}, {"North", 0.7}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    serve(a, {&b});
    serve(b, {&a});
    for (int i = 0; i < 5; ++i) b.add_passenger(a.id());
    Bus& bus = add_bus();
    bus.add_riders(b.id(), b.id(), 10);
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    EXPECT_NEAR(bus.wait_left(), 1.8, 1e-9);
    EXPECT_EQ(state->passengers_delivered, 10);
    EXPECT_EQ(bus.riders_for(a.id()), 5);
}

TEST_F(BusRunTest, ChangingRidersQueueOnlyAsFarAsTheStopHasRoom) {
    make_line({{"North", 0.2}, {"North", 0.7}}, {{"South", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& d = stop(2);
    serve(a, {&b});
    serve(b, {&a, &d});
    // 37 of the 40 places taken; the vehicle's line cannot carry those for d.
    for (int i = 0; i < 37; ++i) b.add_passenger(d.id());
    Bus& bus = add_bus();
    // Only three of the twelve changing here find room, which fills the queue to 40. The other
    // nine leave without counting as delivered, yet the dwell includes all 16 who got off.
    bus.add_riders(b.id(), d.id(), 12);
    bus.add_riders(b.id(), b.id(), 4);
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    EXPECT_EQ(b.waiting_for(d.id()), 40);
    EXPECT_EQ(state->passengers_delivered, 4);
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_NEAR(bus.wait_left(), 1.2 + 16 * 0.04, 1e-9);
}

TEST_F(BusRunTest, RidersForAClosedHopGetOffHereAndCountAsDelivered) {
    make_line({{"North", 0.2}, {"North", 0.7}}, {{"South", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& d = stop(2);
    serve(b, {&a, &d});
    // An upgrade in progress closes a, so its riders get off at b instead. Even the two bound for
    // d count as delivered and do not join b's queue, although b serves d.
    a.upgrade_level = 2;
    Bus& bus = add_bus();
    bus.add_riders(a.id(), a.id(), 4);
    bus.add_riders(a.id(), d.id(), 2);
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    EXPECT_EQ(state->passengers_delivered, 6);
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_TRUE(bus.transfers.empty());
    EXPECT_EQ(b.waiting_total(), 0);
    EXPECT_NEAR(bus.wait_left(), 1.2 + 6 * 0.04, 1e-9);
}

TEST_F(BusRunTest, BrokenStopSetsDownButBoardsNobody) {
    make_line({{"North", 0.2}, {"North", 0.7}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    serve(b, {&a});
    // A broken stop still lets riders off but takes nobody aboard, so the dwell counts only the
    // four: 1.2 + 0.16 = 1.36.
    b.broken_until = state->game_minutes + 1e6;
    for (int i = 0; i < 3; ++i) b.add_passenger(a.id());
    Bus& bus = add_bus();
    bus.add_riders(b.id(), b.id(), 4);
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    EXPECT_EQ(state->passengers_delivered, 4);
    EXPECT_EQ(b.waiting_for(a.id()), 3);
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_NEAR(bus.wait_left(), 1.2 + 4 * 0.04, 1e-9);
}

// The index the bus heads for after stop 0 shows whether stop 1 was passed over. Building,
// upgrading and a condition of 0 close a stop; being broken does not.
TEST_F(BusRunTest, ClosedStopsAreSkippedBrokenOnesServed) {
    enum Closure { BUILDING, UPGRADING, RUINED, BROKEN_ONLY };
    const struct {
        Closure closure;
        std::int64_t next;
    } cases[] = {{BUILDING, 2}, {UPGRADING, 2}, {RUINED, 2}, {BROKEN_ONLY, 1}};
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& q = stop(1);
    Bus& bus = add_bus();
    for (const auto& c : cases) {
        // All cases share one stop and one bus, so the fields that can close the stop are reset
        // and the bus leaves traffic before it starts again.
        q.ready_at = 0.0;
        q.upgrade_level = 0;
        q.condition = 1.0;
        q.broken_until = -1.0;
        const double now = state->game_minutes;
        if (c.closure == BUILDING) q.ready_at = now + 1e6;
        if (c.closure == UPGRADING) q.upgrade_level = 2;
        if (c.closure == RUINED) q.condition = 0.0;
        if (c.closure == BROKEN_ONLY) q.broken_until = now + 1e6;
        bus.leave_traffic(sim);
        ASSERT_TRUE(bus.start(line, sim, 0));
        ASSERT_TRUE(run_until([&] { return bus.state() == Bus::DRIVING; }, 5.0)) << c.closure;
        EXPECT_EQ(bus.stop_index(), c.next) << c.closure;
    }
}

// With the other stop closed, the search for a next stop comes back to the current one. The bus is
// at the stop again within two frames, with no lap of the route.
TEST_F(BusRunTest, OnlyOpenStopLeftKeepsBeingServed) {
    make_line({{"North", 0.2}, {"North", 0.7}});
    stop(1).upgrade_level = 2;
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::DRIVING; }, 5.0));
    EXPECT_EQ(bus.stop_index(), 0);
    frame();
    frame();
    EXPECT_EQ(bus.state(), Bus::AT_STOP);
}

// x may not leave stop 0 while y is ahead of it. With nobody to board, x is done after 1.2 seconds
// and y only after 2.4, so x has to hold and look again a second later.
TEST_F(BusRunTest, SpacingHoldsBoardsAtChecksAndLeavesAfterTheOtherHasGone) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& p = stop(0);
    Stop& q = stop(1);
    Stop& r = stop(2);
    serve(p, {&q, &r});
    serve(q, {&r, &p});
    line.spacing_hold = true;
    for (int i = 0; i < 30; ++i) q.add_passenger(r.id());  // y dwells 2.4 s
    Bus& x = add_bus();
    Bus& y = add_bus();
    ASSERT_TRUE(x.start(line, sim, 0));
    ASSERT_TRUE(y.start(line, sim, 1));

    ASSERT_TRUE(run_until([&] { return x.spacing_wait(); }, 5.0));
    EXPECT_EQ(y.state(), Bus::AT_STOP);
    EXPECT_EQ(x.state(), Bus::AT_STOP);
    EXPECT_DOUBLE_EQ(x.wait_left(), 1.0);
    EXPECT_FALSE(x.next_section_free());

    p.add_passenger(q.id());
    const std::int64_t before = x.passenger_count();
    ASSERT_TRUE(run_until([&] { return x.passenger_count() == before + 1; }, 1.1));
    EXPECT_EQ(x.state(), Bus::AT_STOP);  // boarded at a check while y is still there
    EXPECT_TRUE(x.spacing_wait());
    EXPECT_EQ(y.state(), Bus::AT_STOP);

    double t_y = 0.0;
    double t_x = 0.0;
    double t = 0.0;
    // Notes the first frame in which each bus drives. y has to go in an earlier frame than x, and
    // as x checks once a second, the gap is at most one second.
    while (t < 10.0 && x.state() == Bus::AT_STOP) {
        frame();
        t += 1.0 / 30.0;
        if (t_y == 0.0 && y.state() == Bus::DRIVING) t_y = t;
        if (x.state() == Bus::DRIVING) t_x = t;
    }
    ASSERT_GT(t_y, 0.0);
    ASSERT_GT(t_x, t_y);
    EXPECT_LE(t_x - t_y, 1.0 + 1e-6);
    EXPECT_EQ(x.stop_index(), 1);
    EXPECT_FALSE(x.spacing_wait());
}

// Each of the three has another ahead of it in the ring, so strict holding would stop the line for
// good. x and y check first and hold; z checks last, finds both others holding and is let go.
TEST_F(BusRunTest, WhenEveryoneHoldsTheLastToCheckGoes) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    line.spacing_hold = true;
    Bus& x = add_bus();
    Bus& y = add_bus();
    Bus& z = add_bus();
    ASSERT_TRUE(x.start(line, sim, 0));
    ASSERT_TRUE(y.start(line, sim, 1));
    ASSERT_TRUE(z.start(line, sim, 2));
    ASSERT_TRUE(run_until([&] { return z.state() == Bus::DRIVING; }, 5.0));
    EXPECT_TRUE(x.spacing_wait());
    EXPECT_TRUE(y.spacing_wait());
    EXPECT_FALSE(z.spacing_wait());
    EXPECT_EQ(z.stop_index(), 0);
    // The flag outlives a spell out of traffic; only a departure clears it.
    x.leave_traffic(sim);
    EXPECT_TRUE(x.spacing_wait());
}

// The section to keep clear runs to the next stop in the list, not the next one served. So x waits
// for y at closed stop 1, though x itself will go on to stop 2.
TEST_F(BusRunTest, SpacingSectionEndsAtTheNextStopEvenWhenClosed) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    line.spacing_hold = true;
    stop(1).upgrade_level = 2;
    Bus& x = add_bus();
    Bus& y = add_bus();
    ASSERT_TRUE(x.start(line, sim, 0));
    ASSERT_TRUE(y.start(line, sim, 1));  // standing at the closed stop
    ASSERT_TRUE(run_until([&] { return x.spacing_wait(); }, 5.0));
    EXPECT_EQ(x.state(), Bus::AT_STOP);
    ASSERT_TRUE(run_until([&] { return x.state() == Bus::DRIVING; }, 5.0));
    // Once free, it drives past the closed stop.
    EXPECT_EQ(x.stop_index(), 2);
}

// Only a running vehicle in traffic blocks the section. Otherwise a breakdown ahead, or a vehicle
// already withdrawn, would hold up those behind it.
TEST_F(BusRunTest, BrokenOrIdleVehiclesNeverBlock) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Bus& x = add_bus();
    Bus& y = add_bus();
    ASSERT_TRUE(x.start(line, sim, 0));
    ASSERT_TRUE(y.start(line, sim, 1));
    EXPECT_FALSE(x.next_section_free());
    y.status = Bus::BROKEN;
    EXPECT_TRUE(x.next_section_free());
    y.status = Bus::RUNNING;
    y.leave_traffic(sim);
    EXPECT_TRUE(x.next_section_free());
}

TEST_F(BusRunTest, RerouteDropsLostHopsAndRestartsAtTheNearestStop) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& p = stop(0);
    Stop& q = stop(1);
    Stop& r = stop(2);
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::DRIVING; }, 5.0));
    run_until([] { return false; }, 0.5);
    bus.add_riders(q.id(), q.id(), 3);
    bus.add_riders(r.id(), r.id(), 2);
    bus.status = Bus::BROKEN;
    bus.vehicle.broken = true;

    line.stops.pop_back();  // r leaves the line
    ASSERT_TRUE(line.rebuild(roads));
    // Read before reroute, which starts the bus again at a stop. On equal distances the lower
    // index is expected.
    const Vec2 here = bus.vehicle.world_position;
    const std::int64_t expected =
        p.curb_point.distance_to(here) <= q.curb_point.distance_to(here) ? 0 : 1;
    // Rerouting also gets a broken bus going again and holds it until the next frame serves the
    // stop. Riders for q stay aboard; those for r are dropped, as r has left the line.
    ASSERT_TRUE(bus.reroute(sim));
    EXPECT_EQ(bus.riders_for(q.id()), 3);
    EXPECT_EQ(bus.riders_for(r.id()), 0);
    EXPECT_EQ(bus.stop_index(), expected);
    EXPECT_EQ(bus.status, Bus::RUNNING);
    EXPECT_FALSE(bus.vehicle.broken);
    EXPECT_TRUE(bus.vehicle.held);
    EXPECT_EQ(bus.vehicle.pieces->size(), line.pieces().size());
    frame();
    EXPECT_EQ(bus.state(), Bus::AT_STOP);
}

TEST_F(BusRunTest, LeavingAtAStopHandsRidersBackBeyondCapacity) {
    make_line({{"North", 0.2}, {"North", 0.7}}, {{"South", 0.5}, {"West", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& d = stop(2);
    Stop& e = stop(3);
    serve(b, {&a, &d});
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    ASSERT_EQ(bus.state(), Bus::AT_STOP);
    // Queued after the boarding frame, so b is full with 40. Riders handed back may pass that
    // limit: 40 + 5 = 45 for a. The two for d rejoin because b serves d, and the three for e are
    // lost.
    for (int i = 0; i < 40; ++i) b.add_passenger(a.id());
    bus.add_riders(a.id(), a.id(), 5);
    bus.add_riders(a.id(), d.id(), 2);
    bus.add_riders(a.id(), e.id(), 3);  // b does not serve e
    bus.leave_traffic(sim);
    EXPECT_EQ(b.waiting_for(a.id()), 45);
    EXPECT_EQ(b.waiting_for(d.id()), 2);
    EXPECT_EQ(b.waiting_for(e.id()), 0);
    EXPECT_GT(b.waiting_total(), b.capacity());
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_FALSE(bus.in_traffic);
    EXPECT_FALSE(bus.vehicle.in_simulation());
    EXPECT_EQ(bus.vehicle.hold_piece, -1);
    EXPECT_EQ(bus.state(), Bus::DRIVING);
    EXPECT_EQ(state->passengers_delivered, 0);
}

// Away from a stop there is no queue to return to, so the six vanish: they neither wait anywhere
// nor count as delivered.
TEST_F(BusRunTest, LeavingBetweenStopsLosesTheRiders) {
    make_line({{"North", 0.2}, {"North", 0.7}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    serve(b, {&a});
    serve(a, {&b});
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::DRIVING; }, 5.0));
    bus.add_riders(b.id(), b.id(), 6);
    bus.leave_traffic(sim);
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_EQ(a.waiting_total() + b.waiting_total(), 0);
    EXPECT_EQ(state->passengers_delivered, 0);
    EXPECT_FALSE(bus.in_traffic);
}

TEST_F(BusRunTest, ServiceRequestHandsRidersBackWithoutBoarding) {
    make_line({{"North", 0.2}, {"North", 0.7}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    serve(b, {&a});
    for (int i = 0; i < 3; ++i) b.add_passenger(a.id());
    Bus& bus = add_bus();
    bus.depot = stand_in_depot();
    // Low enough, with a depot set, for the bus to ask for service at the stop. The two for b are
    // delivered, the four for a join the three already waiting, and nobody boards.
    bus.condition = 0.3;
    bus.add_riders(a.id(), a.id(), 4);
    bus.add_riders(b.id(), b.id(), 2);
    ASSERT_TRUE(bus.start(line, sim, 1));
    frame();
    EXPECT_TRUE(bus.service_requested);
    EXPECT_EQ(state->passengers_delivered, 2);
    EXPECT_EQ(b.waiting_for(a.id()), 7);
    EXPECT_EQ(bus.passenger_count(), 0);
    EXPECT_EQ(line.passengers_carried, 0);
}

// A line without stops and one whose route was never built are both refused, and refusal leaves
// the bus as it was: no line, not in traffic, nothing added to the simulation.
TEST_F(BusRunTest, StartRefusesLinesItCannotCountRound) {
    Bus& bus = add_bus();
    TransitLine empty(VehicleType::BUS, 2);
    EXPECT_FALSE(bus.start(empty, sim, 0));
    TransitLine unbuilt(VehicleType::BUS, 3);
    unbuilt.add_stop(nullptr, dir("North"), 0.2);
    unbuilt.add_stop(nullptr, dir("North"), 0.7);
    EXPECT_FALSE(bus.start(unbuilt, sim, 0));
    EXPECT_FALSE(bus.in_traffic);
    EXPECT_EQ(bus.line.lock().get(), nullptr);
    EXPECT_EQ(sim.vehicle_count(), 0u);

    make_line({{"North", 0.2}, {"North", 0.7}});
    // The start index wraps around the number of stops: with two, -1 and 5 both give 1. Starting
    // again while in traffic must not add the vehicle twice, so the count stays 1.
    ASSERT_TRUE(bus.start(line, sim, -1));
    EXPECT_EQ(bus.stop_index(), 1);
    ASSERT_TRUE(bus.start(line, sim, 5));
    EXPECT_EQ(bus.stop_index(), 1);
    EXPECT_EQ(sim.vehicle_count(), 1u);
}
