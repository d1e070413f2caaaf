#pragma once

// What the map view shows of the world: screen = world * zoom + offset, in
// view pixels, over a view of `size` view pixels on a device with the given
// pixel ratio (2 on most phone screens).

#include "platform/geometry.h"

class MapCamera;
class QTransform;

struct CityViewport {
    double zoom = 1.0;
    Vec2 offset;  // the view pixel of the map origin
    Vec2 size;    // view pixels
    double device_pixel_ratio = 1.0;

    static CityViewport of(const MapCamera& camera, double device_pixel_ratio = 1.0);
    // The map area the view covers.
    Rect2 world_area() const;
    // Map coordinates to view pixels.
    QTransform transform() const;
    // Zoom, size and pixel ratio are positive and finite, offset finite.
    bool is_valid() const;
    bool operator==(const CityViewport&) const = default;
};
