/*
 * Simulates the wider economy day by day: an output index driven by cyclical growth, market wages
 * that follow a slower trend, a base rate and random events. advance_day moves all of this and
 * adds up the day's wages; close_month turns those sums into one history record, moves the base
 * rate and clears the sums, so it belongs after the last day of a month. reset runs the same two
 * steps through a quiet warm-up and then rescales the result to fixed starting values. Events act
 * partly at once and partly through two offsets that fade daily. The save record also holds the
 * generator's state, and a record without "gdp" takes the legacy path.
 */
#include "core/economy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/number_rules.h"
#include "platform/text_format.h"
#include "platform/translation.h"

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr int WARM_UP_DAYS_PER_MONTH = 30;
// A day count far beyond any game, so the daily counter can never overflow.
constexpr std::int64_t DAYS_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t WEEKS_MAX = static_cast<std::size_t>(Balance::GDP_HISTORY_WEEKS);

// Rounds first and clamps second, so the result stays within the bounds even where a bound is not
// a multiple of the step.
double snapped_rate(double rate) {
    return std::clamp(nearest_multiple(rate, Balance::RATE_STEP), Balance::RATE_MIN,
                      Balance::RATE_MAX);
}

template <class Record>
void keep_newest(std::vector<Record>& list, std::size_t max) {
    // Lists are kept oldest first, so the surplus goes from the front: 5 entries with a maximum of
    // 3 lose the first two.
    if (list.size() > max) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(max));
}

// The month label of the i-th warm-up month before a start month: it may lie
// in an earlier year, so the division rounds down for negative months too.
std::pair<int, int> month_before(int start_year, int start_month, std::int64_t i) {
    // With 12 history months and a start in month 3, i = 0 gives n = -9 and so month 3 of the year
    // before; i = 11 gives n = 2, the month just before the start.
    const std::int64_t n = start_month - Balance::ECONOMY_HISTORY_MONTHS + i;
    return {static_cast<int>(start_year + floor_div(n - 1, 12)),
            static_cast<int>(pos_mod(n - 1, 12) + 1)};
}

// Entries that the record type's from_json turns down are skipped, so the result can be shorter
// than the saved list.
template <class Record>
std::vector<Record> read_list_of(const Json& data, std::string_view key) {
    std::vector<Record> out;
    for (const Json& entry : read_records(data, key))
        if (auto record = Record::from_json(entry)) out.push_back(std::move(*record));
    return out;
}

}  // namespace

Economy::Economy() {
    rng.randomize();
    energy.reset(rng);
}

// ---- Reset and warm-up ------------------------------------------------------------------------

void Economy::reset(int start_year, int start_month) {
    rng.randomize();
    _set_start_state();
    _warm_up(start_year, start_month);
    _rescale_after_warm_up();
}

void Economy::_set_start_state() {
    level = static_cast<double>(Balance::MARKET_WAGE_START);
    // Trend and level start equal, so nothing pulls the wage on the first day.
    _wage_trend = level;
    kind_spread = {};
    gdp = Balance::GDP_START;
    _cycle_years = rng.randf_range(Balance::GDP_CYCLE_YEARS_MIN, Balance::GDP_CYCLE_YEARS_MAX);
    _cycle_phase = rng.randf_range(0.0, TWO_PI);
    growth = Balance::GDP_GROWTH_BASE + Balance::GDP_CYCLE_AMPLITUDE * std::sin(_cycle_phase);
    _event_growth = 0.0;
    _event_rate = 0.0;
    // rate_target reads growth and _event_rate, so both must be set before this line.
    base_rate = snapped_rate(rate_target());
    history.clear();
    gdp_weeks.clear();
    research.clear();
    events.clear();
    energy.reset(rng);
    _days = 0;
    _clear_month();
}

void Economy::_warm_up(int start_year, int start_month) {
    // A quiet year: no events and no rate news, so a new game opens without economy news.
    _quiet = true;
    for (std::int64_t i = 0; i < Balance::ECONOMY_HISTORY_MONTHS; ++i) {
        // Warm-up months all have 30 days; only their labels follow the calendar.
        for (int d = 0; d < WARM_UP_DAYS_PER_MONTH; ++d) advance_day();
        const auto [year, month] = month_before(start_year, start_month, i);
        close_month(year, month);
    }
    _quiet = false;
}

