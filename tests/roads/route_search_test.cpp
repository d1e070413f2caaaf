/*
 * Exercises the route search from its parts up to whole trips: the open list and per-direction
 * slots first, then turn and driving costs, found routes, and the lane pieces a vehicle follows. A
 * route is a list of direction ids, in which flipping the lowest bit gives the same edge the other
 * way. find_route picks the directions, route_cost prices such a list, and build_pieces turns it
 * into lanes joined by connectors or reversal arcs. Expected routes are worked out from small
 * fixtures, and the nearest-road lookup and a full map are checked at the end. Where two ways cost
 * the same, the order of discovery decides, so several tests fix that order too.
 */
#include "roads/route_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "roads/road_network.h"
#include "support/road_fixtures.h"
#include "support/route_fixtures.h"

namespace {

using Route = std::vector<int>;

// Gives the first edge with this name in edge order. A road split at junctions has several edges
// of one name, so this suits roads that stay whole or whose first edge is the one wanted. The -1
// for an unknown name must be caught by the caller or it goes on as a direction id.
int dir_named(const RoadNetwork& net, const std::string& name, bool forward) {
    for (const auto& e : net.edges()) {
        if (e->road_name == name) return e->dir_id(forward);
    }
    return -1;
}

// Consecutive directions meet at a node, and the route runs from `from` to `to`.
void expect_connected(const RoadNetwork& net, const Route& route, int from, int to) {
    // A fatal check here leaves this helper but not the calling test, which carries on with its
    // next statement.
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), from);
    EXPECT_EQ(route.back(), to);
    for (std::size_t i = 1; i < route.size(); ++i) {
        const RoadEdge* a = net.edge_of_dir(route[i - 1]);
        const RoadEdge* b = net.edge_of_dir(route[i]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->end_node(RoadNetwork::is_forward(route[i - 1])),
                  b->start_node(RoadNetwork::is_forward(route[i])));
    }
}

// A main street running east in three edges, with a loop that leaves it at (100, 100) and returns
// at (300, 100), so there are two ways between its arms. Each test gets a freshly built network,
// which is why tests may set congestion without putting it back.
class Ladder : public ::testing::Test {
protected:
    void SetUp() override {
        net.build(ladder_roads());
        west = dir_between(net, {0, 100}, {100, 100});
        middle = dir_between(net, {100, 100}, {300, 100});
        east = dir_between(net, {300, 100}, {400, 100});
        loop = dir_named(net, "Loop Road", true);  // (100, 100) round the south to (300, 100)
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // ids without checking them for -1.
        ASSERT_GE(west, 0);
        ASSERT_GE(middle, 0);
        ASSERT_GE(east, 0);
        ASSERT_GE(loop, 0);
    }
    RoadNetwork net;
    int west = -1, middle = -1, east = -1, loop = -1;
};

}  // namespace

// ---- the open list ----------------------------------------------------------

TEST(RouteSearchHeap, EqualPrioritiesLeaveInTheOrderTheSiftRulesGive) {
    RouteSearch search;
    search.begin(8);
    // (1, 0) (1, 1) (1, 2) then (0, 3): the newcomer climbs to the root, and
    // the entry moved to the root on each pop sinks only past strictly smaller ones.
    search.heap_push(1.0, 0);
    search.heap_push(1.0, 1);
    search.heap_push(1.0, 2);
    search.heap_push(0.0, 3);
    // After the pushes the array holds 3, 0, 2, 1. Popping 3 moves 1 to the root, where it stays
    // because its children are equal and not smaller. Popping 1 moves 2 to the root above 0 in the
    // same way, so 0, pushed first, leaves last. Changing a comparison from strict to non-strict
    // would change this order, and with it which of two equal routes is found.
    std::vector<int> order;
    while (!search.heap_empty()) order.push_back(search.heap_pop().dir);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
}

