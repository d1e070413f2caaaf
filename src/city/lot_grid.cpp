/*
 * Files lot pointers under the square cell of their centre and finds those near a point by
 * visiting only the cells that the search box touches. The grid needs a reset before lots are
 * added, because without cells add drops them. A lot is filed by its centre at the time of adding,
 * so moving it later leaves it in its old cell.
 */
#include "city/lot_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "city/lot.h"

namespace {

constexpr int MAX_CELLS_PER_SIDE = 4096;

int cells_for(double side) {
    if (!std::isfinite(side) || side <= 0.0) return 1;
    // The extra cell gives a centre exactly on the far edge a place: a side of 640 makes 11 cells,
    // and 640 / 64 is index 10.
    return std::min(static_cast<int>(std::floor(side / LotGrid::CELL)) + 1, MAX_CELLS_PER_SIDE);
}

}  // namespace

int LotGrid::cell_index(double coordinate) {
    const double c = std::floor(coordinate / CELL);
    // Far beyond any map; kept well inside int so neighbours (+-1) cannot overflow.
    constexpr double LIMIT = 1 << 28;
    // Clamping would let NaN through, and converting it to int is undefined.
    if (std::isnan(c)) return 0;
    return static_cast<int>(std::clamp(c, -LIMIT, LIMIT));
}

void LotGrid::reset(Vec2 map_size) {
    _columns = cells_for(map_size.x);
    _rows = cells_for(map_size.y);
    _cells.assign(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows), {});
}

void LotGrid::clear() {
    _columns = _rows = 0;
    _cells.clear();
}

const std::vector<Lot*>& LotGrid::at(int cell_x, int cell_y) const {
    // One shared empty list lets the function return a reference even for cells off the grid,
    // which any_around asks for at the borders.
    static const std::vector<Lot*> none;
    if (cell_x < 0 || cell_y < 0 || cell_x >= _columns || cell_y >= _rows) return none;
    return _cells[static_cast<std::size_t>(cell_y) * static_cast<std::size_t>(_columns) +
                  static_cast<std::size_t>(cell_x)];
}

void LotGrid::add(Lot* lot) {
    const int x = cell_index(lot->center.x), y = cell_index(lot->center.y);
    if (x < 0 || y < 0 || x >= _columns || y >= _rows) return;  // layout never places one there
    _cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(_columns) +
           static_cast<std::size_t>(x)]
        .push_back(lot);
}

std::vector<Lot*> LotGrid::near(Vec2 point, double radius) const {
    std::vector<Lot*> out;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius) ||
        radius < 0.0)
        return out;
    // Cells outside the grid hold no lots, so the range is clamped to it.
    const int x0 = std::max(cell_index(point.x - radius), 0);
    // On a cleared grid this is at most -1, so the loops never run.
    const int x1 = std::min(cell_index(point.x + radius), _columns - 1);
    const int y0 = std::max(cell_index(point.y - radius), 0);
    const int y1 = std::min(cell_index(point.y + radius), _rows - 1);
    const double r2 = radius * radius;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (Lot* lot : at(x, y)) {
                // Squared distances avoid a root; a lot exactly on the rim is included.
                if (lot->center.distance_squared_to(point) <= r2) out.push_back(lot);
            }
        }
    }
    return out;
}
