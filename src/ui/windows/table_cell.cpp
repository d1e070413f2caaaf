/*
 * Draws a flat box behind a label's text and gives the label the box's own margins, so text and
 * box are set together.
 */
#include "ui/windows/table_cell.h"

#include <QPainter>

TableCell::TableCell(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TableCell::set_box(const BoxStyle& box) {
    _box = box;
    setContentsMargins(box.margins);
    update();
}

void TableCell::set_color(RgbColor color) {
    if (_color == color) return;
    _color = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    setPalette(p);
}

void TableCell::set_pixel_size(int pixels) {
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

void TableCell::paintEvent(QPaintEvent* event) {
    if (_box.kind != BoxStyle::Kind::EMPTY) {
        QPainter painter(this);
        _box.draw(painter, QRectF(rect()));
    }
    // The base class paints the text last so that it lies over the box.
    QLabel::paintEvent(event);
}
