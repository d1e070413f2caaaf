#pragma once

// Road maps and rules for the route search tests. The maps are small enough
// to work out every route cost by hand.

#include <string>
#include <vector>

#include "map/city_map_data.h"
#include "map/map_file.h"
#include "map/road_path.h"
#include "map/water_area.h"
#include "road_fixtures.h"
#include "roads/road_network.h"

// The direction running from the node at `from` to the node at `to`, or -1.
// `skip` passes over that many earlier matches (for parallel edges).
inline int dir_between(const RoadNetwork& net, Vec2 from, Vec2 to, int skip = 0) {
    for (const auto& e : net.edges()) {
        for (const bool forward : {true, false}) {
            if (e->start_node(forward)->position.distance_to(from) < 0.5 &&
                e->end_node(forward)->position.distance_to(to) < 0.5 && skip-- == 0) {
                return e->dir_id(forward);
            }
        }
    }
    return -1;
}

// A main street from (0, 100) to (400, 100) with a loop road hanging below
// it from (100, 100) down to y = 200 and back up to (300, 100). Junctions at
// (100, 100) and (300, 100), dead ends at both ends of the main street.
inline std::vector<RoadInput> ladder_roads() {
    return {sampled_road({{0, 100}, {400, 100}}, RoadTypes::STREET, "Main Street"),
            sampled_road({{100, 100}, {100, 200}, {300, 200}, {300, 100}}, RoadTypes::STREET,
                         "Loop Road")};
}

// From a west arm into (100, 100) to an east arm out of (300, 100), with no
// road straight between them: one way round dips north by 40 pixels (two
// left turns), the other south by `south_depth` (two right turns).
inline std::vector<RoadInput> bypass_roads(double south_depth) {
    return {
        sampled_road({{0, 100}, {100, 100}}, RoadTypes::STREET, "West Arm"),
        sampled_road({{100, 100}, {100, 60}, {300, 60}, {300, 100}}, RoadTypes::STREET,
                     "North Bypass"),
        sampled_road({{100, 100}, {100, 100 + south_depth}, {300, 100 + south_depth}, {300, 100}},
                     RoadTypes::STREET, "South Bypass"),
        sampled_road({{300, 100}, {400, 100}}, RoadTypes::STREET, "East Arm")};
}

// Two identical streets side by side between (64, 128) and (192, 128), with
// an arm on either side: two exactly equally cheap ways through.
inline std::vector<RoadInput> twin_roads() {
    return {sampled_road({{0, 128}, {64, 128}}, RoadTypes::STREET, "West Arm"),
            sampled_road({{64, 128}, {192, 128}}, RoadTypes::STREET, "First Twin"),
            sampled_road({{64, 128}, {192, 128}}, RoadTypes::STREET, "Second Twin"),
            sampled_road({{192, 128}, {256, 128}}, RoadTypes::STREET, "East Arm")};
}

// A block west of (152, 200) with an avenue on to the east and an arm at
// each end: from the west arm into (0, 0) to the east arm out of (408, 200).
// Round the top the way is all avenue; round the bottom it ends on a short
// street, and the straight-line estimate from (0, 200) overstates what is
// left, because the avenue junction discs shorten the edges beyond it.
inline std::vector<RoadInput> block_with_avenues() {
    return {sampled_road({{-100, 0}, {0, 0}}, RoadTypes::STREET, "West Arm"),
            sampled_road({{0, 0}, {152, 0}}, RoadTypes::AVENUE, "Top Avenue"),
            sampled_road({{0, 0}, {0, 200}}, RoadTypes::AVENUE, "Left Avenue"),
            sampled_road({{152, 0}, {152, 200}}, RoadTypes::AVENUE, "Right Avenue"),
            sampled_road({{0, 200}, {152, 200}}, RoadTypes::STREET, "Bottom Street"),
            sampled_road({{152, 200}, {408, 200}}, RoadTypes::AVENUE, "East Avenue"),
            sampled_road({{408, 200}, {508, 200}}, RoadTypes::STREET, "East Arm")};
}

// A lone street 100 pixels long: its lanes are 100 pixels long too.
inline std::vector<RoadInput> stub_street() {
    return {sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET, "Stub")};
}

inline std::vector<RoadInput> one_way_street() {
    return {sampled_road({{0, 100}, {200, 100}}, RoadTypes::ONE_WAY, "One Way")};
}

// Buses and trolley-buses may also turn back at junctions of three or more roads.
inline bool turn_back_at_junctions(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                                   const RoadEdge& out_edge, bool out_forward) {
    if (&in_edge == &out_edge && in_forward != out_forward)
        return node.degree() == 1 || node.degree() >= 3;
    return true;
}

inline bool any_turn(const RoadNode&, const RoadEdge&, bool, const RoadEdge&, bool) { return true; }

// Whether a route turns back onto the edge it arrived on anywhere.
inline bool has_u_turn(const std::vector<int>& route) {
    for (std::size_t i = 1; i < route.size(); ++i) {
        if ((route[i - 1] ^ 1) == route[i]) return true;
    }
    return false;
}

// The roads and waters of the map the game ships, as the city hands them to the build.
struct ShippedRoads {
    std::vector<RoadInput> roads;
    std::vector<std::vector<Vec2>> waters;
};

inline ShippedRoads shipped_roads() {
    ShippedRoads out;
    const MapLoadResult loaded =
        MapFile::load(std::string(TEST_SOURCE_ASSET_DIR) + "/maps/proto_city.json");
    if (!loaded.ok()) return out;
    for (const RoadPath* road : loaded.map->roads()) {
        out.roads.push_back({road->centerline(), road->road_type, road->road_name});
    }
    for (const WaterArea* water : loaded.map->waters()) out.waters.push_back(water->map_polygon());
    return out;
}
