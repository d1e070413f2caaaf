#include "view/vehicle_layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "roads/road_types.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"
#include "traffic/vehicle_owner.h"
#include "view/map_camera.h"

namespace {

constexpr std::uint32_t OPAQUE = 0xff000000u;
constexpr std::uint32_t WHITE = 0xffffffu;
constexpr std::uint32_t BLACK = 0x000000u;
constexpr std::uint32_t DARK = 0x1a1a1au;  // (0.1, 0.1, 0.1)
constexpr std::uint32_t CAR_SHADOW = 64u << 24;      // black at 0.25
constexpr std::uint32_t TRANSIT_SHADOW = 71u << 24;  // black at 0.28

constexpr double CAR_SHADOW_SHIFT = 1.5;
constexpr double TRANSIT_SHADOW_SHIFT = 2.0;
constexpr double DOT_OUTLINE_RADIUS = 2.0;
// An empty dot is a ring of radius 0.95 and width 0.7 in the line colour: a
// full disc with the outline colour put back in its middle looks the same and
// fills much faster than a stroke.
constexpr double DOT_HOLE_RADIUS = 0.6;
constexpr double POLE_WIDTH = 1.3;
constexpr double PANTOGRAPH_WIDTH = 1.2;
// Beyond its front point a body reaches at most its length, plus the poles
// behind it and the hazard mark above it.
constexpr double BODY_REACH = 30.0;

constexpr std::uint32_t opaque(std::uint32_t rgb) { return OPAQUE | (rgb & 0xffffffu); }

// Points of the unit circle, for discs of up to about 2.5, 5 and more pixels
// on screen.
template <int N>
std::array<Vec2, N> unit_circle() {
    std::array<Vec2, N> points{};
    for (int i = 0; i < N; ++i) {
        const double a = 2.0 * std::numbers::pi * i / N;
        points[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return points;
}
const std::array<Vec2, 10> CIRCLE_SMALL = unit_circle<10>();
const std::array<Vec2, 14> CIRCLE_MEDIUM = unit_circle<14>();
const std::array<Vec2, 24> CIRCLE_LARGE = unit_circle<24>();
constexpr int HALF_DISC_STEPS = 6;

QPointF qt_point(Vec2 p) { return {p.x, p.y}; }

// The painted area in the painter's own pixels: an image counts device
// pixels, a widget already counts logical ones.
QSizeF view_size_of(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QSizeF size(device->width(), device->height());
    const bool counts_device_pixels = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    return counts_device_pixels ? size / device->devicePixelRatio() : size;
}

}  // namespace

// A body's own frame: x forward, y to its right, origin at the middle of the
// stretch drawn, turned and placed on the map.
struct VehicleLayer::Frame {
    Vec2 origin;
    Vec2 along;   // unit, forward
    Vec2 across;  // unit, to the right

    explicit Frame(const Pose& pose, Vec2 shift = {})
        : origin(pose.centre + shift), along(pose.forward), across(pose.forward.orthogonal()) {}
    Vec2 map(double x, double y) const { return origin + along * x + across * y; }
};

// --- set-up ------------------------------------------------------------------

void VehicleLayer::setup(const TrafficSim& traffic, const RoadNetwork& network) {
    _traffic = &traffic;
    _network = &network;
    _place_signals();
}

void VehicleLayer::_place_signals() {
    _signals.clear();
    for (const auto& node : _network->nodes()) {
        if (!node->traffic_signal) continue;
        for (const auto& [dir, group] : node->approach_groups) {
            const RoadEdge* edge = _network->edge_of_dir(dir);
            if (!edge) continue;
            const auto& lanes = edge->lanes(RoadNetwork::is_forward(dir));
            if (lanes.empty() || lanes.back()->points().empty()) continue;
            const Lane& curb = *lanes.back();
            const Vec2 end = curb.points().back();
            const Vec2 right = curb.tangent(curb.length()).orthogonal();
            _signals.push_back({node.get(), group, end + right * SIGNAL_SIDE_OFFSET});
        }
    }
}

// --- figures -----------------------------------------------------------------

VehicleLayer::Pose VehicleLayer::pose_between(const Vehicle& body, double front_offset, double rear_offset) {
    const Vec2 front = body.point_behind(front_offset);
    const Vec2 rear = body.point_behind(rear_offset);
    Pose pose;
    pose.centre = (front + rear) * 0.5;
    const Vec2 span = front - rear;
    const double span_length = span.length();
    if (span_length > MIN_POSE_SPAN) {
        pose.forward = span / span_length;
    } else {
        const double heading_length = body.heading.length();
        pose.forward = heading_length > 0.0 ? body.heading / heading_length : Vec2{1.0, 0.0};
    }
    return pose;
}

int VehicleLayer::dot_slots(double length, bool first) {
    const double reserved = first ? 8.0 : 3.5;
    const double fitted = std::floor((length - reserved) / DOT_SPACING) + 1.0;
    return fitted > 1.0 ? static_cast<int>(fitted) : 1;
}

int VehicleLayer::dot_fill(const VehicleOwner* owner, int slot_count) {
    if (!owner || slot_count <= 0) return 0;
    const std::int64_t passengers = owner->passenger_count();
    const std::int64_t capacity = owner->capacity();
    if (passengers <= 0 || capacity <= 0) return 0;
    // More riders than places fill every dot, so the product never needs to
    // grow past capacity * slot_count * 2.
    const std::int64_t counted = std::min(passengers, capacity);
    const std::int64_t most_halves = 2 * static_cast<std::int64_t>(slot_count);
    const bool exact = counted <= std::numeric_limits<std::int64_t>::max() / most_halves;
    const std::int64_t halves =
        exact ? counted * most_halves / capacity
              : static_cast<std::int64_t>(static_cast<double>(counted) / static_cast<double>(capacity) * most_halves);
    return static_cast<int>(std::clamp<std::int64_t>(halves, 1, most_halves));
}

std::uint32_t VehicleLayer::lightened(std::uint32_t rgb, double amount) {
    const auto channel = [&](int shift) {
        const double c = ((rgb >> shift) & 0xffu) / 255.0;
        const double lit = c + (1.0 - c) * amount;
        return static_cast<std::uint32_t>(std::lround(std::clamp(lit, 0.0, 1.0) * 255.0)) << shift;
    };
    return (rgb & 0xff000000u) | channel(16) | channel(8) | channel(0);
}

// --- painting ----------------------------------------------------------------

void VehicleLayer::paint(QPainter& painter, const MapCamera& camera, double sim_seconds) {
    paint(painter, camera.zoom(), camera.offset(), sim_seconds);
}

void VehicleLayer::paint(QPainter& painter, double zoom, Vec2 offset, double sim_seconds) {
    _painted_bodies = 0;
    if (!is_set_up() || !(zoom > 0.0) || !std::isfinite(zoom)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(QTransform(zoom, 0.0, 0.0, zoom, offset.x, offset.y), true);
    painter.setPen(_no_pen);
    bool invertible = false;
    const QTransform to_map = painter.transform().inverted(&invertible);
    const QRectF device(QPointF(0.0, 0.0), view_size_of(painter));
    _visible = invertible ? to_map.mapRect(device) : QRectF();
    _screen_scale = std::sqrt(std::abs(painter.transform().determinant()));

    _paint_signals(painter, sim_seconds);
    const auto& bodies = _traffic->vehicles();
    for (const Vehicle* body : bodies) {
        if (body->kind == Vehicle::CAR && _in_view(*body)) _paint_car(painter, *body);
    }
    for (const Vehicle* body : bodies) {
        if (body->kind != Vehicle::CAR && _in_view(*body)) _paint_transit(painter, *body);
    }
    for (const Vehicle* body : bodies) {
        if (body->broken && _in_view(*body)) _paint_hazard(painter, *body);
    }
    painter.restore();
}

bool VehicleLayer::_in_view(const Vehicle& body) const {
    const double reach = std::max(body.length, 0.0) + BODY_REACH;
    const Vec2 p = body.world_position;
    const bool inside = p.x >= _visible.left() - reach && p.x <= _visible.right() + reach &&
                        p.y >= _visible.top() - reach && p.y <= _visible.bottom() + reach;
    return inside;
}

void VehicleLayer::_paint_signals(QPainter& painter, double sim_seconds) {
    for (const SignalHead& head : _signals) {
        const Vec2 p = head.point;
        if (!_visible.contains(p.x, p.y)) continue;
        std::uint32_t lamp = SIGNAL_RED;
        if (head.node->is_green(head.group, sim_seconds)) {
            const bool yellow = head.node->traffic_signal && head.node->traffic_signal->is_yellow(head.group, sim_seconds);
            lamp = yellow ? SIGNAL_YELLOW : SIGNAL_GREEN;
        }
        _fill_disc(painter, p, SIGNAL_OUTER_RADIUS, opaque(DARK));
        _fill_disc(painter, p, SIGNAL_LAMP_RADIUS, opaque(lamp));
    }
}

void VehicleLayer::_paint_car(QPainter& painter, const Vehicle& body) {
    ++_painted_bodies;
    const double hl = body.length * 0.5;
    const double hw = body.width * 0.5;
    const Pose pose = pose_between(body, 0.0, body.length);
    _fill_box(painter, Frame(pose, {CAR_SHADOW_SHIFT, CAR_SHADOW_SHIFT}), {-hl, -hw, hl, hw}, CAR_SHADOW);
    const Frame frame(pose);
    _fill_box(painter, frame, {-hl, -hw, hl, hw}, opaque(body.color));
    _fill_box(painter, frame, {hl - 6.0, -hw + 1.0, hl - 3.0, hw - 1.0}, opaque(WINDOW));
    _fill_box(painter, frame, {-hl + 1.5, -hw + 1.0, -hl + 3.5, hw - 1.0}, opaque(lightened(WINDOW, 0.2)));
}

void VehicleLayer::_paint_transit(QPainter& painter, const Vehicle& body) {
    ++_painted_bodies;
    const int type = std::clamp(static_cast<int>(body.kind) - static_cast<int>(Vehicle::BUS), 0, 2);
    const VehicleOwner* owner = body.owner;
    const std::size_t t = static_cast<std::size_t>(type);
    const std::uint32_t body_rgb = owner ? owner->body_color() : DEFAULT_BODY_COLORS[t];
    const std::uint32_t roof_rgb = owner ? owner->roof_color() : DEFAULT_ROOF_COLORS[t];
    const std::uint32_t line_rgb = owner ? owner->line_color() : WHITE;
    if (body.kind == Vehicle::TRAM || body.segments > 1) {
        _paint_articulated(painter, body, type, body_rgb, roof_rgb, line_rgb);
    } else {
        _paint_solo(painter, body, type, body_rgb, roof_rgb, line_rgb);
    }
}

void VehicleLayer::_paint_solo(QPainter& painter, const Vehicle& body, int type, std::uint32_t body_rgb,
                               std::uint32_t roof_rgb, std::uint32_t line_rgb) {
    const double hl = body.length * 0.5;
    const double hw = body.width * 0.5;
    const Pose pose = pose_between(body, 0.0, body.length);
    _fill_box(painter, Frame(pose, {TRANSIT_SHADOW_SHIFT, TRANSIT_SHADOW_SHIFT}), {-hl, -hw, hl, hw},
              TRANSIT_SHADOW);
    const Frame frame(pose);
    _fill_box(painter, frame, {-hl, -hw, hl, hw}, opaque(body_rgb));
    _fill_box(painter, frame, {-hl + 2.0, -hw + 2.0, hl - 2.0, hw - 2.0}, opaque(roof_rgb));
    _fill_box(painter, frame, {hl - 5.0, -hw + 1.5, hl - 1.5, hw - 1.5}, opaque(WINDOW));
    const int slot_count = dot_slots(body.length, true);
    _paint_dots(painter, frame, hl - 6.5, slot_count, 0, dot_fill(body.owner, slot_count), line_rgb);
    if (type == 1) {
        for (const double side : {-1.0, 1.0}) {
            _fill_stroke(painter, frame.map(-0.2 * hl, side * 2.2), frame.map(-hl - 9.0, side * 2.8), POLE_WIDTH,
                         opaque(POLE_COLOR));
        }
    }
}

void VehicleLayer::_paint_articulated(QPainter& painter, const Vehicle& body, int type, std::uint32_t body_rgb,
                                      std::uint32_t roof_rgb, std::uint32_t line_rgb) {
    // A tram has up to a handful of segments; more would be a broken catalogue row.
    constexpr int MAX_SEGMENTS = 8;
    const int n = std::clamp(body.segments, 2, MAX_SEGMENTS);
    const double s = body.length / n;
    const double hs = (s - 1.0) * 0.5;
    const double hw = body.width * 0.5;
    const int first_slots = dot_slots(s - 1.0, true);
    const int other_slots = dot_slots(s - 1.0, false);
    const int fill = dot_fill(body.owner, first_slots + (n - 1) * other_slots);

    std::array<Pose, MAX_SEGMENTS> poses;
    for (int i = 0; i < n; ++i) poses[static_cast<std::size_t>(i)] = pose_between(body, i * s + 0.5, (i + 1) * s - 0.5);
    // Shadows first, so that no segment's shadow falls across its neighbour.
    for (int i = 0; i < n; ++i) {
        _fill_box(painter, Frame(poses[static_cast<std::size_t>(i)], {TRANSIT_SHADOW_SHIFT, TRANSIT_SHADOW_SHIFT}),
                  {-hs, -hw, hs, hw}, TRANSIT_SHADOW);
    }
    int dot = 0;
    for (int i = 0; i < n; ++i) {
        const Frame frame(poses[static_cast<std::size_t>(i)]);
        const bool first = i == 0;
        const bool last = i == n - 1;
        _fill_box(painter, frame, {-hs, -hw, hs, hw}, opaque(body_rgb));
        _fill_box(painter, frame, {-hs + 1.8, -hw + 1.8, hs - 1.8, hw - 1.8}, opaque(roof_rgb));
        if (first) _fill_box(painter, frame, {hs - 4.0, -hw + 1.5, hs - 1.0, hw - 1.5}, opaque(WINDOW));
        if (last && body.loop) {
            _fill_box(painter, frame, {-hs + 1.0, -hw + 1.5, -hs + 3.5, hw - 1.5}, opaque(lightened(WINDOW, 0.2)));
        }
        if (type == 2 && i == 1 && !last) {
            _fill_stroke(painter, frame.map(-3.0, -3.0), frame.map(3.0, 3.0), PANTOGRAPH_WIDTH, opaque(POLE_COLOR));
            _fill_stroke(painter, frame.map(-3.0, 3.0), frame.map(3.0, -3.0), PANTOGRAPH_WIDTH, opaque(POLE_COLOR));
        }
        dot = _paint_dots(painter, frame, first ? hs - 6.5 : hs - 2.0, first ? first_slots : other_slots, dot, fill,
                          line_rgb);
        if (last && type == 1) {
            for (const double side : {-1.0, 1.0}) {
                _fill_stroke(painter, frame.map(0.0, side * 2.2), frame.map(-hs - 9.0, side * 2.8), POLE_WIDTH,
                             opaque(POLE_COLOR));
            }
        }
    }
}

int VehicleLayer::_paint_dots(QPainter& painter, const Frame& frame, double start, int slot_count, int first_dot, int fill,
                              std::uint32_t line_rgb) {
    const std::uint32_t outline = opaque(LINE_MARK_OUTLINE);
    const std::uint32_t line = opaque(line_rgb);
    for (int j = 0; j < slot_count; ++j) {
        const int filled = fill - 2 * (first_dot + j);
        const double x = start - DOT_SPACING * j;
        const Vec2 centre = frame.map(x, 0.0);
        _fill_disc(painter, centre, DOT_OUTLINE_RADIUS, outline);
        _fill_disc(painter, centre, DOT_RADIUS, line);
        if (filled >= 2) continue;
        if (filled <= 0) {
            _fill_disc(painter, centre, DOT_HOLE_RADIUS, outline);
            continue;
        }
        // Half full: only the back half of the hole shows, so the front half
        // of the dot reads as filled.
        std::array<QPointF, HALF_DISC_STEPS + 1> half;
        for (int k = 0; k <= HALF_DISC_STEPS; ++k) {
            const double a = std::numbers::pi * (0.5 + static_cast<double>(k) / HALF_DISC_STEPS);
            half[static_cast<std::size_t>(k)] =
                qt_point(frame.map(x + DOT_HOLE_RADIUS * std::cos(a), DOT_HOLE_RADIUS * std::sin(a)));
        }
        painter.setBrush(_brush(outline));
        painter.drawConvexPolygon(half.data(), static_cast<int>(half.size()));
    }
    return first_dot + slot_count;
}

void VehicleLayer::_paint_hazard(QPainter& painter, const Vehicle& body) {
    const Vec2 c = body.point_behind(body.length * 0.5) + Vec2{0.0, -HAZARD_LIFT};
    const auto triangle = [&](double apex, double half_base, double base_y, std::uint32_t argb) {
        const QPointF points[3] = {qt_point(c + Vec2{0.0, apex}), qt_point(c + Vec2{half_base, base_y}),
                                   qt_point(c + Vec2{-half_base, base_y})};
        painter.setBrush(_brush(argb));
        painter.drawConvexPolygon(points, 3);
    };
    triangle(-9.0, 9.0, 6.75, opaque(DARK));
    triangle(-6.5, 6.5, 5.25, opaque(HAZARD));
    _fill_stroke(painter, c + Vec2{0.0, -3.5}, c + Vec2{0.0, 2.0}, 2.0, opaque(BLACK));
    _fill_disc(painter, c + Vec2{0.0, 4.5}, 1.1, opaque(BLACK));
}

// --- primitives --------------------------------------------------------------

const QBrush& VehicleLayer::_brush(std::uint32_t argb) {
    for (auto& [key, brush] : _brushes) {
        if (key == argb) return brush;
    }
    // A scene has a few dozen colours; a flood of new ones must not grow the
    // list without end.
    constexpr std::size_t MAX_BRUSHES = 128;
    if (_brushes.size() >= MAX_BRUSHES) _brushes.clear();
    _brushes.emplace_back(argb, QBrush(QColor::fromRgba(argb)));
    return _brushes.back().second;
}

void VehicleLayer::_fill_box(QPainter& painter, const Frame& frame, const Box& box, std::uint32_t argb) {
    if (!(box.x1 > box.x0) || !(box.y1 > box.y0)) return;
    const QPointF corners[4] = {qt_point(frame.map(box.x0, box.y0)), qt_point(frame.map(box.x1, box.y0)),
                                qt_point(frame.map(box.x1, box.y1)), qt_point(frame.map(box.x0, box.y1))};
    painter.setBrush(_brush(argb));
    painter.drawConvexPolygon(corners, 4);
}

void VehicleLayer::_fill_disc(QPainter& painter, Vec2 centre, double radius, std::uint32_t argb) {
    const double on_screen = radius * _screen_scale;
    const auto fill = [&](const auto& circle) {
        std::array<QPointF, std::tuple_size_v<std::decay_t<decltype(circle)>>> points;
        for (std::size_t i = 0; i < circle.size(); ++i) points[i] = qt_point(centre + circle[i] * radius);
        painter.setBrush(_brush(argb));
        painter.drawConvexPolygon(points.data(), static_cast<int>(points.size()));
    };
    if (on_screen <= 2.5) {
        fill(CIRCLE_SMALL);
    } else if (on_screen <= 5.0) {
        fill(CIRCLE_MEDIUM);
    } else {
        fill(CIRCLE_LARGE);
    }
}

void VehicleLayer::_fill_stroke(QPainter& painter, Vec2 from, Vec2 to, double width, std::uint32_t argb) {
    const Vec2 d = to - from;
    const double length = d.length();
    if (length <= 0.0) return;
    const Vec2 side = d.orthogonal() * (0.5 * width / length);
    const QPointF corners[4] = {qt_point(from - side), qt_point(to - side), qt_point(to + side), qt_point(from + side)};
    painter.setBrush(_brush(argb));
    painter.drawConvexPolygon(corners, 4);
}
