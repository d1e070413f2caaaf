#pragma once

// A row of stars for mission records and verdicts: the first ones filled in
// yellow, the rest a faint white outline of the same shape. The star picture
// is "ui/icons/star.svg" tinted per state; without the file the star is
// drawn, so a missing asset never leaves an empty row.

#include <QWidget>

#include "view/city_palette.h"

class StarRow : public QWidget {
    Q_OBJECT
public:
    static constexpr RgbColor FILLED = RgbColor::hex(0xffc72c);
    static constexpr RgbColor EMPTY = {1.0, 1.0, 1.0, 0.22};
    static constexpr int GAP = 4;

    explicit StarRow(int count = 3, int filled = 0, int star_size = 24, QWidget* parent = nullptr);

    int count() const { return _count; }
    int filled() const { return _filled; }
    // Clamped to 0..count.
    void set_filled(int filled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _paint_star(class QPainter& painter, const QRectF& box, RgbColor color) const;

    int _count;
    int _filled;
    int _size;
};
