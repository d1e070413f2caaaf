#include "transit/transit_network.h"

double TransitNetwork::maintenance_units() const { return 0; }
std::int64_t TransitNetwork::workers_needed() const { return 0; }
void TransitNetwork::_hire_workers_if_needed() {}
std::int64_t TransitNetwork::mechanics_needed() const { return 0; }
void TransitNetwork::_sync_mechanics() {}
void TransitNetwork::_remove_mechanics(std::int64_t amount) {}
std::int64_t TransitNetwork::monthly_stop_maintenance() const { return 0; }
std::int64_t TransitNetwork::monthly_infra_maintenance() const { return 0; }
double TransitNetwork::effective_maintenance(std::string_view key) const { return 0; }
void TransitNetwork::set_maintenance_plan(std::string_view key, double value) {}
void TransitNetwork::set_service_threshold(VehicleType type, double value) {}
void TransitNetwork::set_auto_repair(bool on) {}
double TransitNetwork::failure_chance(double condition) { return 0; }
double TransitNetwork::average_infra_condition(std::string_view key) const { return 0; }
double TransitNetwork::average_vehicle_condition(VehicleType type) const { return 0; }
SatisfactionBreakdown TransitNetwork::satisfaction_breakdown() const { return {}; }
std::string TransitNetwork::next_plate(std::string_view model_id) { return {}; }
std::string_view TransitNetwork::depot_detail(int depot_kind) { return {}; }
void TransitNetwork::_update_infra_condition() {}
