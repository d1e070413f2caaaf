/*
 * Checks the traffic simulation's bookkeeping on small hand-built roads: which bodies it holds,
 * which lanes list them, which tram holds a stretch of single track, and when a car may be put in.
 * A typical test puts a body at an exact place and then compares the simulation's own list with
 * the lane's `vehicles` list, since the two must change together. Transit bodies are owned by the
 * test and only referred to by the simulation, while cars from `add_car` and `spawn_car` are
 * reached through `sim.vehicles()`. Each simulation gets `setup` with its network before any body
 * goes in. Only the connector test runs time forward; the others read the state straight after the
 * call.
 */
#include "traffic/traffic_sim.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "traffic/support/traffic_fixtures.h"
#include "traffic/vehicle_owner.h"

// Matches by address, so another body with equal fields does not count.
static bool lists(const std::vector<Vehicle*>& list, const Vehicle* body) {
    return std::find(list.begin(), list.end(), body) != list.end();
}

// The member order matters: `net` is built before the lane pointers that are read from it, and it
// is destroyed after `sim`, which works on its lanes.
class TrafficSimTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = straight_street(400.0);
    TrafficSim sim;
    Lane* forward = net->edges()[0]->lanes_forward[0];
    Lane* backward = net->edges()[0]->lanes_backward[0];

    void SetUp() override { sim.setup(*net); }
    // The route is the whole lane as one piece starting at 0, so `at` is both the distance on the
    // route and the place on the lane. The caller must keep the returned pointer: a body that is
    // destroyed leaves the simulation, so a dropped result would empty the lane again.
    std::unique_ptr<Vehicle> body_on(Lane* lane, double at, Vehicle::Kind kind = Vehicle::BUS) {
        auto body = make_body(kind, {{lane, 0.0, lane->length(), false}});
        EXPECT_TRUE(sim.add_vehicle_at(*body, 0, at));
        return body;
    }
};

TEST_F(TrafficSimTest, AddVehicleAtPutsTheBodyOnItsLaneInFrontFirstOrder) {
    auto rear = body_on(forward, 50.0);
    auto front = body_on(forward, 200.0);
    auto middle = body_on(forward, 120.0);
    // The bodies go in as rear, front, middle. The lane sorts them by distance, 200, 120, 50,
    // while the simulation's own list keeps the order in which they were added.
    EXPECT_EQ(forward->vehicles, (std::vector<Vehicle*>{front.get(), middle.get(), rear.get()}));
    EXPECT_EQ(sim.vehicles(), (std::vector<Vehicle*>{rear.get(), front.get(), middle.get()}));
    EXPECT_EQ(middle->world_position, forward->sample(120.0));
    EXPECT_TRUE(middle->in_simulation());
}

TEST_F(TrafficSimTest, AddVehicleAtClearsTheReversalWait) {
    auto body = make_body(Vehicle::TRAM, {{forward, 0.0, 400.0, false}});
    // Both fields get leftover values from an earlier reversal; adding the body must set them back
    // to -1, or it would start out with a wait that belongs to another run.
    body->reverse_until = 400.0;
    body->reverse_ready_piece = 2;
    ASSERT_TRUE(sim.add_vehicle_at(*body, 0, 10.0));
    EXPECT_EQ(body->reverse_until, -1.0);
    EXPECT_EQ(body->reverse_ready_piece, -1);
}

TEST_F(TrafficSimTest, AddVehicleAtRefusesAPlaceOffTheRoute) {
    auto body = make_body(Vehicle::BUS, {{forward, 0.0, 400.0, false}});
    // The route has one piece, so index 1 is just past its end and -1 just before its start. A
    // body with no pieces has no valid index at all, not even 0.
    EXPECT_FALSE(sim.add_vehicle_at(*body, 1, 0.0));
    EXPECT_FALSE(sim.add_vehicle_at(*body, -1, 0.0));
    Vehicle without_route;
    EXPECT_FALSE(sim.add_vehicle_at(without_route, 0, 0.0));
    EXPECT_EQ(sim.vehicle_count(), 0u);
    EXPECT_TRUE(forward->vehicles.empty());
}

TEST_F(TrafficSimTest, AddingABodyTwiceMovesIt) {
    auto body = body_on(forward, 50.0);
    // The same body goes in again without being removed first. It must leave its old place at 50,
    // or the lane would list it twice.
    ASSERT_TRUE(sim.add_vehicle_at(*body, 0, 300.0));
    EXPECT_EQ(sim.vehicle_count(), 1u);
    EXPECT_EQ(forward->vehicles.size(), 1u);
    EXPECT_DOUBLE_EQ(body->distance, 300.0);
}

