#pragma once

// What moves on the roads, painted afresh every frame over the city picture:
// the junction signal heads, the private cars, the bodies of buses,
// trolley-buses and trams with their passenger load, and a hazard mark over
// every body that has broken down.
//
// Body parts, windows, poles and the pantograph are rectangles filled in the
// body's own turned frame, which the raster engine scans about a third quicker
// than the same corners as a polygon; the few other figures are small convex
// polygons in view pixels. Passenger dots and signal heads, which look the
// same at any heading, are small pictures made once per colour and zoom and
// then copied, several times quicker again. The shapes are written down
// first (in lists kept from frame to frame, so a frame allocates nothing per
// body) and then played, on several bands of the screen at once where the
// map widget hands over its band painter.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "view/day_night_tint.h"
#include "view/shape_list.h"

class BandPainter;
class MapCamera;
class QPainter;
class RoadNetwork;
class RoadNode;
class TrafficSim;
class Vehicle;
class VehicleOwner;

class VehicleLayer {
public:
    // 0xRRGGBB.
    static constexpr std::uint32_t WINDOW = 0x1f2937;
    static constexpr std::uint32_t POLE_COLOR = 0x263238;
    static constexpr std::uint32_t LINE_MARK_OUTLINE = 0x1d2b3a;
    static constexpr double DOT_SPACING = 3.6;
    static constexpr double DOT_RADIUS = 1.3;
    static constexpr std::uint32_t SIGNAL_RED = 0xe53935;
    static constexpr std::uint32_t SIGNAL_YELLOW = 0xfbc02d;
    static constexpr std::uint32_t SIGNAL_GREEN = 0x43a047;
    static constexpr std::uint32_t HAZARD = 0xff6f00;
    // Liveries of a body without a transit vehicle behind it, by vehicle type
    // (bus, trolley-bus, tram); the same as the transit types' own defaults.
    static constexpr std::array<std::uint32_t, 3> DEFAULT_BODY_COLORS{0x1565c0, 0xc62828, 0xf2b705};
    static constexpr std::array<std::uint32_t, 3> DEFAULT_ROOF_COLORS{0x1e88e5, 0xe53935, 0xffd54f};
    // How far a signal head stands to the right of its curb lane's end.
    static constexpr double SIGNAL_SIDE_OFFSET = 9.5;
    static constexpr double SIGNAL_OUTER_RADIUS = 3.6;
    static constexpr double SIGNAL_LAMP_RADIUS = 2.4;
    // Below this distance between a body's front and rear points its
    // direction comes from its heading instead.
    static constexpr double MIN_POSE_SPAN = 0.5;
    static constexpr double HAZARD_LIFT = 14.0;

    // One signal head: the junction, the signal group it shows and where it stands.
    struct SignalHead {
        const RoadNode* node = nullptr;
        int group = 0;
        Vec2 point;
    };

    // Where a stretch of a body lies: its middle and the unit vector pointing forward.
    struct Pose {
        Vec2 centre;
        Vec2 forward{1.0, 0.0};
    };

    // Stores both and places the signal heads.
    void setup(const TrafficSim& traffic, const RoadNetwork& network);
    bool is_set_up() const { return _traffic != nullptr; }
    const TrafficSim* traffic() const { return _traffic; }
    const RoadNetwork* network() const { return _network; }
    const std::vector<SignalHead>& signal_heads() const { return _signals; }

    // Paints the layer with screen = map * zoom + offset; the painter must
    // hold no transform of its own (view pixels), as the map widget's painter
    // does. Bodies wholly outside the painter's device are skipped. The signals show their state at
    // `sim_seconds`. Nothing before setup.
    // With `bands`, the shapes are played on bands of the screen at once.
    void paint(QPainter& painter, double zoom, Vec2 offset, double sim_seconds,
               BandPainter* bands = nullptr);
    void paint(QPainter& painter, const MapCamera& camera, double sim_seconds,
               BandPainter* bands = nullptr);
    // The light of the hour the bodies are drawn in: their colours are
    // multiplied by it, as the city's pictures under them are.
    void set_tint(const TintLevels& tint) { _tint = tint; }
    // Bodies drawn by the last paint (the rest lay outside the view).
    int painted_bodies() const { return _painted_bodies; }

