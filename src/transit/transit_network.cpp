#include "transit/transit_network.h"

#include <algorithm>
#include <utility>

#include "city/city_model.h"
#include "city/district.h"
#include "core/game_state.h"
#include "core/month_record.h"

StopCandidate StopCandidate::refusal(std::string key) {
    StopCandidate c;
    c.reason = std::move(key);
    return c;
}

DepotCandidate DepotCandidate::refusal(std::string key) {
    DepotCandidate c;
    c.reason = std::move(key);
    return c;
}

TransitNetwork::TransitNetwork(GameState& state) : _state(state) {
    staff.set_game_state(&state);
    workers.set_game_state(&state);
    mechanics.set_game_state(&state);
}

TransitNetwork::~TransitNetwork() {
    _month_connection.disconnect();
    _asset_value_handle.release();
    if (_infrastructure != nullptr) {
        _infrastructure->in_use = nullptr;
        _infrastructure->switch_in_use = nullptr;
        _infrastructure->depot_at = nullptr;
    }
    _clear_links();
}

void TransitNetwork::setup(CityModel* city, TrafficSim* traffic, Infrastructure* infrastructure,
                           std::optional<std::uint64_t> seed) {
    _city = city;
    _traffic = traffic;
    _infrastructure = infrastructure;
    if (_infrastructure != nullptr) {
        _infrastructure->in_use = [this](const RoadEdge& edge, Infrastructure::Kind kind) {
            return line_using(edge, kind);
        };
        _infrastructure->switch_in_use = [this](const RoadNode& node) { return line_using_switch(node); };
        _infrastructure->depot_at = [this](const RoadEdge& edge) { return tram_depot_at(edge); };
    }
    _asset_value_handle = _state.banking.install_asset_value([this] { return asset_value(); });
    if (seed) {
        rng = Rng(*seed);
        fleet_rng = Rng(*seed ^ 0x9e3779b97f4a7c15ULL);
    } else {
        rng.randomize();
        fleet_rng.randomize();
    }
    if (!_month_connection.connected()) {
        _month_connection = _state.month_ended.connect([this](const MonthRecordPtr& record) {
            if (record) on_month_ended(*record);
        });
    }
}

RoadNetwork* TransitNetwork::roads() const { return _city != nullptr ? &_city->network() : nullptr; }

std::array<Staff*, 3> TransitNetwork::staff_groups() { return {&staff, &workers, &mechanics}; }

Staff& TransitNetwork::staff_group(std::string_view kind) {
    if (kind == "workers") return workers;
    if (kind == "mechanics") return mechanics;
    return staff;
}

std::int64_t TransitNetwork::staff_needed(std::string_view kind) const {
    if (kind == "workers") return workers_needed();
    if (kind == "mechanics") return mechanics_needed();
    return Staff::needed(vehicles_needing_drivers());
}

double TransitNetwork::decline_at(Vec2 point) const {
    const District* district = _city != nullptr ? _city->district_at(point) : nullptr;
    return 1.0 - (district != nullptr ? district->health : Balance::DISTRICT_START_HEALTH);
}

void TransitNetwork::on_month_ended(const MonthRecord& record) {
    for (Staff* group : staff_groups()) group->close_month(record.year, record.month);
    for (const auto& stop : stops) {
        stop->close_month(record.year, record.month);
        stop->update_maintenance_rate(decline_at(stop->curb_point));
    }
}

