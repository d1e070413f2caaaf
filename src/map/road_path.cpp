/*
 * Samples the curve in local coordinates before placing the points, so a scale of 2 turns spacing
 * 8 into about 16 on the map.
 */
#include "map/road_path.h"

RoadPath::RoadPath(std::string node_name) : MapNode(MapNodeKind::ROAD, true) {
    name = std::move(node_name);
}

std::vector<Vec2> RoadPath::centerline(double spacing) const {
    return to_map(curve.sample_evenly(spacing));
}
