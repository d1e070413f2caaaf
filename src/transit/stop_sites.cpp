/*
 * Checks whether a stop may stand at a point, builds a priced preview of it, and turns that same
 * Stop object into a listed one when it is paid for. The usual path is candidate, show_preview,
 * then place, which hands the stop to adopt. The preview flag on the stop tells a proposal from a
 * built stop, and place clears it just before listing. Stops are looked up by address, and their
 * positions shift when take removes one.
 */
#include "transit/stop_sites.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game_state.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"
#include "transit/catchment.h"
#include "transit/handle.h"
#include "transit/network_context.h"

// The ok flag stays false and the stop stays empty, so show_preview and place both turn the result
// down.
StopCandidate StopCandidate::refusal(std::string key) {
    StopCandidate c;
    c.reason = std::move(key);
    return c;
}

namespace {

// A stop needs room behind it for the vehicle it serves, and a little before
// the lane ends so that the vehicle can pull out again.
constexpr double FRONT_CLEARANCE_SHARE = 0.6;
constexpr double FRONT_CLEARANCE_EXTRA = 6.0;
constexpr double BACK_CLEARANCE = 10.0;

const Lane* stop_lane_of(const RoadEdge& edge, bool forward, StopKind kind) {
    return kind == StopKind::TRAM ? edge.tram_lane(forward) : edge.curb_lane(forward);
}

double served_vehicle_length(StopKind kind) {
    return TransitTypes::info(kind == StopKind::TRAM ? VehicleType::TRAM : VehicleType::BUS).length;
}

// For a vehicle of length 10 the front needs 12. On a lane of length 100 the stop may then stand
// from about 0.12 to 0.90.
bool clear_of_lane_ends(double t, double lane_length, StopKind kind) {
    const double front =
        served_vehicle_length(kind) * FRONT_CLEARANCE_SHARE + FRONT_CLEARANCE_EXTRA;
    return t * lane_length >= front && (1.0 - t) * lane_length >= BACK_CLEARANCE;
}

// Another stop of the same kind too close along the same direction.
bool crowds_a_stop(const std::vector<std::shared_ptr<Stop>>& stops, int dir, double t,
                   StopKind kind, double lane_length) {
    return std::any_of(stops.begin(), stops.end(), [&](const std::shared_ptr<Stop>& other) {
        // The difference in t is a share of the lane, so it is scaled to a distance first. Stops
        // of the other kind or direction do not count, and a gap of exactly the minimum spacing
        // passes.
        return other->kind == kind && other->dir_id == dir &&
               std::abs(other->t - t) * lane_length < Balance::STOP_MIN_SPACING;
    });
}

struct StopSite {
    std::string refusal;  // "" when the site is fine
    int dir = -1;
    double t = 0.0;
    double lane_length = 0.0;
};

// The road checks of a stop site, in the order the player hears about them.
StopSite find_stop_site(const RoadNetwork& roads, Vec2 point, StopKind kind) {
    const NearestRoad hit = roads.nearest(point, StopSites::PICK_NEAREST_ROAD);
    if (!hit) return {"MSG_NOT_ROAD"};
    // A negative position is how the road search reports a hit on a junction, so it must be caught
    // before t is used as a place along the edge.
    if (hit.t < 0.0) return {"MSG_STOP_AT_JUNCTION"};
    const RoadEdge& edge = *hit.edge;
    if (edge.road_type == RoadTypes::ROUNDABOUT) return {"MSG_STOP_ROUNDABOUT"};
    if (edge.is_bridge) return {"MSG_STOP_ON_BRIDGE"};
    if (kind == StopKind::TRAM && !edge.has_track) return {"MSG_STOP_NEEDS_TRACK"};

    // Riders wait on the side of the road that was tapped, unless traffic
    // there runs on no lane the stop could use.
    bool forward = hit.right_side;
    const Lane* lane = stop_lane_of(edge, forward, kind);
    if (lane == nullptr) {
        forward = !forward;
        lane = stop_lane_of(edge, forward, kind);
    }
    if (lane == nullptr) return {kind == StopKind::TRAM ? "MSG_STOP_NEEDS_TRACK" : "MSG_NOT_ROAD"};

    // The hit is measured along the edge's forward direction, while a stop's t follows its own
    // lane: 0.3 becomes 0.7 on the opposite side. The clearance check needs the mirrored value,
    // since front and back ask for different room.
    const double t = forward ? hit.t : 1.0 - hit.t;
    if (!clear_of_lane_ends(t, lane->length(), kind)) return {"MSG_STOP_AT_JUNCTION"};
    return {"", edge.dir_id(forward), t, lane->length()};
}

}  // namespace

// ---- The list ----

std::shared_ptr<Stop> StopSites::shared(const Stop* stop) const {
    // Turns a plain pointer into a share of the ownership. A stop that is not listed, such as a
    // preview, gives null.
    const int i = index_of(stop);
    return i >= 0 ? _stops[static_cast<std::size_t>(i)] : nullptr;
}

int StopSites::index_of(const Stop* stop) const {
    if (stop == nullptr) return -1;
    for (std::size_t i = 0; i < _stops.size(); ++i) {
        if (_stops[i].get() == stop) return static_cast<int>(i);
    }
    return -1;
}

void StopSites::adopt(std::shared_ptr<Stop> stop) {
    // Listing a stop twice would give it two positions, so a repeat is ignored, as is null.
    if (!stop || index_of(stop.get()) >= 0) return;
    stop->item_name = "Stop_" + std::to_string(_stops.size());
    _stops.push_back(std::move(stop));
    _context.redraw(NetworkLayer::STOPS);
}

