#pragma once

// Small text rules the management windows share: whole percentages, the
// dash for a figure that does not exist yet, and keys filled with arguments.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_format.h"

// "%d%%" of the share × 100, rounded.
std::string percent_text(double share);
// The same, or "–" for the no-data value (any negative share).
std::string percent_or_dash(double share);
// A translated key filled with the arguments through the checked formatter;
// without arguments the translation is shown as it stands.
std::string tr_with_args(std::string_view key, const std::vector<TextArg>& args);