TEST_F(TrafficSimTest, RemoveVehicleTakesTheBodyOffItsLane) {
    auto body = body_on(forward, 50.0);
    body->hold_at(0, 80.0);
    sim.remove_vehicle(*body);
    EXPECT_EQ(sim.vehicle_count(), 0u);
    EXPECT_TRUE(forward->vehicles.empty());
    EXPECT_FALSE(body->in_simulation());
    // The body's own fields stay for its transit vehicle to reset.
    EXPECT_EQ(body->hold_piece, 0);
    EXPECT_DOUBLE_EQ(body->distance, 50.0);
}

TEST_F(TrafficSimTest, RemovingABodyThatIsNotInTheSimulationDoesNothing) {
    auto inside = body_on(forward, 50.0);
    auto outside = make_body(Vehicle::BUS, {{forward, 0.0, 400.0, false}});
    sim.remove_vehicle(*outside);
    EXPECT_EQ(sim.vehicles(), std::vector<Vehicle*>{inside.get()});
    EXPECT_EQ(forward->vehicles, std::vector<Vehicle*>{inside.get()});

    // Nor does it take a body out of another simulation.
    TrafficSim other;
    // Both simulations run on the same network, so the lanes and their lists are shared. `sim`
    // therefore has to tell by its own membership, not by the lane, that `elsewhere` is not its
    // body to remove.
    other.setup(*net);
    auto elsewhere = make_body(Vehicle::BUS, {{backward, 0.0, 400.0, false}});
    ASSERT_TRUE(other.add_vehicle_at(*elsewhere, 0, 10.0));
    sim.remove_vehicle(*elsewhere);
    EXPECT_EQ(other.vehicle_count(), 1u);
    EXPECT_EQ(sim.vehicle_count(), 1u);
    EXPECT_TRUE(lists(backward->vehicles, elsewhere.get()));

    // Removing twice is as harmless.
    sim.remove_vehicle(*inside);
    sim.remove_vehicle(*inside);
    EXPECT_EQ(sim.vehicle_count(), 0u);
}

TEST_F(TrafficSimTest, ABodyThatDiesInTrafficTakesItselfOut) {
    auto body = body_on(forward, 50.0);
    // No `remove_vehicle` call comes first: destroying the body must clear both lists, which would
    // otherwise keep a dangling pointer.
    body.reset();
    EXPECT_EQ(sim.vehicle_count(), 0u);
    EXPECT_TRUE(forward->vehicles.empty());
}

// Only the address of this owner matters to the test; the values it returns are not checked.
struct FakeOwner : VehicleOwner {
    std::uint32_t body_color() const override { return 0x1565c0; }
    std::uint32_t roof_color() const override { return 0x1e88e5; }
    std::uint32_t line_color() const override { return 0xffffff; }
    std::int64_t passenger_count() const override { return 3; }
    std::int64_t capacity() const override { return 40; }
};

TEST_F(TrafficSimTest, ClearForgetsRoutesAndOwners) {
    // Declared before the body, so the owner outlives the body that points to it.
    FakeOwner owner;
    auto body = body_on(forward, 50.0);
    body->owner = &owner;
    ASSERT_TRUE(sim.add_car({{backward, 0.0, 400.0, false}}, 120.0, 0x2b2b2b));
    // One body here is held by the test and the other was made by `add_car`. Clearing drops both,
    // but the test's body lives on, so its route and owner pointers must be nulled rather than
    // left pointing at things that may go away.
    sim.clear();
    EXPECT_EQ(sim.vehicle_count(), 0u);
    EXPECT_TRUE(forward->vehicles.empty());
    EXPECT_TRUE(backward->vehicles.empty());
    EXPECT_EQ(body->pieces, nullptr);
    EXPECT_EQ(body->owner, nullptr);
    EXPECT_FALSE(body->in_simulation());
}

// `other_at` is the front of the car already on the lane; the newcomer's front is at 100 in every
// case.
struct RoomCase {
    double other_at;
    bool room;
};

// Each case runs on a fresh network and simulation from the base fixture, so no car is left over
// from the case before.
class HasRoomTest : public TrafficSimTest, public ::testing::WithParamInterface<RoomCase> {};

