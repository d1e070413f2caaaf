/*
 * Turns each road's congestion into a translucent band and tells the caller which map areas have
 * to be drawn again. setup copies the road lines, advance refreshes the working list of bands, and
 * collect_changes compares that list with what was last handed out and publishes it as a new look.
 * paint then works from a look and a set of outlines alone. Roads, tints and outlines are all
 * indexed by edge id, so an edge's id must equal its position in the network's edge list.
 */
#include "view/congestion_layer.h"

#include <QColor>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"

void CongestionLayer::setup(const RoadNetwork& network) {
    _network = &network;
    // With nothing left to count down, the first advance makes a picture even for a frame of 0
    // seconds.
    _countdown = 0.0;
    _redraws = 0;
    _bands.clear();
    _shown.clear();
    _shown_redraw = 0;
    auto roads = std::make_shared<CongestionRoads>();
    // Edges with an empty line get an entry too, since leaving one out would shift every later
    // road away from its id.
    for (const auto& edge : network.edges())
        roads->roads.push_back(
            {edge->trimmed, RoadTypes::carriageway_width(edge->road_type), band_bounds(*edge)});
    _roads = std::move(roads);
    _look = std::make_shared<const CongestionLook>(CongestionLook{_roads, {}});
}

std::optional<CongestionLayer::Tint> CongestionLayer::tint_for(double congestion) {
    // Written as a negated comparison so that a congestion that is not a number gets no tint
    // either.
    if (!(congestion >= SHOW_FROM)) return std::nullopt;
    // A congestion of 0.65 gives (0.65 - 0.3) / 0.7 = 0.5, so green is 0.35 and alpha 0.29,
    // halfway between busy and jammed.
    const double strength = std::clamp((congestion - SHOW_FROM) / (1.0 - SHOW_FROM), 0.0, 1.0);
    const auto mix = [strength](double busy, double jam) { return busy + (jam - busy) * strength; };
    Tint tint;
    tint.color = {mix(COLOR_BUSY.r, COLOR_JAM.r), mix(COLOR_BUSY.g, COLOR_JAM.g),
                  mix(COLOR_BUSY.b, COLOR_JAM.b)};
    tint.alpha = ALPHA_BUSY + (ALPHA_JAM - ALPHA_BUSY) * strength;
    return tint;
}

bool CongestionLayer::advance(double real_seconds) {
    if (!_network) return false;
    // A frame time that is not a number must not stop the countdown for good.
    if (std::isfinite(real_seconds)) _countdown -= real_seconds;
    // Thirty frames of 1/60 s sum to a hair short of half a second; they
    // still count as half a second.
    constexpr double ROUNDING = 1e-9;
    if (_countdown > ROUNDING) return false;
    // Set afresh rather than added to, so one frame of 3 s makes one picture and not six.
    _countdown = REDRAW_SECONDS;
    _redraw();
    return true;
}

void CongestionLayer::_redraw() {
    ++_redraws;
    _bands.clear();
    for (const auto& edge : _network->edges()) {
        if (edge->trimmed.size() < 2) continue;
        const std::optional<Tint> tint = tint_for(edge->congestion);
        if (tint) _bands.push_back({edge->id, *tint});
    }
}

const QPainterPath& CongestionOutlines::of(const std::shared_ptr<const CongestionRoads>& roads,
                                           int edge_id) {
    // Another roads object means another network. Holding the pointer keeps the old object alive,
    // so a new one can't turn up at the same address and pass for it.
    if (_roads != roads) {
        _roads = roads;
        _outlines.assign(roads ? roads->roads.size() : 0, std::nullopt);
    }
    std::optional<QPainterPath>& slot = _outlines[static_cast<std::size_t>(edge_id)];
    // An empty optional means not made yet; a road without points stores an empty path and is not
    // tried again.
    if (!slot) {
        const CongestionRoads::Road& road = roads->roads[static_cast<std::size_t>(edge_id)];
        QPainterPath line;
        if (!road.line.empty()) {
            line.moveTo(road.line.front().x, road.line.front().y);
            for (std::size_t i = 1; i < road.line.size(); ++i)
                line.lineTo(road.line[i].x, road.line[i].y);
        }
        QPainterPathStroker stroker;
        stroker.setWidth(road.width);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        slot = stroker.createStroke(line);
    }
    return *slot;
}

Rect2 CongestionLayer::band_bounds(const RoadEdge& edge) {
    if (edge.trimmed.empty()) return {};
    Rect2 box{edge.trimmed.front(), Vec2{}};
    for (const Vec2& p : edge.trimmed) box = box.expand(p);
    // Half the band, round joins included, and a pixel of smoothing.
    return box.grow(RoadTypes::carriageway_width(edge.road_type) / 2.0 + 1.0);
}

void CongestionLayer::collect_changes(std::vector<Rect2>& areas) {
    if (!_network || _shown_redraw == _redraws) return;
    _shown_redraw = _redraws;
    const auto& edges = _network->edges();
    // Untinted roads stay empty here, so a road that has lost its tint differs from _shown just as
    // one that gained it does.
    std::vector<std::optional<Tint>> now(edges.size());
    for (const Band& band : _bands) now[static_cast<std::size_t>(band.edge_id)] = band.tint;
    _shown.resize(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (now[i] != _shown[i]) areas.push_back(band_bounds(*edges[i]));
    _shown = std::move(now);
    // A new object each time, because a holder of the previous look may still be drawing from it.
    _look = std::make_shared<const CongestionLook>(CongestionLook{_roads, _bands});
}

void CongestionLayer::draw(QPainter& painter, const Rect2& area) {
    if (_look) paint(painter, *_look, area, _outlines);
}

void CongestionLayer::paint(QPainter& painter, const CongestionLook& look, const Rect2& area,
                            CongestionOutlines& outlines) {
    if (!look.roads) return;
    const CongestionRoads& roads = *look.roads;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Band& band : look.bands) {
        const auto id = static_cast<std::size_t>(band.edge_id);
        // A negative id turns into a huge index and is skipped as well. The bounds are tested
        // before the outline is asked for, so roads outside the area cost no stroking.
        if (id >= roads.roads.size() || !roads.roads[id].bounds.intersects(area)) continue;
        const Tint& t = band.tint;
        painter.fillPath(
            outlines.of(look.roads, band.edge_id),
            QColor::fromRgbF(static_cast<float>(t.color.r), static_cast<float>(t.color.g),
                             static_cast<float>(t.color.b), static_cast<float>(t.alpha)));
    }
    painter.restore();
}
