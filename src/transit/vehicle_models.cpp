/*
 * Answers questions about a vehicle model from its catalogue row, fetched through one lookup that
 * falls back to a default row, so the other methods use the row without testing for null. Showing,
 * checking and paying a price branch on the row's currency in the same way, and whatever is
 * neither gold nor diamonds counts as money. Seasonal sales are decided by turning dates into
 * day-of-year indexes and comparing them, with Easter worked out for the year asked. Nothing is
 * stored here; balances, the cost multiplier and the energy factor come from the game state passed
 * in.
 */
#include "transit/vehicle_models.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "platform/translation.h"
#include "transit/transit_types.h"

bool VehicleModels::exists(std::string_view id) {
    return Balance::find_vehicle_models(id) != nullptr;
}

// FALLBACK_MODEL must stay in the catalogue: its row is dereferenced without a further test.
const Balance::VehicleModelRow& VehicleModels::info(std::string_view id) {
    const Balance::VehicleModelRow* row = Balance::find_vehicle_models(id);
    if (row == nullptr) row = Balance::find_vehicle_models(FALLBACK_MODEL);
    return *row;
}

// A row whose type number matches no vehicle type is treated as a bus.
VehicleType VehicleModels::type_of(std::string_view id) {
    return TransitTypes::type_from_number(info(id).type).value_or(VehicleType::BUS);
}

std::string_view VehicleModels::default_for(VehicleType type) {
    return TransitTypes::info(type).default_model;
}

std::vector<std::string_view> VehicleModels::models_for(VehicleType type) {
    std::vector<std::string_view> ids;
    for (const Balance::VehicleModelRow& row : Balance::VEHICLE_MODELS) {
        if (row.type == static_cast<std::int64_t>(type)) ids.push_back(row.id);
    }
    return ids;
}

std::string VehicleModels::display_name(std::string_view id) { return tr(info(id).name); }

bool VehicleModels::is_special(std::string_view id) { return info(id).season.has_value(); }

bool VehicleModels::available_on(std::string_view id, const DateTime& date) {
    const Balance::VehicleModelRow& row = info(id);
    if (!row.season) return true;
    return _in_season(*row.season, date);
}

bool VehicleModels::_in_season(std::string_view season, const DateTime& date) {
    // Today and the season's bounds are all indexed in date.year, so a leap day shifts them
    // together and the comparisons hold.
    const int today = day_of_year(date.year, date.month, date.day);
    if (season == SEASON_EASTER) {
        const MonthDay easter = easter_sunday(date.year);
        const int sunday = day_of_year(date.year, easter.month, easter.day);
        return today >= sunday - Balance::EASTER_DAYS_BEFORE &&
               today <= sunday + Balance::EASTER_DAYS_AFTER;
    }
    const Balance::SeasonRow* row = Balance::find_seasons(season);
    // A season name with no row is never on sale, unlike a model with no season, which is sold all
    // year.
    if (row == nullptr) return false;
    const int start = day_of_year(date.year, static_cast<int>(row->first_month),
                                  static_cast<int>(row->first_day));
    const int end =
        day_of_year(date.year, static_cast<int>(row->last_month), static_cast<int>(row->last_day));
    // In a common year a season from December 1 to January 6 has start 334 and end 5. December 20
    // (353) passes the first half of the wrapped test and January 3 (2) the second.
    if (start <= end) return today >= start && today <= end;
    return today >= start || today <= end;  // the season wraps the year end
}

VehicleModels::MonthDay VehicleModels::easter_sunday(std::int64_t year) {
    // The anonymous Gregorian computus.
    const std::int64_t a = pos_mod(year, 19);
    const std::int64_t b = floor_div(year, 100);
    const std::int64_t c = pos_mod(year, 100);
    const std::int64_t d = floor_div(b, 4);
    const std::int64_t e = pos_mod(b, 4);
    const std::int64_t f = floor_div(b + 8, 25);
    const std::int64_t g = floor_div(b - f + 1, 3);
    const std::int64_t h = pos_mod(19 * a + b - d - g + 15, 30);
    const std::int64_t i = floor_div(c, 4);
    const std::int64_t k = pos_mod(c, 4);
    const std::int64_t l = pos_mod(32 + 2 * e + 2 * i - h - k, 7);
    const std::int64_t m = floor_div(a + 11 * h + 22 * l, 451);
    const std::int64_t n = h + l - 7 * m + 114;
    // Dividing by 31 splits n into the month and a zero-based day. For 2024, a = 10, h = 4, l = 5
    // and m = 0 give n = 123: month 3, remainder 30, so March 31.
    return {static_cast<int>(floor_div(n, 31)), static_cast<int>(pos_mod(n, 31) + 1)};
}

