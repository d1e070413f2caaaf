/*
 * Draws a small status bubble for the vehicles in traffic on one chosen line, and finds the bubble
 * under a tapped point. show_line stores weak handles; paint and bus_at both start from line(),
 * which gives null once the line is gone. Both also take the box from bubble_rect and scale(), so
 * what is seen and what can be tapped agree. paint sets a transform per vehicle, after which
 * _paint_bubble works in screen pixels with the vehicle at the origin.
 */
#include "view/vehicle_bubbles.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/text_format.h"
#include "transit/bus.h"
#include "transit/handle.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"

namespace {

QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    // Bits above the low 24 are dropped, so an alpha stored in the number has no effect here;
    // opacity comes from the argument alone.
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QFont bubble_font() {
    QFont font;
    font.setPixelSize(VehicleBubbles::FONT_SIZE);
    return font;
}

double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// The box in screen pixels around the vehicle, which sits at the origin.
constexpr double BOX_LEFT = VehicleBubbles::OFFSET.x - VehicleBubbles::SIZE.x / 2.0;
constexpr double BOX_TOP = VehicleBubbles::OFFSET.y - VehicleBubbles::SIZE.y / 2.0;
constexpr double BOX_RIGHT = BOX_LEFT + VehicleBubbles::SIZE.x;
constexpr double BOX_BOTTOM = BOX_TOP + VehicleBubbles::SIZE.y;

}  // namespace

// _metrics measures the same font that paint sets, which the right-aligned load text depends on.
VehicleBubbles::VehicleBubbles(const TransitNetwork& network)
    : _network(network), _font(bubble_font()), _metrics(_font) {}

void VehicleBubbles::show_line(TransitLine* shown, Bus* selected) {
    _line = _network.shared_line(shown);
    _selected = _network.shared_bus(selected);
}

TransitLine* VehicleBubbles::line() const { return _line.lock().get(); }

double VehicleBubbles::scale() const {
    const double zoom = std::isfinite(camera_zoom) ? camera_zoom : 1.0;
    // Map units per bubble pixel: at zoom 2 this is 0.5, so 10 pixels of bubble span 5 map units.
    // Below MIN_ZOOM the bubbles stop growing on the map.
    return 1.0 / std::max(zoom, MIN_ZOOM);
}

Rect2 VehicleBubbles::bubble_rect(const Bus& bus) const {
    const double s = scale();
    const Vec2 centre = bus.world_position() + OFFSET * s;
    const Vec2 size = SIZE * s;
    return Rect2{centre - size * 0.5, size};
}

// Returns the first hit from the front of the list, which is the bubble painted last. Expired
// handles and vehicles out of traffic are skipped, as in paint.
Bus* VehicleBubbles::bus_at(Vec2 point) const {
    const TransitLine* shown = line();
    if (shown == nullptr) return nullptr;
    const double margin = HIT_MARGIN * scale();
    for (const auto& entry : shown->buses) {
        const auto bus = entry.lock();
        if (!bus || !bus->in_traffic) continue;
        const Rect2 box = bubble_rect(*bus).grow(margin);
        // Both edges count: a tap exactly on the grown edge still hits.
        if (point.x >= box.position.x && point.x <= box.end().x && point.y >= box.position.y &&
            point.y <= box.end().y)
            return bus.get();
    }
    return nullptr;
}

std::uint32_t VehicleBubbles::satisfaction_color(double satisfaction) {
    // The limits belong to the better colour: exactly 0.75 gives COLOR_GOOD and exactly 0.5 gives
    // COLOR_OK.
    if (satisfaction >= 0.75) return COLOR_GOOD;
    if (satisfaction >= 0.5) return COLOR_OK;
    return COLOR_BAD;
}

std::uint32_t VehicleBubbles::load_color(double fill_ratio) {
    // Here a limit belongs to the lower band: exactly 0.9 still gives COLOR_OK and exactly 0.7
    // gives COLOR_BAR_FILL.
    if (fill_ratio > 0.9) return COLOR_BAD;
    if (fill_ratio > 0.7) return COLOR_OK;
    return COLOR_BAR_FILL;
}

std::string VehicleBubbles::satisfaction_text(double satisfaction) {
    // The clamp keeps huge values within what llround can return; 0.756 becomes 75.6 and is then
    // rounded to 76.
    const double percent = std::clamp(finite_or_zero(satisfaction) * 100.0, -1e9, 1e9);
    return format("%d%%", static_cast<long long>(std::llround(percent)));
}

