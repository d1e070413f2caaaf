#pragma once

// The company's transit network: every stop, line, vehicle and depot the
// player builds or buys, and the three staff groups that run them. It is set
// up once per game on the city, the shared car traffic and the track-and-wire
// component, moved once a frame by advance, and saved as one section.
//
// Ownership: the network owns stops, lines, vehicles and depots through
// shared pointers (lines and depots hold weak references to stops and
// vehicles; a depot candidate shares its preview depot); whoever follows one
// from outside keeps a weak handle. Objects taken out during a frame (a deleted
// stop, line or depot) are kept in a graveyard until the next advance, so
// whoever still holds a raw pointer from this frame (a painter, a sheet) never
// sees freed memory. A weak handle of a buried object still locks until then,
// so "still in the game" is a lock and the network still listing it.
//
// Drawing: the network knows nothing of the screen. Each of its four layers
// has a revision number that grows whenever the layer must be drawn again;
// stops and depots also carry their own redraw flags.
//
// The operations are grouped in one file each by topic: set-up and stop sites
// (transit_network.cpp), demand, depot sites, upkeep, upgrades, the frame loop,
// lines, fleet, passengers, dispatch, running costs and the save section.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "city/transit_access_source.h"
#include "core/banking.h"
#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/signal.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/infrastructure.h"
#include "transit/staff.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"

class CityModel;
class GameState;
class Lot;
class MonthRecord;
class RoadEdge;
class RoadNetwork;
class RoadNode;
class TrafficSim;

// A proposed stop site. A refusal has ok false, a reason and no stop.
struct StopCandidate {
    bool ok = false;
    std::string reason;  // "" when ok, else a translation key
    int dir = -1;
    double t = 0.0;
    std::shared_ptr<Stop> stop;  // the preview stop, not yet placed
    std::int64_t cost = 0;
    std::int64_t maintenance = 0;
    std::int64_t homes = 0;
    std::int64_t workplaces = 0;
    double demand = 0.0;

    static StopCandidate refusal(std::string key);
};

// A proposed depot site. A refusal has ok false, a reason and no depot.
struct DepotCandidate {
    bool ok = false;
    std::string reason;
    std::shared_ptr<Depot> depot;  // the preview depot, not yet placed
    std::int64_t cost = 0;         // construction + land + demolition + compensation
    std::int64_t construction = 0;
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
    std::int64_t maintenance = 0;
    std::int64_t capacity = 0;
    std::int64_t deadhead = -1;  // -1 while no line of an accepted type exists

    static DepotCandidate refusal(std::string key);
};

// What a lot costs to take over for a depot.
struct LotPrice {
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
};

// The offer for a depot's next level.
struct DepotUpgradeInfo {
    bool ok = false;
    std::string reason;
    std::int64_t level = 0;     // the level to be built
    std::int64_t capacity = 0;  // places at that level
    double minutes = 0.0;
    std::int64_t cost = 0;
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
    std::int64_t total = 0;
    std::vector<Lot*> lots;  // lots to annex, in the order chosen
};

// The weighted means shown by the satisfaction window; empty with no served stop.
struct SatisfactionBreakdown {
    bool empty = true;
    double wait = 0.0;
    double crowding = 0.0;
    double price = 0.0;
    double stops = 0.0;
    double comfort = 0.0;
    double condition = 0.0;
};

class TransitNetwork final : public TransitAccessSource {
public:
    enum class Layer : int { DEPOTS = 0, LINES = 1, STOPS = 2, PREVIEW = 3 };
    static constexpr std::size_t LAYER_COUNT = 4;
    static constexpr std::uint32_t PREVIEW_COLOR = 0xccffffff;  // white at 0.8 opacity, 0xAARRGGBB
    static constexpr double PICK_NEAREST_ROAD = 40.0;

    // ---- Signals, in the order the controller connects them ----
    Signal<Stop*> stop_upgraded;
    Signal<Depot*> depot_upgraded;
    Signal<Bus*> vehicle_broke_down;
    Signal<std::int64_t> vehicles_idle;
    Signal<Bus*, Bus*> vehicle_replaced;
    Signal<std::string, std::string> infra_failed;  // kind ("stop", "track", "wire"), where
    Signal<Stop*> stop_ruined;

