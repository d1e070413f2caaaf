/*
 * Keeps the list of depots, decides where a new one may stand and at what price, and finds the
 * depot that suits a line or a point. A tap runs through candidate(), which picks a lot, tests its
 * road with make_on() and prices the ground; the record it answers carries a preview depot that
 * show_preview() displays and place() pays for and lists. Depots enter the list through adopt()
 * and leave it through take(), which also mark and release the ground they stand on. The lookups
 * walk the list in order, so the earlier depot wins a tie.
 */
#include "transit/depot_sites.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "city/city_model.h"
#include "city/lot.h"
#include "city/zone_factor.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"
#include "transit/handle.h"
#include "transit/line_book.h"
#include "transit/network_context.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"

DepotCandidate DepotCandidate::refusal(std::string key) {
    // Only the reason is filled in; the record has no depot, so show_preview() shows nothing for
    // it and place() turns it down.
    DepotCandidate c;
    c.reason = std::move(key);
    return c;
}

namespace {

// A tap this close to a lot's centre may pick it; the nearest centre wins only within the second.
constexpr double LOT_SEARCH_RADIUS = 45.0;
constexpr double LOT_NEAREST_RADIUS = 30.0;
// Rounding in the road distance must not turn a gap of exactly the limit into a refusal.
constexpr double GAP_TOLERANCE = 1e-9;

// Turns the point back into the lot's own frame, where the test is a plain box around the centre.
// The border counts as inside: an unrotated lot of 40 by 20 centred on (100, 100) holds (120, 110)
// but not (121, 110).
bool lot_contains(const Lot& lot, Vec2 point) {
    const Vec2 local = (point - lot.center).rotated(-lot.rotation);
    return std::abs(local.x) <= lot.size.x / 2.0 && std::abs(local.y) <= lot.size.y / 2.0;
}

bool is_depot_ground(const Lot& lot) { return lot.zone == Zone::DEPOT; }

}  // namespace

// ---- The list ----

std::shared_ptr<Depot> DepotSites::shared(const Depot* depot) const {
    const int i = index_of(depot);
    return i >= 0 ? _depots[static_cast<std::size_t>(i)] : nullptr;
}

// Compares by identity and answers -1 for null or an unlisted depot. The index holds only until
// the next take(), which moves later depots up by one.
int DepotSites::index_of(const Depot* depot) const {
    if (depot == nullptr) return -1;
    for (std::size_t i = 0; i < _depots.size(); ++i) {
        if (_depots[i].get() == depot) return static_cast<int>(i);
    }
    return -1;
}

void DepotSites::adopt(std::shared_ptr<Depot> depot) {
    // Null and already listed depots are ignored, so adopting twice leaves one entry.
    if (!depot || index_of(depot.get()) >= 0) return;
    // The lot must be marked before the push below, which moves the handle away and leaves `depot`
    // empty.
    if (_context.city != nullptr && depot->lot != nullptr)
        _context.city->set_lot_depot(depot->lot, true);
    _depots.push_back(std::move(depot));
    _context.redraw(NetworkLayer::DEPOTS);
}

std::shared_ptr<Depot> DepotSites::take(const Depot* depot) {
    const int index = index_of(depot);
    if (index < 0) return nullptr;
    // The handle is moved out before the erase so that the depot outlives its list entry: its lots
    // are still to be released, and the caller receives it as owner.
    std::shared_ptr<Depot> owned = std::move(_depots[static_cast<std::size_t>(index)]);
    _depots.erase(_depots.begin() + index);
    if (_context.city != nullptr) owned->release_lots(*_context.city);
    _context.redraw(NetworkLayer::DEPOTS);
    return owned;
}

void DepotSites::clear_links() {
    // The depots hold their vehicles weakly, so this drops only the links and destroys no vehicle.
    for (const auto& depot : _depots) depot->vehicles.clear();
}

// ---- Site check ----

