/*
 * Works out where riders may go from each stop, lets them set out frame by frame and scores how
 * content the stops keep them. refresh_demand computes the catchments, then DemandRoutes gives
 * each stop its destinations and, in the same order, the weights for drawing one. spawn accrues
 * fractions of riders, and add_passenger draws a position in the weights and looks it up in the
 * destinations, so the two lists must change together. update_vehicle_effects boils each line down
 * to a few figures and spreads them over its stops. close_day smooths the day's counts, which
 * satisfaction_breakdown then weighs by.
 */
#include "transit/ridership.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/daily_rhythm.h"
#include "core/game_state.h"
#include "traffic/traffic_sim.h"
#include "transit/handle.h"
#include "transit/line_book.h"
#include "transit/network_context.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"
#include "transit/transit_line.h"

namespace {

// Day figures follow each new day's count this far.
constexpr double DAILY_SMOOTHING = 0.35;
// A served stop that draws nobody still counts a little in the average.
constexpr double MIN_SATISFACTION_WEIGHT = 0.1;

// Takes lists of shared or raw pointers alike. A stop producing 3 a day at 0.8 and one producing
// nothing at 0.2 give (2.4 + 0.02) / 3.1, about 0.78. The -1 for a list with no served stop lies
// outside any mean of satisfactions from 0 up, so callers can tell it from a bad score.
template <class StopList>
double weighted_satisfaction(const StopList& list) {
    double sum = 0.0;
    double weights = 0.0;
    for (const auto& stop : list) {
        if (!stop->is_served()) continue;
        const double weight = std::max(stop->production_per_day, MIN_SATISFACTION_WEIGHT);
        sum += stop->satisfaction * weight;
        weights += weight;
    }
    return weights > 0.0 ? sum / weights : -1.0;
}

// Every destination far enough away keeps a little pull, however empty it is.
constexpr double MIN_DESTINATION_WEIGHT = 0.05;

// The stops of the network by position, the lines with their stops by
// position, and per-stop scratch marks, all for one demand refresh. Working
// on positions keeps the destination search free of list scans.
class DemandRoutes {
public:
    // Keeps a reference to the list, not a copy: the list must outlive this object and keep its
    // order, since all the marks and cached line members are positions in it.
    explicit DemandRoutes(const std::vector<std::shared_ptr<Stop>>& stops)
        : _stops(stops),
          _listed(stops.size(), NONE),
          _reached(stops.size(), NONE),
          _transfer(stops.size(), NONE),
          _detour(stops.size(), 0.0) {
        _position.reserve(stops.size());
        for (std::size_t i = 0; i < stops.size(); ++i) {
            _position.emplace(stops[i]->id(), static_cast<int>(i));
        }
    }

    // Call it once per position on one object. The marks of an earlier call for the same origin
    // would still match, and its destinations would be taken for duplicates and skipped.
    void assign(int from);

private:
    static constexpr int NONE = -1;

    const std::vector<int>& _members(const std::shared_ptr<TransitLine>& line);
    void _add_direct(int from, std::vector<int>& list);
    void _add_transfers(int from, const std::vector<int>& direct, std::vector<int>& reached);
    // `to_change` is the straight way from the origin to the change stop.
    void _consider_transfer(int from, int at, double to_change, int target,
                            std::vector<int>& reached);
    void _set_weights(Stop& stop, const std::vector<int>& destinations, std::size_t direct) const;
    static void _forget_lost_riders(Stop& stop);
    Stop& _at(int position) const { return *_stops[static_cast<std::size_t>(position)]; }

