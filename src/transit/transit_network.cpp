/*
 * Forwards the calls of the screens and the controller to the network's parts, and sequences those
 * that touch several of them. The parts share one context holding the game state, city, traffic,
 * track component and random generators, so setup must fill it before the frames begin. After that
 * advance drives everything once a frame, with daily work started by a change of day number and
 * monthly work by a signal of the game state. Actions that change what riders can reach, such as
 * placing a stop or dropping a line, end in refresh_demand. Removals hold a shared handle while
 * they work, because taking an object off its book may release the last other owner.
 */
#include "transit/transit_network.h"

#include <algorithm>
#include <utility>

#include "core/game_state.h"
#include "core/month_record.h"
#include "transit/catchment.h"

// Members are built in the order the header declares them, whatever the order here. Each part
// takes references to parts declared before it, and the signals handed to the dispatch, upkeep and
// upgrades are declared before all parts. Moving a member in the header can therefore hand a
// constructor something that does not exist yet.
TransitNetwork::TransitNetwork(GameState& state)
    : _context(state),
      _stops(_context),
      _lines(_context, _stops),
      _depots(_context, _lines),
      _staff(_context, _depots),
      _fleet(_context, _depots, _staff),
      _dispatch(_context, _fleet, _depots, _staff, vehicle_broke_down, vehicles_idle,
                vehicle_replaced),
      _upkeep(_context, _stops, _staff, stop_ruined, infra_failed),
      _riders(_context, _stops, _lines),
      _upgrades(_context, _stops, _depots, _riders, stop_upgraded, depot_upgraded),
      _costs(_context, _stops, _depots, _fleet, _staff, _upkeep) {}

// The month signal, the banking and the track component all hold callbacks that capture this
// network, so they are detached before any member is destroyed. The track component is written to
// here, so when one was given to setup it must still be alive at this point.
TransitNetwork::~TransitNetwork() {
    _month_connection.disconnect();
    _asset_value_handle.release();
    if (Infrastructure* infra = _context.infrastructure) {
        infra->in_use = nullptr;
        infra->switch_in_use = nullptr;
        infra->depot_at = nullptr;
    }
    _clear_links();
}

// Runs from the fleet back to the stops, the reverse of the order in which these parts were built.
void TransitNetwork::_clear_links() {
    _fleet.clear_links(_context.traffic);
    _depots.clear_links();
    _lines.clear_links();
    _stops.clear_links();
}

// ---- Set-up and the frame ----

void TransitNetwork::setup(CityModel* city, TrafficSim* traffic, Infrastructure* infrastructure,
                           std::optional<std::uint64_t> seed) {
    _context.city = city;
    _context.traffic = traffic;
    _context.infrastructure = infrastructure;
    if (infrastructure != nullptr) {
        // These hooks ask the line book and the depots at the moment of the call, so nothing has
        // to be told when a line or depot changes. They hold a bare this, which is why the
        // destructor empties them.
        infrastructure->in_use = [this](const RoadEdge& edge, Infrastructure::Kind kind) {
            return _lines.line_using(edge, kind);
        };
        infrastructure->switch_in_use = [this](const RoadNode& node) {
            return _lines.line_using_switch(node);
        };
        infrastructure->depot_at = [this](const RoadEdge& edge) {
            return _depots.tram_depot_at(edge);
        };
    }
    _asset_value_handle =
        _context.state.banking.install_asset_value([this] { return _costs.asset_value(); });
    // One seed reproduces both generators. The exclusive-or with a nonzero constant gives the
    // second a different seed from the first, so the fleet's draws do not mirror the others.
    if (seed) {
        _context.rng = Rng(*seed);
        _context.fleet_rng = Rng(*seed ^ 0x9e3779b97f4a7c15ULL);
    } else {
        _context.rng.randomize();
        _context.fleet_rng.randomize();
    }
    // A second setup keeps the existing connection; another one would close each month twice.
    if (!_month_connection.connected()) {
        _month_connection =
            _context.state.month_ended.connect([this](const MonthRecordPtr& record) {
                if (record) _on_month_ended(*record);
            });
    }
}

// Closes the staff's month first, then each stop's, and resets each stop's maintenance rate from
// the decline at its curb, so that rate follows the neighbourhood in monthly steps.
void TransitNetwork::_on_month_ended(const MonthRecord& record) {
    _staff.close_month(record.year, record.month);
    for (const auto& stop : stops()) {
        stop->close_month(record.year, record.month);
        stop->update_maintenance_rate(_context.decline_at(stop->curb_point));
    }
}

