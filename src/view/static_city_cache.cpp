/*
 * Draws the static city into one image and copies that image to the screen. Painting first asks
 * whether the image still fits the view; if not, updating either patches the areas whose look
 * changed or draws the whole image, and both ways go through the same drawing routine. The region,
 * zoom and pixel ratio describe the image and change only together with it. The remembered looks
 * and the revision form a snapshot of what was drawn, so they are stored side by side after either
 * kind of drawing.
 */
#include "view/static_city_cache.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "city/city_model.h"
#include "view/city_palette.h"
#include "view/lot_painter.h"

namespace {

// Anti-aliased rims reach this many device pixels past a shape's box.
constexpr double RIM_PIXELS = 2.0;

}  // namespace

// The finite test has to come first: std::max(NaN, 0.0) would return NaN. A margin of -5 becomes
// 0, NaN becomes 320.
StaticCityCache::StaticCityCache(const CityModel& city, double margin)
    : _city(city), _margin(std::isfinite(margin) ? std::max(margin, 0.0) : DEFAULT_MARGIN) {}

// Only raises the flag; the next full redraw rebuilds the outlines and lowers it. It also starts
// out raised, so the first drawing builds them.
void StaticCityCache::invalidate() { _invalidated = true; }

QRectF StaticCityCache::_world_pixels(double zoom) const {
    // Whole pixels only: the picture is then opaque everywhere, and an opaque
    // picture is copied to the screen instead of blended. The world's last
    // fraction of a pixel on the right and at the bottom is left out.
    const Vec2 world = _city.map_size() * zoom;
    return QRectF(0.0, 0.0, std::floor(world.x), std::floor(world.y));
}

// The offset is where the map's origin lands in the view, so its negative is the view's corner in
// zoomed map pixels. Offset (-200, -100) with an 800 x 600 view shows x 200 to 1000 and y 100 to
// 700, then cut to the world.
QRectF StaticCityCache::_needed(const CityViewport& view) const {
    if (!view.is_valid() || !_city.is_loaded()) return {};
    const QRectF shown(-view.offset.x, -view.offset.y, view.size.x, view.size.y);
    return shown.intersected(_world_pixels(view.zoom));
}

bool StaticCityCache::is_stale(const CityViewport& view) const {
    if (!view.is_valid()) return false;  // nothing can be drawn for it
    if (_invalidated || !_has_picture || _city.revision() != _revision) return true;
    // Compared exactly, since the picture is copied without scaling and fits just the zoom it was
    // drawn at.
    if (view.zoom != _zoom || view.device_pixel_ratio != _device_pixel_ratio) return true;
    const QRectF needed = _needed(view);
    // A view wholly off the world needs no pixels, so an empty region is good enough for it.
    if (needed.isEmpty()) return false;
    return !QRectF(_region).contains(needed);
}

void StaticCityCache::update(const CityViewport& view) {
    if (!is_stale(view)) return;
    // Repeats the staleness tests except the revision. When all hold, the revision alone has moved
    // and the existing pixels can be patched.
    const bool same_frame = _has_picture && !_invalidated && view.zoom == _zoom &&
                            view.device_pixel_ratio == _device_pixel_ratio && !_image.isNull() &&
                            (_needed(view).isEmpty() || QRectF(_region).contains(_needed(view)));
    if (same_frame && _geometry.matches(_city)) {
        // Only the land use moved on: repaint what changed, if that is little.
        if (const auto areas = _changed_areas(); areas && _repaint(*areas)) {
            // Without storing the new revision the picture would count as stale again on the next
            // frame.
            _revision = _city.revision();
            _remember_looks();
            return;
        }
    }
    _redraw(view);
}

// Records the new state before the early returns, so _has_picture can be true while the image is
// null. After a failed allocation the empty region contains no needed area, so the next paint
// tries again.
void StaticCityCache::_redraw(const CityViewport& view) {
    if (_invalidated || !_geometry.matches(_city)) {
        _geometry.build(_city);
        ++_geometry_builds;
    }
    _invalidated = false;
    _has_picture = true;
    _revision = _city.revision();
    _zoom = view.zoom;
    _device_pixel_ratio = view.device_pixel_ratio;
    _remember_looks();
    ++_redraws;

    const QRectF needed = _needed(view);
    if (needed.isEmpty()) {
        _region = QRect();
        _image = QImage();
        return;
    }
    // With the default margin, a need of x 200 to 1000 in a world 1000 wide grows to -120 to 1320
    // and is cut back to 0 to 1000. Rounding outward below keeps the whole need inside the region.
    const QRectF wanted = needed.adjusted(-_margin, -_margin, _margin, _margin).intersected(_world_pixels(view.zoom));
    const int left = static_cast<int>(std::floor(wanted.left()));
    const int top = static_cast<int>(std::floor(wanted.top()));
    const int right = static_cast<int>(std::ceil(wanted.right()));
    const int bottom = static_cast<int>(std::ceil(wanted.bottom()));
    _region = QRect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));

    const QSize pixels(static_cast<int>(std::ceil(_region.width() * view.device_pixel_ratio)),
                       static_cast<int>(std::ceil(_region.height() * view.device_pixel_ratio)));
    // The buffer is kept while its size stays the same; the fill below wipes the old pixels.
    if (_image.size() != pixels || _image.format() != QImage::Format_RGB32) {
        _image = QImage(pixels, QImage::Format_RGB32);
    }
    if (_image.isNull()) {  // out of memory: leave the view unpainted rather than crash
        _region = QRect();
        return;
    }
    _image.setDevicePixelRatio(view.device_pixel_ratio);
    _image.fill(to_qcolor(CityPalette::GROUND));
    QPainter painter(&_image);
    _draw(painter, QRect(QPoint(0, 0), _region.size()));
}

