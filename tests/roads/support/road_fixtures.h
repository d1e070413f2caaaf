#pragma once

// Small hand-built road maps for the road graph tests. Roads are given as
// corner points and sampled every 8 pixels along each stretch, ends kept, the
// way the map loader hands them over.

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "roads/road_input.h"
#include "roads/road_network.h"
#include "roads/road_types.h"

inline RoadInput sampled_road(std::initializer_list<Vec2> corners, int type = RoadTypes::STREET,
                              std::string name = "Road") {
    RoadInput road;
    road.road_type = type;
    road.road_name = std::move(name);
    const std::vector<Vec2> c(corners);
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        const double len = c[i].distance_to(c[i + 1]);
        const int steps =
            std::max(1, static_cast<int>(std::ceil(len / RoadNetwork::SAMPLE_SPACING)));
        for (int k = 0; k < steps; ++k)
            road.points.push_back(c[i].lerp(c[i + 1], static_cast<double>(k) / steps));
    }
    road.points.push_back(c.back());
    return road;
}

inline std::vector<Vec2> box_polygon(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Two streets crossing in an X at (100, 100): one west to east, one north to south.
inline std::vector<RoadInput> crossing_streets() {
    return {sampled_road({{0, 100}, {200, 100}}, RoadTypes::STREET, "East Street"),
            sampled_road({{100, 0}, {100, 200}}, RoadTypes::STREET, "South Street")};
}

// A small town with every road type, crossings, end snaps, a ring and a river.
inline std::vector<RoadInput> small_town() {
    return {
        sampled_road({{0, 300}, {900, 300}}, RoadTypes::AVENUE, "Grand Avenue"),
        sampled_road({{100, 0}, {100, 600}}, RoadTypes::STREET, "Mill Street"),
        sampled_road({{400, 0}, {420, 200}, {400, 600}}, RoadTypes::STREET, "Bridge Street"),
        sampled_road({{100, 150}, {700, 150}}, RoadTypes::ONE_WAY, "Market Lane"),
        sampled_road({{650, 420}, {750, 420}, {750, 520}, {650, 520}, {650, 426}},
                     RoadTypes::ROUNDABOUT, "Ring"),
        sampled_road({{700, 310}, {700, 412}}, RoadTypes::STREET, "Ring Road North"),
        sampled_road({{0, 500}, {300, 480}, {650, 470}}, RoadTypes::STREET, "River Walk"),
        sampled_road({{700, 150}, {880, 40}}, RoadTypes::ONE_WAY, "Hill Lane"),
    };
}

inline std::vector<std::vector<Vec2>> small_town_waters() {
    return {box_polygon(380, 380, 460, 440), {{820, 0}, {900, 0}, {900, 600}, {860, 600}}};
}
