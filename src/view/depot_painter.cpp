/*
 * Draws depots in two stages: look_of reads the live depot with its lots, vehicles and lines into
 * a DepotLook, and the painting methods then work from that look alone. The geometry functions for
 * track links, line links and the badge serve both look_of and bounds, so the box follows what is
 * painted. Ground, outline and works are drawn in the lot's own frame, where road_side is the sign
 * of the y direction towards the road; parked vehicles, links and the badge are placed by map
 * points. paint_depot fixes the order of the layers, and later ones cover earlier ones.
 */
#include "view/depot_painter.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "city/lot.h"
#include "platform/text_format.h"
#include "roads/lane.h"
#include "roads/polyline.h"
#include "roads/road_edge.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/handle.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "view/infrastructure_painter.h"

namespace {

// A character that is not a hex digit counts as 0 but still takes a place, so "#ff8000" gives
// 0xff8000: the leading sign adds only a zero at the top.
constexpr std::uint32_t hex_rgb(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        const std::uint32_t digit =
            c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
            : c >= 'a' && c <= 'f' ? static_cast<std::uint32_t>(c - 'a' + 10)
            : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                   : 0u;
        value = value * 16u + digit;
    }
    return value;
}

constexpr std::uint32_t YARD = hex_rgb(Depot::COLOR_YARD);
constexpr std::uint32_t HALL = hex_rgb(Depot::COLOR_HALL);
constexpr std::uint32_t RIDGE = hex_rgb(Depot::COLOR_RIDGE);
constexpr std::uint32_t DOOR = hex_rgb(Depot::COLOR_DOOR);
constexpr std::uint32_t BORDER = hex_rgb(Depot::COLOR_BORDER);
constexpr std::uint32_t REPAIR = hex_rgb(Depot::COLOR_REPAIR);

QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    // The mask drops whatever lies above the 24 colour bits; the opacity comes from `alpha` alone.
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor rgba_color(const DepotPainter::Rgba& c) {
    return QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]),
                            static_cast<float>(c[2]), static_cast<float>(c[3]));
}

QPolygonF polygon_of(std::span<const Vec2> points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Vec2& p : points) poly << QPointF(p.x, p.y);
    return poly;
}

// Lots hold their rotation in radians, while QPainter::rotate takes degrees.
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The painter moved into a lot's own frame: x along the road, y across it.
void enter_lot(QPainter& painter, const Lot& lot) {
    // The move comes before the turn, so the lot turns about its own centre. The caller saves the
    // painter before and restores it after.
    painter.translate(lot.center.x, lot.center.y);
    painter.rotate(degrees(lot.rotation));
}

// A rectangle between two local y values, which may come in either order.
QRectF band(double x0, double x1, double y0, double y1) {
    // Sorting keeps width and height from going negative when road_side turns the y values around;
    // the hall's ridges and doors are measured from its top, bottom and height.
    return QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                  QPointF(std::max(x0, x1), std::max(y0, y1)));
}

// Where the hall ends on the road side, in the lot's frame.
double hall_front(const Lot& lot, double road_side) {
    // Starts at the edge away from the road and goes HALL_DEPTH_SHARE of the lot's depth towards
    // it. With a road side of 1 that is from -size.y / 2 upwards in y, with -1 from size.y / 2
    // downwards.
    return -road_side * lot.size.y / 2.0 + road_side * Depot::HALL_DEPTH_SHARE * lot.size.y;
}

// Zero, negative, infinite and not-a-number scales all become 1, so the badge neither vanishes nor
// blows up the bounds.
double usable_scale(double scale) { return scale > 0.0 && std::isfinite(scale) ? scale : 1.0; }

}  // namespace

// ---- Geometry ----

std::vector<const Lane*> DepotPainter::link_lanes(const Depot& depot) {
    std::vector<const Lane*> lanes;
    // Anything but a tram depot beside an edge with track has no links, and the empty list makes
    // the callers' loops do nothing.
    if (depot.kind != DepotKind::TRAM_DEPOT || depot.edge == nullptr || !depot.edge->has_track)
        return lanes;
    for (const bool forward : {true, false}) {
        if (!forward && depot.edge->track_mode == RoadEdge::BOTH)
            break;  // one centre track, joined once
        // The list holds plain pointers to the edge's lanes, so it is for immediate use and not
        // for keeping.
        const Lane* lane = depot.edge->tram_lane(forward);
        if (lane != nullptr && lane->points().size() >= 2) lanes.push_back(lane);
    }
    return lanes;
}

