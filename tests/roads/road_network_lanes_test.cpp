/*
 * Builds small networks from straight roads with easy coordinates and compares the resulting
 * lanes, signal groups and junction lanes with figures worked out by hand. Lanes come into being
 * with build, whereas connectors and reversal arcs are made on request, cached at their junction
 * and numbered from the same id counter. Many checks therefore depend on ids following input
 * order: edges are numbered as roads are split, and a direction id is twice the edge id, plus one
 * for backward. With y growing downward, the right of eastward travel is +y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "roads/road_network.h"
#include "support/road_fixtures.h"

namespace {

// Signed offset of a point from a west-to-east line at y, positive to the
// right of eastward travel (+y with y growing down).
double offset_from_east_line(Vec2 p, double y) { return p.y - y; }

}  // namespace

// A street's 22 pixel carriageway holds two lanes of 11, so each lane's middle lies 5.5 from the
// centre line: 100 + 5.5 = 105.5 for the eastward lane and 100 - 5.5 = 94.5 for the westward one.
// Points are stored in travel order, so the backward lane's first point is at the road's far end.
TEST(RoadNetworkLanes, StreetLanesLieRightOfTheirTravel) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}})});
    const RoadEdge& e = *net.edge(0);
    ASSERT_EQ(e.lanes_forward.size(), 1u);
    ASSERT_EQ(e.lanes_backward.size(), 1u);
    const Lane& f = *e.lanes_forward[0];
    const Lane& b = *e.lanes_backward[0];
    EXPECT_EQ(f.points().front(), (Vec2{0, 105.5}));
    EXPECT_EQ(f.points().back(), (Vec2{200, 105.5}));
    // The backward lane runs west, so its right is -y.
    EXPECT_EQ(b.points().front(), (Vec2{200, 94.5}));
    EXPECT_EQ(b.points().back(), (Vec2{0, 94.5}));
    EXPECT_EQ(f.end_node, e.to_node);
    EXPECT_EQ(b.end_node, e.from_node);
    EXPECT_TRUE(f.forward);
    EXPECT_FALSE(b.forward);
    EXPECT_EQ(f.edge, &e);
    EXPECT_DOUBLE_EQ(f.speed_limit, 115.0);
    EXPECT_EQ(e.curb_lane(true), &f);
    EXPECT_EQ(e.tram_lane_of(true, RoadEdge::BOTH), &f);  // trams share the street lane
    // Track laid for one direction gives no lane for the other, so callers must be ready for null.
    EXPECT_EQ(e.tram_lane_of(false, RoadEdge::FORWARD), nullptr);
    EXPECT_EQ(e.tram_lane_of(true, RoadEdge::BACKWARD), nullptr);
}

// The median is 32 wide, so the first car lane's middle lies 16 + 5.5 = 21.5 from the centre line
// and the second 11 farther out, at 32.5. The double track runs at 5 on either side, and the two
// single-track lanes share the centre line in opposite directions.
TEST(RoadNetworkLanes, AvenueHasEightLanesWithMedianTramLanes) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 200}, {300, 200}}, RoadTypes::AVENUE)});
    const RoadEdge& e = *net.edge(0);
    struct Expected {
        const Lane* lane;
        bool forward;
        double offset;  // right of eastward travel
    };
    // The row order matters: the loop also uses the row index as the expected lane id, so this
    // table fixes the order in which build numbers an avenue's lanes.
    const Expected expected[] = {
        {e.lanes_forward.at(0), true, 21.5},    {e.lanes_forward.at(1), true, 32.5},
        {e.lanes_backward.at(0), false, -21.5}, {e.lanes_backward.at(1), false, -32.5},
        {e.tram_lane_forward, true, 5.0},       {e.tram_lane_backward, false, -5.0},
        {e.tram_single_forward, true, 0.0},     {e.tram_single_backward, false, 0.0},
    };
    ASSERT_EQ(net.lanes().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Lane* lane = expected[i].lane;
        // Fatal on purpose, since the following checks dereference the lane.
        ASSERT_NE(lane, nullptr);
        EXPECT_EQ(lane->id, i);
        EXPECT_EQ(net.lane(i), lane);
        EXPECT_EQ(lane->forward, expected[i].forward);
        EXPECT_DOUBLE_EQ(lane->speed_limit, 140.0);
        EXPECT_DOUBLE_EQ(offset_from_east_line(lane->points().front(), 200), expected[i].offset);
        EXPECT_EQ(lane->points().front().x < lane->points().back().x, expected[i].forward);
    }
    EXPECT_EQ(net.next_lane_id(), 8);
    EXPECT_EQ(e.curb_lane(false), e.lanes_backward[1]);
    // The track mode picks between the two pairs of median lanes: double track uses the lanes at 5
    // either side, while one track used both ways uses the pair on the centre line.
    EXPECT_EQ(e.tram_lane_of(true, RoadEdge::DOUBLE), e.tram_lane_forward);
    EXPECT_EQ(e.tram_lane_of(false, RoadEdge::BOTH), e.tram_single_backward);
    EXPECT_EQ(e.tram_lane_of(false, RoadEdge::BACKWARD), e.tram_lane_backward);
}

TEST(RoadNetworkLanes, OneWayRoadHasOneLaneOnItsCentreLine) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}}, RoadTypes::ONE_WAY)});
    const RoadEdge& e = *net.edge(0);
    ASSERT_EQ(e.lanes_forward.size(), 1u);
    EXPECT_TRUE(e.lanes(false).empty());
    EXPECT_EQ(e.curb_lane(false), nullptr);
    EXPECT_EQ(e.tram_lane_of(false, RoadEdge::DOUBLE), nullptr);
    EXPECT_EQ(e.lanes_forward[0]->points(), e.trimmed);

    // Neither end departs backward; turning back is allowed only at a dead end.
    EXPECT_EQ(net.departures(e.from_node), (std::vector<EdgeDirection>{{net.edge(0), true}}));
    EXPECT_TRUE(net.departures(e.to_node).empty());
    // The turn rule looks at the node and not at lanes. It permits this turn although the backward
    // direction has no lane, so a yes from it does not mean there is something to drive on;
    // departures is what leaves laneless directions out.
    EXPECT_TRUE(net.can_turn(e.to_node, &e, true, &e, false));
}

TEST(RoadNetworkLanes, RoundaboutLanesRunInTravelOrder) {
    // A clockwise ring (y down) with two streets snapping onto it.
    RoadNetwork net;
    // The ring stops at (100, 104), 4 pixels short of its start, and the streets end 8 pixels
    // short of its sides. These gaps have to be closed for the ring to become a loop of three
    // edges with joints at (150, 100) and (150, 200).
    net.build(std::vector<RoadInput>{
        sampled_road({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 104}},
                     RoadTypes::ROUNDABOUT, "Ring"),
        sampled_road({{150, 0}, {150, 92}}, RoadTypes::STREET, "North"),
        sampled_road({{150, 300}, {150, 208}}, RoadTypes::STREET, "South")});
    std::vector<const RoadEdge*> ring;
    for (const auto& e : net.edges()) {
        if (e->road_name == "Ring") ring.push_back(e.get());
    }
    ASSERT_EQ(ring.size(), 3u);  // start node, north joint, south joint
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const RoadEdge& e = *ring[i];
        // The remainder closes the circle: for the last of three edges, (2 + 1) % 3 is 0, so its
        // lane must end where the first edge starts.
        const RoadEdge& next = *ring[(i + 1) % ring.size()];
        ASSERT_EQ(e.lanes_forward.size(), 1u);
        EXPECT_TRUE(e.lanes_backward.empty());
        const Lane& lane = *e.lanes_forward[0];
        // The lane of one ring edge ends where the next one's starts.
        EXPECT_EQ(lane.end_node, next.from_node) << i;
        EXPECT_NEAR(lane.points().front().distance_to(e.trimmed.front()), 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(lane.speed_limit, 85.0);
    }
    // The ring's joints are junctions but get no signal.
    for (const auto& n : net.nodes()) {
        EXPECT_FALSE(n->traffic_signal.has_value()) << n->id;
        if (n->degree() == 3) {
            // The widest road at a joint is the street with a total width of 34; the radius is 2
            // more than half of that, 17 + 2 = 19.
            EXPECT_DOUBLE_EQ(n->radius, 19.0);
        }
    }
    // Leaving a joint: the ring forward only, then the street outward.
    const RoadNode* north = ring[0]->to_node;
    ASSERT_EQ(north->position, (Vec2{150, 100}));
    const auto& out = net.departures(north);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].edge, ring[1]);
    EXPECT_TRUE(out[0].forward);
    EXPECT_EQ(out[1].edge->road_name, "North");
    // This street was drawn from (150, 0) down to the ring, so driving away from the joint goes
    // against its drawn direction.
    EXPECT_FALSE(out[1].forward);
}

TEST(RoadNetworkLanes, SignalsNeedThreeSignalledRoadsAndAnArrival) {
    struct Case {
        const char* name;
        std::vector<RoadInput> roads;
        bool signal;
    };
    // Each false case breaks one condition. The roundabout case has three edges at the joint but
    // just two of a signalled type, the change of type joins two edges, and the last has three
    // signalled roads with no lane leading in.
    const Case cases[] = {
        {"street crossing", crossing_streets(), true},
        {"roundabout in the mix",
         {sampled_road({{0, 100}, {300, 100}}),
          sampled_road({{150, 300}, {150, 110}}, RoadTypes::ROUNDABOUT)},
         false},
        {"change of type",
         {sampled_road({{0, 100}, {100, 100}}),
          sampled_road({{100, 100}, {300, 100}}, RoadTypes::AVENUE)},
         false},
        // Three one-way roads all leaving the junction: nobody arrives.
        {"no arrivals",
         {sampled_road({{100, 100}, {0, 100}}, RoadTypes::ONE_WAY),
          sampled_road({{100, 100}, {300, 100}}, RoadTypes::ONE_WAY),
          sampled_road({{100, 100}, {100, 300}}, RoadTypes::ONE_WAY)},
         false},
    };
    for (const Case& c : cases) {
        RoadNetwork net;
        net.build(c.roads);
        // The joint is found by its degree, because its id depends on how the roads were split. In
        // the change of type it has degree 2 against 1 at the road ends.
        const auto joint = std::max_element(
            net.nodes().begin(), net.nodes().end(),
            [](const auto& a, const auto& b) { return a->degree() < b->degree(); });
        EXPECT_EQ((*joint)->traffic_signal.has_value(), c.signal) << c.name;
        EXPECT_EQ((*joint)->approach_groups.empty(), !c.signal) << c.name;
    }
}

TEST(RoadNetworkLanes, CrossingApproachGroups) {
    RoadNetwork net;
    net.build(crossing_streets());
    const RoadNode& junction = *net.node(2);
    ASSERT_TRUE(junction.traffic_signal.has_value());
    EXPECT_NEAR(junction.traffic_signal->offset, 2 * 1.37, 1e-12);
    // Arrivals: east street from the west (e0 forward) and from the east (e1
    // backward) are the first axis; the south street's two are the other.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {3, 0}, {4, 1}, {7, 1}};
    // Worked ids: edge 0 forward is 2 * 0 = 0, edge 1 backward is 2 * 1 + 1 = 3, edge 2 forward is
    // 4 and edge 3 backward is 7. The list is in this order, and lookups for a direction not in it
    // give -1.
    EXPECT_EQ(junction.approach_groups, expected);
    EXPECT_EQ(junction.approach_group(4), 1);
    EXPECT_EQ(junction.approach_group(1), -1);  // leaves the junction
    EXPECT_EQ(net.edge(0)->lanes_forward[0]->signal_group, 0);
    EXPECT_EQ(net.edge(2)->lanes_forward[0]->signal_group, 1);
    EXPECT_EQ(net.edge(3)->lanes_backward[0]->signal_group, 1);
    // Lanes arriving at road ends have no signal.
    EXPECT_EQ(net.edge(0)->lanes_backward[0]->signal_group, -1);
    EXPECT_EQ(net.edge(1)->lanes_forward[0]->signal_group, -1);
}

TEST(RoadNetworkLanes, SignalOffsetsFollowNodeIds) {
    // Two parallel streets crossed by a third: junctions at nodes 2 and 5.
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {400, 100}}),
                                     sampled_road({{0, 300}, {400, 300}}),
                                     sampled_road({{200, 0}, {200, 400}})});
    int signalled = 0;
    for (const auto& n : net.nodes()) {
        if (!n->traffic_signal) continue;
        ++signalled;
        // Node 2 gives 2.74 and node 5 gives 6.85, both below 8.2 and so unchanged by the
        // remainder.
        EXPECT_NEAR(n->traffic_signal->offset, std::fmod(n->id * 1.37, 8.2), 1e-12) << n->id;
    }
    EXPECT_EQ(signalled, 2);
}

// The stem ends 10 pixels short of the through road and is joined to it, splitting that road into
// edges 0 and 1. No fourth road leaves the joint, so the second group holds a single arrival.
TEST(RoadNetworkLanes, TJunctionStemIsTheCrossingGroup) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}}),
                                     sampled_road({{100, 300}, {100, 110}})});
    const RoadNode& joint = *net.node(2);
    ASSERT_TRUE(joint.traffic_signal.has_value());
    // Through road first: e0 forward, e1 backward, then the stem e2 forward.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {3, 0}, {4, 1}};
    EXPECT_EQ(joint.approach_groups, expected);
}

TEST(RoadNetworkLanes, AvenueTramLanesShareTheirApproachGroup) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 200}, {400, 200}}, RoadTypes::AVENUE),
                                     sampled_road({{200, 0}, {200, 400}})});
    const RoadEdge& west = *net.edge(0);
    for (const Lane* lane : {west.lanes_forward[0], west.lanes_forward[1], west.tram_lane_forward,
                             west.tram_single_forward}) {
        EXPECT_EQ(lane->signal_group, 0) << lane->id;
    }
    // This lane runs west to the open end of the avenue, where there is no signal, and so keeps
    // the -1 that means no group.
    EXPECT_EQ(west.tram_lane_backward->signal_group, -1);
}

// A turn back means leaving on the same edge in the opposite direction. It is refused at the
// junction, allowed at the road's open end, and refused when there is no node at all.
TEST(RoadNetworkLanes, TurnRuleAllowsTurningBackOnlyAtDeadEnds) {
    RoadNetwork net;
    net.build(crossing_streets());
    RoadEdge* e0 = net.edge(0);
    RoadEdge* e1 = net.edge(1);
    EXPECT_FALSE(net.can_turn(net.node(2), e0, true, e0, false));
    EXPECT_TRUE(net.can_turn(net.node(0), e0, false, e0, true));
    EXPECT_TRUE(net.can_turn(net.node(2), e0, true, e1, true));
    EXPECT_TRUE(net.can_turn(net.node(2), e0, true, e0, true));  // not a turn back
    EXPECT_FALSE(net.can_turn(nullptr, e0, true, e0, false));
    const auto& out = net.departures(net.node(2));
    // Departures come in edge order, and each is the opposite direction of one of the junction's
    // arrivals: ids 1, 2, 5 and 6 against 0, 3, 4 and 7.
    const std::vector<EdgeDirection> expected = {
        {e0, false}, {e1, true}, {net.edge(2), false}, {net.edge(3), true}};
    EXPECT_EQ(out, expected);
}

TEST(RoadNetworkLanes, ConnectorsExistForAllowedTurnsAndAreCached) {
    RoadNetwork net;
    net.build(crossing_streets());
    RoadNode* junction = net.node(2);
    const int first_id = static_cast<int>(net.lanes().size());
    std::vector<const Lane*> made;
    for (const auto& [dir, group] : junction->approach_groups) {
        const RoadEdge* in = net.edge_of_dir(dir);
        const bool in_forward = RoadNetwork::is_forward(dir);
        for (const EdgeDirection& out : net.departures(junction)) {
            // This filter removes the turn back, which leaves three of the four departures for
            // each arrival.
            if (!net.can_turn(junction, in, in_forward, out.edge, out.forward)) continue;
            const Lane* from = in->innermost_lane(in_forward);
            const Lane* to = out.edge->innermost_lane(out.forward);
            Lane* c = net.connector(from, to);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->junction, junction);
            // A junction lane belongs to a node and not to an edge, so code that handles lanes of
            // both kinds must check the edge before using it.
            EXPECT_EQ(c->edge, nullptr);
            EXPECT_EQ(c->end_node, nullptr);
            EXPECT_EQ(c->signal_group, -1);
            EXPECT_DOUBLE_EQ(c->speed_limit, 0.8 * 115.0);
            EXPECT_EQ(c->points().front(), from->points().back());
            EXPECT_EQ(c->points().back(), to->points().front());
            // Nine points make eight steps, so index 4 is the middle of the curve.
            EXPECT_EQ(c->points().size(), 9u);
            made.push_back(c);
        }
    }
    // Four arrivals, three allowed ways out each.
    ASSERT_EQ(made.size(), 12u);
    EXPECT_EQ(junction->connectors.size(), 12u);
    // Ids continue where the build lanes stopped, in the order of the requests. Asking in another
    // order would give the same turn a different id.
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->id, first_id + static_cast<int>(i));
    EXPECT_EQ(net.next_lane_id(), first_id + 12);
    // Junction lanes are not build lanes.
    EXPECT_EQ(net.lane(first_id), nullptr);

    // Asking again serves the cache.
    const Lane* from = net.edge(0)->lanes_forward[0];
    const Lane* to = net.edge(1)->lanes_forward[0];
    Lane* again = net.connector(from, to);
    EXPECT_EQ(again, net.connector(from, to));
    EXPECT_EQ(net.next_lane_id(), first_id + 12);
    // The cache key is made of the two lane ids, so it identifies a turn only within one build.
    const auto key = JunctionLaneKey::connector(from->id, to->id);
    ASSERT_EQ(junction->connectors.count(key), 1u);
    EXPECT_EQ(junction->connectors.at(key).get(), again);
    EXPECT_EQ(key.text(), std::to_string(from->id) + ":" + std::to_string(to->id));
}

TEST(RoadNetworkLanes, ConnectorShapes) {
    RoadNetwork net;
    net.build(crossing_streets());
    const Lane* west_in = net.edge(0)->lanes_forward[0];  // ends at (81, 105.5) heading east
    // Straight on: a straight line.
    const Lane* straight = net.connector(west_in, net.edge(1)->lanes_forward[0]);
    for (const Vec2 p : straight->points()) EXPECT_NEAR(p.y, 105.5, 1e-9);
    // Right turn (east to south): the control point is where the lanes' lines meet.
    const Lane* south_out = net.edge(3)->lanes_forward[0];  // starts at (94.5, 119) heading south
    const Lane* right = net.connector(west_in, south_out);
    const Vec2 s = west_in->points().back(), t = south_out->points().front();
    const Vec2 corner{t.x, s.y};
    // The middle of a quadratic curve weighs its start, control point and end by 1/4, 1/2 and 1/4.
    // From (81, 105.5) by way of (94.5, 105.5) to (94.5, 119) that gives (91.125, 108.875).
    const Vec2 mid = s * 0.25 + corner * 0.5 + t * 0.25;
    EXPECT_NEAR(right->points()[4].x, mid.x, 1e-9);
    EXPECT_NEAR(right->points()[4].y, mid.y, 1e-9);
}

TEST(RoadNetworkLanes, UTurnConnectorBulgesBeyondTheLaneEnds) {
    RoadNetwork net;
    net.build(crossing_streets());
    const Lane* in = net.edge(0)->lanes_forward[0];
    const Lane* back = net.edge(0)->lanes_backward[0];
    // The turn rule refuses this turn at the junction, yet the connector is made: connector does
    // not ask the rule, which leaves that to the caller.
    const Lane* u = net.connector(in, back);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->points().size(), 11u);
    double max_x = -1e9;
    for (const Vec2 p : u->points()) max_x = std::max(max_x, p.x);
    // Both lane ends are at x = 81, so a curve straight between them would have no depth. The
    // bulge reaches 81 + 13.5 = 94.5, into the junction.
    EXPECT_NEAR(max_x - in->points().back().x, 13.5, 1e-9);
    EXPECT_EQ(u->points().back(), back->points().front());
}

TEST(RoadNetworkLanes, ReversalArcsAreCachedPerWholePixelRun) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 200}, {400, 200}}, RoadTypes::AVENUE),
                                     sampled_road({{200, 0}, {200, 400}})});
    const Lane* in = net.edge(0)->tram_lane_forward;
    const Lane* out = net.edge(0)->tram_lane_backward;
    Lane* arc = net.reversal_arc(in, out, 60.0);
    ASSERT_NE(arc, nullptr);
    // The run is rounded before the lookup, so 60.4 finds the arc for 60 while 60.6 becomes 61 and
    // gets an arc of its own. The id check below shows that the cached answer used up no id.
    EXPECT_EQ(net.reversal_arc(in, out, 60.4), arc);
    Lane* longer = net.reversal_arc(in, out, 60.6);
    EXPECT_NE(longer, arc);
    EXPECT_EQ(longer->id, arc->id + 1);
    EXPECT_EQ(arc->junction, in->end_node);
    EXPECT_DOUBLE_EQ(arc->speed_limit, 0.4 * 140.0);
    ASSERT_EQ(arc->points().size(), 13u);
    // Starts at the arriving lane's end, ends 60 pixels into the leaving lane.
    EXPECT_NEAR(arc->points().front().distance_to(in->points().back()), 0.0, 1e-9);
    EXPECT_NEAR(arc->points().back().distance_to(out->sample(60.0)), 0.0, 1e-9);
    // The first stretch backs along the arriving lane.
    EXPECT_NEAR(arc->points()[3].distance_to(in->sample(in->length() - 15.0)), 0.0, 1e-9);
    // The leading r keeps an arc's text apart from that of a connector between the same two lanes,
    // and the run at the end separates arcs of different length.
    EXPECT_EQ(JunctionLaneKey::arc(in->id, out->id, 60).text(),
              "r" + std::to_string(in->id) + ":" + std::to_string(out->id) + ":60");
}

TEST(RoadNetworkLanes, JunctionLanesNeedAnEdgeLaneArrivingAtANode) {
    RoadNetwork net;
    net.build(crossing_streets());
    const Lane* in = net.edge(0)->lanes_forward[0];
    const Lane* out = net.edge(1)->lanes_forward[0];
    EXPECT_EQ(net.connector(nullptr, out), nullptr);
    EXPECT_EQ(net.connector(in, nullptr), nullptr);
    EXPECT_EQ(net.reversal_arc(nullptr, out, 60), nullptr);
    const Lane* junction_lane = net.connector(in, out);
    // A junction lane has neither an edge nor an end node, so nothing can be attached to its end.
    // Connectors and arcs can start from edge lanes alone.
    EXPECT_EQ(net.connector(junction_lane, out), nullptr);
    EXPECT_EQ(net.reversal_arc(junction_lane, out, 60), nullptr);
}
