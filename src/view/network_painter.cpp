/*
 * Keeps one record per depot, line and stop last drawn, and compares the network with those
 * records to find the map rectangles that must be drawn again. The three collecting passes share
 * match_items, which pairs items with their records, while each pass decides whether to carry a
 * record over or build a new look. fill_scene and draw read only these records, so collect_changes
 * has to run before them to show the network's present state. The preview takes a separate path:
 * paint_preview describes what it should show, compares that with the picture it kept, and redraws
 * the picture only on a difference or when it no longer covers the visible part.
 */
#include "view/network_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "roads/road_network.h"
#include "view/depot_painter.h"
#include "view/line_painter.h"

namespace {

// The mask drops whatever lies above the low 24 bits, and fromRgb ignores alpha, so the colour is
// opaque.
QColor rgb_color(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu)); }

// Leaves the painter without a pen and with this brush set, so a caller that draws text or
// outlines afterwards must set its own pen.
void fill_disc(QPainter& painter, Vec2 centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

// The smallest rectangle holding both; a rectangle without area counts as none.
Rect2 unite(const Rect2& a, const Rect2& b) {
    if (!a.has_area()) return b;
    if (!b.has_area()) return a;
    return a.merge(b);
}

// A square given by half its side: centre (100, 50) with half 5 gives position (95, 45) and size
// 10 by 10.
Rect2 around(Vec2 centre, double half) {
    return Rect2{centre - Vec2{half, half}, Vec2{2.0 * half, 2.0 * half}};
}

// Whether a drawn item is this one: the same owner block, not just the same address.
template <class T, class U>
bool same_item(const std::weak_ptr<T>& drawn, const std::shared_ptr<U>& now) {
    // Neither owner sorting before the other means they share one owner block. This also works
    // when the drawn item has already been destroyed, as nothing has to be locked.
    return !drawn.owner_before(now) && !now.owner_before(drawn);
}

}  // namespace

// ---- Bounds of what is drawn ----

Rect2 NetworkPainter::stop_bounds(const Stop& stop, double marker_scale) {
    return StopPainter::bounds(StopPainter::look_of(stop, false, 0.0, 0.0, marker_scale));
}

Rect2 NetworkPainter::route_bounds(const TransitLine& line) {
    return LinePainter::bounds(LinePainter::look_of(line));
}

Rect2 NetworkPainter::pending_bounds(std::span<Stop* const> stops, std::span<const Vec2> path) {
    Rect2 box;
    // A path of fewer than two points is not drawn, so it adds nothing. The padding is the full
    // pen width of 5 although the stroke reaches only 2.5 to each side, which leaves room for soft
    // edges.
    if (path.size() >= 2)
        for (const Vec2& p : path) box = unite(box, around(p, PENDING_PATH_WIDTH));
    // Each disc gets a square reaching 15 from its centre: the outer radius of 13 and a margin of
    // 2. With no stops and no path the box stays without area, which unite treats as none.
    for (const Stop* stop : stops)
        if (stop) box = unite(box, around(stop->sign_point, PENDING_OUTER_RADIUS + 2.0));
    return box;
}

// ---- What changed ----

