/*
 * Records the track, wire, switches, plans and works of a road network as shapes and plays them
 * back through a QPainter. look_of walks the road graph with a ShapeRecorder and returns an
 * InfraLook of copied points, pens, brushes and bounds, so painting it reads no edge or node. The
 * order of recording is the order of painting, later parts lying over earlier ones. After setup
 * has bound an instance to an Infrastructure, collect_changes compares compact bits per edge and
 * node with the last ones, replaces the drawn look and lists the map areas to draw again. draw
 * shows that look, so a change appears only once collect_changes has run.
 */
#include "view/infrastructure_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "roads/lane.h"
#include "roads/polyline.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "roads/road_types.h"
#include "transit/infrastructure.h"
#include "transit/transit_types.h"

namespace {

using Rgba = InfrastructurePainter::Rgba;

// The mask keeps the low 24 bits; the opacity comes from alpha alone, clamped to the range
// setAlphaF takes.
QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// The factor scales the colour's own alpha: 0.9 with a factor of 0.5 gives 0.45.
QColor rgba_color(const Rgba& c, double alpha_factor = 1.0) {
    return QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]),
                            static_cast<float>(c[2]),
                            static_cast<float>(std::clamp(c[3] * alpha_factor, 0.0, 1.0)));
}

// Takes the drawing calls of the layer's parts down as shapes, so that the
// parts read the road graph once, here, and the shapes can be drawn anywhere.
class ShapeRecorder {
public:
    // Holds a reference and appends to the look at once, so the look must outlive the recorder.
    explicit ShapeRecorder(InfraLook& look) : _look(look) {}
    // Nothing is kept or brought back: a pen or brush stays until the next setter, so a part must
    // set what its own shapes use.
    void save() {}
    void restore() {}
    void setPen(const QPen& pen) { _pen = pen; }
    void setPen(Qt::PenStyle style) { _pen = QPen(style); }
    void setBrush(const QBrush& brush) { _brush = brush; }
    void setBrush(const QColor& color) { _brush = QBrush(color); }
    void setBrush(Qt::BrushStyle style) { _brush = QBrush(style); }
    void drawPolyline(const QPolygonF& line) { _add(InfraLook::Shape::Kind::POLYLINE, line, 0.0); }
    void drawLine(QPointF a, QPointF b) {
        _add(InfraLook::Shape::Kind::POLYLINE, QPolygonF({a, b}), 0.0);
    }
    void drawConvexPolygon(const QPointF* points, int count) {
        _add(InfraLook::Shape::Kind::POLYGON, QPolygonF(QList<QPointF>(points, points + count)),
             0.0);
    }
    // The second radius is dropped and the shape becomes a circle of radius rx; the callers here
    // pass two equal radii.
    void drawEllipse(QPointF centre, double rx, double) {
        _add(InfraLook::Shape::Kind::ELLIPSE, QPolygonF({centre}), rx);
    }

private:
    void _add(InfraLook::Shape::Kind kind, const QPolygonF& points, double radius) {
        InfraLook::Shape shape;
        shape.kind = kind;
        for (const QPointF& p : points) shape.points.push_back({p.x(), p.y()});
        shape.radius = radius;
        shape.pen = _pen;
        shape.brush = _brush;
        // Without points there is no first point to start the bounds from, so such a shape is not
        // recorded.
        if (shape.points.empty()) return;
        Rect2 box{shape.points.front(), Vec2{}};
        for (const Vec2& p : shape.points) box = box.expand(p);
        // A pen thinner than 1 counts as 1. The bounds decide whether a shape is painted in an
        // area, so they must not come out too small: a circle of radius 9 with a pen of 2.5
        // reaches 9 + 2.5 + 1 = 12.5 from its centre.
        const double pen = _pen.style() == Qt::NoPen ? 0.0 : std::max(_pen.widthF(), 1.0);
        // Half the pen, a square cap or a mitre beyond it, and the smoothing.
        shape.bounds = box.grow(radius + pen + 1.0);
        _look.shapes.push_back(std::move(shape));
    }

    InfraLook& _look;
    QPen _pen{Qt::NoPen};
    QBrush _brush{Qt::NoBrush};
};

