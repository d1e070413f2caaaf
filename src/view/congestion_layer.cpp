#include "view/congestion_layer.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"
#include "view/map_camera.h"

namespace {

// The painted area in the painter's own pixels: an image counts device
// pixels, a widget already counts logical ones.
QSizeF view_size_of(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QSizeF size(device->width(), device->height());
    const bool counts_device_pixels = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    return counts_device_pixels ? size / device->devicePixelRatio() : size;
}

}  // namespace

void CongestionLayer::setup(const RoadNetwork& network) {
    _network = &network;
    _countdown = 0.0;
    _redraws = 0;
    _bands.clear();
    _outlines.clear();
    _image_redraw = -1;
}

std::optional<CongestionLayer::Tint> CongestionLayer::tint_for(double congestion) {
    if (!(congestion >= SHOW_FROM)) return std::nullopt;
    const double strength = std::clamp((congestion - SHOW_FROM) / (1.0 - SHOW_FROM), 0.0, 1.0);
    const auto mix = [strength](double busy, double jam) { return busy + (jam - busy) * strength; };
    Tint tint;
    tint.color = {mix(COLOR_BUSY.r, COLOR_JAM.r), mix(COLOR_BUSY.g, COLOR_JAM.g), mix(COLOR_BUSY.b, COLOR_JAM.b)};
    tint.alpha = ALPHA_BUSY + (ALPHA_JAM - ALPHA_BUSY) * strength;
    return tint;
}

bool CongestionLayer::advance(double real_seconds) {
    if (!_network) return false;
    // A frame time that is not a number must not stop the countdown for good.
    if (std::isfinite(real_seconds)) _countdown -= real_seconds;
    // Thirty frames of 1/60 s sum to a hair short of half a second; they
    // still count as half a second.
    constexpr double ROUNDING = 1e-9;
    if (_countdown > ROUNDING) return false;
    _countdown = REDRAW_SECONDS;
    _redraw();
    return true;
}

void CongestionLayer::_redraw() {
    ++_redraws;
    _bands.clear();
    for (const auto& edge : _network->edges()) {
        if (edge->trimmed.size() < 2) continue;
        const std::optional<Tint> tint = tint_for(edge->congestion);
        if (tint) _bands.push_back({edge->id, *tint});
    }
}

const QPainterPath& CongestionLayer::_outline(int edge_id) {
    if (_outlines.size() < _network->edges().size()) _outlines.resize(_network->edges().size());
    std::optional<QPainterPath>& slot = _outlines[static_cast<std::size_t>(edge_id)];
    if (!slot) {
        const RoadEdge& edge = *_network->edges()[static_cast<std::size_t>(edge_id)];
        QPainterPath line;
        line.moveTo(edge.trimmed.front().x, edge.trimmed.front().y);
        for (std::size_t i = 1; i < edge.trimmed.size(); ++i) line.lineTo(edge.trimmed[i].x, edge.trimmed[i].y);
        QPainterPathStroker stroker;
        stroker.setWidth(RoadTypes::carriageway_width(edge.road_type));
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        slot = stroker.createStroke(line);
    }
    return *slot;
}

void CongestionLayer::paint(QPainter& painter, const MapCamera& camera) {
    paint(painter, camera.zoom(), camera.offset());
}

void CongestionLayer::paint(QPainter& painter, double zoom, Vec2 offset) {
    if (!_network || _redraws == 0 || _bands.empty()) return;
    if (!(zoom > 0.0) || !std::isfinite(zoom) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    const QSizeF view = view_size_of(painter);
    const double ratio = painter.device()->devicePixelRatio();
    if (!_image_fits(zoom, offset, view, ratio)) _fill_image(zoom, offset, view, ratio);
    if (_image_used.isEmpty()) return;
    // The image's top left lay PAN_MARGIN beyond the view's; a pan since then
    // shifts it by the change of the offset.
    const QPointF shift(offset.x - _image_offset.x - PAN_MARGIN, offset.y - _image_offset.y - PAN_MARGIN);
    const QRectF source(_image_used.topLeft() * _image_ratio, _image_used.size() * _image_ratio);
    painter.drawImage(shift + _image_used.topLeft(), _image, source);
}

bool CongestionLayer::_image_fits(double zoom, Vec2 offset, QSizeF view, double ratio) const {
    if (_image_redraw != _redraws || _image_zoom != zoom || _image_ratio != ratio) return false;
    const double image_w = _image.width() / ratio;
    const double image_h = _image.height() / ratio;
    if (view.width() + 2.0 * PAN_MARGIN > image_w + 0.5 || view.height() + 2.0 * PAN_MARGIN > image_h + 0.5) {
        return false;
    }
    return std::abs(offset.x - _image_offset.x) <= PAN_MARGIN && std::abs(offset.y - _image_offset.y) <= PAN_MARGIN;
}

void CongestionLayer::_fill_image(double zoom, Vec2 offset, QSizeF view, double ratio) {
    const QSize pixels(static_cast<int>(std::ceil((view.width() + 2.0 * PAN_MARGIN) * ratio)),
                       static_cast<int>(std::ceil((view.height() + 2.0 * PAN_MARGIN) * ratio)));
    if (_image.size() != pixels || _image.format() != QImage::Format_ARGB32_Premultiplied) {
        _image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    _image.setDevicePixelRatio(ratio);
    _image.fill(Qt::transparent);
    _image_redraw = _redraws;
    _image_zoom = zoom;
    _image_offset = offset;
    _image_ratio = ratio;
    _image_used = QRectF();

    const QTransform to_image(zoom, 0.0, 0.0, zoom, offset.x + PAN_MARGIN, offset.y + PAN_MARGIN);
    const QRectF image_area(QPointF(0.0, 0.0), QSizeF(pixels) / ratio);
    QPainter painter(&_image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setTransform(to_image);
    for (const Band& band : _bands) {
        const QPainterPath& outline = _outline(band.edge_id);
        const QRectF on_image = to_image.mapRect(outline.controlPointRect()) & image_area;
        if (on_image.isEmpty()) continue;
        _image_used |= on_image;
        const Tint& t = band.tint;
        painter.fillPath(outline, QColor::fromRgbF(static_cast<float>(t.color.r), static_cast<float>(t.color.g),
                                                   static_cast<float>(t.color.b), static_cast<float>(t.alpha)));
    }
    // Whole pixels, so the laid image is never resampled.
    _image_used = QRectF(QPointF(std::floor(_image_used.left()), std::floor(_image_used.top())),
                         QPointF(std::ceil(_image_used.right()), std::ceil(_image_used.bottom()))) &
                  image_area;
}
