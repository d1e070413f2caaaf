#pragma once

// A body of water. Roads crossing it become bridges.

#include <string>
#include <vector>

#include "map/map_node.h"

class WaterArea : public MapNode {
public:
    explicit WaterArea(std::string node_name = {});

    std::vector<Vec2> polygon;  // outline in local coordinates

    std::vector<Vec2> map_polygon() const;  // outline in map coordinates, stored order
};
