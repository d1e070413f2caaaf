/*
 * Picks palette colours for staff groups and scores, and writes a colour as hex digits into a
 * buffer of the caller.
 */
#include "ui/kit/ui_colors.h"

#include <algorithm>
#include <cmath>

#include "transit/staff.h"

RgbColor UiColors::staff_color(StaffKind kind) {
    switch (kind) {
        case StaffKind::DRIVERS:
            return YELLOW;
        case StaffKind::WORKERS:
            return GREEN;
        case StaffKind::MECHANICS:
            return BLUE;
    }
    return HINT;
}

RgbColor UiColors::mood_color(double value) {
    // std::clamp lets NaN through, so it is replaced first; infinities also become 0 and show red.
    if (!std::isfinite(value)) value = 0.0;
    value = std::clamp(value, 0.0, 1.0);
    // 0.25 is halfway from red to yellow, 0.625 halfway from yellow to green.
    if (value <= 0.5) return RED.mixed(YELLOW, value / 0.5);
    if (value <= 0.75) return YELLOW.mixed(GREEN, (value - 0.5) / 0.25);
    return GREEN;
}

std::string_view hex_digits_of(RgbColor c, char (&out)[7]) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    const double channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const int v = static_cast<int>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255.0));
        out[2 * i] = DIGITS[v >> 4];
        out[2 * i + 1] = DIGITS[v & 15];
    }
    out[6] = '\0';
    // The view points into `out` and is valid only as long as that buffer.
    return std::string_view(out, 6);
}
