#pragma once

// Draws one building plot and what stands on it: depot ground, empty ground
// with grass, an abandoned building, or a house, block of flats, office or
// shop by zone and level. Every plot has its own generator seeded with the
// lot's seed value, so a plot looks the same at every redraw and on every
// load; the draws happen in a fixed order (roof colour first).

#include "platform/geometry.h"

class Lot;
class QPainter;
class QTransform;
class Rng;
struct RgbColor;

class LotPainter {
public:
    static constexpr double TUFT_INSET = 4.0;
    static constexpr int TUFT_COUNT = 3;
    static constexpr double TUFT_WIDTH = 2.0;
    static constexpr double HOUSE_TREE_RADIUS = 3.0;
    static constexpr double HOUSE_TREE_INSET = 4.0;
    static constexpr double RIDGE_WIDTH = 2.0;
    static constexpr double OUTLINE_WIDTH = 2.0;
    static constexpr double OFFICE_OUTLINE_INSET = 4.0;
    static constexpr double OFFICE_INNER_OUTLINE_INSET = 9.0;
    static constexpr double ROOFTOP_UNIT_INSET = 6.0;
    static constexpr double ROOFTOP_UNIT_MIN = 6.0;
    static constexpr double ROOFTOP_UNIT_MAX = 10.0;
    static constexpr int AWNING_STRIPES = 6;
    static constexpr double AWNING_DEPTH = 6.0;
    static constexpr double GLASS_HEIGHT = 6.0;
    static constexpr double GLASS_END_INSET = 5.0;
    static constexpr double FLATS_INSET = 3.0;
    static constexpr double FLATS_OUTLINE_INSET = 3.0;
    static constexpr double DERELICT_INSET = 7.0;
    static constexpr double WEED_RADIUS = 2.5;
    static constexpr double WEED_INSET = 4.0;
    // Shadows fall toward the lower right of the map, whatever a plot's turn.
    static constexpr Vec2 SHADOW_DIRECTION{1.0, 1.0};

    // The shadow offset of a building body at this level, in map pixels.
    static double shadow_offset(int level);
    // Draws the lot. `world` is the painter's transform from map
    // coordinates to its device; the painter is left with it.
    static void paint(QPainter& painter, const QTransform& world, const Lot& lot);

private:
    struct Frame;
    static void _paint_empty(QPainter& painter, const Frame& f, Rng& rng);
    static void _paint_derelict(QPainter& painter, const Frame& f, Rng& rng);
    static void _paint_house(QPainter& painter, const Frame& f, int level, Rng& rng);
    static void _paint_office(QPainter& painter, const Frame& f, int level, Rng& rng);
    static void _paint_shop(QPainter& painter, const Frame& f, int level, Rng& rng);
    static void _paint_body(QPainter& painter, const Frame& f, double inset, int level,
                            const RgbColor& roof);
};