Lot* DepotSites::lot_at(Vec2 point) const {
    if (_context.city == nullptr) return nullptr;
    // Two passes, because a lot that contains the point must beat one whose centre is merely
    // closer. With the point inside a large lot 40 from its centre and another centre 10 away, the
    // large lot is taken.
    const std::vector<Lot*> near = _context.city->lots_near(point, LOT_SEARCH_RADIUS);
    for (Lot* each : near) {
        if (lot_contains(*each, point)) return each;
    }
    Lot* nearest = nullptr;
    // Starting at the limit makes it exclusive: a centre exactly this far away is not picked.
    double best = LOT_NEAREST_RADIUS;
    for (Lot* each : near) {
        const double d = each->center.distance_to(point);
        if (d < best) {
            best = d;
            nearest = each;
        }
    }
    return nearest;
}

// Answers a preview depot that is not in the list yet, or null with the message key in `refusal`,
// which is otherwise left untouched.
std::shared_ptr<Depot> DepotSites::make_on(Lot& lot, DepotKind kind, std::string& refusal) const {
    const RoadNetwork* road_graph = _context.roads();
    const double half_depth = lot.size.y / 2.0;
    const double reach =
        half_depth + RoadTypes::total_width(RoadTypes::AVENUE) / 2.0 + Balance::DEPOT_ROAD_GAP;
    // The search answers only roads strictly inside its radius; the gap test below
    // decides, so a widest road at exactly the allowed gap must still be found.
    const NearestRoad road =
        road_graph != nullptr ? road_graph->nearest(lot.center, reach + 1.0) : NearestRoad{};
    if (!road) {
        refusal = "MSG_DEPOT_NO_ROAD";
        return nullptr;
    }
    // The road distance runs from the lot's centre to the middle of the road, so half the lot's
    // depth and half the road's width come off. A distance of 40 with a depth of 50 and a road 20
    // wide leaves a gap of 40 - 25 - 10 = 5.
    const double gap =
        road.distance - half_depth - RoadTypes::total_width(road.edge->road_type) / 2.0;
    if (gap > Balance::DEPOT_ROAD_GAP + GAP_TOLERANCE) {
        refusal = "MSG_DEPOT_NO_ROAD";
        return nullptr;
    }
    // Only the one road found above is tested, so track on another road nearby does not help.
    if (kind == DepotKind::TRAM_DEPOT && !road.edge->has_track) {
        refusal = "MSG_DEPOT_NEEDS_TRACK";
        return nullptr;
    }
    auto depot = std::make_shared<Depot>();
    depot->preview = true;
    depot->setup(&lot, road.point, kind, road.edge->road_name);
    depot->edge = road.edge;
    return depot;
}

// Each kind counts for itself and gaps are filled: with garages 1, 2 and 4 the next garage is 3.
std::int64_t DepotSites::smallest_free_number(DepotKind kind) const {
    std::int64_t number = 1;
    const auto taken = [&](std::int64_t n) {
        return std::any_of(_depots.begin(), _depots.end(),
                           [&](const auto& d) { return d->kind == kind && d->number == n; });
    };
    while (taken(number)) ++number;
    return number;
}

// Answers -1 when no line uses vehicles this depot accepts, which keeps that case apart from a
// true cost of 0.
std::int64_t DepotSites::_smallest_deadhead(const Depot& depot) const {
    std::optional<std::int64_t> best;
    for (const auto& line : _lines.lines()) {
        if (!depot.accepts(line->vehicle_type)) continue;
        const std::int64_t cost =
            depot.deadhead_cost_per_day(*line, _context.state.cost_multiplier());
        if (!best || cost < *best) best = cost;
    }
    return best.value_or(-1);
}

DepotCandidate DepotSites::candidate(Vec2 point, DepotKind kind) {
    Lot* lot = lot_at(point);
    if (lot == nullptr) return DepotCandidate::refusal("MSG_DEPOT_NEEDS_LOT");
    if (is_depot_ground(*lot)) return DepotCandidate::refusal("MSG_DEPOT_EXISTS");
    std::string refusal;
    std::shared_ptr<Depot> depot = make_on(*lot, kind, refusal);
    if (!depot) return DepotCandidate::refusal(std::move(refusal));
    // Provisional, for the preview; place() picks the number again.
    depot->number = smallest_free_number(kind);

    const GameState& state = _context.state;
    DepotCandidate c;
    const LotPrice price = lot_price(*lot);
    c.construction = depot->info().cost;
    c.land = price.land;
    c.demolition = price.demolition;
    c.compensation = price.compensation;
    // The parts are already rounded whole amounts, so the total always equals the sum of the
    // figures listed.
    c.cost = c.construction + c.land + c.demolition + c.compensation;
    c.maintenance = depot->monthly_maintenance(state.cost_multiplier(), 1);
    c.capacity = depot->level_info(1).capacity;
    c.deadhead = _smallest_deadhead(*depot);
    // Lack of money does not drop the depot from the record: the preview and its costs can still
    // be shown, while place() refuses it.
    c.ok = state.can_afford(c.cost);
    c.reason = c.ok ? "" : "MSG_NO_MONEY";
    c.depot = std::move(depot);
    return c;
}

