/*
 * Turns the preview's map points into view pixels itself and draws in those, so that the pen and
 * the handle keep their size at every zoom.
 */
#include "view/drag_preview_painter.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace {

QColor rgb(std::uint32_t color) { return QColor::fromRgb(color); }

QPointF on_view(const CityViewport& view, Vec2 world) {
    // At zoom 2 and offset (10, 0) the map point (5, 3) lands on (20, 6).
    const Vec2 p = world * view.zoom + view.offset;
    return {p.x, p.y};
}

}  // namespace

void DragPreviewPainter::paint(QPainter& painter, const CityViewport& view,
                               const DragPreview& preview) {
    if (preview.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF stroke;
    stroke.reserve(static_cast<qsizetype>(preview.stroke.size()));
    for (const Vec2& p : preview.stroke) stroke << on_view(view, p);
    const QColor line = rgb(preview.fits ? preview.color : REFUSED_STROKE);
    painter.setPen(QPen(line, STROKE_WIDTH, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(stroke);

    // The handle comes after the stroke, so that its white fill covers the dashes under it.
    painter.setPen(QPen(preview.fits ? line : rgb(REFUSED_HANDLE), 3.0));
    painter.setBrush(Qt::white);
    painter.drawEllipse(on_view(view, preview.handle), HANDLE_RADIUS, HANDLE_RADIUS);
    painter.restore();
}
