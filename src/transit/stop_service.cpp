/*
 * Smooths vehicle visits and rider arrivals into registers that update_satisfaction blends with
 * the price score into a target, toward which satisfaction moves over time. Upkeep rests on build
 * cost, maintenance rate, level and the passengers of the last closed month, so close_month
 * changes what monthly_maintenance and demolition_cost return.
 */
#include <algorithm>
#include <cmath>

#include "platform/number_rules.h"
#include "transit/stop.h"

namespace {

// Registers fed by vehicle visits follow each visit this far.
constexpr double VISIT_WEIGHT = 0.3;
// The turned-away register follows each new rider this far.
constexpr double ARRIVAL_WEIGHT = 0.05;
constexpr double MINUTES_PER_HOUR = 60.0;
// The two shares add up to 1, so a jitter between 0 and 1 keeps the rate between its minimum and
// maximum.
constexpr double DECLINE_SHARE = 0.85;
constexpr double JITTER_SHARE = 0.15;

}  // namespace

// ---- Service clock ----

void Stop::set_service_started(bool started, double now_sim) {
    if (!started) {
        // A negative time marks a stop without service. The average goes too, so old headways do
        // not colour the waits once service returns.
        _last_service = -1.0;
        _average_headway = 0.0;
    } else if (_last_service < 0.0) {
        // A clock already running is left alone, so a repeated start does not wipe out the time
        // waited so far.
        _last_service = now_sim;
    }
}

void Stop::reopen(double now_sim) {
    if (service_running()) _last_service = now_sim;
}

void Stop::register_bus_visit(double now_sim, std::int64_t wanted, std::int64_t boarded) {
    if (service_running()) {
        const double headway = now_sim - _last_service;
        // An average of 0 means no headway yet, so the first is taken whole. After that an average
        // of 10 and a headway of 20 give 13.
        _average_headway = _average_headway <= 0.0
                               ? headway
                               : _average_headway + VISIT_WEIGHT * (headway - _average_headway);
    }
    _last_service = now_sim;
    // With 20 wanting to board and 15 aboard the share is 0.25, which lifts a register at 0 to
    // 0.075. A visit with nobody waiting counts as 0 and lets the register sink.
    const double share =
        wanted > 0 ? static_cast<double>(wanted - boarded) / static_cast<double>(wanted) : 0.0;
    _left_behind += VISIT_WEIGHT * (share - _left_behind);
}

void Stop::register_arrival(bool lost) { _lost += ARRIVAL_WEIGHT * ((lost ? 1.0 : 0.0) - _lost); }

double Stop::expected_wait(double now_sim) const {
    if (!service_running()) return 0.0;
    // Once the time since the last visit exceeds the average headway it takes over, so a late
    // vehicle raises the wait at once: 10 and 16 give 8.
    return std::max(_average_headway, now_sim - _last_service) / 2.0;
}

void Stop::update_satisfaction(double now_sim, double dt_sim, double price_score_now) {
    if (!is_served()) return;
    const double wait = expected_wait(now_sim);
    const double bad_span = Balance::SATISFACTION_BAD_WAIT - Balance::SATISFACTION_GOOD_WAIT;
    wait_score = 1.0 - std::clamp((wait - Balance::SATISFACTION_GOOD_WAIT) / bad_span, 0.0, 1.0);
    crowding_score = 1.0 - std::clamp(_left_behind + _lost, 0.0, 1.0);
    price_score = price_score_now;
    double target = Balance::SATISFACTION_WEIGHT_WAIT * wait_score +
                    Balance::SATISFACTION_WEIGHT_CROWDING * crowding_score +
                    Balance::SATISFACTION_WEIGHT_PRICE * price_score;
    target = std::clamp(target + satisfaction_bonus() + vehicle_bonus - vehicle_penalty, 0.0, 1.0);
    satisfaction = smooth_toward(satisfaction, target, dt_sim, Balance::SATISFACTION_SMOOTHING);
}

