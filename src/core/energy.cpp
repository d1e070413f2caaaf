/*
 * Simulates the daily price of each energy kind as a random walk that is pulled towards a target
 * set by economic growth. The walk is drawn ahead of time: advancing a day takes the front of the
 * stored path as today's price and draws a new day at the far end. Events bend the days already
 * drawn, and later days carry on from the bent end. Each day also feeds running sums, which
 * closing a month turns into mean prices and then clears. Every path has a list of forecast errors
 * that must stay in step with it.
 */
#include "core/energy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/number_rules.h"

namespace {

constexpr std::size_t FORECAST_DAYS = static_cast<std::size_t>(Balance::ENERGY_FORECAST_DAYS);
constexpr std::size_t HISTORY_MAX = static_cast<std::size_t>(Balance::ECONOMY_HISTORY_MONTHS);

// Compares ids and order at compile time, since a kind's position is used directly as its table
// row; a mismatch would give one kind the base price and noise of another.
constexpr bool kinds_match_table() {
    for (std::size_t i = 0; i < Energy::KIND_COUNT; ++i)
        if (Energy::KINDS[i] != Balance::ENERGY_TYPES[i].id) return false;
    return Energy::KIND_COUNT == Balance::ENERGY_TYPES.size();
}
static_assert(kinds_match_table(), "energy kinds are indexed by their row in the energy table");

const Balance::EnergyTypeRow& row_of(std::size_t kind) { return Balance::ENERGY_TYPES[kind]; }

double floor_of(std::size_t kind) { return row_of(kind).base * Energy::PRICE_FLOOR_SHARE; }

// A saved price is held between the floor and a ceiling no market walk comes
// near, so that the running costs built on it stay whole numbers.
constexpr double SAVED_PRICE_CEILING_SHARE = 1000.0;

double saved_price(std::size_t kind, double price) {
    return std::clamp(price, floor_of(kind), row_of(kind).base * SAVED_PRICE_CEILING_SHARE);
}

// Growth at its base value gives the base price. With a gdp weight of 0.5 and growth 0.02 above
// the base, the factor is 1 + 0.5 * 0.02 * 10 = 1.1, so the target lies 10% higher.
double target_at(std::size_t kind, double growth) {
    const auto& row = row_of(kind);
    return row.base * (1.0 + row.gdp * (growth - Balance::GDP_GROWTH_BASE) * 10.0);
}

void keep_newest(std::vector<EnergyMonth>& list, std::size_t max) {
    if (list.size() > max) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(max));
}

}  // namespace

Energy::Energy() {
    Rng seed_source;
    seed_source.randomize();
    reset(seed_source);
}

std::optional<std::size_t> Energy::kind_index(std::string_view kind) {
    for (std::size_t i = 0; i < KIND_COUNT; ++i)
        if (KINDS[i] == kind) return i;
    return std::nullopt;
}

void Energy::reset(Rng& seed_source) {
    // Takes a single number from the source and then draws from its own generator, so the amount
    // of randomness the prices use does not shift what the source gives others.
    rng = Rng(seed_source.randi());
    history.clear();
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        // Must be set before the path is drawn, because the first future day starts from today's
        // price.
        prices[k] = row_of(k).base;
        future[k].clear();
        forecast_error[k].clear();
        for (std::size_t d = 0; d < FORECAST_DAYS; ++d) _extend(k, Balance::GDP_GROWTH_BASE);
    }
    _clear_month();
}

void Energy::warm_up(int start_year, int start_month, double growth) {
    const auto months = Balance::ECONOMY_HISTORY_MONTHS;
    for (std::int64_t i = 0; i < months; ++i) {
        for (std::size_t d = 0; d < 30; ++d) advance_day(growth);
        // Counts months with January of the start year as 1, ending just before the start. For a
        // January start the last n is 0: floor_div(-1, 12) is -1 and pos_mod(-1, 12) is 11, which
        // gives December of the year before.
        const std::int64_t n = start_month - months + i;
        close_month(static_cast<int>(start_year + floor_div(n - 1, 12)),
                    static_cast<int>(pos_mod(n - 1, 12) + 1));
    }
}

