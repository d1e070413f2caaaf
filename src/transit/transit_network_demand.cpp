#include "transit/transit_network.h"

void TransitNetwork::refresh_demand() {}
double TransitNetwork::demand_per_day(const Stop& stop, const GameState& state, double price_demand) { return 0; }
double TransitNetwork::demand_per_day(const Stop& stop, double price_demand) const { return 0; }
void TransitNetwork::compute_catchment(Stop& stop, const std::unordered_map<int, double>& shares) const {}