std::vector<Vec2> DepotPainter::track_link(const Depot& depot, const Lane& lane) {
    std::vector<Vec2> points;
    if (depot.lot == nullptr || lane.points().size() < 2) return points;
    const Lot& lot = *depot.lot;
    const double side = depot.road_side();
    // The middle of the lot's road-side edge, turned with the lot into map coordinates; `out`
    // points from there straight off the lot.
    const Vec2 start = lot.center + Vec2{0.0, side * lot.size.y / 2.0}.rotated(lot.rotation);
    const Vec2 out = Vec2{0.0, side}.rotated(lot.rotation);
    const double at =
        std::clamp(lane.distance_of(depot.gate_point) + LINK_MERGE, 0.0, lane.length());
    // The joint lies LINK_MERGE past the gate in the lane's own direction. The clamp puts it on
    // the lane's last point when the gate is too close to the end.
    const Vec2 end = lane.sample(at);
    const Vec2 along = lane.tangent(at);
    // Handles of half the span make a gentle S that meets both ends square on.
    const double handle = std::max(start.distance_to(end) * 0.5, 1.0);
    points.reserve(LINK_POINTS);
    for (int i = 0; i < LINK_POINTS; ++i) {
        // Runs from 0 to 1 with both ends included, so the curve starts exactly on the lot's edge
        // and ends exactly on the lane. This needs at least two LINK_POINTS.
        const double t = static_cast<double>(i) / (LINK_POINTS - 1);
        // The second control point lies behind the joint, against the lane's direction, so the
        // link runs into the lane along its tangent. A span of 20 gives handles of 10; the floor
        // of 1 keeps a direction at both ends when they nearly meet.
        points.push_back(cubic_bezier(start, start + out * handle, end - along * handle, end, t));
    }
    return points;
}

std::vector<DepotPainter::LineLink> DepotPainter::line_links(const Depot& depot) {
    std::vector<LineLink> links;
    std::vector<std::shared_ptr<const TransitLine>> seen;
    // One link per line and not per vehicle: ten vehicles on two lines give at most two links.
    for (const auto& entry : depot.vehicles) {
        const auto bus = entry.lock();
        // Vehicles and lines are held weakly; one that is gone, or a vehicle without a line, is
        // passed over.
        const std::shared_ptr<const TransitLine> line = bus ? bus->line.lock() : nullptr;
        const auto drawn = [&line](const auto& other) { return handle::same(other, line); };
        if (!line || std::any_of(seen.begin(), seen.end(), drawn)) continue;
        // Noted before the stops are looked at, so a line that yields no link is not examined
        // again for its next vehicle.
        seen.push_back(line);
        if (line->stops.empty()) continue;
        // A negative index becomes 0, and the next line checks the upper end, so the stop list is
        // never read out of range.
        const auto index = static_cast<std::size_t>(std::max(depot.nearest_stop_index(*line), 0));
        const auto stop = index < line->stops.size() ? line->stops[index].stop.lock() : nullptr;
        if (stop) links.push_back({line->color, depot.gate_point, stop->curb_point});
    }
    return links;
}

Vec2 DepotPainter::badge_point(const Depot& depot) {
    if (depot.lot == nullptr) return depot.position();
    const Lot& lot = *depot.lot;
    // The lot's corner at its low x end, on the side away from the road, moved in by BADGE_INSET
    // both ways.
    const Vec2 local{-lot.size.x / 2.0 + BADGE_INSET,
                     -depot.road_side() * (lot.size.y / 2.0 - BADGE_INSET)};
    return lot.center + local.rotated(lot.rotation);
}