TEST(RouteSearchHeap, TheLeftOfTwoEqualChildrenMovesUp) {
    RouteSearch search;
    search.begin(8);
    search.heap_push(0.0, 0);
    search.heap_push(1.0, 1);
    search.heap_push(1.0, 2);
    search.heap_push(5.0, 3);
    // Popping 0 moves the entry of priority 5 to the root, above two children of priority 1. The
    // left one, 1, rises. Taking the right one on a tie would bring 2 out before 1.
    std::vector<int> order;
    while (!search.heap_empty()) order.push_back(search.heap_pop().dir);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(RouteSearchHeap, PopsInPriorityOrder) {
    RouteSearch search;
    search.begin(16);
    const double priorities[] = {5.5, 0.25, 9.0, 3.0, 3.5, 0.0, 7.25, 1.0, 2.0, 8.0};
    for (int i = 0; i < 10; ++i) search.heap_push(priorities[i], i);
    // Starts below the smallest priority pushed, so the first comparison holds.
    double last = -1.0;
    while (!search.heap_empty()) {
        const double p = search.heap_pop().priority;
        EXPECT_GE(p, last);
        last = p;
    }
}

TEST(RouteSearchSlots, ANewSearchForgetsTheLastOne) {
    RouteSearch search;
    search.begin(4);
    search.set_cost(2, 1.5, 1);
    search.mark_settled(2);
    search.heap_push(1.0, 2);
    EXPECT_TRUE(search.has_cost(2));
    EXPECT_TRUE(search.is_settled(2));
    // The same size again, so nothing has to grow; what the last search left in the slots must
    // still not be seen.
    search.begin(4);
    EXPECT_FALSE(search.has_cost(2));
    EXPECT_FALSE(search.is_settled(2));
    EXPECT_TRUE(search.heap_empty());
    // A better cost found later needs the direction expanded again.
    search.set_cost(2, 3.0, 0);
    search.mark_settled(2);
    // Storing a cost replaces the parent and clears the settled mark in one call. If the mark
    // stayed, the direction would not be expanded again and the cheaper cost would not reach the
    // directions after it.
    search.set_cost(2, 2.0, 1);
    EXPECT_FALSE(search.is_settled(2));
    EXPECT_EQ(search.parent(2), 1);
    EXPECT_DOUBLE_EQ(search.cost(2), 2.0);
}

// ---- turn costs -------------------------------------------------------------

TEST(RouteSearchCosts, TurnsAtACrossingCostBySide) {
    RoadNetwork net;
    net.build(crossing_streets());
    const Vec2 centre{100, 100};
    const int from_west = dir_between(net, {0, 100}, centre);
    ASSERT_GE(from_west, 0);
    struct Case {
        const char* what;
        Vec2 to;
        double cost;
    };
    // y grows downward: heading east, south is to the right.
    const Case cases[] = {{"straight on", {200, 100}, 0.0},
                          {"right turn", {100, 200}, RoadNetwork::RIGHT_TURN_COST},
                          {"left turn", {100, 0}, RoadNetwork::LEFT_TURN_COST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int target = dir_between(net, centre, c.to);
        ASSERT_GE(target, 0);
        const Route route = net.find_route(from_west, 0.5, target, 0.5);
        EXPECT_EQ(route, (Route{from_west, target}));
        // With two directions there is none in between and so no driving time, which leaves the
        // turn as the whole cost.
        EXPECT_DOUBLE_EQ(net.route_cost(route), c.cost);
    }
}

TEST_F(Ladder, DrivingTimeCountsOnlyTheDirectionsBetweenStartAndTarget) {
    const double middle_time =
        net.edge_of_dir(middle)->length() / RoadTypes::speed_limit(RoadTypes::STREET);
    // The first and last directions are driven only in part, and their time is left out. All that
    // remains is the middle edge's length over the street speed, as going straight on costs
    // nothing.
    EXPECT_DOUBLE_EQ(net.route_cost(Route{west, middle, east}), middle_time);
    EXPECT_DOUBLE_EQ(net.route_cost(Route{middle}), 0.0);
    // The south loop: a right turn into it and a right turn out of it.
    const double loop_time =
        net.edge_of_dir(loop)->length() / RoadTypes::speed_limit(RoadTypes::STREET);
    EXPECT_DOUBLE_EQ(net.route_cost(Route{west, loop, east}),
                     RoadNetwork::RIGHT_TURN_COST + loop_time + RoadNetwork::RIGHT_TURN_COST);
    // Turning back is priced by the caller's U-turn cost. No edge lies between the two directions,
    // so the result is exactly the 2.5 passed in.
    EXPECT_DOUBLE_EQ(net.route_cost(Route{west, west ^ 1}, false, 2.5), 2.5);
    // An unknown id makes the whole route infinitely dear, so it compares as worse than any
    // drivable one.
    EXPECT_EQ(net.route_cost(Route{west, 999}), std::numeric_limits<double>::infinity());
}

TEST_F(Ladder, CongestionOfOneMakesAnEdgeFourTimesAsSlow) {
    const Route straight{west, middle, east};
    const double free_flow = net.route_cost(straight, true);
    net.edge_of_dir(middle)->congestion = 1.0;
    // The slowdown is 1 + 3c, which is 4 at a congestion of 1. The route goes straight on and has
    // no turn cost, so the factor applies to the whole sum.
    EXPECT_DOUBLE_EQ(net.route_cost(straight, true), 4.0 * free_flow);
    EXPECT_DOUBLE_EQ(net.route_cost(straight, false), free_flow);
}

TEST(RouteSearchCosts, TurnPenaltiesCanOutweighALongerWayRound) {
    // North: 40 pixels deep, two left turns. South: deeper, two right turns.
    // The left turns cost 1.2 s more, worth about 138 pixels of street.
    struct Case {
        double south_depth;
        const char* expected;
    };
    const Case cases[] = {{60.0, "South Bypass"}, {100.0, "South Bypass"}, {150.0, "North Bypass"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.south_depth);
        RoadNetwork net;
        net.build(bypass_roads(c.south_depth));
        const int from = dir_named(net, "West Arm", true);
        const int to = dir_named(net, "East Arm", true);
        // Both arms are open to either way round, so the costs in between decide alone.
        const Route route = net.find_route(from, 0.5, to, 0.5);
        ASSERT_EQ(route.size(), 3u);
        EXPECT_EQ(net.edge_of_dir(route[1])->road_name, c.expected);
        EXPECT_TRUE(RoadNetwork::is_forward(route[1]));
    }
}

// ---- route search -----------------------------------------------------------

TEST_F(Ladder, CongestionMakesCarsTakeTheLoop) {
    struct Case {
        bool use_congestion;
        double congestion;
        bool via_loop;
    };
    // Straight: 162 px; the loop 362 px plus two right turns. Congestion c
    // stretches the straight by 1 + 3c.
    const Case cases[] = {
        {false, 1.0, false}, {true, 0.0, false}, {true, 0.3, false}, {true, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.use_congestion << " " << c.congestion);
        net.edge_of_dir(middle)->congestion = c.congestion;
        // At 0.3 the straight counts as 162 * 1.9 = 308 pixels, still shorter than the loop's 362.
        // At 1.0 it counts as 648, which is more than the loop even with its turns added. The
        // first row has full congestion but the flag off, so it is ignored.
        const Route route = net.find_route(west, 0.5, east, 0.5, c.use_congestion);
        EXPECT_EQ(route, c.via_loop ? Route({west, loop, east}) : Route({west, middle, east}));
    }
}

TEST_F(Ladder, CongestionOnStartAndTargetDoesNotMatter) {
    net.edge_of_dir(west)->congestion = 1.0;
    net.edge_of_dir(east)->congestion = 1.0;
    // A trip has to use its own start and target edge, so their congestion would add the same to
    // each way and is not counted.
    EXPECT_EQ(net.find_route(west, 0.5, east, 0.5, true), Route({west, middle, east}));
}

// The fractions decide whether a trip within one direction needs to leave it: a target at or past
// the start gives a single entry, one behind the start has to come round and enter the direction
// again.
TEST(RouteSearchSameDirection, AheadIsThatDirectionAloneBehindNeedsALoop) {
    RoadNetwork net;
    net.build(stub_street());
    // Ahead, or on the spot.
    EXPECT_EQ(net.find_route(0, 0.2, 0, 0.7), Route{0});
    EXPECT_EQ(net.find_route(0, 0.4, 0, 0.4), Route{0});
    // Behind: turn back at both dead ends.
    EXPECT_EQ(net.find_route(0, 0.7, 0, 0.2), (Route{0, 1, 0}));
}

TEST_F(Ladder, TargetBehindTheStartGoesRoundTheLoop) {
    const Route route = net.find_route(middle, 0.8, middle, 0.2);
    // The car leaves the middle street at (300, 100), drives the loop backward to (100, 100) and
    // enters the middle street again. The same id therefore stands at both ends of the route, and
    // code that uses ids as unique keys would break on it.
    EXPECT_EQ(route, (Route{middle, loop ^ 1, middle}));
}

TEST(RouteSearchSameDirection, BehindOnAOneWayStreetIsUnreachable) {
    RoadNetwork net;
    net.build(one_way_street());
    EXPECT_EQ(net.find_route(0, 0.2, 0, 0.9), Route{0});
    // The far end is a dead end where turning back is allowed by rule, but there is no lane to
    // return on.
    EXPECT_TRUE(net.find_route(0, 0.9, 0, 0.2).empty());
}

TEST_F(Ladder, AnAllowedTestRefusingStartOrTargetStopsBeforeSearching) {
    for (const int refused : {west, east}) {
        SCOPED_TRACE(refused);
        int calls = 0;
        const RouteAllowed allowed = [&](const RoadEdge& e, bool forward) {
            ++calls;
            return e.dir_id(forward) != refused;
        };
        EXPECT_TRUE(net.find_route(west, 0.5, east, 0.5, false, allowed).empty());
        // At most two calls means that start and target are tested before anything else; a search
        // that had begun to expand would have asked about further directions.
        EXPECT_LE(calls, 2);
    }
}

TEST_F(Ladder, AnAllowedTestSteersTheRouteAroundARefusedDirection) {
    const RouteAllowed no_middle = [&](const RoadEdge& e, bool forward) {
        return e.dir_id(forward) != middle;
    };
    EXPECT_EQ(net.find_route(west, 0.5, east, 0.5, false, no_middle), Route({west, loop, east}));
    const RouteAllowed nothing_between = [&](const RoadEdge& e, bool forward) {
        const int d = e.dir_id(forward);
        return d == west || d == east;
    };
    // Start and target pass the test here, so this goes through the real search, which runs out of
    // open directions and gives an empty route.
    EXPECT_TRUE(net.find_route(west, 0.5, east, 0.5, false, nothing_between).empty());
}

TEST_F(Ladder, TheTurnRuleIsAskedAtTheNodeWithBothDirections) {
    struct Call {
        int node, in_dir, out_dir;
    };
    std::vector<Call> calls;
    // The rule refuses one pair of directions, not an edge: the middle street stays open to anyone
    // arriving from elsewhere.
    const RouteTurnRule no_straight = [&](const RoadNode& node, const RoadEdge& in, bool in_forward,
                                          const RoadEdge& out, bool out_forward) {
        calls.push_back({node.id, in.dir_id(in_forward), out.dir_id(out_forward)});
        return !(in.dir_id(in_forward) == west && out.dir_id(out_forward) == middle);
    };
    EXPECT_EQ(net.find_route(west, 0.5, east, 0.5, false, {}, no_straight),
              Route({west, loop, east}));
    ASSERT_FALSE(calls.empty());
    // The search starts at the west arm, so the first question has to be about the junction at
    // that arm's end, with the arm as the incoming direction.
    EXPECT_EQ(calls.front().node, net.edge_of_dir(west)->end_node(true)->id);
    EXPECT_EQ(calls.front().in_dir, west);
}

TEST_F(Ladder, TheUTurnCostDecidesBetweenTurningBackAndDrivingRound) {
    // Turning back at the (100, 100) junction against driving round the loop
    // (about 5.6 s) or turning at the far dead end (4.2 s plus a U-turn).
    struct Case {
        double u_turn_cost;
        bool turns_back_here;
    };
    const Case cases[] = {{10.0 / 24.0, true}, {4.0, true}, {6.0, false}, {50.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u_turn_cost);
        // Going on to the far dead end costs 4.2 s more than turning here at any U-turn price, so
        // it cannot win. The contest is between the U-turn cost and the loop's 5.6 s: 4 is below
        // it and 6 above.
        const Route route = net.find_route(west, 0.5, west ^ 1, 0.5, false, {},
                                           turn_back_at_junctions, c.u_turn_cost);
        if (c.turns_back_here) {
            EXPECT_EQ(route, (Route{west, west ^ 1}));
        } else {
            expect_connected(net, route, west, west ^ 1);
            // Four directions are the arm, the two sides of the loop, and the arm back. Which way
            // round the loop is driven is left open, as both ways are made of the same roads and
            // turns could tip it.
            EXPECT_EQ(route.size(), 4u);
            EXPECT_FALSE(has_u_turn(route));
        }
    }
}

TEST_F(Ladder, CarsTurnBackOnlyAtDeadEndsHoweverCheapTheUTurn) {
    // Free U-turns: back through the far dead end (about 4.2 s) beats the loop
    // (about 5.6 s), and the junction right here stays closed to turning back.
    EXPECT_EQ(net.find_route(west, 0.5, west ^ 1, 0.5, false, {}, {}, 0.0),
              (Route{west, middle, east, east ^ 1, middle ^ 1, west ^ 1}));
    // At the usual 4 s the loop is cheaper.
    const Route route = net.find_route(west, 0.5, west ^ 1, 0.5);
    expect_connected(net, route, west, west ^ 1);
    EXPECT_EQ(route.size(), 4u);
    EXPECT_FALSE(has_u_turn(route));
}

TEST(RouteSearchTies, OfTwoEquallyCheapWaysTheOneFoundFirstWins) {
    RoadNetwork net;
    net.build(twin_roads());
    const int from = dir_named(net, "West Arm", true);
    const int to = dir_named(net, "East Arm", true);
    const int first = dir_named(net, "First Twin", true);
    const int second = dir_named(net, "Second Twin", true);
    ASSERT_NE(first, second);
    // The comparison is exact on purpose. If the two costs differed even in the last bit, the test
    // would show which way is cheaper and say nothing about ties.
    ASSERT_EQ(net.route_cost(Route{from, first, to}), net.route_cost(Route{from, second, to}));
    EXPECT_EQ(net.find_route(from, 0.5, to, 0.5), (Route{from, first, to}));
}

TEST_F(Ladder, OfTwoEquallyCheapArrivalsTheFirstFoundStays) {
    // From the east arm heading west: turning back at (100, 100) onto the
    // middle street is found first; coming up the loop and turning right
    // onto it is found later. A U-turn cost that makes both exactly equal
    // keeps the first.
    const int from = east ^ 1;
    const Route turn_back{from, middle ^ 1, middle};
    const Route up_the_loop{from, loop ^ 1, middle};
    const double later = net.route_cost(up_the_loop);
    // The turning route costs its driving time plus the U-turn, so the difference between the
    // loop's cost and the turning route priced at 0 is the U-turn cost that makes them equal. The
    // assertion after it checks that rounding did not spoil this.
    const double u_turn = later - net.route_cost(turn_back, false, 0.0);
    ASSERT_EQ(net.route_cost(turn_back, false, u_turn), later);
    // An arrival replaces an earlier one only if strictly cheaper. With a comparison that accepts
    // equal costs, the later way up the loop would win here.
    EXPECT_EQ(net.find_route(from, 0.5, middle, 0.5, false, {}, turn_back_at_junctions, u_turn),
              turn_back);
    // Either way wins outright when a little cheaper.
    EXPECT_EQ(
        net.find_route(from, 0.5, middle, 0.5, false, {}, turn_back_at_junctions, u_turn + 0.01),
        up_the_loop);
    EXPECT_EQ(
        net.find_route(from, 0.5, middle, 0.5, false, {}, turn_back_at_junctions, u_turn - 0.01),
        turn_back);
}

TEST(RouteSearchStop, TheSearchEndsOnceNoOpenEntryCanBeatTheBestArrival) {
    // The top way arrives first (about 4.03 s). The bottom way would be
    // cheaper (about 3.46 s), but its open entry is priced with an estimate
    // that overstates the rest of the drive, above the arrival already
    // found, so it is never expanded. The target's own driving time is never
    // counted: counting it would keep the search going until it found the
    // bottom way.
    RoadNetwork net;
    net.build(block_with_avenues());
    auto dir = [&](const char* name) { return dir_named(net, name, true); };
    const Route top{dir("West Arm"), dir("Top Avenue"), dir("Right Avenue"), dir("East Avenue"),
                    dir("East Arm")};
    const Route bottom{dir("West Arm"), dir("Left Avenue"), dir("Bottom Street"),
                       dir("East Avenue"), dir("East Arm")};
    // Makes sure that the expected route really is the dearer one. An exact shortest-path search
    // would return the other way, so changes to the estimate or the stopping rule show up here.
    ASSERT_LT(net.route_cost(bottom), net.route_cost(top));
    EXPECT_EQ(net.find_route(top.front(), 0.5, top.back(), 0.5), top);
}

TEST_F(Ladder, EveryPairOfDirectionsIsJoined) {
    // Dead ends at both ends of the main street let a car reach anything.
    for (const int from : {west, middle, east, loop, west ^ 1, middle ^ 1, east ^ 1, loop ^ 1}) {
        for (const int to : {west, middle, east, loop, west ^ 1, middle ^ 1, east ^ 1, loop ^ 1}) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // The pairs include a direction with itself; both fractions are 0.5, so that counts as
            // on the spot and gives a route of one entry.
            const Route route = net.find_route(from, 0.5, to, 0.5);
            expect_connected(net, route, from, to);
        }
    }
}

TEST_F(Ladder, ReusedSearchMemoryGivesTheSameRoutes) {
    const Route first = net.find_route(west, 0.5, east, 0.5);
    const Route behind = net.find_route(middle, 0.8, middle, 0.2);
    // A refused search is put between the repeats, because one that ends early must not leave
    // marks behind that change the next.
    EXPECT_TRUE(
        net.find_route(0, 0.5, 1, 0.5, false, [](const RoadEdge&, bool) { return false; }).empty());
    EXPECT_EQ(net.find_route(west, 0.5, east, 0.5), first);
    EXPECT_EQ(net.find_route(middle, 0.8, middle, 0.2), behind);
    // A bigger network afterwards grows the memory.
    net.build(small_town(), small_town_waters());
    const Route town = net.find_route(0, 0.5, net.edges().back()->dir_id(true), 0.5);
    EXPECT_FALSE(town.empty());
    // A network that has not searched before serves as the yardstick: if old marks survived the
    // growth, the two routes could differ.
    RoadNetwork fresh;
    fresh.build(small_town(), small_town_waters());
    EXPECT_EQ(fresh.find_route(0, 0.5, fresh.edges().back()->dir_id(true), 0.5), town);
}

// ---- refusals that used to be crashes ----------------------------------------

TEST(RouteSearchRefusals, UnknownDirectionIdsGiveAnEmptyRoute) {
    RoadNetwork net;
    net.build(stub_street());
    // A single street has the directions 0 and 1, so 2 and 3 are the first ids past the end. The
    // negative ids and the huge one would index far outside any table if they were not refused
    // first.
    for (const int bad : {-1, -2, 2, 3, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(net.find_route(bad, 0.5, 0, 0.5).empty());
        EXPECT_TRUE(net.find_route(0, 0.5, bad, 0.5).empty());
    }
    RoadNetwork empty;
    EXPECT_TRUE(empty.find_route(0, 0.2, 0, 0.8).empty());
}

// Direction 1 is a valid id here, as its edge exists, but has no lane. It is refused as start, as
// target, and even as a trip ahead within itself, which would otherwise need no search.
TEST(RouteSearchRefusals, DirectionsWithoutLanesGiveAnEmptyRoute) {
    RoadNetwork net;
    net.build(one_way_street());
    ASSERT_TRUE(net.edge(0)->lanes_backward.empty());
    EXPECT_TRUE(net.find_route(1, 0.2, 0, 0.8).empty());
    EXPECT_TRUE(net.find_route(0, 0.2, 1, 0.8).empty());
    EXPECT_TRUE(net.find_route(1, 0.2, 1, 0.8).empty());
}

TEST(RouteSearchRefusals, ANegativeUTurnCostCannotMakeTheSearchLoop) {
    // Turning back and forth would get ever cheaper; it counts as free instead.
    RoadNetwork net;
    net.build(ladder_roads());
    const int west = dir_between(net, {0, 100}, {100, 100});
    const int middle = dir_between(net, {100, 100}, {300, 100});
    const int east = dir_between(net, {300, 100}, {400, 100});
    EXPECT_EQ(net.find_route(west, 0.5, east, 0.5, false, {}, any_turn, -5.0),
              (Route{west, middle, east}));
    // With the cost counted as 0, turning back right away is free and beats any way round, while
    // the trip to the east arm gains nothing from turning.
    EXPECT_EQ(net.find_route(west, 0.5, west ^ 1, 0.5, false, {}, any_turn, -5.0),
              (Route{west, west ^ 1}));
}

// ---- route pieces -------------------------------------------------------------

TEST_F(Ladder, PiecesJoinEachLaneToTheNextWithAConnector) {
    const Route route{west, middle, east};
    const std::vector<RoutePiece> pieces =
        net.build_pieces(route, 0.25, 0.5, RoadNetwork::curb_lane_picker);
    // Three directions give three lane pieces with a connector between neighbours, 2 * 3 - 1 = 5.
    // Lanes stand at even indices and connectors at odd ones.
    ASSERT_EQ(pieces.size(), 5u);
    const Lane* w = net.edge_of_dir(west)->curb_lane(true);
    const Lane* m = net.edge_of_dir(middle)->curb_lane(true);
    const Lane* e = net.edge_of_dir(east)->curb_lane(true);
    EXPECT_EQ(pieces[0].lane, w);
    EXPECT_DOUBLE_EQ(pieces[0].from, 0.25 * w->length());
    EXPECT_DOUBLE_EQ(pieces[0].to, w->length());
    // Comparing pointers works because connectors are cached: asking again returns the lane that
    // build_pieces used.
    EXPECT_EQ(pieces[1].lane, net.connector(w, m));
    EXPECT_EQ(pieces[2].lane, m);
    EXPECT_DOUBLE_EQ(pieces[2].from, 0.0);
    EXPECT_DOUBLE_EQ(pieces[2].to, m->length());
    EXPECT_EQ(pieces[3].lane, net.connector(m, e));
    EXPECT_EQ(pieces[4].lane, e);
    EXPECT_DOUBLE_EQ(pieces[4].from, 0.0);
    EXPECT_DOUBLE_EQ(pieces[4].to, 0.5 * e->length());
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(pieces[i].lane->is_junction_lane());
        EXPECT_FALSE(pieces[i].reverse);
        EXPECT_DOUBLE_EQ(pieces[i].from, 0.0);
        EXPECT_DOUBLE_EQ(pieces[i].to, pieces[i].lane->length());
        // Neighbouring pieces meet in exactly equal points, so a vehicle does not jump when it
        // passes from one to the next.
        EXPECT_EQ(pieces[i].lane->points().front(), pieces[i - 1].lane->points().back());
        EXPECT_EQ(pieces[i].lane->points().back(), pieces[i + 1].lane->points().front());
    }
}

TEST(RoutePieces, OneDirectionIsOnePieceBetweenTheFractions) {
    RoadNetwork net;
    net.build(stub_street());
    const std::vector<RoutePiece> pieces =
        net.build_pieces(Route{1}, 0.1, 0.6, RoadNetwork::curb_lane_picker);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].lane, net.edge(0)->curb_lane(false));
    // Fractions are measured along the direction's own travel. The street is 100 long, so the
    // backward lane is driven from 10 to 60, counted from the street's far end.
    EXPECT_DOUBLE_EQ(pieces[0].from, 10.0);
    EXPECT_DOUBLE_EQ(pieces[0].to, 60.0);
    EXPECT_TRUE(net.build_pieces(Route{}, 0.1, 0.6, RoadNetwork::curb_lane_picker).empty());
}

