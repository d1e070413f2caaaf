#pragma once

// A quick layout of building lots along the roads, following the city's own
// rules (both sides, two rows, probe into the district, fit against roads,
// water and neighbours), so a map author sees where houses will stand.

#include <array>
#include <string>
#include <vector>

#include "map/city_map_data.h"
#include "roads/road_network.h"

struct SketchLot {
    std::array<Vec2, 4> corners;
    Zone zone = Zone::EMPTY;
    int district = -1;
};

std::vector<SketchLot> sketch_lots(const CityMapData& map, const RoadNetwork& net);
