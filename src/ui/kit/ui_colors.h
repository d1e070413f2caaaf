#pragma once

// The shared palette. Colours carry meaning only through these names, so a
// green figure always means the same good thing on every screen.

#include <string_view>

#include "view/city_palette.h"

enum class StaffKind;

class UiColors {
public:
    UiColors() = delete;

    static constexpr RgbColor YELLOW = RgbColor::hex(0xffc72c);
    static constexpr RgbColor ORANGE = RgbColor::hex(0xf28c28);
    static constexpr RgbColor BLUE = RgbColor::hex(0x2e86de);
    static constexpr RgbColor GREEN = RgbColor::hex(0x2ba36b);
    static constexpr RgbColor RED = RgbColor::hex(0xe5534b);
    static constexpr RgbColor HINT = {0.72, 0.76, 0.82, 1.0};
    static constexpr RgbColor DANGER_TEXT = RgbColor::hex(0xff8a80);
    static constexpr RgbColor WARNING_TEXT = RgbColor::hex(0xffb74d);
    static constexpr RgbColor WHITE = RgbColor::hex(0xffffff);

    // The series colour of a staff group, in its charts and chips.
    static RgbColor staff_color(StaffKind kind);

    // A 0-to-1 score (satisfaction, condition, mood) from red through yellow to green.
    static RgbColor mood_color(double value);
};

// "rrggbb" without alpha, as markup colour tags want it.
std::string_view hex_digits_of(RgbColor c, char (&out)[7]);
