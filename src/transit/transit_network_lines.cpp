/*
 * Defines the network's line and stop operations with fixed results: each body ignores its
 * arguments, changes no state and returns null, false, zero or an empty value, or nothing at all.
 */
#include "transit/transit_network.h"

// The result is null for every stop list and type, so a caller has to test it before use.
TransitLine* TransitNetwork::create_line(const std::vector<Stop*>& line_stops, VehicleType type) { return nullptr; }
bool TransitNetwork::stops_fit(const std::vector<Stop*>& line_stops, VehicleType type) { return false; }
std::vector<Vec2> TransitNetwork::route_preview(const std::vector<Stop*>& line_stops, VehicleType type) const { return {}; }
void TransitNetwork::set_pending_stops(const std::vector<Stop*>& pending, VehicleType type) {}
// False is the answer for every line, and the line's stops and waypoints stay as they were.
bool TransitNetwork::rebuild_line(TransitLine& line) { return false; }
bool TransitNetwork::add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop) { return false; }
bool TransitNetwork::remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance) { return false; }
bool TransitNetwork::add_stop_to_line(TransitLine& line, Stop& stop) { return false; }
bool TransitNetwork::remove_stop_from_line(TransitLine& line, Stop& stop) { return false; }
// The pointer is never dereferenced, so null is accepted and the line stays in place.
void TransitNetwork::remove_line(TransitLine* line) {}
void TransitNetwork::remove_stop(Stop* stop) {}
std::int64_t TransitNetwork::line_daily_cost(const TransitLine& line) const { return 0; }
std::string TransitNetwork::line_using(const RoadEdge& edge, Infrastructure::Kind kind) const { return {}; }
std::string TransitNetwork::line_using_switch(const RoadNode& node) const { return {}; }
TransitLine* TransitNetwork::find_line_at(Vec2 point, double max_distance) const { return nullptr; }
void TransitNetwork::_renumber_old_lines() {}
// Every vehicle type gets the same number, 0.
std::int64_t TransitNetwork::_next_line_number(VehicleType type) const { return 0; }
std::uint32_t TransitNetwork::_next_line_color() const { return {}; }
// The result is a new empty list; the list passed in is not altered.
std::vector<Waypoint> TransitNetwork::_waypoints_after_insert(const std::vector<Waypoint>& list, int index) { return {}; }
std::vector<Waypoint> TransitNetwork::_waypoints_after_removal(const std::vector<Waypoint>& list, int index) { return {}; }
std::vector<TransitLine::VehicleFigures> TransitNetwork::line_vehicle_figures(const TransitLine& line) const { return {}; }
std::vector<Bus*> TransitNetwork::line_vehicles(const TransitLine& line) const { return {}; }
std::vector<Stop*> TransitNetwork::line_stops(const TransitLine& line) const { return {}; }