    explicit TransitNetwork(GameState& state);
    ~TransitNetwork() override;
    TransitNetwork(const TransitNetwork&) = delete;
    TransitNetwork& operator=(const TransitNetwork&) = delete;

    // ---- Set-up and month end (transit_network.cpp) ----

    // Wires the network to the city, the traffic and the track-and-wire
    // component (which may be absent). Both generators are seeded from the
    // seed when one is given (tests), else at random.
    void setup(CityModel* city, TrafficSim* traffic, Infrastructure* infrastructure,
               std::optional<std::uint64_t> seed = std::nullopt);
    GameState& state() const { return _state; }
    CityModel* city() const { return _city; }
    TrafficSim* traffic() const { return _traffic; }
    Infrastructure* infrastructure() const { return _infrastructure; }
    RoadNetwork* roads() const;

    std::array<Staff*, 3> staff_groups();
    Staff& staff_group(std::string_view kind);
    std::int64_t staff_needed(std::string_view kind) const;
    double decline_at(Vec2 point) const;
    void on_month_ended(const MonthRecord& record);

    // ---- Stop sites (transit_network.cpp) ----
    StopCandidate stop_candidate(Vec2 point, StopKind kind = StopKind::BUS);
    void show_stop_preview(const StopCandidate& candidate);
    void clear_stop_preview();
    Stop* place_stop(const StopCandidate& candidate);
    Stop* find_stop_at(Vec2 point, double max_distance) const;
    void set_catchments_visible(bool visible);
    void set_marker_scale(double scale);
    Stop* preview_stop() const { return _preview_stop.get(); }
    // Homes and workplaces within the stop's reach, as the build panel lists them.
    void _count_lots_served(const Stop& stop, StopCandidate& candidate) const;

    // ---- Demand (transit_network_demand.cpp) ----
    void refresh_demand();
    static double demand_per_day(const Stop& stop, const GameState& state, double price_demand = -1.0);
    double demand_per_day(const Stop& stop, double price_demand = -1.0) const;
    // Catchment figures of one stop with lots shared by the table (lot id -> summed weight).
    void compute_catchment(Stop& stop, const std::unordered_map<int, double>& shares) const;
    // The share table of the stops that have a line.
    std::unordered_map<int, double> _lot_shares() const;

    // ---- Depot sites (transit_network_depots.cpp) ----
    DepotCandidate depot_candidate(Vec2 point, DepotKind kind = DepotKind::GARAGE);
    LotPrice lot_price(const Lot& lot) const;
    double location_factor(Vec2 point) const;
    void show_depot_preview(const DepotCandidate& candidate);
    void clear_depot_preview();
    Depot* place_depot(const DepotCandidate& candidate);
    std::string tram_depot_at(const RoadEdge& edge) const;
    Depot* find_depot_at(Vec2 point, double margin = 0.0) const;
    Depot* depot_for(const TransitLine& line, const Depot* excluded = nullptr) const;
    bool depot_reaches(const Depot& depot, const TransitLine& line) const;
    bool can_remove_depot(const Depot& depot) const;
    bool remove_depot(Depot* depot);
    void set_mechanics(Depot& depot, std::int64_t count);
    Depot* preview_depot() const { return _preview_depot.get(); }
    // Moves a vehicle to another home depot (or none), redrawing both.
    void _set_home_depot(Bus& bus, Depot* depot);
    // The lot under a map point, as the depot tool picks it.
    Lot* _lot_at(Vec2 point) const;
    // A preview depot on the lot with its gate on the nearest road; a refusal key otherwise.
    std::shared_ptr<Depot> _make_depot_on(Lot& lot, DepotKind kind, std::string& refusal) const;
    std::int64_t _smallest_free_depot_number(DepotKind kind) const;
    // Reach answers kept for the span of one operation, in which no track or route changes.
    using ReachMemo = std::map<std::pair<const Depot*, const TransitLine*>, bool>;
    Depot* _depot_for(const TransitLine& line, const Depot* excluded, ReachMemo* memo) const;
    // The depot taking the type with a free place whose gate is nearest the point; none if full.
    Depot* _nearest_depot_with_room(VehicleType type, Vec2 point,
                                    const Depot* excluded = nullptr) const;
    // The smallest daily deadhead cost from the depot to a line it could serve; -1 without one.
    std::int64_t _smallest_deadhead(const Depot& depot) const;

