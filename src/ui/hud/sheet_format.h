#pragma once

// The number formats every sheet of the information panel shares.

#include <cstdint>
#include <string>

#include "platform/locale_format.h"
#include "view/city_palette.h"

namespace SheetFormat {

// "–" for a negative value (the averages' answer when nothing is there to
// average), else the whole percent: 0.857 reads "86%".
std::string percent(double value);
// One decimal with the language's decimal point: 0.085 reads "8.5%" or "8,5%".
std::string percent_decimal(double value);  // in the table's language
std::string percent_decimal(double value, const LocaleFormat& format);
// A line's or a vehicle's colour as the sheets write its name: lighter, so it
// reads on the dark panel.
RgbColor lightened(std::uint32_t rgb, double amount);

}  // namespace SheetFormat
