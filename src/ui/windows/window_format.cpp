#include "ui/windows/window_format.h"

#include <cmath>
#include <span>

#include "platform/translation.h"

namespace {

constexpr const char* NO_DATA = "\u2013";

TextArg json_arg(const Json& value) {
    if (value.is_string()) return TextArg(value.get<std::string>());
    if (value.is_number_integer())
        return TextArg(static_cast<long long>(value.get<std::int64_t>()));
    if (value.is_number_unsigned()) {
        return TextArg(static_cast<unsigned long long>(value.get<std::uint64_t>()));
    }
    if (value.is_number_float()) return TextArg(value.get<double>());
    return TextArg(dump_json(value));
}

}  // namespace

std::string percent_text(double share) {
    if (!std::isfinite(share)) share = 0.0;
    return format("%d%%", static_cast<long long>(std::llround(share * 100.0)));
}

std::string percent_or_dash(double share) { return share < 0.0 ? NO_DATA : percent_text(share); }

std::vector<TextArg> json_text_args(const Json& list) {
    std::vector<TextArg> out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (const Json& value : list) out.push_back(json_arg(value));
    return out;
}

std::string tr_with_args(const std::string& key, const Json& args) {
    const std::vector<TextArg> values = json_text_args(args);
    if (values.empty()) return tr(key);
    return format_text(tr(key), std::span<const TextArg>(values.data(), values.size()));
}
