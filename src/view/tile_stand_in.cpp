/*
 * Composes an opaque tile-sized picture by filling it with the ground colour and painting the
 * sources that reach it on top, shifted into the tile's own coordinates.
 */
#include "view/tile_stand_in.h"

#include <QPainter>

#include "view/city_palette.h"

QImage TileStandIn::draw(const QRect& tile, std::span<const StandInSource> sources, bool smooth) {
    QImage image(tile.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(to_qcolor(CityPalette::GROUND));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    const QRectF local(QPointF(0.0, 0.0), QSizeF(tile.size()));
    for (const StandInSource& source : sources) {
        // In a tile that starts at 256, a source at 300 lands at 44.
        const QRectF target = source.pixels.translated(-QPointF(tile.topLeft()));
        if (source.image.isNull() || !target.intersects(local)) continue;
        painter.drawImage(target, source.image);
    }
    return image;
}
