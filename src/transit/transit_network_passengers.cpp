#include "transit/transit_network.h"

void TransitNetwork::_spawn_passengers(Stop& stop, double game_days, double price_demand) {}
void TransitNetwork::_add_passenger(Stop& stop, const std::vector<float>& weights) {}
