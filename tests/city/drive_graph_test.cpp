/*
 * Tests how drive_components groups the nodes of a road network by where cars can drive both there
 * and back. Roads are laid with straight, built into a network, and the largest part is compared
 * with the full set of nodes.
 */
#include "support/drive_graph.h"

#include <gtest/gtest.h>

#include "roads/road_input.h"

namespace {

RoadInput straight(Vec2 a, Vec2 b, int type) {
    RoadInput r;
    r.road_type = type;
    // Points end up at most 8 apart: a length of 400 gives 50 steps and 51 points. The ends must
    // differ, since zero steps would make the fraction 0 / 0.
    const int steps = static_cast<int>(std::ceil(a.distance_to(b) / 8.0));
    for (int k = 0; k <= steps; ++k) r.points.push_back(a.lerp(b, static_cast<double>(k) / steps));
    return r;
}

TEST(DriveGraphTest, AOneWayDeadEndIsCutOff) {
    // A two-way street with a one-way spur leading away from it: cars can
    // drive in but never back, so the spur's far end is outside the largest part.
    RoadNetwork net;
    const std::vector<RoadInput> roads{straight({0, 100}, {400, 100}, RoadTypes::STREET),
                                       straight({200, 100}, {200, 400}, RoadTypes::ONE_WAY)};
    net.build(roads);
    const DriveComponents parts = drive_components(net);
    ASSERT_GE(parts.largest, 0);
    const auto nodes = nodes_of_component(net, parts, parts.largest);
    // Exactly one node is missing, the far end of the spur, which forms a part by itself.
    EXPECT_EQ(nodes.size(), net.nodes().size() - 1);
    for (const auto& n : net.nodes()) {
        if (n->position.is_equal_approx({200, 400}, 1.0)) {
            EXPECT_EQ(nodes.count(n->id), 0u);
        }
    }
}

TEST(DriveGraphTest, TwoWayStreetsAreOnePart) {
    RoadNetwork net;
    const std::vector<RoadInput> roads{straight({0, 100}, {400, 100}, RoadTypes::STREET),
                                       straight({200, 0}, {200, 400}, RoadTypes::STREET)};
    net.build(roads);
    const DriveComponents parts = drive_components(net);
    EXPECT_EQ(parts.sizes.size(), 1u);
    EXPECT_EQ(nodes_of_component(net, parts, parts.largest).size(), net.nodes().size());
}

}  // namespace