// Months outside 1 to 12 are clamped too. March 1 gives 31 + 28 + 1 - 1 = 59 in a common year and
// 60 in a leap year.
int VehicleModels::day_of_year(std::int64_t year, int month, int day) {
    const int last_month = std::clamp(month, 1, 12);
    int index = 0;
    for (int m = 1; m < last_month; ++m) index += days_in_month(year, m);
    return index + std::clamp(day, 1, days_in_month(year, last_month)) - 1;
}

bool VehicleModels::_pays_money(const Balance::VehicleModelRow& row) {
    return row.currency != CURRENCY_GOLD && row.currency != CURRENCY_DIAMONDS;
}

std::string VehicleModels::price_text(std::string_view id, const GameState& state) {
    const Balance::VehicleModelRow& row = info(id);
    if (row.currency == CURRENCY_GOLD) return trf("PRICE_GOLD", row.cost);
    if (row.currency == CURRENCY_DIAMONDS) return trf("PRICE_DIAMONDS", row.cost);
    return state.format_money(row.cost);
}

// The currency choice must match the one in pay(), or a model could be offered against one balance
// and charged to another.
bool VehicleModels::can_afford(std::string_view id, const GameState& state) {
    const Balance::VehicleModelRow& row = info(id);
    if (row.currency == CURRENCY_GOLD) return state.gold() >= row.cost;
    if (row.currency == CURRENCY_DIAMONDS) return state.diamonds() >= row.cost;
    return state.can_afford(row.cost);
}

bool VehicleModels::pay(std::string_view id, GameState& state) {
    const Balance::VehicleModelRow& row = info(id);
    // Premium currencies come from the player's own wallet and never enter the month's ledger.
    if (row.currency == CURRENCY_GOLD) return state.spend_gold(row.cost);
    if (row.currency == CURRENCY_DIAMONDS) return state.spend_diamonds(row.cost);
    return state.spend(row.cost, MonthRecord::VEHICLES);
}

std::int64_t VehicleModels::operating(std::string_view id, const GameState& state) {
    const double energy_factor = state.economy.energy.factor(energy_of(id));
    // Rounding once, after both factors, keeps fractions from being lost between them.
    return round_half_away(static_cast<double>(info(id).operating) * state.cost_multiplier() *
                           energy_factor);
}

std::string_view VehicleModels::energy_of(std::string_view id) {
    const Balance::VehicleModelRow& row = info(id);
    if (row.energy) return *row.energy;
    return TransitTypes::energy_of(type_of(id));
}

std::int64_t VehicleModels::consumption(std::string_view id) { return info(id).consumption; }

std::int64_t VehicleModels::repair(std::string_view id, const GameState& state) {
    return round_half_away(static_cast<double>(info(id).repair) * state.cost_multiplier());
}

// A row without a positive resale price of its own gets a share of its cost. The game's cost
// multiplier plays no part, unlike in operating() and repair().
std::int64_t VehicleModels::sell_price(std::string_view id) {
    const Balance::VehicleModelRow& row = info(id);
    if (row.sell > 0) return row.sell;
    return round_half_away(static_cast<double>(row.cost) * Balance::BUS_SELL_REFUND);
}

std::int64_t VehicleModels::money_value(std::string_view id) {
    const Balance::VehicleModelRow& row = info(id);
    // A price in gold or diamonds is no sum of money, so twice the resale price stands in: a model
    // that sells for 5000 is valued at 10000.
    return _pays_money(row) ? row.cost : 2 * sell_price(id);
}