TEST(RoutePieces, ATramTurningBackDrivesAReversalArc) {
    RoadNetwork net;
    net.build(stub_street());
    const Lane* out = net.edge(0)->tram_lane(true);
    const Lane* back = net.edge(0)->tram_lane(false);
    ASSERT_DOUBLE_EQ(out->length(), 100.0);
    ASSERT_DOUBLE_EQ(back->length(), 100.0);
    const Route route = net.find_route(0, 0.3, 1, 0.9, false, {}, any_turn, 10.0 / 24.0);
    ASSERT_EQ(route, (Route{0, 1}));

    struct Case {
        double reverse_run, to_t;
        double run;  // the arc's run, and where the lane back starts
    };
    // The run is the requested one, held to 0.9 * 100 = 90 and to where the trip ends on the lane
    // back, and then raised to at least 1. The third row gives 0.5 * 100 = 50; the last raises 0.4
    // to 1.
    const Case cases[] = {
        {60.0, 0.9, 60.0},   // the tram's usual run
        {200.0, 0.9, 90.0},  // no more than nine tenths of either lane
        {60.0, 0.5, 50.0},   // no farther than where the trip ends
        {0.4, 0.9, 1.0},     // at least a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reverse_run);
        SCOPED_TRACE(c.to_t);
        const std::vector<RoutePiece> pieces =
            net.build_pieces(route, 0.3, c.to_t, RoadNetwork::tram_lane_picker, c.reverse_run);
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[0].lane, out);
        EXPECT_DOUBLE_EQ(pieces[0].from, 30.0);
        EXPECT_DOUBLE_EQ(pieces[0].to, 100.0);
        const RoutePiece& arc = pieces[1];
        EXPECT_TRUE(arc.reverse);
        EXPECT_EQ(arc.lane, net.reversal_arc(out, back, c.run));
        EXPECT_DOUBLE_EQ(arc.from, 0.0);
        EXPECT_DOUBLE_EQ(arc.to, arc.lane->length());
        EXPECT_EQ(arc.lane->points().front(), out->points().back());
        // Compared approximately, since the arc's last point is computed and the sampled lane
        // point is worked out separately.
        EXPECT_TRUE(arc.lane->points().back().is_equal_approx(back->sample(c.run)));
        EXPECT_EQ(pieces[2].lane, back);
        // The arc already covers the first stretch of the lane back. Starting that lane at 0 would
        // drive the stretch twice.
        EXPECT_DOUBLE_EQ(pieces[2].from, c.run);
        EXPECT_DOUBLE_EQ(pieces[2].to, c.to_t * 100.0);
        EXPECT_FALSE(pieces[2].reverse);
    }
}

