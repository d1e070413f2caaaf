/*
 * Derives lane counts, widths, offsets and speeds from a road type, holding no state. The widths
 * build on each other: total_width adds sidewalks to carriageway_width, which adds median_width to
 * the lanes. A number outside the enum gets the street's figures, because it falls to the default
 * cases.
 */
#include "roads/road_types.h"

bool RoadTypes::is_valid(std::int64_t type) { return type >= 0 && type < TYPE_COUNT; }

RoadTypes::Type RoadTypes::from_number(std::int64_t type) {
    return is_valid(type) ? static_cast<Type>(type) : STREET;
}

std::pair<int, int> RoadTypes::lanes(int type) {
    switch (type) {
        case AVENUE:
            return {2, 2};
        case ONE_WAY:
        case ROUNDABOUT:
            return {1, 0};
        default:
            return {1, 1};
    }
}

double RoadTypes::median_width(int type) {
    return has_tram_median(type) ? 2.0 * (TRAM_LANE_WIDTH + PLATFORM_WIDTH) : 0.0;
}

bool RoadTypes::has_tram_median(int type) { return type == AVENUE; }

double RoadTypes::tram_lane_offset() { return TRAM_LANE_WIDTH / 2.0; }

double RoadTypes::platform_offset() { return TRAM_LANE_WIDTH + PLATFORM_WIDTH / 2.0; }

// An avenue has 4 * 11 + 32 = 76 pixels here and 88 with sidewalks.
double RoadTypes::carriageway_width(int type) {
    const auto [forward, backward] = lanes(type);
    return (forward + backward) * LANE_WIDTH + median_width(type);
}

double RoadTypes::total_width(int type) { return carriageway_width(type) + 2.0 * SIDEWALK_WIDTH; }

double RoadTypes::speed_limit(int type) {
    switch (type) {
        case AVENUE:
            return 140.0;
        case ROUNDABOUT:
            return 85.0;
        case ONE_WAY:
            return 100.0;
        default:
            return 115.0;
    }
}

bool RoadTypes::has_signals(int type) { return type != ROUNDABOUT; }

// A one-way lane gets 5.5 - 5.5 = 0, a street lane 5.5, and an avenue's two lanes 21.5 and 32.5.
double RoadTypes::lane_offset(int type, int lane_index, int lanes_this_way, int lanes_other_way) {
    if (lanes_other_way == 0) {
        // The only direction is centred on the road's centre line.
        return LANE_WIDTH * (lane_index + 0.5) - lanes_this_way * LANE_WIDTH / 2.0;
    }
    return median_width(type) / 2.0 + LANE_WIDTH * (lane_index + 0.5);
}
