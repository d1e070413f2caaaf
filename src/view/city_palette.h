#pragma once

// The colours of the static city picture and the small colour arithmetic the
// buildings use (a darker ridge, a lighter rooftop). Kept free of Qt so the
// table can be checked on its own; to_qcolor turns an entry into a QColor.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "map/zone.h"

class QColor;

// Channels from 0 to 1.
struct RgbColor {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;

    // 0xRRGGBB with an optional alpha.
    static constexpr RgbColor hex(std::uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                alpha};
    }
    // Each channel multiplied by 1 - x.
    constexpr RgbColor darkened(double x) const {
        return {r * (1 - x), g * (1 - x), b * (1 - x), a};
    }
    // Each channel moved a fraction x of the way to 1.
    constexpr RgbColor lightened(double x) const {
        return {r + (1 - r) * x, g + (1 - g) * x, b + (1 - b) * x, a};
    }
    // Linear per channel, alpha included; t = 0 is this colour.
    constexpr RgbColor mixed(RgbColor o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr bool operator==(const RgbColor&) const = default;
};

QColor to_qcolor(RgbColor c);

class CityPalette {
public:
    static constexpr RgbColor GROUND = RgbColor::hex(0x9cc77a);
    static constexpr RgbColor WATER = RgbColor::hex(0x4f8fc0);
    static constexpr RgbColor WAVE = RgbColor::hex(0xffffff, 0.2);
    static constexpr RgbColor SIDEWALK = RgbColor::hex(0xc9c3b4);
    static constexpr RgbColor ASPHALT = RgbColor::hex(0x4a4f57);
    static constexpr RgbColor LANE = RgbColor::hex(0xffffff, 0.6);
    static constexpr RgbColor MEDIAN = RgbColor::hex(0x86b562);
    static constexpr RgbColor RAILING = RgbColor::hex(0x8a8f96);
    static constexpr RgbColor TREE = RgbColor::hex(0x4d8a3b);
    static constexpr RgbColor TREE_LIGHT = RgbColor::hex(0x6aa951);
    static constexpr RgbColor SHADOW = RgbColor::hex(0x000000, 0.18);
    static constexpr RgbColor WHITE = RgbColor::hex(0xffffff);

    // Blocks of flats.
    static constexpr RgbColor FLATS_ROOF = RgbColor::hex(0xb8ad9c);
    static constexpr RgbColor FLATS_OUTLINE = RgbColor::hex(0xcfc5b4);
    // The glass band of a department store.
    static constexpr RgbColor GLASS = RgbColor::hex(0xa7d3e0);
    // Abandoned buildings.
    static constexpr RgbColor DERELICT_GREY = RgbColor::hex(0xbebebe);  // 190 in every channel
    static constexpr RgbColor DERELICT_BODY = RgbColor::hex(0x7a7570);
    static constexpr RgbColor DERELICT_CROSS = RgbColor::hex(0x4b4744);
    static constexpr RgbColor WEED = RgbColor::hex(0x6f7d4a);

    static constexpr std::array<RgbColor, 5> ROOFS_RESIDENTIAL{
        RgbColor::hex(0xc0583f), RgbColor::hex(0xd27a4a), RgbColor::hex(0xa8553a),
        RgbColor::hex(0xb9654a), RgbColor::hex(0x9c4a3c)};
    static constexpr std::array<RgbColor, 4> ROOFS_OFFICE{
        RgbColor::hex(0x7d8ea3), RgbColor::hex(0x6b7b8f), RgbColor::hex(0x94a3b8),
        RgbColor::hex(0x5f6f84)};
    static constexpr std::array<RgbColor, 4> ROOFS_COMMERCIAL{
        RgbColor::hex(0xd9a441), RgbColor::hex(0x4fa3a5), RgbColor::hex(0xc9784d),
        RgbColor::hex(0x8fae4a)};

    // The land colour of a zone, for district land and lot plots; depot
    // ground, paved over, has none of its own and shows the plain ground.
    static RgbColor zone_ground(Zone zone);
    // The roof palette of a building zone; empty for any other zone.
    static std::span<const RgbColor> roofs(Zone zone);
};