    // The stretch of the body between two distances behind its front.
    static Pose pose_between(const Vehicle& body, double front_offset, double rear_offset);
    // Passenger dots that fit along a body or segment of that length; the
    // first one also holds the windscreen.
    static int dot_slots(double length, bool first);
    // How many half dots show the load; any rider at all shows half a dot.
    static int dot_fill(const VehicleOwner* owner, int slot_count);
    // Lightening by x moves each channel a fraction x of the way to white.
    static std::uint32_t lightened(std::uint32_t rgb, double amount);

private:
    // Two corners of a stretch of the body frame, x forward and y to the right.
    struct Box {
        double x0, y0, x1, y1;
    };
    struct Frame;
    // Where a round mark's picture goes: the device pixel it starts from and
    // the quarter-pixel position within it.
    struct SpriteCell {
        double x = 0.0, y = 0.0;
        int phase_x = 0, phase_y = 0;
        std::size_t phase = 0;
        QPointF corner(double half, double ratio) const {
            return {(x - half) / ratio, (y - half) / ratio};
        }
    };

    const TrafficSim* _traffic = nullptr;
    const RoadNetwork* _network = nullptr;
    std::vector<SignalHead> _signals;
    int _painted_bodies = 0;
    // The view of the current paint: screen = map * _zoom + _offset.
    double _zoom = 1.0;
    Vec2 _offset;
    QRectF _visible;  // map rectangle in view

    // Passenger dots of one line colour, full and empty, at every quarter-pixel position.
    static constexpr int SPRITE_PHASES = 4;
    struct DotSprites {
        std::uint32_t rgb = 0;
        std::array<QImage, 2 * SPRITE_PHASES * SPRITE_PHASES> images;
    };
    std::vector<DotSprites> _dot_sprites;
    // Signal heads, red, yellow and green, at every quarter-pixel position.
    std::array<QImage, 3 * SPRITE_PHASES * SPRITE_PHASES> _signal_sprites;
    double _sprite_scale = 0.0;  // device pixels per map pixel the sprites were made for
    double _sprite_ratio = 1.0;  // device pixels per view pixel
    TintLevels _tint;
    TintLevels _sprite_tint;  // the tint the sprites were made in

    // The frame's shapes, and what they are written with: the colour (in the
    // tint), soft edges or not, and the body frame rectangles are filled in.
    ShapeList _shapes;
    std::uint32_t _argb = 0;
    QTransform _frame_to_view;
    bool _in_frame = false;
    Vec2 _frame_origin;
    Vec2 _frame_along;
    bool _antialiased = true;

    void _place_signals();
    void _paint_signals(double sim_seconds);
    void _paint_car(const Vehicle& body);
    void _paint_transit(const Vehicle& body);
    void _paint_solo(const Vehicle& body, int type, std::uint32_t body_rgb, std::uint32_t roof_rgb,
                     std::uint32_t line_rgb);
    void _paint_articulated(const Vehicle& body, int type, std::uint32_t body_rgb,
                            std::uint32_t roof_rgb, std::uint32_t line_rgb);
    // One dot row from `start` backward; returns the next dot's number.
    int _paint_dots(const Frame& frame, double start, int slot_count, int first_dot, int fill,
                    std::uint32_t line_rgb);
    void _paint_hazard(const Vehicle& body);
    bool _in_view(const Vehicle& body) const;

    void _set_brush(std::uint32_t argb);
    QPointF _screen(Vec2 map_point) const {
        return {map_point.x * _zoom + _offset.x, map_point.y * _zoom + _offset.y};
    }
    DotSprites& _sprites_for(std::uint32_t line_rgb);
    void _draw_dot(DotSprites& sprites, Vec2 map_point, bool full);
    void _draw_signal(Vec2 map_point, int lamp);
    SpriteCell _sprite_cell(Vec2 map_point) const;
    // Half the side of the picture of a round mark of that radius, in device pixels.
    double _sprite_half(double radius) const;
    // Discs of (radius in map pixels, colour), one over the other.
    QImage _make_disc_sprite(double half, const SpriteCell& cell,
                             std::span<const std::pair<double, std::uint32_t>> discs) const;
    void _fill_box(const Frame& frame, const Box& box, std::uint32_t argb);
    void _fill_shadow(const Frame& frame, const Box& box, Vec2 shift, std::uint32_t argb);
    // Painter transform from `frame` to the view, or back to the view alone.
    void _enter_frame(const Frame& frame);
    void _leave_frame();
    void _set_antialiased(bool on);
    void _fill_disc(Vec2 centre, double radius, std::uint32_t argb);
    // A straight stroke with flat ends, filled as a thin quad.
    void _fill_stroke(Vec2 from, Vec2 to, double width, std::uint32_t argb);
};
