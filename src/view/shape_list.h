#pragma once

// The small shapes of one frame's moving things (rectangles in a body's own
// turned frame, convex polygons, copied pictures), written down in the
// painter's units with what each needs of the painter, so that several bands
// of the screen can play them at once. Each shape keeps the box it reaches,
// and a band plays only the shapes that reach into it.

#include <QBrush>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "view/band_painter.h"

class ShapeList : public BandSteps {
public:
    void clear();
    bool empty() const override { return _shapes.empty(); }

    // A rectangle in the frame `to_view` turns into the painter's units.
    void rect(const QTransform& to_view, const QRectF& rect, std::uint32_t argb, bool smooth);
    void polygon(std::span<const QPointF> points, std::uint32_t argb, bool smooth);
    // A picture at its own size; its pixel ratio is kept.
    void image(const QPointF& corner, const QImage& picture);

    QRectF bounds() const override { return _bounds; }
    void play(QPainter& painter, const QRectF& within) const override;

private:
    enum class Kind : std::uint8_t { RECT, POLYGON, IMAGE };
    struct Shape {
        Kind kind = Kind::RECT;
        bool smooth = true;
        std::uint32_t brush = 0;  // index into _brushes
        std::uint32_t first = 0;  // RECT: index into _frames; POLYGON: into _points; IMAGE: _images
        std::uint32_t count = 0;  // POLYGON: points
        QRectF rect;              // RECT: in its frame; IMAGE: where it lands
        QRectF reach;             // in the painter's units, with a pixel for soft edges
    };
    std::vector<Shape> _shapes;
    std::vector<QTransform> _frames;
    std::vector<QPointF> _points;
    std::vector<QImage> _images;
    // Brushes by 0xAARRGGBB, kept from frame to frame: a QBrush made from a
    // colour allocates.
    std::vector<QBrush> _brushes;
    std::unordered_map<std::uint32_t, std::uint32_t> _brush_index;  // by 0xAARRGGBB
    QRectF _bounds;

    std::uint32_t _brush_of(std::uint32_t argb);
    void _add(Shape shape);
};
