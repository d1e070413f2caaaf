#pragma once

// The four kinds of road on the map and every figure derived from them.
// Lanes, stops, depots, lots and drawing all size themselves from this table,
// so it is the one place to change a road's cross-section.

#include <cstdint>
#include <utility>

class RoadTypes {
public:
    // The map stores a road's type as this number, so the order is fixed.
    enum Type : int { STREET = 0, AVENUE = 1, ONE_WAY = 2, ROUNDABOUT = 3 };
    static constexpr int TYPE_COUNT = 4;

    // Map pixels.
    static constexpr double LANE_WIDTH = 11.0;
    static constexpr double SIDEWALK_WIDTH = 6.0;
    static constexpr double TRAM_LANE_WIDTH = 10.0;
    static constexpr double PLATFORM_WIDTH = 6.0;

    static bool is_valid(std::int64_t type);
    // A number from outside the game (map file, save) as a type; unknown
    // numbers become STREET, the plain two-way road.
    static Type from_number(std::int64_t type);

    // (lanes forward, lanes backward).
    static std::pair<int, int> lanes(int type);
    static double median_width(int type);
    static bool has_tram_median(int type);
    static double tram_lane_offset();
    static double platform_offset();
    static double carriageway_width(int type);
    static double total_width(int type);
    // Map pixels per simulation second.
    static double speed_limit(int type);
    static bool has_signals(int type);
    // Signed offset of a road lane's centre line from the road's centre line,
    // positive to the right of the lane's direction of travel; lane 0 is the
    // innermost lane.
    static double lane_offset(int type, int lane_index, int lanes_this_way, int lanes_other_way);
};
