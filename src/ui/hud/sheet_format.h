#pragma once

// The number formats every sheet of the information panel shares.

#include <cstdint>
#include <string>

#include "view/city_palette.h"

namespace SheetFormat {

// "–" for a negative value (the averages' answer when nothing is there to
// average), else the whole percent: 0.857 reads "86%".
std::string percent(double value);
// One decimal, with a decimal comma in Hungarian: 0.085 reads "8.5%" or "8,5%".
std::string percent_decimal(double value);
// A line's or a vehicle's colour as the sheets write its name: lighter, so it
// reads on the dark panel.
RgbColor lightened(std::uint32_t rgb, double amount);

}  // namespace SheetFormat
