#include "view/district_highlight.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "city/city_model.h"
#include "city/district.h"
#include "view/city_viewport.h"

QPainterPath DistrictHighlight::outline_of(const District* district) {
    QPainterPath path;
    if (district == nullptr || district->polygon.size() < 3) return path;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(district->polygon.size()));
    for (const Vec2& p : district->polygon) polygon.append(QPointF(p.x, p.y));
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);  // as District::contains decides
    return path;
}

void DistrictHighlight::paint(QPainter& painter, const CityModel& city, const CityViewport& view) {
    paint(painter, city.highlighted(), view);
}

void DistrictHighlight::paint(QPainter& painter, const District* district, const CityViewport& view) {
    if (!view.is_valid()) return;
    const QPainterPath path = outline_of(district);
    if (path.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(view.transform(), true);
    painter.fillPath(path, to_qcolor(FILL));
    painter.strokePath(path, QPen(to_qcolor(OUTLINE), OUTLINE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}