void Economy::_rescale_after_warm_up() {
    // Every game starts from the same wage level and output index; the shape of
    // the warm-up year is kept, only its scale changes.
    const double wage_scale = static_cast<double>(Balance::MARKET_WAGE_START) / level;
    level = static_cast<double>(Balance::MARKET_WAGE_START);
    // The trend takes the same factor as the level. Otherwise the daily reversion would drag the
    // wage back towards its old scale.
    _wage_trend *= wage_scale;
    for (EconomyMonth& entry : history) entry.scale_wages(wage_scale);

    const double gdp_scale = Balance::GDP_START / gdp;
    gdp = Balance::GDP_START;
    for (GdpWeek& point : gdp_weeks) {
        point.gdp *= gdp_scale;
        // Must run before _days is cleared. After 360 warm-up days the last weekly point lies on
        // day 357 and becomes day -3, so the record leads up to day 0.
        point.day -= _days;
    }
    _days = 0;
    _clear_month();
}

// ---- Daily step -------------------------------------------------------------------------------

void Economy::advance_day() {
    ++_days;
    _advance_cycle();
    const double target = Balance::GDP_GROWTH_BASE +
                          Balance::GDP_CYCLE_AMPLITUDE * std::sin(_cycle_phase) + _event_growth;
    // Growth closes a fixed fraction of its gap to the target each day and then gets noise, so it
    // trails the cycle instead of jumping to it.
    growth += (target - growth) * Balance::GDP_GROWTH_REVERSION +
              rng.randfn(0.0, Balance::GDP_GROWTH_NOISE);
    growth = std::clamp(growth, GROWTH_MIN, GROWTH_MAX);
    // Turns the yearly rate into a daily factor: 365 days at a growth of 0.03 multiply the index
    // by 1.03.
    gdp *= std::pow(1.0 + growth, 1.0 / 365.0);

    // After one half-life of days an offset has shrunk to half. The decay runs before the event
    // draw, so an event fired today starts at full strength.
    const double decay = std::pow(0.5, 1.0 / Balance::ECONOMY_EVENT_HALF_LIFE_DAYS);
    _event_growth *= decay;
    _event_rate *= decay;

    _advance_wages();
    if (!_quiet) _maybe_fire_event();

    // Sampled after the wage step and the event draw, so a wage jump from today's event already
    // counts in this month's mean.
    for (std::size_t k = 0; k < Balance::STAFF_KINDS.size(); ++k)
        _month_sums[k] += market_wage_of(Balance::STAFF_KINDS[k]);
    ++_month_samples;

    energy.advance_day(growth);

    // The test uses the running day count, which is saved, so the weekly rhythm carries on after a
    // load.
    if (_days % 7 == 0) {
        gdp_weeks.push_back({_days, gdp});
        keep_newest(gdp_weeks, WEEKS_MAX);
    }
}

void Economy::_advance_cycle() {
    // A cycle of 6 years takes 2190 of these steps to complete a full turn. The wrap below
    // subtracts a turn instead of setting zero, which keeps the overshoot.
    _cycle_phase += TWO_PI / (_cycle_years * 365.0);
    if (_cycle_phase >= TWO_PI) {
        // Every cycle has its own length.
        _cycle_phase -= TWO_PI;
        _cycle_years = rng.randf_range(Balance::GDP_CYCLE_YEARS_MIN, Balance::GDP_CYCLE_YEARS_MAX);
    }
}

void Economy::_advance_wages() {
    // At base output growth wages grow at their own base rate; the sensitivity scales any
    // deviation from that.
    const double wage_growth = Balance::WAGE_GROWTH_BASE + Balance::WAGE_GROWTH_SENSITIVITY *
                                                               (growth - Balance::GDP_GROWTH_BASE);
    _wage_trend *= std::pow(1.0 + wage_growth, 1.0 / 365.0);
    // Only the level gets the noise and shocks below, so this pull makes them fade while the trend
    // stays unaffected.
    level += (_wage_trend - level) * Balance::ECONOMY_REVERSION_PER_DAY;
    level *= 1.0 + rng.randfn(0.0, Balance::ECONOMY_DAILY_NOISE);
    if (rng.randf() < Balance::ECONOMY_SHOCK_CHANCE_PER_DAY) {
        const double jump = rng.randf_range(Balance::ECONOMY_SHOCK_MIN, Balance::ECONOMY_SHOCK_MAX);
        level *= rng.randf() < 0.5 ? 1.0 + jump : 1.0 - jump;
    }
    // The floor matters beyond this step, since the rescaling after a warm-up divides by the
    // level.
    level = std::max(level, LEVEL_MIN);
    // Each spread loses 2% of itself a day, so 0.05 is pulled back by 0.001, and the noise keeps
    // it moving within the bound.
    for (double* spread : {&kind_spread.workers, &kind_spread.mechanics}) {
        *spread += -*spread * 0.02 + rng.randfn(0.0, 0.003);
        *spread = std::clamp(*spread, -Balance::WAGE_KIND_SPREAD, Balance::WAGE_KIND_SPREAD);
    }
}