// Distances mark fronts, and both cars count as 15 long. Ahead, a car at 120 has its rear at 105,
// a gap of 5 and too little; at 124 the rear is at 109 and the gap of 9 will do. Behind, the
// newcomer's rear is at 85, so a car at 78 leaves 7 and is refused, while one at 76 leaves 9 and
// is accepted.
TEST_P(HasRoomTest, NeedsTheLengthAndEightPixelsEitherWay) {
    auto other = body_on(forward, GetParam().other_at, Vehicle::CAR);
    EXPECT_EQ(sim.has_room(forward, 100.0, 15.0), GetParam().room);
    EXPECT_TRUE(sim.has_room(backward, 100.0, 15.0));
}

INSTANTIATE_TEST_SUITE_P(Gaps, HasRoomTest,
                         ::testing::Values(RoomCase{120.0, false}, RoomCase{124.0, true},
                                           RoomCase{78.0, false}, RoomCase{76.0, true},
                                           RoomCase{100.0, false}));

TEST_F(TrafficSimTest, NoLaneHasNoRoom) { EXPECT_FALSE(sim.has_room(nullptr, 0.0, 15.0)); }

TEST_F(TrafficSimTest, AddCarRefusesAStartWithoutRoom) {
    // The bus is 34 long with its front at 10, so it covers the lane's start, where the new car
    // would go. The other direction has its own lane and is not affected.
    auto blocker = body_on(forward, 10.0);
    EXPECT_FALSE(sim.add_car({{forward, 0.0, 400.0, false}}, 120.0, 0x2b2b2b));
    EXPECT_EQ(sim.vehicle_count(), 1u);
    EXPECT_TRUE(sim.add_car({{backward, 0.0, 400.0, false}}, 120.0, 0x2b2b2b));
    EXPECT_EQ(sim.vehicles().back()->kind, Vehicle::CAR);
    EXPECT_EQ(sim.vehicles().back()->max_speed, 120.0);
}

TEST(TrafficSimLanes, ABodyOnAConnectorIsRegisteredAtItsExitUntilItLeaves) {
    auto net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    TrafficSim sim;
    sim.setup(*net);
    auto car = make_body(Vehicle::CAR, lane_route(*net, {west, east}));
    Lane* link = car->piece(1).lane;
    // Piece 0 is the west lane, 1 the connector and 2 the east lane. Starting on piece 1 puts the
    // car straight onto the connector, where it must appear in two lists at once: the connector's
    // `vehicles` and the exit lane's `incoming`.
    ASSERT_TRUE(sim.add_vehicle_at(*car, 1, 1.0));
    EXPECT_EQ(east->incoming, std::vector<Vehicle*>{car.get()});
    EXPECT_EQ(link->vehicles, std::vector<Vehicle*>{car.get()});

    car->speed = 110.0;
    StepClock clock;
    clock.run(sim, 1.0);
    EXPECT_EQ(car->piece_index, 2);
    EXPECT_TRUE(east->incoming.empty());
    EXPECT_TRUE(link->vehicles.empty());
    EXPECT_EQ(east->vehicles, std::vector<Vehicle*>{car.get()});
}

// --- single-track zones ------------------------------------------------------

// Two avenues in a row and a street after them, west to east.
class ZoneTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net =
        build_network({sampled_road({{0, 100}, {300, 100}}, RoadTypes::AVENUE, "First Avenue"),
                       sampled_road({{300, 100}, {600, 100}}, RoadTypes::AVENUE, "Second Avenue"),
                       sampled_road({{600, 100}, {900, 100}}, RoadTypes::AVENUE, "Third Avenue")});
    TrafficSim sim;
    RoadEdge* first = net->edges()[0].get();
    RoadEdge* second = net->edges()[1].get();
    RoadEdge* third = net->edges()[2].get();

    void SetUp() override {
        // All three avenues have track, but only the first two are set to `BOTH`, which makes them
        // single track. The third keeps its default mode and serves as the ordinary track where a
        // zone ends.
        for (RoadEdge* edge : {first, second, third}) edge->has_track = true;
        first->track_mode = RoadEdge::BOTH;
        second->track_mode = RoadEdge::BOTH;
        sim.setup(*net);
    }
};