void NetworkPainter::set_marker_scale(double scale) {
    // NaN fails the first test, as do zero and negative numbers; infinity passes it and is caught
    // by isfinite.
    _marker_scale = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

void NetworkPainter::collect_changes(const TransitNetwork& network, double now_minutes,
                                     std::vector<Rect2>& areas) {
    // This flag also forces depots and lines to be made again below, because the remembered
    // revisions came from the other network and could match the new one's by chance.
    const bool first = _network != &network;
    if (first) {
        // Another network (a new game): nothing drawn so far belongs to it.
        _network = &network;
        _depots.clear();
        _lines.clear();
        _stops.clear();
    }
    // The number of the current half hour: at 47 minutes it is 1 and the marks stand at minute 30;
    // at 60 it becomes 2 and period_moved turns true for one call.
    const double period = std::floor(now_minutes / MARK_PERIOD_MINUTES);
    const bool period_moved = period != _mark_period;
    // The drawn scale starts at 0, a value set_marker_scale never stores, so the first call counts
    // as a change of scale.
    const bool scale_moved = _marker_scale != _drawn_scale;
    // Read into variables rather than inside the conditions below: there a true `first` would skip
    // the call, the old revision would stay remembered, and the next frame would redraw the whole
    // layer for nothing.
    const bool depots = _revised(network, Layer::DEPOTS);
    const bool lines = _revised(network, Layer::LINES);
    _revised(network, Layer::STOPS);    // stops are compared look by look
    _revised(network, Layer::PREVIEW);  // the preview is drawn every frame anyway
    // A change of marker scale remakes all depots here; lines are not told of it, and stops
    // compare the scale themselves, look by look.
    _collect_depots(network, now_minutes, first || depots || scale_moved, period_moved, areas);
    _collect_lines(network, first || lines, areas);
    _collect_stops(network, now_minutes, period * MARK_PERIOD_MINUTES, areas);
    _mark_period = period;
    _drawn_scale = _marker_scale;
}

// Compares and remembers in one step, so a second call for the same layer in one frame returns
// false. Call it once for each layer and keep the answer.
bool NetworkPainter::_revised(const TransitNetwork& network, Layer layer) {
    const std::uint64_t revision = network.layer_revision(layer);
    const auto i = static_cast<std::size_t>(layer);
    const bool moved = revision != _revisions[i];
    _revisions[i] = revision;
    return moved;
}

namespace {

// The items of one kind now, matched with those drawn before: each comes with
// what was drawn of it, or none when it is new; what was drawn of items that
// went is handed to `gone`.
template <class Item, class Drawn, class Visit, class Gone>
void match_items(const std::vector<std::shared_ptr<Item>>& now, std::vector<Drawn>& drawn,
                 Visit visit, Gone gone) {
    // The address is only a key for finding the record quickly and is never followed, since the
    // item behind it may be gone.
    std::unordered_map<const Item*, std::size_t> before;
    before.reserve(drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) before.emplace(drawn[i].raw, i);
    // Marks the records that were matched. The visitor may have moved such a record away, so the
    // last loop must not hand it to `gone`.
    std::vector<char> kept(drawn.size(), 0);
    std::vector<Drawn> next;
    next.reserve(now.size());
    for (const auto& item : now) {
        // Empty pointers get no record, so the visitors can use the item without a check.
        if (!item) continue;
        Drawn* old = nullptr;
        // A new item at a reused address is found here but fails same_item. It then counts as new,
        // and the old record stays unmarked and is reported as gone, so both areas are drawn
        // again.
        if (const auto it = before.find(item.get());
            it != before.end() && same_item(drawn[it->second].item, item)) {
            old = &drawn[it->second];
            kept[it->second] = 1;
        }
        // Records follow the network's order, which is also the order fill_scene puts them in and
        // so the order they are painted.
        next.push_back(visit(item, old));
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (!kept[i]) gone(drawn[i]);
    // Replaced only now, because `old` points into this vector during the loop and `gone` still
    // reads from it.
    drawn = std::move(next);
}

}  // namespace

void NetworkPainter::_collect_depots(const TransitNetwork& network, double now, bool all,
                                     bool period_moved, std::vector<Rect2>& areas) {
    using D = Drawn<Depot, DepotLook>;
    match_items(
        network.depots(), _depots,
        [&](const std::shared_ptr<Depot>& depot, D* old) {
            const bool works = depot->works_progress(now).has_value();
            // The last condition also looks at whether works were showing when the depot was
            // drawn: once they end, one more redraw at the next half hour removes them. `!old` has
            // to come before the tests that read the old record.
            const bool changed = all || !old || depot->revision() != old->revision ||
                                 (period_moved && (works || old->marked));
            // Moving the record on keeps the same shared look and adds no area, so the tiles under
            // an unchanged depot are left alone.
            if (!changed) return std::move(*old);
            D d{depot,
                depot.get(),
                depot->revision(),
                std::make_shared<const DepotLook>(
                    DepotPainter::look_of(*depot, now, _marker_scale)),
                {},
                works};
            d.bounds = d.look->bounds;
            // The old place has to be cleared as well as the new one drawn. A box 10 wide at x 0
            // that moves to x 20 gives one area 30 wide.
            areas.push_back(old ? unite(old->bounds, d.bounds) : d.bounds);
            return d;
        },
        [&](const D& gone) { areas.push_back(gone.bounds); });
}

void NetworkPainter::_collect_lines(const TransitNetwork& network, bool all,
                                    std::vector<Rect2>& areas) {
    match_items(
        network.lines(), _lines,
        [&](const std::shared_ptr<TransitLine>& line, DrawnLine* old) {
            // Without a change signal the record passes on untouched; `all` overrides this when
            // the network or the revision of the lines layer changed.
            if (old && !all && !*old->changed) return std::move(*old);
            DrawnLine d;
            d.item = line;
            d.raw = line.get();
            if (old) {
                // The flag and the connection move together to the new record, so a line is
                // connected once for as long as its record lasts and the listener keeps setting
                // the flag that is read here.
                d.changed = std::move(old->changed);
                d.listener = std::move(old->listener);
            } else {
                d.changed = std::make_shared<bool>(false);
                // The listener holds a share of the flag and nothing of the painter or the record,
                // so records can move about in the vector while it stays connected.
                d.listener = line->changed.connect([flag = d.changed] { *flag = true; });
            }
            *d.changed = false;
            // The flag is already down when the look is taken, so a change announced after this
            // raises it again and is picked up by the next call.
            d.look = std::make_shared<const LineLook>(LinePainter::look_of(*line));
            d.bounds = LinePainter::bounds(*d.look);
            areas.push_back(old ? unite(old->bounds, d.bounds) : d.bounds);
            return d;
        },
        [&](const DrawnLine& gone) { areas.push_back(gone.bounds); });
}

void NetworkPainter::_collect_stops(const TransitNetwork& network, double now, double marks_at,
                                    std::vector<Rect2>& areas) {
    using D = Drawn<Stop, StopLook>;
    const RoadNetwork* roads = network.roads();
    match_items(
        network.stops(), _stops,
        [&](const std::shared_ptr<Stop>& stop, D* old) {
            // Worked out every frame, because it depends on the roads, which can change without
            // the stop's revision moving on. Without roads no stop counts as a platform.
            const bool platform =
                roads && stop->kind == StopKind::TRAM && stop->is_platform(*roads);
            // The stop as drawn, unless it changed since: then only what the
            // clock and the road move on can differ.
            const bool same_stop = old && old->revision == stop->revision() &&
                                   old->look->marker_scale == _marker_scale;
            // An unchanged stop starts from a copy of its drawn look, and set_moment then updates
            // the copy. The drawn look itself must not be altered, as scenes may still share it.
            StopLook look =
                same_stop ? *old->look
                          : StopPainter::look_of(*stop, platform, now, marks_at, _marker_scale);
            if (same_stop) StopPainter::set_moment(look, *stop, platform, now, marks_at);
            // The look may come out equal even though the revision moved on. Then the record is
            // kept with the new revision and no area is added; with the old revision left in
            // place, the look would be built in full every frame.
            if (old && *old->look == look) {
                old->revision = stop->revision();
                return std::move(*old);
            }
            D d{stop,
                stop.get(),
                stop->revision(),
                std::make_shared<const StopLook>(std::move(look)),
                {},
                false};
            d.bounds = StopPainter::bounds(*d.look);
            areas.push_back(old ? unite(old->bounds, d.bounds) : d.bounds);
            return d;
        },
        [&](const D& gone) { areas.push_back(gone.bounds); });
}

// ---- Drawing ----

void NetworkPainter::fill_scene(OverlayScene& scene) const {
    // Only the three layers kept here are replaced; the scene's highlight, track and congestion
    // stay as the caller set them. The items share the looks by pointer, so filling a scene copies
    // no look.
    scene.depots.clear();
    for (const auto& d : _depots) scene.depots.push_back({d.look, d.bounds});
    // The selected line goes on top of the others.
    scene.lines.clear();
    for (const bool selected : {false, true})
        for (const DrawnLine& d : _lines)
            if (d.look->selected == selected) scene.lines.push_back({d.look, d.bounds});
    scene.stops.clear();
    for (const auto& d : _stops) scene.stops.push_back({d.look, d.bounds});
}

void NetworkPainter::draw(QPainter& painter, const Rect2& area) {
    // A fresh scene has no highlight, track or congestion, so the kit skips those and draws just
    // depots, lines and stops.
    OverlayScene scene;
    fill_scene(scene);
    _kit.draw(painter, scene, area);
}

void NetworkPainter::paint_preview(QPainter& painter, const CityViewport& view,
                                   const TransitNetwork& network, double now_minutes,
                                   const TintLevels& tint) {
    const Depot* depot = network.preview_depot();
    const Stop* stop = network.preview_stop();
    const auto& pending = network.pending_stops();
    const auto& path = network.pending_path();
    // With nothing to show, the kept picture is dropped and its memory freed. A path of one point
    // counts as nothing, as paint_pending draws no line for it.
    if (!view.is_valid() || (!depot && !stop && pending.empty() && path.size() < 2)) {
        _preview = PreviewPicture{};
        return;
    }
    // The preview changes with the tool's moves, not with every frame: it is
    // kept in a picture of its own and drawn again only when it changed.
    const RoadNetwork* roads = network.roads();
    const bool platform =
        stop && roads && stop->kind == StopKind::TRAM && stop->is_platform(*roads);
    PreviewPicture next;
    next.scale = view.device_scale();
    next.revision = network.layer_revision(Layer::PREVIEW);
    next.stop = stop ? std::optional<StopLook>(StopPainter::look_of(*stop, platform, now_minutes,
                                                                    now_minutes, _marker_scale))
                     : std::nullopt;
    next.depot = depot != nullptr;
    next.depot_revision = depot ? depot->revision() : 0;
    next.pending.reserve(pending.size());
    // A missing stop keeps its place as an empty entry, since the numbers drawn depend on the
    // position in the list.
    for (const Stop* tapped : pending)
        next.pending.push_back(tapped ? std::optional<Vec2>(tapped->sign_point) : std::nullopt);
    next.path.assign(path.begin(), path.end());
    next.marker_scale = _marker_scale;
    next.tint = tint;
    // The scaled map's device pixels the screen shows, and beyond it as far
    // as the picture is kept: a line drawn across the city would be a huge
    // picture at a close zoom.
    const double r = view.device_pixel_ratio;
    // Rounded to whole device pixels so that the picture is copied pixel for pixel and not
    // blurred: an offset of 10.4 at a ratio of 1.5 is 15.6 and becomes 16.
    const QPoint origin(static_cast<int>(std::lround(view.offset.x * r)),
                        static_cast<int>(std::lround(view.offset.y * r)));
    // Shifting by minus the origin puts the screen into the same coordinates as the picture: with
    // an origin of 16 the screen's left edge lies at -16.
    const QRect screen = QRect(0, 0, static_cast<int>(std::ceil(view.size.x * r)),
                               static_cast<int>(std::ceil(view.size.y * r)))
                             .translated(-origin);
    Rect2 box = pending_bounds(pending, path);
    if (stop) box = unite(box, StopPainter::bounds(*next.stop));
    if (depot) box = unite(box, DepotPainter::bounds(*depot, _marker_scale));
    const double s = next.scale;
    // Rounded outwards to whole pixels, then widened by 2 for soft edges. A box from x 10 to 40 at
    // scale 1.5 covers pixels 15 to 60 and becomes 13 to 62.
    const QRect whole =
        QRectF(box.position.x * s, box.position.y * s, box.size.x * s, box.size.y * s)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    const QRect needed = whole.intersected(screen);
    // An unchanged look is not enough: after a long pan the kept picture may end inside the
    // visible part and has to be drawn again around the new view.
    if (!next.same_look(_preview) || !_preview.pixels.contains(needed)) {
        // The picture's size is bounded whatever the zoom: for a screen 1000 device pixels wide it
        // is at most 2024 wide, 512 more on each side.
        next.pixels = whole.intersected(
            screen.adjusted(-PREVIEW_REACH, -PREVIEW_REACH, PREVIEW_REACH, PREVIEW_REACH));
        // When the preview lies wholly out of reach the image stays null. Nothing is drawn then,
        // and same_look refuses a null image, so the next call tries again.
        if (!next.pixels.isEmpty())
            next.image = QImage(next.pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (!next.image.isNull()) {
            // A new QImage holds undefined pixels, so it must be cleared before anything is
            // painted over it.
            next.image.fill(Qt::transparent);
            QPainter p(&next.image);
            p.setRenderHint(QPainter::Antialiasing, true);
            // Scales map points and then shifts them to the picture's corner: at scale 1.5 with
            // the left edge at 13, map x 10 lands on pixel 2.
            p.setTransform(QTransform(s, 0.0, 0.0, s, -next.pixels.left(), -next.pixels.top()));
            if (depot) DepotPainter::paint_depot(p, *depot, now_minutes, _marker_scale);
            if (stop) _stop_painter.paint_stop(p, *next.stop);
            paint_pending(p, pending, path);
            // The painter has to be finished before the tint works on the image's pixels.
            p.end();
            apply_tint(next.image, tint);
        }
        _preview = std::move(next);
    }
    if (_preview.image.isNull()) return;
    // In device pixels, on the grid the map's tiles lie on.
    painter.save();
    // One unit becomes one device pixel, undoing the ratio the screen's painter applies. With an
    // origin of 16 and a left edge of 13 the picture starts at pixel 29, so map x 10 appears at
    // 31, which is 10 times 1.5 plus 16.
    painter.setWorldTransform(QTransform::fromScale(1.0 / r, 1.0 / r));
    painter.drawImage(origin + _preview.pixels.topLeft(), _preview.image);
    painter.restore();
}

// Compares what is shown but not the pixels covered; the caller checks the coverage itself. A
// record without an image never matches.
bool NetworkPainter::PreviewPicture::same_look(const PreviewPicture& drawn) const {
    return !drawn.image.isNull() && scale == drawn.scale && revision == drawn.revision &&
           stop == drawn.stop && depot == drawn.depot && depot_revision == drawn.depot_revision &&
           pending == drawn.pending && path == drawn.path && marker_scale == drawn.marker_scale &&
           tint == drawn.tint;
}

// ---- The line being drawn ----

void NetworkPainter::paint_pending(QPainter& painter, std::span<Stop* const> stops,
                                   std::span<const Vec2> path) {
    painter.save();
    if (path.size() >= 2) {
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(path.size()));
        for (const Vec2& p : path) line << QPointF(p.x, p.y);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // fromRgba keeps the alpha of the preview colour, which fromRgb would drop.
        painter.setPen(QPen(QColor::fromRgba(TransitNetwork::PREVIEW_COLOR), PENDING_PATH_WIDTH,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    QFont font;
    // The size is in the painter's units and not in points, so the digits grow and shrink with the
    // map like the discs around them.
    font.setPixelSize(PENDING_FONT_SIZE);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // A missing stop is skipped but its number is not passed on: with the second of three
        // missing, the discs read 1 and 3.
        if (!stops[i]) continue;
        const Vec2 at = stops[i]->sign_point;
        // The white disc on top of the dark one leaves a dark ring 2.5 wide.
        fill_disc(painter, at, PENDING_OUTER_RADIUS, rgb_color(PENDING_DARK));
        fill_disc(painter, at, PENDING_INNER_RADIUS, Qt::white);
        const QString number = QString::number(i + 1);
        // fill_disc left the painter without a pen, and text needs one.
        painter.setPen(rgb_color(PENDING_DARK));
        // Starting half the text's width to the left centres the number: one 16 wide begins 8
        // before the sign point. The y value is the baseline, not the top of the digits.
        painter.drawText(
            QPointF(at.x - metrics.horizontalAdvance(number) / 2.0, at.y + PENDING_BASELINE_DROP),
            number);
    }
    painter.restore();
}
