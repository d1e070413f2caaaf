#include "view/network_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "roads/road_network.h"
#include "view/depot_painter.h"
#include "view/line_painter.h"

namespace {

QColor rgb_color(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu)); }

void fill_disc(QPainter& painter, Vec2 centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

double marker_scale() {
    const double scale = Stop::marker_scale;
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// The smallest rectangle holding both; a rectangle without area counts as none.
Rect2 unite(const Rect2& a, const Rect2& b) {
    if (!a.has_area()) return b;
    if (!b.has_area()) return a;
    return a.merge(b);
}

Rect2 around(Vec2 centre, double half) {
    return Rect2{centre - Vec2{half, half}, Vec2{2.0 * half, 2.0 * half}};
}

template <class A, class B>
bool same_items(const std::vector<A*>& now, const std::vector<B>& drawn) {
    return std::equal(now.begin(), now.end(), drawn.begin(), drawn.end());
}

}  // namespace

// ---- Bounds of what is drawn ----

Rect2 NetworkPainter::stop_bounds(const Stop& stop) {
    const double platform = stop.kind == StopKind::TRAM ? PLATFORM_REACH : 0.0;
    Rect2 box = around(stop.sign_point, MARKER_REACH * marker_scale() + platform);
    if (StopPainter::catchment_strength(stop) > 0.0 && stop.radius > 0.0 &&
        std::isfinite(stop.radius))
        box = box.merge(around(stop.curb_point, stop.radius + 2.0));
    return box;
}

Rect2 NetworkPainter::pending_bounds(std::span<Stop* const> stops, std::span<const Vec2> path) {
    Rect2 box;
    if (path.size() >= 2)
        for (const Vec2& p : path) box = unite(box, around(p, PENDING_PATH_WIDTH));
    for (const Stop* stop : stops)
        if (stop) box = unite(box, around(stop->sign_point, PENDING_OUTER_RADIUS + 2.0));
    return box;
}

// ---- The frame ----

void NetworkPainter::paint(QPainter& painter, const CityViewport& view,
                           const TransitNetwork& network, double now_minutes) {
    _repainted.fill(Repaint::NONE);
    if (!view.is_valid()) return;
    if (_network != &network) {
        // Another network (a new game): its revisions say nothing about our pictures.
        _valid = false;
        _network = &network;
    }
    _gather(network);
    // A pan past the margin at the same zoom keeps what the pictures share
    // with the new frame and paints only the strips it uncovers.
    std::vector<Rect2> uncovered;
    bool whole = false;
    if (!_valid || !_covers(view)) {
        const bool same_scale = _valid && view.zoom == _zoom && view.device_pixel_ratio == _ratio;
        whole = !same_scale || !_scroll(view, uncovered);
        if (whole) _new_frame(view);
    }
    const double period = std::floor(now_minutes / MARK_PERIOD_MINUTES);
    const bool period_moved = period != _mark_period;
    const bool scale_moved = marker_scale() != _marker_scale;

    std::array<Plan, LAYERS> plans;
    const bool depots_revised = _revised(network, Layer::DEPOTS);
    const bool lines_revised = _revised(network, Layer::LINES);
    const bool stops_revised = _revised(network, Layer::STOPS);
    const bool preview_revised = _revised(network, Layer::PREVIEW);
    plans[_index(Layer::DEPOTS)] =
        _depot_plan(whole || depots_revised || scale_moved, period_moved, now_minutes);
    plans[_index(Layer::LINES)] = _line_plan(whole || lines_revised);
    plans[_index(Layer::STOPS)] =
        _stop_plan(whole || stops_revised || scale_moved, period_moved, now_minutes);
    plans[_index(Layer::PREVIEW)] = _preview_plan(whole || scale_moved, preview_revised, network);

    bool any_whole = false;
    for (std::size_t layer = 0; layer < LAYERS; ++layer) {
        Plan& plan = plans[layer];
        if (!plan.whole) plan.areas.insert(plan.areas.end(), uncovered.begin(), uncovered.end());
        _limit(plan, layer);
        if (plan.whole) {
            const bool held = !_layers[layer].isNull();
            _draw_layer(layer, std::nullopt, network, now_minutes);
            if (!held && _layers[layer].isNull()) continue;  // empty before and after
            _repainted[layer] = Repaint::WHOLE;
            any_whole = true;
        } else if (!plan.areas.empty()) {
            for (const Rect2& area : plan.areas)
                _draw_layer(layer, _pixels_of(area), network, now_minutes);
            _repainted[layer] = Repaint::AREAS;
        }
    }
    if (any_whole) {
        _composite(std::nullopt);
    } else {
        for (const Plan& plan : plans)
            for (const Rect2& area : plan.areas) _composite(_pixels_of(area));
    }
    _remember(network, now_minutes);
    _mark_period = period;
    _marker_scale = marker_scale();
    _valid = true;

    _blit(painter, view);
}

void NetworkPainter::_blit(QPainter& painter, const CityViewport& view) const {
    if (_sum.isNull()) return;
    const QPointF origin(view.offset.x + _region.left(), view.offset.y + _region.top());
    const int rows = _tiles_across > 0 ? static_cast<int>(_tile_filled.size()) / _tiles_across : 0;
    for (int row = 0; row < rows; ++row) {
        // Runs of filled tiles go in one copy each.
        for (int col = 0; col < _tiles_across;) {
            if (!_tile_filled[static_cast<std::size_t>(row * _tiles_across + col)]) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < _tiles_across &&
                   _tile_filled[static_cast<std::size_t>(row * _tiles_across + col)])
                ++col;
            const QRect source = QRect(first * TILE, row * TILE, (col - first) * TILE, TILE)
                                     .intersected(_sum.rect());
            const QRectF target(origin.x() + source.left() / _ratio,
                                origin.y() + source.top() / _ratio, source.width() / _ratio,
                                source.height() / _ratio);
            painter.drawImage(target, _sum, source);
        }
    }
}

