#pragma once

// The raised, glossy button look: a gradient body with a bright top edge and
// rounded corners over a soft drop shadow; pressed, the body sinks onto its
// shadow. Each distinct look is rendered once, pixel by pixel, into a small
// picture that every button of that look stretches as a nine-patch, so a
// hundred buttons cost one picture.

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QRectF>
#include <string>

#include "view/city_palette.h"

class QPainter;
class KitButton;

struct ButtonStyle3D {
    // Settings beyond these come from a hand-edited theme; larger ones would
    // only allocate a huge picture for nothing.
    static constexpr double MAX_RADIUS = 256.0;
    static constexpr double MAX_DEPTH = 64.0;

    RgbColor top_color = RgbColor::hex(0x45607e);
    RgbColor bottom_color = RgbColor::hex(0x243549);
    double depth = 5.0;
    double shadow_alpha = 0.38;
    double corner_radius = 12.0;
    bool pressed = false;
    // Space between the background's edges and the button's text.
    QMargins margins{16, 8, 16, 13};

    // A raised look in these colours; pressed, the text moves down with the body
    // while the margins keep the same sum, so the size hint never jumps.
    static ButtonStyle3D colored(RgbColor top, RgbColor bottom, bool pressed = false);
    // Gives the button the raised look in all four states with white text.
    static void paint(KitButton* button, RgbColor top, RgbColor bottom);

    // The settings as drawn: a NaN or negative depth, radius or opacity from a
    // theme is taken as 0 (and the upper ends are capped).
    ButtonStyle3D sanitized() const;
    std::string cache_key() const;

    // The picture of these settings, rendered on the first request.
    const QImage& picture() const;
    // Draws the picture stretched over the rectangle as a nine-patch.
    void draw(QPainter& painter, const QRectF& rect) const;

    // The nine-patch borders in picture pixels: left, top, right, bottom.
    QMargins borders() const;
    // The borders used on a target: scaled down in proportion when the target
    // is too small for them, so corners never overlap.
    static QMargins fitted_borders(QMargins borders, QSize target);

    static QImage render(const ButtonStyle3D& style);
    static std::size_t cache_size();

private:
    const struct CacheEntry& _entry() const;
};

// Coverage of a point by a rounded rectangle: 1 inside, 0 outside, a one-pixel
// antialiased edge between.
double rounded_rect_coverage(double px, double py, const QRectF& rect, double radius);
