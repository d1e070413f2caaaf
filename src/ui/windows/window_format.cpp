/*
 * Turns shares and translation keys into display text; percent_or_dash() leaves every share that
 * is not negative to percent_text().
 */
#include "ui/windows/window_format.h"

#include <cmath>
#include <span>

#include "platform/translation.h"

namespace {

constexpr const char* NO_DATA = "\u2013";

}  // namespace

std::string percent_text(double share) {
    // llround has no dependable result for NaN or infinity, so both show as 0%.
    if (!std::isfinite(share)) share = 0.0;
    return format("%d%%", static_cast<long long>(std::llround(share * 100.0)));
}

std::string percent_or_dash(double share) { return share < 0.0 ? NO_DATA : percent_text(share); }

std::string tr_with_args(std::string_view key, const std::vector<TextArg>& args) {
    if (args.empty()) return tr(key);
    return format_text(tr(key), std::span<const TextArg>(args.data(), args.size()));
}
