#pragma once

// A background a control draws behind its content: nothing, a flat box with a
// radius per corner, an optional border and an accent edge, or the raised
// look. It also holds the inner margins between its edges and the content.

#include <QMargins>
#include <QPainterPath>
#include <QRectF>
#include <array>

#include "ui/kit/button_style_3d.h"
#include "view/city_palette.h"

class QPainter;

struct BoxStyle {
    enum class Kind { EMPTY, FLAT, RAISED };
    enum class Edge { NONE, LEFT, TOP };
    enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };

    Kind kind = Kind::EMPTY;
    RgbColor color = {0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> radii{};  // by Corner
    double border_width = 0.0;
    RgbColor border_color = {0.0, 0.0, 0.0, 0.0};
    Edge accent_edge = Edge::NONE;
    double accent_width = 0.0;
    RgbColor accent_color = {0.0, 0.0, 0.0, 0.0};
    QMargins margins;
    ButtonStyle3D raised_style;

    static BoxStyle empty(QMargins margins = {});
    static BoxStyle flat(RgbColor color, double radius, int margin);
    static BoxStyle raised(const ButtonStyle3D& style);

    void draw(QPainter& painter, const QRectF& rect) const;
};

// A rectangle with its own radius at each corner (clamped to half the sides).
QPainterPath rounded_path(const QRectF& rect, const std::array<double, 4>& radii);
