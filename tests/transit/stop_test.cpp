/*
 * Exercises a transit stop from its placement on a road through catchment, queueing, routing,
 * service and upgrades to its costs and save record. Tables of inputs and expected results drive
 * the parameterised suites, while the plain tests cover sequences in which earlier calls change
 * later answers. The current time is passed in as a number, so a test picks its own moments and
 * nothing waits on a real clock. Stops are locals that refer to one another by id or link, and
 * only the tests of placement and of loading onto a road build a network. The expected figures
 * follow from the stop's tuning values, so changing one of those means recomputing the matching
 * cases here.
 */
#include "transit/stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/json_fields.h"
#include "platform/rng.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"
#include "transit/support/stop_fixtures.h"
#include "transit/transit_line.h"

namespace {

// Minutes in a day, the unit in which the upgrade times below are given.
constexpr double DAY = 1440.0;

// Compares the axes separately, so the tolerance bounds the error in x and in y rather than the
// distance between the points.
void expect_near_point(Vec2 actual, Vec2 expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

// ---- Placement ----

struct PlacementCase {
    const char* label;
    int road_type;
    StopKind kind;
    // Distance from the curb point to the sign, measured to the right of travel. The test adds it
    // to y as it stands, which holds because its cases run in direction 0, eastward.
    double sign_offset;
    // Read for trams only: true expects the innermost road lane, false expects the edge's own tram
    // lane.
    bool
        inner_lane;  // the stop lane is the innermost road lane rather than the curb or median lane
};

class StopPlacement : public testing::TestWithParam<PlacementCase> {};

// Direction 0 is the forward side of edge 0, so the expected lane is looked up with true. A bus
// takes the curb lane, a tram the tram lane, and a tram on a street without one falls back to the
// innermost lane. The stop's position is its sign, not its curb point, and platform_back points
// against travel, hence (-1, 0) for an eastbound stop. The name comes from the road, and the
// radius from the kind: 210 for trams, 170 for buses.
TEST_P(StopPlacement, HaltsOnItsLaneAndSignsToTheRight) {
    const auto& c = GetParam();
    auto roads = lone_road(c.road_type, "Elm Road");
    Stop stop;
    ASSERT_TRUE(stop.setup(*roads, 0, 0.5, c.kind));
    const RoadEdge& edge = *roads->edges()[0];
    const Lane* expected_lane = c.kind == StopKind::TRAM ? (c.inner_lane ? edge.innermost_lane(true)
                                                                         : edge.tram_lane_forward)
                                                         : edge.curb_lane(true);
    ASSERT_NE(expected_lane, nullptr);
    EXPECT_EQ(stop.lane(*roads), expected_lane);
    expect_near_point(stop.curb_point, expected_lane->sample(expected_lane->length() / 2.0));
    // West to east: the right-hand side is +y.
    expect_near_point(stop.sign_point, stop.curb_point + Vec2{0.0, c.sign_offset});
    expect_near_point(stop.position(), stop.sign_point);
    expect_near_point(stop.platform_back(), {-1.0, 0.0});
    EXPECT_EQ(stop.stop_name, "Elm Road");
    EXPECT_DOUBLE_EQ(stop.radius, c.kind == StopKind::TRAM ? 210.0 : 170.0);
}

// The lambda turns the label into the last part of the test name, so labels have to be unique
// within a table and may hold only letters, digits and underscores. The sign stands 9.5 from the
// lane except for the tram on the avenue's median lane, where it is 8.
INSTANTIATE_TEST_SUITE_P(
    Roads, StopPlacement,
    testing::Values(PlacementCase{"BusOnStreet", RoadTypes::STREET, StopKind::BUS, 9.5, false},
                    PlacementCase{"BusOnAvenue", RoadTypes::AVENUE, StopKind::BUS, 9.5, false},
                    PlacementCase{"TramOnAvenueMedian", RoadTypes::AVENUE, StopKind::TRAM, 8.0,
                                  false},
                    PlacementCase{"TramOnStreet", RoadTypes::STREET, StopKind::TRAM, 9.5, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A plain test can share the name of the parameterised suite because the instantiated cases are
// registered as Roads/StopPlacement. The position 0.25 is off the middle on purpose: measuring
// from the wrong end of the lane would give a different point, which 0.5 would hide.
TEST(StopPlacement, BackwardDirectionFacesWest) {
    auto roads = lone_road(RoadTypes::STREET, "Elm Road");
    Stop stop;
    ASSERT_TRUE(stop.setup(*roads, 1, 0.25));
    const Lane* curb = roads->edges()[0]->curb_lane(false);
    expect_near_point(stop.curb_point, curb->sample(curb->length() * 0.25));
    // Travelling west, right is -y.
    expect_near_point(stop.sign_point, stop.curb_point + Vec2{0.0, -9.5});
    expect_near_point(stop.platform_back(), {1.0, 0.0});
}

// With the track running forward only, a backward tram stop has no lane to halt on, so lane() is
// null. Placement still succeeds and takes its curb point from the backward curb lane, so a true
// result from setup does not promise a lane. Loading the same situation from a record returns
// false instead, as the last save test shows.
TEST(StopPlacement, TramStopWhoseTrackWasRelaidOneWayStillPlaces) {
    auto roads = lone_road(RoadTypes::AVENUE, "Grand Avenue");
    RoadEdge& edge = *roads->edges()[0];
    edge.has_track = true;
    edge.track_mode = RoadEdge::FORWARD;
    Stop stop;
    ASSERT_TRUE(stop.setup(*roads, 1, 0.5, StopKind::TRAM));
    EXPECT_EQ(stop.lane(*roads), nullptr);
    const Lane* curb = edge.curb_lane(false);
    expect_near_point(stop.curb_point, curb->sample(curb->length() / 2.0));
}

// Direction ids 0 and 1 are the two ways along the single edge, so 2 is the first one past the end
// and -1 covers the other side. A refused setup must leave the lane unset and the name untouched.
TEST(StopPlacement, UnknownDirectionPlacesNothing) {
    auto roads = lone_road(RoadTypes::STREET, "Elm Road");
    for (const int dir : {2, 999, -1}) {
        Stop stop;
        EXPECT_FALSE(stop.setup(*roads, dir, 0.5)) << dir;
        EXPECT_EQ(stop.lane(*roads), nullptr) << dir;
        EXPECT_EQ(stop.stop_name, "") << dir;
    }
}

// ---- Catchment rings ----

struct RingCase {
    // Distance from the stop, in the same unit as the radius of 170 used by the test.
    double distance;
    // Index counted outward from 0, or -1 beyond the radius.
    int ring;
    double weight;
};

class StopRings : public testing::TestWithParam<RingCase> {};

// ring_of and ring_weight are two ways to the same weight, so both are held to the same figure.
TEST_P(StopRings, WeightFallsAcrossEachRing) {
    const auto& c = GetParam();
    const Stop::Ring ring = Stop::ring_of(c.distance, 170.0);
    EXPECT_EQ(ring.index, c.ring);
    EXPECT_NEAR(ring.weight, c.weight, 1e-9);
    EXPECT_NEAR(Stop::ring_weight(c.distance, 170.0), c.weight, 1e-9);
}

// The cases fit straight lines between ring edges at 0.45, 0.75 and 1.0 of the radius, with
// weights 1.0 at the centre and 0.85, 0.55 and 0.35 at those edges. An edge belongs to the inner
// ring: 76.5 is 0.45 * 170 and still ring 0. Halfway across ring 1, at 102, the weight is (0.85 +
// 0.55) / 2 = 0.7. The weight does not fade to zero at the rim but drops from 0.35 straight to 0
// just past 170.
INSTANTIATE_TEST_SUITE_P(Radius170, StopRings,
                         testing::Values(RingCase{0.0, 0, 1.0}, RingCase{76.5, 0, 0.85},
                                         RingCase{102.0, 1, 0.7}, RingCase{127.5, 1, 0.55},
                                         RingCase{148.75, 2, 0.45}, RingCase{170.0, 2, 0.35},
                                         RingCase{170.01, -1, 0.0}));

// The access view is a snapshot taken by access_stop(), so it is fetched again after the
// destinations are set. Having a destination is what turns served on, without a line or a vehicle.
TEST(StopAccess, CityLifeSeesCurbRadiusSatisfactionAndService) {
    Stop stop, other;
    stop.curb_point = {12.0, 34.0};
    stop.radius = 210.0;
    stop.satisfaction = 0.4;
    EXPECT_FALSE(stop.access_stop().served);
    stop.set_destinations({other.link()});
    const AccessStop seen = stop.access_stop();
    EXPECT_TRUE(seen.served);
    expect_near_point(seen.curb_point, {12.0, 34.0});
    EXPECT_DOUBLE_EQ(seen.radius, 210.0);
    EXPECT_DOUBLE_EQ(seen.satisfaction, 0.4);
}

// ---- The waiting queue ----

class StopQueue : public testing::Test {
protected:
    Stop stop, a, b, c;
    void add(Stop& destination, int n) {
        for (int i = 0; i < n; ++i) stop.add_passenger(destination.id());
    }
};

// Room for 5 is spent in the given order: all 3 for a board first, then 2 of the 4 for b, leaving
// 2. A group taken completely disappears from waiting() instead of staying as a zero entry. The
// revision has to rise because the visible queue changed.
TEST_F(StopQueue, TakesDestinationByDestinationUntilTheRoomIsUsed) {
    add(a, 3);
    add(b, 4);
    const std::uint64_t before = stop.revision();
    const StopId order[] = {a.id(), b.id()};
    const Stop::Counts taken = stop.take_passengers(order, 5);
    EXPECT_EQ(taken, (Stop::Counts{{a.id(), 3}, {b.id(), 2}}));
    EXPECT_EQ(stop.waiting(), (Stop::Counts{{b.id(), 2}}));
    EXPECT_EQ(stop.waiting_total(), 2);
    EXPECT_GT(stop.revision(), before);
}

// A negative room counts as no room. The revision must stay equal, not merely small, since a
// higher one would signal a change where none happened.
TEST_F(StopQueue, NoRoomTakesNothingAndDoesNotRedraw) {
    add(a, 3);
    const StopId order[] = {a.id()};
    for (const std::int64_t room : {0, -4}) {
        const std::uint64_t before = stop.revision();
        EXPECT_TRUE(stop.take_passengers(order, room).empty()) << room;
        EXPECT_EQ(stop.revision(), before) << room;
        EXPECT_EQ(stop.waiting_for(a.id()), 3);
    }
}

// The caller's order wins over the order of arrival: a queued first, yet b is served first and a
// gets the one place left of three. The destination without riders is absent from the result
// rather than listed with 0.
TEST_F(StopQueue, SkipsDestinationsWithNobodyAndFollowsTheGivenOrder) {
    add(a, 2);
    add(b, 2);
    const StopId order[] = {c.id(), b.id(), a.id()};
    EXPECT_EQ(stop.take_passengers(order, 3), (Stop::Counts{{b.id(), 2}, {a.id(), 1}}));
}

// The queue keeps its groups in the order they formed, and an emptied group loses its place. Once
// a has been taken, a new rider for a starts a group behind b.
TEST_F(StopQueue, AGroupThatEmptiedQueuesBehindTheOthers) {
    add(a, 1);
    add(b, 1);
    const StopId only_a[] = {a.id()};
    stop.take_passengers(only_a, 1);
    add(a, 1);
    ASSERT_EQ(stop.waiting().size(), 2u);
    EXPECT_EQ(stop.waiting()[0].first, b.id());
    EXPECT_EQ(stop.waiting()[1].first, a.id());
}

// The stop's own id and NO_STOP are dropped silently. Either one would otherwise create a group
// that no vehicle could carry anywhere.
TEST_F(StopQueue, NeverQueuesForItself) {
    stop.add_passenger(stop.id());
    stop.add_passenger(NO_STOP);
    EXPECT_EQ(stop.waiting_total(), 0);
    EXPECT_TRUE(stop.waiting().empty());
}

struct TransferCase {
    const char* label;
    int already_waiting;
    // May be negative, which has to be treated as nobody.
    std::int64_t offered;
    int destination;  // 0: a served destination, 1: the stop itself, 2: a stop it does not serve
    // How many are accepted. The test expects this figure three times: as the return value, as the
    // growth of the queue and in transfers_today.
    std::int64_t queued;
};

class StopTransfers : public testing::TestWithParam<TransferCase> {};

// Transfers that do not fit are refused, and the return value is how a caller learns the number
// accepted. The last check makes sure nobody ends up waiting for the stop they are standing at.
TEST_P(StopTransfers, QueueOnlyWhatFitsForAServedDestination) {
    const auto& p = GetParam();
    Stop stop, served, unserved;
    serve(stop, {&served});
    for (int i = 0; i < p.already_waiting; ++i) stop.add_passenger(served.id());
    const Stop& target = p.destination == 0 ? served : p.destination == 1 ? stop : unserved;
    EXPECT_EQ(stop.add_transfers(target.id(), p.offered), p.queued);
    EXPECT_EQ(stop.waiting_total(), p.already_waiting + p.queued);
    EXPECT_EQ(stop.transfers_today, p.queued);
    EXPECT_EQ(stop.waiting_for(stop.id()), 0);
}

// A level 1 stop holds 40, so with 38 waiting only 2 of 5 fit and with 40 none do. A count of -3
// must leave both the queue and the day's counter as they were.
INSTANTIATE_TEST_SUITE_P(Capacity40, StopTransfers,
                         testing::Values(TransferCase{"TwoPlacesLeft", 38, 5, 0, 2},
                                         TransferCase{"Roomy", 10, 5, 0, 5},
                                         TransferCase{"Full", 40, 5, 0, 0},
                                         TransferCase{"ToItself", 10, 5, 1, 0},
                                         TransferCase{"NotServed", 10, 5, 2, 0},
                                         TransferCase{"NegativeCount", 10, -3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// return_passengers ignores capacity, so 40 waiting plus 3 handed back gives 43; dropping the
// extra riders would make them vanish. forget_destination and clear_waiting both return how many
// people they removed, and forgetting a destination a second time returns 0.
TEST_F(StopQueue, HandedBackRidersMayOverfillAndForgettingDropsTheGroup) {
    add(a, 40);
    ASSERT_TRUE(stop.is_full());
    stop.return_passengers(b.id(), 3);
    EXPECT_EQ(stop.waiting_total(), 43);
    EXPECT_EQ(stop.forget_destination(a.id()), 40);
    EXPECT_EQ(stop.forget_destination(a.id()), 0);
    EXPECT_EQ(stop.waiting(), (Stop::Counts{{b.id(), 3}}));
    EXPECT_EQ(stop.waiting_total(), 3);
    EXPECT_EQ(stop.clear_waiting(), 3);
    EXPECT_EQ(stop.waiting_total(), 0);
}

// Levels outside 1 to 4 are clamped in level_info, so 0 reads as level 1 and 5 as level 4.
TEST(StopCapacity, FollowsTheLevel) {
    Stop stop;
    const std::int64_t expected[] = {40, 60, 85, 120};
    for (std::int64_t level = 1; level <= 4; ++level) {
        stop.level = level;
        EXPECT_EQ(stop.capacity(), expected[level - 1]) << level;
    }
    EXPECT_EQ(Stop::level_info(0).capacity, 40);
    EXPECT_EQ(Stop::level_info(5).capacity, 120);
    EXPECT_EQ(Stop::max_level(), 4);
}

// ---- Next hop ----

struct HopCase {
    const char* label;
    bool destination_on_line;
    int via;  // 0: none, 1: a transfer stop on the line, 2: this very stop, 3: a transfer stop off
              // the line
    int expected;  // 0: none, 1: the destination, 2: the transfer stop
};

class StopNextHop : public testing::TestWithParam<HopCase> {};

// A destination on the line is taken directly even when a transfer is on record. Otherwise the
// transfer stop counts, provided the line calls there and it is not this stop. The line always
// contains this stop, so a transfer recorded as here would pass a plain membership check and has
// to be excluded separately. Both forms of next_hop, the one taking a list and the one taking a
// predicate, must give the same answer.
TEST_P(StopNextHop, DirectBeatsTransferAndNeverChangesHere) {
    const auto& p = GetParam();
    Stop here, destination, transfer, elsewhere;
    std::unordered_map<StopId, StopId> via;
    if (p.via == 1) via[destination.id()] = transfer.id();
    if (p.via == 2) via[destination.id()] = here.id();
    if (p.via == 3) via[destination.id()] = elsewhere.id();
    here.set_destinations({destination.link()}, via);
    std::vector<StopId> line{here.id(), transfer.id()};
    if (p.destination_on_line) line.push_back(destination.id());
    const StopId expected = p.expected == 1   ? destination.id()
                            : p.expected == 2 ? transfer.id()
                                              : NO_STOP;
    EXPECT_EQ(here.next_hop(destination.id(), line), expected);
    const auto calls_at = [&line](StopId stop) {
        return std::find(line.begin(), line.end(), stop) != line.end();
    };
    EXPECT_EQ(here.next_hop(destination.id(), calls_at), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopNextHop,
    testing::Values(HopCase{"Direct", true, 0, 1}, HopCase{"DirectDespiteVia", true, 1, 1},
                    HopCase{"ChangeOnTheLine", false, 1, 2}, HopCase{"ChangeHere", false, 2, 0},
                    HopCase{"TransferOffLine", false, 3, 0}, HopCase{"NotCarried", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The lines a stop lists, as they are now.
std::vector<TransitLine*> listed(const Stop& stop) {
    std::vector<TransitLine*> out;
    for (const auto& held : stop.lines()) out.push_back(held.lock().get());
    return out;
}

// Adding a line again neither duplicates it nor moves it to the back, and a null line is ignored.
// Removing the first leaves the second in place.
TEST(StopLines, ALineIsListedOnceInJoiningOrder) {
    Stop stop;
    auto first = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    auto second = std::make_shared<TransitLine>(VehicleType::BUS, 2);
    stop.add_line(first);
    stop.add_line(second);
    stop.add_line(first);
    stop.add_line(nullptr);
    EXPECT_EQ(listed(stop), (std::vector<TransitLine*>{first.get(), second.get()}));
    EXPECT_TRUE(stop.has_line(first.get()));
    stop.remove_line(first.get());
    EXPECT_EQ(listed(stop), (std::vector<TransitLine*>{second.get()}));
    EXPECT_FALSE(stop.has_line(first.get()));
}

// Holding lines weakly means the stop does not keep a dropped line alive, and a lookup by its old
// address must fail. Expired entries are swept out when another line is removed, which is why the
// list ends up empty although only the kept line was named.
TEST(StopLines, ALineThatIsGoneIsNoLongerCalling) {
    Stop stop;
    auto kept = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    auto gone = std::make_shared<TransitLine>(VehicleType::BUS, 2);
    stop.add_line(gone);
    stop.add_line(kept);
    const TransitLine* address = gone.get();
    gone.reset();
    EXPECT_FALSE(stop.has_line(address));
    // A new line, even at the address the old one had, is not the old one.
    auto fresh = std::make_shared<TransitLine>(VehicleType::BUS, 3);
    EXPECT_FALSE(stop.has_line(fresh.get()));
    stop.remove_line(kept.get());  // forgets the gone one on the way
    EXPECT_TRUE(stop.lines().empty());
}

// Clearing has to cover lines, destinations, transfers and waiting riders together. Leaving one
// behind would let the stop go on pointing at something it is no longer linked to.
TEST(StopLines, ClearingLinksDropsEveryReference) {
    Stop stop, other;
    const auto line = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    stop.add_line(line);
    stop.set_destinations({other.link()}, {{other.id(), other.id()}});
    stop.add_passenger(other.id());
    stop.clear_links();
    EXPECT_TRUE(stop.lines().empty());
    EXPECT_FALSE(stop.is_served());
    EXPECT_TRUE(stop.via().empty());
    EXPECT_EQ(stop.waiting_total(), 0);
    EXPECT_FALSE(stop.has_destination(other.id()));
}

// ---- Operating states ----

struct StateCase {
    const char* label;
    // The stop is under construction while this lies after now; at exactly now it is finished.
    double ready_at;
    std::int64_t upgrade_level;
    double condition;
    // The breakdown lasts while this lies after now, so -1 stands for not broken.
    double broken_until;
    bool closed;
    bool out_of_service;
};

class StopStates : public testing::TestWithParam<StateCase> {};

// The two answers differ for a breakdown: a broken stop is out of service but not closed.
// Construction, an upgrade in progress and ruin set both.
TEST_P(StopStates, ClosedAndOutOfService) {
    const auto& p = GetParam();
    Stop stop;
    stop.ready_at = p.ready_at;
    stop.upgrade_level = p.upgrade_level;
    stop.condition = p.condition;
    stop.broken_until = p.broken_until;
    const double now = 1000.0;
    EXPECT_EQ(stop.is_closed(now), p.closed);
    EXPECT_EQ(stop.out_of_service(now), p.out_of_service);
}

// Cases come in pairs around each limit. Ready at 1000.5 is still building while 1000.0 is done, a
// condition of 0.29 is ruined while 0.3 stands, and broken until 1200 counts while 1000 does not.
INSTANTIATE_TEST_SUITE_P(
    Now1000, StopStates,
    testing::Values(StateCase{"Open", 0.0, 0, 1.0, -1.0, false, false},
                    StateCase{"Building", 1000.5, 0, 1.0, -1.0, true, true},
                    StateCase{"JustBuilt", 1000.0, 0, 1.0, -1.0, false, false},
                    StateCase{"UpgradingAtFullCondition", 0.0, 2, 1.0, -1.0, true, true},
                    StateCase{"Ruined", 0.0, 0, 0.29, -1.0, true, true},
                    StateCase{"RuinEdge", 0.0, 0, 0.3, -1.0, false, false},
                    StateCase{"Broken", 0.0, 0, 1.0, 1200.0, false, true},
                    StateCase{"RepairedJustNow", 0.0, 0, 1.0, 1000.0, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Being served depends on the destinations alone. A line by itself does not make the stop served,
// and an empty destination set takes the state away again while the line stays listed.
TEST(StopStates, ServedMeansSomewhereToGoWhateverTheLines) {
    Stop stop, other;
    const auto line = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    stop.add_line(line);
    EXPECT_FALSE(stop.is_served());
    stop.set_destinations({other.link()});
    EXPECT_TRUE(stop.is_served());
    stop.set_destinations({});
    EXPECT_FALSE(stop.is_served());
}

// ---- Service clock and satisfaction ----

TEST(StopService, NoServiceMeansNoWaitAndFullWaitScore) {
    Stop stop, other;
    serve(stop, {&other});
    EXPECT_DOUBLE_EQ(stop.expected_wait(500.0), 0.0);
    stop.update_satisfaction(500.0, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(stop.wait_score, 1.0);
}

// The expected wait is half of the larger of two figures: the average headway and the time since
// the last visit. At 15 the gap is 5, so the headway of 10 rules and gives 5. At 50 the gap is 40
// and gives 20. That wait of 20 yields a score of 1 - 14/24, about 0.42.
TEST(StopService, ALongGapSinceTheLastVisitOutweighsAShortHeadway) {
    Stop stop, other;
    serve(stop, {&other});
    stop.set_service_started(true, 0.0);
    stop.register_bus_visit(10.0, 0, 0);  // headway 10
    ASSERT_DOUBLE_EQ(stop.average_headway(), 10.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(15.0), 5.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(50.0), 20.0);
    stop.update_satisfaction(50.0, 0.0, 1.0);
    EXPECT_NEAR(stop.wait_score, 1.0 - 14.0 / 24.0, 1e-12);
}

// The first measured gap is taken whole, 120 - 100 = 20, instead of being blended with a zero
// start. Later gaps move the average by 0.3 of the difference, so a gap of 10 gives 17. Stopping
// the service clears the average as well as the clock.
TEST(StopService, HeadwaySmoothsAfterTheFirstMeasuredVisit) {
    Stop stop;
    stop.set_service_started(true, 100.0);
    stop.register_bus_visit(120.0, 0, 0);
    EXPECT_DOUBLE_EQ(stop.average_headway(), 20.0);
    stop.register_bus_visit(130.0, 0, 0);
    EXPECT_DOUBLE_EQ(stop.average_headway(), 20.0 + 0.3 * (10.0 - 20.0));
    // Starting again while running keeps the clock where it is.
    stop.set_service_started(true, 500.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(130.0), 17.0 / 2.0);
    stop.set_service_started(false, 600.0);
    EXPECT_FALSE(stop.service_running());
    EXPECT_DOUBLE_EQ(stop.average_headway(), 0.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(700.0), 0.0);
    // A visit with the clock stopped measures nothing but sets it going.
    stop.register_bus_visit(710.0, 0, 0);
    EXPECT_DOUBLE_EQ(stop.average_headway(), 0.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(720.0), 5.0);
}

// Without the restart the gap at 310 would be counted from 0 and give a wait of 155 rather than 5.
// Reopening a stop whose service is not running must not start the clock.
TEST(StopService, ReopeningRestartsTheWaitOnlyWhileServiceRuns) {
    Stop stop;
    stop.reopen(50.0);
    EXPECT_FALSE(stop.service_running());
    stop.set_service_started(true, 0.0);
    stop.reopen(300.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(300.0), 0.0);
    EXPECT_DOUBLE_EQ(stop.expected_wait(310.0), 5.0);
}

// Intended, though it flatters the wait: a vehicle holding for spacing checks in
// every second and so shortens the measured headway.
TEST(StopService, AVehicleHoldingForSpacingPullsTheHeadwayTowardOneSecond) {
    Stop stop;
    stop.set_service_started(true, 0.0);
    stop.register_bus_visit(60.0, 0, 0);
    for (int s = 1; s <= 20; ++s) stop.register_bus_visit(60.0 + s, 0, 0);
    EXPECT_NEAR(stop.average_headway(), 1.0 + 59.0 * std::pow(0.7, 20), 1e-9);
    EXPECT_LT(stop.average_headway(), 1.1);
}

// Both registers are running shares, not counts. Eight riders wanting to board and none boarding
// is a share of 1, weighted 0.3 whether 8 or 80 were left. A visit with nobody waiting lets the
// value decay to 0.21. Arrivals use a weight of 0.05, so a lost rider gives 0.05 and one who stays
// brings it to 0.0475.
TEST(StopService, RegistersFollowVisitsAndArrivals) {
    Stop stop;
    stop.register_bus_visit(1.0, 8, 0);
    EXPECT_DOUBLE_EQ(stop.left_behind(), 0.3);
    stop.register_bus_visit(2.0, 0, 0);  // nobody wanted: nobody left behind
    EXPECT_DOUBLE_EQ(stop.left_behind(), 0.3 * 0.7);
    stop.register_arrival(true);
    EXPECT_DOUBLE_EQ(stop.lost_share(), 0.05);
    stop.register_arrival(false);
    EXPECT_DOUBLE_EQ(stop.lost_share(), 0.05 * 0.95);
}

// The step of 1e9 seconds lets satisfaction reach its target completely. Full wait, crowding and
// fare scores already add up to 0.5 + 0.3 + 0.2 = 1, so a bonus on top has to be cut off.
TEST(StopSatisfaction, TopLevelBonusCannotLiftThePerfectTargetAboveOne) {
    Stop stop, other;
    serve(stop, {&other}, 4);
    stop.satisfaction = 0.0;
    stop.update_satisfaction(0.0, 1e9, 1.0);
    EXPECT_NEAR(stop.satisfaction, 1.0, 1e-12);
}

// Satisfaction approaches its target exponentially with a time constant of 10 seconds. One
// constant covers 1 - 1/e of the distance from 0.2 to 0.9, ending near 0.64.
TEST(StopSatisfaction, TenSecondsCoverSixtyThreePercentOfTheWay) {
    Stop stop, other;
    serve(stop, {&other});
    stop.satisfaction = 0.2;
    // Perfect service at a fare score of 0.5: target 0.5 + 0.3 + 0.1 = 0.9.
    stop.update_satisfaction(0.0, 10.0, 0.5);
    EXPECT_NEAR(stop.satisfaction, 0.2 + 0.7 * (1.0 - std::exp(-1.0)), 1e-12);
    EXPECT_DOUBLE_EQ(stop.price_score, 0.5);
}

// The target sums to 0.9, below the cap of 1, so an error in one of the terms cannot hide behind
// the clamp. The visit at time 0 leaves no gap, so the wait score stays full and just the crowding
// part drops, to 1 - 0.3.
TEST(StopSatisfaction, CrowdingAndVehiclesMoveTheTarget) {
    Stop stop, other;
    serve(stop, {&other}, 2);
    stop.register_bus_visit(0.0, 10, 0);  // left behind 0.3
    stop.vehicle_bonus = 0.05;
    stop.vehicle_penalty = 0.1;
    stop.satisfaction = 0.0;
    stop.update_satisfaction(0.0, 1e9, 1.0);
    EXPECT_NEAR(stop.crowding_score, 0.7, 1e-12);
    EXPECT_NEAR(stop.satisfaction, 0.5 + 0.3 * 0.7 + 0.2 + 0.04 + 0.05 - 0.1, 1e-12);
}

// With nowhere to go there is nothing to rate, so even a step of ten time constants leaves the
// value as it was.
TEST(StopSatisfaction, AnUnservedStopKeepsItsSatisfaction) {
    Stop stop;
    stop.satisfaction = 0.33;
    stop.update_satisfaction(0.0, 100.0, 1.0);
    EXPECT_DOUBLE_EQ(stop.satisfaction, 0.33);
}

// The attraction is a product: level 3 contributes 1.2 and the vehicles 1.5, giving 1.8.
TEST(StopLevels, AttractionAndBonusComeFromTheLevel) {
    Stop stop;
    stop.level = 3;
    stop.vehicle_attraction = 1.5;
    EXPECT_NEAR(stop.attraction_multiplier(), 1.8, 1e-12);
    EXPECT_DOUBLE_EQ(stop.satisfaction_bonus(), 0.08);
}

// ---- Upgrades ----

struct UpgradeCase {
    const char* label;
    std::int64_t level;
    // The level being built, or 0 when no upgrade is running.
    std::int64_t upgrade_level;
    double condition;
    bool can_upgrade;
};

class StopCanUpgrade : public testing::TestWithParam<UpgradeCase> {};

TEST_P(StopCanUpgrade, OnlyOneAtATimeBelowTheTopAndNotWhenRuined) {
    const auto& p = GetParam();
    Stop stop;
    stop.level = p.level;
    stop.upgrade_level = p.upgrade_level;
    stop.condition = p.condition;
    EXPECT_EQ(stop.can_upgrade(), p.can_upgrade);
}

// Ruin uses the same limit as the operating states: 0.29 blocks an upgrade and 0.3 allows it.
INSTANTIATE_TEST_SUITE_P(Cases, StopCanUpgrade,
                         testing::Values(UpgradeCase{"NewStop", 1, 0, 1.0, true},
                                         UpgradeCase{"Level3", 3, 0, 1.0, true},
                                         UpgradeCase{"TopLevel", 4, 0, 1.0, false},
                                         UpgradeCase{"Upgrading", 2, 3, 1.0, false},
                                         UpgradeCase{"Ruined", 1, 0, 0.29, false},
                                         UpgradeCase{"WornButStanding", 1, 0, 0.3, true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct SpeedupCase {
    double minutes_left;
    std::int64_t gold;
    std::int64_t diamonds;
};

class StopSpeedup : public testing::TestWithParam<SpeedupCase> {};

// The clock is set back from the end of an eight-day upgrade, so a case states only the time left.
TEST_P(StopSpeedup, PricesRoundUpAndNeverFallBelowOne) {
    const auto& p = GetParam();
    Stop stop;
    stop.level = 3;
    stop.upgrade_level = 4;
    stop.upgrade_start = 1000.0;
    stop.upgrade_end = 1000.0 + 8 * DAY;
    const double now = stop.upgrade_end - p.minutes_left;
    EXPECT_DOUBLE_EQ(stop.upgrade_minutes_left(now), p.minutes_left);
    EXPECT_EQ(stop.speedup_gold_cost(now), p.gold);
    EXPECT_EQ(stop.speedup_diamond_cost(now), p.diamonds);
}

// Gold costs one piece per started 240 minutes: 241 gives 2, and 1500 / 240 = 6.25 gives 7.
// Diamonds go by the day but tolerate a small overrun: 1441 minutes still cost 1, while 1500,
// which is 25 hours, cost 2. Both have a minimum of 1.
INSTANTIATE_TEST_SUITE_P(Cases, StopSpeedup,
                         testing::Values(SpeedupCase{1.0, 1, 1}, SpeedupCase{240.0, 1, 1},
                                         SpeedupCase{241.0, 2, 1}, SpeedupCase{1440.0, 6, 1},
                                         SpeedupCase{1441.0, 7, 1}, SpeedupCase{1500.0, 7, 2},
                                         SpeedupCase{8 * DAY, 48, 8}));

// A stop that is not upgrading reports no time left and no progress, yet the gold price keeps its
// minimum of 1. Equal start and end must not lead to a division by zero. With 200 minutes in
// total, 50 elapsed give 0.25, and times before the start or after the end are held to 0 and 1.
TEST(StopUpgrade, ProgressAndTimeLeft) {
    Stop stop;
    EXPECT_DOUBLE_EQ(stop.upgrade_minutes_left(50.0), 0.0);
    EXPECT_DOUBLE_EQ(stop.upgrade_progress(50.0), 0.0);
    EXPECT_EQ(stop.speedup_gold_cost(50.0), 1);
    stop.upgrade_level = 2;
    stop.upgrade_start = 100.0;
    stop.upgrade_end = 100.0;  // no length: no progress to show
    EXPECT_DOUBLE_EQ(stop.upgrade_progress(150.0), 0.0);
    stop.upgrade_end = 300.0;
    EXPECT_DOUBLE_EQ(stop.upgrade_progress(150.0), 0.25);
    EXPECT_DOUBLE_EQ(stop.upgrade_progress(50.0), 0.0);
    EXPECT_DOUBLE_EQ(stop.upgrade_progress(900.0), 1.0);
    EXPECT_DOUBLE_EQ(stop.upgrade_minutes_left(900.0), 0.0);
}

// ---- Money and history ----

struct MaintenanceCase {
    // Difficulty factor applied to the whole sum, not just to the share from the build cost.
    double cost_multiplier;
    std::int64_t monthly;
};

class StopMaintenance : public testing::TestWithParam<MaintenanceCase> {};

// Demolition costs three monthly bills at the same difficulty, so it rises and falls with the
// upkeep.
TEST_P(StopMaintenance, BuildShareRidersAndLevelUpkeepByDifficulty) {
    const auto& p = GetParam();
    Stop stop;
    stop.build_cost = 10000;
    stop.maintenance_rate = 0.08;
    stop.last_month_passengers = 500;
    stop.level = 2;
    EXPECT_EQ(stop.monthly_maintenance(p.cost_multiplier), p.monthly);
    EXPECT_EQ(stop.demolition_cost(p.cost_multiplier), 3 * p.monthly);
}

// 800 + 500 * 2 + 2000 = 3800 at normal difficulty.
INSTANTIATE_TEST_SUITE_P(Difficulties, StopMaintenance,
                         testing::Values(MaintenanceCase{1.0, 3800}, MaintenanceCase{0.8, 3040},
                                         MaintenanceCase{1.25, 4750}));

// Rounding half to even would give 12 here. With no riders last month and the stop at its starting
// level, the build share is the whole bill.
TEST(StopMaintenance, HalvesRoundAwayFromZero) {
    Stop stop;
    stop.build_cost = 125;
    stop.maintenance_rate = 0.1;  // 12.5
    EXPECT_EQ(stop.monthly_maintenance(1.0), 13);
}

// The rate runs from 0.08 to 0.1. Decline carries 0.85 of that span and the stop's own jitter
// 0.15, so 0.5 for both gives 0.425 + 0.075 = 0.5 and a rate of 0.09. A decline of 3 counts as 1.
TEST(StopMaintenance, RateFollowsTheDistrictDeclineAndTheStopsJitter) {
    Stop stop;
    stop.maintenance_jitter = 0.0;
    stop.update_maintenance_rate(0.0);
    EXPECT_DOUBLE_EQ(stop.maintenance_rate, 0.08);
    stop.maintenance_jitter = 1.0;
    stop.update_maintenance_rate(1.0);
    EXPECT_NEAR(stop.maintenance_rate, 0.1, 1e-12);
    stop.update_maintenance_rate(3.0);  // clamped decline
    EXPECT_NEAR(stop.maintenance_rate, 0.1, 1e-12);
    stop.maintenance_jitter = 0.5;
    stop.update_maintenance_rate(0.5);
    EXPECT_NEAR(stop.maintenance_rate, 0.08 + 0.02 * (0.425 + 0.075), 1e-12);
}

// The figures fit a base of 10000 plus 150 per building, doubled for trams: 10.4 * 150 = 1560
// gives 11560 and then 23120. The building figure is a fraction and is not rounded before it is
// multiplied.
TEST(StopBuildCost, BusAndTramStopsFromTheInnerRingBuildings) {
    Stop stop;
    stop.buildings_nearby = 10.4;
    EXPECT_EQ(stop.estimate_build_cost(), 11560);
    stop.kind = StopKind::TRAM;
    EXPECT_EQ(stop.estimate_build_cost(), 23120);
    stop.buildings_nearby = 0.0;
    EXPECT_EQ(stop.estimate_build_cost(), 20000);
}

// Closing a month moves its count into last_month_passengers and the history, then starts again
// from 0. The thirteenth close falls in January 2031 and pushes out January 2030, so the history
// begins with February's 102.
TEST(StopHistory, KeepsTheLastTwelveMonths) {
    Stop stop;
    for (int m = 1; m <= 13; ++m) {
        stop.month_passengers = 100 + m;
        stop.close_month(2030 + (m - 1) / 12, (m - 1) % 12 + 1);
        EXPECT_EQ(stop.month_passengers, 0);
        EXPECT_EQ(stop.last_month_passengers, 100 + m);
    }
    ASSERT_EQ(stop.passenger_history.size(), 12u);
    EXPECT_EQ(stop.passenger_history.front(), (Stop::MonthPassengers{2030, 2, 102}));
    EXPECT_EQ(stop.passenger_history.back(), (Stop::MonthPassengers{2031, 1, 113}));
}

// ---- Save record ----

TEST(StopSave, RoundTripsEverySavedField) {
    Stop stop;
    stop.dir_id = 3;
    stop.t = 0.25;
    stop.kind = StopKind::TRAM;
    stop.level = 2;
    stop.upgrade_level = 3;
    stop.upgrade_start = 100.0;
    stop.upgrade_end = 5860.0;
    stop.satisfaction = 0.61;
    stop.daily_passengers = 42.5;
    stop.build_cost = 23120;
    stop.maintenance_rate = 0.093;
    stop.maintenance_jitter = 0.25;
    stop.month_passengers = 17;
    stop.last_month_passengers = 900;
    stop.passenger_history = {{2030, 11, 800}, {2030, 12, 900}};
    stop.condition = 0.55;
    stop.broken_until = 2000.0;
    stop.ready_at = 180.0;
    stop.build_started = 0.5;

    const auto parsed = parse_json(dump_json(stop.to_dict()));
    ASSERT_TRUE(parsed.has_value());
    Rng rng(1);
    Stop back;
    back.from_dict(*parsed, rng);
    EXPECT_EQ(dump_json(back.to_dict()), dump_json(stop.to_dict()));
    EXPECT_DOUBLE_EQ(back.radius, 210.0);
    EXPECT_EQ(back.passenger_history, stop.passenger_history);
}

// Pins both the key names and their order, so a new saved field has to be added here as well.
// Lane, name and curb point are missing because they are found again by placing the stop on the
// road.
TEST(StopSave, WritesTheKeysInOrder) {
    const Json record = Stop().to_dict();
    std::vector<std::string> keys;
    for (const auto& item : record.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "dir", "t", "kind", "level", "upgrade_level", "upgrade_start",
                        "upgrade_end", "satisfaction", "daily", "build_cost", "maintenance_rate",
                        "jitter", "month_passengers", "last_month_passengers", "passenger_history",
                        "condition", "broken_until", "ready_at", "build_started"}));
}

// The second generator has the same seed and so predicts the draw. The jitter must be the first
// number taken from the generator, or the two would disagree.
TEST(StopSave, AnEmptyRecordGivesTheDefaultsAndDrawsAJitter) {
    Rng rng(77);
    Rng same(77);
    Stop stop;
    stop.from_dict(Json::object(), rng);
    EXPECT_EQ(stop.dir_id, 0);
    EXPECT_DOUBLE_EQ(stop.t, 0.5);
    EXPECT_EQ(stop.kind, StopKind::BUS);
    EXPECT_EQ(stop.level, 1);
    EXPECT_EQ(stop.upgrade_level, 0);
    EXPECT_DOUBLE_EQ(stop.satisfaction, 0.7);
    EXPECT_DOUBLE_EQ(stop.maintenance_rate, 0.08);
    EXPECT_DOUBLE_EQ(stop.maintenance_jitter, same.randf());
    EXPECT_DOUBLE_EQ(stop.condition, 1.0);
    EXPECT_DOUBLE_EQ(stop.broken_until, -1.0);
    EXPECT_EQ(stop.build_cost, 0);
    EXPECT_TRUE(stop.passenger_history.empty());
}

// A saved jitter is used as it is instead of being drawn afresh. The fallback is 12.25 * 30.
TEST(StopSave, LastMonthFallsBackToThirtyDaysOfTheDailyFigure) {
    Rng rng(1);
    Stop stop;
    stop.from_dict(Json{{"daily", 12.25}, {"jitter", 0.4}}, rng);
    EXPECT_EQ(stop.last_month_passengers, 368);  // 367.5 rounded away from zero
    EXPECT_DOUBLE_EQ(stop.maintenance_jitter, 0.4);
}

struct BadRecordCase {
    const char* label;
    const char* json;
    std::int64_t level;
    std::int64_t upgrade_level;
    StopKind kind;
};

class StopSaveBadValues : public testing::TestWithParam<BadRecordCase> {};

// The record itself has to parse, since what is tested here is how single values are treated. A
// bad value is repaired by itself and does not reject the whole record.
TEST_P(StopSaveBadValues, AreClampedOrDropped) {
    const auto& p = GetParam();
    const auto record = parse_json(p.json);
    ASSERT_TRUE(record.has_value());
    Rng rng(1);
    Stop stop;
    stop.from_dict(*record, rng);
    EXPECT_EQ(stop.level, p.level);
    EXPECT_EQ(stop.upgrade_level, p.upgrade_level);
    EXPECT_EQ(stop.kind, p.kind);
}

// The level is clamped to 1 to 4, but an upgrade level is not: unless it lies above the level and
// no higher than 4, it becomes 0, meaning no upgrade. Whole numbers written as reals are accepted,
// while a number in quotes is ignored and the default used. An unknown kind becomes a bus stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopSaveBadValues,
    testing::Values(BadRecordCase{"LevelTooHigh", R"({"level": 9})", 4, 0, StopKind::BUS},
                    BadRecordCase{"LevelZero", R"({"level": 0})", 1, 0, StopKind::BUS},
                    BadRecordCase{"RealLevel", R"({"level": 3.0, "upgrade_level": 4.0})", 3, 4,
                                  StopKind::BUS},
                    BadRecordCase{"UpgradeBelowLevel", R"({"level": 3, "upgrade_level": 2})", 3, 0,
                                  StopKind::BUS},
                    BadRecordCase{"UpgradeToSameLevel", R"({"level": 3, "upgrade_level": 3})", 3, 0,
                                  StopKind::BUS},
                    BadRecordCase{"UpgradeBeyondTop", R"({"level": 3, "upgrade_level": 7})", 3, 0,
                                  StopKind::BUS},
                    BadRecordCase{"UnknownKind", R"({"kind": 5})", 1, 0, StopKind::BUS},
                    BadRecordCase{"TramKind", R"({"kind": 1.0})", 1, 0, StopKind::TRAM},
                    BadRecordCase{"TextLevel", R"({"level": "2"})", 1, 0, StopKind::BUS}),
    [](const auto& info) { return std::string(info.param.label); });

// The 5 is skipped as no record, while the entry without a date counts, making thirteen in total.
// Trimming drops the oldest, so January's 10 ends up in front.
TEST(StopSave, HistorySkipsNonRecordsFillsGapsAndKeepsTwelve) {
    Json history = Json::array();
    history.push_back(5);
    history.push_back(Json{{"passengers", 9}});
    for (int m = 1; m <= 12; ++m)
        history.push_back(Json{{"year", 2031.0}, {"month", m * 1.0}, {"passengers", m * 10.0}});
    Rng rng(1);
    Stop stop;
    stop.from_dict(Json{{"passenger_history", history}}, rng);
    ASSERT_EQ(stop.passenger_history.size(), 12u);
    EXPECT_EQ(stop.passenger_history.front(), (Stop::MonthPassengers{2031, 1, 10}));

    // The same undated entry on its own shows what fills the gaps: year 0 and month 1.
    Stop gap;
    gap.from_dict(Json{{"passenger_history", Json::array({Json{{"passengers", 9}}})}}, rng);
    ASSERT_EQ(gap.passenger_history.size(), 1u);
    EXPECT_EQ(gap.passenger_history[0], (Stop::MonthPassengers{0, 1, 9}));

    Stop not_a_list;
    not_a_list.from_dict(Json{{"passenger_history", "many"}}, rng);
    EXPECT_TRUE(not_a_list.passenger_history.empty());
}

// The result says whether the stop still has its lane, not whether it was placed at all. A
// direction that does not exist gives false, and so does a backward tram stop on a track that now
// runs forward only, though that one keeps its name and a position. Code that discards stops on
// false therefore drops both sorts.
TEST(StopSave, LoadingPlacesTheStopOrReportsALostPlace) {
    auto roads = lone_road(RoadTypes::AVENUE, "Grand Avenue");
    Rng rng(1);
    Stop bus;
    EXPECT_TRUE(bus.from_dict(Json{{"dir", 1}, {"t", 0.3}}, *roads, rng));
    EXPECT_EQ(bus.stop_name, "Grand Avenue");
    EXPECT_EQ(bus.lane(*roads), roads->edges()[0]->curb_lane(false));

    Stop gone;
    EXPECT_FALSE(gone.from_dict(Json{{"dir", 77}}, *roads, rng));
    Stop negative;
    EXPECT_FALSE(negative.from_dict(Json{{"dir", -4}}, *roads, rng));
    Stop huge;  // no whole number: the default direction
    EXPECT_TRUE(huge.from_dict(Json{{"dir", 1e30}}, *roads, rng));
    EXPECT_EQ(huge.dir_id, 0);

    RoadEdge& edge = *roads->edges()[0];
    edge.has_track = true;
    edge.track_mode = RoadEdge::FORWARD;
    Stop tram_forward, tram_backward;
    EXPECT_TRUE(tram_forward.from_dict(Json{{"dir", 0}, {"kind", 1}}, *roads, rng));
    EXPECT_FALSE(tram_backward.from_dict(Json{{"dir", 1}, {"kind", 1}}, *roads, rng));
    EXPECT_EQ(tram_backward.stop_name, "Grand Avenue");  // still placed, on the curb lane
}

// ---- Drawing state ----

TEST(StopDrawingState, SettingAFlagMovesTheRevisionOn) {
    Stop stop;
    std::uint64_t before = stop.revision();
    stop.set_selected(true);
    EXPECT_GT(stop.revision(), before);
    EXPECT_TRUE(stop.selected());
    before = stop.revision();
    stop.set_show_catchment(true);
    EXPECT_GT(stop.revision(), before);
    before = stop.revision();
    stop.set_line_highlight(0xff2e7d32u);
    EXPECT_GT(stop.revision(), before);
    EXPECT_EQ(stop.line_highlight(), 0xff2e7d32u);
}
