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

void TransitNetwork::_bury(std::unique_ptr<TransitLine> line) {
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
StopCandidate TransitNetwork::stop_candidate(Vec2 point, StopKind kind) { return {}; }
void TransitNetwork::show_stop_preview(const StopCandidate& candidate) {}
void TransitNetwork::clear_stop_preview() {}
Stop* TransitNetwork::place_stop(const StopCandidate& candidate) { return nullptr; }
Stop* TransitNetwork::find_stop_at(Vec2 point, double max_distance) const { return nullptr; }
void TransitNetwork::set_catchments_visible(bool visible) {}
void TransitNetwork::set_marker_scale(double scale) {}

