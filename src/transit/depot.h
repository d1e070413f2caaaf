#pragma once

// A bus garage or a tram depot: the home of a set of vehicles, where they are
// bought, parked and repaired by the depot's own mechanics. It stands on one
// lot of the city (more after upgrades) with a gate on the nearest road, and
// its level sets how many vehicles it holds and what it costs a month.
//
// The depot never reaches into a vehicle itself: the network hands it a
// `DepotVehicleAccess` that reads what the workshop and the yard need of a
// vehicle and writes back the condition the mechanics restore.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "transit/transit_types.h"

class Bus;
class CityModel;
class Lot;
class RoadEdge;
class TransitLine;

// What the depot needs to know of one of its vehicles.
struct DepotVehicleFacts {
    bool in_repair = false;       // status REPAIR
    bool repair_approved = true;  // the workshop may start on it
    bool in_traffic = false;      // out on the roads, so not standing in the yard
    double condition = 1.0;       // 0 worn out to 1 new
    double busy_until = 0.0;      // game minute its trip back to the depot ends
};

// Reads a vehicle's facts and writes its condition. Every depot starts with
// the access to real vehicles (`Depot::bus_access`); tests put their own in.
struct DepotVehicleAccess {
    std::function<DepotVehicleFacts(const Bus*)> facts;
    std::function<void(Bus*, double)> set_condition;
};

// A saved depot as read back, before the network places it on its lot again.
struct DepotRecord {
    int lot = -1;           // first lot; -1 when the record cannot be restored
    std::vector<int> lots;  // every lot id as saved, the first included
    DepotKind kind = DepotKind::GARAGE;
    std::optional<std::int64_t> number;  // none: the network gives the smallest free one
    std::int64_t level = 1;
    std::int64_t mechanics = Balance::DEPOT_START_MECHANICS;
    std::vector<double> mechanics_onboarding;
    double ready_at = 0.0;
    double build_started = 0.0;
    std::int64_t upgrade_level = 0;
    double upgrade_start = 0.0;
    double upgrade_end = 0.0;

    // Whether the first lot names a lot of this city; the site rule is the network's.
    bool is_restorable(const CityModel& city) const;
};

// Where a vehicle stands in the yard: slot `slot` of lot `lot_index`.
struct DepotParking {
    std::weak_ptr<Bus> vehicle;
    std::size_t lot_index = 0;
    std::size_t slot = 0;
    bool in_repair = false;
};

class Depot : public std::enable_shared_from_this<Depot> {
public:
    static constexpr std::string_view COLOR_YARD = "a3a8ad";
    static constexpr std::string_view COLOR_HALL = "5c6b79";
    static constexpr std::string_view COLOR_RIDGE = "71818f";
    static constexpr std::string_view COLOR_DOOR = "2f3943";
    static constexpr std::string_view COLOR_BORDER = "1f2937";
    static constexpr std::string_view COLOR_REPAIR = "ff9800";
    static constexpr std::array<std::string_view, 2> TITLE_KEYS{"DEPOT_TITLE_GARAGE",
                                                                "DEPOT_TITLE_TRAM"};
    static constexpr double BADGE_SIZE = 14.0;
    static constexpr std::size_t PARKED_PER_LOT = 6;
    // Share of a lot's depth the hall takes, on the side away from the road.
    static constexpr double HALL_DEPTH_SHARE = 0.58;

    DepotKind kind = DepotKind::GARAGE;
    std::int64_t number = 1;
    std::string road_name;
    Lot* lot = nullptr;      // not owned; the first lot, which holds the gate
    std::vector<Lot*> lots;  // not owned; `lot` first, then annexed lots in order
    std::int64_t level = 1;
    std::int64_t mechanics = 0;
    std::vector<double> mechanics_onboarding;  // per mechanic in training: game minute he starts
    bool mechanics_on_strike = false;
    double ready_at = 0.0;
    double build_started = 0.0;
    Vec2 gate_point;
    const RoadEdge* edge = nullptr;  // not owned
    std::int64_t upgrade_level = 0;
    double upgrade_start = 0.0;
    double upgrade_end = 0.0;
    std::vector<std::weak_ptr<Bus>> vehicles;
    bool preview = false;

    void setup(Lot* first_lot, Vec2 gate, DepotKind depot_kind, std::string road);
    // The access to real vehicles: status REPAIR, approval, traffic, condition, trip.
    static DepotVehicleAccess bus_access();
    void set_vehicle_access(DepotVehicleAccess access) { _access = std::move(access); }

    // Map item placement: the first lot's centre and rotation.
    Vec2 position() const;
    double rotation() const;