QPolygonF polygon_of(std::span<const Vec2> points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Vec2& p : points) poly << QPointF(p.x, p.y);
    return poly;
}

// Records nothing for fewer than two points and then leaves the recorder's pen and brush as they
// were. The flat cap ends a stroke right at its last point, so it does not reach into the
// neighbouring piece.
void stroke(ShapeRecorder& painter, std::span<const Vec2> points, const QColor& color, double width,
            Qt::PenCapStyle cap = Qt::FlatCap) {
    if (points.size() < 2) return;
    painter.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(polygon_of(points));
}

void fill_disc(ShapeRecorder& painter, Vec2 centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

// Draws the line twice, shifted by RAIL_GAP to either side, so the rails lie twice that gap apart
// and the line itself stays bare.
void paint_rails(ShapeRecorder& painter, const std::vector<Vec2>& points) {
    const QColor rail = rgb_color(InfrastructurePainter::COLOR_RAIL);
    stroke(painter, Polyline::offset(points, InfrastructurePainter::RAIL_GAP), rail,
           InfrastructurePainter::RAIL_WIDTH);
    stroke(painter, Polyline::offset(points, -InfrastructurePainter::RAIL_GAP), rail,
           InfrastructurePainter::RAIL_WIDTH);
}

void paint_diamond(ShapeRecorder& painter, Vec2 at) {
    constexpr double r = 5.0;
    const QPointF corners[4] = {
        {at.x, at.y - r}, {at.x + r, at.y}, {at.x, at.y + r}, {at.x - r, at.y}};
    painter.setPen(QPen(rgb_color(InfrastructurePainter::COLOR_BUILDING_DARK), 1.2));
    painter.setBrush(rgb_color(InfrastructurePainter::COLOR_SWITCH));
    painter.drawConvexPolygon(corners, 4);
}

// Each mark becomes a triangle 9 long and 8 wide. A mark at (100, 50) heading (1, 0) has its tip
// at (105, 50) and its back corners at (96, 46) and (96, 54). These sizes hold only while the
// direction has length 1. The mode is passed in, since a planned edge shows a mode it does not
// have yet.
void paint_arrows(ShapeRecorder& painter, const RoadEdge& edge, RoadEdge::Track mode) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgba_color(InfrastructurePainter::COLOR_ARROW));
    for (const auto& mark : InfrastructurePainter::arrow_marks(edge, mode)) {
        const Vec2 side{-mark.direction.y, mark.direction.x};
        const Vec2 tip = mark.point + mark.direction * 5.0;
        const Vec2 base = mark.point - mark.direction * 4.0;
        const Vec2 left = base - side * 4.0;
        const Vec2 right = base + side * 4.0;
        const QPointF corners[3] = {{tip.x, tip.y}, {left.x, left.y}, {right.x, right.y}};
        painter.drawConvexPolygon(corners, 3);
    }
}

// Prefers the trimmed line and falls back to the whole centre line where trimming left fewer than
// two points.
void paint_band(ShapeRecorder& painter, const RoadEdge& edge, const QColor& color, double width) {
    stroke(painter, edge.trimmed.size() >= 2 ? edge.trimmed : edge.centerline, color, width);
}

// The lanes on which a kind is finished at a node, arriving and leaving.
struct NodeLanes {
    std::vector<Lane*> arriving;
    std::vector<Lane*> leaving;
};

// Looks at each edge in both directions: a lane arrives if its direction ends at the node and
// leaves if it starts there. On a loop, with both ends at the node, a lane goes into both lists.
// The lanes are borrowed pointers.
NodeLanes node_lanes(const RoadNode& node, bool track) {
    NodeLanes out;
    for (const RoadEdge* edge : node.edges) {
        if (!edge || !(track ? edge->has_track : edge->has_wire)) continue;
        for (const bool forward : {true, false}) {
            Lane* lane = track ? edge->tram_lane(forward) : edge->curb_lane(forward);
            if (!lane) continue;
            if (edge->end_node(forward) == &node) out.arriving.push_back(lane);
            if (edge->start_node(forward) == &node) out.leaving.push_back(lane);
        }
    }
    return out;
}

