#pragma once

// The picture that stands in for a map tile until its own is composed: the
// same device pixels cut out of the pictures there are at other scales (the
// tiles of the zoom before, the small picture of the whole city), stretched.
// A worker draws it in a fraction of the time the tile itself takes (a tenth
// of a millisecond, three times that smoothed), so that after a zoom the
// screen copies stand-ins tile by tile instead of stretching whole pictures
// over it every frame.
//
// Any thread: it reads only the pictures it is handed.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <span>

struct StandInSource {
    QImage image;
    QRectF pixels;  // where it lies, in the scaled map's device pixels of the tile's grid
};

class TileStandIn {
public:
    // `tile`: the tile's device pixels in its grid. The sources go down in
    // order, each over those before; where none reaches, the ground shows.
    // `smooth`: filtered rather than each pixel the nearest source pixel.
    static QImage draw(const QRect& tile, std::span<const StandInSource> sources,
                       bool smooth = true);
};
