/*
 * Draws a transit line as a translucent route band with direction arrows, reversal discs and
 * waypoint handles, and works out the map area that drawing covers. A TransitLine is first turned
 * into a LineLook, and bounds and painting read only that look, so both work from the same points,
 * colour and selection. Painting cuts the path into chunks, drops those away from the wanted
 * areas, strokes the rest through a scratch image and then lays the opaque marks on top. Sizes are
 * in map units, multiples of the route width for the most part, and the painter's transform brings
 * them to pixels.
 */
#include "view/line_painter.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "transit/transit_line.h"
#include "view/city_viewport.h"

namespace {

// The mask keeps the three colour bytes, so anything in the top byte is ignored; opacity comes
// from `alpha` alone, clamped because setAlphaF takes 0 to 1.
QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QPolygonF polygon_of(std::span<const Vec2> points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Vec2& p : points) poly << QPointF(p.x, p.y);
    return poly;
}

// Strokes the pieces with a translucent pen as one stroke: opaque into a
// scratch picture the size of what they cover, which is then laid over the
// painter's device at the pen's alpha. Stroked translucent straight away,
// every place where two pieces meet would be covered twice, and Qt would hand
// every few rows of the blend to its fill threads, at a cost far above the
// blend's own.
void stroke_translucent(QPainter& painter, const std::vector<QPolygonF>& pieces, QPen pen) {
    // Also guards pieces.front() below.
    if (pieces.empty()) return;
    const double alpha = pen.color().alphaF();
    QColor opaque = pen.color();
    opaque.setAlpha(255);
    pen.setColor(opaque);
    const QTransform device_part = device_part_of(painter);
    const QTransform to_device = painter.worldTransform() * device_part;
    QRectF box = pieces.front().boundingRect();
    for (const QPolygonF& piece : pieces) box |= piece.boundingRect();
    // The root of the determinant is the mean scale from map units to pixels. A pen 8 wide at
    // scale 2 reaches 8 pixels to each side, and 2 more leave room for the antialiased edge.
    const double scale = std::sqrt(std::abs(to_device.determinant()));
    const double reach = pen.widthF() * 0.5 * scale + 2.0;
    QRect pixels = to_device.mapRect(box).adjusted(-reach, -reach, reach, reach).toAlignedRect();
    // Zoomed in, the box of a long line can be far larger than the picture; cutting it to the
    // image keeps the scratch small. The cast relies on the devType test.
    if (const QPaintDevice* device = painter.device();
        device && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        pixels &= QRect(QPoint(0, 0), image->size());
    }
    // clipBoundingRect is in the painter's logical coordinates, hence the mapping; the extra pixel
    // keeps partly covered edge pixels in.
    if (painter.hasClipping())
        pixels &=
            to_device.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty()) return;
    QImage scratch(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory can't be had; the band is then left out and the rest of the
    // line is still drawn.
    if (scratch.isNull()) return;
    scratch.fill(Qt::transparent);
    {
        QPainter stroke(&scratch);
        stroke.setRenderHint(QPainter::Antialiasing,
                             painter.testRenderHint(QPainter::Antialiasing));
        // Qt applies the left factor first: map to device, then a shift that puts the top left of
        // `pixels` at the scratch's origin.
        stroke.setTransform(to_device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        stroke.setPen(pen);
        stroke.setBrush(Qt::NoBrush);
        for (const QPolygonF& piece : pieces) stroke.drawPolyline(piece);
    }
    painter.save();
    // The world transform is followed by the device part, so its inverse cancels that and the
    // scratch lands pixel for pixel, without resampling.
    painter.setWorldTransform(device_part.inverted());  // device pixels
    painter.setOpacity(painter.opacity() * alpha);
    painter.drawImage(pixels.topLeft(), scratch);
    painter.restore();
}

// Leaves its pen and brush set on the painter; paint_line's save and restore undo that.
void fill_disc(QPainter& painter, Vec2 centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

}  // namespace

double LinePainter::route_width(const TransitLine& line) {
    return TransitLine::ROUTE_WIDTH * (line.selected() ? SELECTED_WIDTH_FACTOR : 1.0);
}

// Must agree with the overload above, as bounds, culling margin and strokes take their width from
// here.
double LinePainter::route_width(const LineLook& look) {
    return TransitLine::ROUTE_WIDTH * (look.selected ? SELECTED_WIDTH_FACTOR : 1.0);
}

LineLook LinePainter::look_of(const TransitLine& line) {
    LineLook look;
    look.path = line.path();
    look.reversal_points = line.reversal_points();
    // Handles are filled only while the line is being edited; otherwise the list stays empty, and
    // bounds and paint_line skip them without a test of their own.
    if (line.editing())
        for (const Waypoint& w : line.waypoints) look.handles.push_back(w.point);
    look.color = line.color & 0xffffffu;
    look.selected = line.selected();
    return look;
}

Rect2 LinePainter::bounds(const LineLook& look) {
    // Without a path there is no starting point for the box, so handles and reversal points don't
    // count either.
    if (look.path.empty()) return {};
    Rect2 box{look.path.front(), Vec2{}};
    for (const Vec2& p : look.path) box = box.expand(p);
    for (const Vec2& p : look.handles) box = box.expand(p);
    for (const Vec2& p : look.reversal_points) box = box.expand(p);
    // The widest band with its underlay, the arrows and the waypoint handles.
    return box.grow(route_width(look) * 1.6 + UNDERLAY_EXTRA + HANDLE_RADIUS);
}

// Puts an arrow at the start of the segment on which the length run since the last arrow reaches
// `spacing`. The surplus is dropped, so a segment gets one arrow at most: with spacing 70 and
// segments of 40, 40 and 40, the sum goes 40, 80, and the arrow stands at path[1]; the third
// segment starts again from 0. The length test keeps the division off repeated points.
std::vector<LinePainter::Arrow> LinePainter::arrow_marks(std::span<const Vec2> path,
                                                         double spacing) {
    std::vector<Arrow> arrows;
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec2 d = path[i + 1] - path[i];
        const double length = d.length();
        sum += length;
        if (sum >= spacing && length > 0.0) {
            sum = 0.0;
            arrows.push_back({path[i], d / length});
        }
    }
    return arrows;
}

