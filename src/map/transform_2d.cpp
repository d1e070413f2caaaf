/*
 * Carries local points outward: (1, 0) with scale (2, 2), a quarter turn and position (5, 5) lands
 * at (5, 7), give or take rounding.
 */
#include "map/transform_2d.h"

#include <cmath>

Vec2 Transform2D::apply(Vec2 local) const {
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    const Vec2 scaled = local * scale;
    return {position.x + scaled.x * c - scaled.y * s, position.y + scaled.x * s + scaled.y * c};
}

// The comparison is exact, so a rotation by a full turn does not count as identity.
bool Transform2D::is_identity() const {
    return position == Vec2{} && rotation == 0.0 && scale == Vec2{1.0, 1.0};
}
