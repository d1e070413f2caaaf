#pragma once

// Keeping stops, track and wire in shape: the maintenance plan the player
// sets for each, the work it takes and so the workers needed, what it costs
// a month, and the daily wear by which a neglected stop, track or wire
// drifts down, fails now and then, and a stop at last falls into ruin.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/signal.h"
#include "transit/infrastructure.h"

class NetworkContext;
class RoadEdge;
class StaffOffice;
class Stop;
class StopSites;

class Upkeep {
public:
    // The plan's parts in the order they are kept.
    static constexpr std::array<std::string_view, 3> PLAN_KEYS{"stops", "rails", "wires"};
    static int plan_index(std::string_view key);  // -1 for an unknown key

    Upkeep(NetworkContext& context, const StopSites& stops, StaffOffice& staff,
           Signal<Stop*>& stop_ruined, Signal<std::string, std::string>& infra_failed)
        : _context(context),
          _stops(stops),
          _staff(staff),
          _stop_ruined(stop_ruined),
          _infra_failed(infra_failed) {}
    Upkeep(const Upkeep&) = delete;
    Upkeep& operator=(const Upkeep&) = delete;

    // 0 for an unknown key.
    double plan(std::string_view key) const;
    // Snaps to the plan's steps and bounds, then hires for a need that rose.
    void set_plan(std::string_view key, double value);
    // A saved value, kept within the bounds as it is.
    void restore_plan(std::size_t index, double value);

    double maintenance_units() const;
    std::int64_t workers_needed() const;
    void hire_workers_if_needed();
    std::int64_t monthly_stop_maintenance() const;
    std::int64_t monthly_infra_maintenance() const;
    // The plan as the workers carry it out: nothing during a strike, less when short-handed.
    double effective_maintenance(std::string_view key) const;
    // -1 when there is nothing of the kind.
    double average_infra_condition(std::string_view key) const;
    static double failure_chance(double condition);

    // One day of wear for every built stop and every stretch of track and wire.
    void wear_one_day();

private:
    NetworkContext& _context;
    const StopSites& _stops;
    StaffOffice& _staff;
    Signal<Stop*>& _stop_ruined;
    Signal<std::string, std::string>& _infra_failed;
    // "stops", "rails", "wires" in that order.
    std::array<double, 3> _plan{1.0, 1.0, 1.0};

    // One day of wear for the edge's track or wire: drift, then perhaps a failure.
    void _wear_edge_part(RoadEdge& edge, Infrastructure::Kind kind, double care, double now);
};