    // ---- Upkeep (transit_network_upkeep.cpp) ----
    double maintenance_units() const;
    std::int64_t workers_needed() const;
    void _hire_workers_if_needed();
    std::int64_t mechanics_needed() const;
    void _sync_mechanics();
    void _remove_mechanics(std::int64_t amount);
    std::int64_t monthly_stop_maintenance() const;
    std::int64_t monthly_infra_maintenance() const;
    double effective_maintenance(std::string_view key) const;
    void set_maintenance_plan(std::string_view key, double value);
    void set_service_threshold(VehicleType type, double value);
    void set_auto_repair(bool on);
    static double failure_chance(double condition);
    double average_infra_condition(std::string_view key) const;
    double average_vehicle_condition(VehicleType type) const;
    SatisfactionBreakdown satisfaction_breakdown() const;
    std::string next_plate(std::string_view model_id);
    static std::string_view depot_detail(int depot_kind);
    void _update_infra_condition();
    // One day of wear for the edge's track or wire: drift, then perhaps a failure.
    void _wear_edge_part(RoadEdge& edge, Infrastructure::Kind kind, double care, double now);

    // ---- Upgrades and construction marks (transit_network_upgrades.cpp) ----
    DepotUpgradeInfo depot_upgrade_info(const Depot& depot) const;
    bool upgrade_depot(Depot& depot);
    bool start_stop_upgrade(Stop& stop);
    bool speed_up_stop_upgrade(Stop& stop, bool with_diamonds);
    void _update_depot_upgrades();
    void _update_stop_upgrades();
    void _update_construction_marks();
    std::vector<Lot*> _expansion_lots(const Depot& depot, std::int64_t count) const;
    // Opens the stop at its new level and announces it.
    void _finish_stop_upgrade(Stop& stop);

    // ---- The frame (transit_network_advance.cpp) ----
    void advance(double dt);
    static double average_satisfaction(const std::vector<Stop*>& stop_list);
    void _update_vehicle_effects();
    // What the vehicles of one line do to the stops it serves, worked out once a frame.
    struct LineEffects {
        const TransitLine* line = nullptr;
        double penalty = 0.0;
        double bonus = 0.0;
        double attraction = 1.0;
    };
    LineEffects _line_effects_of(const TransitLine& line) const;
    const LineEffects& _cached_line_effects(const TransitLine& line);
    void _daily_work();
    void _advance_stops(double now_sim, double dt, double game_days, double price_demand,
                        double price_score);
    void _advance_running_vehicles(double dt);
    std::vector<LineEffects> _line_effects;  // by line address, rebuilt every frame

