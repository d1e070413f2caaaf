/*
 * Rebuilds the demand side of the stops: how many trips each one produces and where its riders may
 * go. `refresh_demand` first settles how buildings are shared between stops, then computes the
 * catchments, and only then lets `DemandRoutes` assign destinations, because the destination
 * weights read the attraction of other stops. `demand_per_day` later turns the stored production
 * into a rate using prices and satisfaction.
 */
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "transit/transit_network.h"

namespace {

using Shares = std::unordered_map<int, double>;

// Every destination far enough away keeps a little pull, however empty it is.
constexpr double MIN_DESTINATION_WEIGHT = 0.05;

// The stops of the network by position, the lines with their stops by
// position, and per-stop scratch marks, all for one demand refresh. Working
// on positions keeps the destination search free of list scans.
class DemandRoutes {
public:
    // Keeps references to the network and the stop list, and positions index that list, so neither
    // may change while this object is in use. The marks start at `NONE` so that position 0 isn't
    // taken as already visited.
    DemandRoutes(const TransitNetwork& network, const std::vector<std::shared_ptr<Stop>>& stops)
        : _network(network),
          _stops(stops),
          _listed(stops.size(), NONE),
          _reached(stops.size(), NONE),
          _transfer(stops.size(), nullptr),
          _detour(stops.size(), 0.0) {
        _position.reserve(stops.size());
        for (std::size_t i = 0; i < stops.size(); ++i) {
            _position.emplace(stops[i].get(), static_cast<int>(i));
        }
    }

    // Fills in destinations, change stops and weights for the stop at this position. The
    // catchments of its possible targets must be current.
    void assign(int from);

private:
    static constexpr int NONE = -1;

    // The list is built on first use and kept. The reference stays valid while other lines are
    // added, since an `unordered_map` does not move its elements when it grows.
    const std::vector<int>& _members(const TransitLine* line);
    void _add_direct(int from, std::vector<Stop*>& list);
    void _add_transfers(int from, const std::vector<Stop*>& direct, std::vector<Stop*>& reached);
    // `to_change` is the straight way from the origin to the change stop.
    void _consider_transfer(int from, Stop* at, double to_change, int target,
                            std::vector<Stop*>& reached);
    static void _set_weights(Stop& stop, std::size_t direct);
    static void _forget_lost_riders(Stop& stop);