Rect2 DepotPainter::bounds(const Depot& depot, double marker_scale) {
    if (depot.lot == nullptr) return {};
    // The selection frame's room is counted even when the depot is not selected, so selecting it
    // changes the box only through the line links.
    const double outline = SELECTION_GAP + SELECTION_WIDTH + 1.0;
    Rect2 box = depot.lot->bounds().grow(outline);
    for (const Lot* lot : depot.lots)
        if (lot) box = box.merge(lot->bounds().grow(outline));
    // The badge and the count beside it ("32/32" at most), upright at marker scale.
    const double badge = 48.0 * usable_scale(marker_scale);
    // A square centred on the badge. At a marker scale of 2 it reaches 96 map units each way, 192
    // by 192 in all.
    box = box.merge(Rect2{badge_point(depot) - Vec2{badge, badge}, Vec2{2.0 * badge, 2.0 * badge}});
    for (const Lane* lane : link_lanes(depot))
        for (const Vec2& p : track_link(depot, *lane))
            box = box.merge(Rect2{p, {}}.grow(LINK_BED_WIDTH));
    // Line links are painted only for a selected depot and may run far across the map, so they
    // widen the box only then.
    if (depot.selected())
        for (const LineLink& link : line_links(depot))
            box = box.merge(Rect2{link.from, {}}
                                .grow(LINE_LINK_WIDTH)
                                .merge(Rect2{link.to, {}}.grow(LINE_LINK_WIDTH)));
    return box;
}

// ---- One depot ----

DepotLook DepotPainter::look_of(const Depot& depot, double now_minutes, double marker_scale) {
    DepotLook look;
    // A depot without a lot gives a look without lots, for which paint_depot draws nothing.
    if (depot.lot == nullptr) return look;
    for (const Lot* lot : depot.lots) {
        if (!lot) continue;
        // Null lots are left out, so positions in look.lots may differ from those in depot.lots.
        // The parked places below therefore use their lot_index on depot.lots.
        look.lots.push_back(*lot);
        look.lots.back().district = nullptr;  // the copy must not lead back into the city
    }
    look.tram = depot.kind == DepotKind::TRAM_DEPOT;
    look.preview = depot.preview;
    look.selected = depot.selected();
    look.road_side = depot.road_side();
    look.type_color = depot.type_color();
    if (!depot.preview) {
        for (const DepotParking& place : depot.parked_layout()) {
            const auto bus = place.vehicle.lock();
            // Skips a vehicle that no longer exists and a place whose lot is out of range or null.
            if (!bus || place.lot_index >= depot.lots.size() ||
                depot.lots[place.lot_index] == nullptr)
                continue;
            const Lot& lot = *depot.lots[place.lot_index];
            // As wide as most of a slot and as long as the yard leaves room for.
            const double slot =
                std::max(lot.size.x - 2.0 * HALL_END_INSET, 0.0) / Depot::PARKED_PER_LOT;
            DepotLook::Parked parked;
            parked.at = depot.parking_slot_center(place.lot_index, place.slot);
            parked.rotation = lot.rotation;
            // A slot 10 wide gives a body 7.2 wide and leaves 2.8 of the slot free.
            parked.width = 0.72 * slot;
            // The yard is what the hall leaves of the lot's depth; 3 of it stay free, and the
            // floor of 1 keeps the length positive on a shallow lot.
            parked.length = std::max((1.0 - Depot::HALL_DEPTH_SHARE) * lot.size.y - 3.0, 1.0);
            parked.body = bus->body_color();
            parked.roof = bus->roof_color();
            parked.in_repair = place.in_repair;
            look.parked.push_back(parked);
        }
    }
    for (const Lane* lane : link_lanes(depot)) {
        std::vector<Vec2> link = track_link(depot, *lane);
        if (link.size() >= 2) look.track_links.push_back(std::move(link));
    }
    if (depot.selected()) look.line_links = line_links(depot);
    look.badge_point = badge_point(depot);
    look.vehicles = static_cast<std::int64_t>(depot.vehicle_count());
    look.capacity = depot.capacity();
    // No value means no works at all, while 0 means works with an empty bar. A progress that is
    // not finite counts as 0, so the works still show.
    if (const auto progress = depot.works_progress(now_minutes))
        look.works = std::isfinite(*progress) ? std::clamp(*progress, 0.0, 1.0) : 0.0;
    look.marker_scale = usable_scale(marker_scale);
    // Taken from the live depot together with the rest, so the box fits this look even after the
    // depot has changed.
    look.bounds = bounds(depot, look.marker_scale);
    return look;
}

