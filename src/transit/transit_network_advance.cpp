#include "transit/transit_network.h"

void TransitNetwork::advance(double dt) {}
double TransitNetwork::average_satisfaction(const std::vector<Stop*>& stop_list) { return 0; }
void TransitNetwork::_update_vehicle_effects() {}