void NetworkPainter::_scan_tiles(const std::optional<QRect>& pixels) {
    const int across = (_sum.width() + TILE - 1) / TILE;
    const int down = (_sum.height() + TILE - 1) / TILE;
    if (across != _tiles_across || _tile_filled.size() != static_cast<std::size_t>(across * down)) {
        _tiles_across = across;
        _tile_filled.assign(static_cast<std::size_t>(across * down), 0);
        return _scan_tiles(std::nullopt);
    }
    const QRect area = pixels ? pixels->intersected(_sum.rect()) : _sum.rect();
    if (area.isEmpty()) return;
    for (int row = area.top() / TILE; row <= area.bottom() / TILE; ++row) {
        for (int col = area.left() / TILE; col <= area.right() / TILE; ++col) {
            const QRect tile = QRect(col * TILE, row * TILE, TILE, TILE).intersected(_sum.rect());
            bool filled = false;
            for (int y = tile.top(); y <= tile.bottom() && !filled; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(_sum.constScanLine(y));
                filled = std::any_of(line + tile.left(), line + tile.right() + 1,
                                     [](QRgb px) { return px != 0; });
            }
            _tile_filled[static_cast<std::size_t>(row * across + col)] = filled ? 1 : 0;
        }
    }
}

void NetworkPainter::paint_stretched(QPainter& painter, const CityViewport& view,
                                     const TransitNetwork& network, double now_minutes) {
    if (!_valid || _network != &network) {
        paint(painter, view, network, now_minutes);
        return;
    }
    _repainted.fill(Repaint::NONE);
    if (_sum.isNull() || !view.is_valid()) return;
    const double k = view.zoom / _zoom;
    const QRectF target(view.offset.x + _region.left() * k, view.offset.y + _region.top() * k,
                        _region.width() * k, _region.height() * k);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, _sum);
    painter.restore();
}

bool NetworkPainter::_covers(const CityViewport& view) const {
    if (view.zoom != _zoom || view.device_pixel_ratio != _ratio) return false;
    const QRectF needed(-view.offset.x, -view.offset.y, view.size.x, view.size.y);
    return QRectF(_region).contains(needed);
}

