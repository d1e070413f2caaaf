#pragma once

// The company's vehicles from purchase to sale: numbering and plating them,
// giving them a home depot and a line and taking the line away again, the
// spares a line may take, and the service settings every vehicle follows.
// What the vehicles do frame by frame is the dispatch's (fleet_dispatch.h).
//
// The fleet owns each vehicle through a shared pointer; a sold vehicle is
// freed with the last hold.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "transit/bus.h"

class Depot;
class DepotSites;
class NetworkContext;
class StaffOffice;
class Stop;
class TrafficSim;
class TransitLine;

class Fleet {
public:
    Fleet(NetworkContext& context, const DepotSites& depots, StaffOffice& staff)
        : _context(context), _depots(depots), _staff(staff) {}
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    const std::vector<std::shared_ptr<Bus>>& buses() const { return _buses; }
    std::shared_ptr<Bus> shared(const Bus* bus) const;
    // Position in the list (the save refers to vehicles by it); -1 for one not listed.
    int index_of(const Bus* bus) const;
    std::vector<Bus*> bus_list() const;

    // ---- Purchase and sale ----
    // The refusal key of buying the model for the depot; "" when nothing stands in the way.
    std::string purchase_problem(const Depot* depot, std::string_view model_id) const;
    Bus* purchase(Depot* depot, std::string_view model_id);
    // Only a spare standing in its depot can be sold.
    bool sell(Bus* bus);
    // Lists a vehicle as it is (a saved one coming back).
    void adopt(std::shared_ptr<Bus> bus);
    // Moves a vehicle to another home depot (or none), redrawing both.
    void set_home_depot(Bus& bus, Depot* depot);
    std::string next_plate(std::string_view model_id);
    std::map<std::string, std::int64_t>& plate_counts() { return _plate_counts; }
    const std::map<std::string, std::int64_t>& plate_counts() const { return _plate_counts; }
    std::int64_t next_vehicle_number() const { return _next_vehicle_number; }
    // Held to the range a loaded count is held to, so a save reads back as written.
    void set_next_vehicle_number(std::int64_t number);
    // The number the next vehicle gets, one no other vehicle has.
    std::int64_t issue_vehicle_number();

    // ---- Lines ----
    // Available spares of the line's type, nearest depot first, then the best kept.
    std::vector<Bus*> spares_for(const TransitLine& line, double min_condition = 0.0) const;
    std::int64_t spare_count(VehicleType type) const;
    // Game minutes from the vehicle's depot to the line (its own when none is given).
    double travel_minutes(const Bus& bus, const TransitLine* line = nullptr) const;
    bool assign(Bus& bus, TransitLine& line);
    Bus* assign_spare(TransitLine& line);
    bool unassign(Bus& bus);
    // The stop leaves the game: no rider on board heads for it any more.
    void forget_destination(StopId stop);

    // ---- Questions ----
    Bus* find_at(Vec2 point, double max_distance) const;
    std::int64_t vehicles_needing_drivers() const;
    // Vehicles with a line waiting in their depot.
    std::int64_t waiting_count() const;
    // -1 without a vehicle of the type.
    double average_condition(VehicleType type) const;
    static std::array<std::int64_t, Bus::STATUS_COUNT> status_counts(const std::vector<Bus*>& list);
    // -1 for an empty list.
    static double average_condition_of(const std::vector<Bus*>& list);

    // ---- Service settings ----
    double service_threshold(VehicleType type) const;
    void set_service_threshold(VehicleType type, double value);
    // Saved figures, clamped to the window's range but not snapped to its steps.
    void restore_service_threshold(VehicleType type, double value);
    bool auto_repair() const { return _auto_repair; }
    void set_auto_repair(bool on);
    void restore_auto_repair(bool on) { _auto_repair = on; }

    // Takes every vehicle out of traffic and lets go of them (the scene closes).
    void clear_links(TrafficSim* traffic);

private:
    NetworkContext& _context;
    const DepotSites& _depots;
    StaffOffice& _staff;
    std::vector<std::shared_ptr<Bus>> _buses;
    std::int64_t _next_vehicle_number = 1;
    std::map<std::string, std::int64_t> _plate_counts;
    std::array<double, 3> _service_thresholds{
        Balance::SERVICE_THRESHOLD, Balance::SERVICE_THRESHOLD, Balance::SERVICE_THRESHOLD};
    bool _auto_repair = true;

    std::shared_ptr<Bus> _new_vehicle(std::string_view model_id);
};
