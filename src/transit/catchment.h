#pragma once

// What a stop's catchment holds: the trips its homes and workplaces make,
// ring by ring, and the pull of those buildings as destinations. Stops that
// have a line split the buildings they share; a stop without one (a preview,
// a stop waiting for its first line) counts its whole surroundings.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CityModel;
class GameState;
class Stop;

namespace catchment {

// Lot id -> the ring weights of every stop with a line that reaches it, summed.
using Shares = std::unordered_map<int, double>;

struct LotsServed {
    std::int64_t homes = 0;
    std::int64_t workplaces = 0;
};

// The share table of the stops that have a line; empty without a city.
Shares lot_shares(const std::vector<std::shared_ptr<Stop>>& stops, const CityModel* city);
// Sets the stop's ring figures, pull and production from the buildings around it.
void compute(Stop& stop, const CityModel* city, const Shares& shares);
// Homes and workplaces within the stop's reach, as the build panel lists them.
LotsServed lots_served(const Stop& stop, const CityModel* city);
// Riders a day the stop may expect; a negative price factor asks the state.
double demand_per_day(const Stop& stop, const GameState& state, double price_demand = -1.0);

}  // namespace catchment
