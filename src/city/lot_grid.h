#pragma once

// Lots bucketed by the 64-pixel cell of their centre, so that catchments,
// previews and the overlap test during layout read a few cells instead of
// every lot of the city.

#include <vector>

#include "platform/geometry.h"

class Lot;

class LotGrid {
public:
    static constexpr double CELL = 64.0;

    // A grid covering (0, 0) to map_size; lots always have their centre there.
    void reset(Vec2 map_size);
    void clear();
    // Appends the lot to the cell of its centre; lots are added in id order.
    void add(Lot* lot);

    // Lots whose centre lies within `radius` of `point`: cells from
    // floor((point - radius) / 64) to floor((point + radius) / 64), rows top to
    // bottom, cells left to right, lots of a cell in id order. Empty for a
    // negative or non-finite radius or point.
    std::vector<Lot*> near(Vec2 point, double radius) const;
    // Lots whose centre lies in the 3 x 3 block of cells around point's cell.
    template <class Fn>
    bool any_around(Vec2 point, Fn&& fn) const;

    // Lots of one cell in id order; empty outside the grid.
    const std::vector<Lot*>& at(int cell_x, int cell_y) const;
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    static int cell_index(double coordinate);  // floor(coordinate / 64), saturating

private:
    int _columns = 0;
    int _rows = 0;
    std::vector<std::vector<Lot*>> _cells;  // row by row
};

template <class Fn>
bool LotGrid::any_around(Vec2 point, Fn&& fn) const {
    const int cx = cell_index(point.x), cy = cell_index(point.y);
    for (int y = cy - 1; y <= cy + 1; ++y) {
        for (int x = cx - 1; x <= cx + 1; ++x) {
            for (Lot* lot : at(x, y)) {
                if (fn(*lot)) return true;
            }
        }
    }
    return false;
}
