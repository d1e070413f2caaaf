#pragma once

// Placement of a map node inside the node that encloses it: scaled first,
// then rotated, then moved.

#include "platform/geometry.h"

struct Transform2D {
    Vec2 position;
    double rotation =
        0.0;  // radians; with y growing downward a positive angle turns clockwise on screen
    Vec2 scale{1.0, 1.0};

    Vec2 apply(Vec2 local) const;
    bool is_identity() const;
    bool operator==(const Transform2D&) const = default;
};