double Energy::base_price(std::string_view kind) {
    const auto* row = Balance::find_energy_types(kind);
    return row ? row->base : 0.0;
}

double Energy::price(std::string_view kind) const {
    const auto k = kind_index(kind);
    return k ? prices[*k] : 0.0;
}

double Energy::factor(std::string_view kind) const {
    const auto k = kind_index(kind);
    return k ? factor_at(*k) : 1.0;
}

double Energy::factor_at(std::size_t kind) const {
    if (kind >= KIND_COUNT) return 1.0;
    const double base = row_of(kind).base;
    return base > 0.0 ? prices[kind] / base : 1.0;
}

double Energy::target_price(std::string_view kind, double growth) {
    const auto k = kind_index(kind);
    return k ? target_at(*k, growth) : 0.0;
}

void Energy::_extend(std::size_t kind, double growth) {
    auto& path = future[kind];
    const double last = path.empty() ? prices[kind] : path.back();
    // Closes a fixed share of the gap to the target: from 100 towards 120 with a share of 0.05 the
    // next day is 101, before the noise is applied.
    double next = last + (target_at(kind, growth) - last) * Balance::ENERGY_REVERSION_PER_DAY;
    next *= 1.0 + rng.randfn(0.0, row_of(kind).noise);
    path.push_back(std::max(next, floor_of(kind)));
    // One error is drawn right after each price. Swapping or skipping a draw would change all
    // later prices that follow from the same generator state.
    forecast_error[kind].push_back(rng.randfn(0.0, Balance::ENERGY_FORECAST_ERROR));
}

void Energy::advance_day(double growth) {
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        auto& path = future[k];
        auto& errors = forecast_error[k];
        // The path always holds a month, but a price is never left without a next day.
        if (path.empty()) _extend(k, growth);
        prices[k] = path.front();
        path.erase(path.begin());
        // The error leaves together with its day, so that errors[i] keeps describing path[i].
        if (!errors.empty()) errors.erase(errors.begin());
        while (path.size() < FORECAST_DAYS) _extend(k, growth);
        _sums[k] += prices[k];
    }
    // Counted once a day and not once a kind, as all kinds share this divisor.
    ++_samples;
}

void Energy::apply_event(const Balance::EconomyEventRow& event) {
    for (const auto& item : event.energy) {
        const auto k = kind_index(item.kind);
        if (!k) continue;
        // Today's price stays as it is and the change grows over the coming days. With a factor of
        // 1.2 and a ramp of 4 days, tomorrow is multiplied by 1.05 and the fourth day and later
        // ones by 1.2. Days drawn afterwards start from the bent end and drift back to the target,
        // so the event fades.
        const double change = item.factor - 1.0;
        auto& path = future[*k];
        for (std::size_t i = 0; i < path.size(); ++i) {
            const double ramp =
                std::min(static_cast<double>(i + 1) / Balance::ENERGY_EVENT_RAMP_DAYS, 1.0);
            path[i] *= 1.0 + change * ramp;
        }
    }
}

double Energy::forecast_max(std::string_view kind) const {
    const auto k = kind_index(kind);
    if (!k) return 0.0;
    const auto& path = future[*k];
    const auto& errors = forecast_error[*k];
    // Starting from today's price means the forecast maximum is never below it.
    double highest = prices[*k];
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The forecast grows less certain the further ahead it looks.
        const double error = i < errors.size() ? errors[i] : 0.0;
        // Weights the error by distance: on day 15 of 30 half of it counts, so an error of 0.06
        // raises that day's price by 3%.
        const double reach = static_cast<double>(i + 1) / static_cast<double>(FORECAST_DAYS);
        highest = std::max(highest, path[i] * (1.0 + error * reach));
    }
    return highest;
}