TEST(RoutePieces, WithoutAReversalRunTurningBackUsesTheConnector) {
    RoadNetwork net;
    net.build(stub_street());
    const std::vector<RoutePiece> pieces =
        net.build_pieces(Route{0, 1}, 0.3, 0.9, RoadNetwork::curb_lane_picker);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(pieces[1].reverse);
    EXPECT_EQ(pieces[1].lane,
              net.connector(net.edge(0)->curb_lane(true), net.edge(0)->curb_lane(false)));
    // A connector ends at the lane's first point, so the lane back is driven from its start,
    // unlike after a reversal arc.
    EXPECT_DOUBLE_EQ(pieces[2].from, 0.0);
}

// One missing lane empties the whole result. A caller gets either a path it can drive from end to
// end or nothing, not a path that breaks off.
TEST(RoutePieces, ALanePickerWithNoLaneGivesNoPieces) {
    RoadNetwork net;
    net.build(one_way_street());
    EXPECT_TRUE(net.build_pieces(Route{1}, 0.2, 0.8, RoadNetwork::curb_lane_picker).empty());
    // A tram on track laid for forward running only has no lane backward.
    RoadNetwork stub;
    stub.build(stub_street());
    // The mode is changed after the build: the lanes stay, but the tram picker finds none for the
    // backward direction.
    stub.edge(0)->track_mode = RoadEdge::FORWARD;
    EXPECT_TRUE(
        stub.build_pieces(Route{0, 1}, 0.2, 0.8, RoadNetwork::tram_lane_picker, 60.0).empty());
    const LanePicker none = [](const RoadEdge&, bool) -> Lane* { return nullptr; };
    EXPECT_TRUE(stub.build_pieces(Route{0}, 0.2, 0.8, none).empty());
    // An empty function object throws when called, so it has to be noticed before the first lane
    // is picked.
    EXPECT_TRUE(stub.build_pieces(Route{0}, 0.2, 0.8, LanePicker{}).empty());
}

