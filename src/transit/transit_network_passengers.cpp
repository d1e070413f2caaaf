/*
 * Turns demand around a stop into single riders. `_spawn_passengers` adds up fractions of riders
 * per ring, separately for home and work, and calls `_add_passenger` for each whole one, which
 * draws a destination and either queues the rider or counts a loss.
 */
#include "core/daily_rhythm.h"
#include "core/game_state.h"
#include "traffic/traffic_sim.h"
#include "transit/transit_network.h"

void TransitNetwork::_spawn_passengers(Stop& stop, double game_days, double price_demand) {
    const double now = _state.game_minutes;
    if (!stop.is_served() || stop.out_of_service(now)) return;
    // Satisfaction shifts demand around a base of one half: 0 gives a factor of 0.5, and 0.5 gives
    // 1.0. Scaling by `game_days` makes the yield follow elapsed time, not the number of calls.
    const double multiplier =
        price_demand * (0.5 + stop.satisfaction) * stop.attraction_multiplier() * game_days;
    const double home_rate = DailyRhythm::home_factor(now) * multiplier;
    const double work_rate = DailyRhythm::work_factor(now) * multiplier;
    // Riders appear whole; the fraction of one waits for the next frame.
    for (std::size_t ring = 0; ring < stop.ring_home.size(); ++ring) {
        stop.spawn_home[ring] += stop.ring_home[ring] * home_rate;
        // A loop, since a long step can yield several riders: 0.7 plus 1.6 makes 2.3, which adds
        // two and keeps 0.3.
        while (stop.spawn_home[ring] >= 1.0) {
            stop.spawn_home[ring] -= 1.0;
            _add_passenger(stop, stop.weights_home[ring]);
        }
        stop.spawn_work[ring] += stop.ring_work[ring] * work_rate;
        while (stop.spawn_work[ring] >= 1.0) {
            stop.spawn_work[ring] -= 1.0;
            _add_passenger(stop, stop.weights_work[ring]);
        }
    }
}

void TransitNetwork::_add_passenger(Stop& stop, const std::vector<float>& weights) {
    _pick_weights.assign(weights.begin(), weights.end());
    const std::int64_t pick = rng.rand_weighted(_pick_weights);
    const auto& destinations = stop.destinations();
    // Weights and destinations are matched by position; a pick outside the list leaves the rider
    // without a destination.
    Stop* destination = pick >= 0 && static_cast<std::size_t>(pick) < destinations.size()
                            ? destinations[static_cast<std::size_t>(pick)]
                            : nullptr;
    // Read before the arrival is registered, so both steps judge the same state.
    const bool full = stop.is_full();
    stop.register_arrival(full);
    if (!full) {
        if (destination != nullptr) stop.add_passenger(destination);
        return;
    }
    ++passengers_lost;
    // Half of those turned away still make the trip, by car.
    if (destination != nullptr && _traffic != nullptr &&
        rng.randf() < Balance::STOP_FULL_CAR_SHARE) {
        _traffic->spawn_car(stop.curb_point, destination->curb_point);
    }
}