void Economy::_maybe_fire_event() {
    // At most one random event fires a day; the weights decide which one, and a negative pick
    // fires none.
    if (rng.randf() >= Balance::ECONOMY_EVENT_CHANCE_PER_DAY) return;
    std::array<double, Balance::ECONOMY_EVENTS.size()> weights{};
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = Balance::ECONOMY_EVENTS[i].weight;
    const std::int64_t pick = rng.rand_weighted(weights);
    if (pick >= 0) trigger_event(Balance::ECONOMY_EVENTS[static_cast<std::size_t>(pick)]);
}

// ---- Wages, rate target and events ------------------------------------------------------------

double Economy::market_wage_of(std::string_view kind) const {
    // Kinds other than these two keep a spread of 0 and follow the general level times their wage
    // factor.
    double spread = 0.0;
    if (kind == "workers") spread = kind_spread.workers;
    if (kind == "mechanics") spread = kind_spread.mechanics;
    return level * Balance::staff_wage_factor_of(kind) * (1.0 + spread);
}

// The raw target, neither snapped nor bounded; reset and close_month pass it through snapped_rate.
// At base growth without an event offset it equals RATE_NEUTRAL.
double Economy::rate_target() const {
    return Balance::RATE_NEUTRAL -
           Balance::RATE_GROWTH_SENSITIVITY * (growth - Balance::GDP_GROWTH_BASE) + _event_rate;
}

void Economy::trigger_event(const Balance::EconomyEventRow& event) {
    _event_growth += event.growth;
    // Half of the effect lands at once and the offset above moves the daily target by the full
    // amount. An event growth of -0.02 lowers growth by 0.01 now, unless the clamp cuts it, and
    // the target by 0.02.
    growth = std::clamp(growth + event.growth * 0.5, GROWTH_MIN, GROWTH_MAX);
    // The central bank reacts to an event at once, without its monthly news.
    _event_rate += event.rate;
    base_rate = snapped_rate(base_rate + event.rate);
    // Level and trend move together, so unlike a random shock this change is not pulled back by
    // the reversion.
    level *= 1.0 + event.wage;
    _wage_trend *= 1.0 + event.wage;
    energy.apply_event(event);
    // The log keeps the table's own row, which outlives any caller's copy.
    if (const auto* row = Balance::find_economy_events(event.id)) {
        // An event whose id is not in the table still takes effect but leaves no entry in the log.
        events.push_back({_days, row});
        keep_newest(events, EVENTS_MAX);
    }
    // A quiet run changes the state but tells nobody. Listeners are called last, so they see the
    // economy with the event already applied.
    if (_quiet) return;
    event_happened.emit(event);
    NewsItem item;
    item.title = "NEWS_" + std::string(event.id) + "_TITLE";
    item.body = "NEWS_" + std::string(event.id) + "_BODY";
    item.tone = event.good ? NewsTone::GOOD : NewsTone::BAD;
    news.emit(item);
}

// ---- Month close ------------------------------------------------------------------------------

void Economy::close_month(int year, int month) {
    const double target = snapped_rate(rate_target());
    // The move is capped before it is rounded. With a step of 0.25 and a cap of 0.5, a rate of 3.0
    // and a target of 4.0 give 3.5 this month, and later months cover the rest.
    const double change = nearest_multiple(
        std::clamp(target - base_rate, -Balance::RATE_MAX_STEP, Balance::RATE_MAX_STEP),
        Balance::RATE_STEP);
    // change is a multiple of the step, so half a step separates no move from a real one without
    // comparing doubles for equality.
    if (std::abs(change) >= Balance::RATE_STEP * 0.5) {
        const double old_rate = base_rate;
        base_rate = std::clamp(base_rate + change, Balance::RATE_MIN, Balance::RATE_MAX);
        if (!_quiet) {
            const bool rise = change > 0.0;
            NewsItem item;
            item.title = rise ? "NEWS_RATE_UP_TITLE" : "NEWS_RATE_DOWN_TITLE";
            item.body = "NEWS_RATE_BODY";
            item.args = {format_rate(old_rate), format_rate(base_rate)};
            item.tone = rise ? NewsTone::BAD : NewsTone::GOOD;
            news.emit(item);
        }
    }

    // A month closed without any sampled day uses the current market wage, which also avoids
    // dividing by zero.
    const auto mean_wage = [this](std::size_t k) {
        const double mean = _month_samples > 0
                                ? _month_sums[k] / static_cast<double>(_month_samples)
                                : market_wage_of(Balance::STAFF_KINDS[k]);
        return round_half_away(mean);
    };
    // The record takes the rate after this month's move, and the three means follow the order of
    // STAFF_KINDS.
    history.push_back({year, month, base_rate, mean_wage(0), mean_wage(1), mean_wage(2)});
    keep_newest(history, HISTORY_MAX);

    energy.close_month(year, month);
    // Comes last because mean_wage reads the sums; from here on the next month is being collected.
    _clear_month();
}