void StaticCityCache::_draw(QPainter& painter, const QRect& pixels) {
    // `pixels` is in the picture's own view pixels (its corner at 0, 0).
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.resetTransform();
    // A map point lands at point * zoom - region corner: at zoom 2 with the region starting at
    // 100, map x 60 falls on picture x 20.
    painter.translate(-_region.left(), -_region.top());
    painter.scale(_zoom, _zoom);
    const double rim = RIM_PIXELS / (_zoom * _device_pixel_ratio);
    const Vec2 corner{double(_region.left() + pixels.left()), double(_region.top() + pixels.top())};
    const Rect2 area = Rect2{corner / _zoom, Vec2{double(pixels.width()), double(pixels.height())} / _zoom}.grow(rim);
    _painter.paint(painter, _city, _geometry, area);
}

// Lots and districts are matched by index, so differing counts give nullopt and lead to a full
// redraw. An empty list means something else moved the revision, and then no pixels are touched.
std::optional<std::vector<Rect2>> StaticCityCache::_changed_areas() const {
    const auto& lots = _city.lots();
    const auto& districts = _city.districts();
    if (lots.size() != _lot_looks.size() || districts.size() != _district_zones.size()) return std::nullopt;
    std::vector<Rect2> areas;
    for (std::size_t i = 0; i < districts.size(); ++i) {
        if (districts[i]->zone != _district_zones[i]) areas.push_back(districts[i]->bounds);
    }
    // A building's shadow falls past its plot toward the lower right.
    const double reach = LotPainter::shadow_offset(Lot::MAX_LEVEL);
    // One reach serves both levels: the shadow of the building as last drawn must be painted over
    // too, not only the new one.
    for (std::size_t i = 0; i < lots.size(); ++i) {
        const Lot& lot = *lots[i];
        if (lot.zone == _lot_looks[i].zone && lot.level == _lot_looks[i].level) continue;
        const Rect2 box = lot.bounds();
        areas.push_back(Rect2{box.position, box.size + Vec2{reach, reach}});
    }
    return areas;
}

// Gives up before touching the image, so the caller can still fall back to a full redraw.
bool StaticCityCache::_repaint(const std::vector<Rect2>& areas) {
    if (areas.size() > MAX_REPAINT_AREAS) return false;
    // Whole picture pixels around each area, inside the picture.
    const QRect frame(QPoint(0, 0), _region.size());
    const double rim = RIM_PIXELS / _device_pixel_ratio;
    std::vector<QRect> rects;
    double covered = 0.0;
    for (const Rect2& a : areas) {
        const Vec2 p = a.position * _zoom - Vec2{double(_region.left()), double(_region.top())};
        const Vec2 q = a.end() * _zoom - Vec2{double(_region.left()), double(_region.top())};
        // Both corners belong to the QRect: edges at 10.3 and 20.6 with a rim of 2 give columns 8
        // to 23, 16 wide.
        const QRect r = QRect(QPoint(int(std::floor(p.x - rim)), int(std::floor(p.y - rim))),
                              QPoint(int(std::ceil(q.x + rim)), int(std::ceil(q.y + rim))))
                            .intersected(frame);
        if (r.isEmpty()) continue;
        rects.push_back(r);
        covered += double(r.width()) * r.height();
    }
    // Overlapping rectangles count twice, which tips the choice toward a full redraw. An 800 x 600
    // picture allows 168000 pixels.
    if (covered > MAX_REPAINT_SHARE * double(frame.width()) * frame.height()) return false;
    if (rects.empty()) return true;  // nothing that changed is in the picture
    ++_repaints;
    QPainter painter(&_image);
    for (const QRect& r : rects) {
        painter.setClipRect(r);  // in the picture's view pixels: the transform is still the identity
        _draw(painter, r);
        // The drawing leaves the map transform set; the next clip rectangle would otherwise be
        // read in map units.
        painter.resetTransform();
    }
    return true;
}

void StaticCityCache::_remember_looks() {
    _lot_looks.clear();
    _lot_looks.reserve(_city.lots().size());
    for (const auto& lot : _city.lots()) _lot_looks.push_back(LotLook{lot->zone, lot->level});
    _district_zones.clear();
    for (const auto& d : _city.districts()) _district_zones.push_back(d->zone);
}

void StaticCityCache::paint(QPainter& painter, const CityViewport& view) {
    update(view);
    if (!view.is_valid() || _image.isNull() || _region.isEmpty()) return;
    painter.drawImage(QPointF(view.offset.x + _region.left(), view.offset.y + _region.top()), _image);
}

// Places the old region by the ratio of zooms: a picture drawn at zoom 1 with left 100 and width
// 800 appears at zoom 1.5 from 150, 1200 wide, plus the view's offset.
void StaticCityCache::paint_stretched(QPainter& painter, const CityViewport& view) {
    if (!view.is_valid()) return;
    if (!_has_picture) {
        paint(painter, view);
        return;
    }
    if (_image.isNull() || _region.isEmpty() || _zoom <= 0.0) return;
    const double scale = view.zoom / _zoom;
    const QRectF target(view.offset.x + _region.left() * scale, view.offset.y + _region.top() * scale,
                        _region.width() * scale, _region.height() * scale);
    painter.drawImage(target, _image);
}
