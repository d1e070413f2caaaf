/*
 * Files segments under square cells through a hash index that maps a packed cell key to a position
 * shared by _cells and _entries. A segment goes into each cell of its bounding box, so a diagonal
 * one also lands in cells it never touches, and a lookup yields candidates, not hits. The three
 * containers are filled and emptied together, since a stored position means nothing without the
 * other two.
 */
#include "roads/segment_grid.h"

#include <algorithm>
#include <cmath>

namespace {
// Far beyond any map (tens of millions of pixels) yet safe to iterate and to pack.
constexpr double CELL_LIMIT = 1 << 20;

int cell_coordinate(double v) {
    const double c = std::floor(v / SegmentGrid::CELL);
    // Tested before the clamp, which would pass NaN on to an undefined int conversion.
    if (std::isnan(c)) return 0;
    return static_cast<int>(std::clamp(c, -CELL_LIMIT, CELL_LIMIT));
}
}  // namespace

GridCell SegmentGrid::cell_of(Vec2 point) {
    return {cell_coordinate(point.x), cell_coordinate(point.y)};
}

std::vector<GridCell> SegmentGrid::cells_of_segment(Vec2 a, Vec2 b) {
    const GridCell ca = cell_of(a);
    const GridCell cb = cell_of(b);
    const int x0 = std::min(ca.x, cb.x), x1 = std::max(ca.x, cb.x);
    const int y0 = std::min(ca.y, cb.y), y1 = std::max(ca.y, cb.y);
    std::vector<GridCell> out;
    out.reserve(static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) out.push_back({x, y});
    }
    return out;
}

std::int64_t SegmentGrid::_key(GridCell cell) {
    // The unsigned step keeps a negative y's sign bits out of x's half: (1, -1) packs to
    // 0x1FFFFFFFF.
    return (static_cast<std::int64_t>(cell.x) << 32) ^
           static_cast<std::int64_t>(static_cast<std::uint32_t>(cell.y));
}

void SegmentGrid::add(int owner, int segment, Vec2 a, Vec2 b) {
    // Same cells, same order as cells_of_segment, without building the list.
    const GridCell ca = cell_of(a);
    const GridCell cb = cell_of(b);
    for (int y = std::min(ca.y, cb.y); y <= std::max(ca.y, cb.y); ++y) {
        for (int x = std::min(ca.x, cb.x); x <= std::max(ca.x, cb.x); ++x) {
            const auto [it, inserted] = _index.try_emplace(_key({x, y}), _cells.size());
            if (inserted) {
                _cells.push_back({x, y});
                _entries.emplace_back();
            }
            _entries[it->second].push_back({owner, segment});
        }
    }
}

const std::vector<SegmentRef>& SegmentGrid::at(GridCell cell) const {
    static const std::vector<SegmentRef> none;
    const auto it = _index.find(_key(cell));
    // The reference lasts only until the next add or clear.
    return it == _index.end() ? none : _entries[it->second];
}

void SegmentGrid::clear() {
    _index.clear();
    _cells.clear();
    _entries.clear();
}
