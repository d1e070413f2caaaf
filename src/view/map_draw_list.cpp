/*
 * Records fills, multiplies and pictures as steps, then replays them in the order they were added,
 * so a later step paints over an earlier one. Playing reads the list and changes only the painter,
 * so several painters can replay it at once as long as nobody adds or clears steps meanwhile.
 */
#include "view/map_draw_list.h"

#include <QImage>
#include <QPainter>

void MapDrawList::fill(const QRect& area, const QColor& color, std::optional<QRect> clip) {
    if (area.isEmpty()) return;
    _steps.push_back({Kind::FILL, QRectF(area), color, nullptr, clip});
}

void MapDrawList::multiply(const QRect& area, const QColor& color) {
    if (area.isEmpty()) return;
    _steps.push_back({Kind::MULTIPLY, QRectF(area), color, nullptr, {}});
}

void MapDrawList::image(const QRectF& target, const QImage& picture, std::optional<QRect> clip) {
    // Checked here because _play dereferences the stored pointer without a test.
    if (picture.isNull() || target.isEmpty()) return;
    _steps.push_back({Kind::IMAGE, target, {}, &picture, clip});
}

void MapDrawList::play(QPainter& painter) const {
    for (const Step& step : _steps) _play(painter, step);
}

void MapDrawList::play(QPainter& painter, const QRectF& within) const {
    // A band's clip leaves out what falls beyond it at little cost; there
    // are only a few dozen steps.
    (void)within;
    play(painter);
}

QRectF MapDrawList::bounds() const {
    QRect all;
    for (const Step& step : _steps) {
        // Rounds outward so that partly touched pixels count: a target from 0.4 to 10.2 reaches
        // pixels 0 to 10.
        const QRect reach = step.target.toAlignedRect();
        // A step clipped away entirely adds nothing to the union.
        all |= step.clip ? reach.intersected(*step.clip) : reach;
    }
    return QRectF(all);
}

void MapDrawList::_play(QPainter& painter, const Step& step) {
    const bool clipped = step.clip.has_value();
    if (clipped) {
        painter.save();
        // Intersecting keeps the clip the painter came with, such as a band's; replacing it would
        // let the step paint beyond.
        painter.setClipRect(*step.clip, Qt::IntersectClip);
    }
    switch (step.kind) {
        case Kind::FILL:
            painter.fillRect(step.target, step.color);
            break;
        case Kind::MULTIPLY: {
            const QPainter::CompositionMode before = painter.compositionMode();
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(step.target, step.color);
            // Put back by hand, since an unclipped step has no save() to undo it.
            painter.setCompositionMode(before);
            break;
        }
        case Kind::IMAGE:
            // A picture of its own size at a whole pixel goes by a plain copy.
            if (step.target.size() == QSizeF(step.picture->size())) {
                painter.drawImage(step.target.topLeft(), *step.picture);
            } else {
                painter.drawImage(step.target, *step.picture);
            }
            break;
    }
    if (clipped) painter.restore();
}
