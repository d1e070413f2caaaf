#include "view/day_night_tint.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSysInfo>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "view/city_viewport.h"

namespace {

TintColor mix(TintColor a, TintColor b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

int level_of(double channel) {
    if (!std::isfinite(channel)) return 256;
    return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 256.0));
}

std::uint32_t scaled(std::uint32_t channel, std::uint32_t level) {
    return (channel * level + 128u) >> 8;
}

// One row of pixels, byte by byte in memory order, so that the compiler
// turns it into vector multiplies; `levels` holds the four multipliers in the
// order the channels lie in memory.
void tint_row(unsigned char* row, std::size_t bytes, const std::array<std::uint16_t, 4>& levels) {
    for (std::size_t i = 0; i + 4 <= bytes; i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            row[i + c] = static_cast<unsigned char>((row[i + c] * levels[c] + 128u) >> 8);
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

TintLevels TintLevels::of(TintColor tint) {
    return {level_of(tint.r), level_of(tint.g), level_of(tint.b)};
}

int TintLevels::distance_to(const TintLevels& other) const {
    return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)});
}

std::uint32_t TintLevels::applied_to(std::uint32_t argb) const {
    const auto level = [](int l) { return static_cast<std::uint32_t>(std::clamp(l, 0, 256)); };
    return (argb & 0xff000000u) | (scaled((argb >> 16) & 0xffu, level(r)) << 16) |
           (scaled((argb >> 8) & 0xffu, level(g)) << 8) | scaled(argb & 0xffu, level(b));
}

void apply_tint(QImage& image, const TintLevels& levels) {
    if (levels.is_identity() || image.isNull() || image.depth() != 32) return;
    const auto level = [](int l) { return static_cast<std::uint16_t>(std::clamp(l, 0, 256)); };
    // 0xAARRGGBB words: blue first in memory on a little-endian machine.
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const std::array<std::uint16_t, 4> order =
        little
            ? std::array<std::uint16_t, 4>{level(levels.b), level(levels.g), level(levels.r), 256}
            : std::array<std::uint16_t, 4>{256, level(levels.r), level(levels.g), level(levels.b)};
    const auto bytes = static_cast<std::size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) tint_row(image.scanLine(y), bytes, order);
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