    const TransitNetwork& _network;
    const std::vector<std::shared_ptr<Stop>>& _stops;
    std::unordered_map<const Stop*, int> _position;
    std::unordered_map<const TransitLine*, std::vector<int>> _line_members;
    // Marked with the position of the stop being worked out.
    std::vector<int> _listed;   // a direct destination
    std::vector<int> _reached;  // reached by a transfer
    // This and `_detour` mean something only where `_reached` holds the current origin; elsewhere
    // they are leftovers from an earlier stop.
    std::vector<Stop*> _transfer;
    std::vector<double> _detour;
};

// The line's stops in route order; stops that left the network drop out.
const std::vector<int>& DemandRoutes::_members(const TransitLine* line) {
    const auto found = _line_members.find(line);
    if (found != _line_members.end()) return found->second;
    std::vector<int> members;
    for (const Stop* stop : _network.line_stops(*line)) {
        const auto at = _position.find(stop);
        if (at != _position.end()) members.push_back(at->second);
    }
    return _line_members.emplace(line, std::move(members)).first->second;
}

void DemandRoutes::_add_direct(int from, std::vector<Stop*>& list) {
    for (const TransitLine* line : _stops[static_cast<std::size_t>(from)]->lines()) {
        for (int member : _members(line)) {
            // A stop shared by two lines is listed once. Since the mark is the origin's position,
            // marks left by stop 7 count for nothing when stop 8 is worked out, and no reset is
            // needed.
            if (member == from || _listed[static_cast<std::size_t>(member)] == from) continue;
            _listed[static_cast<std::size_t>(member)] = from;
            list.push_back(_stops[static_cast<std::size_t>(member)].get());
        }
    }
}

void DemandRoutes::_consider_transfer(int from, Stop* at, double to_change, int target,
                                      std::vector<Stop*>& reached) {
    const auto i = static_cast<std::size_t>(target);
    // Direct destinations are already marked by `_add_direct`, which must therefore run first;
    // they never get a change stop.
    if (target == from || _listed[i] == from) return;
    // Straight distance over both legs: 300 to the change and 400 onward make 700. A later change
    // worth 650 replaces the stored one, while the target stays in `reached` just once.
    const double detour = to_change + at->curb_point.distance_to(_stops[i]->curb_point);
    if (_reached[i] != from) {
        _reached[i] = from;
        reached.push_back(_stops[i].get());
    } else if (detour >= _detour[i]) {
        return;  // the first of equally short changes stays
    }
    _transfer[i] = at;
    _detour[i] = detour;
}

void DemandRoutes::_add_transfers(int from, const std::vector<Stop*>& direct,
                                  std::vector<Stop*>& reached) {
    const auto& own_lines = _stops[static_cast<std::size_t>(from)]->lines();
    const Vec2 origin = _stops[static_cast<std::size_t>(from)]->curb_point;
    for (Stop* at : direct) {
        const double to_change = origin.distance_to(at->curb_point);
        for (const TransitLine* line : at->lines()) {
            // Lines the origin has itself lead to direct destinations, so they can't add a
            // transfer.
            if (std::find(own_lines.begin(), own_lines.end(), line) != own_lines.end()) continue;
            for (int member : _members(line)) {
                _consider_transfer(from, at, to_change, member, reached);
            }
        }
    }
}

void DemandRoutes::assign(int from) {
    Stop& stop = *_stops[static_cast<std::size_t>(from)];
    std::vector<Stop*> destinations;
    _add_direct(from, destinations);
    std::vector<Stop*> reached;
    _add_transfers(from, destinations, reached);

    std::unordered_map<const Stop*, Stop*> via;
    via.reserve(reached.size());
    for (Stop* target : reached) {
        // Copied out now because the next `assign` reuses the scratch arrays. The `at` lookup
        // cannot fail: `reached` holds only stops taken from the list.
        via.emplace(target, _transfer[static_cast<std::size_t>(_position.at(target))]);
    }
    // Taken before the transfers are appended: positions below this count are direct, the rest
    // need a change.
    const std::size_t direct = destinations.size();
    destinations.insert(destinations.end(), reached.begin(), reached.end());
    // Must come before the two calls below, which read the destinations back from the stop.
    stop.set_destinations(std::move(destinations), std::move(via));
    _set_weights(stop, direct);
    _forget_lost_riders(stop);
}

// Trips from homes mostly head for workplaces and trips from workplaces for
// homes; a destination too near for a ring is not worth the ride from there.
// The first `direct` destinations need no change of line.
void DemandRoutes::_set_weights(Stop& stop, std::size_t direct) {
    const auto& destinations = stop.destinations();
    const std::size_t count = destinations.size();
    for (std::size_t r = 0; r < Balance::STOP_RINGS.size(); ++r) {
        // The weight arrays run parallel to the destinations. Zero is the starting value, and it
        // remains for targets too near for the ring.
        stop.weights_home[r].assign(count, 0.0F);
        stop.weights_work[r].assign(count, 0.0F);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Stop& target = *destinations[i];
        const double distance = stop.curb_point.distance_to(target.curb_point);
        const double factor = i < direct ? 1.0 : Balance::TRANSFER_WEIGHT;
        const double to_work =
            target.attraction_work + Balance::OTHER_DESTINATION_WEIGHT * target.attraction_home;
        const double to_home =
            target.attraction_home + Balance::OTHER_DESTINATION_WEIGHT * target.attraction_work;
        // The floor is applied before the transfer factor, so an empty target behind a change gets
        // 0.05 times `TRANSFER_WEIGHT`, not 0.05.
        const auto home = static_cast<float>(factor * std::max(to_work, MIN_DESTINATION_WEIGHT));
        const auto work = static_cast<float>(factor * std::max(to_home, MIN_DESTINATION_WEIGHT));
        for (std::size_t r = 0; r < Balance::STOP_RINGS.size(); ++r) {
            // The limit scales with the stop's radius: a ring value of 1.5 and a radius of 400
            // would rule out targets nearer than 600.
            if (distance < Balance::STOP_RINGS[r].min_destination_distance * stop.radius) continue;
            stop.weights_home[r][i] = home;
            stop.weights_work[r][i] = work;
        }
    }
}

// Riders for a stop that can no longer be reached go home; they were never
// carried, so they are not counted as lost.
void DemandRoutes::_forget_lost_riders(Stop& stop) {
    // Collected first, so that the walk over the waiting riders has ended before any entry is
    // forgotten.
    std::vector<const Stop*> gone;
    for (const auto& [target, count] : stop.waiting()) {
        if (!stop.has_destination(target)) gone.push_back(target);
    }
    for (const Stop* target : gone) stop.forget_destination(target);
}

}  // namespace