    const std::vector<std::shared_ptr<Stop>>& _stops;
    std::unordered_map<StopId, int> _position;
    // Ordered by owner, so a key keeps its place in the map even if its line expires.
    std::map<std::weak_ptr<const TransitLine>, std::vector<int>, std::owner_less<>> _line_members;
    // Marked with the position of the stop being worked out.
    std::vector<int> _listed;    // a direct destination
    // Marks need no clearing between origins, because a mark left by another origin never equals
    // the current one. _transfer and _detour mean something only where this mark matches.
    std::vector<int> _reached;   // reached by a transfer
    std::vector<int> _transfer;  // the position of the stop to change at
    std::vector<double> _detour;
};

// The line's stops in route order; stops that left the network drop out.
const std::vector<int>& DemandRoutes::_members(const std::shared_ptr<TransitLine>& line) {
    const std::weak_ptr<const TransitLine> key = line;
    const auto found = _line_members.find(key);
    if (found != _line_members.end()) return found->second;
    std::vector<int> members;
    for (const LineStop& entry : line->stops) {
        const auto at = _position.find(entry.id);
        if (at != _position.end()) members.push_back(at->second);
    }
    // References into a std::map survive later insertions, so callers may keep walking this vector
    // while other lines are added.
    return _line_members.emplace(key, std::move(members)).first->second;
}

void DemandRoutes::_add_direct(int from, std::vector<int>& list) {
    for (const auto& held : _at(from).lines()) {
        const auto line = held.lock();
        if (!line) continue;
        for (int member : _members(line)) {
            // Two lines may share a stop, or one line may call at it twice; the mark lets it into
            // the list once, at its first find. The origin itself is no destination.
            if (member == from || _listed[static_cast<std::size_t>(member)] == from) continue;
            _listed[static_cast<std::size_t>(member)] = from;
            list.push_back(member);
        }
    }
}

void DemandRoutes::_consider_transfer(int from, int at, double to_change, int target,
                                      std::vector<int>& reached) {
    const auto i = static_cast<std::size_t>(target);
    // A stop that can be reached without a change never gets a transfer, even if a change would
    // lead there too.
    if (target == from || _listed[i] == from) return;
    // Straight distances between curb points, not the length of the route driven.
    const double detour = to_change + _at(at).curb_point.distance_to(_at(target).curb_point);
    if (_reached[i] != from) {
        _reached[i] = from;
        reached.push_back(target);
    } else if (detour >= _detour[i]) {
        return;  // the first of equally short changes stays
    }
    // Reached on the first find or on a strictly shorter one. With changes of 300 + 400 = 700 and
    // then 350 + 300 = 650, the second replaces the first; a third of 650 would change nothing.
    _transfer[i] = at;
    _detour[i] = detour;
}

// Needs the finished result of _add_direct for the same origin: `direct` supplies the stops to
// change at, and the _listed marks keep direct destinations out of `reached`.
void DemandRoutes::_add_transfers(int from, const std::vector<int>& direct,
                                  std::vector<int>& reached) {
    const Stop& origin_stop = _at(from);
    const Vec2 origin = origin_stop.curb_point;
    for (int at : direct) {
        const double to_change = origin.distance_to(_at(at).curb_point);
        for (const auto& held : _at(at).lines()) {
            const auto line = held.lock();
            // A line that also calls at the origin has its stops among the direct destinations
            // already, so walking it again would find nothing new.
            if (!line || origin_stop.has_line(line.get())) continue;
            for (int member : _members(line)) {
                _consider_transfer(from, at, to_change, member, reached);
            }
        }
    }
}

void DemandRoutes::assign(int from) {
    Stop& stop = _at(from);
    std::vector<int> destinations;
    _add_direct(from, destinations);
    std::vector<int> reached;
    _add_transfers(from, destinations, reached);

    // Maps each destination that needs a change to the stop where the rider changes; direct
    // destinations have no entry.
    std::unordered_map<StopId, StopId> via;
    via.reserve(reached.size());
    for (int target : reached) {
        via.emplace(_at(target).id(), _at(_transfer[static_cast<std::size_t>(target)]).id());
    }
    // Taken before the transfers are appended, as _set_weights tells the two kinds apart by
    // position alone.
    const std::size_t direct = destinations.size();
    destinations.insert(destinations.end(), reached.begin(), reached.end());
    std::vector<StopLink> links;
    links.reserve(destinations.size());
    for (int target : destinations) links.push_back(_at(target).link());
    stop.set_destinations(std::move(links), std::move(via));
    // Must get the same list, in the same order, as the links above: weight i belongs to
    // destination i.
    _set_weights(stop, destinations, direct);
    // Comes after set_destinations because it checks the waiting riders against the new
    // destinations.
    _forget_lost_riders(stop);
}

// Trips from homes mostly head for workplaces and trips from workplaces for
// homes; a destination too near for a ring is not worth the ride from there.
// The first `direct` destinations need no change of line.
void DemandRoutes::_set_weights(Stop& stop, const std::vector<int>& destinations,
                                std::size_t direct) const {
    const std::size_t count = destinations.size();
    // Every ring gets one entry per destination, zeros included, so that a drawn position fits the
    // destination list whichever ring the rider comes from.
    for (std::size_t r = 0; r < Balance::STOP_RINGS.size(); ++r) {
        stop.weights_home[r].assign(count, 0.0F);
        stop.weights_work[r].assign(count, 0.0F);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Stop& target = _at(destinations[i]);
        const double distance = stop.curb_point.distance_to(target.curb_point);
        const double factor = i < direct ? 1.0 : Balance::TRANSFER_WEIGHT;
        const double to_work =
            target.attraction_work + Balance::OTHER_DESTINATION_WEIGHT * target.attraction_home;
        const double to_home =
            target.attraction_home + Balance::OTHER_DESTINATION_WEIGHT * target.attraction_work;
        // The floor is applied before the transfer factor, so an empty stop behind a change weighs
        // MIN_DESTINATION_WEIGHT times TRANSFER_WEIGHT rather than the full floor.
        const auto home = static_cast<float>(factor * std::max(to_work, MIN_DESTINATION_WEIGHT));
        const auto work = static_cast<float>(factor * std::max(to_home, MIN_DESTINATION_WEIGHT));
        for (std::size_t r = 0; r < Balance::STOP_RINGS.size(); ++r) {
            // The limit scales with the origin's radius. With a ring minimum of 0.5 and a radius
            // of 400, a destination 150 away keeps weight 0 for that ring but may still count for
            // a ring with a smaller minimum.
            if (distance < Balance::STOP_RINGS[r].min_destination_distance * stop.radius) continue;
            stop.weights_home[r][i] = home;
            stop.weights_work[r][i] = work;
        }
    }
}

// Riders for a stop that can no longer be reached go home; they were never
// carried, so they are not counted as lost.
void DemandRoutes::_forget_lost_riders(Stop& stop) {
    // Collected first and forgotten afterwards, so the waiting riders are not changed while the
    // loop walks them.
    std::vector<StopId> gone;
    for (const auto& [target, count] : stop.waiting()) {
        if (!stop.has_destination(target)) gone.push_back(target);
    }
    for (const StopId target : gone) stop.forget_destination(target);
}

}  // namespace