void NetworkPainter::_new_frame(const CityViewport& view) {
    const QRectF needed(-view.offset.x - MARGIN, -view.offset.y - MARGIN,
                        view.size.x + 2.0 * MARGIN, view.size.y + 2.0 * MARGIN);
    _region = needed.toAlignedRect();
    _zoom = view.zoom;
    _ratio = view.device_pixel_ratio;
}

bool NetworkPainter::_scroll(const CityViewport& view, std::vector<Rect2>& uncovered) {
    const QRect old_region = _region;
    _new_frame(view);
    const QRect kept = old_region.intersected(_region);
    // Little overlap left: drawing afresh costs less than mending.
    if (kept.isEmpty() ||
        static_cast<double>(kept.width()) * kept.height() <
            (1.0 - MAX_REPAINT_SHARE) * static_cast<double>(_region.width()) * _region.height())
        return false;
    const QPointF shift(old_region.left() - _region.left(), old_region.top() - _region.top());
    const QSize size(static_cast<int>(std::ceil(_region.width() * _ratio)),
                     static_cast<int>(std::ceil(_region.height() * _ratio)));
    auto move = [&](QImage& image) {
        if (image.isNull()) return;
        QImage moved(size, QImage::Format_ARGB32_Premultiplied);
        moved.setDevicePixelRatio(_ratio);
        moved.fill(Qt::transparent);
        QPainter painter(&moved);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(shift, image);
        painter.end();
        image = std::move(moved);
    };
    for (QImage& image : _layers) move(image);
    move(_sum);
    if (!_sum.isNull()) _scan_tiles(std::nullopt);
    // The bands of the new frame beyond the kept part: above and below it
    // across the whole width, then left and right of it.
    const QRect& r = _region;
    const QRect bands[] = {
        QRect(QPoint(r.left(), r.top()), QPoint(r.right(), kept.top() - 1)),
        QRect(QPoint(r.left(), kept.bottom() + 1), QPoint(r.right(), r.bottom())),
        QRect(QPoint(r.left(), kept.top()), QPoint(kept.left() - 1, kept.bottom())),
        QRect(QPoint(kept.right() + 1, kept.top()), QPoint(r.right(), kept.bottom()))};
    for (const QRect& band : bands)
        if (band.isValid() && !band.isEmpty())
            uncovered.push_back(Rect2{{band.left() / _zoom, band.top() / _zoom},
                                      {band.width() / _zoom, band.height() / _zoom}});
    return true;
}

QRect NetworkPainter::_pixels_of(const Rect2& area) const {
    const double k = _zoom * _ratio;
    const QRectF device((area.position.x * _zoom - _region.left()) * _ratio,
                        (area.position.y * _zoom - _region.top()) * _ratio, area.size.x * k,
                        area.size.y * k);
    // One pixel more on every side for the anti-aliased fringe.
    const QRect size(0, 0, static_cast<int>(std::ceil(_region.width() * _ratio)),
                     static_cast<int>(std::ceil(_region.height() * _ratio)));
    return device.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(size);
}

Rect2 NetworkPainter::_area_of(const QRect& pixels) const {
    const double k = _zoom * _ratio;
    return Rect2{{(pixels.left() / _ratio + _region.left()) / _zoom,
                  (pixels.top() / _ratio + _region.top()) / _zoom},
                 {pixels.width() / k, pixels.height() / k}};
}

void NetworkPainter::_limit(Plan& plan, std::size_t layer) const {
    if (plan.whole || plan.areas.empty()) return;
    if (_layers[layer].isNull() || plan.areas.size() > MAX_REPAINT_AREAS) {
        plan.whole = true;  // a layer that held nothing has no picture to mend
        return;
    }
    const double total = static_cast<double>(_layers[layer].width()) * _layers[layer].height();
    double changed = 0.0;
    for (const Rect2& area : plan.areas) {
        const QRect pixels = _pixels_of(area);
        changed += static_cast<double>(pixels.width()) * pixels.height();
    }
    if (changed > MAX_REPAINT_SHARE * total) plan.whole = true;
}

