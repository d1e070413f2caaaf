/*
 * Answers the depot queries with fixed empty results: null, false, zero, an empty string or a
 * default value. The methods read none of their arguments and change no state, so a caller that
 * tests the result takes its "no depot" branch.
 */
#include "transit/transit_network.h"

DepotCandidate TransitNetwork::depot_candidate(Vec2 point, DepotKind kind) { return {}; }
LotPrice TransitNetwork::lot_price(const Lot& lot) const { return {}; }
double TransitNetwork::location_factor(Vec2 point) const { return 0; }
void TransitNetwork::show_depot_preview(const DepotCandidate& candidate) {}
void TransitNetwork::clear_depot_preview() {}
Depot* TransitNetwork::place_depot(const DepotCandidate& candidate) { return nullptr; }
std::string TransitNetwork::tram_depot_at(const RoadEdge& edge) const { return {}; }
Depot* TransitNetwork::find_depot_at(Vec2 point, double margin) const { return nullptr; }
Depot* TransitNetwork::depot_for(const TransitLine& line, const Depot* excluded) const { return nullptr; }
bool TransitNetwork::depot_reaches(const Depot& depot, const TransitLine& line) const { return false; }
bool TransitNetwork::can_remove_depot(const Depot& depot) const { return false; }
bool TransitNetwork::remove_depot(Depot* depot) { return false; }
void TransitNetwork::set_mechanics(Depot& depot, std::int64_t count) {}
// Leaves `bus.depot` as it is. `_home_for_repair` tests that field after the call, so it reports
// false for a bus that had no home.
void TransitNetwork::_set_home_depot(Bus& bus, Depot* depot) {}
Lot* TransitNetwork::_lot_at(Vec2 point) const { return nullptr; }
std::shared_ptr<Depot> TransitNetwork::_make_depot_on(Lot& lot, DepotKind kind, std::string& refusal) const { return {}; }
std::int64_t TransitNetwork::_smallest_free_depot_number(DepotKind kind) const { return 0; }
