#include "view/city_painter.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>

#include "city/city_model.h"
#include "view/city_geometry.h"
#include "view/city_palette.h"
#include "view/lot_painter.h"

namespace {

// Touching counts: a shape whose box only meets the area's edge may still
// put anti-aliased pixels inside it.
bool overlaps(const QRectF& box, const Rect2& area) {
    return box.left() <= area.end().x && box.right() >= area.position.x &&
           box.top() <= area.end().y && box.bottom() >= area.position.y;
}

void fill_shapes(QPainter& painter, const std::vector<CityShape>& shapes, const RgbColor& colour,
                 const Rect2& area) {
    const QBrush brush(to_qcolor(colour));
    for (const CityShape& s : shapes) {
        if (overlaps(s.bounds, area)) painter.fillPath(s.path, brush);
    }
}

}  // namespace

void CityPainter::paint(QPainter& painter, const CityLook& city, const CityGeometry& geometry,
                        const Rect2& area) {
    _paint_ground(painter, city, geometry, area);
    _paint_water(painter, geometry, area);
    _trees.paint(painter, city.trees, area);
    _paint_roads(painter, geometry, area);
    _paint_lots(painter, city, area);
}

void CityPainter::paint(QPainter& painter, const CityModel& city, const CityGeometry& geometry,
                        const Rect2& area) {
    paint(painter, CityLook::of(city), geometry, area);
}

void CityPainter::_paint_ground(QPainter& painter, const CityLook& city,
                                const CityGeometry& geometry, const Rect2& area) {
    const Rect2 world = city.world();
    painter.fillRect(QRectF(world.position.x, world.position.y, world.size.x, world.size.y),
                     to_qcolor(CityPalette::GROUND));
    // Neighbouring districts share their edges. Filled one after another with
    // anti-aliasing, a pixel such an edge crosses is only partly covered by
    // each, and what lies below shows through as a thin line along the edge
    // (across a whole block where two districts of one zone meet). A hard fill
    // of every district first puts the land on top under every such pixel;
    // the smooth fills then blend land into land. They fill only what no later
    // district covers: a district below two others would otherwise come back
    // over that hard fill and show along their edge again.
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (!smooth) {
        _fill_districts(painter, city, geometry.districts(), area);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    _fill_districts(painter, city, geometry.districts(), area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    _fill_districts(painter, city, geometry.district_tops(), area);
}

void CityPainter::_fill_districts(QPainter& painter, const CityLook& city,
                                  const std::vector<CityShape>& shapes, const Rect2& area) {
    const auto& districts = city.districts;
    for (std::size_t i = 0; i < districts.size() && i < shapes.size(); ++i) {
        if (shapes[i].path.isEmpty() || !overlaps(shapes[i].bounds, area)) continue;
        painter.fillPath(shapes[i].path,
                         QBrush(to_qcolor(CityPalette::zone_ground(districts[i].zone))));
    }
}

void CityPainter::_paint_water(QPainter& painter, const CityGeometry& geometry, const Rect2& area) {
    const QBrush water(to_qcolor(CityPalette::WATER));
    const QBrush wave(to_qcolor(CityPalette::WAVE));
    const auto& waters = geometry.waters();
    const auto& waves = geometry.waves();
    for (std::size_t i = 0; i < waters.size(); ++i) {
        if (!overlaps(waters[i].bounds, area)) continue;
        painter.fillPath(waters[i].path, water);
        if (i < waves.size()) painter.fillPath(waves[i].path, wave);
    }
}

void CityPainter::_paint_roads(QPainter& painter, const CityGeometry& geometry, const Rect2& area) {
    fill_shapes(painter, geometry.sidewalks(), CityPalette::SIDEWALK, area);
    fill_shapes(painter, geometry.railings(), CityPalette::RAILING, area);
    fill_shapes(painter, geometry.asphalt(), CityPalette::ASPHALT, area);
    fill_shapes(painter, geometry.medians(), CityPalette::MEDIAN, area);
    fill_shapes(painter, geometry.lane_marks(), CityPalette::LANE, area);
}

void CityPainter::_paint_lots(QPainter& painter, const CityLook& city, const Rect2& area) {
    // A building's shadow reaches past its plot toward the lower right.
    const double reach = LotPainter::shadow_offset(Lot::MAX_LEVEL);
    const QTransform world = painter.transform();
    for (const Lot& lot : city.lots) {
        const Rect2 box = lot.bounds();
        if (!Rect2{box.position, box.size + Vec2{reach, reach}}.intersects(area)) continue;
        LotPainter::paint(painter, world, lot);
    }
    painter.setTransform(world);
}
