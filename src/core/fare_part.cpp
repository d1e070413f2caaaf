/*
 * Translates fare factors to their text keys and back through one shared table, and uses those
 * keys to save and load the daily fare parts.
 */
#include "core/fare_part.h"

#include <algorithm>
#include <utility>

#include "core/balance.h"

namespace {

// The length follows FARE_FACTORS, and a missing row would still compile as a default pair, so a
// new factor needs its row here too.
constexpr std::array<std::pair<FareFactor, std::string_view>, FARE_FACTORS.size()> KEYS = {{
    {FareFactor::ECONOMY, "FARE_ECONOMY"},
    {FareFactor::VEHICLES, "FARE_VEHICLES"},
    {FareFactor::STOPS, "FARE_STOPS"},
    {FareFactor::WAITING, "FARE_WAITING"},
    {FareFactor::FUEL, "FARE_FUEL"},
}};

}  // namespace

std::string_view fare_factor_key(FareFactor factor) {
    for (const auto& [value, key] : KEYS)
        if (value == factor) return key;
    // Reached only by a value outside the table, since all five factors have a row.
    return KEYS[0].second;
}

std::optional<FareFactor> fare_factor_of(std::string_view key) {
    for (const auto& [value, name] : KEYS)
        if (name == key) return value;
    return std::nullopt;
}

Json FarePart::to_json() const {
    return Json{{"key", std::string(fare_factor_key(factor))}, {"value", value}};
}

std::optional<FarePart> FarePart::from_json(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto factor = fare_factor_of(read_text(entry, "key", ""));
    const auto value = entry.contains("value") ? json_to_real(entry["value"]) : std::nullopt;
    if (!factor || !value) return std::nullopt;
    return FarePart{*factor,
                    std::clamp(*value, Balance::FARE_FACTOR_MIN, Balance::FARE_FACTOR_MAX)};
}