int TransitNetwork::plan_index(std::string_view key) {
    for (std::size_t i = 0; i < PLAN_KEYS.size(); ++i) {
        if (PLAN_KEYS[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// ---- Lookups ----

namespace {
template <class List, class T>
int index_in(const List& list, const T* item) {
    if (item == nullptr) return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int TransitNetwork::stop_index(const Stop* stop) const { return index_in(stops, stop); }
int TransitNetwork::line_index(const TransitLine* line) const { return index_in(lines, line); }
int TransitNetwork::depot_index(const Depot* depot) const { return index_in(depots, depot); }
int TransitNetwork::bus_index(const Bus* bus) const { return index_in(buses, bus); }

std::shared_ptr<Stop> TransitNetwork::shared_stop(const Stop* stop) const {
    const int i = stop_index(stop);
    return i >= 0 ? stops[static_cast<std::size_t>(i)] : nullptr;
}

std::shared_ptr<Bus> TransitNetwork::shared_bus(const Bus* bus) const {
    const int i = bus_index(bus);
    return i >= 0 ? buses[static_cast<std::size_t>(i)] : nullptr;
}

std::shared_ptr<TransitLine> TransitNetwork::shared_line(const TransitLine* line) const {
    const int i = line_index(line);
    return i >= 0 ? lines[static_cast<std::size_t>(i)] : nullptr;
}

std::vector<Stop*> TransitNetwork::stop_list() const {
    std::vector<Stop*> out;
    out.reserve(stops.size());
    for (const auto& s : stops) out.push_back(s.get());
    return out;
}

std::vector<Bus*> TransitNetwork::bus_list() const {
    std::vector<Bus*> out;
    out.reserve(buses.size());
    for (const auto& b : buses) out.push_back(b.get());
    return out;
}

// ---- Objects leaving the network ----

void TransitNetwork::_bury(std::shared_ptr<Stop> stop) {
    if (stop) _graveyard_stops.push_back(std::move(stop));
}

void TransitNetwork::_bury(std::shared_ptr<TransitLine> line) {
    if (line) _graveyard_lines.push_back(std::move(line));
}

void TransitNetwork::_bury(std::shared_ptr<Depot> depot) {
    if (depot) _graveyard_depots.push_back(std::move(depot));
}

void TransitNetwork::collect_garbage() {
    _graveyard_stops.clear();
    _graveyard_lines.clear();
    _graveyard_depots.clear();
}

// The scene closes: no object may keep a pointer into another, so whatever
// outlives the network (a body still in traffic) finds nothing behind it.
void TransitNetwork::_clear_links() {
    for (const auto& bus : buses) {
        if (bus->in_traffic && _traffic != nullptr) bus->leave_traffic(*_traffic);
        bus->line = nullptr;
        bus->depot = nullptr;
        bus->vehicle.owner = nullptr;
    }
    buses.clear();
    for (const auto& depot : depots) depot->vehicles.clear();
    for (const auto& line : lines) {
        line->buses.clear();
        line->stops.clear();
    }
    for (const auto& stop : stops) stop->clear_links();
    _pending_stops.clear();
}

// ---- Stop sites ----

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

bool clear_of_lane_ends(double t, double lane_length, StopKind kind) {
    const double front =
        served_vehicle_length(kind) * FRONT_CLEARANCE_SHARE + FRONT_CLEARANCE_EXTRA;
    return t * lane_length >= front && (1.0 - t) * lane_length >= BACK_CLEARANCE;
}

// Another stop of the same kind too close along the same direction.
bool crowds_a_stop(const std::vector<std::shared_ptr<Stop>>& stops, int dir, double t,
                   StopKind kind, double lane_length) {
    return std::any_of(stops.begin(), stops.end(), [&](const std::shared_ptr<Stop>& other) {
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
    const NearestRoad hit = roads.nearest(point, TransitNetwork::PICK_NEAREST_ROAD);
    if (!hit) return {"MSG_NOT_ROAD"};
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

    const double t = forward ? hit.t : 1.0 - hit.t;
    if (!clear_of_lane_ends(t, lane->length(), kind)) return {"MSG_STOP_AT_JUNCTION"};
    return {"", edge.dir_id(forward), t, lane->length()};
}

}  // namespace

StopCandidate TransitNetwork::stop_candidate(Vec2 point, StopKind kind) {
    const RoadNetwork* road_graph = roads();
    if (road_graph == nullptr) return StopCandidate::refusal("MSG_NOT_ROAD");
    const StopSite site = find_stop_site(*road_graph, point, kind);
    if (!site.refusal.empty()) return StopCandidate::refusal(site.refusal);
    if (crowds_a_stop(stops, site.dir, site.t, kind, site.lane_length)) {
        return StopCandidate::refusal("MSG_STOP_EXISTS");
    }

    auto stop = std::make_shared<Stop>();
    stop->preview = true;
    stop->setup(*road_graph, site.dir, site.t, kind);

    compute_catchment(*stop, {});
    stop->build_cost = stop->estimate_build_cost();
    stop->maintenance_jitter = rng.randf();
    stop->update_maintenance_rate(decline_at(stop->curb_point));

    StopCandidate candidate;
    candidate.demand = demand_per_day(*stop);
    stop->daily_passengers = candidate.demand;
    _count_lots_served(*stop, candidate);
    candidate.dir = site.dir;
    candidate.t = site.t;
    candidate.cost = stop->build_cost;
    candidate.maintenance = stop->monthly_maintenance(_state.cost_multiplier());
    candidate.ok = _state.can_afford(candidate.cost);
    candidate.reason = candidate.ok ? "" : "MSG_NO_MONEY";
    candidate.stop = std::move(stop);
    return candidate;
}

void TransitNetwork::_count_lots_served(const Stop& stop, StopCandidate& candidate) const {
    if (_city == nullptr) return;
    for (const Lot* lot : _city->lots_near(stop.curb_point, stop.radius)) {
        if (!lot->is_building()) continue;
        if (lot->zone == "L") {
            ++candidate.homes;
        } else {
            ++candidate.workplaces;
        }
    }
}

void TransitNetwork::show_stop_preview(const StopCandidate& candidate) {
    clear_stop_preview();
    // A stop already built is no preview, even when its old record comes back.
    if (!candidate.stop || !candidate.stop->preview) return;
    _preview_stop = candidate.stop;
    _preview_stop->mark_redraw();
    redraw_layer(Layer::PREVIEW);
}

void TransitNetwork::clear_stop_preview() {
    if (!_preview_stop) return;
    // A painter may still hold the marker of this frame.
    _bury(std::move(_preview_stop));
    _preview_stop.reset();
    redraw_layer(Layer::PREVIEW);
}

Stop* TransitNetwork::place_stop(const StopCandidate& candidate) {
    if (!candidate.ok || !candidate.stop) return nullptr;
    const std::shared_ptr<Stop> stop = candidate.stop;
    // A second confirm of the same record finds its stop built already; and
    // another stop may have gone up next to the site since the check.
    if (!stop->preview || roads() == nullptr) return nullptr;
    const Lane* lane = stop->lane(*roads());
    if (lane == nullptr ||
        crowds_a_stop(stops, stop->dir_id, stop->t, stop->kind, lane->length())) {
        return nullptr;
    }
    if (!_state.spend(candidate.cost, "construction")) return nullptr;

    if (_preview_stop == stop) {
        _preview_stop.reset();
        redraw_layer(Layer::PREVIEW);
    }
    stop->preview = false;
    stop->item_name = "Stop_" + std::to_string(stops.size());
    stop->build_started = _state.game_minutes;
    stop->ready_at =
        _state.game_minutes + (stop->kind == StopKind::TRAM ? Balance::BUILD_MINUTES_TRAM_STOP
                                                            : Balance::BUILD_MINUTES_STOP);
    stop->mark_redraw();
    stops.push_back(stop);
    redraw_layer(Layer::STOPS);
    refresh_demand();
    return stop.get();
}

Stop* TransitNetwork::find_stop_at(Vec2 point, double max_distance) const {
    Stop* found = nullptr;
    double best = max_distance;
    for (const auto& stop : stops) {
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

void TransitNetwork::set_catchments_visible(bool visible) {
    for (const auto& stop : stops) stop->set_show_catchment(visible);
    redraw_layer(Layer::STOPS);
}

void TransitNetwork::set_marker_scale(double scale) {
    Stop::marker_scale = scale;
    for (const auto& stop : stops) stop->mark_redraw();
    if (_preview_stop) _preview_stop->mark_redraw();
    redraw_layer(Layer::STOPS);
    redraw_layer(Layer::PREVIEW);
}
