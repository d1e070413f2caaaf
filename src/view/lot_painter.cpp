/*
 * Paints one plot in the lot's own axes: paint() sets a transform that turns and places the lot,
 * fills a Frame with the measures the parts share, and hands over to one routine by zone and
 * level. Those routines build rectangles by insetting the plot and draw them back to front, so
 * later shapes cover earlier ones. Random variation comes from a single generator passed along by
 * reference, which makes the order of draws part of a plot's look: an added, dropped or swapped
 * draw changes the ones after it.
 */
#include "view/lot_painter.h"

#include <QBrush>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "city/city_model.h"
#include "city/lot.h"
#include "platform/rng.h"
#include "view/city_palette.h"

// The lot's own frame: origin at its centre, x along the road, y across.
struct LotPainter::Frame {
    // Half the lot's size: the plot runs from -half to +half on both axes.
    Vec2 half;
    Vec2 shadow_step;  // one map pixel toward the lower right, in the lot's axes
    RgbColor ground;   // the plot's zone colour
};

namespace {

// An inset larger than half a side gives a negative size: inset 7 on a side of 12 yields 2 * (6 -
// 7) = -2. fill() and outline() drop such rectangles, so a part that does not fit a small plot is
// left out.
QRectF inset_rect(Vec2 half, double inset) {
    return QRectF(-half.x + inset, -half.y + inset, 2.0 * (half.x - inset), 2.0 * (half.y - inset));
}

QRectF plot_rect(Vec2 half) { return inset_rect(half, 0.0); }

// fillRect uses neither the painter's pen nor its brush, so whatever the other helpers left set
// has no effect here.
void fill(QPainter& painter, const QRectF& rect, const RgbColor& colour) {
    if (rect.width() <= 0.0 || rect.height() <= 0.0) return;
    painter.fillRect(rect, to_qcolor(colour));
}

void fill_disc(QPainter& painter, QPointF centre, double radius, const RgbColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(colour));
    painter.drawEllipse(centre, radius, radius);
}

