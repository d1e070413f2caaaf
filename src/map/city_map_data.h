#pragma once

// The root of a city map. Its lists of roads, zone areas and waters are in
// depth-first pre-order of the tree, and that order is the id order of
// everything built from the map (road graph input, districts, water
// polygons), so saves depend on the tree keeping its order.

#include <string>
#include <vector>

#include "map/map_node.h"
#include "map/road_path.h"
#include "map/water_area.h"
#include "map/zone_area.h"

class CityMapData : public MapNode {
public:
    explicit CityMapData(std::string node_name = {});

    std::string city_name = "Quelmora";
    Vec2 map_size{2600.0, 1600.0};  // the world rectangle starts at (0, 0)
    Vec2 camera_start{1100.0, 800.0};

    std::vector<const RoadPath*> roads() const;
    std::vector<const ZoneArea*> zones() const;
    std::vector<const WaterArea*> waters() const;

    Rect2 world_rect() const { return Rect2{Vec2{}, map_size}; }
};
