/*
 * Drives TrafficSim::step over small road networks and checks the speeds, positions and
 * bookkeeping it leaves on bodies, lanes and edges. A network is built first and handed to
 * sim.setup, then bodies are placed with add_vehicle_at, and only after that do the tests set
 * speed, broken or hold fields by hand and step. Distances are pixels along the current route
 * piece and mark a body's front, so its rear is at distance minus length. The clock passed to a
 * step is a pair: signals go by the simulation seconds, while repairs and reversal waits go by the
 * game minutes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_state.h"
#include "core/profile.h"
#include "support/temp_folder.h"
#include "traffic/support/traffic_fixtures.h"
#include "traffic/traffic_sim.h"

// One street of 400 pixels, a lane each way.
class StepTest : public ::testing::Test {
protected:
    // Declared first because the lane pointers below are read out of it and members are
    // initialised in order. It is also destroyed last, after the sim that was set up on it.
    std::unique_ptr<RoadNetwork> net = straight_street(400.0);
    TrafficSim sim;
    StepClock clock;
    Lane* forward = net->edges()[0]->lanes_forward[0];
    Lane* backward = net->edges()[0]->lanes_backward[0];

    void SetUp() override { sim.setup(*net); }
    // Places a body whose route is the whole lane as a single piece. The lane lists hold plain
    // pointers to the body, so the caller must keep the returned owner for as long as the sim
    // steps. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::unique_ptr<Vehicle> put(Vehicle::Kind kind, Lane* lane, double at, double speed = 0.0) {
        auto body = make_body(kind, {{lane, 0.0, lane->length(), false}});
        EXPECT_TRUE(sim.add_vehicle_at(*body, 0, at));
        body->speed = speed;
        return body;
    }
};

// Zero and negative times must both return before any work is done: no movement, no stopped time,
// and the countdown to the next congestion measurement left unstarted.
TEST_F(StepTest, NoTimeChangesNothing) {
    auto bus = put(Vehicle::BUS, forward, 100.0, 50.0);
    sim.step(0.0, clock.now);
    sim.step(-1.0, clock.now);
    EXPECT_DOUBLE_EQ(bus->distance, 100.0);
    EXPECT_DOUBLE_EQ(bus->speed, 50.0);
    EXPECT_DOUBLE_EQ(bus->stopped_time, 0.0);
    EXPECT_DOUBLE_EQ(sim.measure_countdown(), 0.0);
}

// A gap from the leader's rear to the follower's front, and the speed expected after one step.
struct GapCase {
    double gap;
    double speed;
};

class FollowTest : public StepTest, public ::testing::WithParamInterface<GapCase> {};

// The expected speed is (gap - 4) / 0.7, never below zero: a gap of 11 gives 7 / 0.7 = 10, a gap
// of 39 gives 50, and gaps of 4 and 2 both give 0. The car starts at 60, above all of these, so
// the acceleration limit plays no part.
TEST_P(FollowTest, SpeedClosesTheGapToFourPixelsInPointSevenSeconds) {
    auto leader = put(Vehicle::BUS, forward, 200.0);
    leader->broken = true;
    const double rear = leader->distance - leader->length;
    auto car = put(Vehicle::CAR, forward, rear - GetParam().gap, 60.0);
    const double before = car->distance;
    clock.step(sim, 1.0 / 60.0);
    EXPECT_NEAR(car->speed, GetParam().speed, 1e-9);
    // The move uses the speed after the change, not the 60 it started with.
    EXPECT_NEAR(car->distance - before, GetParam().speed / 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(leader->speed, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Gaps, FollowTest,
                         ::testing::Values(GapCase{4.0, 0.0}, GapCase{11.0, 10.0},
                                           GapCase{2.0, 0.0}, GapCase{39.0, 50.0}));

// Acceleration is 140 pixels per second squared, so 0.05 seconds from rest give a speed of 7 and a
// move of 0.35 pixels. Braking has no such limit.
TEST_F(StepTest, SpeedingUpIsLimitedAndBrakingIsInstant) {
    auto car = put(Vehicle::CAR, forward, 10.0);
    clock.step(sim, 0.05);
    EXPECT_NEAR(car->speed, 140.0 * 0.05, 1e-9);
    EXPECT_NEAR(car->distance, 10.0 + 7.0 * 0.05, 1e-9);

    auto leader = put(Vehicle::BUS, backward, 300.0);
    leader->broken = true;
    // The front is placed 4 pixels behind the bus's rear (the bus is 34 long), where the following
    // speed is 0, so a single step must take the car from 110 to a standstill.
    auto fast = put(Vehicle::CAR, backward, 300.0 - 34.0 - 4.0, 110.0);
    clock.step(sim, 0.05);
    EXPECT_DOUBLE_EQ(fast->speed, 0.0);
}

TEST_F(StepTest, TopSpeedIsTheLowerOfOwnAndLaneLimit) {
    auto slow = put(Vehicle::CAR, forward, 10.0, 100.0);
    slow->max_speed = 100.0;
    auto quick = put(Vehicle::CAR, backward, 10.0, 115.0);
    quick->max_speed = 145.0;
    clock.step(sim, 0.05);
    EXPECT_DOUBLE_EQ(slow->speed, 100.0);
    // The quick car drives on the backward lane but is compared with the forward lane's limit, so
    // this relies on both lanes of the street having the same one.
    EXPECT_DOUBLE_EQ(quick->speed, forward->speed_limit);
}

// Three bodies stand still for different reasons: one broken, one queued behind it and one held.
// Only the queued car may be removed, some time between 20 and 30 seconds, although the other two
// stand longer.
TEST_F(StepTest, AStuckCarIsRemovedAfterItsTimeButAHeldBusNever) {
    auto blocker = put(Vehicle::BUS, forward, 60.0);
    blocker->broken = true;
    ASSERT_TRUE(sim.add_car({{forward, 0.0, forward->length(), false}}, 120.0, 0xc0392b));
    // The sim made this car itself and takes it out in the second run below, so the pointer is
    // read only before that run.
    const Vehicle* car = sim.vehicles().back();
    auto held = put(Vehicle::BUS, backward, 200.0);
    held->hold_at(0, 200.0);
    // Setting the hold point to the current place and the flag by hand puts the bus in the state
    // it would have after arriving there.
    held->held = true;

    clock.run(sim, 20.0, 0.1);
    ASSERT_EQ(sim.vehicle_count(), 3u);
    EXPECT_LT(car->distance, 60.0 - 34.0);
    clock.run(sim, 10.0, 0.1);
    EXPECT_EQ(sim.vehicle_count(), 2u);
    EXPECT_TRUE(forward->vehicles.size() == 1 && forward->vehicles[0] == blocker.get());

    clock.run(sim, 60.0, 0.5);
    EXPECT_EQ(sim.vehicle_count(), 2u);
    EXPECT_GT(held->stopped_time, 25.0);
    EXPECT_GT(blocker->stopped_time, 25.0);
}

// The route ends at 350, part-way along the lane, so removal follows the end of the route and not
// of the lane. Even from rest the 50 pixels take under a second, well inside the 2 seconds run.
TEST_F(StepTest, ACarAtTheEndOfItsRouteIsRemoved) {
    ASSERT_TRUE(sim.add_car({{forward, 300.0, 350.0, false}}, 120.0, 0xc0392b));
    clock.run(sim, 2.0);
    EXPECT_EQ(sim.vehicle_count(), 0u);
    EXPECT_TRUE(forward->vehicles.empty());
}

// The speed allowed towards a hold point is the distance left / 0.42 + 8. At 170 pixels that is
// about 413, far above the bus's 115, so nothing changes; at 20 pixels it is about 55.6.
TEST_F(StepTest, AHoldPointFarAheadLeavesFullSpeed) {
    auto bus = put(Vehicle::BUS, forward, 10.0, 115.0);
    bus->hold_at(0, 10.0 + 170.0);
    clock.step(sim, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(bus->speed, 115.0);
    // Within reach it brakes, creeping at no less than 8.
    bus->hold_at(0, bus->distance + 20.0);
    clock.step(sim, 1.0 / 60.0);
    EXPECT_NEAR(bus->speed, 20.0 / 0.42 + 8.0, 1e-9);
}

// The added 8 lets the bus arrive: a speed purely in proportion to the distance left would shrink
// with it and only creep closer. The last step must be cut to the remaining distance, so the front
// lands on 250.25 exactly and never beyond it.
TEST_F(StepTest, ABodyStopsExactlyOnItsHoldPoint) {
    auto bus = put(Vehicle::BUS, forward, 10.0, 115.0);
    bus->hold_at(0, 250.25);
    for (int i = 0; i < 600 && !bus->held; ++i) {
        clock.step(sim, 1.0 / 60.0);
        ASSERT_LE(bus->distance, 250.25);
    }
    ASSERT_TRUE(bus->held);
    EXPECT_DOUBLE_EQ(bus->distance, 250.25);
    EXPECT_DOUBLE_EQ(bus->speed, 0.0);
    clock.run(sim, 1.0);
    EXPECT_DOUBLE_EQ(bus->distance, 250.25);

    // Released, it drives on.
    bus->release();
    clock.run(sim, 0.5);
    // Half a second at 140 pixels per second squared covers about 17.5 pixels, which brings the
    // bus to about 267.
    EXPECT_GT(bus->distance, 260.0);
}

// A route over two lanes has three pieces: 0 is the west lane, 1 the link through the junction and
// 2 the east lane. The hold point is on piece 2, so it must not slow or stop the bus at distance
// 30 of an earlier piece.
TEST(StepHold, AHoldPointOnALaterPieceIsReached) {
    auto net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    // The signal stays green for the whole approach.
    const RoadNode* junction = west->end_node;
    double green = 0.0;
    // Looks for a moment that is green both now and half a second later. The bus has 20 pixels to
    // go at 80 or more, so it passes the line within 0.25 seconds.
    while (!junction->is_green(west->signal_group, green + 0.5) ||
           !junction->is_green(west->signal_group, green)) {
        green += 0.01;
    }
    TrafficSim sim;
    sim.setup(*net);
    auto bus = make_body(Vehicle::BUS, lane_route(*net, {west, east}));
    ASSERT_TRUE(sim.add_vehicle_at(*bus, 0, west->length() - 20.0));
    bus->speed = 80.0;
    bus->hold_at(2, 30.0);
    StepClock clock;
    clock.now.sim_seconds = green;
    for (int i = 0; i < 120 && !bus->held; ++i) clock.step(sim, 1.0 / 60.0);
    ASSERT_TRUE(bus->held);
    EXPECT_EQ(bus->piece_index, 2);
    EXPECT_DOUBLE_EQ(bus->distance, 30.0);
}

// --- signals ---------------------------------------------------------------

class SignalTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    const RoadNode* junction = west->end_node;
    TrafficSim sim;

    void SetUp() override {
        ASSERT_GE(west->signal_group, 0);
        sim.setup(*net);
    }
    // The first moment at or after `from` that passes the test.
    template <class Test>
    double first_time(Test test, double from = 0.0) const {
        // Walks forward in hundredths of a second and ends only when the test passes, so the
        // condition must be one that the signal's cycle does reach.
        double t = from;
        while (!test(t)) t += 0.01;
        return t;
    }
    bool red(double t) const { return !junction->is_green(west->signal_group, t); }
    bool yellow(double t) const {
        return junction->traffic_signal->is_yellow(west->signal_group, t);
    }
};

TEST_F(SignalTest, YellowGoesAndRedStopsTwoPixelsBeforeTheLaneEnd) {
    // Asking for red three seconds later as well avoids a moment just before the light turns.
    const double red_at = first_time([this](double t) { return red(t) && red(t + 3.0); });
    // The extra 0.05 moves the time off the very edge of the yellow phase.
    const double yellow_at = first_time([this](double t) { return yellow(t); }) + 0.05;
    auto car = make_body(Vehicle::CAR, lane_route(*net, {west, east}));
    ASSERT_TRUE(sim.add_vehicle_at(*car, 0, west->length() - 20.0));

    car->speed = 110.0;
    sim.step(1.0 / 60.0, {yellow_at, 0.0});
    EXPECT_DOUBLE_EQ(car->speed, 110.0);

    // Placing the same car again puts it back 20 pixels before the lane end, undoing the move of
    // the first step.
    ASSERT_TRUE(sim.add_vehicle_at(*car, 0, west->length() - 20.0));
    car->speed = 110.0;
    sim.step(1.0 / 60.0, {red_at, 0.0});
    // The stop line is 2 pixels before the lane end, so 18 remain. Unlike at a hold point, no 8 is
    // added to the speed.
    EXPECT_NEAR(car->speed, (18.0 / 0.42), 1e-9);
}

// With a speed of distance left / 0.42 the car closes in on the stop line ever more slowly and
// never quite reaches it. That is why the checks allow half a pixel and a speed below 1 instead of
// exact values.
TEST_F(SignalTest, ACarWaitsAtRedOnItsLane) {
    const double red_at = first_time([this](double t) { return red(t) && red(t + 3.0); });
    auto car = make_body(Vehicle::CAR, lane_route(*net, {west, east}));
    ASSERT_TRUE(sim.add_vehicle_at(*car, 0, west->length() - 120.0));
    car->speed = 110.0;
    StepClock clock;
    clock.now.sim_seconds = red_at;
    clock.run(sim, 3.0);
    EXPECT_EQ(car->piece_index, 0);
    EXPECT_LE(car->distance, west->length() - 2.0);
    EXPECT_GT(car->distance, west->length() - 2.5);
    EXPECT_LT(car->speed, 1.0);
    // Once the light turns, it drives through the junction.
    clock.now.sim_seconds =
        first_time([this](double t) { return !red(t) && !red(t + 2.0); }, red_at);
    clock.run(sim, 2.0);
    EXPECT_EQ(car->piece_index, 2);
}

// --- broken track and wire -----------------------------------------------------

struct BrokenCase {
    Vehicle::Kind kind;
    bool track_broken;
    bool wire_broken;
    bool slowed;
};

class BrokenInfraTest : public StepTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenInfraTest, OnlyTheTypeThatNeedsItIsSlowed) {
    RoadEdge* edge = net->edges()[0].get();
    // An edge counts as broken while the game clock is before this time. The run of one second
    // passes far less than 600 game minutes, so a broken case stays broken to the end; a time one
    // minute in the past counts as repaired.
    edge->track_broken_until =
        GetParam().track_broken ? clock.now.game_minutes + 600.0 : clock.now.game_minutes - 1.0;
    edge->wire_broken_until = GetParam().wire_broken ? clock.now.game_minutes + 600.0 : -1.0;
    auto body = put(GetParam().kind, forward, 10.0, 60.0);
    clock.run(sim, 1.0);
    if (GetParam().slowed) {
        // A tram on broken track, or a trolley on a broken wire, drops from 60 to 15. A trolley
        // ignores the track and a tram ignores the wire.
        EXPECT_DOUBLE_EQ(body->speed, 15.0);
    } else {
        EXPECT_DOUBLE_EQ(body->speed, std::min(body->max_speed, forward->speed_limit));
        EXPECT_GT(body->speed, 100.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenInfraTest,
                         ::testing::Values(BrokenCase{Vehicle::TRAM, true, false, true},
                                           BrokenCase{Vehicle::BUS, true, true, false},
                                           BrokenCase{Vehicle::CAR, true, true, false},
                                           BrokenCase{Vehicle::TROLLEY, false, true, true},
                                           BrokenCase{Vehicle::TROLLEY, true, false, false},
                                           BrokenCase{Vehicle::TRAM, false, true, false}));

// The tram starts on piece 1, the link inside the junction, while the track of every edge is
// broken. It must speed up as usual, to 80 + 140 / 60 = 82.3 or the link's own limit, and not fall
// to 15.
TEST(StepBrokenInfra, JunctionLanesNeverSlowAnybody) {
    auto net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    for (const auto& edge : net->edges()) edge->track_broken_until = 1e9;
    TrafficSim sim;
    sim.setup(*net);
    auto tram = make_body(Vehicle::TRAM, lane_route(*net, {west, east}));
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 1, 0.0));
    tram->speed = 80.0;
    sim.step(1.0 / 60.0, {0.0, 0.0});
    EXPECT_DOUBLE_EQ(tram->speed, std::min(tram->piece(1).lane->speed_limit, 80.0 + 140.0 / 60.0));
}

// --- merging -------------------------------------------------------------------

// Two cars crossing the junction onto the east lane: one straight from the
// west, one turning left from the north.
class MergeTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    Lane* north = net->edges()[2]->lanes_forward[0];
    TrafficSim sim;
    // The order of these two declarations matters: the straight car is made first and so gets the
    // lower serial, which decides ties in the tests below.
    std::unique_ptr<Vehicle> straight = make_body(Vehicle::CAR, lane_route(*net, {west, east}));
    std::unique_ptr<Vehicle> turning = make_body(Vehicle::CAR, lane_route(*net, {north, east}));

    void SetUp() override { sim.setup(*net); }
    // Puts a car on its junction link with its front the given number of pixels before the exit.
    // Links differ in length, so places are compared by what is left to the exit and not by
    // distance driven.
    void place(Vehicle& car, double left) {
        const RoutePiece& link = car.piece(1);
        ASSERT_TRUE(sim.add_vehicle_at(car, 1, link.to - left));
        car.speed = 60.0;
    }
};

TEST_F(MergeTest, TheBodyNearerTheExitGoesFirst) {
    // The link must be longer than 35 pixels, or the turning car could not stand that far from its
    // end.
    ASSERT_GT(turning->piece(1).length(), 35.0);
    place(*straight, 10.0);
    place(*turning, 35.0);
    EXPECT_EQ(east->incoming.size(), 2u);
    sim.step(1.0 / 60.0, {0.0, 0.0});
    // The turning car follows the straight one as if both were in one lane: 35 - 10 between the
    // fronts, less the leader's length of 15, leaves a gap of 10 and a speed of 6 / 0.7, about
    // 8.6.
    EXPECT_DOUBLE_EQ(turning->speed, TrafficSim::follow_speed(35.0 - 10.0 - 15.0));
    EXPECT_DOUBLE_EQ(straight->speed, 60.0 + 140.0 / 60.0);
}

// The turning car is placed first on purpose, so the winner is decided by the serial and not by
// the order of placing. The loser sees a gap of 20 - 20 - 15 = -15, which gives speed 0.
TEST_F(MergeTest, OfTwoEquallyNearTheOlderGoesFirst) {
    place(*turning, 20.0);
    place(*straight, 20.0);
    ASSERT_LT(straight->serial, turning->serial);
    sim.step(1.0 / 60.0, {0.0, 0.0});
    EXPECT_DOUBLE_EQ(turning->speed, 0.0);
    EXPECT_GT(straight->speed, 60.0);
}

// --- tram reversal ----------------------------------------------------------------

TEST_F(StepTest, ATramStopsShortOfItsReversalWaitsAndSwapsEnds) {
    auto tram = make_body(Vehicle::TRAM, reversal_route(*net, forward, backward, 60.0));
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 0, 250.0));
    tram->speed = 60.0;
    const double dt = 1.0 / 60.0;
    double wait_began = -1.0;
    double ready_at = -1.0;
    for (int i = 0; i < 600 && tram->piece_index == 0; ++i) {
        clock.step(sim, dt);
        // Once the tram is on the arc its distance counts along another piece, so the checks
        // below, made for the forward lane, no longer apply.
        if (tram->piece_index != 0) break;
        // Until piece 1 is marked as ready to enter, the front must stay at least 1 pixel short of
        // the lane end; the mark lifts that limit.
        if (tram->reverse_ready_piece != 1) {
            ASSERT_LE(tram->distance, forward->length() - 1.0 + 1e-9);
        }
        // A value of -1 means no wait is running. The wait starts only when the tram is nearly at
        // rest close to the stopping place, and it stores the game minute at which it ends.
        if (wait_began < 0.0 && tram->reverse_until >= 0.0) {
            wait_began = clock.now.sim_seconds;
            EXPECT_DOUBLE_EQ(tram->reverse_until, clock.now.game_minutes + 10.0);
            EXPECT_GT(tram->distance, forward->length() - 3.0);
            EXPECT_LT(tram->speed, 3.0);
        }
        if (ready_at < 0.0 && tram->reverse_ready_piece == 1) ready_at = clock.now.sim_seconds;
    }
    ASSERT_GE(wait_began, 0.0);
    ASSERT_GE(ready_at, 0.0);
    ASSERT_EQ(tram->piece_index, 1);
    // Ten game minutes are 0.42 simulation seconds.
    EXPECT_NEAR(ready_at - wait_began, 10.0 / 24.0, dt);
    // On the arc the tram's front stands where its rear was.
    EXPECT_DOUBLE_EQ(tram->distance, tram->length);
    // Both marks are cleared on entering the arc, so that a later reversal would begin with a wait
    // of its own.
    EXPECT_EQ(tram->reverse_ready_piece, -1);
    EXPECT_EQ(tram->reverse_until, -1.0);

    clock.run(sim, 2.0);
    EXPECT_EQ(tram->piece_index, 2);
    EXPECT_GT(tram->distance, 60.0);
}

TEST_F(StepTest, ABusDoesNotWaitBeforeATurnBack) {
    auto bus = make_body(Vehicle::BUS, reversal_route(*net, forward, backward, 60.0));
    ASSERT_TRUE(sim.add_vehicle_at(*bus, 0, 390.0));
    bus->speed = 60.0;
    clock.run(sim, 0.5);
    EXPECT_GE(bus->piece_index, 1);
    EXPECT_EQ(bus->reverse_until, -1.0);
}

// --- single track ---------------------------------------------------------------

// Trams meet from both ends of a single-track avenue between two streets.
class SingleTrackTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = street_avenue_street();
    RoadEdge* west = net->edges()[0].get();
    RoadEdge* avenue = net->edges()[1].get();
    RoadEdge* east = net->edges()[2].get();
    TrafficSim sim;
    StepClock clock;

    void SetUp() override {
        for (RoadEdge* edge : {west, avenue, east}) edge->has_track = true;
        avenue->track_mode = RoadEdge::BOTH;
        sim.setup(*net);
    }
    // Builds the same three-lane trip in either direction by swapping the outer streets. The route
    // has five pieces, with the avenue as piece 2 and the far street as piece 4, and the tram
    // starts 100 pixels before the end of piece 0.
    std::unique_ptr<Vehicle> tram(bool eastbound) {
        const bool f = eastbound;
        auto body = make_body(
            Vehicle::TRAM, lane_route(*net, {(f ? west : east)->tram_lane(f), avenue->tram_lane(f),
                                             (f ? east : west)->tram_lane(f)}));
        EXPECT_TRUE(sim.add_vehicle_at(*body, 0, body->piece(0).to - 100.0));
        body->speed = 60.0;
        return body;
    }
    bool on_avenue(const Vehicle& body) const { return body.lane() && body.lane()->edge == avenue; }
};

TEST_F(SingleTrackTest, TheFirstTramInTheListTakesTheTrackAndTheOtherWaits) {
    auto first = tram(true);
    auto second = tram(false);
    // Placing trams claims nothing; the avenue is given out during a step. Both trams are equally
    // far from it, so the first in the list gets it.
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(avenue->id)), nullptr);
    clock.step(sim, 1.0 / 60.0);
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(avenue->id)), first.get());

    bool second_waited = false;
    for (int i = 0; i < 60 * 30 && second->piece_index < 4; ++i) {
        clock.step(sim, 1.0 / 60.0);
        ASSERT_FALSE(on_avenue(*first) && on_avenue(*second));
        // The second tram started at 60, so a speed below 1 on piece 0 means it was made to stop,
        // no nearer than 2 pixels to the end of its street.
        if (second->piece_index == 0 && second->speed < 1.0) {
            second_waited = true;
            EXPECT_LE(second->distance, second->piece(0).to - 2.0 + 1e-9);
        }
    }
    EXPECT_TRUE(second_waited);
    EXPECT_EQ(first->piece_index, 4);
    EXPECT_EQ(second->piece_index, 4);
    // Both are back on ordinary track, so nobody holds the avenue.
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(avenue->id)), nullptr);
    EXPECT_TRUE(first->zone_keys.empty());
}

// The loops end at the first step that shows the awaited piece, so the avenue must be held on
// piece 2 and already be free when the tram turns up on piece 4.
TEST_F(SingleTrackTest, ATramKeepsTheTrackUntilItIsBackOnOrdinaryTrack) {
    auto only = tram(true);
    for (int i = 0; i < 600 && only->piece_index < 2; ++i) clock.step(sim, 1.0 / 60.0);
    ASSERT_EQ(only->piece_index, 2);
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(avenue->id)), only.get());
    for (int i = 0; i < 600 && only->piece_index < 4; ++i) clock.step(sim, 1.0 / 60.0);
    ASSERT_EQ(only->piece_index, 4);
    EXPECT_EQ(sim.zone_holder(ZoneKey::edge(avenue->id)), nullptr);
}

// --- congestion -------------------------------------------------------------------

class CongestionTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = straight_street(200.0);
    RoadEdge* edge = net->edges()[0].get();
    Lane* forward = edge->lanes_forward[0];
    TrafficSim sim;
    std::vector<std::unique_ptr<Vehicle>> bodies;

    void SetUp() override {
        ASSERT_DOUBLE_EQ(edge->length(), 200.0);
        sim.setup(*net);
        for (double at : {20.0, 60.0, 100.0, 140.0, 180.0}) {
            bodies.push_back(make_body(Vehicle::BUS, {{forward, 0.0, forward->length(), false}}));
            bodies.back()->length = 15.0;
            ASSERT_TRUE(sim.add_vehicle_at(*bodies.back(), 0, at));
            bodies.back()->broken = true;
        }
    }
};

// Five stopped bodies on 200 pixels count as a raw value of 1, and each sample moves the stored
// value a quarter of the way there: 0.25, 0.4375, 0.578125. Samples are half a second apart,
// starting with the first step, so every other step of 0.25 leaves the value alone. These
// fractions are exact in binary, so plain equality works.
TEST_F(CongestionTest, StoppedBodiesFillTheEdgeSmoothedOverThreeSamples) {
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        sim.step(0.25, {});
        seen.push_back(edge->congestion);
    }
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.25, 0.4375, 0.4375, 0.578125}));
}

TEST_F(CongestionTest, HeldBodiesDoNotCount) {
    for (auto& body : bodies) {
        body->broken = false;
        body->hold_at(0, body->distance);
        body->held = true;
    }
    sim.step(0.5, {});
    EXPECT_DOUBLE_EQ(edge->congestion, 0.0);
}

TEST_F(CongestionTest, FewBodiesAtSpeedCountLittle) {
    for (std::size_t i = 1; i < bodies.size(); ++i) sim.remove_vehicle(*bodies[i]);
    // One body at half the limit on 200 pixels: a fifth crowded, half slowed.
    bodies[0]->broken = false;
    bodies[0]->speed = forward->speed_limit / 2.0;
    // Its own top speed is lowered too, or the body would speed up during the step and no longer
    // be at half the limit when measured.
    bodies[0]->max_speed = forward->speed_limit / 2.0;
    sim.step(0.01, {});
    EXPECT_NEAR(edge->congestion, 0.25 * (0.5 * 0.2), 1e-12);
}

// --- lane order ----------------------------------------------------------------------

TEST_F(StepTest, LanesThatChangedAreSortedFrontFirst) {
    auto a = put(Vehicle::BUS, forward, 100.0);
    auto b = put(Vehicle::BUS, forward, 50.0);
    a->broken = true;
    b->broken = true;
    // Adding the buses left the list as a, b. Both are broken and stand still, so only this change
    // makes the order wrong, and the step must sort it by distance again.
    b->distance = 150.0;  // set past its leader by hand
    clock.step(sim, 0.05);
    EXPECT_EQ(forward->vehicles, (std::vector<Vehicle*>{b.get(), a.get()}));
}

// --- long frames ------------------------------------------------------------------------

TEST_F(SignalTest, ALongFrameDoesNotRunARedLight) {
    const double red_at = first_time([this](double t) { return red(t - 1.0) && red(t); });
    auto car = make_body(Vehicle::CAR, lane_route(*net, {west, east}));
    ASSERT_TRUE(sim.add_vehicle_at(*car, 0, west->length() - 60.0));
    car->speed = 110.0;
    sim.step(1.0, {red_at, 0.0});
    EXPECT_EQ(car->piece_index, 0);
    EXPECT_LE(car->distance, west->length() - 2.0);
}

TEST_F(StepTest, ALongFrameDoesNotDriveThroughAStoppedBody) {
    auto leader = put(Vehicle::BUS, forward, 200.0);
    leader->broken = true;
    auto car = put(Vehicle::CAR, forward, 200.0 - 34.0 - 30.0, 110.0);
    clock.step(sim, 1.0);
    EXPECT_GE(leader->distance - leader->length - car->distance, TrafficSim::MIN_GAP);
    EXPECT_EQ(forward->vehicles, (std::vector<Vehicle*>{leader.get(), car.get()}));
}

// A frame of 0.3 is driven as three steps of 0.1 with speeds 14, 28 and 42, reaching 10 + 8.4 =
// 18.4. One undivided step would move at 42 throughout and reach 22.6.
TEST_F(StepTest, ALongFrameIsDrivenAsShortSteps) {
    auto whole = put(Vehicle::CAR, forward, 10.0);
    TrafficSim other;
    other.setup(*net);
    // The comparison car uses the other lane of the shared network, so neither car can become the
    // other's leader.
    auto parts = make_body(Vehicle::CAR, {{backward, 0.0, backward->length(), false}});
    ASSERT_TRUE(other.add_vehicle_at(*parts, 0, 10.0));

    sim.step(0.3, {0.3, 7.2});
    for (int k = 1; k <= 3; ++k) other.step(0.1, {0.1 * k, 2.4 * k});
    EXPECT_NEAR(whole->distance, parts->distance, 1e-9);
    EXPECT_NEAR(whole->speed, parts->speed, 1e-9);
    EXPECT_NEAR(whole->speed, 42.0, 1e-9);
}

// --- after a reversal ---------------------------------------------------------------

// A tram's reversal arc joins the lane part-way: a body standing behind that
// place is not in the tram's way, one beyond it is.
TEST_F(StepTest, OnlyBodiesBeyondWhereTheRouteJoinsALaneLeadIt) {
    // The tram is 44 long and joins at 60, so it fills 16 to 60 on coming out. A front at 10 is
    // clear of that stretch.
    auto behind = put(Vehicle::BUS, backward, 10.0);
    behind->hold_at(0, 10.0);
    behind->held = true;
    auto tram = make_body(Vehicle::TRAM, reversal_route(*net, forward, backward, 60.0));
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 1, 44.0));
    tram->speed = 20.0;
    clock.run(sim, 1.5);
    EXPECT_EQ(tram->piece_index, 2);
    EXPECT_EQ(backward->vehicles, (std::vector<Vehicle*>{tram.get(), behind.get()}));

    // A bus whose rear reaches back over the joining place blocks the tram.
    auto ahead = put(Vehicle::BUS, backward, 80.0);
    ahead->broken = true;
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 1, 44.0));
    tram->speed = 20.0;
    clock.step(sim, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(tram->speed, 0.0);
}

// --- the game clock ------------------------------------------------------------------

TEST(StepGameClock, WithAGameStateTheStepReadsItsClock) {
    const test_support::TempFolder folder("traffic_step_clock_test");
    {
        Profile profile(folder.path());
        GameState state(profile);
        auto net = straight_street(400.0);
        RoadEdge* edge = net->edges()[0].get();
        edge->track_broken_until = state.game_minutes + 12.0;
        TrafficSim sim;
        sim.setup(*net, &state);
        auto tram = make_body(Vehicle::TRAM, {{edge->lanes_forward[0], 0.0, 400.0, false}});
        ASSERT_TRUE(sim.add_vehicle_at(*tram, 0, 10.0));
        tram->speed = 60.0;
        // No clock is passed here, so the time comes from the game state given to setup. It is
        // still 12 minutes before the repair, and the tram drops to 15.
        sim.step(0.05);
        EXPECT_DOUBLE_EQ(tram->speed, 15.0);
        state.advance_time(1.0);  // 24 game minutes: repaired
        sim.step(0.05);
        EXPECT_DOUBLE_EQ(tram->speed, 15.0 + 140.0 * 0.05);
    }
}
