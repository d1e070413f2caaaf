#pragma once

// One road of the map. The order of its curve points is its forward
// direction: one-way roads and roundabouts are driven from the first point to
// the last.

#include <string>
#include <vector>

#include "map/bezier_curve.h"
#include "map/map_node.h"

class RoadPath : public MapNode {
public:
    static constexpr double DEFAULT_SPACING = 8.0;

    explicit RoadPath(std::string node_name = {});

    BezierCurve curve;  // empty when the road has no curve
    // Road type number: 0 street, 1 avenue, 2 one-way, 3 roundabout. Kept as
    // the number the map stores, the table of types belongs to the roads.
    int road_type = 0;
    std::string road_name;

    // The centreline in map coordinates, sampled every `spacing` of arc
    // length, both end points included; empty with fewer than two points.
    std::vector<Vec2> centerline(double spacing = DEFAULT_SPACING) const;
};
