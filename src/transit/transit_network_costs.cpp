/*
 * Works out the money side of the network: the fare factors, the value of the assets and the
 * running costs. `update_fare_parts` replaces the list of factors in `_state`, while `asset_value`
 * only reads. `_charge_running_costs` adds a frame's small share of each cost to running totals,
 * and `book_whole_units` then charges the whole units and leaves the fraction for later frames.
 */
#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "roads/road_network.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"

namespace {

// Monthly figures are spread over months of this many days, whatever the calendar says.
constexpr double DAYS_PER_MONTH = 30.0;
constexpr double DAYS_PER_YEAR = 365.0;

// The economy's readings can be broken (a tampered save, a runaway event);
// a factor that cannot be raised to a power counts as neutral.
double usable_factor(double factor) { return std::isfinite(factor) && factor > 0.0 ? factor : 1.0; }

// The limits hold for one part at a time, not for the parts combined.
double fare_factor(double value) {
    return std::clamp(value, Balance::FARE_FACTOR_MIN, Balance::FARE_FACTOR_MAX);
}

Json fare_part(std::string_view key, double value) {
    return Json{{"key", key}, {"value", fare_factor(value)}};
}

// Books the whole money units accrued and keeps the fraction for later frames.
void book_whole_units(GameState& state, double& due, std::string_view category,
                      std::string_view detail = {}) {
    // With 2.7 due, 2 is charged and 0.7 stays. Amounts below 1 are left untouched, so short
    // frames lose nothing to rounding.
    if (due < 1.0) return;
    const double whole = std::floor(due);
    state.charge(static_cast<std::int64_t>(whole), category, detail);
    due -= whole;
}

// The price of a stop or depot with every level it has been raised to.
template <class Levels>
std::int64_t with_levels(std::int64_t base, const Levels& levels, std::int64_t level) {
    // Level 1 is the base price itself, so level 3 adds `levels[1]` and `levels[2]`. A level
    // outside the table is pulled to its nearest end; the table needs at least one entry, or the
    // clamp would have crossed bounds.
    const auto top = std::clamp<std::int64_t>(level, 1, static_cast<std::int64_t>(levels.size()));
    for (std::int64_t l = 2; l <= top; ++l) base += levels[static_cast<std::size_t>(l - 1)].cost;
    return base;
}

}  // namespace

// ---- Fare parts ----

void TransitNetwork::update_fare_parts() {
    // Built aside and moved into `_state` at the end. Vehicle, stop and waiting parts are left out
    // when nothing counts towards them, so readers must not expect a fixed number of entries.
    Json parts = Json::array();
    const Economy& economy = _state.economy;
    // An economy still at its starting GDP gives a ratio of 1 and so a factor of 1 before the
    // limits apply.
    parts.push_back(fare_part(
        "FARE_ECONOMY",
        std::pow(usable_factor(economy.gdp / Balance::GDP_START), Balance::FARE_ECONOMY_POWER)));
    const std::int64_t today = _state.get_days_elapsed();
    double vehicle_sum = 0.0;
    std::size_t vehicle_count = 0;
    for (const auto& bus : buses) {
        if (bus->line == nullptr) continue;
        // Age as a share of the reference age, capped at 1. Half that age is neutral in the sum
        // below; a new vehicle gains half of `FARE_VEHICLE_AGE_EFFECT` and an old one loses as
        // much.
        const double age = std::min(static_cast<double>(bus->age_days(today)) /
                                        (Balance::FARE_VEHICLE_AGE_YEARS * DAYS_PER_YEAR),
                                    1.0);
        // The condition term runs from 0.9 for a wreck to 1.05 for a vehicle in perfect order.
        vehicle_sum += (1.0 + Balance::FARE_VEHICLE_AGE_EFFECT * (0.5 - age)) *
                       (1.0 + bus->model().comfort) * (0.9 + 0.15 * bus->condition);
        ++vehicle_count;
    }
    if (vehicle_count > 0)
        parts.push_back(
            fare_part("FARE_VEHICLES", vehicle_sum / static_cast<double>(vehicle_count)));
    double stop_sum = 0.0;
    double wait_sum = 0.0;
    std::size_t stop_count = 0;
    for (const auto& stop : stops) {
        if (stop->lines().empty()) continue;
        // A level 2 stop at condition 0.8 gives (0.92 + 0.08) * 1.03 = 1.03.
        stop_sum +=
            (0.92 + 0.1 * stop->condition) * (1.0 + 0.03 * static_cast<double>(stop->level - 1));
        wait_sum += 0.9 + 0.12 * stop->wait_score;
        ++stop_count;
    }
    if (stop_count > 0) {
        parts.push_back(fare_part("FARE_STOPS", stop_sum / static_cast<double>(stop_count)));
        parts.push_back(fare_part("FARE_WAITING", wait_sum / static_cast<double>(stop_count)));
    }
    parts.push_back(fare_part("FARE_FUEL", std::pow(usable_factor(economy.petrol_price_factor()),
                                                    Balance::FARE_PETROL_POWER)));
    _state.fare_parts = std::move(parts);
}