// Tries each arriving lane with each leaving one and draws the connector between them, as rails or
// as a single wire. A node without finished track or wire gives empty lists and draws nothing.
void paint_junctions(ShapeRecorder& painter, RoadNetwork& roads, const RoadNode& node, bool track) {
    const NodeLanes lanes = node_lanes(node, track);
    for (Lane* in : lanes.arriving) {
        for (Lane* out : lanes.leaving) {
            // Turning back into the same edge gets no connector here; on track the crossover arcs
            // below show it.
            if (!in->edge || !out->edge || in->edge == out->edge) continue;
            // The turning rule binds trams only, so wire is drawn for every pair of different
            // edges that has a connector.
            if (track && !TransitTypes::tram_can_turn(node, *in->edge, in->forward, *out->edge,
                                                      out->forward))
                continue;
            const Lane* connector = roads.connector(in, out);
            if (!connector) continue;
            if (track)
                paint_rails(painter, connector->points());
            else
                stroke(painter, connector->points(), rgba_color(InfrastructurePainter::COLOR_WIRE),
                       InfrastructurePainter::WIRE_WIDTH);
        }
    }
    if (track && node.tram_switch == Infrastructure::CROSSOVER)
        for (const Lane* arc : InfrastructurePainter::crossover_arcs(roads, node))
            paint_rails(painter, arc->points());
}

void paint_track(ShapeRecorder& painter, const RoadEdge& edge) {
    for (const bool forward : {true, false}) {
        if (!forward && edge.track_mode == RoadEdge::BOTH) continue;  // one centre line, drawn once
        const Lane* lane = edge.tram_lane(forward);
        if (!lane || lane->points().size() < 2) continue;
        // The bed must be recorded before the rails, or it would cover them.
        if (RoadTypes::has_tram_median(edge.road_type))
            stroke(painter, lane->points(), rgb_color(InfrastructurePainter::COLOR_TRACK_BED),
                   RoadTypes::TRAM_LANE_WIDTH);
        paint_rails(painter, lane->points());
    }
}

// Wire follows the curb lanes, not the tram lanes: two lines at WIRE_GAP to either side of each
// lane, then the poles over them.
void paint_wire(ShapeRecorder& painter, const RoadEdge& edge) {
    const QColor wire = rgba_color(InfrastructurePainter::COLOR_WIRE);
    for (const bool forward : {true, false}) {
        const Lane* lane = edge.curb_lane(forward);
        if (!lane || lane->points().size() < 2) continue;
        stroke(painter, Polyline::offset(lane->points(), InfrastructurePainter::WIRE_GAP), wire,
               InfrastructurePainter::WIRE_WIDTH);
        stroke(painter, Polyline::offset(lane->points(), -InfrastructurePainter::WIRE_GAP), wire,
               InfrastructurePainter::WIRE_WIDTH);
        for (const Vec2& pole : InfrastructurePainter::pole_points(*lane))
            fill_disc(painter, pole, InfrastructurePainter::POLE_RADIUS,
                      rgb_color(InfrastructurePainter::COLOR_POLE));
    }
}

// Map rectangles holding everything the layer draws about an edge or a node.
Rect2 edge_reach(const RoadEdge& edge) {
    // The box reaches half the road's width plus 12 beyond the centre line: 22 on a road 20 wide.
    // collect_changes reports these boxes, so anything drawn farther out about an edge would not
    // be drawn again when it changes.
    if (edge.centerline.empty()) return {};
    Rect2 box{edge.centerline.front(), Vec2{}};
    for (const Vec2& p : edge.centerline) box = box.expand(p);
    return box.grow(RoadTypes::total_width(edge.road_type) / 2.0 + 12.0);
}

// A negative radius counts as 0. The rectangle takes a corner and a size, hence the doubled reach.
Rect2 node_reach(const RoadNode& node) {
    // Junction pieces, crossover arcs along the lanes, diamonds and rings.
    const double reach = std::max(node.radius, 0.0) + Balance::TRAM_REVERSE_RUN + 20.0;
    return Rect2{node.position - Vec2{reach, reach}, Vec2{2.0 * reach, 2.0 * reach}};
}

