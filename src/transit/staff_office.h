#pragma once

// The company's three staff groups and how they follow the network: drivers
// are hired as vehicles take lines and let go as they leave them, workers
// are hired as the upkeep need rises, and mechanics are hired per depot, the
// group only mirroring what the depots employ.

#include <array>
#include <cstdint>

#include "transit/staff.h"

class Depot;
class DepotSites;
class NetworkContext;

class StaffOffice {
public:
    StaffOffice(NetworkContext& context, const DepotSites& depots);
    StaffOffice(const StaffOffice&) = delete;
    StaffOffice& operator=(const StaffOffice&) = delete;

    Staff& drivers() { return _drivers; }
    const Staff& drivers() const { return _drivers; }
    Staff& workers() { return _workers; }
    const Staff& workers() const { return _workers; }
    Staff& mechanics() { return _mechanics; }
    const Staff& mechanics() const { return _mechanics; }
    // Drivers, workers, mechanics.
    std::array<Staff*, 3> groups() { return {&_drivers, &_workers, &_mechanics}; }
    std::array<const Staff*, 3> groups() const { return {&_drivers, &_workers, &_mechanics}; }
    Staff& group(StaffKind kind);

    // ---- Drivers ----
    // Hires up to one vehicle's drivers when the need is above the count.
    void hire_drivers_if_short(std::int64_t need);
    void release_surplus_drivers(std::int64_t need);
    // Drivers hired by the last call above (the controller's message names them).
    std::int64_t last_drivers_hired() const { return _last_drivers_hired; }
    void forget_drivers_hired() { _last_drivers_hired = 0; }

    // ---- Workers ----
    // Only a rising need hires: people who quit while the need stayed level
    // are for the player to replace from the staff window.
    void hire_workers_if_needed(std::int64_t need);
    std::int64_t last_worker_need() const { return _last_worker_need; }
    void set_last_worker_need(std::int64_t need) { _last_worker_need = need; }

    // ---- Mechanics ----
    // One per depot at least, and one for every few vehicles.
    std::int64_t mechanics_needed(std::int64_t vehicles) const;
    void set_mechanics(Depot& depot, std::int64_t count);
    void sync_mechanics();
    // Those who quit leave the depots with the most trained mechanics first.
    void remove_mechanics(std::int64_t amount);
    std::int64_t total_mechanics() const;
    std::int64_t mechanics_monthly_wages() const;

    // One step of every group's life; the needs are the network's.
    void advance(double game_days, std::int64_t driver_need, std::int64_t worker_need,
                 std::int64_t vehicles);
    void close_month(std::int64_t year, std::int64_t month);

private:
    NetworkContext& _context;
    const DepotSites& _depots;
    Staff _drivers{StaffKind::DRIVERS};
    Staff _workers{StaffKind::WORKERS};
    Staff _mechanics{StaffKind::MECHANICS};
    std::int64_t _last_drivers_hired = 0;
    std::int64_t _last_worker_need = 0;
};