void TransitNetwork::refresh_demand() {
    const Shares shares = _lot_shares();
    const Shares unshared;
    for (const auto& stop : stops) {
        // A stop without a line gets the empty table and is rated as if it stood alone, in line
        // with `_lot_shares`, which leaves such stops out.
        compute_catchment(*stop, stop->lines().empty() ? unshared : shares);
    }
    DemandRoutes routes(*this, stops);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        routes.assign(static_cast<int>(i));
        stops[i]->set_service_started(stops[i]->is_served(), _state.sim_seconds);
    }
    _hire_workers_if_needed();
}

// Each building's ring weights summed over the stops with a line, so that
// stops serving the same block split its trips between them.
std::unordered_map<int, double> TransitNetwork::_lot_shares() const {
    Shares shares;
    if (_city == nullptr) return shares;
    for (const auto& stop : stops) {
        if (stop->lines().empty()) continue;
        for (const Lot* lot : _city->lots_near(stop->curb_point, stop->radius)) {
            if (!lot->is_building()) continue;
            shares[lot->id] +=
                Stop::ring_weight(lot->center.distance_to(stop->curb_point), stop->radius);
        }
    }
    return shares;
}

// A negative `price_demand` means "look it up in the state". Satisfaction of 0.5 is neutral: 100
// trips at neutral prices and 0.8 make 130 before the attraction multiplier.
double TransitNetwork::demand_per_day(const Stop& stop, const GameState& state,
                                      double price_demand) {
    const double prices = price_demand < 0.0 ? state.price_demand_multiplier() : price_demand;
    return stop.production_per_day * prices * (0.5 + stop.satisfaction) *
           stop.attraction_multiplier();
}

double TransitNetwork::demand_per_day(const Stop& stop, double price_demand) const {
    return demand_per_day(stop, _state, price_demand);
}

void TransitNetwork::compute_catchment(Stop& stop,
                                       const std::unordered_map<int, double>& shares) const {
    // Reset before the city check, so a network without a city ends up with zeros and not with old
    // figures.
    stop.ring_home = {};
    stop.ring_work = {};
    stop.attraction_home = 0.0;
    stop.attraction_work = 0.0;
    stop.buildings_nearby = 0.0;
    stop.production_per_day = 0.0;
    if (_city == nullptr) return;
    for (const Lot* lot : _city->lots_near(stop.curb_point, stop.radius)) {
        if (!lot->is_building()) continue;
        const Stop::Ring ring =
            Stop::ring_of(lot->center.distance_to(stop.curb_point), stop.radius);
        // A negative index means the building lies in none of the rings.
        if (ring.index < 0) continue;
        const auto entry = shares.find(lot->id);
        // A building missing from the table counts with this stop's own weight alone.
        const double summed = entry != shares.end() ? entry->second : ring.weight;
        // Weights of 1.0 and 0.6 sum to 1.6 and give shares of 0.625 and 0.375, together one
        // building. The lower bound of 1 keeps a lone stop with weight 0.6 at 0.6 instead of
        // raising it to the full trips.
        const double share = ring.weight / std::max(1.0, summed);
        const auto r = static_cast<std::size_t>(ring.index);
        // Zone "L" counts as homes; any other zone counts as workplaces.
        if (lot->zone == "L") {
            stop.ring_home[r] += lot->production() * share;
            stop.attraction_home += lot->attraction() * share;
        } else {
            stop.ring_work[r] += lot->production() * share;
            stop.attraction_work += lot->attraction() * share;
        }
        // Not split by share: two stops with the same building in their innermost ring both count
        // it in full.
        if (ring.index == 0) stop.buildings_nearby += lot->weight();
    }
    for (std::size_t r = 0; r < stop.ring_home.size(); ++r) {
        stop.production_per_day += stop.ring_home[r] + stop.ring_work[r];
    }
}