void Economy::_clear_month() {
    _month_sums.fill(0.0);
    _month_samples = 0;
}

double Economy::month_sum(std::string_view kind) const {
    const auto k = Balance::staff_kinds_index(kind);
    return k ? _month_sums[*k] : 0.0;
}

// ---- Published figures and research -----------------------------------------------------------

std::int64_t Economy::last_published(std::string_view kind) const {
    if (history.empty()) return 0;
    return history.back().wage_of(kind);
}

// Uses the wage of the moment instead of the published monthly mean, rounded to the nearest
// thousand: 2345600 becomes 2346000.
WageResearch Economy::do_research(double game_minutes) {
    const auto rounded = [this](std::string_view kind) {
        return round_half_away(market_wage_of(kind) / 1000.0) * 1000;
    };
    const WageResearch snapshot{game_minutes, rounded("drivers"), rounded("workers"),
                                rounded("mechanics")};
    research.push_back(snapshot);
    keep_newest(research, RESEARCH_MAX);
    return snapshot;
}

std::optional<WageResearch> Economy::last_research() const {
    if (research.empty()) return std::nullopt;
    return research.back();
}

double Economy::gdp_change_year() const {
    // A single weekly point says nothing about change, so the current yearly growth rate stands in
    // for it.
    if (gdp_weeks.size() < 2) return growth;
    // 52 weeks before the newest point, or the oldest point of a shorter record.
    const std::size_t index = gdp_weeks.size() >= 53 ? gdp_weeks.size() - 53 : 0;
    const double then = gdp_weeks[index].gdp;
    // Compares today's index, not the newest weekly point, with the old one. A record shorter than
    // a year gives the change over its own span, not scaled up to a year.
    return gdp / std::max(then, 0.001) - 1.0;
}

std::string Economy::format_rate(double rate) { return format_rate(rate, formats()); }

std::string Economy::format_rate(double rate, const LocaleFormat& format) {
    std::string text = format.decimal(rate, 2);
    // Drops one zero at most: 3.50 becomes 3.5 and 3.00 becomes 3.0, while 3.25 keeps both
    // decimals.
    if (!text.empty() && text.back() == '0') text.pop_back();
    return text + "%";
}

double Economy::petrol_price_factor() const { return energy.factor("petrol"); }

// ---- Save record ------------------------------------------------------------------------------

Json Economy::to_dict() const {
    Json sums = Json::object();
    // Keyed by kind name and not by position, so the sums still find their kind if the table's
    // order changes.
    for (std::size_t k = 0; k < Balance::STAFF_KINDS.size(); ++k)
        sums[std::string(Balance::STAFF_KINDS[k])] = _month_sums[k];
    Json out = Json::object();
    out["level"] = level;
    out["kind_spread"] =
        Json{{"workers", kind_spread.workers}, {"mechanics", kind_spread.mechanics}};
    out["gdp"] = gdp;
    out["growth"] = growth;
    out["base_rate"] = base_rate;
    out["history"] = records_to_json(history);
    out["gdp_weeks"] = records_to_json(gdp_weeks);
    out["research"] = records_to_json(research);
    out["events"] = records_to_json(events);
    out["days"] = _days;
    out["wage_trend"] = _wage_trend;
    out["cycle_phase"] = _cycle_phase;
    out["cycle_years"] = _cycle_years;
    out["event_growth"] = _event_growth;
    out["event_rate"] = _event_rate;
    out["month_sums"] = std::move(sums);
    out["month_samples"] = _month_samples;
    out["rng_state"] = rng.state_text();
    out["energy"] = energy.to_dict();
    return out;
}

void Economy::apply_dict(const Json& data, int clock_year, int clock_month) {
    // "gdp" marks the full record format; without it only the few legacy fields are read.
    if (!data.is_object() || !data.contains("gdp")) {
        _apply_legacy(data, clock_year, clock_month);
        return;
    }
    // The order matters: the lists need the loaded base rate, and an energy warm-up needs the
    // loaded growth and the restored generator.
    _apply_scalars(data);
    _apply_month_sums(data);
    if (data.contains("rng_state")) rng.set_state_text(read_text(data, "rng_state", ""));
    _apply_lists(data);
    if (const Json* saved_energy = read_record(data, "energy")) {
        energy.apply_dict(*saved_energy);
    } else {
        // A save without energy data gets a fresh energy record, warmed up to the loaded date.
        energy.reset(rng);
        energy.warm_up(clock_year, clock_month, growth);
    }
}