TEST(RoutePieces, UnknownDirectionIdsGiveNoPieces) {
    RoadNetwork net;
    net.build(stub_street());
    // The first and last rows start with valid ids, so a bad id later in the route must also
    // discard the pieces that came before it.
    for (const Route& route : {Route{0, 7}, Route{-1}, Route{0, 1, 1 << 30}}) {
        EXPECT_TRUE(net.build_pieces(route, 0.2, 0.8, RoadNetwork::curb_lane_picker).empty());
    }
}

// ---- nearest road ---------------------------------------------------------------

TEST(NearestRoad, FindsTheCentreLinePointAndTheSide) {
    RoadNetwork net;
    net.build(stub_street());
    struct Case {
        Vec2 query;
        bool right_side;
        double distance, t;
    };
    // The street runs east along y = 0; with y growing down its right is +y.
    const Case cases[] = {{{25, 3}, true, 3.0, 0.25},
                          {{25, -3}, false, 3.0, 0.25},
                          {{25, 0}, true, 0.0, 0.25},
                          {{80, 9.5}, true, 9.5, 0.8},
                          {{-6, -8}, false, 10.0, 0.0}};
    // The last row lies off the street's start: the nearest point is the end (0, 0), the distance
    // is 10 from sides 6 and 8, and the fraction stays at 0. A point exactly on the line counts as
    // the right side.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.query.x << "," << c.query.y);
        const NearestRoad hit = net.nearest(c.query, 20.0);
        ASSERT_TRUE(hit.found());
        EXPECT_EQ(hit.edge, net.edge(0));
        EXPECT_EQ(hit.right_side, c.right_side);
        EXPECT_DOUBLE_EQ(hit.distance, c.distance);
        EXPECT_DOUBLE_EQ(hit.t, c.t);
        EXPECT_DOUBLE_EQ(hit.point.y, 0.0);
    }
}

