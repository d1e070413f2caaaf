#pragma once

// Paints the static city in map coordinates, layer by layer: ground, district
// land, water with its waves, park trees, the four road passes (sidewalks and
// junction discs, bridge railings, asphalt, markings) and every lot with its
// building. The outlines come ready-made from CityGeometry; colours follow the
// current zones and levels. Nothing here is random at draw time: trees,
// waves and lots come from fixed seeds, so two redraws give the same picture.

#include <vector>

#include "platform/geometry.h"
#include "view/city_look.h"
#include "view/tree_sprites.h"

class CityGeometry;
struct CityShape;
class QPainter;

class CityPainter {
public:
    // The painter's transform takes map points to its device. What lies
    // wholly outside `area` (map coordinates) is skipped; pass the world
    // rectangle to paint everything. The geometry must be built from the
    // city the look was copied from. Keeps the tree pictures of the last
    // zoom, so use one painter per view (and per thread).
    void paint(QPainter& painter, const CityLook& city, const CityGeometry& geometry,
               const Rect2& area);
    // The same, straight from the model (a copy of its look is made first).
    void paint(QPainter& painter, const CityModel& city, const CityGeometry& geometry,
               const Rect2& area);

private:
    static void _paint_ground(QPainter& painter, const CityLook& city, const CityGeometry& geometry,
                              const Rect2& area);
    static void _fill_districts(QPainter& painter, const CityLook& city,
                                const std::vector<CityShape>& shapes, const Rect2& area);
    static void _paint_water(QPainter& painter, const CityGeometry& geometry, const Rect2& area);
    static void _paint_roads(QPainter& painter, const CityGeometry& geometry, const Rect2& area);
    static void _paint_lots(QPainter& painter, const CityLook& city, const Rect2& area);

    TreeSprites _trees;
};
