#pragma once

// One zone area of the map; the city turns each into one district.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "map/growth_step.h"
#include "map/map_node.h"
#include "map/zone.h"

class ZoneArea : public MapNode {
public:
    static constexpr std::array<std::string_view, ZONE_COUNT> CODES = ZONE_CODES;

    explicit ZoneArea(std::string node_name = {});

    std::vector<Vec2> polygon;  // outline in local coordinates
    Zone zone = Zone::RESIDENTIAL;
    int level = 1;                   // start level of its lots, 1 to 3
    std::string area_name;           // district title; missions find districts by it
    std::vector<GrowthStep> growth;  // applied in list order within one month

    std::vector<Vec2> map_polygon() const;  // outline in map coordinates, stored order
    std::string_view zone_code() const;
};
