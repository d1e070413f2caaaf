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
    // The image's top left lay PAN_MARGIN beyond the view's; a pan since then
    // shifts it by the change of the offset.
    const QPointF origin(offset.x - _image_offset.x - PAN_MARGIN, offset.y - _image_offset.y - PAN_MARGIN);
    const QRectF view_area(QPointF(0.0, 0.0), view);
    // Only the tiles a band touches are laid: most of the view has no tint.
    for (int row = 0; row < _tile_rows; ++row) {
        int col = 0;
        while (col < _tile_cols) {
            if (!_tile(col, row)) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < _tile_cols && _tile(col, row)) ++col;
            const QRect source = QRect(first * TILE, row * TILE, (col - first) * TILE, TILE) & _image.rect();
            const QPointF at = origin + QPointF(source.x(), source.y()) / _image_ratio;
            if (!view_area.intersects(QRectF(at, QSizeF(source.size()) / _image_ratio))) continue;
            painter.drawImage(at, _image, QRectF(source));
        }
    }
}

bool CongestionLayer::_image_fits(double zoom, Vec2 offset, QSizeF view, double ratio) const {
    if (_image.isNull() || _image_redraw != _redraws || _image_zoom != zoom || _image_ratio != ratio) return false;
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
        _image.fill(Qt::transparent);
        _tile_cols = (pixels.width() + TILE - 1) / TILE;
        _tile_rows = (pixels.height() + TILE - 1) / TILE;
        _tiles.assign(static_cast<std::size_t>(_tile_cols) * static_cast<std::size_t>(_tile_rows), 0);
    }
    _image.setDevicePixelRatio(1.0);  // painted in device pixels
    _image_redraw = _redraws;
    _image_zoom = zoom;
    _image_offset = offset;
    _image_ratio = ratio;

    QPainter painter(&_image);
    // Each band is written with its own alpha rather than blended: bands
    // never overlap, and a translucent blend of a large anti-aliased shape
    // waits on Qt's fill threads, many times slower.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    _clear_tiles(painter);
    const double scale = zoom * ratio;
    const QTransform to_pixels(scale, 0.0, 0.0, scale, (offset.x + PAN_MARGIN) * ratio, (offset.y + PAN_MARGIN) * ratio);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(to_pixels);
    const QRectF image_area(QPointF(0.0, 0.0), QSizeF(pixels));
    for (const Band& band : _bands) {
        const QPainterPath& outline = _outline(band.edge_id);
        if (!to_pixels.mapRect(outline.controlPointRect()).intersects(image_area)) continue;
        const Tint& t = band.tint;
        painter.fillPath(outline, QColor::fromRgbF(static_cast<float>(t.color.r), static_cast<float>(t.color.g),
                                                   static_cast<float>(t.color.b), static_cast<float>(t.alpha)));
        _mark_tiles(*_network->edges()[static_cast<std::size_t>(band.edge_id)], to_pixels, scale);
    }
    painter.end();
    _image.setDevicePixelRatio(ratio);
}

void CongestionLayer::_clear_tiles(QPainter& painter) {
    for (int row = 0; row < _tile_rows; ++row) {
        for (int col = 0; col < _tile_cols; ++col) {
            if (_tile(col, row)) painter.fillRect(QRect(col * TILE, row * TILE, TILE, TILE), Qt::transparent);
        }
    }
    std::fill(_tiles.begin(), _tiles.end(), 0);
}

void CongestionLayer::_mark_tiles(const RoadEdge& edge, const QTransform& to_pixels, double scale) {
    // Every segment's box grown by half the band and a pixel of smoothing.
    const double reach = RoadTypes::carriageway_width(edge.road_type) * 0.5 * scale + 1.0;
    for (std::size_t i = 0; i + 1 < edge.trimmed.size(); ++i) {
        const QPointF a = to_pixels.map(QPointF(edge.trimmed[i].x, edge.trimmed[i].y));
        const QPointF b = to_pixels.map(QPointF(edge.trimmed[i + 1].x, edge.trimmed[i + 1].y));
        const int c0 = std::max(0, static_cast<int>(std::floor((std::min(a.x(), b.x()) - reach) / TILE)));
        const int c1 = std::min(_tile_cols - 1, static_cast<int>(std::floor((std::max(a.x(), b.x()) + reach) / TILE)));
        const int r0 = std::max(0, static_cast<int>(std::floor((std::min(a.y(), b.y()) - reach) / TILE)));
        const int r1 = std::min(_tile_rows - 1, static_cast<int>(std::floor((std::max(a.y(), b.y()) + reach) / TILE)));
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) _tiles[static_cast<std::size_t>(row * _tile_cols + col)] = 1;
        }
    }
}
