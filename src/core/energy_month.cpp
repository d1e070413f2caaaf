/*
 * Saves and loads one closed month's mean energy prices, each stored under its kind's id from the
 * energy table.
 */
#include "core/energy_month.h"

#include <string>

Json EnergyMonth::to_json() const {
    Json out = Json::object();
    out["year"] = year;
    out["month"] = month;
    // Tests whether a price is present, not its size: 0 is written, while a missing price stays
    // missing after a reload.
    for (std::size_t k = 0; k < KIND_COUNT; ++k)
        if (prices[k]) out[std::string(Balance::ENERGY_TYPES[k].id)] = *prices[k];
    return out;
}

EnergyMonth EnergyMonth::from_json(const Json& entry) {
    EnergyMonth out;
    if (!entry.is_object()) return out;
    out.year = read_int(entry, "year", 0);
    // The month names a calendar month on the charts.
    out.month = read_int_in(entry, "month", 1, 1, 12);
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        const auto it = entry.find(std::string(Balance::ENERGY_TYPES[k].id));
        if (it != entry.end()) out.prices[k] = json_to_real(*it);
    }
    return out;
}
