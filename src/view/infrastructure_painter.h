#pragma once

// Tram track, trolley-bus wire and tram switches over the map, with what the
// track-and-wire tool shows on top: the plan, the works of queued jobs, the
// direction of single track and the edges out of service.
//
// The layer lies in the map's tiles. When the component announces a change,
// or a half game hour begins (an out-of-service time may have run out), the
// painter notes again, edge by edge and node by node, what it draws there,
// and the tiles draw again only where that differs; wire and rails are
// hundreds of thin translucent strokes, and the track tool changes its plan
// with every tap.

#include <QBrush>
#include <QPen>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "roads/road_edge.h"

class Infrastructure;
class Lane;
class QPainter;
class RoadNetwork;
class RoadNode;

// What the layer draws, as shapes in drawing order, worked out on the GUI
// thread (the lanes at junctions are made by the road graph as they are first
// asked for); the map's tiles are drawn from it on any thread.
struct InfraLook {
    struct Shape {
        enum class Kind { POLYLINE, POLYGON, ELLIPSE };
        Kind kind = Kind::POLYLINE;
        std::vector<Vec2> points;  // the line, the corners, or the centre
        double radius = 0.0;
        QPen pen{Qt::NoPen};
        QBrush brush{Qt::NoBrush};
        Rect2 bounds;
    };
    std::vector<Shape> shapes;
    // The shapes that reach into `area` (all without one), in order; the
    // painter's transform takes map points to its device.
    void paint(QPainter& painter, const Rect2* area = nullptr) const;
};

class InfrastructurePainter {
public:
    // Red, green, blue, alpha from 0 to 1.
    using Rgba = std::array<double, 4>;
    static constexpr Rgba COLOR_PLAN_BUILD{1.0, 0.82, 0.1, 0.5};
    static constexpr Rgba COLOR_PLAN_REMOVE{0.95, 0.2, 0.2, 0.5};
    static constexpr Rgba COLOR_WIRE{0.08, 0.1, 0.12, 0.8};
    static constexpr Rgba COLOR_ARROW{1.0, 1.0, 1.0, 0.85};
    // 0xRRGGBB.
    static constexpr std::uint32_t COLOR_BUILDING = 0xffc72c;
    static constexpr std::uint32_t COLOR_BUILDING_DARK = 0x1d2b3a;
    static constexpr std::uint32_t COLOR_TRACK_BED = 0x756e62;
    static constexpr std::uint32_t COLOR_RAIL = 0xb0b6bc;
    static constexpr std::uint32_t COLOR_POLE = 0x37474f;
    static constexpr std::uint32_t COLOR_SWITCH = 0xffc72c;
    static constexpr double RAIL_GAP = 2.3;
    static constexpr double RAIL_WIDTH = 1.3;
    static constexpr double WIRE_GAP = 1.6;
    static constexpr double WIRE_WIDTH = 1.0;
    static constexpr double POLE_SPACING = 70.0;
    static constexpr double POLE_START = 35.0;
    static constexpr double POLE_RADIUS = 1.6;
    static constexpr double POLE_SIDE = 8.5;  // half a lane and half a sidewalk
    static constexpr double DASH_LENGTH = 12.0;
    static constexpr double ARROW_SPACING = 70.0;
    static constexpr double ARROW_MIN_LANE = 20.0;
    static constexpr double OUT_OF_SERVICE_WIDTH = 6.0;
    static constexpr double MARK_PERIOD_MINUTES = 30.0;

    // A small mark placed along a lane: where, and the unit direction of travel there.
    struct LaneMark {
        Vec2 point;
        Vec2 direction;
    };

    // Direction arrows of single track under a mode: none for DOUBLE.
    static std::vector<LaneMark> arrow_marks(const RoadEdge& edge, RoadEdge::Track mode);
    // Wire poles along a curb lane, already set to the right on the sidewalk.
    static std::vector<Vec2> pole_points(const Lane& lane);
    // The drawn stretches of a dashed polyline: 12-pixel pieces, drawn and
    // skipped in turn, the turn carrying on across segments.
    static std::vector<std::pair<Vec2, Vec2>> dashes(std::span<const Vec2> points,
                                                     double dash = DASH_LENGTH);
    // The crossover arcs of a node (double track with lanes both ways at it).
    static std::vector<Lane*> crossover_arcs(RoadNetwork& roads, const RoadNode& node);
    // Where a node's switch diamond stands.
    static Vec2 switch_point(RoadNetwork& roads, const RoadNode& node);

    InfrastructurePainter() = default;
    InfrastructurePainter(const InfrastructurePainter&) =
        delete;  // the change listener holds this painter
    InfrastructurePainter& operator=(const InfrastructurePainter&) = delete;

    // Listens to the component's changes; the painter paints only this one.
    void setup(Infrastructure& infrastructure);
    // What changed since the last call, as map areas to draw again, added to
    // `areas`; the first call after setup gives everything there is.
    void collect_changes(double now_minutes, std::vector<Rect2>& areas);
    // Makes the next collect_changes look at every edge and node again, for
    // changes made behind the component's back.
    void invalidate() { _dirty = true; }
    // The layer where it reaches into `area`, at the time of the last change
    // taken; the painter's transform takes map points to its device. Nothing
    // before setup or without a road network.
    void draw(QPainter& painter, const Rect2& area) const;
    // What the layer shows at a moment.
    static InfraLook look_of(const Infrastructure& infrastructure, double now_minutes);
    // The layer with the painter's current transform as map coordinates;
    // with an area, only what reaches into it.
    static void paint_layer(QPainter& painter, const Infrastructure& infrastructure,
                            double now_minutes, const Rect2* area = nullptr);
    // The look the last collect_changes took; never null after setup.
    const std::shared_ptr<const InfraLook>& look() const { return _drawn; }
    static bool has_anything_to_show(const Infrastructure& infrastructure);

private:
    // What the layer shows of one edge or node, to tell where it changed.
    struct EdgeLook {
        std::uint32_t bits = 0;
        Rect2 bounds;
        bool operator==(const EdgeLook&) const = default;
    };
    struct NodeLook {
        std::uint32_t bits = 0;
        Rect2 bounds;
        bool operator==(const NodeLook&) const = default;
    };
    void _look(double now_minutes, std::vector<EdgeLook>& edges,
               std::vector<NodeLook>& nodes) const;

    Infrastructure* _infrastructure = nullptr;
    Connection _changed;
    bool _dirty = true;
    double _mark_period = -1.0;
    std::shared_ptr<const InfraLook> _drawn = std::make_shared<const InfraLook>();
    std::vector<EdgeLook> _edges;
    std::vector<NodeLook> _nodes;
};
