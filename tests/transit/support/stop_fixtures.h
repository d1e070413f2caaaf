#pragma once

// Small road graphs and stops for the stop tests: a lone street and a lone
// avenue running west to east, so the right-hand side of the forward
// direction is +y (the map's y grows downward).

#include <memory>
#include <vector>

#include "roads/road_network.h"
#include "roads/support/road_fixtures.h"
#include "transit/stop.h"

inline std::unique_ptr<RoadNetwork> lone_road(int type, const char* name) {
    auto roads = std::make_unique<RoadNetwork>();
    const std::vector<RoadInput> input{sampled_road({{0, 0}, {400, 0}}, type, name)};
    roads->build(input);
    return roads;
}

// A stop at level `level` that serves the given destinations.
inline void serve(Stop& stop, const std::vector<Stop*>& destinations, std::int64_t level = 1) {
    stop.level = level;
    std::vector<StopLink> links;
    for (Stop* destination : destinations) links.push_back(destination->link());
    stop.set_destinations(std::move(links));
}
