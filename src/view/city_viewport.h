#pragma once

// What the map view shows of the world: screen = world * zoom + offset, in
// view pixels, over a view of `size` view pixels on a device with the given
// pixel ratio (2 on most phone screens).

#include "platform/geometry.h"

class MapCamera;
class QPainter;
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
    // The same view with its offset moved, by at most half a device pixel,
    // onto whole device pixels, so that pictures kept in device pixels are
    // copied to the screen pixel for pixel and everything else drawn over
    // them lines up with them.
    CityViewport on_device_pixels() const;
    // Device pixels per map pixel.
    double device_scale() const { return zoom * device_pixel_ratio; }
    bool operator==(const CityViewport&) const = default;
};

// The part of a painter's matrix below its own transform: from its units to
// the device pixels of what it paints on (the pixel ratio, and the offset of
// a painting redirected into a picture).
QTransform device_part_of(const QPainter& painter);
// Device pixels per view pixel of what the painter paints on, whether it
// paints a widget on a screen of that ratio, a picture of that ratio, or a
// widget rendered into such a picture.
double device_pixel_ratio_of(const QPainter& painter);
