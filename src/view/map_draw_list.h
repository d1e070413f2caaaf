#pragma once

// The steps of one frame's map picture (the tiles, the stretched stand-ins,
// the ground beyond the world and the tint where no tile holds it), written
// down in device pixels instead of painted at once, so that they can be
// played on one painter or on several bands of the screen at the same time.
// The pictures are borrowed: they must outlive the play.

#include <QColor>
#include <QRect>
#include <QRectF>
#include <optional>
#include <vector>

#include "view/band_painter.h"

class QImage;
class QPainter;

class MapDrawList : public BandSteps {
public:
    void clear() { _steps.clear(); }
    bool empty() const override { return _steps.empty(); }

    void fill(const QRect& area, const QColor& color, std::optional<QRect> clip = {});
    // Multiplies what lies there by the colour: the night over the world.
    void multiply(const QRect& area, const QColor& color);
    // A picture copied when `target` is its own size, else stretched to it.
    void image(const QRectF& target, const QImage& picture, std::optional<QRect> clip = {});

    // Plays the steps on a painter whose units are device pixels.
    void play(QPainter& painter, const QRectF& within) const override;
    void play(QPainter& painter) const;
    QRectF bounds() const override;

private:
    enum class Kind { FILL, MULTIPLY, IMAGE };
    struct Step {
        Kind kind = Kind::FILL;
        QRectF target;
        QColor color;
        const QImage* picture = nullptr;
        std::optional<QRect> clip;
    };
    std::vector<Step> _steps;

    static void _play(QPainter& painter, const Step& step);
};