void Energy::close_month(int year, int month) {
    EnergyMonth entry{year, month, {}};
    // Without a sampled day there is no mean to form, so today's price stands in and a division by
    // zero is avoided.
    for (std::size_t k = 0; k < KIND_COUNT; ++k)
        entry.prices[k] = _samples > 0 ? _sums[k] / static_cast<double>(_samples) : prices[k];
    history.push_back(entry);
    keep_newest(history, HISTORY_MAX);
    _clear_month();
}

void Energy::_clear_month() {
    _sums.fill(0.0);
    _samples = 0;
}

Json Energy::to_dict() const {
    Json out = Json::object();
    Json price_rec = Json::object(), future_rec = Json::object(), error_rec = Json::object(),
         sums_rec = Json::object();
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        const std::string key(KINDS[k]);
        price_rec[key] = prices[k];
        future_rec[key] = future[k];
        error_rec[key] = forecast_error[k];
        sums_rec[key] = _sums[k];
    }
    out["prices"] = std::move(price_rec);
    out["future"] = std::move(future_rec);
    out["forecast_error"] = std::move(error_rec);
    Json months = Json::array();
    for (const EnergyMonth& entry : history) months.push_back(entry.to_json());
    out["history"] = std::move(months);
    out["sums"] = std::move(sums_rec);
    out["samples"] = _samples;
    // Saved with the paths so that a loaded game goes on drawing the same prices.
    out["rng_state"] = rng.state_text();
    return out;
}

// Expects prices[kind] to be loaded already: it replaces an unreadable first day and is the
// starting point when no path was saved.
void Energy::_load_path(std::size_t kind, const Json& data) {
    const std::string key(KINDS[kind]);
    auto& path = future[kind];
    auto& errors = forecast_error[kind];
    path.clear();
    errors.clear();
    // A price below the floor would make running costs vanish or turn negative;
    // an unreadable day repeats the day before it.
    double last = prices[kind];
    const Json* saved_path = read_record(data, "future");
    if (const Json* items = saved_path ? read_list(*saved_path, key) : nullptr) {
        for (const Json& item : *items) {
            last = saved_price(kind, json_to_real(item).value_or(last));
            path.push_back(last);
        }
    }
    const Json* saved_errors = read_record(data, "forecast_error");
    if (const Json* items = saved_errors ? read_list(*saved_errors, key) : nullptr)
        for (const Json& item : *items) errors.push_back(json_to_real(item).value_or(0.0));
    if (path.size() > FORECAST_DAYS) path.resize(FORECAST_DAYS);
    while (path.size() < FORECAST_DAYS) {
        // Errors drawn for the added days belong to those days, after the saved ones.
        errors.resize(path.size(), 0.0);
        _extend(kind, Balance::GDP_GROWTH_BASE);
    }
    // A path that was already full skips the loop above, so its errors are cut or padded to its
    // length here.
    errors.resize(path.size(), 0.0);
}

void Energy::apply_dict(const Json& data) {
    const Json empty = Json::object();
    const Json* saved_prices = read_record(data, "prices");
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        const double base = row_of(k).base;
        prices[k] = saved_price(k, read_real(saved_prices ? *saved_prices : empty, KINDS[k], base));
        _load_path(k, data);
    }

    history.clear();
    for (const Json& entry : read_records(data, "history"))
        history.push_back(EnergyMonth::from_json(entry));
    keep_newest(history, HISTORY_MAX);

    _clear_month();
    if (const Json* sums = read_record(data, "sums"))
        for (std::size_t k = 0; k < KIND_COUNT; ++k) _sums[k] = read_real(*sums, KINDS[k], 0.0);
    _samples = read_count(data, "samples", 0);

    // Restored last, because filling a short path above draws from the generator; later days then
    // follow the saved sequence.
    if (data.is_object() && data.contains("rng_state"))
        rng.set_state_text(read_text(data, "rng_state", ""));
}
