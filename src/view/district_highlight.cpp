/*
 * Washes a district's polygon and strokes its outline over the map. The paint and draw overloads
 * all end in the span version of draw, which tests the outline's grown bounds against the wanted
 * area before it builds a path. paint sets the view's transform itself, while draw expects the
 * painter to work in map points already.
 */
#include "view/district_highlight.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "city/city_model.h"
#include "city/district.h"
#include "view/city_viewport.h"

namespace {

QPainterPath closed_outline(std::span<const Vec2> outline) {
    QPainterPath path;
    // Two points enclose no land; the empty path makes draw return before it touches the painter.
    if (outline.size() < 3) return path;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(outline.size()));
    for (const Vec2& p : outline) polygon.append(QPointF(p.x, p.y));
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);  // as District::contains decides
    return path;
}

}  // namespace

QPainterPath DistrictHighlight::outline_of(const District* district) {
    return district ? closed_outline(district->polygon) : QPainterPath();
}

void DistrictHighlight::paint(QPainter& painter, const CityModel& city, const CityViewport& view) {
    paint(painter, city.highlighted(), view);
}

void DistrictHighlight::paint(QPainter& painter, const District* district,
                              const CityViewport& view) {
    if (!view.is_valid()) return;
    painter.save();
    // true combines the view with the transform already on the painter instead of replacing it.
    painter.setTransform(view.transform(), true);
    // Corner and size: the area runs from -1e9 to 1e9 both ways, so nothing on the map is cut.
    draw(painter, district, Rect2{Vec2{-1e9, -1e9}, Vec2{2e9, 2e9}});
    painter.restore();
}

void DistrictHighlight::draw(QPainter& painter, const District* district, const Rect2& area) {
    if (district) draw(painter, district->polygon, area);
}

void DistrictHighlight::draw(QPainter& painter, std::span<const Vec2> outline, const Rect2& area) {
    if (!bounds_of(outline).intersects(area)) return;
    const QPainterPath path = closed_outline(outline);
    if (path.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, to_qcolor(FILL));
    painter.strokePath(
        path, QPen(to_qcolor(OUTLINE), OUTLINE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

Rect2 DistrictHighlight::bounds_of(const District* district) {
    return district ? bounds_of(district->polygon) : Rect2{};
}

Rect2 DistrictHighlight::bounds_of(std::span<const Vec2> outline) {
    if (outline.size() < 3) return {};
    Rect2 box{outline.front(), Vec2{}};
    for (const Vec2& p : outline) box = box.expand(p);
    // Half the pen, 1.5, lies outside the outline; the other 1.5 leaves room for smoothing.
    return box.grow(OUTLINE_WIDTH);
}
