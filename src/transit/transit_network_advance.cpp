/*
 * Advances the whole transit network by one frame and keeps its satisfaction figures. `advance`
 * first drops garbage, runs the daily step when the day number has changed and lets the
 * infrastructure move on. It then writes the vehicle effects into the stops before
 * `_advance_stops` runs, so the stops work with this frame's values. Fleet, running vehicles,
 * upgrades and costs follow, and the network average goes into `_state` last, once the stops are
 * up to date.
 */
#include <algorithm>
#include <limits>
#include <memory>

#include "core/game_state.h"
#include "transit/transit_network.h"

namespace {

// Day figures follow each new day's count this far.
constexpr double DAILY_SMOOTHING = 0.35;
constexpr double MINUTES_PER_DAY = 1440.0;
// A served stop that draws nobody still counts a little in the average.
constexpr double MIN_SATISFACTION_WEIGHT = 0.1;

// Works for lists of shared and of raw pointers, none of which may be null. Busy stops dominate:
// 30 trips a day at 0.8 and an idle served stop at 0.2 give (24 + 0.02) / 30.1, about 0.798.
template <class StopList>
double weighted_satisfaction(const StopList& list) {
    double sum = 0.0;
    double weights = 0.0;
    for (const auto& stop : list) {
        if (!stop->is_served()) continue;
        const double weight = std::max(stop->production_per_day, MIN_SATISFACTION_WEIGHT);
        sum += stop->satisfaction * weight;
        weights += weight;
    }
    // The value -1 stands for "no served stop", so callers must test for it before showing or
    // averaging the result.
    return weights > 0.0 ? sum / weights : -1.0;
}

}  // namespace

void TransitNetwork::advance(double dt) {
    collect_garbage();
    if (_state.get_days_elapsed() != _last_day) _daily_work();
    if (_infrastructure != nullptr) _infrastructure->advance(_state.game_minutes);
    _update_construction_marks();

    // Seconds of this frame as a fraction of a game day: a frame worth 14.4 game minutes gives
    // 0.01.
    const double game_days = dt * Balance::GAME_MINUTES_PER_SECOND / MINUTES_PER_DAY;
    const double now_sim = _state.sim_seconds;
    // Both price figures are read once, so the stops handled in this frame see the same prices.
    const double price_demand = _state.price_demand_multiplier();
    const double price_score = _state.price_satisfaction();
    _update_vehicle_effects();
    _advance_stops(now_sim, dt, game_days, price_demand, price_score);
    _update_fleet(game_days);
    _advance_running_vehicles(dt);
    _update_stop_upgrades();
    _update_depot_upgrades();
    _charge_running_costs(game_days);
    _state.satisfaction = weighted_satisfaction(stops);
}

// Once per new day number, however many 06:00 turns the frame crossed.
void TransitNetwork::_daily_work() {
    // A negative `_last_day` means no day has been worked yet; it has to be read before the next
    // line overwrites it.
    const bool first = _last_day < 0;
    _last_day = _state.get_days_elapsed();
    for (const auto& stop : stops) {
        // With an average of 100 and 200 boardings today the new average is 135; another day of
        // 200 brings it to 157.75.
        stop->daily_passengers +=
            DAILY_SMOOTHING * (static_cast<double>(stop->boardings_today) - stop->daily_passengers);
        stop->daily_transfers +=
            DAILY_SMOOTHING * (static_cast<double>(stop->transfers_today) - stop->daily_transfers);
        // The counters are cleared only after the averages have taken them in; the other order
        // would feed zeros into the averages.
        stop->boardings_today = 0;
        stop->transfers_today = 0;
    }
    // A network that has only just come into being has not worn for a day yet.
    if (!first) _update_infra_condition();
    update_fare_parts();
}

// By position: a signal handler run from here must not invalidate the walk.
void TransitNetwork::_advance_stops(double now_sim, double dt, double game_days,
                                    double price_demand, double price_score) {
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // The copied pointer keeps the stop alive through the step even if a handler takes it out
        // of `stops`.
        const std::shared_ptr<Stop> stop = stops[i];
        if (!stop->is_closed(_state.game_minutes)) {
            stop->update_satisfaction(now_sim, dt, price_score);
        }
        // Also called for a closed stop, whose satisfaction stays frozen meanwhile.
        _spawn_passengers(*stop, game_days, price_demand);
    }
}

void TransitNetwork::_advance_running_vehicles(double dt) {
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::shared_ptr<Bus> bus = buses[i];
        if (bus->status != Bus::RUNNING) continue;
        bus->advance(dt, _state);
        bus->update_satisfaction(dt);
        // Looked at after the bus has moved, so a request raised during this step is acted on in
        // the same frame; the bus then leaves RUNNING.
        if (bus->service_requested) _send_to_repair(*bus);
    }
}

double TransitNetwork::average_satisfaction(const std::vector<Stop*>& stop_list) {
    return weighted_satisfaction(stop_list);
}

// The vehicle figures are gathered once and shared by the three averages. Perfect condition gives
// no penalty; at 0.75 it is a quarter of `CONDITION_SATISFACTION`.
TransitNetwork::LineEffects TransitNetwork::_line_effects_of(const TransitLine& line) const {
    const std::vector<TransitLine::VehicleFigures> figures = line_vehicle_figures(line);
    const double condition = TransitLine::average_condition(figures);
    return {&line, (1.0 - condition) * Balance::CONDITION_SATISFACTION,
            line.average_comfort(figures), TransitLine::average_attraction(figures)};
}

// Needs `_line_effects` sorted by line address. The reference points into that vector and an
// insertion can invalidate it, so use it before the next call.
const TransitNetwork::LineEffects& TransitNetwork::_cached_line_effects(const TransitLine& line) {
    const auto by_line = [](const LineEffects& e, const TransitLine* l) { return e.line < l; };
    auto at = std::lower_bound(_line_effects.begin(), _line_effects.end(), &line, by_line);
    if (at == _line_effects.end() || at->line != &line) {
        // A line the network does not list; worked out on its own.
        at = _line_effects.insert(at, _line_effects_of(line));
    }
    return *at;
}

void TransitNetwork::_update_vehicle_effects() {
    // Rebuilt from scratch each frame, so no entry outlives its line or keeps old figures.
    _line_effects.clear();
    for (const auto& line : lines) _line_effects.push_back(_line_effects_of(*line));
    // The binary search in `_cached_line_effects` relies on this order.
    std::sort(_line_effects.begin(), _line_effects.end(),
              [](const LineEffects& a, const LineEffects& b) { return a.line < b.line; });

    for (const auto& stop : stops) {
        double penalty = 0.0;
        double bonus = 0.0;
        // Starting at 1 means that a line with a weaker pull never lowers the stop's attraction.
        double attraction = 1.0;
        if (!stop->lines().empty()) {
            // The best line sets the pull and the comfort, the worst kept fleet the penalty.
            bonus = std::numeric_limits<double>::lowest();
            // Because the bonus starts at the lowest double, negative comfort survives: lines at
            // -0.2 and -0.1 give -0.1, where a start at 0 would give 0.
            for (const TransitLine* line : stop->lines()) {
                const LineEffects& effects = _cached_line_effects(*line);
                penalty = std::max(penalty, effects.penalty);
                bonus = std::max(bonus, effects.bonus);
                attraction = std::max(attraction, effects.attraction);
            }
        }
        stop->vehicle_penalty = penalty;
        stop->vehicle_bonus = bonus;
        stop->vehicle_attraction = attraction;
    }
}
