#include "transit/transit_network.h"

std::string TransitNetwork::purchase_problem(const Depot* depot, std::string_view model_id) const { return {}; }
Bus* TransitNetwork::purchase_vehicle(Depot* depot, std::string_view model_id) { return nullptr; }
bool TransitNetwork::sell_vehicle(Bus* bus) { return false; }
std::vector<Bus*> TransitNetwork::spares_for(const TransitLine& line, double min_condition) const { return {}; }
std::int64_t TransitNetwork::spare_count(VehicleType type) const { return 0; }
double TransitNetwork::travel_minutes(const Bus& bus, const TransitLine* line) const { return 0; }
bool TransitNetwork::assign_to_line(Bus& bus, TransitLine& line) { return false; }
Bus* TransitNetwork::assign_spare(TransitLine& line) { return nullptr; }
bool TransitNetwork::unassign(Bus& bus) { return false; }
bool TransitNetwork::send_to_maintenance(Bus& bus) { return false; }
std::int64_t TransitNetwork::vehicles_needing_drivers() const { return 0; }
void TransitNetwork::_hire_drivers_if_short() {}
void TransitNetwork::_release_surplus_drivers() {}
Bus* TransitNetwork::find_bus_at(Vec2 point, double max_distance) const { return nullptr; }
std::shared_ptr<Bus> TransitNetwork::_new_vehicle(std::string_view model_id) { return {}; }
