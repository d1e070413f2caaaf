/*
 * Runs one group of employees through game time. Each advance step ends finished training, then
 * eases the mood toward a target set by wage and workload, lets the remembered wage follow the
 * real one, draws the quits and checks for a warning or strike. Mood drives both the quits and the
 * strikes, while the remembered wage raises the strike threshold after a pay cut. During a strike
 * all of this but the training stands still. close_month turns the sums gathered by the steps into
 * one history entry, and to_dict and apply_dict must agree on their keys for a save to load again.
 */
#include "transit/staff.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/number_rules.h"

namespace {

constexpr double MINUTES_PER_DAY = 1440.0;

double start_market_wage(StaffKind kind) {
    return static_cast<double>(Balance::MARKET_WAGE_START) *
           Balance::staff_wage_factor_of(staff_kind_id(kind));
}

}  // namespace

// The index found in the balance table is used directly on ALL_STAFF_KINDS, so both must list the
// groups in the same order.
std::optional<StaffKind> staff_kind_of(std::string_view id) {
    if (const auto index = Balance::staff_kinds_index(id)) return ALL_STAFF_KINDS[*index];
    return std::nullopt;
}

std::string staff_key(std::string_view prefix, StaffKind kind) {
    std::string key(prefix);
    // toupper is defined only for unsigned char values and EOF, hence the cast before the call.
    for (char c : staff_kind_id(kind))
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

Staff::Staff(StaffKind group_kind, const GameState* state)
    : kind(group_kind), satisfaction(Balance::STAFF_SATISFACTION_START), _state(state) {
    // The opening wage is the market's, in whole thousands, so the group starts content.
    const double start = start_market_wage(kind) / 1000.0;
    // A market wage of 3400 gives 3.4, which rounds to 3 and so to a wage of 3000.
    wage = round_half_away(start) * 1000;
    rng.randomize();
}

// ---- figures --------------------------------------------------------------------------------

std::int64_t Staff::needed(std::int64_t vehicles) {
    return vehicles * Balance::DRIVERS_PER_VEHICLE;
}

double Staff::market() const {
    return _state ? _state->market_wage(staff_kind_id(kind)) : start_market_wage(kind);
}

// Trainees are on the payroll but do no work yet. The floor of 0 covers an onboarding list longer
// than the head count.
std::int64_t Staff::active() const {
    return std::max<std::int64_t>(count - static_cast<std::int64_t>(onboarding.size()), 0);
}

std::int64_t Staff::monthly_wages() const { return count * wage; }

std::int64_t Staff::running_allowed() const { return is_on_strike() ? 0 : active(); }

double Staff::_now() const { return _state ? _state->game_minutes : 0.0; }

// The plain wage against the market, without the relief for spare hands that wage_ratio adds. The
// floor of 1 keeps the division valid when the market wage is 0.
double Staff::_current_ratio() const { return static_cast<double>(wage) / std::max(market(), 1.0); }

double Staff::wage_ratio(std::int64_t need) const {
    // Spare hands make the work lighter, so people accept a little less than the market.
    double relief = 0.0;
    // With 12 people for a need of 10 the surplus is 0.2. If that earned a relief of 0.05, a
    // market of 4000 would count as 3800, and a wage of 3800 would already give a ratio of 1.
    // Trainees count as spare hands here.
    if (need > 0 && count > need) {
        const double surplus = static_cast<double>(count - need) / static_cast<double>(need);
        relief =
            std::min(Balance::STAFF_SURPLUS_RELIEF * surplus, Balance::STAFF_SURPLUS_RELIEF_MAX);
    }
    return static_cast<double>(wage) / std::max(market() * (1.0 - relief), 1.0);
}

double Staff::target_satisfaction(std::int64_t need) const {
    const double wage_part = Balance::STAFF_SATISFACTION_AT_MARKET +
                             (wage_ratio(need) - 1.0) * Balance::STAFF_SATISFACTION_PER_WAGE;
    // Only people already at work carry the load: 8 active for a need of 10 leaves 0.2 missing,
    // and that share of the overwork penalty comes off the mood. Without a need there is no load
    // to suffer from.
    double load_part = 0.0;
    const std::int64_t working = active();
    if (need > 0 && working < need) {
        const double missing = 1.0 - static_cast<double>(working) / static_cast<double>(need);
        load_part = -missing * Balance::STAFF_OVERWORK_PENALTY;
    }
    return std::clamp(wage_part + load_part, 0.0, 1.0);
}

// With a remembered ratio of 1.0 and a current one of 0.8 the shock is 0.2, which lifts the
// threshold so that a better mood can already lead to a strike. A raise gives no shock, and the
// shock of a cut fades as the memory drifts to the new ratio.
double Staff::strike_threshold() const {
    // A cut against what people got used to hurts more than a wage that was always low.
    const double shock =
        std::max(_wage_memory - _current_ratio(), 0.0) / std::max(_wage_memory, 0.01);
    return Balance::STRIKE_BASE +
           std::min(shock * Balance::STRIKE_SHOCK_FACTOR, Balance::STRIKE_SHOCK_MAX);
}

double Staff::quit_rate_per_year(double mood) {
    // NaN fails every comparison and would slip through the clamp, so it is taken as the worst
    // mood. At mood 1 the exponent is 0 and the base rate remains; the rate climbs exponentially
    // as the mood falls.
    const double m = std::isnan(mood) ? 0.0 : std::clamp(mood, 0.0, 1.0);
    return Balance::STAFF_QUIT_RATE_PER_YEAR * std::exp(Balance::STAFF_QUIT_STEEPNESS * (1.0 - m));
}

// _draw_quits drops entries older than QUIT_MEMORY_MINUTES, so a span above 60 days can miss
// quits.
std::int64_t Staff::recent_quits(double now, double days) const {
    const double span = days * MINUTES_PER_DAY;
    return std::count_if(quits.begin(), quits.end(), [&](double t) { return now - t <= span; });
}

// ---- hiring and pay -------------------------------------------------------------------------

void Staff::hire(std::int64_t amount, double now) {
    if (amount <= 0) return;
    // Hiring stops at COUNT_MAX: with 999,990 employed, a request for 50 adds 10. The inner min
    // keeps the room from going negative.
    amount = std::min(amount, COUNT_MAX - std::min(count, COUNT_MAX));
    if (now < 0.0) now = _now();
    count += amount;
    // New trainees go to the end of the list; fire relies on this to find the latest hires there.
    onboarding.insert(onboarding.end(), static_cast<std::size_t>(amount),
                      now + Balance::STAFF_ONBOARD_MINUTES);
}

void Staff::fire(std::int64_t amount) {
    amount = std::clamp<std::int64_t>(amount, 0, count);
    count -= amount;
    // The latest hires leave first, so people already at work stay at work.
    const auto dropped = std::min(static_cast<std::size_t>(amount), onboarding.size());
    // Cutting the end of the list removes the newest trainees. Firing 4 of 10 people with 3 in
    // training drops all 3 trainees and one person at work.
    onboarding.resize(onboarding.size() - dropped);
}

void Staff::set_wage(std::int64_t value) {
    const std::int64_t step = Balance::STAFF_WAGE_STEP;
    // With a step of 100, 1250 becomes 1300. Testing the upper limit first also keeps the added
    // half step from overflowing on huge values, and the last min catches a rounding that would
    // pass the limit.
    if (value <= 0) {
        wage = 0;
    } else if (value >= Balance::STAFF_WAGE_MAX) {
        wage = Balance::STAFF_WAGE_MAX;
    } else {
        // Nearest multiple of the step, halves upward; in whole numbers so large values stay exact.
        wage = std::min(floor_div(value + step / 2, step) * step, Balance::STAFF_WAGE_MAX);
    }
}

// ---- the group's life -----------------------------------------------------------------------

std::int64_t Staff::advance(double days, std::int64_t need, double now) {
    // This comes before the strike check, so training also finishes while the group is out.
    std::erase_if(onboarding, [now](double ready) { return ready <= now; });

    // The step that ends the strike also returns 0; mood and quits move again from the next step.
    if (is_on_strike()) {
        // Nothing moves while the group is out: no mood, no memory, no month sums, no quits.
        if (now >= strike_until) _end_strike(now);
        return 0;
    }

    satisfaction = smooth_toward(satisfaction, target_satisfaction(need), days,
                                 Balance::STAFF_SATISFACTION_DAYS);
    _wage_memory =
        smooth_toward(_wage_memory, _current_ratio(), days, Balance::STAFF_WAGE_MEMORY_DAYS);

    // Sums are weighted by the length of the step, so uneven steps average correctly: 1 day at
    // 3000 and 3 days at 4000 make 3750.
    _month_wage += static_cast<double>(wage) * days;
    _month_satisfaction += satisfaction * days;
    _month_weight += days;

    const std::int64_t quitting = _draw_quits(days, need, now);
    _run_strike_machine(need, now);
    return quitting;
}

std::int64_t Staff::_draw_quits(double days, std::int64_t need, double now) {
    // A core of loyal people stays whatever happens, so a group never empties by itself.
    const auto loyal = static_cast<std::int64_t>(
        std::ceil(Balance::STAFF_LOYAL_SHARE * static_cast<double>(std::max(need, count))));
    // The loyal core is taken from the larger of need and head count. If the share were one half,
    // a need of 10 with 8 people, all trained, would keep 5 and leave 3 free to go.
    const std::int64_t free_to_go = active() - loyal;
    if (free_to_go <= 0) return 0;

    const double expected =
        static_cast<double>(active()) * quit_rate_per_year(satisfaction) * days / 365.0;
    // The fraction becomes a chance: an expected 2.3 means 2 leave and a third goes with a
    // probability of 0.3. Short steps that each expect far less than one person thus still add up
    // to the yearly rate.
    const double whole = std::floor(expected);
    double leaving = whole;
    if (rng.randf() < expected - whole) leaving += 1.0;
    const std::int64_t n = std::min(truncate_to_int(leaving), free_to_go);
    if (n <= 0) return 0;

    // Onboarding stays untouched, because n never exceeds the active people: trainees do not quit.
    count -= n;
    quits.insert(quits.end(), static_cast<std::size_t>(n), now);
    // Times are appended in order, so everything before the first recent entry is out of date and
    // can go in one cut.
    const auto stale = std::find_if(quits.begin(), quits.end(),
                                    [now](double t) { return now - t <= QUIT_MEMORY_MINUTES; });
    quits.erase(quits.begin(), stale);
    quit.emit(n);
    return n;
}

void Staff::_run_strike_machine(std::int64_t need, double now) {
    // A group that nobody needs, or that has no people, loses its warning, so the notice period
    // starts afresh later.
    if (need <= 0 || count <= 0) {
        _warned_at = -1.0;
        return;
    }
    const double threshold = strike_threshold();
    if (satisfaction < threshold) {
        // The first step below the threshold only warns. A later one starts the strike, once the
        // notice has run out and the calm period after the last strike is over.
        if (_warned_at < 0.0) {
            _warned_at = now;
            strike_warning.emit();
        } else if (now >= _calm_until &&
                   now - _warned_at >= Balance::STRIKE_NOTICE_DAYS * MINUTES_PER_DAY) {
            strike_until = now + Balance::STRIKE_DAYS * MINUTES_PER_DAY;
            ++strikes;
            strike_started.emit();
        }
    } else if (satisfaction > threshold + WARNING_HYSTERESIS) {
        _warned_at = -1.0;
    }
}

void Staff::_end_strike(double now) {
    strike_until = -1.0;
    // Lifts a low mood to the reset level but leaves a better one alone.
    satisfaction = std::max(satisfaction, Balance::STRIKE_RESET);
    _warned_at = -1.0;
    _calm_until = now + Balance::STRIKE_COOLDOWN_DAYS * MINUTES_PER_DAY;
    strike_ended.emit();
}

void Staff::close_month(std::int64_t year, std::int64_t month) {
    // No weight means no step was summed, as in a month spent wholly on strike; the current wage
    // and mood then stand in and a division by 0 is avoided.
    const bool summed = _month_weight > 0.0;
    const double avg_wage = summed ? _month_wage / _month_weight : static_cast<double>(wage);
    const double avg_mood = summed ? _month_satisfaction / _month_weight : satisfaction;
    history.push_back({year, month, round_half_away(avg_wage), avg_mood});
    if (history.size() > HISTORY_MAX) history.erase(history.begin(), history.end() - HISTORY_MAX);
    _month_wage = _month_satisfaction = _month_weight = 0.0;
}

// ---- save record ----------------------------------------------------------------------------

const Json& Staff::_list(const Json& value) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

Json Staff::to_dict() const {
    Json months = Json::array();
    for (const StaffMonth& m : history)
        months.push_back({{"year", m.year},
                          {"month", m.month},
                          {"wage", m.wage},
                          {"satisfaction", m.satisfaction}});
    const std::string_view id = staff_kind_id(kind);
    return Json{{"kind", id},
                {"count", count},
                {"onboarding", onboarding},
                {"wage", wage},
                {"satisfaction", satisfaction},
                {"strike_until", strike_until},
                {"strikes", strikes},
                {"quits", quits},
                {"warned_at", _warned_at},
                {"calm_until", _calm_until},
                {"wage_memory", _wage_memory},
                {"history", months},
                {"month_wage", _month_wage},
                {"month_satisfaction", _month_satisfaction},
                {"month_weight", _month_weight}};
}

std::vector<double> Staff::_read_minutes(const Json& data, std::string_view key) {
    std::vector<double> minutes;
    if (!data.is_object()) return minutes;
    const auto it = data.find(key);
    if (it == data.end()) return minutes;
    // A missing key or a value that is no list gives no minutes, and entries that do not read as
    // numbers are skipped.
    for (const Json& entry : _list(*it))
        if (auto t = json_to_real(entry)) minutes.push_back(*t);
    return minutes;
}

void Staff::apply_dict(const Json& data) {
    if (!data.is_object()) return;
    // Older saves kept the drivers' head count under "drivers".
    const std::string_view count_key = data.contains("count") ? "count" : "drivers";
    count = std::clamp<std::int64_t>(read_int(data, count_key, count), 0, COUNT_MAX);
    // Going through set_wage brings a loaded wage to the step and limits that hold in play. It
    // must come before the wage memory below, whose fallback is the ratio of this wage to the
    // market.
    set_wage(read_int(data, "wage", wage));
    satisfaction = read_real_in(data, "satisfaction", satisfaction, 0.0, 1.0);
    strike_until = read_real(data, "strike_until", -1.0);
    strikes = read_count(data, "strikes", 0);  // counts on at every strike
    _warned_at = read_real(data, "warned_at", -1.0);
    _calm_until = read_real(data, "calm_until", 0.0);
    _wage_memory = read_real(data, "wage_memory", _current_ratio());
    _month_wage = read_real(data, "month_wage", 0.0);
    _month_satisfaction = read_real(data, "month_satisfaction", 0.0);
    _month_weight = read_real(data, "month_weight", 0.0);

    // Read after the head count, which limits its length.
    onboarding = _read_minutes(data, "onboarding");
    // More trainees than people would make the fire rule drop the wrong ones.
    if (onboarding.size() > static_cast<std::size_t>(count))
        onboarding.resize(static_cast<std::size_t>(count));
    quits = _read_minutes(data, "quits");

    history.clear();
    for (const Json& rec : read_records(data, "history"))
        history.push_back({read_int(rec, "year", 0), read_int(rec, "month", 1),
                           read_int(rec, "wage", 0), read_real(rec, "satisfaction", 0.0)});
    // Drops the oldest months, as close_month does.
    if (history.size() > HISTORY_MAX) history.erase(history.begin(), history.end() - HISTORY_MAX);
}