void TransitNetwork::advance(double dt) {
    GameState& state = _context.state;
    // Tested for difference, not for a step of one: going from day 4 to day 7 in one frame still
    // runs the daily work once.
    if (state.get_days_elapsed() != _last_day) _daily_work();
    if (_context.infrastructure != nullptr) _context.infrastructure->advance(state.game_minutes);
    _upgrades.update_construction_marks();

    constexpr double MINUTES_PER_DAY = 1440.0;
    // Converts real seconds to a fraction of a game day: a frame covering 720 game minutes gives
    // 720 / 1440 = 0.5.
    const double game_days = dt * Balance::GAME_MINUTES_PER_SECOND / MINUTES_PER_DAY;
    _riders.update_vehicle_effects();
    _riders.advance_stops(state.sim_seconds, dt, game_days, state.price_demand_multiplier(),
                          state.price_satisfaction());
    _fleet_frame(game_days);
    _dispatch.advance_running(dt);
    _upgrades.update();
    _costs.charge(game_days);
    _riders.update_satisfaction();
}

// Staff move before the dispatch, so vehicles are dispatched with this frame's staffing. The needs
// are counted afresh each frame, which is how bought, sold or reassigned vehicles reach the staff
// office without a call of their own.
void TransitNetwork::_fleet_frame(double game_days) {
    _staff.advance(game_days, Staff::needed(_fleet.vehicles_needing_drivers()),
                   _upkeep.workers_needed(), static_cast<std::int64_t>(buses().size()));
    _dispatch.update(game_days);
}

void TransitNetwork::_daily_work() {
    // The day number starts at -1, so the first frame of a new network counts as a new day. It
    // closes the riders' day and sets the fare parts, but skips the wear.
    const bool first = _last_day < 0;
    _last_day = _context.state.get_days_elapsed();
    _riders.close_day();
    // A network that has only just come into being has not worn for a day yet.
    if (!first) _upkeep.wear_one_day();
    _costs.update_fare_parts();
}

void TransitNetwork::refresh_demand() {
    _riders.refresh_demand();
    _upkeep.hire_workers_if_needed();
}

// ---- What the network holds ----

std::shared_ptr<TransitLine> TransitNetwork::shared_line(const TransitLine* line) const {
    return _lines.shared(line);
}

std::shared_ptr<Depot> TransitNetwork::shared_depot(const Depot* depot) const {
    return _depots.shared(depot);
}

std::vector<Stop*> TransitNetwork::line_stops(const TransitLine& line) const {
    return LineBook::stops_of(line);
}

std::vector<Bus*> TransitNetwork::line_vehicles(const TransitLine& line) const {
    return LineBook::vehicles_of(line);
}

// ---- Picking ----

Stop* TransitNetwork::find_stop_at(Vec2 point, double max_distance) const {
    return _stops.find_at(point, max_distance);
}

TransitLine* TransitNetwork::find_line_at(Vec2 point, double max_distance) const {
    return _lines.find_at(point, max_distance);
}

Bus* TransitNetwork::find_bus_at(Vec2 point, double max_distance) const {
    return _fleet.find_at(point, max_distance);
}

Depot* TransitNetwork::find_depot_at(Vec2 point, double margin) const {
    return _depots.find_at(point, margin);
}

// ---- Stops and depots ----

StopCandidate TransitNetwork::stop_candidate(Vec2 point, StopKind kind) {
    return _stops.candidate(point, kind);
}

void TransitNetwork::show_stop_preview(const StopCandidate& candidate) {
    _stops.show_preview(candidate);
}

void TransitNetwork::clear_stop_preview() { _stops.clear_preview(); }

Stop* TransitNetwork::place_stop(const StopCandidate& candidate) {
    Stop* placed = _stops.place(candidate);
    // A null result means nothing was built, so the demand still stands.
    if (placed != nullptr) refresh_demand();
    return placed;
}

DepotCandidate TransitNetwork::depot_candidate(Vec2 point, DepotKind kind) {
    return _depots.candidate(point, kind);
}

void TransitNetwork::show_depot_preview(const DepotCandidate& candidate) {
    _depots.show_preview(candidate);
}

void TransitNetwork::clear_depot_preview() { _depots.clear_preview(); }

Depot* TransitNetwork::place_depot(const DepotCandidate& candidate) {
    Depot* placed = _depots.place(candidate);
    if (placed == nullptr) return nullptr;
    // The staff office works from the depot list, so it is brought in line once the new depot is
    // on it.
    _staff.sync_mechanics();
    refresh_demand();
    return placed;
}

