#pragma once

// Tram track, trolley-bus wire and tram switches over the map, with what the
// track-and-wire tool shows on top: the plan, the works of queued jobs, the
// direction of single track and the edges out of service.
//
// The layer changes only when the component announces it, when the view
// zooms or pans past the picture's margin, or when a half game hour begins
// (an out-of-service time may have run out), so it is painted into a picture
// and copied in between; wire and rails are hundreds of thin translucent
// strokes.

#include <QImage>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "roads/road_edge.h"
#include "view/city_viewport.h"
#include "view/stop_painter.h"

class Infrastructure;
class Lane;
class QPainter;
class RoadNetwork;
class RoadNode;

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
    static std::vector<std::pair<Vec2, Vec2>> dashes(std::span<const Vec2> points, double dash = DASH_LENGTH);
    // The crossover arcs of a node (double track with lanes both ways at it).
    static std::vector<Lane*> crossover_arcs(RoadNetwork& roads, const RoadNode& node);
    // Where a node's switch diamond stands.
    static Vec2 switch_point(RoadNetwork& roads, const RoadNode& node);

    InfrastructurePainter() = default;
    InfrastructurePainter(const InfrastructurePainter&) = delete;  // the change listener holds this painter
    InfrastructurePainter& operator=(const InfrastructurePainter&) = delete;

    // Listens to the component's changes; the painter paints only this one.
    void setup(Infrastructure& infrastructure);
    void invalidate() { _valid = false; }
    bool last_paint_redrew() const { return _redrew; }

    // Paints with screen = map * zoom + offset; the painter holds no transform
    // of its own. Nothing before setup or without a road network.
    void paint(QPainter& painter, const CityViewport& view, double now_minutes);
    // The whole layer with the painter's current transform as map coordinates.
    static void paint_layer(QPainter& painter, const Infrastructure& infrastructure, double now_minutes);
    static bool has_anything_to_show(const Infrastructure& infrastructure);

private:
    Infrastructure* _infrastructure = nullptr;
    Connection _changed;
    LayerPicture _picture;
    double _mark_period = -1.0;
    bool _valid = false;
    bool _redrew = false;
    bool _empty = false;
};
