#pragma once

// The company's transit network: every stop, line, vehicle and depot the
// player builds or buys, and the three staff groups that run them. It is set
// up once per game on the city, the shared car traffic and the track-and-wire
// component, moved once a frame by advance, and saved as one section.
//
// The network is the door the screens, the controller and the world go
// through; the work itself is done by its parts, one job each: the stop and
// depot sites, the line book, the fleet and its dispatch, the staff office,
// upkeep, ridership, site upgrades and the running costs. Where an action
// touches several parts (removing a stop reroutes its lines and drops the
// riders heading for it), the network calls them in turn.
//
// Ownership: the network owns stops, lines, vehicles and depots through
// shared pointers and is the only one to hold them for longer than a call (a
// site candidate shares its preview stop or depot; the tools drop it as they
// place it). Whoever keeps one from outside keeps a weak handle, so "still in
// the game" is a lock: a removed object is freed when the network lets go of
// it (or at the end of the call that removed it), and every handle to it
// stops locking at once. A raw pointer (a pick, a signal's argument, the
// pointer a placing call returns) is only borrowed for the call that got it;
// to keep it, ask for its handle (shared_stop, shared_line, shared_bus,
// shared_depot). Each of the four also knows its own handle
// (weak_from_this), and "the same object?" is asked of handles, never of
// addresses (transit/handle.h): a vehicle holds its line and depot that way.
//
// Drawing: the network knows nothing of the screen. Each of its four layers
// has a revision number that grows whenever the layer must be drawn again;
// stops and depots also carry revisions of their own. Painters keep the
// revisions they drew and never write into the network.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "city/transit_access_source.h"
#include "core/banking.h"
#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/fleet.h"
#include "transit/fleet_dispatch.h"
#include "transit/infrastructure.h"
#include "transit/line_book.h"
#include "transit/network_context.h"
#include "transit/ridership.h"
#include "transit/running_costs.h"
#include "transit/site_upgrades.h"
#include "transit/staff.h"
#include "transit/staff_office.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"
#include "transit/upkeep.h"

class CityModel;
class GameState;
class MonthRecord;
class RoadNetwork;
class TrafficSim;

class TransitNetwork final : public TransitAccessSource {
public:
    // ---- Signals, in the order the controller connects them ----
    Signal<Stop*> stop_upgraded;
    Signal<Depot*> depot_upgraded;
    Signal<Bus*> vehicle_broke_down;
    Signal<std::int64_t> vehicles_idle;
    Signal<Bus*, Bus*> vehicle_replaced;
    Signal<std::string, std::string> infra_failed;  // kind ("stop", "track", "wire"), where
    Signal<Stop*> stop_ruined;

    using Layer = NetworkLayer;
    static constexpr std::size_t LAYER_COUNT = NetworkContext::LAYER_COUNT;
    static constexpr std::uint32_t PREVIEW_COLOR = 0xccffffff;  // white at 0.8 opacity, 0xAARRGGBB
    static constexpr double PICK_NEAREST_ROAD = StopSites::PICK_NEAREST_ROAD;
    // The parts of the maintenance plan: "stops", "rails", "wires".
    static constexpr std::array<std::string_view, 3> PLAN_KEYS = Upkeep::PLAN_KEYS;
    static int plan_index(std::string_view key) { return Upkeep::plan_index(key); }

    explicit TransitNetwork(GameState& state);
    ~TransitNetwork() override;
    TransitNetwork(const TransitNetwork&) = delete;
    TransitNetwork& operator=(const TransitNetwork&) = delete;

    // ---- Set-up, the frame and the save (the world) ----

    // Wires the network to the city, the traffic and the track-and-wire
    // component (which may be absent). Both generators are seeded from the
    // seed when one is given (tests), else at random.
    void setup(CityModel* city, TrafficSim* traffic, Infrastructure* infrastructure,
               std::optional<std::uint64_t> seed = std::nullopt);
    void advance(double dt);
    // Catchments, destinations and the workers' need after the city or the network changed.
    void refresh_demand();
    Json to_dict() const;
    // Rebuilds a fresh network from its saved section.
    void apply_dict(const Json& data);

