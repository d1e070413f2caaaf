#pragma once

// The light of the game's hour over the world view: bluish at night, warm at
// dawn and dusk, neutral by day. It follows the game clock only, so it holds
// still while the game is paused.

#include <array>
#include <cstdint>

class QImage;
class QPainter;
class QRect;
class QColor;

// Channels from 0 to 1; the tint is always opaque.
struct TintColor {
    double r = 1.0, g = 1.0, b = 1.0;
    constexpr bool operator==(const TintColor&) const = default;
};

class DayNight {
public:
    static constexpr TintColor NIGHT{0.62, 0.67, 0.85};
    static constexpr TintColor TWILIGHT{1.0, 0.86, 0.76};
    static constexpr TintColor DAY{1.0, 1.0, 1.0};

    struct Key {
        double hour;
        TintColor color;
    };
    static constexpr std::array<Key, 8> KEYS{{
        {0.0, NIGHT},
        {4.5, NIGHT},
        {6.0, TWILIGHT},
        {7.5, DAY},
        {17.5, DAY},
        {19.0, TWILIGHT},
        {20.5, NIGHT},
        {24.0, NIGHT},
    }};

    // The tint for a moment of game time (minutes since the game's epoch).
    static TintColor color_at(double game_minutes);
};

QColor tint_to_qcolor(TintColor tint);

// The tint as whole multipliers in 256ths (256 leaves a channel as it is), as
// it is baked into the map's pictures and the colours of what moves over
// them: a channel c becomes (c * level + 128) / 256, never more than one step
// from c times the tint.
struct TintLevels {
    int r = 256, g = 256, b = 256;

    static TintLevels of(TintColor tint);
    bool is_identity() const { return r == 256 && g == 256 && b == 256; }
    // The largest difference of a channel's level.
    int distance_to(const TintLevels& other) const;
    // 0xAARRGGBB with its colour channels multiplied; alpha kept.
    std::uint32_t applied_to(std::uint32_t argb) const;
    bool operator==(const TintLevels&) const = default;
};

// Multiplies the colour channels of a 32-bit picture (RGB32, ARGB32 or
// premultiplied ARGB32) in place, alpha kept: on a premultiplied picture this
// is the tint of whatever it is later laid over. Other formats are left alone.
void apply_tint(QImage& image, const TintLevels& levels);

// Multiplies everything already painted inside `world_area` by the tint.
// The area counts device pixels from the painter's origin, whatever
// transform the painter holds and at whatever pixel ratio it paints, so that
// it can be the world's own pixels exactly. Call it after the world layers
// and before the HUD, so panels stay untinted.
void paint_tint(QPainter& painter, const QRect& world_area, TintColor tint);