// Searches the plan from its start and compares addresses, so the cost grows with the plan for
// each edge asked about.
bool in_plan(const Infrastructure& infra, const RoadEdge& edge) {
    for (const auto& [planned, build] : infra.plan())
        if (planned == &edge) return true;
    return false;
}

bool in_switch_plan(const Infrastructure& infra, const RoadNode& node) {
    for (const auto& [planned, kind] : infra.switch_plan())
        if (planned == &node) return true;
    return false;
}

}  // namespace

// Gives the places and directions of the arrows for a mode, which need not be the edge's present
// one. Double track gets none.
std::vector<InfrastructurePainter::LaneMark> InfrastructurePainter::arrow_marks(
    const RoadEdge& edge, RoadEdge::Track mode) {
    std::vector<LaneMark> marks;
    if (mode == RoadEdge::DOUBLE) return marks;
    for (const bool forward : {true, false}) {
        const Lane* lane = edge.tram_lane_of(forward, mode);
        // Written as a negated >= so that a length that is not a number is turned away too and
        // never reaches the cast to int.
        if (!lane || !(lane->length() >= ARROW_MIN_LANE)) continue;
        const double length = lane->length();
        // A lane 2.5 spacings long gets two arrows; one shorter than a spacing still gets one.
        const int n = std::max(static_cast<int>(std::floor(length / ARROW_SPACING)), 1);
        // The shared centre track of BOTH carries the backward arrows at
        // (i + 0.65) / n of the way measured from the edge's forward start, so
        // that they fall between the forward ones; measured along the backward
        // lane itself they would land on the forward arrows.
        const bool backward_both = !forward && mode == RoadEdge::BOTH;
        for (int i = 0; i < n; ++i) {
            // With n = 2 the forward arrows stand at 0.175 and 0.675 of the lane. On the shared
            // track the backward ones stand at 0.675 and 0.175 of the backward lane, which is
            // 0.325 and 0.825 seen from the forward start.
            const double share = backward_both ? 1.0 - (i + 0.65) / n : (i + 0.35) / n;
            const double d = share * length;
            marks.push_back({lane->sample(d), lane->tangent(d)});
        }
    }
    return marks;
}

// Places poles from POLE_START on at even steps, strictly before the lane's end, so a lane no
// longer than POLE_START has none. On a lane heading (1, 0) they are shifted by (0, POLE_SIDE).
std::vector<Vec2> InfrastructurePainter::pole_points(const Lane& lane) {
    std::vector<Vec2> poles;
    for (double d = POLE_START; d < lane.length(); d += POLE_SPACING) {
        const Vec2 t = lane.tangent(d);
        poles.push_back(lane.sample(d) + Vec2{-t.y, t.x} * POLE_SIDE);
    }
    return poles;
}

// Cuts a line into dashes with gaps of the same length. The pattern runs on across bends: with a
// dash of 4, the points (0, 0), (6, 0), (6, 6) give (0, 0) to (4, 0) and (6, 2) to (6, 6), the gap
// being split between the two segments. A dash that crosses a bend comes out as two pieces.
std::vector<std::pair<Vec2, Vec2>> InfrastructurePainter::dashes(std::span<const Vec2> points,
                                                                 double dash) {
    std::vector<std::pair<Vec2, Vec2>> out;
    // With a dash of 0 the loop below would never move on.
    if (!(dash > 0.0)) return out;
    bool drawing = true;
    double left = dash;  // of the current dash or gap
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[i + 1];
        const double length = a.distance_to(b);
        double at = 0.0;
        // The tolerance drops rests left by rounding and skips repeated points, whose length of 0
        // would otherwise be divided by.
        while (length - at > 1e-9) {
            const double step = std::min(left, length - at);
            if (drawing) out.emplace_back(a.lerp(b, at / length), a.lerp(b, (at + step) / length));
            at += step;
            left -= step;
            if (left <= 1e-9) {
                drawing = !drawing;
                left = dash;
            }
        }
    }
    return out;
}

