#include "transit/transit_network.h"

void TransitNetwork::update_fare_parts() {}
std::int64_t TransitNetwork::asset_value() const { return 0; }
double TransitNetwork::_worn_value(double cost, double condition) { return 0; }
void TransitNetwork::_charge_running_costs(double game_days) {}
