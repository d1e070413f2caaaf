/*
 * Turns the economy's kept records into save JSON and back, and looks up or rescales the wages of
 * a closed month. The readers treat damaged input in two ways: months and research replace a bad
 * field with a default and still give an entry, while output points and fired events give none
 * when the part that carries their meaning is unusable.
 */
#include "core/economy_records.h"

#include <string>

#include "platform/number_rules.h"

namespace {

// Returns none for a missing key, which a reader with a default would hide behind an ordinary
// number.
std::optional<std::int64_t> whole_field(const Json& entry, std::string_view key) {
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find(std::string(key));
    return it == entry.end() ? std::nullopt : json_to_int(*it);
}

}  // namespace

// ---- Month entry ------------------------------------------------------------------------------

std::int64_t EconomyMonth::wage_of(std::string_view kind) const {
    if (kind == "drivers") return drivers;
    if (kind == "workers") return workers;
    if (kind == "mechanics") return mechanics;
    return 0;
}

void EconomyMonth::scale_wages(double factor) {
    // Each wage is rounded on its own, so the ratios between the kinds hold only up to rounding:
    // 1001 times 0.5 becomes 501.
    for (std::int64_t* wage : {&drivers, &workers, &mechanics})
        *wage = round_half_away(static_cast<double>(*wage) * factor);
}

Json EconomyMonth::to_json() const {
    // The drivers' wage is saved as "wage": older saves knew only that one.
    return Json{{"year", year},    {"month", month},     {"rate", rate},
                {"wage", drivers}, {"workers", workers}, {"mechanics", mechanics}};
}

EconomyMonth EconomyMonth::from_json(const Json& entry, double default_rate) {
    EconomyMonth out;
    out.year = read_int(entry, "year", 0);
    // The month names a calendar month on the charts.
    out.month = read_int_in(entry, "month", 1, 1, 12);
    out.rate = read_real(entry, "rate", default_rate);
    out.drivers = read_int(entry, "wage", 0);
    // Needs the drivers' wage to be read first, since the fallback is built on it: with drivers at
    // 20000 and a factor of 0.9, a missing wage becomes 18000.
    const auto follow = [&](std::string_view kind) {
        const double factor = Balance::staff_wage_factor_of(kind);
        return read_int(entry, kind, round_half_away(static_cast<double>(out.drivers) * factor));
    };
    out.workers = follow("workers");
    out.mechanics = follow("mechanics");
    return out;
}

// ---- Weekly output point ----------------------------------------------------------------------

Json GdpWeek::to_json() const { return Json{{"day", day}, {"gdp", gdp}}; }

std::optional<GdpWeek> GdpWeek::from_json(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("gdp");
    const std::optional<double> gdp = it == entry.end() ? std::nullopt : json_to_real(*it);
    if (!gdp) return std::nullopt;
    return GdpWeek{read_days(entry, "day", 0), *gdp};
}

// ---- Wage research ----------------------------------------------------------------------------

Json WageResearch::to_json() const {
    return Json{
        {"minutes", minutes}, {"drivers", drivers}, {"workers", workers}, {"mechanics", mechanics}};
}

WageResearch WageResearch::from_json(const Json& entry) {
    // The staff window prints the date of each research.
    return WageResearch{read_minutes(entry, "minutes", 0.0), read_money(entry, "drivers", 0),
                        read_money(entry, "workers", 0), read_money(entry, "mechanics", 0)};
}

// ---- Fired event ------------------------------------------------------------------------------

Json FiredEvent::to_json() const {
    // The row is saved by its id and looked up again on load, because a pointer means nothing in
    // the next run.
    return Json{{"day", day}, {"id", event != nullptr ? std::string(event->id) : std::string()}};
}

std::optional<FiredEvent> FiredEvent::from_json(const Json& entry) {
    // Checked apart from read_days below, whose default of 0 would date the event to the game's
    // start.
    if (!whole_field(entry, "day")) return std::nullopt;
    const Balance::EconomyEventRow* row = Balance::find_economy_events(read_text(entry, "id", ""));
    if (row == nullptr) return std::nullopt;
    return FiredEvent{read_days(entry, "day", 0), row};
}
