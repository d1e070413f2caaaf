/*
 * Records a frame's shapes in flat arrays and replays them in the order they were added, so later
 * shapes cover earlier ones. Each Shape refers to its transform, points, picture and brush by
 * index, which stays valid while the arrays grow. Calls run in a cycle: clear(), then rect(),
 * polygon() and image(), then play() for as many bands as needed. play() only reads the list, so
 * recording must be finished before bands play it at once.
 */
#include "view/shape_list.h"

#include <QPainter>
#include <algorithm>

namespace {

// Soft edges reach half a pixel beyond the shape; a whole one leaves room
// for rounding at any pixel ratio up to two.
QRectF padded(const QRectF& r) { return r.adjusted(-1.0, -1.0, 1.0, 1.0); }

}  // namespace

// The brushes and their index stay, so colours seen in earlier frames need no new QBrush.
void ShapeList::clear() {
    _shapes.clear();
    _frames.clear();
    _points.clear();
    _images.clear();
    _bounds = QRectF();
}

std::uint32_t ShapeList::_brush_of(std::uint32_t argb) {
    if (const auto it = _brush_index.find(argb); it != _brush_index.end()) return it->second;
    // A scene has a few dozen colours; a flood of new ones starts the list
    // over, between frames only, as shapes of this frame point into it.
    constexpr std::size_t MOST_BRUSHES = 256;
    // The list is empty only until the frame's first shape is added. A frame with 300 colours
    // therefore grows past the limit, and the restart waits for a new colour at the start of a
    // later frame.
    if (_brushes.size() >= MOST_BRUSHES && _shapes.empty()) {
        _brushes.clear();
        _brush_index.clear();
    }
    const auto index = static_cast<std::uint32_t>(_brushes.size());
    _brushes.emplace_back(QColor::fromRgba(argb));
    _brush_index.emplace(argb, index);
    return index;
}

void ShapeList::_add(Shape shape) {
    _bounds |= shape.reach;
    _shapes.push_back(shape);
}

void ShapeList::rect(const QTransform& to_view, const QRectF& rect, std::uint32_t argb,
                     bool smooth) {
    // Rectangles added in a row with the same transform share one entry; only the latest entry is
    // compared.
    if (_frames.empty() || _frames.back() != to_view) _frames.push_back(to_view);
    Shape shape;
    shape.kind = Kind::RECT;
    shape.smooth = smooth;
    shape.brush = _brush_of(argb);
    shape.first = static_cast<std::uint32_t>(_frames.size() - 1);
    shape.rect = rect;
    // For a turned rectangle this is the upright box around it: a 10 by 10 square at 45 degrees
    // reaches about 14.1 each way, 16.1 with the padding.
    shape.reach = padded(to_view.mapRect(rect));
    _add(shape);
}

void ShapeList::polygon(std::span<const QPointF> points, std::uint32_t argb, bool smooth) {
    if (points.empty()) return;
    Shape shape;
    shape.kind = Kind::POLYGON;
    shape.smooth = smooth;
    shape.brush = _brush_of(argb);
    shape.first = static_cast<std::uint32_t>(_points.size());
    shape.count = static_cast<std::uint32_t>(points.size());
    _points.insert(_points.end(), points.begin(), points.end());
    QPointF low = points.front(), high = points.front();
    for (const QPointF& p : points) {
        low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
        high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
    }
    // The padding also gives a flat polygon a box with some height; QRectF::intersects() is false
    // for an empty one, so play() would skip it.
    shape.reach = padded(QRectF(low, high));
    _add(shape);
}

void ShapeList::image(const QPointF& corner, const QImage& picture) {
    if (picture.isNull()) return;
    Shape shape;
    shape.kind = Kind::IMAGE;
    shape.first = static_cast<std::uint32_t>(_images.size());
    _images.push_back(picture);
    // The size takes the pixel ratio into account: 200 by 100 pixels at a ratio of 2 cover 100 by
    // 50 units.
    shape.rect = QRectF(corner, picture.deviceIndependentSize());
    shape.reach = padded(shape.rect);
    _add(shape);
}

void ShapeList::play(QPainter& painter, const QRectF& within) const {
    if (_shapes.empty()) return;
    painter.save();
    // The transform the caller had set. Frames are applied before it, so recorded coordinates and
    // `within` are both in units ahead of this transform.
    const QTransform base = painter.worldTransform();
    painter.setPen(Qt::NoPen);
    // The painter's state changes only where the next shape needs another.
    std::uint32_t frame = UINT32_MAX;  // none: the base
    // No brush has this index, so the first rectangle or polygon played sets its own.
    std::uint32_t brush = UINT32_MAX;
    bool smooth = !_shapes.front().smooth;
    const auto use_frame = [&](std::uint32_t f) {
        if (f == frame) return;
        painter.setWorldTransform(f == UINT32_MAX ? base : _frames[f] * base);
        frame = f;
    };
    for (const Shape& s : _shapes) {
        if (!s.reach.intersects(within)) continue;
        if (s.kind != Kind::IMAGE) {
            if (s.smooth != smooth) {
                painter.setRenderHint(QPainter::Antialiasing, s.smooth);
                smooth = s.smooth;
            }
            if (s.brush != brush) {
                painter.setBrush(_brushes[s.brush]);
                brush = s.brush;
            }
        }
        switch (s.kind) {
            case Kind::RECT:
                use_frame(s.first);
                painter.drawRects(&s.rect, 1);
                break;
            case Kind::POLYGON:
                // Points were recorded in the painter's units already, so a frame left by an
                // earlier rectangle must be undone first.
                use_frame(UINT32_MAX);
                // Qt expects a convex outline here and does not define the result for others, so
                // callers of polygon() must pass convex points.
                painter.drawConvexPolygon(&_points[s.first], static_cast<int>(s.count));
                break;
            case Kind::IMAGE:
                use_frame(UINT32_MAX);
                painter.drawImage(s.rect.topLeft(), _images[s.first]);
                break;
        }
    }
    painter.restore();
}