void DepotPainter::paint_depot(QPainter& painter, const Depot& depot, double now_minutes,
                               double marker_scale) {
    paint_depot(painter, look_of(depot, now_minutes, marker_scale));
}

void DepotPainter::paint_depot(QPainter& painter, const DepotLook& look) {
    if (look.lots.empty()) return;
    painter.save();
    // Multiplied into the painter's opacity, so a caller that already paints faintly keeps its
    // effect. It holds for every layer up to the restore.
    if (look.preview) painter.setOpacity(painter.opacity() * PREVIEW_OPACITY);
    // Every lot's ground comes before any vehicle or outline; drawn lot by lot, the ground of one
    // lot could cover the border of its neighbour.
    for (const Lot& lot : look.lots) _paint_ground(painter, look, lot);
    if (!look.preview) _paint_parked(painter, look);
    for (const Lot& lot : look.lots) _paint_outline(painter, look, lot);
    _paint_track_links(painter, look);
    if (look.selected) _paint_line_links(painter, look);
    _paint_badge(painter, look);
    // Asks whether there is a value, not whether it is above 0, so works that have just begun are
    // drawn too. They come last, and their dark veil lies over everything else on the lot.
    if (look.works)
        for (const Lot& lot : look.lots) _paint_works(painter, look, lot, *look.works);
    painter.restore();
}

// ---- Parts of a depot ----

void DepotPainter::_paint_ground(QPainter& painter, const DepotLook& look, const Lot& lot) {
    const double half_x = lot.size.x / 2.0;
    const double half_y = lot.size.y / 2.0;
    const double side = look.road_side;
    painter.save();
    enter_lot(painter, lot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb_color(YARD));
    painter.drawRect(QRectF(-half_x, -half_y, lot.size.x, lot.size.y));

    // The hall on the side away from the road, its shadow falling down and
    // right on the map; held in from the back as from the ends so that the
    // shadow stays on the lot whichever way the lot is turned.
    const double x0 = -half_x + HALL_END_INSET;
    const double x1 = half_x - HALL_END_INSET;
    const double back = -side * (half_y - HALL_END_INSET);
    const double front = hall_front(lot, side);
    const QRectF hall = band(x0, x1, back, front);
    // Turned back by the lot's rotation, which the painter then applies again. On a lot turned by
    // 90 degrees the local offset is (1.5, -1.5), and on the map it is (1.5, 1.5) once more.
    const Vec2 shadow = Vec2{1.5, 1.5}.rotated(-lot.rotation);
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawRect(hall.translated(shadow.x, shadow.y));
    painter.setBrush(rgb_color(HALL));
    painter.drawRect(hall);

    // Ridges between the bays, one bay behind each door.
    QPen ridge(rgb_color(RIDGE), 1.2);
    ridge.setCapStyle(Qt::FlatCap);
    painter.setPen(ridge);
    const double inset = std::min(2.0, hall.height() / 4.0);
    for (int q = 1; q <= 3; ++q) {
        const double x = x0 + (x1 - x0) * q / 4.0;
        painter.drawLine(QPointF(x, hall.top() + inset), QPointF(x, hall.bottom() - inset));
    }

    const bool tram = look.tram;
    const int doors = tram ? TRAM_DOORS : GARAGE_DOORS;
    const double bay = (x1 - x0) / doors;
    const double door_depth = std::min(3.0, hall.height() / 3.0);
    for (int i = 0; i < doors; ++i) {
        const double middle = x0 + (i + 0.5) * bay;
        // Set anew for each door, because the rails of the door before leave their pen behind and
        // it would outline this one.
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb_color(DOOR));
        // A bay 10 wide gets a door 6.2 wide in its middle. The door starts at the hall's front
        // and reaches back into the hall, at most a third of its depth.
        painter.drawRect(
            band(middle - 0.31 * bay, middle + 0.31 * bay, front, front - side * door_depth));
        if (!tram) continue;
        // Rails out of each door across the yard to the road.
        QPen rail(rgb_color(HALL_RAIL), 1.0);
        rail.setCapStyle(Qt::FlatCap);
        painter.setPen(rail);
        for (const double gap : {-InfrastructurePainter::RAIL_GAP, InfrastructurePainter::RAIL_GAP})
            painter.drawLine(QPointF(middle + gap, front), QPointF(middle + gap, side * half_y));
    }
    painter.restore();
}

