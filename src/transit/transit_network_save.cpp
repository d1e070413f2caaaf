#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "roads/road_network.h"
#include "transit/handle.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"

namespace {

// Saves since lines were numbered per vehicle type carry this marker.
constexpr std::string_view PER_TYPE_NUMBERING = "per_type";

// The staff groups' keys in the section, drivers first.
constexpr std::string_view DRIVERS_KEY = "staff";
constexpr std::string_view WORKERS_KEY = "workers";
constexpr std::string_view MECHANICS_KEY = "mechanics_staff";

// A whole number written as text ("2"); none for anything else, so a
// hand-edited key like "tram" or "" is skipped instead of throwing.
std::optional<std::int64_t> whole_number_text(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// The entry at a saved index; empty for an index outside the list.
template <class T>
T at_index(const std::vector<T>& list, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return T{};
    return list[static_cast<std::size_t>(index)];
}

// The plate prefix and the count a plate was issued at, as the plate rule
// spells them (own prefix "XM-004"; type letter, series and number
// "BB-002" = 999 + 2); none for a plate of another form.
std::optional<std::pair<std::string, std::int64_t>> plate_count_of(const Bus& bus) {
    const std::size_t dash = bus.plate.rfind('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string_view head = std::string_view(bus.plate).substr(0, dash);
    const auto number = whole_number_text(std::string_view(bus.plate).substr(dash + 1));
    if (!number || *number < 1 || *number > Balance::PLATE_NUMBERS) return std::nullopt;

    if (const auto& own = bus.model().plate) {
        if (head != *own) return std::nullopt;
        return std::pair{std::string(head), *number};
    }
    const std::string_view letter =
        Balance::plate_letter_of(static_cast<std::int64_t>(TransitTypes::index_of(bus.type)));
    if (head.size() != letter.size() + 1 || !head.starts_with(letter)) return std::nullopt;
    const char series = head.back();
    if (series < 'A' || series > 'Z') return std::nullopt;
    return std::pair{std::string(letter), (series - 'A') * Balance::PLATE_NUMBERS + *number};
}

}  // namespace

// ---- Writing ----

Json TransitNetwork::to_dict() const {
    Json depot_list = Json::array();
    for (const auto& depot : depots()) depot_list.push_back(depot->to_dict());

    Json stop_list_json = Json::array();
    for (const auto& stop : stops()) stop_list_json.push_back(stop->to_dict());

    Json line_list = Json::array();
    for (const auto& line : lines()) {
        std::vector<std::int64_t> indices;
        for (const LineStop& entry : line->stops) {
            const int index = _stops.index_of(entry.stop.lock().get());
            if (index >= 0) indices.push_back(index);
        }
        line_list.push_back(line->to_dict(indices));
    }

    Json bus_list_json = Json::array();
    for (const auto& bus : buses()) {
        bus_list_json.push_back(bus->to_dict(_lines.index_of(bus->line.lock().get()),
                                             _depots.index_of(bus->depot.lock().get())));
    }

    Json plates = Json::object();
    for (const auto& [prefix, count] : _fleet.plate_counts()) plates[prefix] = count;

    Json thresholds = Json::object();
    for (std::size_t i = 0; i < TransitTypes::TYPE_COUNT; ++i)
        thresholds[std::to_string(i)] = _fleet.service_threshold(static_cast<VehicleType>(i));

    Json plan = Json::object();
    for (std::size_t i = 0; i < PLAN_KEYS.size(); ++i)
        plan[std::string(PLAN_KEYS[i])] = _upkeep.plan(PLAN_KEYS[i]);

    Json out = Json::object();
    out["depots"] = std::move(depot_list);
    out["stops"] = std::move(stop_list_json);
    out["lines"] = std::move(line_list);
    out["line_numbering"] = PER_TYPE_NUMBERING;
    out["buses"] = std::move(bus_list_json);
    out[std::string(DRIVERS_KEY)] = _staff.drivers().to_dict();
    out[std::string(WORKERS_KEY)] = _staff.workers().to_dict();
    out[std::string(MECHANICS_KEY)] = _staff.mechanics().to_dict();
    out["worker_need"] = _staff.last_worker_need();
    out["passengers_lost"] = _riders.passengers_lost();
    out["next_vehicle"] = _fleet.next_vehicle_number();
    out["plate_counts"] = std::move(plates);
    out["service_thresholds"] = std::move(thresholds);
    out["auto_repair"] = _fleet.auto_repair();
    out["maintenance_plan"] = std::move(plan);
    return out;
}

// ---- Restoring ----

// Rebuilds a fresh network from its saved section. Records refer to each
// other by their positions in the saved lists, so every list keeps a slot
// per record, empty where the record could not be restored.
class TransitNetworkSaveReader {
public:
    TransitNetworkSaveReader(TransitNetwork& network, const Json& data)
        : _net(network), _data(data) {}

    void run() {
        if (_net._context.city != nullptr) {
            _restore_depots();
            _restore_stops();
            _restore_lines();
        }
        if (read_text(_data, "line_numbering", "") != PER_TYPE_NUMBERING) _net._lines.renumber();
        _restore_buses();
        _restore_counters();
        _restore_staff();
        _restore_settings();
        _net.refresh_demand();
        _price_old_stops();
        _net._last_day = _net._context.state.get_days_elapsed();
    }

private:
    TransitNetwork& _net;
    const Json& _data;

    std::vector<Depot*> _depot_at;  // by saved index; none where skipped
    std::vector<std::shared_ptr<Stop>> _stop_at;
    std::vector<TransitLine*> _line_at;
    // Where each saved depot stood and where each saved line began, restored
    // or not, so that a vehicle that lost its depot is homed near its old one.
    std::vector<std::optional<Vec2>> _depot_site;
    std::vector<std::optional<Vec2>> _line_site;

    double _now() const { return _net._context.state.game_minutes; }

    // ---- Depots ----

    void _restore_depots() {
        for (const Json& record : read_records(_data, "depots")) {
            const DepotRecord saved = Depot::read_record(record);
            CityModel& city = *_net._context.city;
            Lot* lot = saved.is_restorable(city) ? city.lot(saved.lot) : nullptr;
            _depot_site.push_back(lot != nullptr ? std::optional(lot->center) : std::nullopt);
            _depot_at.push_back(lot != nullptr ? _restore_depot(saved, *lot) : nullptr);
        }
    }

    Depot* _restore_depot(DepotRecord saved, Lot& lot) {
        // Two depots on one lot would share its ground and its gate.
        if (_lot_held(&lot)) return nullptr;
        std::string refusal;
        std::shared_ptr<Depot> depot = _net._depots.make_on(lot, saved.kind, refusal);
        if (!depot) return nullptr;
        depot->preview = false;
        depot->number = _net._depots.smallest_free_number(saved.kind);
        std::erase_if(saved.lots, [&](int id) { return _lot_held(_net._context.city->lot(id)); });
        _net._depots.adopt(depot);
        depot->apply_record(saved, *_net._context.city);
        return depot.get();
    }

    bool _lot_held(const Lot* lot) const {
        if (lot == nullptr) return false;
        return std::any_of(
            _net.depots().begin(), _net.depots().end(), [lot](const std::shared_ptr<Depot>& depot) {
                return std::find(depot->lots.begin(), depot->lots.end(), lot) != depot->lots.end();
            });
    }

    // ---- Stops ----

    void _restore_stops() {
        for (const Json& record : read_records(_data, "stops")) {
            auto stop = std::make_shared<Stop>();
            // A stop whose road direction is gone has no lane to stand on.
            if (!stop->from_dict(record, *_net.roads(), _net._context.rng)) {
                _stop_at.push_back(nullptr);
                continue;
            }
            _net._stops.adopt(stop);
            _stop_at.push_back(std::move(stop));
        }
    }

    // ---- Lines ----

    void _restore_lines() {
        for (const Json& record : read_records(_data, "lines"))
            _restore_line(TransitLine::read_record(record));
    }

    void _restore_line(const LineRecord& saved) {
        const std::int64_t number =
            saved.number.value_or(_net._lines.next_number(saved.vehicle_type));
        auto line = std::make_shared<TransitLine>(saved.vehicle_type, number);
        line->apply_record(saved);
        line->waypoints = _known_waypoints(_resolve_stops(saved, *line));
        const std::shared_ptr<Stop> first =
            line->stops.empty() ? nullptr : line->stops.front().stop.lock();
        _line_site.push_back(first ? std::optional(first->curb_point) : std::nullopt);

        if (!_can_restore(*line)) {
            _line_at.push_back(nullptr);
            return;
        }
        _line_at.push_back(line.get());
        _net._lines.adopt(std::move(line));
    }

    // Adds the saved stops that still exist, each once, and answers the
    // waypoints with their legs moved to the stops that remain.
    std::vector<Waypoint> _resolve_stops(const LineRecord& saved, TransitLine& line) {
        std::vector<Waypoint> waypoints = saved.waypoints;
        int position = 0;
        for (const std::int64_t index : saved.stop_indices) {
            const std::shared_ptr<Stop> stop = at_index(_stop_at, index);
            if (stop && !line.has_stop(stop->id())) {
                line.add_stop(stop);
                ++position;
            } else {
                waypoints = LineBook::waypoints_after_removal(waypoints, position);
            }
        }
        return waypoints;
    }

    // Waypoints on a road direction that is gone are dropped; the line keeps
    // its stops and finds its own way between them.
    std::vector<Waypoint> _known_waypoints(std::vector<Waypoint> waypoints) const {
        const RoadNetwork& roads = *_net.roads();
        std::erase_if(waypoints, [&](const Waypoint& w) {
            const RoadEdge* edge = roads.edge_of_dir(w.dir);
            return edge == nullptr || edge->lanes(RoadNetwork::is_forward(w.dir)).empty();
        });
        return waypoints;
    }

    bool _can_restore(TransitLine& line) const {
        std::vector<Stop*> line_stops;
        for (const LineStop& entry : line.stops) line_stops.push_back(entry.stop.lock().get());
        if (line_stops.size() < 2 || !LineBook::stops_fit(line_stops, line.vehicle_type))
            return false;
        return line.rebuild(*_net.roads());
    }

    // ---- Vehicles ----

    void _restore_buses() {
        for (const Json& record : read_records(_data, "buses"))
            _restore_bus(Bus::read_record(record));
        // The counter already passed every restored number; a lower saved
        // counter would give a new vehicle the number of one on the road.
        Fleet& fleet = _net._fleet;
        fleet.set_next_vehicle_number(std::max({read_count(_data, "next_vehicle", 0),
                                                static_cast<std::int64_t>(fleet.buses().size()) + 1,
                                                fleet.next_vehicle_number()}));
    }

    void _restore_bus(const BusRecord& saved) {
        TransitLine* line = at_index(_line_at, saved.line);
        const VehicleType type =
            saved.type.value_or(line != nullptr ? line->vehicle_type : VehicleType::BUS);
        // A vehicle only ever runs lines of its own type and stands in a depot that takes it.
        if (line != nullptr && line->vehicle_type != type) line = nullptr;
        Depot* depot = at_index(_depot_at, saved.depot);
        if (depot != nullptr && !depot->accepts(type)) depot = nullptr;
        // A paid vehicle is not thrown away for a lost depot, and one in need of
        // repair needs a workshop to come back from.
        const bool needs_workshop = saved.status == Bus::BROKEN || saved.status == Bus::REPAIR;
        if (depot == nullptr && (line == nullptr || needs_workshop)) {
            depot = _net._depots.nearest_with_room(type, _old_site(saved));
        }
        if (line == nullptr && depot == nullptr) return;

        const std::int64_t today = _net._context.state.get_days_elapsed();
        std::shared_ptr<Bus> bus = Bus::from_record(saved, type, today);
        Fleet& fleet = _net._fleet;
        if (!saved.number) bus->number = fleet.issue_vehicle_number();
        fleet.set_next_vehicle_number(std::max(fleet.next_vehicle_number(), bus->number + 1));
        fleet.adopt(bus);
        fleet.set_home_depot(*bus, depot);
        const std::int64_t earlier_on_line =
            line != nullptr ? static_cast<std::int64_t>(line->buses.size()) : 0;
        _set_status(*bus, saved, line, depot != nullptr, earlier_on_line);
        if (line != nullptr) line->buses.push_back(bus);
    }

    void _set_status(Bus& bus, const BusRecord& saved, TransitLine* line, bool has_workshop,
                     std::int64_t earlier_on_line) {
        bus.line = handle::of(line);
        bus.status = Bus::PARKED;
        bus.busy_until = 0.0;
        if (saved.status == Bus::REPAIR && has_workshop) {
            bus.status = Bus::REPAIR;
            bus.busy_until = saved.busy_until.value_or(_now());
        } else if (saved.status == Bus::BROKEN && has_workshop) {
            // It counts as towed in already; the bill was charged when it broke down.
            bus.status = Bus::REPAIR;
            bus.busy_until = _now();
        } else if (saved.status == Bus::PARKED) {
            bus.busy_until = saved.busy_until.value_or(0.0);
        } else if (line != nullptr && _net._context.traffic != nullptr) {
            // Riders and places in traffic are not saved: running vehicles
            // spread over the line's stops in the order they were saved. One
            // that cannot start, or would stand inside one already there (more
            // vehicles than stops), waits parked on its line for the dispatch,
            // still in service.
            bus.busy_until = saved.busy_until.value_or(0.0);
            bus.waiting_for_room = !bus.start(*line, *_net._context.traffic, earlier_on_line, true);
        }
    }

    // Where the vehicle was based: its old depot's lot, else its line's first
    // stop, else the map's origin, which at least picks the same depot on
    // every load.
    Vec2 _old_site(const BusRecord& saved) const {
        if (const auto site = at_index(_depot_site, saved.depot)) return *site;
        return at_index(_line_site, saved.line).value_or(Vec2{});
    }

    // ---- Counters, staff and settings ----

    void _restore_counters() {
        auto& counts = _net._fleet.plate_counts();
        counts.clear();
        if (const Json* saved = read_record(_data, "plate_counts")) {
            for (const auto& [prefix, value] : saved->items()) {
                if (const auto count = json_to_count(value)) counts[prefix] = *count;
            }
        }
        // Counts behind the plates already on the road (an older save has
        // none) would issue those plates a second time.
        for (const auto& bus : _net.buses()) {
            if (const auto issued = plate_count_of(*bus)) {
                auto& count = counts[issued->first];
                count = std::max(count, issued->second);
            }
        }
        for (const auto& bus : _net.buses()) {
            if (bus->plate.empty()) bus->plate = _net._fleet.next_plate(bus->model_id);
        }
    }

    void _restore_staff() {
        const std::array<std::pair<std::string_view, Staff*>, 3> groups{
            {{DRIVERS_KEY, &_net._staff.drivers()},
             {WORKERS_KEY, &_net._staff.workers()},
             {MECHANICS_KEY, &_net._staff.mechanics()}}};
        for (const auto& [key, group] : groups) {
            if (const Json* saved = read_record(_data, key)) group->apply_dict(*saved);
        }
        _net._staff.sync_mechanics();
    }

    void _restore_settings() {
        _net._staff.set_last_worker_need(read_count(_data, "worker_need", 0));
        _net._fleet.restore_auto_repair(read_bool(_data, "auto_repair", true));
        // Outside the window's range a threshold sends every vehicle to the
        // workshop at every stop, or never; a negative plan would pay workers back.
        if (const Json* saved = read_record(_data, "service_thresholds")) {
            for (const auto& [key, value] : saved->items()) {
                const auto number = whole_number_text(key);
                const auto type = number ? TransitTypes::type_from_number(*number) : std::nullopt;
                const auto threshold = json_to_real(value);
                if (!type || !threshold) continue;
                _net._fleet.restore_service_threshold(*type, *threshold);
            }
        }
        const Json* saved_plan = read_record(_data, "maintenance_plan");
        const Json plan = saved_plan != nullptr ? *saved_plan : Json::object();
        for (std::size_t i = 0; i < TransitNetwork::PLAN_KEYS.size(); ++i) {
            _net._upkeep.restore_plan(
                i, read_real_in(plan, TransitNetwork::PLAN_KEYS[i], 1.0,
                                Balance::MAINTENANCE_PLAN_MIN, Balance::MAINTENANCE_PLAN_MAX));
        }
        _net._riders.restore_passengers_lost(read_count(_data, "passengers_lost", 0));
    }

    // Saves from before stops kept their price are priced as a new stop
    // would be, once the catchment is known.
    void _price_old_stops() {
        for (const auto& stop : _net.stops()) {
            if (stop->build_cost > 0) continue;
            stop->build_cost = stop->estimate_build_cost();
            stop->update_maintenance_rate(_net._context.decline_at(stop->curb_point));
        }
    }
};

void TransitNetwork::apply_dict(const Json& data) { TransitNetworkSaveReader(*this, data).run(); }
