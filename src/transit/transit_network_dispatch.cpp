#include "transit/transit_network.h"

void TransitNetwork::_update_fleet(double game_days) {}
void TransitNetwork::_break_down(Bus& bus) {}
void TransitNetwork::_send_to_repair(Bus& bus) {}
void TransitNetwork::_finish_repair(Bus& bus) {}
void TransitNetwork::_park(Bus& bus) {}
bool TransitNetwork::_return_to_line(Bus& bus) { return false; }
void TransitNetwork::_dispatch_vehicles() {}
std::int64_t TransitNetwork::waiting_vehicle_count() const { return 0; }
std::array<std::int64_t, Bus::STATUS_COUNT> TransitNetwork::fleet_counts(const std::vector<Bus*>& list) { return {}; }
double TransitNetwork::average_condition_of(const std::vector<Bus*>& list) { return 0; }
std::int64_t TransitNetwork::total_mechanics() const { return 0; }
std::int64_t TransitNetwork::mechanics_monthly_wages() const { return 0; }