TEST(NearestRoad, OnlyStrictlyCloserThanTheMaximumCounts) {
    RoadNetwork net;
    net.build(stub_street());
    EXPECT_FALSE(net.nearest({50, 0}, 0.0).found());
    EXPECT_FALSE(net.nearest({50, 0}, -5.0).found());
    EXPECT_FALSE(net.nearest({50, 0}, std::nan("")).found());
    // The distance equals the maximum here and does not count, which is also why a maximum of 0
    // finds nothing even on the line itself.
    EXPECT_FALSE(net.nearest({50, 20}, 20.0).found());
    EXPECT_TRUE(net.nearest({50, 20}, 20.001).found());
    EXPECT_FALSE(net.nearest({std::nan(""), 0}, 50.0).found());
    // Reach spans several grid cells.
    EXPECT_TRUE(net.nearest({50, 150}, 151.0).found());
    // A careless huge reach still answers.
    const NearestRoad far = net.nearest({50, 5000}, 1e12);
    ASSERT_TRUE(far.found());
    // The answer is found in spite of a reach far beyond the network, so the lookup cannot depend
    // on visiting each cell within that reach.
    EXPECT_DOUBLE_EQ(far.distance, 5000.0);
    RoadNetwork empty;
    EXPECT_FALSE(empty.nearest({0, 0}, 100.0).found());
}

