#include "view/day_night_tint.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "view/city_viewport.h"

namespace {

TintColor mix(TintColor a, TintColor b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

TintColor DayNight::color_at(double game_minutes) {
    double hour = std::fmod(game_minutes / 60.0, 24.0);
    if (hour < 0.0) hour += 24.0;  // a clock before the epoch still has an hour of the day
    for (std::size_t i = 0; i + 1 < KEYS.size(); ++i) {
        const Key& from = KEYS[i];
        const Key& to = KEYS[i + 1];
        if (from.hour <= hour && hour <= to.hour) {
            const double t = (hour - from.hour) / std::max(to.hour - from.hour, 0.001);
            return mix(from.color, to.color, t);
        }
    }
    return DAY;  // only a clock that is not a number lands here
}

QColor tint_to_qcolor(TintColor tint) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(tint.r, 0.0, 1.0)),
                            static_cast<float>(std::clamp(tint.g, 0.0, 1.0)),
                            static_cast<float>(std::clamp(tint.b, 0.0, 1.0)), 1.0f);
}

void paint_tint(QPainter& painter, const QRect& world_area, TintColor tint) {
    if (tint == DayNight::DAY || world_area.isEmpty())
        return;  // multiplying by white changes nothing
    painter.save();
    // One unit a device pixel: a painter on a high-density screen, or on a
    // picture of a higher ratio, scales its own units by the ratio.
    const double ratio = device_pixel_ratio_of(painter);
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(world_area, tint_to_qcolor(tint));
    painter.restore();
}