std::shared_ptr<Stop> StopSites::take(const Stop* stop) {
    const int index = index_of(stop);
    if (index < 0) return nullptr;
    // The hold is moved out before the slot is erased, so the stop outlives its place in the list.
    // Stops behind it move down by one.
    std::shared_ptr<Stop> owned = std::move(_stops[static_cast<std::size_t>(index)]);
    _stops.erase(_stops.begin() + index);
    _context.redraw(NetworkLayer::STOPS);
    return owned;
}

void StopSites::clear_links() {
    for (const auto& stop : _stops) stop->clear_links();
}

// ---- Sites ----

StopCandidate StopSites::candidate(Vec2 point, StopKind kind) {
    const RoadNetwork* road_graph = _context.roads();
    if (road_graph == nullptr) return StopCandidate::refusal("MSG_NOT_ROAD");
    const StopSite site = find_stop_site(*road_graph, point, kind);
    if (!site.refusal.empty()) return StopCandidate::refusal(site.refusal);
    if (crowds_a_stop(_stops, site.dir, site.t, kind, site.lane_length)) {
        return StopCandidate::refusal("MSG_STOP_EXISTS");
    }

    auto stop = std::make_shared<Stop>();
    stop->preview = true;
    // The order of these steps matters. The cost estimate reads the kind and the nearby buildings,
    // and the upkeep further down reads the build cost and the maintenance rate.
    stop->setup(*road_graph, site.dir, site.t, kind);

    catchment::compute(*stop, _context.city, {});
    stop->build_cost = stop->estimate_build_cost();
    // Each candidate that gets this far draws a number from the shared generator, so checking one
    // site twice can show different upkeep. The drawn value stays with the stop when it is placed.
    stop->maintenance_jitter = _context.rng.randf();
    stop->update_maintenance_rate(_context.decline_at(stop->curb_point));

    const GameState& state = _context.state;
    StopCandidate candidate;
    candidate.demand = catchment::demand_per_day(*stop, state);
    stop->daily_passengers = candidate.demand;
    const catchment::LotsServed served = catchment::lots_served(*stop, _context.city);
    candidate.homes = served.homes;
    candidate.workplaces = served.workplaces;
    candidate.dir = site.dir;
    candidate.t = site.t;
    candidate.cost = stop->build_cost;
    candidate.maintenance = stop->monthly_maintenance(state.cost_multiplier());
    // Lack of money still returns the full record with its stop, so the preview and the figures
    // can be shown; place refuses it because ok is false.
    candidate.ok = state.can_afford(candidate.cost);
    candidate.reason = candidate.ok ? "" : "MSG_NO_MONEY";
    candidate.stop = std::move(stop);
    return candidate;
}

void StopSites::show_preview(const StopCandidate& candidate) {
    // The old preview goes first, so a refused candidate also leaves nothing on display.
    clear_preview();
    // A stop already built is no preview, even when its old record comes back.
    if (!candidate.stop || !candidate.stop->preview) return;
    _preview = candidate.stop;
    _preview->mark_redraw();
    _context.redraw(NetworkLayer::PREVIEW);
}

void StopSites::clear_preview() {
    if (!_preview) return;
    _preview.reset();
    _context.redraw(NetworkLayer::PREVIEW);
}

Stop* StopSites::place(const StopCandidate& candidate) {
    if (!candidate.ok || !candidate.stop) return nullptr;
    const std::shared_ptr<Stop> stop = candidate.stop;
    const RoadNetwork* road_graph = _context.roads();
    // A second confirm of the same record finds its stop built already; and
    // another stop may have gone up next to the site since the check.
    if (!stop->preview || road_graph == nullptr) return nullptr;
    // The lane is looked up again because the roads may have changed since the candidate was made.
    const Lane* lane = stop->lane(*road_graph);
    if (lane == nullptr ||
        crowds_a_stop(_stops, stop->dir_id, stop->t, stop->kind, lane->length())) {
        return nullptr;
    }
    GameState& state = _context.state;
    // Payment comes after the other checks, so a refusal costs nothing, and no later step here can
    // turn the stop down. The charge is the price quoted in the candidate.
    if (!state.spend(candidate.cost, "construction")) return nullptr;

    if (handle::same(_preview, stop)) clear_preview();
    stop->preview = false;
    stop->build_started = state.game_minutes;
    stop->ready_at =
        state.game_minutes + (stop->kind == StopKind::TRAM ? Balance::BUILD_MINUTES_TRAM_STOP
                                                           : Balance::BUILD_MINUTES_STOP);
    stop->mark_redraw();
    adopt(stop);
    // The caller gets a plain pointer without ownership; the list keeps the stop alive until take.
    return stop.get();
}

// ---- The map ----

Stop* StopSites::find_at(Vec2 point, double max_distance) const {
    Stop* found = nullptr;
    // Starting from the limit leaves out stops farther away, and null comes back when none is near
    // enough. The closer of sign and curb counts: 8 and 3 with a limit of 5 is a hit at 3.
    double best = max_distance;
    for (const auto& stop : _stops) {
        const double d =
            std::min(point.distance_to(stop->sign_point), point.distance_to(stop->curb_point));
        // Later stops are drawn on top, so they win a tie.
        if (d <= best) {
            best = d;
            found = stop.get();
        }
    }
    return found;
}

void StopSites::set_catchments_visible(bool visible) {
    for (const auto& stop : _stops) stop->set_show_catchment(visible);
    _context.redraw(NetworkLayer::STOPS);
}
