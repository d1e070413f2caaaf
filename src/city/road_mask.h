#pragma once

// Which parts of the map are covered by road: one byte per 4-pixel cell, set
// where the cell's centre lies on a road surface (sidewalks included). Lot
// layout and tree planting ask it for every test point, so it answers in
// constant time; it is stamped once when the map loads.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class RoadNetwork;

class RoadMask {
public:
    static constexpr double CELL = 4.0;

    // ceil(map size / 4) + 1 cells each way, all clear.
    void reset(Vec2 map_size);
    // Every edge's full centre line as a capsule of half its total width,
    // every junction as a disc of its radius + 1. A cell counts by its centre,
    // so a point up to half a cell's diagonal beyond the surface may still
    // read as road; lots keep their setback of 3 clear of that.
    void stamp_network(const RoadNetwork& network);
    // Marks the cells whose centre lies within `radius` of the segment a-b.
    void stamp_capsule(Vec2 a, Vec2 b, double radius);
    void clear();

    // False outside the mask and for points that are not finite.
    bool is_on_road(Vec2 point) const;
    int width() const { return _width; }
    int height() const { return _height; }
    // Row by row, `width` cells a row.
    const std::vector<std::uint8_t>& cells() const { return _cells; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _cells;
};