    // ---- Lines (transit_network_lines.cpp) ----
    TransitLine* create_line(const std::vector<Stop*>& line_stops, VehicleType type = VehicleType::BUS);
    static bool stops_fit(const std::vector<Stop*>& line_stops, VehicleType type);
    std::vector<Vec2> route_preview(const std::vector<Stop*>& line_stops, VehicleType type) const;
    void set_pending_stops(const std::vector<Stop*>& pending, VehicleType type);
    const std::vector<Stop*>& pending_stops() const { return _pending_stops; }
    const std::vector<Vec2>& pending_path() const { return _pending_path; }
    bool rebuild_line(TransitLine& line);
    bool add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop);
    bool remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance);
    bool add_stop_to_line(TransitLine& line, Stop& stop);
    bool remove_stop_from_line(TransitLine& line, Stop& stop);
    void remove_line(TransitLine* line);
    void remove_stop(Stop* stop);
    std::int64_t line_daily_cost(const TransitLine& line) const;
    std::string line_using(const RoadEdge& edge, Infrastructure::Kind kind) const;
    std::string line_using_switch(const RoadNode& node) const;
    TransitLine* find_line_at(Vec2 point, double max_distance) const;
    void _renumber_old_lines();
    std::int64_t _next_line_number(VehicleType type) const;
    std::uint32_t _next_line_color() const;
    static std::vector<Waypoint> _waypoints_after_insert(const std::vector<Waypoint>& list, int index);
    static std::vector<Waypoint> _waypoints_after_removal(const std::vector<Waypoint>& list, int index);
    // The vehicles' figures that the line averages take.
    std::vector<TransitLine::VehicleFigures> line_vehicle_figures(const TransitLine& line) const;
    std::vector<Bus*> line_vehicles(const TransitLine& line) const;
    std::vector<Stop*> line_stops(const TransitLine& line) const;
    // Takes the stop at the index off the line and reroutes it; false when
    // fewer than two stops remain or the route fails (the caller restores).
    bool _take_stop_out(TransitLine& line, int index);
    void _drop_pending_stop(const Stop* stop);
    VehicleType _pending_type = VehicleType::BUS;  // of the line the tool is drawing

    // ---- Fleet (transit_network_fleet.cpp) ----
    std::string purchase_problem(const Depot* depot, std::string_view model_id) const;
    Bus* purchase_vehicle(Depot* depot, std::string_view model_id);
    bool sell_vehicle(Bus* bus);
    std::vector<Bus*> spares_for(const TransitLine& line, double min_condition = 0.0) const;
    std::int64_t spare_count(VehicleType type) const;
    double travel_minutes(const Bus& bus, const TransitLine* line = nullptr) const;
    bool assign_to_line(Bus& bus, TransitLine& line);
    Bus* assign_spare(TransitLine& line);
    bool unassign(Bus& bus);
    bool send_to_maintenance(Bus& bus);
    std::int64_t vehicles_needing_drivers() const;
    // Drivers hired by the last assignment (the controller's message names them).
    std::int64_t last_drivers_hired() const { return _last_drivers_hired; }
    void _hire_drivers_if_short();
    void _release_surplus_drivers();
    Bus* find_bus_at(Vec2 point, double max_distance) const;
    std::shared_ptr<Bus> _new_vehicle(std::string_view model_id);
    // Books the workshop bill for the vehicle's wear under its depot's ledger detail.
    void _charge_repair(const Bus& bus);

    // ---- Passengers (transit_network_passengers.cpp) ----
    void _spawn_passengers(Stop& stop, double game_days, double price_demand);
    void _add_passenger(Stop& stop, const std::vector<float>& weights);
    // The destination pick's weights widened for the generator, kept between riders.
    std::vector<double> _pick_weights;

    // ---- Dispatch, breakdowns and repairs (transit_network_dispatch.cpp) ----
    void _update_fleet(double game_days);
    void _break_down(Bus& bus);
    void _send_to_repair(Bus& bus);
    void _finish_repair(Bus& bus);
    void _park(Bus& bus);
    bool _return_to_line(Bus& bus);
    void _dispatch_vehicles();
    std::int64_t waiting_vehicle_count() const;
    static std::array<std::int64_t, Bus::STATUS_COUNT> fleet_counts(const std::vector<Bus*>& list);
    static double average_condition_of(const std::vector<Bus*>& list);
    std::int64_t total_mechanics() const;
    std::int64_t mechanics_monthly_wages() const;
    // A vehicle without a home depot gets the nearest one with room; false when all are full.
    bool _home_for_repair(Bus& bus);
    // The first good spare takes over the line of a vehicle going to the workshop.
    void _hand_line_to_spare(Bus& bus, TransitLine& line);

    // ---- Money (transit_network_costs.cpp) ----
    void update_fare_parts();
    std::int64_t asset_value() const;
    static double _worn_value(double cost, double condition);
    void _charge_running_costs(double game_days);

    // ---- Save section (transit_network_save.cpp) ----
    Json to_dict() const;
    void apply_dict(const Json& data);

    // ---- Lookups ----
    int stop_index(const Stop* stop) const;
    int line_index(const TransitLine* line) const;
    int depot_index(const Depot* depot) const;
    int bus_index(const Bus* bus) const;
    std::shared_ptr<Stop> shared_stop(const Stop* stop) const;
    std::shared_ptr<Bus> shared_bus(const Bus* bus) const;
    // The owning handle of a line the network lists; none for any other pointer.
    std::shared_ptr<TransitLine> shared_line(const TransitLine* line) const;
    std::vector<Stop*> stop_list() const;
    std::vector<Bus*> bus_list() const;

    // ---- Drawing state ----
    void redraw_layer(Layer layer) { ++_layer_revisions[static_cast<std::size_t>(layer)]; }
    std::uint64_t layer_revision(Layer layer) const {
        return _layer_revisions[static_cast<std::size_t>(layer)];
    }
    // Frees what was taken out of the network in earlier frames.
    void collect_garbage();
    // Keeps an object taken out of the network alive until the next frame.
    void _bury(std::shared_ptr<Stop> stop);
    void _bury(std::shared_ptr<TransitLine> line);
    void _bury(std::shared_ptr<Depot> depot);

    // ---- What city life reads ----
    std::size_t access_stop_count() const override { return stops.size(); }
    AccessStop access_stop(std::size_t index) const override { return stops[index]->access_stop(); }
    double ring_weight(double distance, double radius) const override { return Stop::ring_weight(distance, radius); }

    // ---- Fields ----
    std::vector<std::shared_ptr<Stop>> stops;
    std::vector<std::shared_ptr<TransitLine>> lines;
    std::vector<std::shared_ptr<Bus>> buses;
    std::vector<std::shared_ptr<Depot>> depots;
    Staff staff{"drivers"};
    Staff workers{"workers"};
    Staff mechanics{"mechanics"};
    std::int64_t passengers_lost = 0;
    Rng rng;
    Rng fleet_rng;
    std::array<double, 3> service_thresholds{Balance::SERVICE_THRESHOLD, Balance::SERVICE_THRESHOLD,
                                             Balance::SERVICE_THRESHOLD};
    bool auto_repair = true;
    // "stops", "rails", "wires" in that order.
    std::array<double, 3> maintenance_plan{1.0, 1.0, 1.0};
    static constexpr std::array<std::string_view, 3> PLAN_KEYS{"stops", "rails", "wires"};
    static int plan_index(std::string_view key);  // -1 for an unknown key

    std::int64_t _last_worker_need = 0;
    std::int64_t _next_vehicle_number = 1;
    std::map<std::string, std::int64_t> _plate_counts;
    std::int64_t _last_mark_hour = -1;
    std::int64_t _last_day = -1;

    // Accrued running costs not yet booked.
    double _operating_cost_due = 0.0;
    double _maintenance_cost_due = 0.0;
    double _infra_cost_due = 0.0;
    std::array<double, 3> _wage_cost_due{};   // drivers, workers, mechanics
    std::array<double, 2> _depot_cost_due{};  // by DepotKind

private:
    GameState& _state;
    CityModel* _city = nullptr;
    TrafficSim* _traffic = nullptr;
    Infrastructure* _infrastructure = nullptr;
    Connection _month_connection;
    AssetValueHandle _asset_value_handle;

    std::vector<Stop*> _pending_stops;
    std::vector<Vec2> _pending_path;
    std::shared_ptr<Stop> _preview_stop;
    std::shared_ptr<Depot> _preview_depot;
    std::int64_t _last_drivers_hired = 0;

    std::array<std::uint64_t, LAYER_COUNT> _layer_revisions{};
    std::vector<std::shared_ptr<Stop>> _graveyard_stops;
    std::vector<std::shared_ptr<TransitLine>> _graveyard_lines;
    std::vector<std::shared_ptr<Depot>> _graveyard_depots;

    void _clear_links();

    friend class TransitNetworkSaveReader;
};