TEST(NearestRoad, OfEquallyNearRoadsTheFirstInScanOrderWins) {
    // Built lower road first, so the upper road has the higher id; the scan
    // goes row by row from the top and meets the upper road first.
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 140}, {400, 140}}),
                                     sampled_road({{0, 100}, {400, 100}})});
    const NearestRoad hit = net.nearest({200, 120}, 30.0);
    ASSERT_TRUE(hit.found());
    // Both roads are 20 away, and the upper one, at y = 100, wins despite its higher id. The query
    // lies below it, on the right of eastward travel; for the lower road it would be on the left.
    EXPECT_EQ(hit.edge->id, 1);
    EXPECT_TRUE(hit.right_side);
    EXPECT_DOUBLE_EQ(hit.distance, 20.0);
}

TEST(NearestRoad, DeepInsideAWiderJunctionTheFractionIsMinusOne) {
    // A street crosses an avenue; the avenue junction has radius 46.
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 300}, {600, 300}}, RoadTypes::AVENUE),
                                     sampled_road({{300, 0}, {300, 600}})});
    const int south = dir_between(net, {300, 300}, {300, 600});
    ASSERT_GE(south, 0);
    const RoadEdge* street = net.edge_of_dir(south);
    struct Case {
        Vec2 query;
        double t;
    };
    // The street's trimmed line starts 46 pixels south of the node.
    const Case cases[] = {
        {{300, 305}, -1.0}, {{300, 330}, 0.0}, {{300, 346}, 0.0}, {{300, 473}, 0.5}};
    // The trimmed line runs from 346 to 600, so 473 gives 127 / 254 = 0.5. At 330 the point lies
    // on the part cut off for the junction and is held to 0, while 305 is so deep inside that the
    // result is -1. Callers must check for a negative fraction before using it as a position.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.y);
        const NearestRoad hit = net.nearest(c.query, 10.0);
        ASSERT_TRUE(hit.found());
        EXPECT_EQ(hit.edge, street);
        EXPECT_NEAR(hit.t, c.t, 1e-12);
    }
    // On the avenue itself inside the disc the avenue's own width applies.
    const NearestRoad on_avenue = net.nearest({290, 300}, 5.0);
    // The query lies 10 pixels from the node, well inside the junction, but the avenue is the road
    // that sets its width, so the fraction stays usable.
    ASSERT_TRUE(on_avenue.found());
    EXPECT_EQ(on_avenue.edge->road_type, RoadTypes::AVENUE);
    EXPECT_GE(on_avenue.t, 0.0);
}