// ---- Levels and upgrades ----

const Balance::StopLevelRow& Stop::level_info(std::int64_t lvl) {
    // Levels count from 1 and rows from 0; a level out of range reads the nearest row.
    const std::int64_t clamped = std::clamp<std::int64_t>(lvl, 1, max_level());
    return Balance::STOP_LEVELS[static_cast<std::size_t>(clamped - 1)];
}

double Stop::upgrade_minutes_left(double now_minutes) const {
    return is_upgrading() ? std::max(upgrade_end - now_minutes, 0.0) : 0.0;
}

double Stop::upgrade_progress(double now_minutes) const {
    // An upgrade without a positive length would divide by zero or run backwards.
    if (!is_upgrading() || upgrade_end <= upgrade_start) return 0.0;
    return std::clamp((now_minutes - upgrade_start) / (upgrade_end - upgrade_start), 0.0, 1.0);
}

std::int64_t Stop::_speedup_cost(double minutes_left, double hours_per_unit) {
    // At one hour per unit, 90 minutes make 1.5 units and cost 2. With no time left the lower
    // bound still charges 1.
    const double units = minutes_left / MINUTES_PER_HOUR / hours_per_unit;
    // The small allowance keeps an exact number of units from costing one more.
    return std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(units - 0.001)), 1);
}

std::int64_t Stop::speedup_gold_cost(double now_minutes) const {
    return _speedup_cost(upgrade_minutes_left(now_minutes), Balance::SPEEDUP_HOURS_PER_GOLD);
}

std::int64_t Stop::speedup_diamond_cost(double now_minutes) const {
    return _speedup_cost(upgrade_minutes_left(now_minutes), Balance::SPEEDUP_HOURS_PER_DIAMOND);
}

// ---- Money and history ----

std::int64_t Stop::monthly_maintenance(double cost_multiplier) const {
    const double upkeep = static_cast<double>(build_cost) * maintenance_rate +
                          static_cast<double>(last_month_passengers * level *
                                              Balance::STOP_MAINTENANCE_PER_PASSENGER) +
                          static_cast<double>(level_info(level).maintenance);
    return round_half_away(upkeep * cost_multiplier);
}

void Stop::update_maintenance_rate(double decline) {
    const double span = Balance::STOP_MAINTENANCE_RATE_MAX - Balance::STOP_MAINTENANCE_RATE_MIN;
    // Mostly the district's decline, a little the stop's own luck.
    maintenance_rate =
        Balance::STOP_MAINTENANCE_RATE_MIN +
        span * (DECLINE_SHARE * std::clamp(decline, 0.0, 1.0) + JITTER_SHARE * maintenance_jitter);
}

void Stop::close_month(std::int64_t year, std::int64_t month) {
    // The count must be copied before it is reset below, as the next upkeep is worked out from it.
    last_month_passengers = month_passengers;
    passenger_history.push_back({year, month, month_passengers});
    if (passenger_history.size() > HISTORY_MONTHS) {
        passenger_history.erase(
            passenger_history.begin(),
            passenger_history.end() - static_cast<std::ptrdiff_t>(HISTORY_MONTHS));
    }
    month_passengers = 0;
}

std::int64_t Stop::estimate_build_cost() const {
    const std::int64_t bus =
        Balance::STOP_BUILD_BASE +
        round_half_away(static_cast<double>(Balance::STOP_BUILD_PER_BUILDING) * buildings_nearby);
    // The tram price multiplies the bus price after that has been rounded, so a tram stop is
    // rounded twice.
    if (kind != StopKind::TRAM) return bus;
    return round_half_away(static_cast<double>(bus) * Balance::TRAM_STOP_COST_MULTIPLIER);
}

std::int64_t Stop::demolition_cost(double cost_multiplier) const {
    return monthly_maintenance(cost_multiplier) * Balance::STOP_DEMOLISH_MONTHS;
}