// ---- Land prices ----

double DepotSites::location_factor(Vec2 point) const {
    if (_context.city == nullptr) return Balance::DEPOT_LOCATION_MIN;
    const std::vector<Lot*> near = _context.city->lots_near(point, Balance::DEPOT_LOCATION_RADIUS);
    // Also keeps the mean below from dividing by zero.
    if (near.empty()) return Balance::DEPOT_LOCATION_MIN;
    double sum = 0.0;
    for (const Lot* each : near) sum += each->weight();
    const double mean = sum / static_cast<double>(near.size());
    // Nearby lots weighing 0.2 and 0.6 have a mean of 0.4 and give 0.9, before the limits apply.
    return std::clamp(0.5 + mean, Balance::DEPOT_LOCATION_MIN, Balance::DEPOT_LOCATION_MAX);
}

// Land follows the location alone and demolition the lot's weight alone, while compensation takes
// weight, zone and the location squared. At a factor of 2 the land price doubles and the
// compensation quadruples; a lot of weight 0 costs only its land.
LotPrice DepotSites::lot_price(const Lot& lot) const {
    const double f = location_factor(lot.center);
    const double w = lot.weight();
    const double z = zone_factor(Balance::DEPOT_ZONE_COMPENSATION, lot.zone);
    LotPrice price;
    price.land = round_half_away(static_cast<double>(Balance::DEPOT_LAND_PRICE) * f);
    price.demolition = round_half_away(static_cast<double>(Balance::DEPOT_DEMOLITION_PRICE) * w);
    price.compensation =
        round_half_away(static_cast<double>(Balance::DEPOT_COMPENSATION) * w * z * f * f);
    return price;
}

// ---- Preview and placing ----

void DepotSites::show_preview(const DepotCandidate& candidate) {
    // Comes before the check, so a refused candidate also removes the proposal shown until now.
    clear_preview();
    // A depot already built is never shown as a proposal again.
    if (!candidate.depot || !candidate.depot->preview) return;
    _preview = candidate.depot;
    _preview->mark_redraw();
    _context.redraw(NetworkLayer::PREVIEW);
}

void DepotSites::clear_preview() {
    if (!_preview) return;
    _preview.reset();
    _context.redraw(NetworkLayer::PREVIEW);
}

Depot* DepotSites::place(const DepotCandidate& candidate) {
    const std::shared_ptr<Depot>& depot = candidate.depot;
    if (!candidate.ok || !depot || _context.city == nullptr) return nullptr;
    // A second confirm of the same record, or a lot annexed by an upgrade since
    // the check, must not be paid for or built twice.
    if (!depot->preview || depot->lot == nullptr || is_depot_ground(*depot->lot)) return nullptr;
    GameState& state = _context.state;
    // Spending is the last step that can refuse, so no money is taken for a depot that is then
    // turned down. It also decides anew, since `ok` dates from the time of the check.
    if (!state.spend(candidate.cost, MonthRecord::CONSTRUCTION)) return nullptr;

    // A different proposal on show stays. Dropping this one does not free the depot, as the
    // candidate holds its own share.
    if (handle::same(_preview, depot)) clear_preview();
    depot->preview = false;
    // Other depots may have been listed since the check. This must precede adopt(): once listed,
    // the depot would find its own provisional number taken, and a 3 could become a 4.
    depot->number = smallest_free_number(depot->kind);
    adopt(depot);
    // Construction starts now, with its first mechanic in training.
    depot->start_construction(state.game_minutes);
    depot->mark_redraw();
    return depot.get();
}

// ---- Lookups ----

std::string DepotSites::tram_depot_at(const RoadEdge& edge) const {
    // Matches only the road at the depot's gate, and answers an empty name when no tram depot
    // opens onto it.
    for (const auto& depot : _depots) {
        if (depot->kind == DepotKind::TRAM_DEPOT && depot->edge == &edge) {
            return depot->display_name();
        }
    }
    return {};
}