// The stroke is centred on the rectangle's edge, so a width of 2 reaches one unit to either side
// of it. The miter join keeps the corners square.
void outline(QPainter& painter, const QRectF& rect, double width, const RgbColor& colour) {
    if (rect.width() <= 0.0 || rect.height() <= 0.0) return;
    painter.setPen(QPen(to_qcolor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

// Flat caps end each stroke exactly at its end points, so a ridge drawn from edge to edge does not
// stick out past the roof.
void lines(QPainter& painter, std::span<const QLineF> segments, double width,
           const RgbColor& colour) {
    painter.setPen(QPen(to_qcolor(colour), width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(segments.data(), static_cast<int>(segments.size()));
}

// Takes one number from the generator. The palette must not be empty, as its size is the divisor;
// the reference points into the palette itself, and the callers copy the colour.
const RgbColor& pick(std::span<const RgbColor> palette, Rng& rng) {
    return palette[rng.randi() % palette.size()];
}

}  // namespace

// Grows with the level: 4.5 at level 1, 7 at level 2, 9.5 at level 3. Levels below 1 count as 1.
double LotPainter::shadow_offset(int level) { return 2.0 + 2.5 * std::max(level, 1); }

// The lot's transform replaces the painter's own and `world` is set again at the end. Pen and
// brush are not restored, which is why each helper that strokes or uses a brush sets both it
// needs.
void LotPainter::paint(QPainter& painter, const QTransform& world, const Lot& lot) {
    // With Qt's row vectors the left matrix applies first: lot to map, then map to device. The
    // shadow step needs the opposite turn: for a quarter turn (c = 0, s = 1) it is (1, -1), which
    // the lot's rotation takes back to (1, 1) on the map.
    const double c = std::cos(lot.rotation), s = std::sin(lot.rotation);
    // Map = centre + R(rotation) * local.
    painter.setTransform(QTransform(c, s, -s, c, lot.center.x, lot.center.y) * world);
    Frame f;
    f.half = lot.size * 0.5;
    // R(-rotation) applied to the map's shadow direction.
    f.shadow_step = Vec2{c * SHADOW_DIRECTION.x + s * SHADOW_DIRECTION.y,
                         -s * SHADOW_DIRECTION.x + c * SHADOW_DIRECTION.y};
    f.ground = CityPalette::zone_ground(lot.zone);
    Rng rng(lot.seed_value);

    // Depots are tested first, so they get plain paving whatever is_building() or the level says.
    if (lot.zone == Zone::DEPOT) {
        fill(painter, plot_rect(f.half), CityPalette::SIDEWALK);
    } else if (!lot.is_building()) {
        _paint_empty(painter, f, rng);
    } else if (lot.level <= 0) {
        _paint_derelict(painter, f, rng);
    } else {
        // The cap also bounds the shadow length, which has no upper limit of its own.
        const int level = std::min(lot.level, Lot::MAX_LEVEL);
        fill(painter, plot_rect(f.half), f.ground);
        if (lot.zone == Zone::RESIDENTIAL)
            _paint_house(painter, f, level, rng);
        else if (lot.zone == Zone::OFFICE)
            _paint_office(painter, f, level, rng);
        else
            _paint_shop(painter, f, level, rng);
    }
    painter.setTransform(world);
}

void LotPainter::_paint_empty(QPainter& painter, const Frame& f, Rng& rng) {
    fill(painter, plot_rect(f.half), CityPalette::zone_ground(Zone::EMPTY));
    std::array<QLineF, 2 * TUFT_COUNT> strokes;
    const Vec2 reach = f.half - Vec2{TUFT_INSET, TUFT_INSET};
    for (int i = 0; i < TUFT_COUNT; ++i) {
        // x and y are drawn in separate statements because C++ leaves the evaluation order of
        // function arguments open, and the order decides which number goes where.
        const double x = rng.randf_range(-reach.x, reach.x);
        const double y = rng.randf_range(-reach.y, reach.y);
        // Two strokes from one root, each 5 up and 2 to a side, make a V.
        strokes[2 * i] = QLineF(x, y, x - 2.0, y - 5.0);
        strokes[2 * i + 1] = QLineF(x, y, x + 2.0, y - 5.0);
    }
    lines(painter, strokes, TUFT_WIDTH, CityPalette::TREE_LIGHT);
}

void LotPainter::_paint_derelict(QPainter& painter, const Frame& f, Rng& rng) {
    fill(painter, plot_rect(f.half),
         f.ground.darkened(0.25).mixed(CityPalette::DERELICT_GREY, 0.5));
    const QRectF body = inset_rect(f.half, DERELICT_INSET);
    const double d = shadow_offset(1);
    fill(painter, body.translated(f.shadow_step.x * d, f.shadow_step.y * d), CityPalette::SHADOW);
    fill(painter, body, CityPalette::DERELICT_BODY);
    const std::array<QLineF, 2> cross{QLineF(body.topLeft(), body.bottomRight()),
                                      QLineF(body.topRight(), body.bottomLeft())};
    lines(painter, cross, OUTLINE_WIDTH, CityPalette::DERELICT_CROSS);
    // On a plot too narrow for the inset the reach becomes 0 and both weeds land on the middle.
    const double reach = std::max(f.half.x - WEED_INSET, 0.0);
    for (int i = 0; i < 2; ++i) {
        const double x = rng.randf_range(-reach, reach);
        // The weeds cover the strip from 1.5 to 6.5 inside the lower edge, just clear of the body,
        // which starts at 7. They come last so that they lie over its shadow.
        fill_disc(painter, QPointF(x, f.half.y - WEED_INSET), WEED_RADIUS, CityPalette::WEED);
    }
}

void LotPainter::_paint_body(QPainter& painter, const Frame& f, double inset, int level,
                             const RgbColor& roof) {
    const QRectF body = inset_rect(f.half, inset);
    const double d = shadow_offset(level);
    // The shadow is the whole body shifted, laid first so that the roof hides all but the strip
    // sticking out. It may leave the plot: an unturned level 3 office has inset 2 and offset 9.5,
    // so it reaches 7.5 beyond the edge.
    fill(painter, body.translated(f.shadow_step.x * d, f.shadow_step.y * d), CityPalette::SHADOW);
    fill(painter, body, roof);
}

void LotPainter::_paint_house(QPainter& painter, const Frame& f, int level, Rng& rng) {
    const RgbColor roof = pick(CityPalette::ROOFS_RESIDENTIAL, rng);
    if (level >= 3) {
        // A block of flats: flat roof with a parapet, no garden tree.
        _paint_body(painter, f, FLATS_INSET, level, CityPalette::FLATS_ROOF);
        outline(painter, inset_rect(f.half, FLATS_INSET + FLATS_OUTLINE_INSET), OUTLINE_WIDTH,
                CityPalette::FLATS_OUTLINE);
        return;
    }
    // Level 2 houses have the smaller inset and so fill more of the plot.
    const double inset = level == 1 ? rng.randf_range(6.0, 9.0) : rng.randf_range(3.0, 5.0);
    _paint_body(painter, f, inset, level, roof);
    const QRectF body = inset_rect(f.half, inset);
    const RgbColor ridge = roof.darkened(0.25);
    if (level == 1) {
        const std::array<QLineF, 1> one{QLineF(body.left(), 0.0, body.right(), 0.0)};
        lines(painter, one, RIDGE_WIDTH, ridge);
    } else {
        // The body is centred on the origin, so the two ridges lie at a quarter and three quarters
        // of its height: for a height of 20, at -5 and 5.
        const double q = body.height() / 4.0;
        const std::array<QLineF, 2> two{QLineF(body.left(), -q, body.right(), -q),
                                        QLineF(body.left(), q, body.right(), q)};
        lines(painter, two, RIDGE_WIDTH, ridge);
    }
    // Drawn after the body, since the disc spans 1 to 7 from both plot edges and overlaps the
    // corner of a level 2 house.
    fill_disc(painter, QPointF(-f.half.x + HOUSE_TREE_INSET, -f.half.y + HOUSE_TREE_INSET),
              HOUSE_TREE_RADIUS, CityPalette::TREE);
}

void LotPainter::_paint_office(QPainter& painter, const Frame& f, int level, Rng& rng) {
    RgbColor roof = pick(CityPalette::ROOFS_OFFICE, rng);
    // Darkened before anything is drawn, so the outlines and the rooftop unit, all lightened from
    // `roof`, shift with it.
    if (level >= 3) roof = roof.darkened(0.15);
    const double inset = level == 1 ? 5.0 : level == 2 ? 3.5 : 2.0;
    _paint_body(painter, f, inset, level, roof);
    outline(painter, inset_rect(f.half, inset + OFFICE_OUTLINE_INSET), OUTLINE_WIDTH,
            roof.lightened(0.12));
    if (level >= 2) {
        outline(painter, inset_rect(f.half, inset + OFFICE_INNER_OUTLINE_INSET), OUTLINE_WIDTH,
                roof.lightened(0.2));
    }
    const QRectF body = inset_rect(f.half, inset);
    // Width and height are separate statements to fix the order of the two draws. The unit is
    // painted last and covers the corner of the inner outline, which starts 9 inside the body
    // while the unit spans 6 to at least 12.
    const double w = rng.randf_range(ROOFTOP_UNIT_MIN, ROOFTOP_UNIT_MAX);
    const double h = rng.randf_range(ROOFTOP_UNIT_MIN, ROOFTOP_UNIT_MAX);
    fill(painter, QRectF(body.left() + ROOFTOP_UNIT_INSET, body.top() + ROOFTOP_UNIT_INSET, w, h),
         roof.lightened(0.3));
}

void LotPainter::_paint_shop(QPainter& painter, const Frame& f, int level, Rng& rng) {
    const RgbColor roof = pick(CityPalette::ROOFS_COMMERCIAL, rng);
    const double inset = level == 1 ? 5.0 : level == 2 ? 3.5 : 2.0;
    _paint_body(painter, f, inset, level, roof);
    const QRectF body = inset_rect(f.half, inset);
    if (level >= 3) {
        // A band along the middle, from -3 to 3 across the lot. A body no wider than 10 leaves it
        // no width, and fill() skips it.
        fill(painter,
             QRectF(body.left() + GLASS_END_INSET, -GLASS_HEIGHT / 2.0,
                    body.width() - 2.0 * GLASS_END_INSET, GLASS_HEIGHT),
             CityPalette::GLASS);
    }
    // The dark stripes as one band with the white ones laid over it: stripes
    // filled side by side would each cover only part of the pixels on their
    // shared edges and let the roof show through as a line between them.
    const double stripe = body.width() / AWNING_STRIPES;
    fill(painter, QRectF(body.left(), body.top(), body.width(), AWNING_DEPTH), roof.darkened(0.2));
    // Steps over every second stripe: on a body 30 wide a stripe is 5, and white covers 0-5, 10-15
    // and 20-25 from the left.
    for (int i = 0; i < AWNING_STRIPES; i += 2) {
        fill(painter, QRectF(body.left() + i * stripe, body.top(), stripe, AWNING_DEPTH),
             CityPalette::WHITE);
    }
}
