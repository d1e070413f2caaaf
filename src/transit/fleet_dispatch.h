#pragma once

// What the fleet does frame by frame: vehicles on their lines wear and now
// and then break down, broken ones are towed to the workshop and handed
// over to a spare, repaired ones drive back, and the dispatch sends parked
// vehicles out to their lines as far as the drivers allow, or sends the
// newest home when there are too few.

#include <cstdint>
#include <string>

#include "platform/signal.h"

class Bus;
class DepotSites;
class Fleet;
class NetworkContext;
class StaffOffice;
class TransitLine;

class FleetDispatch {
public:
    FleetDispatch(NetworkContext& context, Fleet& fleet, const DepotSites& depots,
                  StaffOffice& staff, Signal<Bus*>& broke_down, Signal<std::int64_t>& idle,
                  Signal<Bus*, Bus*>& replaced)
        : _context(context),
          _fleet(fleet),
          _depots(depots),
          _staff(staff),
          _vehicle_broke_down(broke_down),
          _vehicles_idle(idle),
          _vehicle_replaced(replaced) {}
    FleetDispatch(const FleetDispatch&) = delete;
    FleetDispatch& operator=(const FleetDispatch&) = delete;

    // The workshops, every vehicle's wear and status, and the dispatch, over that many game days.
    void update(double game_days);
    // One step of the stop cycle of each running vehicle, after the traffic step.
    void advance_running(double dt);
    // The player sends a vehicle to the workshop; false when it is there or has no depot.
    bool send_to_maintenance(Bus& bus);

    void break_down(Bus& bus);
    void send_to_repair(Bus& bus);
    void finish_repair(Bus& bus);
    void dispatch();

private:
    NetworkContext& _context;
    Fleet& _fleet;
    const DepotSites& _depots;
    StaffOffice& _staff;
    Signal<Bus*>& _vehicle_broke_down;
    Signal<std::int64_t>& _vehicles_idle;
    Signal<Bus*, Bus*>& _vehicle_replaced;

    void _park(Bus& bus);
    bool _return_to_line(Bus& bus);
    // A vehicle without a home depot gets the nearest one with room; false when all are full.
    bool _home_for_repair(Bus& bus);
    // The first good spare takes over the line of a vehicle going to the workshop.
    void _hand_line_to_spare(Bus& bus, TransitLine& line);
    // Books the workshop bill for the vehicle's wear under its depot's ledger detail.
    void _charge_repair(const Bus& bus);
};