// Collects the arcs on which a tram arriving over double track turns back onto the other track of
// the same edge. Edges that are not fully double give none.
std::vector<Lane*> InfrastructurePainter::crossover_arcs(RoadNetwork& roads, const RoadNode& node) {
    std::vector<Lane*> arcs;
    for (const RoadEdge* edge : node.edges) {
        if (!edge || !edge->is_full_double()) continue;
        for (const bool forward : {true, false}) {
            if (edge->end_node(forward) != &node) continue;
            const Lane* in = edge->tram_lane(forward);
            const Lane* out = edge->tram_lane(!forward);
            if (!in || !out) continue;
            // The run is held to nine tenths of the shorter lane, so that it ends before the lane
            // does: lanes of 10 and 12 allow at most 9. It never falls below 1.
            const double run = std::max(
                std::min(Balance::TRAM_REVERSE_RUN, 0.9 * std::min(in->length(), out->length())),
                1.0);
            if (Lane* arc = roads.reversal_arc(in, out, run)) arcs.push_back(arc);
            if (edge->from_node == edge->to_node) break;  // a loop: one arc is enough
        }
    }
    return arcs;
}

// A crossover with a single arc has its diamond on the arc, at 30 of a length of 50. With no arc
// or several, the node's own position is used.
Vec2 InfrastructurePainter::switch_point(RoadNetwork& roads, const RoadNode& node) {
    if (node.tram_switch == Infrastructure::CROSSOVER) {
        const auto arcs = crossover_arcs(roads, node);
        if (arcs.size() == 1) return arcs.front()->sample(0.6 * arcs.front()->length());
    }
    return node.position;
}

// Records the whole layer, whatever part of it will be painted, and gives an empty look without a
// network. The time matters only for the out-of-service bands at the end.
InfraLook InfrastructurePainter::look_of(const Infrastructure& infra, double now_minutes) {
    InfraLook look;
    RoadNetwork* roads = infra.network();
    if (!roads) return look;
    ShapeRecorder painter(look);

    // 1 and 2: finished track, then finished wire, each with its junction pieces.
    for (const auto& edge : roads->edges())
        if (edge->has_track) paint_track(painter, *edge);
    // Waits until the track of all edges is recorded, so that no track bed covers the rails of a
    // junction.
    for (const auto& node : roads->nodes()) paint_junctions(painter, *roads, *node, true);
    for (const auto& edge : roads->edges())
        if (edge->has_wire) paint_wire(painter, *edge);
    for (const auto& node : roads->nodes()) paint_junctions(painter, *roads, *node, false);

    // 3: switches, the candidates of the switch tool and the planned switches.
    for (const auto& node : roads->nodes())
        if (node->tram_switch != Infrastructure::NONE)
            paint_diamond(painter, switch_point(*roads, *node));
    if (infra.tool_active() && infra.plan_kind() == Infrastructure::SWITCH && !infra.demolish()) {
        painter.setPen(QPen(rgb_color(COLOR_SWITCH, 0.8), 2.0));
        painter.setBrush(Qt::NoBrush);
        for (const auto& node : roads->nodes()) {
            // No ring where a switch stands, is planned or is being built. switch_fit comes last
            // and is asked only about the nodes still open.
            if (node->tram_switch != Infrastructure::NONE || in_switch_plan(infra, *node) ||
                infra.is_switch_building(*node) || infra.switch_fit(*node) == Infrastructure::NONE)
                continue;
            painter.drawEllipse(QPointF(node->position.x, node->position.y), 10.0, 10.0);
        }
    }
    // A planned kind of NONE means removal: it gets the disc in the other colour and no diamond.
    for (const auto& [node, kind] : infra.switch_plan()) {
        if (!node) continue;
        const bool build = kind != Infrastructure::NONE;
        fill_disc(painter, node->position, 12.0,
                  rgba_color(build ? COLOR_PLAN_BUILD : COLOR_PLAN_REMOVE));
        if (build) paint_diamond(painter, node->position);
    }

    // 4: the plan.
    for (const auto& [edge, build] : infra.plan()) {
        if (!edge) continue;
        // The band sticks out by 2 on either side: a carriageway of 14 gives a band of 18.
        paint_band(painter, *edge, rgba_color(build ? COLOR_PLAN_BUILD : COLOR_PLAN_REMOVE),
                   RoadTypes::carriageway_width(edge->road_type) + 4.0);
        // The track is not built yet, so the arrows follow the planned mode and not the edge's
        // track_mode.
        if (build && infra.plan_kind() == Infrastructure::TRACK)
            paint_arrows(painter, *edge, infra.planned_mode(*edge));
    }

    // 5: the works of every queued job.
    for (const auto& job : infra.pending()) {
        for (const RoadEdge* edge : job.edges) {
            if (!edge) continue;
            const double width = RoadTypes::carriageway_width(edge->road_type) / 2.0;
            const auto& line = edge->trimmed.size() >= 2 ? edge->trimmed : edge->centerline;
            // The solid dark line goes first and shows through the gaps of the light dashes. Their
            // pen has to be set after it, because stroke sets the pen as well.
            stroke(painter, line, rgb_color(COLOR_BUILDING_DARK), width);
            painter.setPen(QPen(rgb_color(COLOR_BUILDING), width, Qt::SolidLine, Qt::FlatCap));
            for (const auto& [a, b] : dashes(line))
                painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
        }
        for (const RoadNode* node : job.nodes) {
            if (!node) continue;
            painter.setPen(QPen(rgb_color(COLOR_BUILDING), 2.5));
            painter.setBrush(rgb_color(COLOR_BUILDING_DARK));
            painter.drawEllipse(QPointF(node->position.x, node->position.y), 9.0, 9.0);
        }
    }

    // 6: which way single track runs, while the track or switch tool is out.
    if (infra.tool_active() && (infra.plan_kind() == Infrastructure::TRACK ||
                                infra.plan_kind() == Infrastructure::SWITCH)) {
        // Planned edges are left out, since step 4 already shows their future arrows; an edge
        // planned for removal thus shows none.
        for (const auto& edge : roads->edges())
            if (edge->has_track && edge->track_mode != RoadEdge::DOUBLE && !in_plan(infra, *edge))
                paint_arrows(painter, *edge, edge->track_mode);
    }

    // 7: track or wire out of service.
    for (const auto& edge : roads->edges()) {
        // The end time itself no longer counts: broken until 500 shows at 499 and not at 500.
        const bool track_out = edge->has_track && edge->track_broken_until > now_minutes;
        const bool wire_out = edge->has_wire && edge->wire_broken_until > now_minutes;
        if ((track_out || wire_out))
            paint_band(painter, *edge, rgba_color(COLOR_PLAN_REMOVE), OUT_OF_SERVICE_WIDTH);
    }
    return look;
}

