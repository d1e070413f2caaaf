/*
 * Rasterises road surfaces into a grid of flags, so that a point query is a single cell read. The
 * grid is sized by reset and then stamped, edges and junctions alike going through stamp_capsule.
 * Stamping only ever sets flags, so overlapping roads may come in any order. Before a reset or
 * after clear, stamping does nothing and every point reads as off the road.
 */
#include "city/road_mask.h"

#include <algorithm>
#include <cmath>

#include "roads/road_network.h"

namespace {

// Map sizes are checked by the map reader; this only keeps a broken size from
// asking for an absurd allocation.
constexpr double MAX_CELLS_PER_SIDE = 20000.0;

int cells_for(double side) {
    if (!std::isfinite(side) || side <= 0.0) return 1;
    // The cap applies before the conversion, so a huge side cannot overflow int. A side of 100
    // gives 25 + 1 = 26 cells.
    return static_cast<int>(std::min(std::ceil(side / RoadMask::CELL), MAX_CELLS_PER_SIDE)) + 1;
}

// A cell index for a coordinate, clamped to [0, count - 1].
int clamped_cell(double coordinate, int count) {
    const double c = std::floor(coordinate / RoadMask::CELL);
    // Written as a negation so that NaN also lands in cell 0.
    if (!(c >= 0.0)) return 0;
    if (c >= count - 1) return count - 1;
    return static_cast<int>(c);
}

}  // namespace

void RoadMask::reset(Vec2 map_size) {
    _width = cells_for(map_size.x);
    _height = cells_for(map_size.y);
    _cells.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0);
}

void RoadMask::clear() {
    _width = _height = 0;
    _cells.clear();
}

void RoadMask::stamp_capsule(Vec2 a, Vec2 b, double radius) {
    // The negated test turns away a NaN radius as well as a negative one.
    if (_cells.empty() || !(radius >= 0.0)) return;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    const double lo_x = std::min(a.x, b.x) - radius, hi_x = std::max(a.x, b.x) + radius;
    const double lo_y = std::min(a.y, b.y) - radius, hi_y = std::max(a.y, b.y) + radius;
    // Entirely off the mask: nothing to mark (clamping would wrongly mark the border).
    if (hi_x < 0.0 || hi_y < 0.0 || lo_x >= _width * CELL || lo_y >= _height * CELL) return;
    const int x0 = clamped_cell(lo_x, _width), x1 = clamped_cell(hi_x, _width);
    const int y0 = clamped_cell(lo_y, _height), y1 = clamped_cell(hi_y, _height);
    const Vec2 ab = b - a;
    const double len2 = ab.length_squared();
    const double r2 = radius * radius;
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* row = &_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width)];
        const double py = (y + 0.5) * CELL;
        for (int x = x0; x <= x1; ++x) {
            if (row[x]) continue;
            const Vec2 p{(x + 0.5) * CELL, py};
            // Position of the nearest point along a-b as a fraction; a segment without length
            // takes 0, which makes the capsule a disc.
            double t = len2 > 0.0 ? (p - a).dot(ab) / len2 : 0.0;
            // Limiting the fraction to the segment rounds the ends. With a (0, 0), b (40, 0) and p
            // (50, 6), 1.25 becomes 1, the squared distance to b is 136, and a radius of 12 (144)
            // marks the cell.
            t = std::clamp(t, 0.0, 1.0);
            const Vec2 closest = a + ab * t;
            if (p.distance_squared_to(closest) <= r2) row[x] = 1;
        }
    }
}

void RoadMask::stamp_network(const RoadNetwork& network) {
    for (const auto& edge : network.edges()) {
        const double radius = RoadTypes::total_width(edge->road_type) / 2.0;
        const auto& line = edge->centerline;
        // Adding to i rather than subtracting from the unsigned size keeps an empty line from
        // wrapping round.
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            stamp_capsule(line[i], line[i + 1], radius);
    }
    for (const auto& node : network.nodes()) {
        if (node->radius > 0.0) stamp_capsule(node->position, node->position, node->radius + 1.0);
    }
}

bool RoadMask::is_on_road(Vec2 point) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    const double cx = std::floor(point.x / CELL), cy = std::floor(point.y / CELL);
    // Compared as doubles before any conversion, so far-off points cannot overflow an index.
    if (cx < 0.0 || cy < 0.0 || cx >= _width || cy >= _height) return false;
    return _cells[static_cast<std::size_t>(cy) * static_cast<std::size_t>(_width) +
                  static_cast<std::size_t>(cx)] != 0;
}