void VehicleBubbles::paint(QPainter& painter, const CityViewport& view) const {
    // Reset before the early return, so the count is 0 when no line is shown or the view is
    // invalid.
    _painted = 0;
    const TransitLine* shown = line();
    if (shown == nullptr || !view.is_valid()) return;
    const Rect2 area = view.world_area();
    const QTransform base = painter.transform();
    const QTransform to_view = view.transform() * base;
    const double s = scale();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(_font);
    // Last to first, so that where bubbles overlap the one on top is the one
    // a tap selects (the earlier vehicle).
    for (auto entry = shown->buses.rbegin(); entry != shown->buses.rend(); ++entry) {
        const auto bus = entry->lock();
        if (!bus || !bus->in_traffic) continue;
        // The box with its border, and the pointer reaching 9 pixels below it.
        Rect2 drawn = bubble_rect(*bus).grow(2.0 * s);
        drawn.size.y += 9.0 * s;
        if (!drawn.intersects(area)) continue;
        const Vec2 at = bus->world_position();
        // Qt applies the left factor first: bubble pixels are scaled by s, moved to the vehicle,
        // then taken through the view and the caller's transform. setTransform replaces the
        // previous vehicle's transform, so nothing adds up from one bubble to the next.
        painter.setTransform(QTransform::fromScale(s, s) * QTransform::fromTranslate(at.x, at.y) *
                             to_view);
        const bool highlighted = handle::same(bus, _selected);
        _paint_bubble(painter, *bus, highlighted ? 0xffffffu : shown->color);
        ++_painted;
    }
    painter.restore();
}

void VehicleBubbles::_paint_bubble(QPainter& painter, const Bus& bus,
                                   std::uint32_t border_rgb) const {
    const QColor border = rgb_color(border_rgb);
    painter.setPen(Qt::NoPen);
    painter.setBrush(border);
    // The tip ends 8 pixels above the vehicle's origin. The box is drawn afterwards, so its border
    // covers the join.
    const QPointF pointer[3] = {{-6.0, BOX_BOTTOM}, {6.0, BOX_BOTTOM}, {0.0, -8.0}};
    painter.drawConvexPolygon(pointer, 3);
    const QRectF box(QPointF(BOX_LEFT, BOX_TOP), QPointF(BOX_RIGHT, BOX_BOTTOM));
    // The border is a filled rectangle 2 pixels larger on each side with the panel laid over it,
    // so a PANEL_ALPHA below 1 lets the border colour show through.
    painter.drawRect(box.adjusted(-2.0, -2.0, 2.0, 2.0));
    painter.setBrush(rgb_color(COLOR_PANEL, PANEL_ALPHA));
    painter.drawRect(box);

    // Satisfaction: the dot and the percentage beside it.
    const double satisfaction = finite_or_zero(bus.satisfaction);
    painter.setBrush(rgb_color(satisfaction_color(satisfaction)));
    painter.drawEllipse(QPointF(BOX_LEFT + 9.0, BOX_TOP + 10.0), 4.5, 4.5);
    const double baseline = BOX_TOP + 15.0;
    painter.setPen(Qt::white);
    painter.drawText(QPointF(BOX_LEFT + 16.0, baseline),
                     QString::fromStdString(satisfaction_text(satisfaction)));

    // Load: riders over places, right-aligned 4 pixels in from the right edge
    // (in a 40-pixel field; a longer figure grows to the left, not out of the box).
    const QString load =
        QString::number(bus.passenger_count()) + u'/' + QString::number(bus.capacity());
    painter.setPen(rgb_color(COLOR_LOAD_TEXT));
    painter.drawText(QPointF(BOX_RIGHT - 4.0 - _metrics.horizontalAdvance(load), baseline), load);

    // The load bar.
    const QRectF bar(BOX_LEFT + 5.0, BOX_BOTTOM - 10.0, SIZE.x - 10.0, 5.0);
    // A ratio of 1.1 draws a full bar and no more, while the text above still shows the real
    // counts. load_color gets the clamped value too.
    const double fill = std::clamp(finite_or_zero(bus.fill_ratio()), 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    // fromRgba keeps the alpha held in the constant, which rgb_color would drop.
    painter.setBrush(QColor::fromRgba(COLOR_BAR_BACK));
    painter.drawRect(bar);
    painter.setBrush(rgb_color(load_color(fill)));
    painter.drawRect(QRectF(bar.left(), bar.top(), bar.width() * fill, bar.height()));
}