void DepotPainter::_paint_parked(QPainter& painter, const DepotLook& look) {
    for (const DepotLook::Parked& parked : look.parked) {
        painter.save();
        // The centre is already a map point, so the painter turns by the lot's rotation here
        // without enter_lot.
        painter.translate(parked.at.x, parked.at.y);
        painter.rotate(degrees(parked.rotation));
        // Width lies along the road and length across it, so vehicles stand side by side facing
        // the yard's edge.
        const QRectF body(-parked.width / 2.0, -parked.length / 2.0, parked.width, parked.length);
        if (parked.in_repair) {
            painter.setPen(QPen(rgb_color(REPAIR), 1.2));
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(rgb_color(parked.body));
        painter.drawRect(body);
        // The repair pen frames the body only and must be off before the roof is drawn.
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb_color(parked.roof));
        painter.drawRect(body.adjusted(1.0, 1.5, -1.0, -1.5));
        painter.restore();
    }
}

void DepotPainter::_paint_outline(QPainter& painter, const DepotLook& look, const Lot& lot) {
    const double half_x = lot.size.x / 2.0;
    const double half_y = lot.size.y / 2.0;
    painter.save();
    enter_lot(painter, lot);
    painter.setBrush(Qt::NoBrush);
    // Square corners, as the lot has.
    const auto pen = [](const QColor& color, double width) {
        return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    };
    // A planned depot gets a wider border in the plan colour instead of the plain one.
    painter.setPen(look.preview ? pen(rgba_color(COLOR_PLAN), 2.0) : pen(rgb_color(BORDER), 1.0));
    painter.drawRect(QRectF(-half_x, -half_y, lot.size.x, lot.size.y));
    if (look.selected) {
        painter.setPen(pen(Qt::white, SELECTION_WIDTH));
        // The frame's centre line runs SELECTION_GAP outside the lot, so its outer edge lies half
        // a pen width further out, within the margin that bounds allows.
        const double g = SELECTION_GAP;
        painter.drawRect(
            QRectF(-half_x - g, -half_y - g, lot.size.x + 2.0 * g, lot.size.y + 2.0 * g));
    }
    painter.restore();
}