std::uint32_t LinePainter::arrow_color(const TransitLine& line) {
    return arrow_color(line.color, line.selected());
}

std::uint32_t LinePainter::arrow_color(std::uint32_t color, bool selected) {
    if (selected) return 0xffffff;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = static_cast<double>((color >> shift) & 0xffu);
        const auto mixed =
            static_cast<std::uint32_t>(std::lround(channel + (255.0 - channel) * 0.5));
        out |= std::min<std::uint32_t>(mixed, 255u) << shift;
    }
    return out;
}

// Index pairs of the first and last point, both included, of the stretches that come within
// `margin` of the area. Neighbouring hits join: with six points and segments 0, 1 and 4 near, the
// result is {0, 2} and {4, 5}. Segments are tested by their boxes, so a diagonal one may count
// though it passes the area by.
std::vector<std::pair<std::size_t, std::size_t>> LinePainter::runs_near(std::span<const Vec2> path,
                                                                        const Rect2* area,
                                                                        double margin) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (path.size() < 2) return runs;
    if (area == nullptr) return {{0, path.size() - 1}};
    const Rect2 near = area->grow(margin);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Rect2 segment = Rect2{path[i], {}}.expand(path[i + 1]);
        // A zero-size box (an axis-parallel segment) still counts when it lies inside.
        const bool hits = segment.grow(1e-9).intersects(near);
        if (!hits) continue;
        if (!runs.empty() && runs.back().second == i) {
            runs.back().second = i + 1;
        } else {
            runs.emplace_back(i, i + 1);
        }
    }
    return runs;
}

void LinePainter::paint_line(QPainter& painter, const TransitLine& line, const Rect2* picture,
                             const Rect2* mend) {
    paint_line(painter, look_of(line), picture, mend);
}

void LinePainter::paint_line(QPainter& painter, const LineLook& line, const Rect2* picture,
                             const Rect2* mend) {
    const auto& path = line.path;
    if (path.size() < 2) return;
    const double width = route_width(line);
    // More than half the widest stroke, so a chunk whose centre line lies just outside an area but
    // whose band reaches in is kept.
    const double margin = width + UNDERLAY_EXTRA + 4.0;
    std::vector<QPolygonF> pieces;
    if (picture == nullptr) {
        pieces.push_back(polygon_of(path));
    } else {
        // Consecutive chunks share their end point, so the band has no gaps. Their limits depend
        // on the path alone, not on the areas, so a chunk has the same shape whichever area asks
        // for it.
        for (std::size_t first = 0; first + 1 < path.size(); first += CHUNK_POINTS) {
            const std::size_t last = std::min(first + CHUNK_POINTS, path.size() - 1);
            const std::span<const Vec2> run =
                std::span<const Vec2>(path).subspan(first, last - first + 1);
            if (runs_near(run, picture, margin).empty()) continue;
            // `mend` narrows the choice further and counts only along with `picture`. Kept chunks
            // reach beyond it, and the marks below are drawn regardless of both areas, so only the
            // painter's clip confines the drawing.
            if (mend != nullptr && runs_near(run, mend, margin).empty()) continue;
            pieces.push_back(polygon_of(run));
        }
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The wider white underlay has to come first, as the route is blended over it.
    if (line.selected)
        stroke_translucent(painter, pieces,
                           QPen(rgb_color(0xffffff, UNDERLAY_ALPHA), width + UNDERLAY_EXTRA,
                                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    stroke_translucent(painter, pieces,
                       QPen(rgb_color(line.color, ROUTE_ALPHA), width, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));

    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb_color(arrow_color(line.color, line.selected)));
    for (const Arrow& arrow : arrow_marks(path, TransitLine::ARROW_SPACING)) {
        // The direction turned by a quarter. For direction (1, 0) and width 10 the tip lies 16
        // ahead of the point and the base corners 9 to either side.
        const Vec2 side{-arrow.direction.y, arrow.direction.x};
        const Vec2 tip = arrow.point + arrow.direction * (1.6 * width);
        const Vec2 left = arrow.point - side * (0.9 * width);
        const Vec2 right = arrow.point + side * (0.9 * width);
        const QPointF corners[3] = {{tip.x, tip.y}, {left.x, left.y}, {right.x, right.y}};
        painter.drawConvexPolygon(corners, 3);
    }

    // Largest disc first, each covering the middle of the one before: a white rim 2 wide, a ring
    // in the line's colour and a white centre.
    for (const Vec2& p : line.reversal_points) {
        fill_disc(painter, p, 1.3 * width + 2.0, Qt::white);
        fill_disc(painter, p, 1.3 * width, rgb_color(line.color));
        fill_disc(painter, p, 0.55 * width, Qt::white);
    }

    for (const Vec2& p : line.handles) {
        fill_disc(painter, p, HANDLE_RADIUS, rgb_color(line.color, 0.95));
        fill_disc(painter, p, HANDLE_INNER_RADIUS, Qt::white);
    }
    painter.restore();
}