void TransitNetwork::set_catchments_visible(bool visible) {
    _stops.set_catchments_visible(visible);
}

void TransitNetwork::remove_stop(Stop* stop) {
    // This handle keeps the stop alive to the end of the call; its id is still needed after the
    // stop sites let go of it. A null or foreign pointer finds no handle and returns before
    // anything is charged.
    const std::shared_ptr<Stop> owned = _stops.shared(stop);
    if (!owned) return;
    GameState& state = _context.state;
    state.charge(owned->demolition_cost(state.cost_multiplier()), "construction");
    // Locked into a list of its own, so the loop below neither depends on the stop's list staying
    // unchanged nor loses a line while working on it.
    std::vector<std::shared_ptr<TransitLine>> its_lines;
    for (const auto& held : owned->lines())
        if (auto line = held.lock()) its_lines.push_back(std::move(line));
    for (const auto& line : its_lines) {
        // A line the book cannot keep without this stop goes as a whole. A line of two stops, for
        // example, would be left with one, so its vehicles become spares.
        if (!_lines.drop_stop(*line, *owned)) _drop_line(*line);
    }
    _stops.take(owned.get());
    // The stop is already off the list, so only the remaining stops are visited. Riders heading
    // for it may be waiting at a stop or sitting in a vehicle, so both are told, by id.
    for (const auto& other : stops()) other->forget_destination(owned->id());
    _fleet.forget_destination(owned->id());
    _lines.drop_pending(owned->id());
    // Needed even when a dropped line has already refreshed the demand, since the stop was still
    // on the list then.
    refresh_demand();
}

bool TransitNetwork::can_remove_depot(const Depot& depot) const {
    return _depots.can_remove(depot);
}

bool TransitNetwork::remove_depot(Depot* depot) {
    const std::shared_ptr<Depot> held = _depots.shared(depot);
    // Refuses before any vehicle moves or money is spent, so a false result leaves the network as
    // it was.
    if (!held || !_depots.can_remove(*held)) return false;
    DepotSites::ReachMemo memo;
    // A copy, because giving a vehicle a new home changes the residents of the old one while the
    // loop runs.
    const auto residents = held->vehicles;
    for (const auto& entry : residents) {
        const std::shared_ptr<Bus> bus = entry.lock();
        if (!bus) continue;
        const auto line = bus->line.lock();
        // The depot being removed is passed as the one to leave out, as it is still on the list
        // and could otherwise be chosen again. A spare has no line and goes straight to the search
        // by distance.
        Depot* target = line ? _depots.depot_for(*line, held.get(), &memo) : nullptr;
        // A tram whose line no other depot reaches still needs a home, or it
        // could never be repaired, sold or saved; the room test above
        // guarantees one of its kind has a place.
        if (target == nullptr)
            target = _depots.nearest_with_room(bus->type, held->gate_point, held.get());
        _fleet.set_home_depot(*bus, target);
    }
    GameState& state = _context.state;
    state.charge(held->demolition_cost(state.cost_multiplier()), MonthRecord::CONSTRUCTION);
    // Taken off only once its vehicles have new homes; the mechanics and the demand are then
    // worked out without it.
    _depots.take(held.get());
    _staff.sync_mechanics();
    refresh_demand();
    return true;
}

double TransitNetwork::demand_per_day(const Stop& stop, double price_demand) const {
    return catchment::demand_per_day(stop, _context.state, price_demand);
}

Depot* TransitNetwork::depot_for(const TransitLine& line) const { return _depots.depot_for(line); }

// ---- Upgrades ----

DepotUpgradeInfo TransitNetwork::depot_upgrade_info(const Depot& depot) const {
    return _upgrades.depot_upgrade_info(depot);
}

bool TransitNetwork::upgrade_depot(Depot& depot) {
    if (!_upgrades.upgrade_depot(depot)) return false;
    // Annexed lots no longer send or draw riders.
    refresh_demand();
    return true;
}

bool TransitNetwork::start_stop_upgrade(Stop& stop) { return _upgrades.start_stop_upgrade(stop); }

bool TransitNetwork::speed_up_stop_upgrade(Stop& stop, bool with_diamonds) {
    return _upgrades.speed_up_stop_upgrade(stop, with_diamonds);
}

// ---- Lines ----

TransitLine* TransitNetwork::create_line(const std::vector<Stop*>& line_stops, VehicleType type) {
    TransitLine* line = _lines.create(line_stops, type);
    if (line != nullptr) refresh_demand();
    return line;
}

