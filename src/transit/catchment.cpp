/*
 * Divides the buildings around stops among the stops that reach them. lot_shares first sums, per
 * building, the weights of the stops that have a line; compute then uses that table to give one
 * stop its part of each building. The table therefore has to be built from the present stops
 * before compute runs. demand_per_day turns the production that compute stored into expected
 * riders.
 */
#include "transit/catchment.h"

#include <algorithm>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "transit/stop.h"

namespace catchment {

Shares lot_shares(const std::vector<std::shared_ptr<Stop>>& stops, const CityModel* city) {
    Shares shares;
    if (city == nullptr) return shares;
    for (const auto& stop : stops) {
        if (stop->lines().empty()) continue;
        for (const Lot* lot : city->lots_near(stop->curb_point, stop->radius)) {
            if (!lot->is_building()) continue;
            shares[lot->id] +=
                Stop::ring_weight(lot->center.distance_to(stop->curb_point), stop->radius);
        }
    }
    return shares;
}

void compute(Stop& stop, const CityModel* city, const Shares& shares) {
    // Cleared before the city check, so without a city the stop reads zero instead of its old
    // figures.
    stop.ring_home = {};
    stop.ring_work = {};
    stop.attraction_home = 0.0;
    stop.attraction_work = 0.0;
    stop.buildings_nearby = 0.0;
    stop.production_per_day = 0.0;
    if (city == nullptr) return;
    for (const Lot* lot : city->lots_near(stop.curb_point, stop.radius)) {
        if (!lot->is_building()) continue;
        const Stop::Ring ring =
            Stop::ring_of(lot->center.distance_to(stop.curb_point), stop.radius);
        if (ring.index < 0) continue;
        const auto entry = shares.find(lot->id);
        const double summed = entry != shares.end() ? entry->second : ring.weight;
        // Two stops weighing a building 1.0 and 0.5 get two thirds and one third of it. A lone
        // stop at 0.5 gets just half, because the divisor never falls below 1.
        const double share = ring.weight / std::max(1.0, summed);
        const auto r = static_cast<std::size_t>(ring.index);
        if (lot->zone == Zone::RESIDENTIAL) {
            stop.ring_home[r] += lot->production() * share;
            stop.attraction_home += lot->attraction() * share;
        } else {
            stop.ring_work[r] += lot->production() * share;
            stop.attraction_work += lot->attraction() * share;
        }
        if (ring.index == 0) stop.buildings_nearby += lot->weight();
    }
    for (std::size_t r = 0; r < stop.ring_home.size(); ++r) {
        stop.production_per_day += stop.ring_home[r] + stop.ring_work[r];
    }
}

LotsServed lots_served(const Stop& stop, const CityModel* city) {
    LotsServed served;
    if (city == nullptr) return served;
    for (const Lot* lot : city->lots_near(stop.curb_point, stop.radius)) {
        if (!lot->is_building()) continue;
        if (lot->zone == Zone::RESIDENTIAL) {
            ++served.homes;
        } else {
            ++served.workplaces;
        }
    }
    return served;
}

double demand_per_day(const Stop& stop, const GameState& state, double price_demand) {
    const double prices = price_demand < 0.0 ? state.price_demand_multiplier() : price_demand;
    // A satisfaction of 0.5 makes its factor 1.
    return stop.production_per_day * prices * (0.5 + stop.satisfaction) *
           stop.attraction_multiplier();
}

}  // namespace catchment
