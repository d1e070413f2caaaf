/*
 * Turns fractions into percent text and packed colours into lighter ones.
 */
#include "ui/hud/sheet_format.h"

#include <cmath>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace SheetFormat {

std::string percent(double value) {
    // NaN passes the first comparison, hence the second test.
    if (value < 0.0 || !std::isfinite(value)) return "\u2013";
    return format("%d%%", static_cast<std::int64_t>(std::lround(value * 100.0)));
}

std::string percent_decimal(double value) { return percent_decimal(value, formats()); }

std::string percent_decimal(double value, const LocaleFormat& format) {
    // Unlike percent(), this lets negative values through to the formatter.
    if (!std::isfinite(value)) return "\u2013";
    return format.decimal(value * 100.0, 1) + "%";
}

RgbColor lightened(std::uint32_t rgb, double amount) {
    // Bits above the 24 colour bits are dropped: 0xff102030 becomes 0x102030.
    return RgbColor::hex(rgb & 0xffffffu).lightened(amount);
}

}  // namespace SheetFormat