std::vector<Vec2> TransitNetwork::route_preview(const std::vector<Stop*>& line_stops,
                                                VehicleType type) const {
    return _lines.route_preview(line_stops, type);
}

void TransitNetwork::set_pending_stops(const std::vector<Stop*>& pending, VehicleType type) {
    _lines.set_pending(pending, type);
}

// Waypoints bend the route but leave its stops as they are, so no demand refresh follows, unlike
// adding or removing a stop.
bool TransitNetwork::add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop) {
    return _lines.add_waypoint(line, grab, drop);
}

bool TransitNetwork::remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance) {
    return _lines.remove_waypoint_at(line, point, max_distance);
}

bool TransitNetwork::add_stop_to_line(TransitLine& line, Stop& stop) {
    if (!_lines.add_stop(line, stop)) return false;
    refresh_demand();
    return true;
}

bool TransitNetwork::remove_stop_from_line(TransitLine& line, Stop& stop) {
    if (!_lines.remove_stop(line, stop)) return false;
    refresh_demand();
    return true;
}

void TransitNetwork::remove_line(TransitLine* line) {
    const std::shared_ptr<TransitLine> held = _lines.shared(line);
    if (held) _drop_line(*held);
}

// The caller must hold a shared handle to the line, since taking it off the book may release the
// last other one. Vehicles are unassigned first, while the line can still name them.
void TransitNetwork::_drop_line(TransitLine& line) {
    for (Bus* bus : LineBook::vehicles_of(line)) _fleet.unassign(*bus);
    _lines.take(&line);
    refresh_demand();
}

std::int64_t TransitNetwork::line_daily_cost(const TransitLine& line) const {
    return _costs.line_daily_cost(line);
}

// ---- Fleet ----

std::string TransitNetwork::purchase_problem(const Depot* depot, std::string_view model_id) const {
    return _fleet.purchase_problem(depot, model_id);
}

Bus* TransitNetwork::purchase_vehicle(Depot* depot, std::string_view model_id) {
    return _fleet.purchase(depot, model_id);
}

bool TransitNetwork::sell_vehicle(Bus* bus) { return _fleet.sell(bus); }

std::vector<Bus*> TransitNetwork::spares_for(const TransitLine& line) const {
    return _fleet.spares_for(line);
}

std::int64_t TransitNetwork::spare_count(VehicleType type) const {
    return _fleet.spare_count(type);
}

bool TransitNetwork::assign_to_line(Bus& bus, TransitLine& line) {
    return _fleet.assign(bus, line);
}

bool TransitNetwork::unassign(Bus& bus) { return _fleet.unassign(bus); }

bool TransitNetwork::send_to_maintenance(Bus& bus) { return _dispatch.send_to_maintenance(bus); }

std::array<std::int64_t, Bus::STATUS_COUNT> TransitNetwork::fleet_counts(
    const std::vector<Bus*>& list) {
    return Fleet::status_counts(list);
}

double TransitNetwork::average_condition_of(const std::vector<Bus*>& list) {
    return Fleet::average_condition_of(list);
}

// ---- Staff and upkeep ----

std::int64_t TransitNetwork::staff_needed(StaffKind kind) const {
    // Workers are counted from the upkeep and mechanics from the fleet's size. Drivers leave the
    // switch for the shared return, which gives the same figure that _fleet_frame hands to the
    // staff office.
    switch (kind) {
        case StaffKind::WORKERS:
            return _upkeep.workers_needed();
        case StaffKind::MECHANICS:
            return _staff.mechanics_needed(static_cast<std::int64_t>(buses().size()));
        case StaffKind::DRIVERS:
            break;
    }
    return Staff::needed(_fleet.vehicles_needing_drivers());
}

void TransitNetwork::set_service_threshold(VehicleType type, double value) {
    _fleet.set_service_threshold(type, value);
}

void TransitNetwork::set_maintenance_plan(std::string_view key, double value) {
    _upkeep.set_plan(key, value);
}

double TransitNetwork::effective_maintenance(std::string_view key) const {
    return _upkeep.effective_maintenance(key);
}

double TransitNetwork::average_infra_condition(std::string_view key) const {
    return _upkeep.average_infra_condition(key);
}

double TransitNetwork::average_vehicle_condition(VehicleType type) const {
    return _fleet.average_condition(type);
}

// ---- Figures ----

SatisfactionBreakdown TransitNetwork::satisfaction_breakdown() const {
    return _riders.satisfaction_breakdown();
}

double TransitNetwork::average_satisfaction(const std::vector<Stop*>& stop_list) {
    return Ridership::average_satisfaction(stop_list);
}
