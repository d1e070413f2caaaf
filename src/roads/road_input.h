#pragma once

// One map road as the road network build takes it: its centre line sampled
// every 8 map pixels in travel order, its type number (RoadTypes::Type) and
// its name. The city model fills these from the map file.

#include <string>
#include <vector>

#include "platform/geometry.h"

struct RoadInput {
    std::vector<Vec2> points;
    int road_type = 0;
    std::string road_name;
};
