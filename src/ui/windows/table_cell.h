#pragma once

// One cell of the money tables: a plain-text label that draws a flat box
// behind its text, so that the cells of a total row join into one band.

#include <QLabel>

#include "ui/kit/box_style.h"

class TableCell : public QLabel {
    Q_OBJECT
public:
    explicit TableCell(QWidget* parent = nullptr);

    void set_box(const BoxStyle& box);
    const BoxStyle& box() const { return _box; }
    void set_color(RgbColor color);
    RgbColor color() const { return _color; }
    void set_pixel_size(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxStyle _box;
    RgbColor _color = RgbColor::hex(0xffffff);
};