// Records the full look on every call; the area only limits what is painted. For repeated drawing,
// draw reuses a look made once.
void InfrastructurePainter::paint_layer(QPainter& painter, const Infrastructure& infra,
                                        double now_minutes, const Rect2* area) {
    look_of(infra, now_minutes).paint(painter, area);
}

void InfraLook::paint(QPainter& painter, const Rect2* area) const {
    painter.save();
    for (const Shape& shape : shapes) {
        // Both rectangles are in map coordinates. A null area paints everything.
        if (area && !shape.bounds.intersects(*area)) continue;
        painter.setPen(shape.pen);
        painter.setBrush(shape.brush);
        switch (shape.kind) {
            case Shape::Kind::POLYLINE: {
                QPolygonF line;
                line.reserve(static_cast<qsizetype>(shape.points.size()));
                for (const Vec2& p : shape.points) line << QPointF(p.x, p.y);
                painter.drawPolyline(line);
                break;
            }
            case Shape::Kind::POLYGON: {
                QPolygonF corners;
                for (const Vec2& p : shape.points) corners << QPointF(p.x, p.y);
                painter.drawConvexPolygon(corners);
                break;
            }
            // The recorder stores an ellipse with its centre as the only point, so front() is
            // there to read.
            case Shape::Kind::ELLIPSE:
                painter.drawEllipse(QPointF(shape.points.front().x, shape.points.front().y),
                                    shape.radius, shape.radius);
                break;
        }
    }
    painter.restore();
}

