/*
 * Adds roads, zones and water to a map tree from points given in map coordinates. New nodes go
 * below the current node, and their points are first made relative to it and rounded. The
 * measuring functions work on finished roads and return points from which further roads and
 * outlines are built, so a road has to exist before something can end on it.
 */
#include "map_builder.h"

#include <cmath>
#include <limits>
#include <numbers>

MapFolder& MapBuilder::folder(MapNode& parent, std::string name) {
    return parent.add_child(std::make_unique<MapFolder>(std::move(name)));
}

// The position is given in map coordinates but stored relative to the parent. With a parent at
// (100, 50), a group wanted at (130, 90) stores (30, 40).
MapGroup& MapBuilder::group(MapNode& parent, std::string name, Vec2 position) {
    auto& g = parent.add_child(std::make_unique<MapGroup>(std::move(name)));
    g.transform->position = position - parent.to_map(Vec2{});
    return g;
}

// Nodes below a transformed group store their points relative to it. Only
// moved groups are used, so the inverse is a subtraction.
// Coordinates are kept to a hundredth of a pixel so the file stays readable.
static double round2(double v) { return std::round(v * 100.0) / 100.0; }
static Vec2 round2(Vec2 v) { return {round2(v.x), round2(v.y)}; }

// Map coordinates to those of the current node. The map itself has no offset to take away.
Vec2 MapBuilder::local(Vec2 p) const {
    if (_current == &_map) return round2(p);
    return round2(p - _current->to_map(Vec2{}));
}

// Each handle is a sixth of the way from the previous point to the next, so the curve passes
// through all points without a kink: neighbours at (0, 0) and (60, 30) give handles of (10, 5) and
// (-10, -5). An end point stands in for its missing neighbour. Two points alone stay a straight
// line.
static std::vector<CurvePoint> catmull_rom(const std::vector<Vec2>& p, bool smooth) {
    std::vector<CurvePoint> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        CurvePoint cp{p[i], {}, {}};
        if (smooth && p.size() > 2) {
            const Vec2 prev = i == 0 ? p[0] : p[i - 1];
            const Vec2 next = i + 1 == p.size() ? p[i] : p[i + 1];
            const Vec2 tangent = (next - prev) / 6.0;
            cp.out = round2(tangent);
            cp.in = round2(-tangent);
        }
        out.push_back(cp);
    }
    return out;
}

// Handles come from differences between points, so converting the points first does not change the
// shape.
RoadPath& MapBuilder::road(std::string name, int type, const std::vector<Vec2>& points,
                           bool smooth) {
    auto& r = _current->add_child(std::make_unique<RoadPath>(name));
    r.road_name = std::move(name);
    r.road_type = type;
    std::vector<Vec2> pts;
    for (Vec2 p : points) pts.push_back(local(p));
    r.curve.points = catmull_rom(pts, smooth);
    return r;
}

// Zero degrees points right and 90 points up, because y grows downward: around (330, 830) with
// radius 85, 90 degrees gives (330, 745).
Vec2 MapBuilder::on_circle(Vec2 centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)};
}

RoadPath& MapBuilder::roundabout(std::string name, Vec2 centre, double radius,
                                 double start_degrees) {
    auto& r = _current->add_child(std::make_unique<RoadPath>(name));
    r.road_name = std::move(name);
    r.road_type = ROUNDABOUT;
    // Eight arcs of 45 degrees; the handle length that makes a cubic follow a circle.
    const double k = radius * 4.0 / 3.0 * std::tan(std::numbers::pi / 16.0);
    // Nine points for eight arcs, the last repeating the first to close the circle. Rounding
    // removes the tiny difference that sine and cosine leave after a full turn.
    for (int i = 0; i <= 8; ++i) {
        const double deg = start_degrees + 45.0 * i;
        const double a = deg * std::numbers::pi / 180.0;
        const Vec2 p = on_circle(centre, radius, deg);
        // Angle grows counter-clockwise on screen: direction of travel (-sin, -cos).
        const Vec2 dir{-std::sin(a), -std::cos(a)};
        r.curve.points.push_back({local(p), round2(dir * -k), round2(dir * k)});
    }
    return r;
}

ZoneArea& MapBuilder::zone(std::string area_name, Zone zone, int level,
                           const std::vector<Vec2>& polygon) {
    auto& z = _current->add_child(std::make_unique<ZoneArea>(area_name));
    z.area_name = std::move(area_name);
    z.zone = zone;
    z.level = level;
    for (Vec2 p : polygon) z.polygon.push_back(local(p));
    return z;
}

WaterArea& MapBuilder::water(std::string name, const std::vector<Vec2>& polygon) {
    auto& w = _current->add_child(std::make_unique<WaterArea>(std::move(name)));
    for (Vec2 p : polygon) w.polygon.push_back(local(p));
    return w;
}

// Where the road crosses the column x, choosing the crossing nearest to y_hint. If it does not
// cross, the result is the hint itself, which need not lie on the road.
Vec2 MapBuilder::at_x(const RoadPath& road, double x, double y_hint) {
    const auto pts = road.centerline(0.5);
    Vec2 best{x, y_hint};
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        // A positive product means both ends lie on the same side. Upright pieces are skipped
        // because the division below would be by zero.
        if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
        const double t = (x - a.x) / (b.x - a.x);
        const Vec2 p = a.lerp(b, t);
        if (std::fabs(p.y - y_hint) < best_d) {
            best_d = std::fabs(p.y - y_hint);
            best = p;
        }
    }
    return best;
}

// The same search for a height, with the hint choosing between crossings by x.
Vec2 MapBuilder::at_y(const RoadPath& road, double y, double x_hint) {
    const auto pts = road.centerline(0.5);
    Vec2 best{x_hint, y};
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
        const double t = (y - a.y) / (b.y - a.y);
        const Vec2 p = a.lerp(b, t);
        if (std::fabs(p.x - x_hint) < best_d) {
            best_d = std::fabs(p.x - x_hint);
            best = p;
        }
    }
    return best;
}

// Measures against the pieces between samples, not just the samples, so the result can fall
// between two of them. Without a centre line the point comes back unchanged.
Vec2 MapBuilder::nearest(const RoadPath& road, Vec2 p) {
    const auto pts = road.centerline(0.5);
    Vec2 best = pts.empty() ? p : pts.front();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 c = closest_point_on_segment(p, pts[i], pts[i + 1]);
        if (c.distance_squared_to(p) < best.distance_squared_to(p)) best = c;
    }
    return best;
}

// Borrows a temporary road so that the river is smoothed by the same rule as the streets.
std::vector<Vec2> smooth_points(const std::vector<Vec2>& controls, double spacing) {
    RoadPath tmp;
    tmp.curve.points = catmull_rom(controls, true);
    return tmp.curve.sample_evenly(spacing);
}