// ---- the shipped map ------------------------------------------------------------

TEST(RouteSearchShippedMap, CarRoutesAcrossTheCityAreConnectedAndRepeatable) {
    const ShippedRoads map = shipped_roads();
    ASSERT_FALSE(map.roads.empty());
    RoadNetwork net;
    net.build(map.roads, map.waters);
    ASSERT_GT(net.edges().size(), 20u);
    // Directions that start nearest the four corners of the map, and so
    // lie far apart.
    std::vector<int> corners;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{2600, 1600}, Vec2{2600, 0}, Vec2{0, 1600}}) {
        int best = -1;
        double best_distance = std::numeric_limits<double>::infinity();
        for (const auto& e : net.edges()) {
            for (const bool forward : {true, false}) {
                // Directions without lanes are refused by find_route, so picking one as a corner
                // would make its trips come back empty.
                if (e->lanes(forward).empty()) continue;
                const double d = e->start_node(forward)->position.distance_to(corner);
                if (d < best_distance) {
                    best_distance = d;
                    best = e->dir_id(forward);
                }
            }
        }
        corners.push_back(best);
    }
    int found = 0;
    for (const int from : corners) {
        for (const int to : corners) {
            if (from == to) continue;
            const Route route = net.find_route(from, 0.5, to, 0.5, true);
            // Some pairs may have no route, for instance where one-way roads lead out. They are
            // passed over, and the count at the end keeps the test from passing with hardly any
            // routes.
            if (route.empty()) continue;
            ++found;
            expect_connected(net, route, from, to);
            EXPECT_EQ(net.find_route(from, 0.5, to, 0.5, true), route);
            const std::vector<RoutePiece> pieces =
                net.build_pieces(route, 0.5, 0.5, RoadNetwork::curb_lane_picker);
            // One lane for each direction and a connector between neighbours; anything less means
            // that a lane or a turn along the route was missing.
            EXPECT_EQ(pieces.size(), route.size() * 2 - 1);
        }
    }
    // Four corners give 4 * 3 = 12 ordered pairs, so at least half must be joined.
    EXPECT_GE(found, 6);
}

TEST(RouteSearchShippedMap, NearestFindsEveryEdgeAtItsMiddle) {
    const ShippedRoads map = shipped_roads();
    RoadNetwork net;
    net.build(map.roads, map.waters);
    for (const auto& e : net.edges()) {
        // Edges shorter than 40 pixels are left out.
        if (e->length() < 40.0) continue;
        SCOPED_TRACE(e->id);
        const Vec2 middle = e->trimmed[e->trimmed.size() / 2];
        const NearestRoad hit = net.nearest(middle, 30.0);
        ASSERT_TRUE(hit.found());
        // The query is one of the edge's own points, so the distance must be practically 0. The
        // edge itself is not compared, because where roads cross another one can be just as near.
        EXPECT_LT(hit.distance, 1e-9);
    }
}
