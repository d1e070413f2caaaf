/*
 * Turns the state of the traffic into one frame's list of shapes and then plays that list on a
 * painter. Setup keeps pointers to the simulation and the network and works out where the signal
 * heads stand; after that, each paint first fixes zoom, offset, visible map rectangle and sprite
 * scale, because the drawing helpers read these from the object and not from arguments. Signals,
 * cars, transit bodies and hazard marks are then written in that order, so later ones lie on top.
 * Boxes, shadows and strokes go through a body frame, whereas dots and signal heads are copied
 * from cached pictures that hold until zoom, pixel ratio or tint changes.
 */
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
#include "view/band_painter.h"
#include "view/city_viewport.h"
#include "view/map_camera.h"

namespace {

constexpr std::uint32_t OPAQUE = 0xff000000u;
constexpr std::uint32_t WHITE = 0xffffffu;
constexpr std::uint32_t BLACK = 0x000000u;
constexpr std::uint32_t DARK = 0x1a1a1au;            // (0.1, 0.1, 0.1)
constexpr std::uint32_t CAR_SHADOW = 64u << 24;      // black at 0.25
constexpr std::uint32_t TRANSIT_SHADOW = 71u << 24;  // black at 0.28

constexpr double CAR_SHADOW_SHIFT = 1.5;
constexpr double TRANSIT_SHADOW_SHIFT = 2.0;
constexpr double DOT_OUTLINE_RADIUS = 2.0;
constexpr double DOT_HOLE_RADIUS = 0.6;  // inside the ring of an empty dot
constexpr double POLE_WIDTH = 1.3;
constexpr double PANTOGRAPH_WIDTH = 1.2;
// Beyond its front point a body reaches at most its length, plus the poles
// behind it and the hazard mark above it.
constexpr double BODY_REACH = 30.0;

// Whatever the top byte of the colour held, the result has full alpha.
constexpr std::uint32_t opaque(std::uint32_t rgb) { return OPAQUE | (rgb & 0xffffffu); }

// Points of the unit circle, for discs of up to about 2.5, 5 and more pixels
// on screen.
template <int N>
std::array<Vec2, N> unit_circle() {
    std::array<Vec2, N> points{};
    for (int i = 0; i < N; ++i) {
        // The points start at (1, 0) and go round in equal steps; the first is not repeated at the
        // end, since a polygon closes itself.
        const double a = 2.0 * std::numbers::pi * i / N;
        points[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return points;
}
const std::array<Vec2, 10> CIRCLE_SMALL = unit_circle<10>();
const std::array<Vec2, 14> CIRCLE_MEDIUM = unit_circle<14>();
const std::array<Vec2, 24> CIRCLE_LARGE = unit_circle<24>();
constexpr int HALF_DISC_STEPS = 6;

// The painted area in the painter's own pixels: an image counts device
// pixels, a widget already counts logical ones.
QSizeF view_size_of(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QSizeF size(device->width(), device->height());
    // An image 3840 pixels wide at a ratio of 2 therefore counts as 1920 here, the same as a
    // widget of that logical width.
    const bool counts_device_pixels =
        device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    return counts_device_pixels ? size / device->devicePixelRatio() : size;
}

// Each channel moves a fifth of the way to white: 0x1f, 0x29, 0x37 (31, 41, 55) become 76, 84, 95,
// which is 0x4c545f.
const std::uint32_t REAR_WINDOW = VehicleLayer::lightened(VehicleLayer::WINDOW, 0.2);

}  // namespace

// A body's own frame: x forward, y to its right, origin at the middle of the
// stretch drawn, turned and placed on the map.
struct VehicleLayer::Frame {
    Vec2 origin;
    Vec2 along;   // unit, forward
    Vec2 across;  // unit, to the right

    explicit Frame(const Pose& pose, Vec2 shift = {})
        : origin(pose.centre + shift), along(pose.forward), across(pose.forward.orthogonal()) {}
    // Both axes are unit vectors, so x and y are plain map pixels along and across the body.
    Vec2 map(double x, double y) const { return origin + along * x + across * y; }
};

// --- set-up ------------------------------------------------------------------

void VehicleLayer::setup(const TrafficSim& traffic, const RoadNetwork& network) {
    // The layer keeps bare pointers and owns neither object, so both must outlive it or be
    // replaced by another setup.
    _traffic = &traffic;
    _network = &network;
    // This is the one place where heads are worked out. After signals or roads change, setup has
    // to run again, as the heads hold raw pointers to their nodes and fixed positions.
    _place_signals();
}

void VehicleLayer::_place_signals() {
    _signals.clear();
    for (const auto& node : _network->nodes()) {
        if (!node->traffic_signal) continue;
        // Each approach with a signal group gets its own head, so one junction usually has
        // several, and heads of the same group switch together.
        for (const auto& [dir, group] : node->approach_groups) {
            const RoadEdge* edge = _network->edge_of_dir(dir);
            if (!edge) continue;
            const auto& lanes = edge->lanes(RoadNetwork::is_forward(dir));
            // The last lane of a direction is taken as the curb lane. Its end point and tangent
            // are needed below, so an approach without lanes or points gets no head.
            if (lanes.empty() || lanes.back()->points().empty()) continue;
            const Lane& curb = *lanes.back();
            const Vec2 end = curb.points().back();
            const Vec2 right = curb.tangent(curb.length()).orthogonal();
            _signals.push_back({node.get(), group, end + right * SIGNAL_SIDE_OFFSET});
        }
    }
}

// --- figures -----------------------------------------------------------------

VehicleLayer::Pose VehicleLayer::pose_between(const Vehicle& body, double front_offset,
                                              double rear_offset) {
    // The body is laid along the straight chord between two points of its path, so in a bend it
    // cuts the corner as a rigid body does. With the front at (10, 0) and the rear at (2, 0) the
    // centre is (6, 0) and forward is (1, 0).
    const Vec2 front = body.point_behind(front_offset);
    const Vec2 rear = body.point_behind(rear_offset);
    Pose pose;
    pose.centre = (front + rear) * 0.5;
    const Vec2 span = front - rear;
    const double span_length = span.length();
    // Two points almost on top of each other give a direction that is mostly noise, and equal ones
    // would divide by zero. The heading steps in, and if that is zero as well the body points
    // along +x, so forward always gets a value.
    if (span_length > MIN_POSE_SPAN) {
        pose.forward = span / span_length;
    } else {
        const double heading_length = body.heading.length();
        pose.forward = heading_length > 0.0 ? body.heading / heading_length : Vec2{1.0, 0.0};
    }
    return pose;
}

int VehicleLayer::dot_slots(double length, bool first) {
    // This is the room the row cannot use: the first dot's centre sits 6.5 behind the front (2.0
    // on a later segment), and 1.5 stays free behind the last one. The numbers must match the
    // start positions passed to _paint_dots.
    const double reserved = first ? 8.0 : 3.5;
    // No body comes near the upper bound; it only keeps the count a number.
    constexpr double MOST_DOTS = 1000.0;
    // The added one is the dot at the start of the row. A first stretch of 30 gives floor(22 /
    // 3.6) + 1 = 7 dots, and a later one of 9 gives floor(5.5 / 3.6) + 1 = 2.
    const double fitted = std::floor((length - reserved) / DOT_SPACING) + 1.0;
    // A stretch too short for the reserve still gets one dot, so the load stays readable and the
    // slot count is never zero.
    return fitted > 1.0 ? static_cast<int>(std::min(fitted, MOST_DOTS)) : 1;
}

int VehicleLayer::dot_fill(const VehicleOwner* owner, int slot_count) {
    if (!owner || slot_count <= 0) return 0;
    const std::int64_t passengers = owner->passenger_count();
    const std::int64_t capacity = owner->capacity();
    // An empty vehicle shows no half dot at all, and a capacity of zero must not reach the
    // division below.
    if (passengers <= 0 || capacity <= 0) return 0;
    // More riders than places fill every dot, so the product never needs to
    // grow past capacity * slot_count * 2.
    const std::int64_t counted = std::min(passengers, capacity);
    const std::int64_t most_halves = 2 * static_cast<std::int64_t>(slot_count);
    // Dividing the limit instead of multiplying first tests for overflow without causing it.
    // Counts too large for the exact product take the floating-point way, where a small rounding
    // error does not matter.
    const bool exact = counted <= std::numeric_limits<std::int64_t>::max() / most_halves;
    const std::int64_t halves =
        exact ? counted * most_halves / capacity
              : static_cast<std::int64_t>(static_cast<double>(counted) /
                                          static_cast<double>(capacity) * most_halves);
    // The division rounds down, so 30 riders on 80 places with 7 dots give 30 * 14 / 80 = 5
    // halves, two full dots and a half one. One rider would give 0, which the lower bound lifts to
    // 1.
    return static_cast<int>(std::clamp<std::int64_t>(halves, 1, most_halves));
}

std::uint32_t VehicleLayer::lightened(std::uint32_t rgb, double amount) {
    // Works on one 8-bit channel and puts it back at its own shift. The clamp keeps an amount
    // outside 0 to 1 from spilling into the neighbouring channel.
    const auto channel = [&](int shift) {
        const double c = ((rgb >> shift) & 0xffu) / 255.0;
        const double lit = c + (1.0 - c) * amount;
        return static_cast<std::uint32_t>(std::lround(std::clamp(lit, 0.0, 1.0) * 255.0)) << shift;
    };
    // The top byte is passed through unchanged, so a colour with or without alpha keeps what it
    // had.
    return (rgb & 0xff000000u) | channel(16) | channel(8) | channel(0);
}

// --- painting ----------------------------------------------------------------

void VehicleLayer::paint(QPainter& painter, const MapCamera& camera, double sim_seconds,
                         BandPainter* bands) {
    paint(painter, camera.zoom(), camera.offset(), sim_seconds, bands);
}

void VehicleLayer::paint(QPainter& painter, double zoom, Vec2 offset, double sim_seconds,
                         BandPainter* bands) {
    // Reset before the early return, so that a paint that draws nothing also reports no bodies.
    _painted_bodies = 0;
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones; the zoom is divided by below.
    if (!is_set_up() || !(zoom > 0.0) || !std::isfinite(zoom) || !std::isfinite(offset.x) ||
        !std::isfinite(offset.y)) {
        return;
    }
    _zoom = zoom;
    _offset = offset;
    const QSizeF view = view_size_of(painter);
    // The inverse of screen = map * zoom + offset for the view's corners. With an offset of -200,
    // a zoom of 2 and a view 800 wide, the map is visible from x = 100 to x = 500.
    _visible =
        QRectF(-offset.x / zoom, -offset.y / zoom, view.width() / zoom, view.height() / zoom);
    // During a zoom gesture the dot pictures are made again only every 2 %
    // of zoom; a dot one per cent too large or small is not to be seen.
    constexpr double SPRITE_SCALE_SLACK = 0.02;
    const double ratio = device_pixel_ratio_of(painter);
    // The scale is compared with the one the pictures were made for, not with that of the last
    // frame, so a slow zoom adds up until it passes the slack. A scale of 0 marks the very first
    // paint. The tint is baked into the pictures, so a new tint also means new ones.
    if (!(_sprite_scale > 0.0) ||
        std::abs(zoom * ratio / _sprite_scale - 1.0) > SPRITE_SCALE_SLACK ||
        ratio != _sprite_ratio || _tint != _sprite_tint) {
        _dot_sprites.clear();
        // A null image means not yet made; _draw_signal makes it again when it is next needed.
        for (QImage& sprite : _signal_sprites) sprite = QImage();
        _sprite_scale = zoom * ratio;
        _sprite_ratio = ratio;
        _sprite_tint = _tint;
    }
    // Written down first, then played on bands of the screen at once.
    _shapes.clear();
    // The remembered frame holds the zoom and offset of the paint before, and _enter_frame does
    // not compare those. Without this reset, a body that stood still while the camera moved could
    // be drawn with the old transform.
    _in_frame = false;
    _antialiased = true;
    _argb = 0;

    _paint_signals(sim_seconds);
    const auto& bodies = _traffic->vehicles();
    // Three passes over the same list keep the layers apart: transit bodies lie over cars, and a
    // hazard mark lies over both, whatever order the vehicles come in.
    for (const Vehicle* body : bodies) {
        if (body->kind == Vehicle::CAR && _in_view(*body)) _paint_car(*body);
    }
    for (const Vehicle* body : bodies) {
        if (body->kind != Vehicle::CAR && _in_view(*body)) _paint_transit(*body);
    }
    for (const Vehicle* body : bodies) {
        if (body->broken && _in_view(*body)) _paint_hazard(*body);
    }
    if (bands) {
        bands->play(painter, _shapes);
    } else {
        // Without a band painter the list is played once, with a rectangle far larger than any
        // view.
        _shapes.play(painter, QRectF(QPointF(-1e12, -1e12), QPointF(1e12, 1e12)));
    }
}

bool VehicleLayer::_in_view(const Vehicle& body) const {
    // The margin is taken on every side because the test does not look at the heading. A body of
    // length 12 is kept up to 42 map pixels outside the view, so some that end up just out of
    // sight are drawn and counted too.
    const double reach = std::max(body.length, 0.0) + BODY_REACH;
    const Vec2 p = body.world_position;
    const bool inside = p.x >= _visible.left() - reach && p.x <= _visible.right() + reach &&
                        p.y >= _visible.top() - reach && p.y <= _visible.bottom() + reach;
    return inside;
}

void VehicleLayer::_paint_signals(double sim_seconds) {
    for (const SignalHead& head : _signals) {
        const Vec2 p = head.point;
        const double r = SIGNAL_OUTER_RADIUS;
        if (p.x < _visible.left() - r || p.x > _visible.right() + r || p.y < _visible.top() - r ||
            p.y > _visible.bottom() + r) {
            continue;
        }
        std::uint32_t lamp = SIGNAL_RED;
        // Yellow is looked at only inside the green state, so a head whose group is not green
        // shows red whatever is_yellow would say.
        if (head.node->is_green(head.group, sim_seconds)) {
            const bool yellow = head.node->traffic_signal &&
                                head.node->traffic_signal->is_yellow(head.group, sim_seconds);
            lamp = yellow ? SIGNAL_YELLOW : SIGNAL_GREEN;
        }
        // The numbers 0, 1 and 2 are the places of red, yellow and green in the LAMPS table of
        // _draw_signal.
        _draw_signal(p, lamp == SIGNAL_RED ? 0 : (lamp == SIGNAL_YELLOW ? 1 : 2));
    }
}

void VehicleLayer::_paint_car(const Vehicle& body) {
    ++_painted_bodies;
    const double hl = body.length * 0.5;
    const double hw = body.width * 0.5;
    const Pose pose = pose_between(body, 0.0, body.length);
    const Frame frame(pose);
    // The order is from the bottom up: shadow, body, then windows.
    _fill_shadow(frame, {-hl, -hw, hl, hw}, {CAR_SHADOW_SHIFT, CAR_SHADOW_SHIFT}, CAR_SHADOW);
    _fill_box(frame, {-hl, -hw, hl, hw}, opaque(body.color));
    // The windscreen lies 3 to 6 behind the front and the rear window 1.5 to 3.5 before the tail,
    // set in by 1 at the sides. For a length of 16 that is x from 2 to 5 and from -6.5 to -4.5. On
    // a body no wider than 2 these boxes turn empty and _fill_box drops them.
    _fill_box(frame, {hl - 6.0, -hw + 1.0, hl - 3.0, hw - 1.0}, opaque(WINDOW));
    _fill_box(frame, {-hl + 1.5, -hw + 1.0, -hl + 3.5, hw - 1.0}, opaque(REAR_WINDOW));
}

void VehicleLayer::_paint_transit(const Vehicle& body) {
    ++_painted_bodies;
    // The kinds from BUS on become 0, 1 and 2; the clamp keeps the index inside the default colour
    // tables for any other kind.
    const int type = std::clamp(static_cast<int>(body.kind) - static_cast<int>(Vehicle::BUS), 0, 2);
    const VehicleOwner* owner = body.owner;
    const std::size_t t = static_cast<std::size_t>(type);
    const std::uint32_t body_rgb = owner ? owner->body_color() : DEFAULT_BODY_COLORS[t];
    const std::uint32_t roof_rgb = owner ? owner->roof_color() : DEFAULT_ROOF_COLORS[t];
    const std::uint32_t line_rgb = owner ? owner->line_color() : WHITE;
    // A tram takes the articulated way even with one segment, and is then drawn with two, the
    // least _paint_articulated allows.
    if (body.kind == Vehicle::TRAM || body.segments > 1) {
        _paint_articulated(body, type, body_rgb, roof_rgb, line_rgb);
    } else {
        _paint_solo(body, type, body_rgb, roof_rgb, line_rgb);
    }
}

void VehicleLayer::_paint_solo(const Vehicle& body, int type, std::uint32_t body_rgb,
                               std::uint32_t roof_rgb, std::uint32_t line_rgb) {
    const double hl = body.length * 0.5;
    const double hw = body.width * 0.5;
    const Pose pose = pose_between(body, 0.0, body.length);
    const Frame frame(pose);
    _fill_shadow(frame, {-hl, -hw, hl, hw}, {TRANSIT_SHADOW_SHIFT, TRANSIT_SHADOW_SHIFT},
                 TRANSIT_SHADOW);
    _fill_box(frame, {-hl, -hw, hl, hw}, opaque(body_rgb));
    // Set in by 2 on every side, which leaves a rim in the body colour around the roof.
    _fill_box(frame, {-hl + 2.0, -hw + 2.0, hl - 2.0, hw - 2.0}, opaque(roof_rgb));
    _fill_box(frame, {hl - 5.0, -hw + 1.5, hl - 1.5, hw - 1.5}, opaque(WINDOW));
    const int slot_count = dot_slots(body.length, true);
    _paint_dots(frame, hl - 6.5, slot_count, 0, dot_fill(body.owner, slot_count), line_rgb);
    if (type == 1) {
        // One pole on each side, from a little behind the middle to 9 beyond the tail, spreading
        // from 2.2 to 2.8 off the centre line. The part behind the tail is why _in_view needs more
        // reach than the body's length.
        for (const double side : {-1.0, 1.0}) {
            _fill_stroke(frame.map(-0.2 * hl, side * 2.2), frame.map(-hl - 9.0, side * 2.8),
                         POLE_WIDTH, opaque(POLE_COLOR));
        }
    }
}

void VehicleLayer::_paint_articulated(const Vehicle& body, int type, std::uint32_t body_rgb,
                                      std::uint32_t roof_rgb, std::uint32_t line_rgb) {
    // A tram has up to a handful of segments; more would be a broken catalogue row.
    constexpr int MAX_SEGMENTS = 8;
    const int n = std::clamp(body.segments, 2, MAX_SEGMENTS);
    // Each segment owns an equal share of the length but is drawn 1 shorter, half of it missing at
    // each end, which makes the joints. A length of 45 in 3 segments gives shares of 15, a half
    // length of 7, and stretches from 0.5 to 14.5, 15.5 to 29.5 and 30.5 to 44.5 behind the front.
    const double s = body.length / n;
    const double hs = (s - 1.0) * 0.5;
    const double hw = body.width * 0.5;
    const int first_slots = dot_slots(s - 1.0, true);
    const int other_slots = dot_slots(s - 1.0, false);
    // The load is worked out once over the dots of all segments, not per segment, so the vehicle
    // fills from the front backward.
    const int fill = dot_fill(body.owner, first_slots + (n - 1) * other_slots);

    std::array<Pose, MAX_SEGMENTS> poses;
    for (int i = 0; i < n; ++i)
        poses[static_cast<std::size_t>(i)] = pose_between(body, i * s + 0.5, (i + 1) * s - 0.5);
    // Shadows first, so that no segment's shadow falls across its neighbour.
    for (int i = 0; i < n; ++i) {
        _fill_shadow(Frame(poses[static_cast<std::size_t>(i)]), {-hs, -hw, hs, hw},
                     {TRANSIT_SHADOW_SHIFT, TRANSIT_SHADOW_SHIFT}, TRANSIT_SHADOW);
    }
    // Runs on through the segments, so that each row knows how many dots lie ahead of it.
    int dot = 0;
    for (int i = 0; i < n; ++i) {
        const Frame frame(poses[static_cast<std::size_t>(i)]);
        const bool first = i == 0;
        const bool last = i == n - 1;
        _fill_box(frame, {-hs, -hw, hs, hw}, opaque(body_rgb));
        _fill_box(frame, {-hs + 1.8, -hw + 1.8, hs - 1.8, hw - 1.8}, opaque(roof_rgb));
        if (first) _fill_box(frame, {hs - 4.0, -hw + 1.5, hs - 1.0, hw - 1.5}, opaque(WINDOW));
        if (last && body.loop) {
            _fill_box(frame, {-hs + 1.0, -hw + 1.5, -hs + 3.5, hw - 1.5}, opaque(REAR_WINDOW));
        }
        // The crossed arms go on the second segment, and not when it is also the last, so a tram
        // of two segments shows none.
        if (type == 2 && i == 1 && !last) {
            _fill_stroke(frame.map(-3.0, -3.0), frame.map(3.0, 3.0), PANTOGRAPH_WIDTH,
                         opaque(POLE_COLOR));
            _fill_stroke(frame.map(-3.0, 3.0), frame.map(3.0, -3.0), PANTOGRAPH_WIDTH,
                         opaque(POLE_COLOR));
        }
        // The first row starts further back to leave room for the windscreen. Both starts belong
        // to the reserves in dot_slots.
        dot = _paint_dots(frame, first ? hs - 6.5 : hs - 2.0, first ? first_slots : other_slots,
                          dot, fill, line_rgb);
        if (last && type == 1) {
            for (const double side : {-1.0, 1.0}) {
                _fill_stroke(frame.map(0.0, side * 2.2), frame.map(-hs - 9.0, side * 2.8),
                             POLE_WIDTH, opaque(POLE_COLOR));
            }
        }
    }
}

int VehicleLayer::_paint_dots(const Frame& frame, double start, int slot_count, int first_dot,
                              int fill, std::uint32_t line_rgb) {
    _leave_frame();
    // The reference points into a vector that the next call may grow or clear, so it is fetched
    // anew for each row and not kept longer.
    DotSprites& sprites = _sprites_for(line_rgb);
    for (int j = 0; j < slot_count; ++j) {
        // Half dots left for this dot once those ahead have taken two each. A fill of 5 gives 5,
        // 3, 1, -1: full, full, half, empty.
        const int filled = fill - 2 * (first_dot + j);
        const double x = start - DOT_SPACING * j;
        _draw_dot(sprites, frame.map(x, 0.0), filled >= 2);
        if (filled != 1) continue;
        // Half full: the front half of the ring's hole filled in as well.
        std::array<QPointF, HALF_DISC_STEPS + 1> half;
        // Seven points from -90 to +90 degrees about the forward axis; the polygon closes along
        // the flat side. This half turns with the body, so unlike the round dots it cannot come
        // from a cached picture.
        for (int k = 0; k <= HALF_DISC_STEPS; ++k) {
            const double a = std::numbers::pi * (-0.5 + static_cast<double>(k) / HALF_DISC_STEPS);
            half[static_cast<std::size_t>(k)] =
                _screen(frame.map(x + DOT_RADIUS * std::cos(a), DOT_RADIUS * std::sin(a)));
        }
        _set_brush(opaque(line_rgb));
        _shapes.polygon(half, _argb, _antialiased);
    }
    return first_dot + slot_count;
}

VehicleLayer::DotSprites& VehicleLayer::_sprites_for(std::uint32_t line_rgb) {
    for (DotSprites& sprites : _dot_sprites) {
        if (sprites.rgb == line_rgb) return sprites;
    }
    // Lines take their colours from a short list; a flood of others starts over.
    constexpr std::size_t MAX_COLORS = 32;
    // The whole cache is emptied, not one entry, so colours still in use are simply made again on
    // their next dot.
    if (_dot_sprites.size() >= MAX_COLORS) _dot_sprites.clear();
    _dot_sprites.push_back({line_rgb, {}});
    return _dot_sprites.back();
}

void VehicleLayer::_draw_dot(DotSprites& sprites, Vec2 map_point, bool full) {
    // Dots look the same at any heading, so each is a small picture made once
    // per colour, zoom and quarter-pixel position and then just copied.
    const SpriteCell cell = _sprite_cell(map_point);
    // The first 16 pictures are the empty dots and the next 16 the full ones, one for each of the
    // 4 by 4 sub-pixel positions. A full dot at phase 6 is number 22.
    QImage& sprite =
        sprites.images[static_cast<std::size_t>((full ? 1 : 0) * SPRITE_PHASES * SPRITE_PHASES) +
                       cell.phase];
    const double half = _sprite_half(DOT_OUTLINE_RADIUS);
    if (sprite.isNull()) {
        const std::array<std::pair<double, std::uint32_t>, 3> discs{
            {{DOT_OUTLINE_RADIUS, LINE_MARK_OUTLINE},
             {DOT_RADIUS, sprites.rgb},
             // An empty dot is a ring of radius 0.95 and width 0.7 in the
             // line colour: the outline colour put back inside a full disc.
             {DOT_HOLE_RADIUS, LINE_MARK_OUTLINE}}};
        // A full dot stops after the outline and the coloured disc; an empty one adds the third
        // disc, which paints the hole.
        sprite = _make_disc_sprite(half, cell, std::span(discs).first(full ? 2 : 3));
    }
    _shapes.image(cell.corner(half, _sprite_ratio), sprite);
}

void VehicleLayer::_draw_signal(Vec2 map_point, int lamp) {
    // A signal head is as round as a passenger dot, so it is copied the same way.
    constexpr std::array<std::uint32_t, 3> LAMPS{SIGNAL_RED, SIGNAL_YELLOW, SIGNAL_GREEN};
    const SpriteCell cell = _sprite_cell(map_point);
    QImage& sprite =
        _signal_sprites[static_cast<std::size_t>(lamp * SPRITE_PHASES * SPRITE_PHASES) +
                        cell.phase];
    const double half = _sprite_half(SIGNAL_OUTER_RADIUS);
    // Each lamp and position is drawn the first time it is needed and copied from then on.
    if (sprite.isNull()) {
        const std::array<std::pair<double, std::uint32_t>, 2> discs{
            {{SIGNAL_OUTER_RADIUS, DARK},
             {SIGNAL_LAMP_RADIUS, LAMPS[static_cast<std::size_t>(lamp)]}}};
        sprite = _make_disc_sprite(half, cell, discs);
    }
    _shapes.image(cell.corner(half, _sprite_ratio), sprite);
}

VehicleLayer::SpriteCell VehicleLayer::_sprite_cell(Vec2 map_point) const {
    const QPointF on_screen = _screen(map_point);
    // Counts in quarters of a device pixel, which puts a mark at most an eighth of a pixel off
    // along each axis. At a ratio of 1, x = 10.3 becomes 41 quarters: pixel 10, phase 1, drawn at
    // 10.25.
    const double qx = std::round(on_screen.x() * _sprite_ratio * SPRITE_PHASES);
    const double qy = std::round(on_screen.y() * _sprite_ratio * SPRITE_PHASES);
    SpriteCell cell;
    // Floor, not truncation, keeps the phase within 0 to 3 left of or above the view's origin: -1
    // quarter is pixel -1 with phase 3.
    cell.x = std::floor(qx / SPRITE_PHASES);
    cell.y = std::floor(qy / SPRITE_PHASES);
    cell.phase_x = static_cast<int>(qx - cell.x * SPRITE_PHASES);
    cell.phase_y = static_cast<int>(qy - cell.y * SPRITE_PHASES);
    cell.phase = static_cast<std::size_t>(cell.phase_y * SPRITE_PHASES + cell.phase_x);
    return cell;
}

double VehicleLayer::_sprite_half(double radius) const {
    // Rounded up to a whole number so that the picture's corner falls on a whole device pixel and
    // the copy is not smeared. A radius of 2 at a scale of 1.5 gives 3 + 1 = 4, one pixel of it
    // for the soft edge.
    return std::ceil(radius * _sprite_scale) + 1.0;
}

QImage VehicleLayer::_make_disc_sprite(
    double half, const SpriteCell& cell,
    std::span<const std::pair<double, std::uint32_t>> discs) const {
    // The 2 extra pixels take up the phase, which moves the centre right and down by up to 0.75.
    const int size = static_cast<int>(2.0 * half) + 2;
    QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const QPointF centre(half + static_cast<double>(cell.phase_x) / SPRITE_PHASES,
                         half + static_cast<double>(cell.phase_y) / SPRITE_PHASES);
    for (const auto& [radius, rgb] : discs) {
        // The tint goes in here because a copied picture does not pass through _set_brush.
        painter.setBrush(QColor::fromRgba(_tint.applied_to(OPAQUE | rgb)));
        painter.drawEllipse(centre, radius * _sprite_scale, radius * _sprite_scale);
    }
    painter.end();
    // Set only once the drawing is done. The radii already count device pixels, and a painter
    // opened on an image with a ratio would scale them by it again.
    sprite.setDevicePixelRatio(_sprite_ratio);
    return sprite;
}

void VehicleLayer::_paint_hazard(const Vehicle& body) {
    _leave_frame();
    // The lift and the corners below are in map axes, not in the body's frame, so the sign stands
    // upright whichever way the vehicle points.
    const Vec2 c = body.point_behind(body.length * 0.5) + Vec2{0.0, -HAZARD_LIFT};
    const auto triangle = [&](double apex, double half_base, double base_y, std::uint32_t argb) {
        const QPointF points[3] = {_screen(c + Vec2{0.0, apex}),
                                   _screen(c + Vec2{half_base, base_y}),
                                   _screen(c + Vec2{-half_base, base_y})};
        _set_brush(argb);
        _shapes.polygon(points, _argb, _antialiased);
    };
    // The larger dark triangle goes first and shows as a rim around the smaller coloured one; the
    // stroke and the disc then form the exclamation mark.
    triangle(-9.0, 9.0, 6.75, opaque(DARK));
    triangle(-6.5, 6.5, 5.25, opaque(HAZARD));
    _fill_stroke(c + Vec2{0.0, -3.5}, c + Vec2{0.0, 2.0}, 2.0, opaque(BLACK));
    _fill_disc(c + Vec2{0.0, 4.5}, 1.1, opaque(BLACK));
}

// --- primitives --------------------------------------------------------------

void VehicleLayer::_set_brush(std::uint32_t argb) { _argb = _tint.applied_to(argb); }

void VehicleLayer::_enter_frame(const Frame& frame) {
    // Boxes of one body follow each other in the same frame, so the transform is built once and
    // used again. The across axis is derived from the forward one and needs no comparison of its
    // own.
    if (_in_frame && frame.origin.x == _frame_origin.x && frame.origin.y == _frame_origin.y &&
        frame.along.x == _frame_along.x && frame.along.y == _frame_along.y) {
        return;
    }
    // The first two pairs are where one map pixel forward and one across land in the view, and the
    // last pair is the frame's origin there.
    const QTransform to_view(frame.along.x * _zoom, frame.along.y * _zoom, frame.across.x * _zoom,
                             frame.across.y * _zoom, frame.origin.x * _zoom + _offset.x,
                             frame.origin.y * _zoom + _offset.y);
    _frame_to_view = to_view;
    _frame_origin = frame.origin;
    _frame_along = frame.along;
    _in_frame = true;
}

void VehicleLayer::_leave_frame() { _in_frame = false; }

void VehicleLayer::_set_antialiased(bool on) { _antialiased = on; }

void VehicleLayer::_fill_box(const Frame& frame, const Box& box, std::uint32_t argb) {
    // Callers inset boxes by fixed amounts, which can turn them inside out on a small body; such a
    // box is left out, as is one with a NaN corner.
    if (!(box.x1 > box.x0) || !(box.y1 > box.y0)) return;
    // A rectangle in a turned frame goes to the raster engine's line
    // scanner, about a third cheaper than the same four corners as a polygon.
    _enter_frame(frame);
    _set_antialiased(true);
    _set_brush(argb);
    _shapes.rect(_frame_to_view, QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0), _argb,
                 _antialiased);
}

void VehicleLayer::_fill_shadow(const Frame& frame, const Box& box, Vec2 shift,
                                std::uint32_t argb) {
    if (!(box.x1 > box.x0) || !(box.y1 > box.y0)) return;
    // The shadow falls `shift` away on the map, which is this much in the
    // body's own frame.
    const double dx = shift.x * frame.along.x + shift.y * frame.along.y;
    // Each shift is the dot product with one axis, so the shadow falls the same way on the map at
    // any heading. For a body pointing along (0, 1), a shift of (1.5, 1.5) gives a dx of 1.5.
    const double dy = shift.x * frame.across.x + shift.y * frame.across.y;
    // Qt 6.4 hands any translucent anti-aliased fill of more than a few dozen
    // scanline runs to its thread pool and waits for it, which costs tens of
    // microseconds a shadow from zoom 1 on. A faint shadow with hard edges
    // looks the same and fills at once.
    _enter_frame(frame);
    // This stays switched off until the next box turns it on again. Polygons use the setting as
    // they find it, so one written straight after a shadow would have hard edges.
    _set_antialiased(false);
    _set_brush(argb);
    _shapes.rect(_frame_to_view, QRectF(box.x0 + dx, box.y0 + dy, box.x1 - box.x0, box.y1 - box.y0),
                 _argb, _antialiased);
}

void VehicleLayer::_fill_disc(Vec2 centre, double radius, std::uint32_t argb) {
    _leave_frame();
    // The number of corners follows the size on screen, not on the map: a radius of 1.1 is drawn
    // with 10 points at zoom 2 and with 14 at zoom 4.
    const double on_screen = radius * _zoom;
    // Generic because the three circles are arrays of different sizes; each call gets a point
    // array of the matching size without allocating.
    const auto fill = [&](const auto& circle) {
        std::array<QPointF, std::tuple_size_v<std::decay_t<decltype(circle)>>> points;
        for (std::size_t i = 0; i < circle.size(); ++i)
            points[i] = _screen(centre + circle[i] * radius);
        _set_brush(argb);
        _shapes.polygon(points, _argb, _antialiased);
    };
    if (on_screen <= 2.5) {
        fill(CIRCLE_SMALL);
    } else if (on_screen <= 5.0) {
        fill(CIRCLE_MEDIUM);
    } else {
        fill(CIRCLE_LARGE);
    }
}

void VehicleLayer::_fill_stroke(Vec2 from, Vec2 to, double width, std::uint32_t argb) {
    const Vec2 d = to - from;
    const double length = d.length();
    // A stroke without length has no direction to divide out, so nothing is drawn.
    if (length <= 0.0) return;
    Pose pose;
    // Here the frame's origin is the start of the stroke, not its middle, which is why the box
    // runs from 0 to the length. From (0, 0) to (3, 4) the length is 5 and forward is (0.6, 0.8).
    pose.centre = from;
    pose.forward = d / length;
    const double hw = 0.5 * width;
    _fill_box(Frame(pose), {0.0, -hw, length, hw}, argb);
}