// Keeps only the address of the infrastructure, which must stay alive while the painter uses it.
// The callback holds this painter's address, so the painter must not move while connected. The
// callback merely raises a flag, so many changes between two calls of collect_changes cost one new
// look.
void InfrastructurePainter::setup(Infrastructure& infrastructure) {
    _infrastructure = &infrastructure;
    _changed = infrastructure.changed.connect([this] { _dirty = true; });
    _dirty = true;
    _edges.clear();
    _nodes.clear();
    // An empty look and not null, because draw uses the pointer unchecked.
    _drawn = std::make_shared<const InfraLook>();
}

bool InfrastructurePainter::has_anything_to_show(const Infrastructure& infra) {
    const RoadNetwork* roads = infra.network();
    if (!roads || !infra.is_plan_empty() || !infra.pending().empty()) return true;
    // The switch tool marks candidate nodes even where nothing is built yet.
    if (infra.tool_active() && infra.plan_kind() == Infrastructure::SWITCH) return true;
    // Out-of-service bands need no test of their own: they show only on edges with track or wire,
    // which this loop finds.
    for (const auto& edge : roads->edges())
        if (edge->has_track || edge->has_wire) return true;
    for (const auto& node : roads->nodes())
        if (node->tram_switch != Infrastructure::NONE) return true;
    return false;
}

// Packs what look_of shows about each edge and node into a few bits. The two must stay in step:
// something new drawn there without a bit here could change without being noticed. The
// infrastructure and its network must be set, which collect_changes checks first.
void InfrastructurePainter::_look(double now, std::vector<EdgeLook>& edges,
                                  std::vector<NodeLook>& nodes) const {
    const Infrastructure& infra = *_infrastructure;
    const RoadNetwork& roads = *infra.network();
    edges.assign(roads.edges().size(), EdgeLook{});
    nodes.assign(roads.nodes().size(), NodeLook{});
    const bool arrows_out = infra.tool_active() && (infra.plan_kind() == Infrastructure::TRACK ||
                                                    infra.plan_kind() == Infrastructure::SWITCH);
    for (std::size_t i = 0; i < roads.edges().size(); ++i) {
        const RoadEdge& e = *roads.edges()[i];
        std::uint32_t b = 0;
        // Bit 0 is the track and bits 1 to 3 its mode: a mode of value 2 gives 1 + 4 = 5. A mode
        // of 8 or more would spill into the wire's bit.
        if (e.has_track) b |= 1u | (static_cast<std::uint32_t>(e.track_mode) << 1);
        if (e.has_wire) b |= 1u << 4;
        if (e.has_track && e.track_broken_until > now) b |= 1u << 5;
        if (e.has_wire && e.wire_broken_until > now) b |= 1u << 6;
        if (arrows_out && e.has_track && e.track_mode != RoadEdge::DOUBLE) b |= 1u << 7;
        edges[i].bits = b;
        edges[i].bounds = edge_reach(e);
    }
    for (const auto& [edge, build] : infra.plan()) {
        // The loop above fills by position and this one by id, so an edge's id must be its
        // position in the network's list. Ids outside the list are skipped.
        if (!edge || edge->id < 0 || static_cast<std::size_t>(edge->id) >= edges.size()) continue;
        std::uint32_t& b = edges[static_cast<std::size_t>(edge->id)].bits;
        b |= (build ? 1u : 2u) << 8;
        // Stored plus one, so that a planned mode of value 0 still differs from no planned mode.
        if (build && infra.plan_kind() == Infrastructure::TRACK)
            b |= (static_cast<std::uint32_t>(infra.planned_mode(*edge)) + 1u) << 10;
        b &= ~(1u << 7);  // a planned edge shows the plan's arrows instead
    }
    for (const auto& job : infra.pending())
        for (const RoadEdge* edge : job.edges)
            if (edge && edge->id >= 0 && static_cast<std::size_t>(edge->id) < edges.size())
                edges[static_cast<std::size_t>(edge->id)].bits |= 1u << 13;
    // The same conditions as for the rings in look_of; bit 8 stands for a ring.
    const bool candidates =
        infra.tool_active() && infra.plan_kind() == Infrastructure::SWITCH && !infra.demolish();
    for (std::size_t i = 0; i < roads.nodes().size(); ++i) {
        const RoadNode& n = *roads.nodes()[i];
        std::uint32_t b = static_cast<std::uint32_t>(n.tram_switch) & 0xffu;
        if (candidates && n.tram_switch == Infrastructure::NONE && !infra.is_switch_building(n) &&
            infra.switch_fit(n) != Infrastructure::NONE)
            b |= 1u << 8;
        nodes[i].bits = b;
        nodes[i].bounds = node_reach(n);
    }
    // A planned node loses its ring bit, as look_of draws no ring there. The kind is stored plus
    // one from bit 9 up, so that a kind of value 0 leaves a trace too.
    for (const auto& [node, kind] : infra.switch_plan())
        if (node && node->id >= 0 && static_cast<std::size_t>(node->id) < nodes.size())
            nodes[static_cast<std::size_t>(node->id)].bits =
                (nodes[static_cast<std::size_t>(node->id)].bits & ~(1u << 8)) |
                ((static_cast<std::uint32_t>(kind) + 1u) << 9);
    for (const auto& job : infra.pending())
        for (const RoadNode* node : job.nodes)
            if (node && node->id >= 0 && static_cast<std::size_t>(node->id) < nodes.size())
                nodes[static_cast<std::size_t>(node->id)].bits |= 1u << 16;
}

