#pragma once

// What a dragged map item looks like while the pointer moves it: a stroke
// through map points (for a route, from the point before the bend through the
// bend to the point after it) and a handle at the point it would be dropped
// on. `fits` is false where a drop would be refused, so the player sees that
// before letting go.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

struct DragPreview {
    std::vector<Vec2> stroke;
    Vec2 handle;
    bool fits = false;
    std::uint32_t color = 0;  // 0xRRGGBB of the dragged item

    bool empty() const { return stroke.size() < 2; }
};
