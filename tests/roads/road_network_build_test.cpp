/*
 * Builds small road networks from a few straight or bent roads and checks the resulting nodes,
 * edges, junction discs and lookups. Roads are cut where they cross or where an end snaps onto
 * another road; the cuts become nodes, and the pieces between them become edges trimmed back to
 * the discs. Many checks rely on fixed numbering: ids are handed out road by road, so the order of
 * the input roads matters. The last tests cover the segment grid used to find edges by place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "roads/road_network.h"
#include "support/road_fixtures.h"

namespace {

// Keeps the order of the node's own list, so a comparison also checks the order in which edges
// were attached.
std::vector<int> edge_ids(const RoadNode& node) {
    std::vector<int> ids;
    for (const RoadEdge* e : node.edges) ids.push_back(e->id);
    return ids;
}

// Matches either direction and returns the first hit, or null when no edge joins the two nodes.
// The network owns the edge, so the pointer must not outlive it or a dispose.
const RoadEdge* edge_between(const RoadNetwork& net, int a, int b) {
    for (const auto& e : net.edges()) {
        if ((e->from_node->id == a && e->to_node->id == b) ||
            (e->from_node->id == b && e->to_node->id == a)) {
            return e.get();
        }
    }
    return nullptr;
}

}  // namespace

TEST(RoadNetworkBuild, CrossingStreetsMakeOneJunctionAndFourEdges) {
    RoadNetwork net;
    net.build(crossing_streets());

    ASSERT_EQ(net.nodes().size(), 5u);
    ASSERT_EQ(net.edges().size(), 4u);
    // Road by road: start, end, then the crossing.
    const RoadNode& junction = *net.node(2);
    EXPECT_EQ(junction.position, (Vec2{100, 100}));
    EXPECT_EQ(junction.degree(), 4);
    EXPECT_DOUBLE_EQ(junction.radius, 19.0);
    // Only the crossing gets a disc. The four loose ends have radius 0, so edges run right up to
    // them.
    for (const int end : {0, 1, 3, 4}) {
        EXPECT_EQ(net.node(end)->degree(), 1) << end;
        EXPECT_DOUBLE_EQ(net.node(end)->radius, 0.0) << end;
    }
    // Edges are numbered road by road along each road's direction.
    struct Expected {
        int from, to;
        const char* name;
    };
    const Expected expected[] = {{0, 2, "East Street"},
                                 {2, 1, "East Street"},
                                 {3, 2, "South Street"},
                                 {2, 4, "South Street"}};
    for (int i = 0; i < 4; ++i) {
        const RoadEdge& e = *net.edge(i);
        EXPECT_EQ(e.id, i);
        EXPECT_EQ(e.from_node->id, expected[i].from) << i;
        EXPECT_EQ(e.to_node->id, expected[i].to) << i;
        EXPECT_EQ(e.road_name, expected[i].name);
        // The centerline still reaches both nodes; only the trimmed line stops short at a disc.
        EXPECT_EQ(e.centerline.front(), e.from_node->position);
        EXPECT_EQ(e.centerline.back(), e.to_node->position);
    }
    EXPECT_EQ(edge_ids(junction), (std::vector<int>{0, 1, 2, 3}));
}

TEST(RoadNetworkBuild, EdgesAreTrimmedBackToTheJunctionDisc) {
    RoadNetwork net;
    net.build(crossing_streets());
    const RoadEdge& in = *net.edge(0);  // (0,100) to the junction
    EXPECT_EQ(in.trimmed.front(), (Vec2{0, 100}));
    EXPECT_NEAR(in.trimmed.back().x, 100 - 19, 1e-9);
    // length() measures the trimmed line: 100 to the junction less its radius of 19.
    EXPECT_NEAR(in.length(), 81.0, 1e-9);
    const RoadEdge& out = *net.edge(1);
    EXPECT_NEAR(out.trimmed.front().x, 100 + 19, 1e-9);
    EXPECT_EQ(out.trimmed.back(), (Vec2{200, 100}));
}

TEST(RoadNetworkBuild, EndSnapsOntoARoadWithinReach) {
    struct Case {
        double gap;
        bool joins;
    };
    // The reach lies between 18 and 20 pixels, so these gaps test both sides of the limit.
    for (const Case c : {Case{10, true}, Case{18, true}, Case{20, false}}) {
        SCOPED_TRACE(c.gap);
        RoadNetwork net;
        net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}}),
                                         sampled_road({{100, 300}, {100, 100 + c.gap}})});
        if (c.joins) {
            // The through road gets a cut at the nearest point; the stem ends there.
            ASSERT_EQ(net.edges().size(), 3u);
            // The through road's ends take ids 0 and 1, so its cut is node 2. Its two halves are
            // edges 0 and 1, which makes the stem edge 2.
            const RoadNode& joint = *net.node(2);
            EXPECT_EQ(joint.position, (Vec2{100, 100}));
            EXPECT_EQ(joint.degree(), 3);
            EXPECT_EQ(net.edge(2)->to_node, &joint);
            EXPECT_EQ(net.edge(2)->centerline.back(), (Vec2{100, 100}));
        } else {
            // A dead end: two separate roads of one edge each.
            ASSERT_EQ(net.edges().size(), 2u);
            EXPECT_EQ(net.nodes().size(), 4u);
            EXPECT_EQ(net.edge(1)->to_node->degree(), 1);
            EXPECT_EQ(net.edge(1)->to_node->position, (Vec2{100, 100 + c.gap}));
        }
    }
}

TEST(RoadNetworkBuild, CrossingsCloseTogetherShareOneNode) {
    RoadNetwork net;
    // The second cross road runs slantwise through (110, 100), and meets the
    // first cross road farther down at (100, 120).
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {300, 100}}),
                                     sampled_road({{100, 0}, {100, 200}}),
                                     sampled_road({{150, 20}, {70, 180}})});
    // The main road has one node for both crossings and no edge between them:
    // its two edges come first, then the first cross road's.
    EXPECT_EQ(net.edge(0)->to_node, net.edge(1)->from_node);
    // The shared node sits on the first crossing, not midway between the two.
    EXPECT_EQ(net.edge(0)->to_node->position, (Vec2{100, 100}));
    EXPECT_EQ(net.edge(1)->to_node->position, (Vec2{300, 100}));
    EXPECT_EQ(net.edge(2)->centerline.front(), (Vec2{100, 0}));
    // Three roads pass through the node and each leaves one edge on either side of it.
    EXPECT_EQ(net.edge(0)->to_node->degree(), 6);
}

TEST(RoadNetworkBuild, RingRoadIsOneEdgeFromANodeToItself) {
    RoadNetwork net;
    // The last point stops 6 pixels short of the first, yet both ends become the same node.
    net.build(
        std::vector<RoadInput>{sampled_road({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 6}})});
    ASSERT_EQ(net.nodes().size(), 1u);
    ASSERT_EQ(net.edges().size(), 1u);
    const RoadNode& n = *net.node(0);
    EXPECT_EQ(net.edge(0)->from_node, &n);
    EXPECT_EQ(net.edge(0)->to_node, &n);
    // The loop is listed once at its node although both of its ends are there. The degree is
    // therefore 1, and the node counts as a dead end without a disc.
    EXPECT_EQ(n.degree(), 1);
    EXPECT_TRUE(n.is_dead_end());
    EXPECT_DOUBLE_EQ(n.radius, 0.0);
}

TEST(RoadNetworkBuild, SplitPointsUnderFourPixelsApartMakeNoEdge) {
    // The stem crosses the first road 3 pixels before its end, and that end
    // snaps onto the second road farther on: two nodes only 3 pixels apart
    // along the stem.
    RoadNetwork net;
    // The stem crosses y = 100 after 200 pixels and ends at 203, where it snaps 16 pixels on to y
    // = 81. The nodes are 19 pixels apart on the map, but the cuts are only 3 apart along the
    // stem, so no edge joins them.
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}}),
                                     sampled_road({{0, 81}, {200, 81}}),
                                     sampled_road({{100, 300}, {100, 97}})});
    const RoadNode* crossing = nullptr;
    const RoadNode* snap = nullptr;
    // Nodes are found by position here, so the test does not depend on how the cuts are numbered.
    for (const auto& n : net.nodes()) {
        if (n->position == Vec2{100, 100}) crossing = n.get();
        if (n->position == Vec2{100, 81}) snap = n.get();
    }
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(edge_between(net, crossing->id, snap->id), nullptr);
    int stem_edges = 0;
    // Adds up true results as ones, counting the edges that begin at the stem's first point.
    for (const auto& e : net.edges()) stem_edges += e->centerline.front() == Vec2{100, 300};
    EXPECT_EQ(stem_edges, 1);
}

TEST(RoadNetworkBuild, ShortEdgeBetweenJunctionsKeepsTenPixels) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {300, 100}}),
                                     sampled_road({{100, 0}, {100, 200}}),
                                     sampled_road({{120, 0}, {120, 200}})});
    // Nodes 0 and 1 are the ends of the first road; its crossings at x = 100 and x = 120 follow as
    // 2 and 3.
    const RoadEdge* middle = edge_between(net, 2, 3);
    ASSERT_NE(middle, nullptr);
    EXPECT_DOUBLE_EQ(Polyline::length(middle->centerline), 20.0);
    // Two discs of 19 would take 38 pixels from an edge of 20. The trim is held back evenly
    // instead, 5 at each end, and leaves 105 to 115.
    EXPECT_NEAR(middle->length(), 10.0, 1e-9);
    EXPECT_NEAR(middle->trimmed.front().x, 105.0, 1e-9);
    EXPECT_NEAR(middle->trimmed.back().x, 115.0, 1e-9);
}

TEST(RoadNetworkBuild, JunctionRadiusFollowsTheWidestRoad) {
    struct Case {
        RoadTypes::Type through, stem;
        double radius;
    };
    const Case cases[] = {
        {RoadTypes::STREET, RoadTypes::STREET, 19.0},
        {RoadTypes::AVENUE, RoadTypes::STREET, 46.0},
        {RoadTypes::ONE_WAY, RoadTypes::ROUNDABOUT, 13.5},
    };
    for (const Case& c : cases) {
        RoadNetwork net;
        // The stem stops 10 pixels from the through road and snaps onto it, which makes the joint
        // node 2.
        net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {300, 100}}, c.through),
                                         sampled_road({{150, 300}, {150, 110}}, c.stem)});
        EXPECT_DOUBLE_EQ(net.node(2)->radius, c.radius) << c.through << "/" << c.stem;
    }
}

TEST(RoadNetworkBuild, ChangeOfTypeGetsAJunctionDisc) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {100, 100}}, RoadTypes::STREET),
                                     sampled_road({{100, 100}, {300, 100}}, RoadTypes::AVENUE)});
    ASSERT_EQ(net.edges().size(), 2u);
    const RoadNode& joint = *net.edge(0)->to_node;
    EXPECT_EQ(net.edge(1)->from_node, &joint);
    // Two edges meet here as in a plain bend, but their types differ, so the node still gets a
    // disc, sized by the avenue.
    EXPECT_EQ(joint.degree(), 2);
    EXPECT_DOUBLE_EQ(joint.radius, 46.0);
}

TEST(RoadNetworkBuild, BridgesAreFoundAtTheQuarterPoints) {
    struct Case {
        double x0, x1;
        bool bridge;
    };
    // The edge runs from x = 0 to x = 200; its probes lie at 50, 100 and 150.
    const Case cases[] = {{90, 110, true}, {140, 160, true}, {60, 80, false}, {160, 200, false}};
    for (const Case& c : cases) {
        RoadNetwork net;
        const std::vector<std::vector<Vec2>> waters = {box_polygon(c.x0, 0, c.x1, 200)};
        net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {200, 100}})}, waters);
        ASSERT_EQ(net.edges().size(), 1u);
        EXPECT_EQ(net.edge(0)->is_bridge, c.bridge) << c.x0 << ".." << c.x1;
    }
}

TEST(RoadNetworkBuild, EmptyAndUnusableRoadsAreLeftOut) {
    RoadNetwork net;
    net.build(std::vector<RoadInput>{});
    EXPECT_TRUE(net.nodes().empty());
    EXPECT_TRUE(net.edges().empty());
    EXPECT_TRUE(net.lanes().empty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    RoadInput single{{{5, 5}}, RoadTypes::STREET, "Stub"};
    RoadInput broken = sampled_road({{0, 50}, {100, 50}}, RoadTypes::STREET, "Broken");
    // One coordinate that is not a number is enough to drop the whole road. The index needs the
    // sampled road to have at least four points.
    broken.points[3].x = nan;
    RoadInput far = sampled_road({{0, 300}, {100, 300}}, RoadTypes::STREET, "Far");
    far.points.back().x = 1e12;
    net.build(std::vector<RoadInput>{
        single, broken, sampled_road({{0, 100}, {100, 100}}, RoadTypes::STREET, "Kept"), far});
    ASSERT_EQ(net.edges().size(), 1u);
    EXPECT_EQ(net.edge(0)->road_name, "Kept");
    // The two nodes are the ends of the kept road: a refused road leaves no node behind and uses
    // up no edge id.
    EXPECT_EQ(net.nodes().size(), 2u);
}

TEST(RoadNetworkBuild, UnknownRoadTypeBuildsAStreet) {
    RoadNetwork net;
    // No road type has the number 9, so the road is built as a street, with a lane in each
    // direction.
    net.build(std::vector<RoadInput>{sampled_road({{0, 100}, {100, 100}}, 9)});
    ASSERT_EQ(net.edges().size(), 1u);
    EXPECT_EQ(net.edge(0)->road_type, RoadTypes::STREET);
    EXPECT_EQ(net.edge(0)->lanes_backward.size(), 1u);
}

TEST(RoadNetworkBuild, LookupsOutOfRangeAnswerNothing) {
    RoadNetwork net;
    net.build(crossing_streets());
    EXPECT_EQ(net.node(-1), nullptr);
    EXPECT_EQ(net.node(5), nullptr);
    EXPECT_EQ(net.edge(-1), nullptr);
    EXPECT_EQ(net.edge(4), nullptr);
    EXPECT_EQ(net.lane(-1), nullptr);
    EXPECT_EQ(net.lane(static_cast<int>(net.lanes().size())), nullptr);
    // Each edge has two direction ids, twice its own id for forward and one more for backward.
    // Four edges give 0 to 7, so 7 is edge 3 backward and 8 is past the end. Negative ids need
    // their own check, because -1 / 2 is 0 in C++ and would name edge 0.
    EXPECT_EQ(net.edge_of_dir(-1), nullptr);
    EXPECT_EQ(net.edge_of_dir(-2), nullptr);
    EXPECT_EQ(net.edge_of_dir(8), nullptr);
    EXPECT_EQ(net.edge_of_dir(7), net.edge(3));
    EXPECT_TRUE(RoadNetwork::is_forward(6));
    EXPECT_FALSE(RoadNetwork::is_forward(7));
    EXPECT_TRUE(net.departures(nullptr).empty());

    // A node of another network, even one whose id exists here, has no departures here.
    RoadNetwork other;
    other.build(crossing_streets());
    // Shows that the node does have departures in its own network, so the empty answer below comes
    // from whose node it is, not from its id.
    ASSERT_FALSE(other.departures(other.node(2)).empty());
    EXPECT_TRUE(net.departures(other.node(2)).empty());
}

TEST(RoadNetworkBuild, EdgeGridListsEverySegmentInItsCells) {
    RoadNetwork net;
    net.build(crossing_streets());
    for (const auto& e : net.edges()) {
        for (std::size_t s = 0; s + 1 < e->centerline.size(); ++s) {
            // The grid holds the untrimmed centerline, so the parts inside a junction disc can be
            // found too.
            for (const GridCell cell :
                 SegmentGrid::cells_of_segment(e->centerline[s], e->centerline[s + 1])) {
                const auto& list = net.edge_grid().at(cell);
                const SegmentRef ref{e->id, static_cast<int>(s)};
                EXPECT_NE(std::find(list.begin(), list.end(), ref), list.end())
                    << e->id << ":" << s;
            }
        }
    }
    // A cell that no road touches answers with an empty list.
    EXPECT_TRUE(net.edge_grid().at({50, 50}).empty());
}

TEST(RoadNetworkBuild, DisposeEmptiesTheGraph) {
    RoadNetwork net;
    net.build(crossing_streets());
    net.dispose();
    EXPECT_TRUE(net.nodes().empty());
    EXPECT_TRUE(net.edges().empty());
    EXPECT_TRUE(net.lanes().empty());
    EXPECT_TRUE(net.edge_grid().empty());
    EXPECT_EQ(net.node(0), nullptr);
}

TEST(SegmentGrid, CellsOfASegmentGoRowByRow) {
    // Cells are 64 wide, so x from -10 to 130 covers columns -1 to 2 and y from 10 to 70 covers
    // rows 0 and 1. The whole bounding box is listed, even (-1, 0), which the line itself never
    // enters. The order stays left to right although the segment runs right to left.
    const auto cells = SegmentGrid::cells_of_segment({130, 10}, {-10, 70});
    const std::vector<GridCell> expected = {{-1, 0}, {0, 0}, {1, 0}, {2, 0},
                                            {-1, 1}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(SegmentGrid::cell_of({63.9, 64.0}), (GridCell{0, 1}));
    // Converting either value straight to int would be undefined. The first must come out as 0 and
    // the second as a cell far on the negative side.
    const GridCell far = SegmentGrid::cell_of({std::numeric_limits<double>::quiet_NaN(), -1e300});
    EXPECT_EQ(far.x, 0);
    EXPECT_LT(far.y, -1000);
}
