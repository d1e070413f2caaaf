// The map the game ships: its roads must form one drivable network and its
// districts must carry the lots and names the campaign relies on.

#include <gtest/gtest.h>

#include <sstream>

#include "map/map_file.h"
#include "support/drive_graph.h"
#include "support/shipped_city.h"

namespace {

// The tests share one city that is built on first use and kept, so they may only read it. A failed
// ASSERT in SetUp keeps the test body from running, so a map that does not load is reported with
// its error instead of as a string of follow-on failures.
class ShippedMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ShippedCity& s = shipped_city();
        ASSERT_TRUE(s.result.ok) << s.result.error;
    }
    const CityModel& city() const { return shipped_city().city; }
};

TEST_F(ShippedMapTest, EveryRoadYieldsEdges) {
    // An edge is cut from its road's own sample points, so some edge of the
    // same name and type passes through one of them.
    const MapLoadResult read = MapFile::load(shipped_map_path());
    // The roads are read from the file again because they are needed as drawn, before the network
    // cuts them into edges.
    ASSERT_TRUE(read.ok()) << read.error;
    const auto& edges = city().network().edges();
    for (const RoadPath* road : read.map->roads()) {
        const std::vector<Vec2> points = road->centerline(RoadNetwork::SAMPLE_SPACING);
        if (points.empty()) continue;
        bool found = false;
        for (const auto& e : edges) {
            // Name and type narrow the search first. The map stores the type as a number, so it
            // goes through from_number before it can be compared with the edge's type.
            if (e->road_name != road->road_name ||
                e->road_type != RoadTypes::from_number(road->road_type))
                continue;
            for (const Vec2& p : e->centerline) {
                // Squared distance below 0.25 means closer than half a map unit. One such pair of
                // points is enough for the road to count.
                for (const Vec2& q : points) found = found || p.distance_squared_to(q) < 0.25;
                if (found) break;
            }
            if (found) break;
        }
        EXPECT_TRUE(found) << "road " << road->path() << " (\"" << road->road_name
                           << "\") yields no edge";
    }
}

TEST_F(ShippedMapTest, CarsCanReachAlmostEveryNode) {
    const RoadNetwork& net = city().network();
    ASSERT_FALSE(net.nodes().empty());
    const DriveComponents parts = drive_components(net);
    // The index of the largest component stays -1 when no direction has lanes, and it must not be
    // used then.
    ASSERT_GE(parts.largest, 0);
    const auto reached = nodes_of_component(net, parts, parts.largest);
    const double share =
        static_cast<double>(reached.size()) / static_cast<double>(net.nodes().size());
    std::ostringstream cut_off;
    for (const auto& n : net.nodes()) {
        if (reached.count(n->id)) continue;
        cut_off << "\n  node " << n->id << " at (" << n->position.x << ", " << n->position.y
                << ") on";
        for (const RoadEdge* e : n->edges)
            cut_off << " \"" << e->road_name << "\" (edge " << e->id << ")";
    }
    // With 200 nodes, 190 reached gives 0.95 and passes, while 189 gives 0.945 and fails with the
    // list of nodes left out.
    EXPECT_GE(share, 0.95) << reached.size() << " of " << net.nodes().size()
                           << " nodes reachable; cut off:" << cut_off.str();
}

TEST_F(ShippedMapTest, EveryBuildingDistrictHasLots) {
    for (const auto& d : city().districts()) {
        if (!is_building_zone(d->zone)) continue;
        EXPECT_FALSE(d->lots.empty()) << "district " << d->id << " \"" << d->area_name << "\" ("
                                      << zone_code(d->zone) << ") has no lots";
    }
}

TEST_F(ShippedMapTest, CampaignDistrictsExist) {
    for (const char* name : {"Zugló", "Keleti lakótelep"}) {
        const District* d = city().district_named(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_FALSE(d->lots.empty()) << name;
    }
}

TEST_F(ShippedMapTest, LotsStayOffRoadsAndEachOther) {
    for (const auto& lot : city().lots()) {
        EXPECT_FALSE(city().is_on_road(lot->center)) << lot->id;
        EXPECT_EQ(city().district_at(lot->center), lot->district) << lot->id;
        for (const Lot* other : city().lots_near(lot->center, 120.0)) {
            // The search around a lot's own centre can return that lot, which would overlap
            // itself. Lots are told apart by address.
            if (other == lot.get()) continue;
            EXPECT_FALSE(Lot::overlap(*lot, *other)) << lot->id << " " << other->id;
        }
    }
}

}  // namespace
