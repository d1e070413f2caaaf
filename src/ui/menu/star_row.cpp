/*
 * Paints a row of equal stars, the first ones in the filled colour. Each star uses the shared SVG
 * renderer as a mask when the file loads, and a computed path otherwise. The count and size are
 * fixed at construction, so changing the filled number needs a repaint but no new layout.
 */
#include "ui/menu/star_row.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/file_roots.h"

namespace {

// The star file, parsed once per asset root.
QSvgRenderer* star_renderer() {
    // The path is the cache key, so a changed asset root reloads the picture. A missing or invalid
    // file leaves the renderer null, and the next call looks for the file again.
    static std::filesystem::path loaded_for;
    static QSvgRenderer* renderer = nullptr;
    const std::filesystem::path file = FileRoots::asset("ui/icons/star.svg");
    if (renderer == nullptr || loaded_for != file) {
        delete renderer;
        renderer = nullptr;
        loaded_for = file;
        std::error_code ec;
        // With an error code passed in, a failed lookup reads as false instead of throwing.
        if (std::filesystem::is_regular_file(file, ec)) {
            renderer = new QSvgRenderer(QString::fromStdString(file.string()));
            if (!renderer->isValid()) {
                delete renderer;
                renderer = nullptr;
            }
        }
    }
    return renderer;
}

// Ten corners, 36 degrees apart from the top, alternate between the outer and inner radius: 20 and
// 9 for a 40-pixel box. The lower points reach only about 16 below the centre against 20 above, so
// the star is moved down by 1.6 to look centred.
QPainterPath drawn_star(const QRectF& box) {
    const QPointF c = box.center();
    const double outer = std::min(box.width(), box.height()) / 2.0;
    const double inner = outer * 0.45;
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5.0;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a) + outer * 0.08);
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

}  // namespace

StarRow::StarRow(int count, int filled, int star_size, QWidget* parent)
    : QWidget(parent), _count(std::max(count, 0)), _filled(0), _size(std::max(star_size, 1)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set_filled(filled);
}

void StarRow::set_filled(int filled) {
    _filled = std::clamp(filled, 0, _count);
    update();
}

QSize StarRow::sizeHint() const {
    // Three stars of 24 need 3 * 24 + 2 * 4 = 80 pixels. Without the zero case an empty row would
    // come out as -4.
    const int width = _count == 0 ? 0 : _count * _size + (_count - 1) * GAP;
    return {width, _size};
}

void StarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - _size) / 2.0;
    for (int i = 0; i < _count; ++i) {
        const QRectF box(i * (_size + GAP), top, _size, _size);
        _paint_star(painter, box, i < _filled ? FILLED : EMPTY);
    }
}

void StarRow::_paint_star(QPainter& painter, const QRectF& box, RgbColor color) const {
    if (QSvgRenderer* svg = star_renderer()) {
        // The picture as a mask, filled with the state's colour.
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels to stay sharp: a star of 24 at ratio 2 gets a 48-pixel image,
        // still drawn as 24.
        QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg->render(&p, QRectF(QPointF(0, 0), box.size()));
        // SourceIn keeps the fill only where the star has coverage, so the file's own colours do
        // not matter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), box.size()), to_qcolor(color));
        p.end();
        painter.drawImage(box.topLeft(), image);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(color));
    painter.drawPath(drawn_star(box));
}