    GameState& state() const { return _context.state; }
    CityModel* city() const { return _context.city; }
    TrafficSim* traffic() const { return _context.traffic; }
    Infrastructure* infrastructure() const { return _context.infrastructure; }
    RoadNetwork* roads() const { return _context.roads(); }
    DateTime device_date() const { return _context.device_date(); }
    void set_device_date(std::function<DateTime()> source) {
        _context.device_date = std::move(source);
    }

    // ---- What the network holds ----
    // In the order they were made; only the network changes these lists.
    const std::vector<std::shared_ptr<Stop>>& stops() const { return _stops.stops(); }
    const std::vector<std::shared_ptr<TransitLine>>& lines() const { return _lines.lines(); }
    const std::vector<std::shared_ptr<Bus>>& buses() const { return _fleet.buses(); }
    const std::vector<std::shared_ptr<Depot>>& depots() const { return _depots.depots(); }
    // The owning handle of an object the network holds; none for any other pointer.
    std::shared_ptr<Stop> shared_stop(const Stop* stop) const { return _stops.shared(stop); }
    std::shared_ptr<TransitLine> shared_line(const TransitLine* line) const;
    std::shared_ptr<Bus> shared_bus(const Bus* bus) const { return _fleet.shared(bus); }
    std::shared_ptr<Depot> shared_depot(const Depot* depot) const;
    std::vector<Bus*> bus_list() const { return _fleet.bus_list(); }
    std::vector<Stop*> line_stops(const TransitLine& line) const;
    std::vector<Bus*> line_vehicles(const TransitLine& line) const;

    // ---- Picking on the map ----
    Stop* find_stop_at(Vec2 point, double max_distance) const;
    TransitLine* find_line_at(Vec2 point, double max_distance) const;
    Bus* find_bus_at(Vec2 point, double max_distance) const;
    Depot* find_depot_at(Vec2 point, double margin = 0.0) const;

    // ---- Building stops and depots ----
    StopCandidate stop_candidate(Vec2 point, StopKind kind = StopKind::BUS);
    void show_stop_preview(const StopCandidate& candidate);
    void clear_stop_preview();
    Stop* place_stop(const StopCandidate& candidate);
    Stop* preview_stop() const { return _stops.preview(); }
    DepotCandidate depot_candidate(Vec2 point, DepotKind kind = DepotKind::GARAGE);
    void show_depot_preview(const DepotCandidate& candidate);
    void clear_depot_preview();
    Depot* place_depot(const DepotCandidate& candidate);
    Depot* preview_depot() const { return _depots.preview(); }
    void set_catchments_visible(bool visible);
    // Demolishes the stop (it is charged) and takes it off every line;
    // a line left with fewer than two stops goes too.
    void remove_stop(Stop* stop);
    bool can_remove_depot(const Depot& depot) const;
    // Moves its vehicles to other depots, charges the demolition and gives the lots back.
    bool remove_depot(Depot* depot);
    double demand_per_day(const Stop& stop, double price_demand = -1.0) const;
    // The depot a new vehicle of the line would come from.
    Depot* depot_for(const TransitLine& line) const;

    // ---- Upgrades ----
    DepotUpgradeInfo depot_upgrade_info(const Depot& depot) const;
    bool upgrade_depot(Depot& depot);
    bool start_stop_upgrade(Stop& stop);
    bool speed_up_stop_upgrade(Stop& stop, bool with_diamonds);