// ---- Demand ----

void Ridership::refresh_demand() {
    const auto& stops = _stops.stops();
    const catchment::Shares shares = catchment::lot_shares(stops, _context.city);
    const catchment::Shares unshared;
    // All catchments are done before the first assign, because the weights of one stop read the
    // attraction of others. Merging the two loops would mix fresh figures with stale ones.
    for (const auto& stop : stops) {
        // A stop without lines is computed with empty shares instead of the ones worked out for
        // the whole list.
        catchment::compute(*stop, _context.city, stop->lines().empty() ? unshared : shares);
    }
    DemandRoutes routes(stops);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        routes.assign(static_cast<int>(i));
        stops[i]->set_service_started(stops[i]->is_served(), _context.state.sim_seconds);
    }
}

// ---- The frame ----

Ridership::LineEffects Ridership::_line_effects_of(const TransitLine& line) {
    // Figures are gathered once and serve all three averages. The penalty is 0 for a fleet in
    // condition 1 and a quarter of CONDITION_SATISFACTION at 0.75.
    const std::vector<TransitLine::VehicleFigures> figures = LineBook::vehicle_figures(line);
    const double condition = TransitLine::average_condition(figures);
    return {line.weak_from_this(), (1.0 - condition) * Balance::CONDITION_SATISFACTION,
            line.average_comfort(figures), TransitLine::average_attraction(figures)};
}

