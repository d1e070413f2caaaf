/*
 * Makes the three kinds of box and paints them. The factories fill in a BoxStyle, and draw picks
 * the path by its kind: nothing for an empty box, the 3D style's own painting for a raised one,
 * and for a flat one the fill, accent strip and border in that order, each over the last. Fill and
 * border both take their outline from rounded_path.
 */
#include "ui/kit/box_style.h"

#include <QPainter>
#include <algorithm>

BoxStyle BoxStyle::empty(QMargins margins) {
    BoxStyle box;
    box.margins = margins;
    return box;
}

BoxStyle BoxStyle::flat(RgbColor color, double radius, int margin) {
    BoxStyle box;
    box.kind = Kind::FLAT;
    box.color = color;
    box.radii = {radius, radius, radius, radius};
    box.margins = QMargins(margin, margin, margin, margin);
    return box;
}

BoxStyle BoxStyle::raised(const ButtonStyle3D& style) {
    BoxStyle box;
    box.kind = Kind::RAISED;
    box.raised_style = style;
    box.margins = style.margins;
    return box;
}

QPainterPath rounded_path(const QRectF& rect, const std::array<double, 4>& radii) {
    // A radius may reach half the shorter side, so neighbouring corners never overlap: in a 100 by
    // 20 box a radius of 16 becomes 10. The floor of 0 keeps the clamp's range valid when an inset
    // has turned the rectangle inside out.
    const double limit = std::max(std::min(rect.width(), rect.height()) / 2.0, 0.0);
    const auto radius = [&](int corner) { return std::clamp(radii[corner], 0.0, limit); };
    const double tl = radius(BoxStyle::TOP_LEFT), tr = radius(BoxStyle::TOP_RIGHT);
    const double br = radius(BoxStyle::BOTTOM_RIGHT), bl = radius(BoxStyle::BOTTOM_LEFT);
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    QPainterPath path;
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    // Qt counts angles counter-clockwise from three o'clock, so a sweep of -90 runs clockwise,
    // here from the top of the corner's circle to its right side. With a radius of 0 the line
    // before already ends in the corner.
    if (tr > 0) path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    if (br > 0) path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    if (bl > 0) path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    if (tl > 0) path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void BoxStyle::draw(QPainter& painter, const QRectF& rect) const {
    if (kind == Kind::EMPTY || rect.isEmpty()) return;
    if (kind == Kind::RAISED) {
        raised_style.draw(painter, rect);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath path = rounded_path(rect, radii);
    painter.fillPath(path, to_qcolor(color));
    if (accent_edge != Edge::NONE && accent_width > 0.0) {
        // The accent follows the rounded corners, as a thick border would.
        painter.setClipPath(path);
        const QRectF strip = accent_edge == Edge::LEFT
                                 ? QRectF(rect.left(), rect.top(), accent_width, rect.height())
                                 : QRectF(rect.left(), rect.top(), rect.width(), accent_width);
        painter.fillRect(strip, to_qcolor(accent_color));
        painter.setClipping(false);
    }
    if (border_width > 0.0) {
        // A pen paints half its width on either side of the path. Moving the path in by that half,
        // 2 for a border of 4, keeps the stroke inside the box.
        const double inset = border_width / 2.0;
        QPen pen(to_qcolor(border_color), border_width);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded_path(rect.adjusted(inset, inset, -inset, -inset), radii));
    }
    painter.restore();
}
