/*
 * Creates water nodes and recomputes their placed outline on every call.
 */
#include "map/water_area.h"

WaterArea::WaterArea(std::string node_name) : MapNode(MapNodeKind::WATER, true) {
    name = std::move(node_name);
}

std::vector<Vec2> WaterArea::map_polygon() const { return to_map(polygon); }