Depot* DepotSites::find_at(Vec2 point, double margin) const {
    for (const auto& depot : _depots) {
        if (depot->contains_point(point, margin)) return depot.get();
    }
    return nullptr;
}

bool DepotSites::reaches(const Depot& depot, const TransitLine& line) const {
    // Garages need no route search, and without a gate road or a stop there is nothing to search
    // between; all of these count as reached.
    if (depot.kind == DepotKind::GARAGE || depot.edge == nullptr || line.stops.empty()) return true;
    const RoadNetwork* road_graph = _context.roads();
    if (road_graph == nullptr) return false;
    const VehicleType type = line.vehicle_type;
    const LineStop& first = line.stops.front();
    // A vehicle may leave the gate either way along the road, and one direction with a route to
    // the line's first stop is enough. The way back is not searched.
    for (const bool forward : {true, false}) {
        if (!TransitTypes::can_use(type, *depot.edge, forward)) continue;
        const std::vector<int> route =
            road_graph->find_route(depot.edge->dir_id(forward), 0.5, first.dir, first.t, false,
                                   TransitTypes::route_filter(type), TransitTypes::turn_rule(type),
                                   TransitTypes::u_turn_cost(type));
        if (!route.empty()) return true;
    }
    return false;
}

Depot* DepotSites::depot_for(const TransitLine& line, const Depot* excluded,
                             ReachMemo* memo) const {
    const auto reaches_line = [&](const Depot& depot) {
        DepotSites::ReachKey key{depot.weak_from_this(), line.weak_from_this()};
        // Objects no one holds share the empty handle: they are never kept.
        if (memo == nullptr || key.depot.expired() || key.line.expired())
            return reaches(depot, line);
        // An entry is answered without a new search, so a memo must not be kept across changes to
        // the roads, the gate or the line's stops.
        if (const auto found = memo->find(key); found != memo->end()) return found->second;
        return memo->emplace(key, reaches(depot, line)).first->second;
    };
    const auto is_excluded = [excluded](const std::shared_ptr<Depot>& depot) {
        return excluded != nullptr && handle::names(depot, *excluded);
    };
    Depot* best = nullptr;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const auto& depot : _depots) {
        if (is_excluded(depot) || !depot->accepts(line.vehicle_type)) continue;
        if (depot->free_capacity() <= 0) continue;
        // With distances 300, 500 and 200 the second depot is skipped without a search once the
        // first is reached, and the third is searched and wins if it is reached too.
        const double distance = depot->distance_to_line(line);
        // The route search is the dear test; a depot that could not win is never searched.
        if (best != nullptr && !(distance < best_distance)) continue;
        if (!reaches_line(*depot)) continue;
        best = depot.get();
        best_distance = distance;
    }
    return best;
}

// Measures the straight distance from the gate and checks no route, so unlike depot_for() it can
// answer a depot from which the point cannot be reached.
Depot* DepotSites::nearest_with_room(VehicleType type, Vec2 point, const Depot* excluded) const {
    const auto is_excluded = [excluded](const std::shared_ptr<Depot>& depot) {
        return excluded != nullptr && handle::names(depot, *excluded);
    };
    Depot* best = nullptr;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const auto& depot : _depots) {
        if (is_excluded(depot) || !depot->accepts(type) || depot->free_capacity() <= 0) continue;
        const double distance = depot->gate_point.distance_to(point);
        if (best == nullptr || distance < best_distance) {
            best = depot.get();
            best_distance = distance;
        }
    }
    return best;
}

bool DepotSites::can_remove(const Depot& depot) const {
    std::int64_t room = 0;
    for (const auto& other : _depots) {
        if (handle::names(other, depot) || other->kind != depot.kind) continue;
        // An overfull depot counts as no room and must not eat into the others': with 3 free
        // places in one and -2 in another, the room is 3, enough for three vehicles. Nothing is
        // moved here.
        room += std::max<std::int64_t>(other->free_capacity(), 0);
    }
    // A depot without vehicles passes even when it is the last of its kind, since 0 >= 0.
    return room >= static_cast<std::int64_t>(depot.vehicle_count());
}