void NetworkPainter::_draw_layer(std::size_t layer, const std::optional<QRect>& pixels,
                                 const TransitNetwork& network, double now_minutes) {
    QImage& image = _layers[layer];
    if (!pixels) {
        const bool empty = layer == _index(Layer::DEPOTS)  ? _depots.empty()
                           : layer == _index(Layer::LINES) ? _lines.empty()
                           : layer == _index(Layer::STOPS) ? _stops.empty()
                                                           : !_preview_shows(network);
        if (empty) {
            image = QImage();
            return;
        }
        const QSize size(static_cast<int>(std::ceil(_region.width() * _ratio)),
                         static_cast<int>(std::ceil(_region.height() * _ratio)));
        if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(_ratio);
        image.fill(Qt::transparent);
    }
    if (image.isNull() || (pixels && pixels->isEmpty())) return;
    QPainter painter(&image);
    if (pixels) {
        const QRectF clip(pixels->left() / _ratio, pixels->top() / _ratio, pixels->width() / _ratio,
                          pixels->height() / _ratio);
        painter.setClipRect(clip);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(clip, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(QTransform(_zoom, 0.0, 0.0, _zoom, -_region.left(), -_region.top()));
    const Rect2 area = pixels ? _area_of(*pixels) : Rect2{};
    _draw_items(painter, layer, pixels ? &area : nullptr, network, now_minutes,
                _area_of(QRect(0, 0, image.width(), image.height())));
}

void NetworkPainter::_draw_items(QPainter& painter, std::size_t layer, const Rect2* area,
                                 const TransitNetwork& network, double now_minutes, const Rect2& picture) {
    switch (static_cast<Layer>(layer)) {
        case Layer::DEPOTS:
            for (const Depot* depot : _depots)
                if (depot && (!area || DepotPainter::bounds(*depot).intersects(*area)))
                    DepotPainter::paint_depot(painter, *depot, now_minutes);
            break;
        case Layer::LINES:
            // The selected line goes on top of the others. A route is costly to
            // stroke even where it is clipped away, so one that misses the
            // area is left out.
            for (const bool selected : {false, true})
                for (const TransitLine* line : _lines)
                    if (line && line->selected() == selected &&
                        (!area || _route_bounds(*line).intersects(*area)))
                        LinePainter::paint_line(painter, *line, &picture, area);
            break;
        case Layer::STOPS: {
            const RoadNetwork* roads = network.roads();
            for (const Stop* stop : _stops) {
                if (!stop || (area && !stop_bounds(*stop).intersects(*area))) continue;
                const bool platform =
                    roads && stop->kind == StopKind::TRAM && stop->is_platform(*roads);
                _stop_painter.paint_stop(painter, *stop, platform, now_minutes);
            }
            break;
        }
        case Layer::PREVIEW: {
            if (const Depot* depot = network.preview_depot())
                DepotPainter::paint_depot(painter, *depot, now_minutes);
            if (const Stop* stop = network.preview_stop()) {
                const RoadNetwork* roads = network.roads();
                const bool platform =
                    roads && stop->kind == StopKind::TRAM && stop->is_platform(*roads);
                _stop_painter.paint_stop(painter, *stop, platform, now_minutes);
            }
            paint_pending(painter, network.pending_stops(), network.pending_path());
            break;
        }
    }
}

void NetworkPainter::_composite(const std::optional<QRect>& pixels) {
    const bool empty = std::all_of(_layers.begin(), _layers.end(),
                                   [](const QImage& image) { return image.isNull(); });
    if (empty) {
        _sum = QImage();
        _tile_filled.clear();
        return;
    }
    const QSize size(static_cast<int>(std::ceil(_region.width() * _ratio)),
                     static_cast<int>(std::ceil(_region.height() * _ratio)));
    std::optional<QRect> part = pixels;
    if (_sum.size() != size) {
        _sum = QImage(size, QImage::Format_ARGB32_Premultiplied);
        part.reset();  // a new picture is summed whole
    }
    _sum.setDevicePixelRatio(_ratio);
    if (part && part->isEmpty()) return;
    QPainter painter(&_sum);
    const QRectF clip = part ? QRectF(part->left() / _ratio, part->top() / _ratio,
                                      part->width() / _ratio, part->height() / _ratio)
                             : QRectF(0.0, 0.0, size.width() / _ratio, size.height() / _ratio);
    painter.setClipRect(clip);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(clip, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QImage& image : _layers)
        if (!image.isNull()) painter.drawImage(QPointF(0.0, 0.0), image);
    painter.end();
    _scan_tiles(part);
}

// ---- What changed ----

bool NetworkPainter::_revised(const TransitNetwork& network, Layer layer) {
    const std::uint64_t revision = network.layer_revision(layer);
    const bool moved = revision != _revisions[_index(layer)];
    _revisions[_index(layer)] = revision;
    return moved;
}

void NetworkPainter::_gather(const TransitNetwork& network) {
    _depots.clear();
    for (const auto& depot : network.depots) _depots.push_back(depot.get());
    _lines.clear();
    for (const auto& line : network.lines) _lines.push_back(line.get());
    _stops.clear();
    for (const auto& stop : network.stops) _stops.push_back(stop.get());
}

void NetworkPainter::_watch_lines() {
    _line_connections.clear();
    _drawn_lines.assign(_lines.begin(), _lines.end());
    for (TransitLine* line : _lines)
        if (line)
            _line_connections.push_back(line->changed.connect([this] { _lines_changed = true; }));
}

bool NetworkPainter::_has_time_mark(const Stop& stop, double now_minutes) {
    return StopPainter::state_mark(stop, now_minutes) != StopPainter::StateMark::NONE ||
           stop.is_upgrading();
}

Rect2 NetworkPainter::_route_bounds(const TransitLine& line) {
    const auto& path = line.path();
    if (path.empty()) return {};
    Vec2 lo = path.front(), hi = path.front();
    const auto take = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const Vec2& p : path) take(p);
    for (const Waypoint& w : line.waypoints) take(w.point);
    // The widest band with its underlay, the arrows and the waypoint handles.
    const double reach = LinePainter::route_width(line) * 1.6 + LinePainter::UNDERLAY_EXTRA +
                         LinePainter::HANDLE_RADIUS;
    return Rect2{lo, hi - lo}.grow(reach);
}

bool NetworkPainter::_preview_shows(const TransitNetwork& network) {
    return network.preview_stop() || network.preview_depot() ||
           pending_bounds(network.pending_stops(), network.pending_path()).has_area();
}

NetworkPainter::Plan NetworkPainter::_depot_plan(bool whole, bool period_moved,
                                                 double now_minutes) {
    Plan plan;
    plan.whole = whole || !same_items(_depots, _drawn_depots);
    if (plan.whole) return plan;
    for (std::size_t i = 0; i < _depots.size(); ++i) {
        const Depot& depot = *_depots[i];
        const bool works = depot.works_progress(now_minutes).has_value();
        if (depot.needs_redraw() || (period_moved && (works || _depot_works[i])))
            plan.areas.push_back(unite(_depot_bounds[i], DepotPainter::bounds(depot)));
    }
    // A depot with works that an area touches is drawn again whole, so that its
    // progress bar never shows two times at once.
    for (Rect2& area : plan.areas)
        for (std::size_t i = 0; i < _depots.size(); ++i)
            if (_depot_works[i] && _depot_bounds[i].intersects(area))
                area = area.merge(_depot_bounds[i]);
    return plan;
}

NetworkPainter::Plan NetworkPainter::_line_plan(bool whole) {
    Plan plan;
    if (!same_items(_lines, _drawn_lines)) {
        _watch_lines();
        plan.whole = true;
    }
    plan.whole = plan.whole || whole || _lines_changed;
    return plan;
}

NetworkPainter::Plan NetworkPainter::_stop_plan(bool whole, bool period_moved, double now_minutes) {
    Plan plan;
    plan.whole = whole || !same_items(_stops, _drawn_stops);
    if (plan.whole) return plan;
    for (std::size_t i = 0; i < _stops.size(); ++i) {
        const Stop& stop = *_stops[i];
        if (stop.needs_redraw() ||
            (period_moved && (_stop_marks[i] || _has_time_mark(stop, now_minutes))))
            plan.areas.push_back(unite(_stop_bounds[i], stop_bounds(stop)));
    }
    // Likewise a stop with a progress ring that an area touches.
    for (Rect2& area : plan.areas)
        for (std::size_t i = 0; i < _stops.size(); ++i)
            if (_stop_marks[i] && _stop_bounds[i].intersects(area))
                area = area.merge(_stop_bounds[i]);
    return plan;
}

NetworkPainter::Plan NetworkPainter::_preview_plan(bool whole, bool revised,
                                                   const TransitNetwork& network) {
    Plan plan;
    const Stop* stop = network.preview_stop();
    const Depot* depot = network.preview_depot();
    const auto& pending = network.pending_stops();
    const auto& path = network.pending_path();
    const bool shows = _preview_shows(network);
    const bool changed = revised || stop != _preview_stop || depot != _preview_depot ||
                         (stop && stop->needs_redraw()) || (depot && depot->needs_redraw()) ||
                         path.size() != _pending_points || !same_items(pending, _pending);
    // A preview that went away gives its picture back.
    plan.whole = whole || (!shows && !_layers[_index(Layer::PREVIEW)].isNull());
    if (plan.whole || !changed) return plan;
    Rect2 now = pending_bounds(pending, path);
    if (stop) now = unite(now, stop_bounds(*stop));
    if (depot) now = unite(now, DepotPainter::bounds(*depot));
    const Rect2 area = unite(_preview_bounds, now);
    if (area.has_area()) plan.areas.push_back(area);
    return plan;
}

void NetworkPainter::_remember(const TransitNetwork& network, double now_minutes) {
    _drawn_depots.assign(_depots.begin(), _depots.end());
    _depot_bounds.clear();
    _depot_works.clear();
    for (Depot* depot : _depots) {
        _depot_bounds.push_back(DepotPainter::bounds(*depot));
        _depot_works.push_back(depot->works_progress(now_minutes).has_value() ? 1 : 0);
        depot->clear_redraw();
    }
    _lines_changed = false;
    _drawn_stops.assign(_stops.begin(), _stops.end());
    _stop_bounds.clear();
    _stop_marks.clear();
    for (Stop* stop : _stops) {
        _stop_bounds.push_back(stop_bounds(*stop));
        _stop_marks.push_back(_has_time_mark(*stop, now_minutes) ? 1 : 0);
        stop->clear_redraw();
    }
    Stop* stop = network.preview_stop();
    Depot* depot = network.preview_depot();
    _preview_stop = stop;
    _preview_depot = depot;
    _pending.assign(network.pending_stops().begin(), network.pending_stops().end());
    _pending_points = network.pending_path().size();
    _preview_bounds = pending_bounds(network.pending_stops(), network.pending_path());
    if (stop) {
        _preview_bounds = unite(_preview_bounds, stop_bounds(*stop));
        stop->clear_redraw();
    }
    if (depot) {
        _preview_bounds = unite(_preview_bounds, DepotPainter::bounds(*depot));
        depot->clear_redraw();
    }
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
        painter.setPen(QPen(QColor::fromRgba(TransitNetwork::PREVIEW_COLOR), PENDING_PATH_WIDTH,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    QFont font;
    font.setPixelSize(PENDING_FONT_SIZE);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (!stops[i]) continue;
        const Vec2 at = stops[i]->sign_point;
        fill_disc(painter, at, PENDING_OUTER_RADIUS, rgb_color(PENDING_DARK));
        fill_disc(painter, at, PENDING_INNER_RADIUS, Qt::white);
        const QString number = QString::number(i + 1);
        painter.setPen(rgb_color(PENDING_DARK));
        painter.drawText(
            QPointF(at.x - metrics.horizontalAdvance(number) / 2.0, at.y + PENDING_BASELINE_DROP),
            number);
    }
    painter.restore();
}
