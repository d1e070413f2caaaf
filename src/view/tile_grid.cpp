/*
 * Turns a map size and a scale into a tile grid and converts between tile keys, device pixels and
 * map rectangles. The constructor either sets scale, world size and tile counts together or leaves
 * the defaults, and on such an invalid grid the conversions return empty results. A map rectangle
 * becomes pixels in pixels_of, and keys_in turns pixels into an ordered list of tiles.
 */
#include "view/tile_grid.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keeps device pixel counts well inside int and QImage limits.
constexpr double MAX_WORLD_PIXELS = 1 << 20;

}  // namespace

TileGrid::TileGrid(double scale, Vec2 world) {
    // The negated comparison also turns away NaN; returning early leaves is_valid() false.
    if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(world.x) ||
        !std::isfinite(world.y))
        return;
    const double w = std::floor(world.x * scale);
    const double h = std::floor(world.y * scale);
    if (!(w >= 1.0) || !(h >= 1.0) || w > MAX_WORLD_PIXELS || h > MAX_WORLD_PIXELS) return;
    _scale = scale;
    _world = QSize(static_cast<int>(w), static_cast<int>(h));
    // Rounds up so that a partial last tile counts: 600 pixels give (600 + 255) / 256 = 3 columns,
    // the last 88 wide.
    _cols = (_world.width() + SIZE - 1) / SIZE;
    _rows = (_world.height() + SIZE - 1) / SIZE;
}

QRect TileGrid::pixels(TileKey key) const {
    if (!contains(key)) return {};
    return QRect(key.col * SIZE, key.row * SIZE, SIZE, SIZE)
        .intersected(QRect(QPoint(0, 0), _world));
}

Rect2 TileGrid::area(const QRect& pixels) const {
    if (!is_valid()) return {};
    return Rect2{Vec2{double(pixels.left()), double(pixels.top())} / _scale,
                 Vec2{double(pixels.width()), double(pixels.height())} / _scale};
}

QRect TileGrid::pixels_of(const Rect2& area) const {
    if (!is_valid() || !std::isfinite(area.position.x) || !std::isfinite(area.position.y) ||
        !std::isfinite(area.size.x) || !std::isfinite(area.size.y))
        return {};
    const QRectF device(area.position.x * _scale, area.position.y * _scale, area.size.x * _scale,
                        area.size.y * _scale);
    const QRectF world(QPointF(0.0, 0.0), QSizeF(_world));
    // At scale 2 a map span from 10 to 15 is 20 to 30 in pixels, widened here to 19 to 31.
    const QRectF cut = device.adjusted(-1.0, -1.0, 1.0, 1.0).intersected(world);
    if (cut.isEmpty()) return {};
    return cut.toAlignedRect().intersected(QRect(QPoint(0, 0), _world));
}

std::vector<TileKey> TileGrid::keys_in(const QRect& pixels) const {
    std::vector<TileKey> keys;
    const QRect cut = pixels.intersected(QRect(QPoint(0, 0), _world));
    if (!is_valid() || cut.isEmpty()) return keys;
    // QRect's right() and bottom() are the last pixels inside, hence the inclusive loops: pixels
    // 200 to 519 give columns 0 to 2.
    const int c0 = cut.left() / SIZE, c1 = cut.right() / SIZE;
    const int r0 = cut.top() / SIZE, r1 = cut.bottom() / SIZE;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) keys.push_back({col, row});
    const QPointF centre = QRectF(pixels).center();
    const auto distance = [&](TileKey k) {
        const QPointF middle((k.col + 0.5) * SIZE, (k.row + 0.5) * SIZE);
        const QPointF d = middle - centre;
        return d.x() * d.x() + d.y() * d.y();
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](TileKey a, TileKey b) { return distance(a) < distance(b); });
    return keys;
}