    // ---- Lines ----
    TransitLine* create_line(const std::vector<Stop*>& line_stops,
                             VehicleType type = VehicleType::BUS);
    std::vector<Vec2> route_preview(const std::vector<Stop*>& line_stops, VehicleType type) const;
    // The stops the line tool has tapped, drawn with the route between them.
    void set_pending_stops(const std::vector<Stop*>& pending, VehicleType type);
    std::vector<Stop*> pending_stops() const { return _lines.pending_stops(); }
    const std::vector<Vec2>& pending_path() const { return _lines.pending_path(); }
    bool add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop);
    bool remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance);
    bool add_stop_to_line(TransitLine& line, Stop& stop);
    bool remove_stop_from_line(TransitLine& line, Stop& stop);
    // Its vehicles become spares.
    void remove_line(TransitLine* line);
    std::int64_t line_daily_cost(const TransitLine& line) const;

    // ---- Fleet ----
    std::string purchase_problem(const Depot* depot, std::string_view model_id) const;
    Bus* purchase_vehicle(Depot* depot, std::string_view model_id);
    bool sell_vehicle(Bus* bus);
    std::vector<Bus*> spares_for(const TransitLine& line) const;
    std::int64_t spare_count(VehicleType type) const;
    bool assign_to_line(Bus& bus, TransitLine& line);
    bool unassign(Bus& bus);
    bool send_to_maintenance(Bus& bus);
    static std::array<std::int64_t, Bus::STATUS_COUNT> fleet_counts(const std::vector<Bus*>& list);
    static double average_condition_of(const std::vector<Bus*>& list);

    // ---- Staff ----
    Staff& drivers() { return _staff.drivers(); }
    const Staff& drivers() const { return _staff.drivers(); }
    Staff& workers() { return _staff.workers(); }
    const Staff& workers() const { return _staff.workers(); }
    Staff& mechanics() { return _staff.mechanics(); }
    const Staff& mechanics() const { return _staff.mechanics(); }
    std::array<Staff*, 3> staff_groups() { return _staff.groups(); }
    Staff& staff_group(StaffKind kind) { return _staff.group(kind); }
    std::int64_t staff_needed(StaffKind kind) const;
    std::int64_t workers_needed() const { return _upkeep.workers_needed(); }
    std::int64_t mechanics_monthly_wages() const { return _staff.mechanics_monthly_wages(); }
    void set_mechanics(Depot& depot, std::int64_t count) { _staff.set_mechanics(depot, count); }

    // ---- Upkeep and service settings ----
    double service_threshold(VehicleType type) const { return _fleet.service_threshold(type); }
    void set_service_threshold(VehicleType type, double value);
    bool auto_repair() const { return _fleet.auto_repair(); }
    void set_auto_repair(bool on) { _fleet.set_auto_repair(on); }
    // 0 for an unknown key.
    double maintenance_plan(std::string_view key) const { return _upkeep.plan(key); }
    void set_maintenance_plan(std::string_view key, double value);
    double effective_maintenance(std::string_view key) const;
    std::int64_t monthly_stop_maintenance() const { return _upkeep.monthly_stop_maintenance(); }
    // -1 when there is nothing of the kind.
    double average_infra_condition(std::string_view key) const;
    double average_vehicle_condition(VehicleType type) const;

    // ---- Figures ----
    SatisfactionBreakdown satisfaction_breakdown() const;
    static double average_satisfaction(const std::vector<Stop*>& stop_list);

    // ---- Drawing state ----
    std::uint64_t layer_revision(Layer layer) const { return _context.revision(layer); }

    // ---- What city life reads ----
    std::size_t access_stop_count() const override { return stops().size(); }
    AccessStop access_stop(std::size_t index) const override {
        return stops()[index]->access_stop();
    }
    double ring_weight(double distance, double radius) const override {
        return Stop::ring_weight(distance, radius);
    }

private:
    // In the order they depend on each other; the signals above come first.
    NetworkContext _context;
    StopSites _stops;
    LineBook _lines;
    DepotSites _depots;
    StaffOffice _staff;
    Fleet _fleet;
    FleetDispatch _dispatch;
    Upkeep _upkeep;
    Ridership _riders;
    SiteUpgrades _upgrades;
    RunningCosts _costs;

    Connection _month_connection;
    AssetValueHandle _asset_value_handle;
    std::int64_t _last_day = -1;

    void _on_month_ended(const MonthRecord& record);
    // The staff's and the fleet's share of a frame of that many game days.
    void _fleet_frame(double game_days);
    // Once per new day number, however many 06:00 turns the frame crossed.
    void _daily_work();
    // Unassigns the line's vehicles and takes it off the book.
    void _drop_line(TransitLine& line);
    // The scene closes: no object may keep a pointer into another.
    void _clear_links();

    friend class TransitNetworkSaveReader;
    friend class TransitNetworkProbe;  // the tests' one door to the parts
};