TEST_F(ZoneTest, KeysRunOverSingleTrackUpToOrdinaryTrack) {
    auto tram =
        make_body(Vehicle::TRAM, lane_route(*net, {first->tram_lane(true), second->tram_lane(true),
                                                   third->tram_lane(true)}));
    // Connectors take up the odd indices, so pieces 0, 2 and 4 are the three avenues. From 0 the
    // zone covers the first and second; from 2 only the second is left; from 4 the tram is already
    // on ordinary track and needs no key.
    EXPECT_EQ(sim.zone_keys(*tram, 0),
              (std::vector<ZoneKey>{ZoneKey::edge(first->id), ZoneKey::edge(second->id)}));
    EXPECT_EQ(sim.zone_keys(*tram, 2), std::vector<ZoneKey>{ZoneKey::edge(second->id)});
    EXPECT_TRUE(sim.zone_keys(*tram, 4).empty());
}

TEST_F(ZoneTest, OrdinaryTrackBeforeAReversalJoinsTheZone) {
    Lane* there = third->tram_lane(true);
    Lane* back = third->tram_lane(false);
    auto tram = make_body(Vehicle::TRAM, reversal_route(*net, there, back));
    // The avenue before the reversal adds no key of its own: the whole stretch is claimed under
    // the node where the tram turns round.
    EXPECT_EQ(sim.zone_keys(*tram, 0), std::vector<ZoneKey>{ZoneKey::node(third->to_node->id)});
}

TEST_F(ZoneTest, ATramPutOnSingleTrackHoldsItAtOnceAndTakesItOver) {
    auto tram = make_body(Vehicle::TRAM,
                          lane_route(*net, {second->tram_lane(true), third->tram_lane(true)}));
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 0, 50.0));
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(second->id)), tram.get());
    EXPECT_EQ(tram->zone_keys, std::vector<ZoneKey>{ZoneKey::edge(second->id)});

    auto other = make_body(Vehicle::TRAM,
                           lane_route(*net, {second->tram_lane(false), first->tram_lane(false)}));
    // Adding a tram does not ask whether the zone is free. The newcomer becomes the holder even
    // though the first tram is still standing there.
    ASSERT_TRUE(sim.add_vehicle_at(*other, 0, 50.0));
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(second->id)), other.get());
    EXPECT_FALSE(sim.zone_free(*tram, {ZoneKey::edge(second->id)}));

    // Letting go frees only what a tram still holds.
    sim.release_zone(*tram);
    // The first tram still lists this key from its own claim, so a release that went by the key
    // alone would free track the other tram now holds.
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(second->id)), other.get());
    sim.remove_vehicle(*other);
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(second->id)), nullptr);
}

TEST_F(ZoneTest, BusesClaimNothing) {
    // The bus runs on the same tram lanes as the trams above, so it is the kind of body, not the
    // lane, that decides whether a zone is claimed.
    auto bus = make_body(Vehicle::BUS,
                         lane_route(*net, {second->tram_lane(true), third->tram_lane(true)}));
    ASSERT_TRUE(sim.add_vehicle_at(*bus, 0, 50.0));
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(second->id)), nullptr);
}

// --- spawning cars ---------------------------------------------------------

TEST_F(TrafficSimTest, SpawnedCarDrivesTheDirectionOfItsSide) {
    // The street's centre line is at y = 100: a point at 104 lies on the forward side and one at
    // 96 on the backward side. The start at x = 50 comes out 50/400 of the way along the lane,
    // give or take a pixel.
    ASSERT_TRUE(sim.spawn_car({50, 104}, {350, 104}));
    const Vehicle* car = sim.vehicles().back();
    EXPECT_EQ(car->kind, Vehicle::CAR);
    EXPECT_EQ(car->lane(), forward);
    EXPECT_FALSE(car->loop);
    EXPECT_DOUBLE_EQ(car->length, 15.0);
    EXPECT_DOUBLE_EQ(car->width, 7.0);
    EXPECT_NEAR(car->distance, forward->length() * (50.0 / 400.0), 1.0);

    ASSERT_TRUE(sim.spawn_car({350, 96}, {50, 96}));
    EXPECT_EQ(sim.vehicles().back()->lane(), backward);
}

