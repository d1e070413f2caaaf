#pragma once

// A bucket grid of polyline segments over the map. Crossing detection in the
// network build and nearest-road lookups only look at segments that share a
// cell, instead of testing every segment against every other.

#include <compare>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"

struct GridCell {
    int x = 0;
    int y = 0;
    auto operator<=>(const GridCell&) const = default;
};

// A segment from point `segment` to point `segment` + 1 of the polyline of
// `owner` (a road during the build, an edge id afterwards).
struct SegmentRef {
    int owner = 0;
    int segment = 0;
    bool operator==(const SegmentRef&) const = default;
};

class SegmentGrid {
public:
    static constexpr double CELL = 64.0;

    // (floor(x / 64), floor(y / 64)); coordinates beyond any map are pinned
    // to a far cell so they cannot overflow.
    static GridCell cell_of(Vec2 point);
    // Every cell of the axis-aligned box spanned by a and b, row by row
    // (y ascending, x ascending within a row).
    static std::vector<GridCell> cells_of_segment(Vec2 a, Vec2 b);

    void add(int owner, int segment, Vec2 a, Vec2 b);
    // Entries of a cell in the order added; empty for a cell without any.
    const std::vector<SegmentRef>& at(GridCell cell) const;
    // Cells in the order in which they first received an entry.
    const std::vector<GridCell>& cells() const { return _cells; }
    const std::vector<SegmentRef>& entries_of(std::size_t cell_index) const {
        return _entries[cell_index];
    }
    bool empty() const { return _cells.empty(); }
    void clear();

private:
    static std::int64_t _key(GridCell cell);

    std::unordered_map<std::int64_t, std::size_t> _index;  // lookup only, never iterated
    std::vector<GridCell> _cells;
    std::vector<std::vector<SegmentRef>> _entries;
};
