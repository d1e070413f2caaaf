/*
 * Turns a plot's centre, rotation and size into corners, and its zone and level into the weight
 * that scales its daily trips. The corners feed both the bounding box and the overlap test, which
 * looks for a gap between two plots along their side normals. Nothing is cached, so a changed
 * field shows in the next call.
 */
#include "city/lot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "city/zone_factor.h"
#include "core/balance.h"
#include "platform/number_rules.h"

namespace {

// Half a pixel of overlap is tolerated so that plots laid edge to edge with
// rounding noise still count as touching.
constexpr double OVERLAP_TOLERANCE = 0.5;

// Starts inside out, so the first projected corner sets both ends.
struct Projection {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
};

Projection project(const std::array<Vec2, 4>& corners, Vec2 axis) {
    Projection p;
    for (const Vec2& c : corners) {
        const double d = c.dot(axis);
        p.lo = std::min(p.lo, d);
        p.hi = std::max(p.hi, d);
    }
    return p;
}

bool separated_on(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b, Vec2 axis) {
    const Projection pa = project(a, axis), pb = project(b, axis);
    // A span of 0 to 44 and one starting at 43.6 count as apart, since 44 <= 44.1; one starting at
    // 43.4 does not, since 44 > 43.9.
    return pa.hi <= pb.lo + OVERLAP_TOLERANCE || pb.hi <= pa.lo + OVERLAP_TOLERANCE;
}

// The normal of the side from corner i to corner i + 1.
Vec2 side_normal(const std::array<Vec2, 4>& c, std::size_t i) {
    // The index does not wrap, so i must stay below 3.
    const Vec2 d = c[i + 1] - c[i];
    // Unit length keeps the projections in pixels, which the overlap tolerance relies on.
    return Vec2{-d.y, d.x}.normalized();
}

std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

bool Lot::is_building() const { return is_building_zone(zone); }

std::array<Vec2, 4> Lot::corners() const {
    const Vec2 along{std::cos(rotation), std::sin(rotation)};
    const Vec2 across{-along.y, along.x};  // rotation + pi/2
    const Vec2 a = along * (size.x * 0.5);
    const Vec2 c = across * (size.y * 0.5);
    return {center - a - c, center + a - c, center + a + c, center - a + c};
}

Rect2 Lot::bounds() const {
    const auto c = corners();
    Rect2 box{c[0], Vec2{}};
    for (std::size_t i = 1; i < c.size(); ++i) box = box.expand(c[i]);
    return box;
}

double Lot::weight() const {
    if (!is_building()) return 0.0;
    // An out-of-range level would otherwise index past the four-entry table.
    const int l = std::clamp(level, MIN_LEVEL, MAX_LEVEL);
    return Balance::BUILDING_LEVEL_MULTIPLIER[static_cast<std::size_t>(l)];
}

double Lot::production() const { return zone_factor(Balance::LOT_PRODUCTION, zone) * weight(); }

double Lot::attraction() const { return zone_factor(Balance::LOT_ATTRACTION, zone) * weight(); }

bool Lot::overlap(const Lot& a, const Lot& b) {
    const auto ca = a.corners(), cb = b.corners();
    for (const auto* c : {&ca, &cb}) {
        // Opposite sides of a rectangle are parallel, so two normals per plot cover every axis;
        // one gap is enough to prove the plots apart.
        for (std::size_t i = 0; i < 2; ++i) {
            if (separated_on(ca, cb, side_normal(*c, i))) return false;
        }
    }
    return true;
}

std::uint64_t Lot::seed_of(Vec2 center) {
    const auto x = static_cast<std::uint64_t>(round_half_away(center.x));
    const auto y = static_cast<std::uint64_t>(round_half_away(center.y));
    return mix64(mix64(x) ^ (y * 0x9e3779b97f4a7c15ULL));
}