// ---- Company value ----

std::int64_t TransitNetwork::asset_value() const {
    // Summed as a double and rounded once at the end, so the rounding errors of single assets
    // don't add up.
    double total = 0.0;
    for (const auto& bus : buses) {
        total += _worn_value(static_cast<double>(VehicleModels::money_value(bus->model_id)),
                             bus->condition);
    }
    for (const auto& stop : stops) {
        const std::int64_t cost = with_levels(stop->build_cost, Balance::STOP_LEVELS, stop->level);
        total += _worn_value(static_cast<double>(cost), stop->condition);
    }
    // Depots count at full price; unlike vehicles, stops, wire and track they get no deduction for
    // condition.
    for (const auto& depot : depots) {
        const auto& levels = Balance::DEPOT_LEVELS[static_cast<std::size_t>(depot->kind)];
        total += static_cast<double>(with_levels(depot->info().cost, levels, depot->level));
    }
    const RoadNetwork* network = _infrastructure != nullptr ? _infrastructure->network() : nullptr;
    if (network != nullptr) {
        for (const auto& edge : network->edges()) {
            // An edge carrying both wire and track is counted for both, each with its own
            // condition.
            if (edge->has_wire) {
                total += _worn_value(
                    static_cast<double>(Infrastructure::build_cost(*edge, Infrastructure::WIRE)),
                    edge->wire_condition);
            }
            if (edge->has_track) {
                total += _worn_value(
                    static_cast<double>(Infrastructure::build_cost(*edge, Infrastructure::TRACK)),
                    edge->track_condition);
            }
        }
    }
    return round_half_away(total);
}

// Value falls in step with condition and drops to nothing below the minimum: an asset costing 1000
// at 0.6 is worth 600 if 0.6 still reaches the minimum, otherwise 0.
double TransitNetwork::_worn_value(double cost, double condition) {
    return condition >= Balance::ASSET_MIN_CONDITION ? cost * condition : 0.0;
}

// ---- Running costs ----

void TransitNetwork::_charge_running_costs(double game_days) {
    const double multiplier = _state.cost_multiplier();
    // Monthly sums accrue by this share: a monthly 30000 over 0.01 days adds 10.
    const double month_share = game_days / DAYS_PER_MONTH;

    for (const auto& bus : buses) {
        // A broken vehicle goes on costing money; parked ones and those in repair do not.
        if (bus->status != Bus::RUNNING && bus->status != Bus::BROKEN) continue;
        std::int64_t daily = VehicleModels::operating(bus->model_id, _state);
        if (bus->depot != nullptr && bus->line != nullptr) {
            daily += bus->depot->deadhead_cost_per_day(*bus->line, multiplier);
        }
        // Operating figures are per day, so they take `game_days` and not the month share.
        _operating_cost_due += static_cast<double>(daily) * game_days;
    }
    // The position in this array is also the index into `_wage_cost_due`, for accrual and for
    // booking; reordering it would mix up the wages owed.
    const std::array<const Staff*, 3> groups{&staff, &workers, &mechanics};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A group on strike earns nothing new, but what it was already owed is still booked below.
        if (groups[i]->is_on_strike()) continue;
        // Mechanics are paid by the headcount kept at the depots, hence the separate sum.
        const std::int64_t monthly =
            groups[i] == &mechanics ? mechanics_monthly_wages() : groups[i]->monthly_wages();
        _wage_cost_due[i] += static_cast<double>(monthly) * month_share;
    }
    for (const auto& depot : depots) {
        _depot_cost_due[static_cast<std::size_t>(depot->kind)] +=
            static_cast<double>(depot->monthly_maintenance(multiplier)) * month_share;
    }
    _maintenance_cost_due += static_cast<double>(monthly_stop_maintenance()) * month_share;
    if (_infrastructure != nullptr) {
        _infra_cost_due += static_cast<double>(monthly_infra_maintenance()) * month_share;
        book_whole_units(_state, _infra_cost_due, MonthRecord::INFRA);
    }

    book_whole_units(_state, _operating_cost_due, MonthRecord::OPERATIONS);
    book_whole_units(_state, _maintenance_cost_due, MonthRecord::MAINTENANCE);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        book_whole_units(_state, _wage_cost_due[i], MonthRecord::WAGES, groups[i]->kind);
    }
    for (std::size_t kind = 0; kind < _depot_cost_due.size(); ++kind) {
        book_whole_units(_state, _depot_cost_due[kind], MonthRecord::DEPOTS,
                         depot_detail(static_cast<int>(kind)));
    }
}
