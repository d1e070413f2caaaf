#include "view/static_city_cache.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "city/city_model.h"
#include "view/city_painter.h"

StaticCityCache::StaticCityCache(const CityModel& city, double margin)
    : _city(city), _margin(std::isfinite(margin) ? std::max(margin, 0.0) : DEFAULT_MARGIN) {}

void StaticCityCache::invalidate() { _invalidated = true; }

QRectF StaticCityCache::_needed(const CityViewport& view) const {
    if (!view.is_valid() || !_city.is_loaded()) return {};
    const Vec2 world = _city.map_size() * view.zoom;
    const QRectF shown(-view.offset.x, -view.offset.y, view.size.x, view.size.y);
    return shown.intersected(QRectF(0.0, 0.0, world.x, world.y));
}

bool StaticCityCache::is_stale(const CityViewport& view) const {
    if (!view.is_valid()) return false;  // nothing can be drawn for it
    if (_invalidated || !_has_picture || _city.revision() != _revision) return true;
    if (view.zoom != _zoom || view.device_pixel_ratio != _device_pixel_ratio) return true;
    const QRectF needed = _needed(view);
    if (needed.isEmpty()) return false;
    return !QRectF(_region).contains(needed);
}

void StaticCityCache::update(const CityViewport& view) {
    if (is_stale(view)) _redraw(view);
}

void StaticCityCache::_redraw(const CityViewport& view) {
    if (_invalidated || _city.revision() != _revision || !_geometry.is_built()) {
        // Land use changes keep the outlines; a newly loaded map does not.
        if (_invalidated || !_geometry.matches(_city)) {
            _geometry.build(_city);
            ++_geometry_builds;
        }
    }
    _invalidated = false;
    _has_picture = true;
    _revision = _city.revision();
    _zoom = view.zoom;
    _device_pixel_ratio = view.device_pixel_ratio;
    ++_redraws;

    const QRectF needed = _needed(view);
    if (needed.isEmpty()) {
        _region = QRect();
        _image = QImage();
        return;
    }
    const Vec2 world = _city.map_size() * view.zoom;
    const QRectF wanted = needed.adjusted(-_margin, -_margin, _margin, _margin)
                              .intersected(QRectF(0.0, 0.0, world.x, world.y));
    const int left = static_cast<int>(std::floor(wanted.left()));
    const int top = static_cast<int>(std::floor(wanted.top()));
    const int right = static_cast<int>(std::ceil(wanted.right()));
    const int bottom = static_cast<int>(std::ceil(wanted.bottom()));
    _region = QRect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));

    const QSize pixels(static_cast<int>(std::ceil(_region.width() * view.device_pixel_ratio)),
                       static_cast<int>(std::ceil(_region.height() * view.device_pixel_ratio)));
    if (_image.size() != pixels || _image.format() != QImage::Format_ARGB32_Premultiplied) {
        _image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    if (_image.isNull()) {  // out of memory: leave the view unpainted rather than crash
        _region = QRect();
        return;
    }
    _image.setDevicePixelRatio(view.device_pixel_ratio);
    _image.fill(Qt::transparent);

    QPainter painter(&_image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-_region.left(), -_region.top());
    painter.scale(view.zoom, view.zoom);
    const Rect2 area{Vec2{double(_region.left()), double(_region.top())} / view.zoom,
                     Vec2{double(_region.width()), double(_region.height())} / view.zoom};
    CityPainter::paint(painter, _city, _geometry, area);
}

void StaticCityCache::paint(QPainter& painter, const CityViewport& view) {
    update(view);
    if (!view.is_valid() || _image.isNull() || _region.isEmpty()) return;
    painter.drawImage(QPointF(view.offset.x + _region.left(), view.offset.y + _region.top()), _image);
}

void StaticCityCache::paint_stretched(QPainter& painter, const CityViewport& view) {
    if (!view.is_valid()) return;
    if (!_has_picture || _zoom <= 0.0) {
        paint(painter, view);
        return;
    }
    if (_image.isNull() || _region.isEmpty()) return;
    const double scale = view.zoom / _zoom;
    const QRectF target(view.offset.x + _region.left() * scale, view.offset.y + _region.top() * scale,
                        _region.width() * scale, _region.height() * scale);
    painter.drawImage(target, _image);
}