// Adds to the given areas without clearing them. Nothing is compared or recorded while the flag is
// down.
void InfrastructurePainter::collect_changes(double now_minutes, std::vector<Rect2>& areas) {
    if (!_infrastructure || !_infrastructure->network()) return;
    // The end of an outage raises no flag by itself, so a new look is forced once per period. With
    // a period of 5, minutes 12 and 14 both give 2 and minute 15 gives 3; a band can therefore
    // outlast its outage by up to a period.
    const double period = std::floor(now_minutes / MARK_PERIOD_MINUTES);
    if (period != _mark_period) {
        _mark_period = period;
        _dirty = true;  // an out-of-service time may have run out
    }
    if (!_dirty) return;
    _dirty = false;
    std::vector<EdgeLook> edges;
    std::vector<NodeLook> nodes;
    // Bits and shapes are taken for the same time, so that the areas listed match the look that
    // will be drawn in them.
    _look(now_minutes, edges, nodes);
    // A new look replaces the old one instead of changing it, so whoever still shares the old one
    // keeps it whole.
    _drawn = std::make_shared<const InfraLook>(look_of(*_infrastructure, now_minutes));
    const RoadNetwork& roads = *_infrastructure->network();
    // Only the counts are compared. If they differ, old and new entries cannot be paired by
    // position, and everything that shows something is listed.
    const bool same_layout = edges.size() == _edges.size() && nodes.size() == _nodes.size();
    std::vector<char> node_touched(nodes.size(), 0);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool was = same_layout && _edges[i].bits != 0;
        if (same_layout ? edges[i] == _edges[i] : edges[i].bits == 0) continue;
        // The old bounds are merged in, so that an edge that has moved is also wiped from its
        // former place.
        areas.push_back(was ? edges[i].bounds.merge(_edges[i].bounds) : edges[i].bounds);
        // Junction pieces and crossovers at its ends follow the edge.
        const RoadEdge& e = *roads.edges()[i];
        for (const RoadNode* end : {e.from_node, e.to_node})
            if (end && end->id >= 0 && static_cast<std::size_t>(end->id) < nodes.size())
                node_touched[static_cast<std::size_t>(end->id)] = 1;
    }
    // A node is listed for its own change or for that of an edge ending there: new track on an
    // edge can bring new junction rails while the node's own bits stay the same.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const bool differs = same_layout ? !(nodes[i] == _nodes[i]) : nodes[i].bits != 0;
        if (differs || node_touched[i]) areas.push_back(nodes[i].bounds);
    }
    // Edges that are gone have no new entry, so the places where old ones were drawn are listed
    // from the previous looks.
    if (!same_layout)
        for (const EdgeLook& old : _edges)
            if (old.bits != 0) areas.push_back(old.bounds);
    // Stored last, since the comparisons above still needed the previous looks.
    _edges = std::move(edges);
    _nodes = std::move(nodes);
}

void InfrastructurePainter::draw(QPainter& painter, const Rect2& area) const {
    // The painter's transform must already take map points to its device, and the area is in map
    // coordinates.
    _drawn->paint(painter, &area);
}
