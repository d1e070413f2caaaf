/*
 * Provides a vector and a rectangle as small value types, with the simple arithmetic inline and
 * constexpr, and declares the functions that combine them into intersection, distance and polygon
 * tests. Rect2 is built on Vec2 and stores a corner with a size, so its far corner is computed on
 * demand. No operation checks for negative sizes or zero divisors; callers that can meet them have
 * to test first.
 */
#pragma once

// Plane geometry on doubles.

#include <cmath>
#include <optional>
#include <span>

// An aggregate: Vec2{x, y}.
struct Vec2 {
    double x = 0, y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }  // per component
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(double s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison of both components; is_equal_approx is the one for computed values.
    constexpr bool operator==(const Vec2&) const = default;

    // hypot avoids the overflow that x * x could cause for large components; length_squared does
    // not.
    double length() const { return std::hypot(x, y); }
    constexpr double length_squared() const { return x * x + y * y; }
    Vec2 normalized() const;  // zero stays zero
    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector with y pointing up: (1,0) cross
    // (0,1) is 1. Zero means parallel, or that one of them is zero.
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    double distance_to(Vec2 o) const { return (o - *this).length(); }
    constexpr double distance_squared_to(Vec2 o) const { return (o - *this).length_squared(); }
    double angle() const { return std::atan2(y, x); }
    // Signed turn from this vector to o, between -pi and pi; neither needs to be normalized.
    double angle_to(Vec2 o) const { return std::atan2(cross(o), dot(o)); }
    Vec2 rotated(double radians) const;
    // t is not clamped, so values outside 0 to 1 run past the ends.
    constexpr Vec2 lerp(Vec2 b, double t) const { return {x + (b.x - x) * t, y + (b.y - y) * t}; }
    constexpr Vec2 orthogonal() const { return {-y, x}; }  // a quarter turn counter-clockwise
    bool is_equal_approx(Vec2 o, double eps = 1e-9) const;
};

constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

// An aggregate: Rect2{{x, y}, {w, h}}.
struct Rect2 {
    // The tests below take position as the corner with the smaller coordinates, which holds only
    // while size is not negative.
    Vec2 position, size;

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5; }
    // Two negative sides would give a positive product, so has_area is the test for emptiness.
    constexpr double area() const { return size.x * size.y; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    // Start edges inside, end edges outside.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Touching edges do not count.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    Rect2 expand(Vec2 pt) const;        // the smallest rectangle holding this one and pt
    Rect2 merge(const Rect2& o) const;  // the smallest rectangle holding both
    Rect2 grow(double by) const;        // each side moved out by `by`
    constexpr bool operator==(const Rect2&) const = default;
};

// Touching ends count as a hit; parallel or overlapping segments give nullopt.
std::optional<Vec2> segment_intersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);
// Takes a point and a direction for each line, not two points; the directions may have any nonzero
// length.
std::optional<Vec2> line_intersection(Vec2 p, Vec2 dir_p, Vec2 q, Vec2 dir_q);
Vec2 closest_point_on_segment(Vec2 p, Vec2 a, Vec2 b);
double segment_fraction(Vec2 p, Vec2 a, Vec2 b);  // t in [0,1] of the closest point
// Fewer than three vertices hold no point. The outline closes itself, so the first vertex need not
// be repeated.
bool point_in_polygon(Vec2 p, std::span<const Vec2> polygon);
// The curve starts at p0 for t = 0 and ends at p1 for t = 1; c0 and c1 pull it and are generally
// not on it.
Vec2 cubic_bezier(Vec2 p0, Vec2 c0, Vec2 c1, Vec2 p1, double t);
// Positive for counter-clockwise vertices with y up, negative for clockwise; take the absolute
// value for a plain size.
double polygon_area(std::span<const Vec2> polygon);  // signed