TEST_F(TrafficSimTest, SpawnedCarTakesItsLooksFromTheGenerator) {
    sim.rng().set_state(12345);
    // A twin generator in the same state repeats the draws, so they must be made in the same order
    // as in `spawn_car`: top speed first, then colour. Any extra draw before these on a
    // single-lane street would make the comparison fail.
    Rng same(0);
    same.set_state(12345);
    ASSERT_TRUE(sim.spawn_car({50, 104}, {350, 104}));
    const Vehicle* car = sim.vehicles().back();
    EXPECT_DOUBLE_EQ(car->max_speed, same.randf_range(100.0, 145.0));
    EXPECT_EQ(car->color, TrafficSim::CAR_COLORS[same.randi() % 9]);
    EXPECT_GE(car->max_speed, 100.0);
    EXPECT_LT(car->max_speed, 145.0);
}

TEST_F(TrafficSimTest, NoCarForAPointFarFromTheRoads) {
    // The reach from the road lies between 85 and 95 pixels of the centre line at y = 100. Points
    // at 195 and 5 are 95 away and refused, whether as start or as end, while 185 is 85 away and
    // accepted.
    EXPECT_FALSE(sim.spawn_car({200, 195}, {300, 104}));
    EXPECT_FALSE(sim.spawn_car({300, 104}, {200, 5}));
    EXPECT_TRUE(sim.spawn_car({200, 185}, {300, 104}));
}

TEST_F(TrafficSimTest, NoCarWithoutRoomAtTheStart) {
    // The bus covers 16 to 50 of the lane, right where the car would start.
    auto blocker = body_on(forward, 50.0);
    EXPECT_FALSE(sim.spawn_car({50, 104}, {350, 104}));
    EXPECT_EQ(sim.vehicle_count(), 1u);
}

TEST(TrafficSimSpawn, OneWayRoadCarsDriveForwardFromEitherSide) {
    auto net = build_network({sampled_road({{0, 100}, {400, 100}}, RoadTypes::ONE_WAY, "One Way")});
    TrafficSim sim;
    sim.setup(*net);
    // On a two-way street, y = 96 would put the car in the backward lane.
    ASSERT_TRUE(sim.spawn_car({50, 96}, {350, 96}));
    EXPECT_EQ(sim.vehicles().back()->lane(), net->edges()[0]->lanes_forward[0]);
}

TEST(TrafficSimSpawn, AvenueCarsUseEitherLane) {
    auto net =
        build_network({sampled_road({{0, 100}, {600, 100}}, RoadTypes::AVENUE, "Wide Avenue")});
    TrafficSim sim;
    sim.setup(*net);
    sim.rng().set_state(7);
    const auto& lanes = net->edges()[0]->lanes_forward;
    bool inner = false, curb = false;
    for (int i = 0; i < 40; ++i) {
        // Each pass starts empty and with its own seed. Without the clearing, the car from the
        // pass before would still stand at the same start and could block the next one.
        sim.clear();
        sim.setup(*net);
        sim.rng().set_state(7 + i);
        ASSERT_TRUE(sim.spawn_car({50, 130}, {550, 130}));
        inner = inner || sim.vehicles().back()->lane() == lanes[0];
        curb = curb || sim.vehicles().back()->lane() == lanes[1];
    }
    EXPECT_TRUE(inner);
    EXPECT_TRUE(curb);
}

TEST_F(TrafficSimTest, TheBodyLimitStopsCarsEvenWhenAllAreTransit) {
    // 9000 pixels give 450 buses a place every 20, the last at 8980. They are 34 long and so
    // overlap, which `add_vehicle_at` accepts because it does not check for room.
    auto long_net = straight_street(450.0 * 20.0);
    TrafficSim full;
    full.setup(*long_net);
    Lane* lane = long_net->edges()[0]->lanes_forward[0];
    // Declared after `full` and its network, so the buses are destroyed first and can still take
    // themselves out of both.
    std::vector<std::unique_ptr<Vehicle>> buses;
    for (int i = 0; i < TrafficSim::MAX_VEHICLES; ++i) {
        buses.push_back(make_body(Vehicle::BUS, {{lane, 0.0, lane->length(), false}}));
        ASSERT_TRUE(full.add_vehicle_at(*buses.back(), 0, i * 20.0));
    }
    EXPECT_FALSE(full.spawn_car({100, 96}, {5000, 96}));
    // Transit bodies are never turned away.
    buses.push_back(make_body(Vehicle::BUS, {{lane, 0.0, lane->length(), false}}));
    // This goes in at the limit and on top of other buses, making 450 + 1 bodies.
    EXPECT_TRUE(full.add_vehicle_at(*buses.back(), 0, 10.0));
    EXPECT_EQ(full.vehicle_count(), 451u);
}
