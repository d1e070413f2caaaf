#include "view/city_viewport.h"

#include <QTransform>
#include <cmath>

#include "view/map_camera.h"

CityViewport CityViewport::of(const MapCamera& camera, double device_pixel_ratio) {
    return CityViewport{camera.zoom(), camera.offset(), camera.view_size(), device_pixel_ratio};
}

Rect2 CityViewport::world_area() const {
    if (!is_valid()) return {};
    return Rect2{(Vec2{} - offset) / zoom, size / zoom};
}

QTransform CityViewport::transform() const { return QTransform(zoom, 0.0, 0.0, zoom, offset.x, offset.y); }

bool CityViewport::is_valid() const {
    return std::isfinite(zoom) && zoom > 0.0 && std::isfinite(offset.x) && std::isfinite(offset.y) &&
           std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0 && size.y > 0.0 &&
           std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0.0;
}