void DepotPainter::_paint_track_links(QPainter& painter, const DepotLook& look) {
    const QColor bed = rgb_color(InfrastructurePainter::COLOR_TRACK_BED);
    const QColor rail = rgb_color(InfrastructurePainter::COLOR_RAIL);
    painter.setBrush(Qt::NoBrush);
    // The links are in map coordinates already, so the painter's matrix stays as it is. The bed
    // goes down first, as it would cover the rails.
    for (const std::vector<Vec2>& link : look.track_links) {
        painter.setPen(QPen(bed, LINK_BED_WIDTH, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPolyline(polygon_of(link));
        painter.setPen(QPen(rail, LINK_RAIL_WIDTH, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        // Each rail is the centre line shifted sideways by RAIL_GAP, which puts the two rails
        // twice that distance apart.
        for (const double gap : {-InfrastructurePainter::RAIL_GAP, InfrastructurePainter::RAIL_GAP})
            painter.drawPolyline(polygon_of(Polyline::offset(link, gap)));
    }
}

void DepotPainter::_paint_line_links(QPainter& painter, const DepotLook& look) {
    painter.setBrush(Qt::NoBrush);
    for (const LineLink& link : look.line_links) {
        // Flat caps keep the dashes at their set length; square or round ones would grow into the
        // gaps.
        QPen pen(rgb_color(link.color), LINE_LINK_WIDTH, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths.
        pen.setDashPattern({LINE_LINK_DASH / LINE_LINK_WIDTH, LINE_LINK_DASH / LINE_LINK_WIDTH});
        painter.setPen(pen);
        painter.drawLine(QPointF(link.from.x, link.from.y), QPointF(link.to.x, link.to.y));
    }
}

void DepotPainter::_paint_badge(QPainter& painter, const DepotLook& look) {
    const Vec2 at = look.badge_point;
    const double scale = look.marker_scale;
    const double half = Depot::BADGE_SIZE / 2.0;
    painter.save();
    painter.translate(at.x, at.y);
    // Scaling after the move leaves the centre on badge_point, and as nothing is rotated the badge
    // stays upright on a turned lot. All sizes below are badge units: at a scale of 2, a length of
    // 4.6 covers 9.2 map units.
    painter.scale(scale, scale);
    painter.setPen(QPen(rgb_color(BORDER), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(rgb_color(look.type_color));
    painter.drawRect(QRectF(-half, -half, Depot::BADGE_SIZE, Depot::BADGE_SIZE));

    // A house: the roof's point at the top, the door in the badge colour.
    const QPointF house[] = {{0.0, -4.6}, {4.6, -0.6},  {3.2, -0.6}, {3.2, 4.2},
                             {-3.2, 4.2}, {-3.2, -0.6}, {-4.6, -0.6}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(house, 7);
    painter.setBrush(rgb_color(look.type_color));
    // Reaches from 1.2 down to 4.2, the bottom of the house, so the door stands on its floor.
    painter.drawRect(QRectF(-1.1, 1.2, 2.2, 3.0));

    if (!look.preview) {
        QFont font;
        font.setPixelSize(BADGE_FONT_SIZE);
        // The text is made a path so that it can have an outline and grow with the marker scale
        // like the rest of the badge.
        QPainterPath text;
        text.addText(QPointF(0.0, 0.0), font,
                     QString::fromStdString(format("%d/%d", static_cast<long long>(look.vehicles),
                                                   static_cast<long long>(look.capacity))));
        // Beside the badge, centred on it from top to bottom.
        const QRectF box = text.boundingRect();
        // Taking off box.left() puts the ink itself 3 units from the badge's edge, wherever the
        // font starts its first glyph.
        painter.translate(half + 3.0 - box.left(), -box.center().y());
        // The outline goes first and the white fill covers its inner half, so 1.5 of the 3 units
        // remain visible as a dark rim around the digits.
        painter.setPen(QPen(rgb_color(BORDER), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(text);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(text);
    }
    painter.restore();
}

void DepotPainter::_paint_works(QPainter& painter, const DepotLook& look, const Lot& lot,
                                double progress) {
    const double half_x = lot.size.x / 2.0;
    const double half_y = lot.size.y / 2.0;
    const double side = look.road_side;
    painter.save();
    enter_lot(painter, lot);
    painter.setPen(Qt::NoPen);
    // A half-transparent veil that darkens the lot and leaves what stands on it recognisable.
    painter.setBrush(QColor(0x1d, 0x2b, 0x3a, 115));
    painter.drawRect(QRectF(-half_x, -half_y, lot.size.x, lot.size.y));

    // Warning stripes along the road-side edge and along the back edge.
    const double stripe = lot.size.x / WORKS_STRIPES;
    for (const double edge : {side * half_y, -side * half_y}) {
        // Steps from the edge towards the lot's middle whatever its sign: with a half depth of 20,
        // the stripes run from 20 down to 20 - WORKS_BAND and from -20 up to -20 + WORKS_BAND.
        const double inner = edge - (edge > 0.0 ? WORKS_BAND : -WORKS_BAND);
        for (int i = 0; i < WORKS_STRIPES; ++i) {
            const double x = -half_x + i * stripe;
            painter.setBrush(rgb_color(i % 2 == 0 ? WORKS_LIGHT : WORKS_DARK));
            painter.drawRect(band(x, x + stripe, edge, inner));
        }
    }

    // On a lot narrower than both insets the bar shrinks to nothing instead of getting a negative
    // width.
    const double width = std::max(lot.size.x - 2.0 * WORKS_BAR_INSET, 0.0);
    const QRectF bar(-width / 2.0, -WORKS_BAR_HEIGHT / 2.0, width, WORKS_BAR_HEIGHT);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawRect(bar);
    painter.setBrush(rgb_color(WORKS_LIGHT));
    // Fills from the low x end of the lot's frame: a progress of 0.25 on a bar 40 wide covers 10.
    // It relies on look_of having held the progress between 0 and 1, or the fill would overrun the
    // bar.
    painter.drawRect(QRectF(bar.left(), bar.top(), width * progress, bar.height()));
    painter.restore();
}