// Use the returned reference before the next call: an insertion may move the vector's entries, and
// the loose entry is overwritten for each line without an owner.
const Ridership::LineEffects& Ridership::_cached_line_effects(const TransitLine& line) {
    const std::weak_ptr<const TransitLine> key = line.weak_from_this();
    if (key.expired()) {
        // Held by no one, it can be found by no handle: worked out on its own.
        _loose_effects = _line_effects_of(line);
        return _loose_effects;
    }
    const auto by_line = [](const LineEffects& e, const std::weak_ptr<const TransitLine>& l) {
        return e.line.owner_before(l);
    };
    // The binary search relies on the owner order set up by update_vehicle_effects; inserting at
    // the position found keeps that order.
    auto at = std::lower_bound(_line_effects.begin(), _line_effects.end(), key, by_line);
    if (at == _line_effects.end() || !handle::same(at->line, key)) {
        // A line the network does not list; worked out on its own.
        at = _line_effects.insert(at, _line_effects_of(line));
    }
    return *at;
}

void Ridership::update_vehicle_effects() {
    _line_effects.clear();
    // Worked out per line up front, so a line with twenty stops has its vehicles averaged once and
    // not twenty times.
    for (const auto& line : _lines.lines()) _line_effects.push_back(_line_effects_of(*line));
    std::sort(
        _line_effects.begin(), _line_effects.end(),
        [](const LineEffects& a, const LineEffects& b) { return a.line.owner_before(b.line); });

    for (const auto& stop : _stops.stops()) {
        double penalty = 0.0;
        double bonus = 0.0;
        double attraction = 1.0;
        // A stop without lines keeps the neutral 0, 0 and 1. With lines, the bonus starts from the
        // lowest double so that a negative comfort can win: of -0.2 and -0.1 the stop gets -0.1,
        // where a start at 0 would hide both.
        if (!stop->lines().empty()) {
            // The best line sets the pull and the comfort, the worst kept fleet the penalty.
            bonus = std::numeric_limits<double>::lowest();
            for (const auto& held : stop->lines()) {
                const auto line = held.lock();
                if (!line) continue;
                const LineEffects& effects = _cached_line_effects(*line);
                penalty = std::max(penalty, effects.penalty);
                bonus = std::max(bonus, effects.bonus);
                attraction = std::max(attraction, effects.attraction);
            }
        }
        stop->vehicle_penalty = penalty;
        stop->vehicle_bonus = bonus;
        stop->vehicle_attraction = attraction;
    }
}

// By position: a signal handler run from here must not invalidate the walk.
void Ridership::advance_stops(double now_sim, double dt, double game_days, double price_demand,
                              double price_score) {
    const auto& stops = _stops.stops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // A copy of the pointer, not a reference into the list, keeps the stop alive through this
        // step even if a handler takes it off the list.
        const std::shared_ptr<Stop> stop = stops[i];
        // A closed stop keeps the satisfaction it had. spawn is called either way and makes its
        // own checks.
        if (!stop->is_closed(_context.state.game_minutes)) {
            stop->update_satisfaction(now_sim, dt, price_score);
        }
        spawn(*stop, game_days, price_demand);
    }
}

void Ridership::spawn(Stop& stop, double game_days, double price_demand) {
    const double now = _context.state.game_minutes;
    if (!stop.is_served() || stop.out_of_service(now)) return;
    // Satisfaction shifts demand by half in either direction: 0 gives a factor of 0.5, 0.5 gives
    // 1.0 and 1.0 gives 1.5.
    const double multiplier =
        price_demand * (0.5 + stop.satisfaction) * stop.attraction_multiplier() * game_days;
    const double home_rate = DailyRhythm::home_factor(now) * multiplier;
    const double work_rate = DailyRhythm::work_factor(now) * multiplier;
    for (std::size_t ring = 0; ring < stop.ring_home.size(); ++ring) {
        // With 0.7 left over and 0.6 added, the sum of 1.3 sends out one rider and keeps 0.3. The
        // loop, rather than a single test, lets a long frame that reaches 2.4 send out two.
        stop.spawn_home[ring] += stop.ring_home[ring] * home_rate;
        while (stop.spawn_home[ring] >= 1.0) {
            stop.spawn_home[ring] -= 1.0;
            add_passenger(stop, stop.weights_home[ring]);
        }
        stop.spawn_work[ring] += stop.ring_work[ring] * work_rate;
        while (stop.spawn_work[ring] >= 1.0) {
            stop.spawn_work[ring] -= 1.0;
            add_passenger(stop, stop.weights_work[ring]);
        }
    }
}

