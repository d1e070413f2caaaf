#include "view/city_viewport.h"

#include <QPainter>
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

QTransform CityViewport::transform() const {
    return QTransform(zoom, 0.0, 0.0, zoom, offset.x, offset.y);
}

bool CityViewport::is_valid() const {
    return std::isfinite(zoom) && zoom > 0.0 && std::isfinite(offset.x) &&
           std::isfinite(offset.y) && std::isfinite(size.x) && std::isfinite(size.y) &&
           size.x > 0.0 && size.y > 0.0 && std::isfinite(device_pixel_ratio) &&
           device_pixel_ratio > 0.0;
}

CityViewport CityViewport::on_device_pixels() const {
    if (!is_valid()) return *this;
    CityViewport snapped = *this;
    snapped.offset =
        Vec2{std::round(offset.x * device_pixel_ratio), std::round(offset.y * device_pixel_ratio)} /
        device_pixel_ratio;
    return snapped;
}

QTransform device_part_of(const QPainter& painter) {
    // Qt's device transform is the painter's whole matrix: its own transform,
    // then the pixel ratio and where a redirected painting lands.
    bool invertible = false;
    const QTransform world = painter.worldTransform().inverted(&invertible);
    return invertible ? world * painter.deviceTransform() : QTransform();
}

double device_pixel_ratio_of(const QPainter& painter) {
    // The device part holds the ratio whichever way the painting is
    // redirected; a widget rendered into a picture reports its screen's ratio
    // as its own, not the picture's.
    const double ratio = std::sqrt(std::abs(device_part_of(painter).determinant()));
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}