    const Balance::DepotTypeRow& info() const;
    std::string display_name() const;
    // The level's row, the level clamped into the table; 0 means the current level.
    const Balance::DepotLevelRow& level_info(std::int64_t at_level = 0) const;
    std::int64_t max_level() const;
    bool can_upgrade() const;
    bool is_upgrading() const { return upgrade_level > 0; }
    double upgrade_minutes_left(double now) const;
    double upgrade_progress(double now) const;
    std::int64_t lots_needed_for_next() const;
    std::int64_t capacity() const;
    std::int64_t free_capacity() const;
    bool accepts(VehicleType type) const;
    std::uint32_t type_color() const;
    // The ledger detail under "depots" for this depot's repairs and upkeep.
    std::string_view expense_detail() const;

    // Vehicles whose home this is; expired entries do not count.
    std::size_t vehicle_count() const;
    bool has_vehicle(const Bus* bus) const;
    // Appends unless already listed; the caller clears the vehicle's old depot.
    bool add_vehicle(const std::shared_ptr<Bus>& bus);
    bool remove_vehicle(const Bus* bus);
    double average_condition() const;

    std::int64_t working_mechanics() const;
    void set_mechanic_count(std::int64_t count, double now);
    void finish_onboarding(double now);
    double mechanics_per_vehicle(double now) const;
    // Vehicles the mechanics work on now, in list order.
    std::vector<std::shared_ptr<Bus>> workshop(double now) const;
    // Advances the workshop by `game_hours`; answers the vehicles now fully repaired.
    std::vector<std::shared_ptr<Bus>> progress_repairs(double game_hours, double now);
    // Game minutes until the vehicle leaves the workshop; -1 when nobody can work on it.
    double repair_minutes_left(const Bus* bus, double now) const;
    // Game hours the workshop needs from the default service threshold to new.
    double default_repair_hours(double now) const;

    std::int64_t monthly_maintenance(double cost_multiplier, std::int64_t at_level = 0) const;
    std::int64_t demolition_cost(double cost_multiplier) const;

    double distance_to_line(const TransitLine& line) const;
    int nearest_stop_index(const TransitLine& line) const;
    std::int64_t deadhead_cost_per_day(const TransitLine& line, double cost_multiplier) const;
    // The same for a trip out of that many map pixels.
    static std::int64_t deadhead_cost(double distance, double cost_multiplier);
    bool contains_point(Vec2 point, double margin = 0.0) const;

    // Construction: placing a preview starts it with one mechanic in training.
    static double build_minutes(DepotKind depot_kind);
    void start_construction(double now);
    bool is_building(double now) const { return now < ready_at; }
    double construction_progress(double now) const;
    // Progress of the works shown over the lots: construction first, then an
    // upgrade; none when nothing is being built.
    std::optional<double> works_progress(double now) const;

    // Upgrades: the network prices and pays them and annexes the lots first.
    bool annex_lot(Lot* extra);
    bool begin_upgrade(double now);
    bool finish_upgrade_if_due(double now);
    // Turns every lot back into empty ground when the depot goes.
    void release_lots(CityModel& city);

    // The vehicles standing in the yard (not in traffic), lot by lot and
    // PARKED_PER_LOT to a lot, in list order; the rest are not drawn.
    std::vector<DepotParking> parked_layout() const;
    // Which way the road lies from the first lot in its own frame: -1 or +1 on local y.
    double road_side() const;
    // Middle of a yard slot in map pixels, between hall and road.
    Vec2 parking_slot_center(std::size_t lot_index, std::size_t slot) const;

    bool selected() const { return _selected; }
    void set_selected(bool value);
    // Grows with every change of what the depot shows, apart from the
    // progress of its works, which the clock moves on; a painter keeps the
    // revision it drew and compares.
    std::uint64_t revision() const { return _revision; }
    // Whoever changes what the depot shows from outside (a vehicle's yard
    // place or look, the depot's fields) calls this.
    void mark_redraw() { ++_revision; }

    Json to_dict() const;
    static DepotRecord read_record(const Json& record);
    // Sets the saved figures on a depot the network has just placed on the
    // record's first lot; the other valid lots are annexed and become depot ground.
    void apply_record(const DepotRecord& record, CityModel& city);

private:
    DepotVehicleAccess _access = bus_access();
    bool _selected = false;
    std::uint64_t _revision = 0;

    std::size_t _kind_index() const;
    DepotVehicleFacts _facts(const Bus* bus) const;
    std::size_t _workshop_size(double now) const;
    bool _in_workshop(const DepotVehicleFacts& facts, double now) const;
};