void Economy::_apply_scalars(const Json& data) {
    // Level, output, growth and base rate keep their present values when missing from the record,
    // while the day count, cycle and event offsets fall back to fixed defaults.
    level = std::max(read_real(data, "level", level), LEVEL_MIN);
    if (!data.contains("kind_spread")) {
        kind_spread = {};
    } else if (const Json* spread = read_record(data, "kind_spread")) {
        const double bound = Balance::WAGE_KIND_SPREAD;
        kind_spread.workers = read_real_in(*spread, "workers", 0.0, -bound, bound);
        kind_spread.mechanics = read_real_in(*spread, "mechanics", 0.0, -bound, bound);
    }
    // The output index is a positive scale; the fare part raises it to a power.
    const double saved_gdp = read_real(data, "gdp", gdp);
    if (saved_gdp > 0.0) gdp = saved_gdp;
    growth = read_real_in(data, "growth", growth, GROWTH_MIN, GROWTH_MAX);
    base_rate = snapped_rate(read_real(data, "base_rate", base_rate));
    _days = read_int_in(data, "days", 0, 0, DAYS_MAX);
    // Falls back to the level loaded above, so a record without a trend starts with no pull on
    // wages.
    _wage_trend = read_real(data, "wage_trend", level);
    _cycle_phase = read_real_in(data, "cycle_phase", 0.0, 0.0, TWO_PI);
    _cycle_years = read_real_in(data, "cycle_years", 6.0, Balance::GDP_CYCLE_YEARS_MIN,
                                Balance::GDP_CYCLE_YEARS_MAX);
    _event_growth = read_real(data, "event_growth", 0.0);
    _event_rate = read_real(data, "event_rate", 0.0);
}

void Economy::_apply_month_sums(const Json& data) {
    // Sums and their day count describe the same days, so both are restored together.
    _clear_month();
    if (const Json* sums = read_record(data, "month_sums"))
        for (std::size_t k = 0; k < Balance::STAFF_KINDS.size(); ++k)
            _month_sums[k] = read_real(*sums, Balance::STAFF_KINDS[k], 0.0);
    _month_samples = read_count(data, "month_samples", 0);
}

void Economy::_apply_lists(const Json& data) {
    _apply_history(read_records(data, "history"));
    gdp_weeks = read_list_of<GdpWeek>(data, "gdp_weeks");
    keep_newest(gdp_weeks, WEEKS_MAX);
    research.clear();
    // WageResearch::from_json gives a record for every entry, so unlike the lists read through
    // read_list_of nothing is filtered out here.
    for (const Json& entry : read_records(data, "research"))
        research.push_back(WageResearch::from_json(entry));
    keep_newest(research, RESEARCH_MAX);
    events = read_list_of<FiredEvent>(data, "events");
    keep_newest(events, EVENTS_MAX);
}

void Economy::_apply_history(const std::vector<Json>& entries) {
    // A month without its rate takes the loaded base rate, so the scalars come first.
    history.clear();
    for (const Json& entry : entries) history.push_back(EconomyMonth::from_json(entry, base_rate));
    keep_newest(history, HISTORY_MAX);
}

void Economy::_apply_legacy(const Json& data, int clock_year, int clock_month) {
    // An older save kept only the wage level, the wage history and the day count:
    // the rest is a fresh quiet year ending at the loaded date.
    reset(clock_year, clock_month);
    const double saved_wage = std::max(
        read_real(data, "market_wage", static_cast<double>(Balance::MARKET_WAGE_START)), LEVEL_MIN);
    // The trend takes the same factor as the level, which keeps the warm-up's gap between the two
    // in proportion.
    const double scale = saved_wage / level;
    level = saved_wage;
    _wage_trend *= scale;
    _days = read_int_in(data, "days", 0, 0, DAYS_MAX);
    // The warm-up points end at or before day 0, so they are moved to end at the loaded day: with
    // 500 days loaded, day -3 becomes 497.
    for (GdpWeek& point : gdp_weeks) point.day += _days;
    const std::vector<Json> saved_history = read_records(data, "history");
    // The warm-up's months stay in place when the save brings no history of its own.
    if (!saved_history.empty()) _apply_history(saved_history);
}
