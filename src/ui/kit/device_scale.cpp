/*
 * Takes the scale from the painter's device transform, giving `fallback` also for mirrored, zero,
 * NaN or unevenly scaled axes.
 */
#include "ui/kit/device_scale.h"

#include <QPainter>
#include <QTransform>

qreal device_scale(const QPainter& painter, qreal fallback) {
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale) return fallback;
    const qreal sx = t.m11();
    const qreal sy = t.m22();
    if (!(sx > 0.0) || !qFuzzyCompare(sx, sy)) return fallback;
    return sx;
}
