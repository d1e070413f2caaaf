/*
 * Works out the longer vector and rectangle operations and the free functions on segments, lines,
 * polygons and curves. Both intersection functions solve for a parameter along the first line with
 * cross products and give nullopt when there is no single crossing. closest_point_on_segment rests
 * on segment_fraction, which projects a point onto a segment and clamps the result. Nothing here
 * keeps state between calls.
 */
#include "platform/geometry.h"

#include <algorithm>

namespace {

// Relative tolerance for "these directions are parallel".
constexpr double PARALLEL_EPS = 1e-12;
// Slack at segment ends so that touching segments meet despite rounding.
constexpr double END_EPS = 1e-12;

}  // namespace

Vec2 Vec2::normalized() const {
    const double len = length();
    // An infinite or NaN length also gives the zero vector, so the division never spreads NaN.
    if (len == 0.0 || !std::isfinite(len)) return {};
    return {x / len, y / len};
}

Vec2 Vec2::rotated(double radians) const {
    const double c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
}

bool Vec2::is_equal_approx(Vec2 o, double eps) const {
    return std::abs(x - o.x) <= eps && std::abs(y - o.y) <= eps;
}

Rect2 Rect2::expand(Vec2 pt) const {
    // A rectangle is held as corner and size, so both corners are widened first and the size comes
    // from their difference.
    const Vec2 lo{std::min(position.x, pt.x), std::min(position.y, pt.y)};
    const Vec2 e = end();
    const Vec2 hi{std::max(e.x, pt.x), std::max(e.y, pt.y)};
    return {lo, hi - lo};
}

Rect2 Rect2::merge(const Rect2& o) const {
    const Vec2 lo{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
    const Vec2 e = end(), oe = o.end();
    const Vec2 hi{std::max(e.x, oe.x), std::max(e.y, oe.y)};
    return {lo, hi - lo};
}

Rect2 Rect2::grow(double by) const {
    return {{position.x - by, position.y - by}, {size.x + 2 * by, size.y + 2 * by}};
}

std::optional<Vec2> segment_intersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
    const Vec2 r = a2 - a1, s = b2 - b1;
    const double denom = r.cross(s);
    // Parallel, collinear or zero-length segments have no single crossing point.
    if (std::abs(denom) <= PARALLEL_EPS * std::sqrt(r.length_squared() * s.length_squared()) ||
        denom == 0.0)
        return std::nullopt;
    // Solves a1 + r*t = b1 + s*u: crossing with s removes u, crossing with r removes t. For
    // (0,0)-(2,2) against (0,2)-(2,0), denom is -8 and both numerators are -4, so t = u = 0.5 and
    // the hit is (1,1).
    const Vec2 d = b1 - a1;
    const double t = d.cross(s) / denom;
    const double u = d.cross(r) / denom;
    // The negated form also rejects a NaN t or u, since each comparison with NaN is false.
    if (!(t >= -END_EPS && t <= 1.0 + END_EPS && u >= -END_EPS && u <= 1.0 + END_EPS))
        return std::nullopt;
    // t may lie outside 0 to 1 by END_EPS; the clamp keeps the hit from passing the ends.
    return a1 + r * std::clamp(t, 0.0, 1.0);
}

std::optional<Vec2> line_intersection(Vec2 p, Vec2 dir_p, Vec2 q, Vec2 dir_q) {
    const double denom = dir_p.cross(dir_q);
    if (std::abs(denom) <=
            PARALLEL_EPS * std::sqrt(dir_p.length_squared() * dir_q.length_squared()) ||
        denom == 0.0)
        return std::nullopt;
    // Only t is needed, and it is not limited: the lines run on both ways from p and q.
    const double t = (q - p).cross(dir_q) / denom;
    const Vec2 hit = p + dir_p * t;
    // Nearly parallel lines can meet so far away that the result overflows.
    if (!std::isfinite(hit.x) || !std::isfinite(hit.y)) return std::nullopt;
    return hit;
}

double segment_fraction(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double len2 = ab.length_squared();
    if (!(len2 > 0.0)) return 0.0;  // a point segment: its start
    // For p = (3,4) on the segment (0,0)-(10,0) this is 30 / 100 = 0.3.
    const double t = (p - a).dot(ab) / len2;
    if (!std::isfinite(t)) return 0.0;
    return std::clamp(t, 0.0, 1.0);
}

Vec2 closest_point_on_segment(Vec2 p, Vec2 a, Vec2 b) {
    const double t = segment_fraction(p, a, b);
    // Returning the end itself keeps it exact, without the rounding of a + (b - a) * t.
    if (t <= 0.0) return a;
    if (t >= 1.0) return b;
    return a + (b - a) * t;
}

bool point_in_polygon(Vec2 p, std::span<const Vec2> polygon) {
    if (polygon.size() < 3) return false;
    // Even-odd rule: count edges crossed by a ray to the right of p.
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested too.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        // An end level with p counts as not above it, so a ray through a vertex does not count one
        // crossing twice. Horizontal edges fail the test, which also keeps b.y - a.y from being
        // zero below.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x_cross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x_cross) inside = !inside;
        }
    }
    return inside;
}

Vec2 cubic_bezier(Vec2 p0, Vec2 c0, Vec2 c1, Vec2 p1, double t) {
    const double u = 1.0 - t;
    return p0 * (u * u * u) + c0 * (3.0 * u * u * t) + c1 * (3.0 * u * t * t) + p1 * (t * t * t);
}

double polygon_area(std::span<const Vec2> polygon) {
    if (polygon.size() < 3) return 0.0;
    double twice = 0.0;
    // Sums the cross products of neighbouring vertices, each twice a signed triangle area. The
    // square (0,0), (1,0), (1,1), (0,1) gives 2, hence area 1; the reverse order gives -1.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].cross(polygon[i]);
    return twice * 0.5;
}
