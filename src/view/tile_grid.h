#pragma once

// The map cut into square tiles of device pixels at one scale (device pixels
// per map pixel: the zoom times the device pixel ratio). Tile (col, row)
// covers the scaled map's device pixels [col * SIZE, (col + 1) * SIZE) across
// and [row * SIZE, (row + 1) * SIZE) down, cut at the world's edge. The world
// ends on whole device pixels (its last fraction of a pixel is left out), so
// every tile is opaque and lies on the pixel grid: a tile is copied to the
// screen, never blended or resampled.

#include <QRect>
#include <compare>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/geometry.h"

struct TileKey {
    int col = 0;
    int row = 0;
    auto operator<=>(const TileKey&) const = default;
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& key) const {
        return std::hash<long long>()((static_cast<long long>(key.col) << 32) ^
                                      static_cast<unsigned>(key.row));
    }
};

class TileGrid {
public:
    static constexpr int SIZE = 256;

    TileGrid() = default;
    // `world` in map pixels.
    TileGrid(double scale, Vec2 world);

    // A positive finite scale over a world of at least one device pixel.
    bool is_valid() const { return _cols > 0 && _rows > 0; }
    double scale() const { return _scale; }
    // The world in whole device pixels.
    QSize world_pixels() const { return _world; }
    int cols() const { return _cols; }
    int rows() const { return _rows; }
    bool contains(TileKey key) const {
        return key.col >= 0 && key.row >= 0 && key.col < _cols && key.row < _rows;
    }

    // Device pixels of a tile, cut to the world.
    QRect pixels(TileKey key) const;
    // The map rectangle a rectangle of device pixels covers.
    Rect2 area(const QRect& pixels) const;
    Rect2 area(TileKey key) const { return area(pixels(key)); }
    // The device pixels a map rectangle touches, one more on every side for
    // the anti-aliased fringe, cut to the world; empty when it misses it.
    QRect pixels_of(const Rect2& area) const;
    // The tiles a rectangle of device pixels touches, nearest to its centre first.
    std::vector<TileKey> keys_in(const QRect& pixels) const;

    bool operator==(const TileGrid&) const = default;

private:
    double _scale = 0.0;
    QSize _world;
    int _cols = 0;
    int _rows = 0;
};