void Ridership::add_passenger(Stop& stop, const std::vector<float>& weights) {
    Rng& rng = _context.rng;
    _pick_weights.assign(weights.begin(), weights.end());
    // Drawn before the stop is checked for room, since a rider who is turned away needs a
    // destination too, for the trip by car.
    const std::int64_t pick = rng.rand_weighted(_pick_weights);
    const auto& destinations = stop.destinations();
    // A pick outside the list, such as a negative one, leaves no destination; the arrival is still
    // registered, but nobody joins the queue.
    const StopLink* destination = pick >= 0 && static_cast<std::size_t>(pick) < destinations.size()
                                      ? &destinations[static_cast<std::size_t>(pick)]
                                      : nullptr;
    // Read once before register_arrival, so the arrival is recorded and handled under the same
    // answer.
    const bool full = stop.is_full();
    stop.register_arrival(full);
    if (!full) {
        if (destination != nullptr) stop.add_passenger(destination->id);
        return;
    }
    ++_passengers_lost;
    // Half of those turned away still make the trip, by car.
    if (destination != nullptr && _context.traffic != nullptr &&
        rng.randf() < Balance::STOP_FULL_CAR_SHARE) {
        if (const auto target = destination->stop.lock())
            _context.traffic->spawn_car(stop.curb_point, target->curb_point);
    }
}

void Ridership::close_day() {
    for (const auto& stop : _stops.stops()) {
        // Moves 35 percent of the way to the new count: an average of 100 and a day of 200
        // boardings give 135. The counters are zeroed only after both averages have read them.
        stop->daily_passengers +=
            DAILY_SMOOTHING * (static_cast<double>(stop->boardings_today) - stop->daily_passengers);
        stop->daily_transfers +=
            DAILY_SMOOTHING * (static_cast<double>(stop->transfers_today) - stop->daily_transfers);
        stop->boardings_today = 0;
        stop->transfers_today = 0;
    }
}

void Ridership::update_satisfaction() {
    _context.state.satisfaction = weighted_satisfaction(_stops.stops());
}

// ---- Figures ----

double Ridership::average_satisfaction(const std::vector<Stop*>& stop_list) {
    return weighted_satisfaction(stop_list);
}

SatisfactionBreakdown Ridership::satisfaction_breakdown() const {
    SatisfactionBreakdown out;
    double weights = 0.0;
    for (const auto& stop : _stops.stops()) {
        if (!stop->is_served()) continue;
        // Weighs by riders carried, unlike weighted_satisfaction, which weighs by production.
        // Waits of 0.9 with 300 riders and 0.5 with 100 average (270 + 50) / 400 = 0.8.
        const double w = std::max(stop->daily_passengers, 1.0);
        weights += w;
        out.wait += stop->wait_score * w;
        out.crowding += stop->crowding_score * w;
        out.price += stop->price_score * w;
        out.stops += stop->satisfaction_bonus() * w;
        out.comfort += stop->vehicle_bonus * w;
        out.condition += stop->vehicle_penalty * w;
    }
    // Each served stop adds at least 1, so an exact zero means there was none, and `empty` stays
    // true.
    if (weights == 0.0) return {};
    out.empty = false;
    for (double* figure :
         {&out.wait, &out.crowding, &out.price, &out.stops, &out.comfort, &out.condition}) {
        *figure /= weights;
    }
    return out;
}
