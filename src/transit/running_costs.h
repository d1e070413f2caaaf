#pragma once

// What the network costs and is worth: the running costs of a frame (fuel
// and power, deadhead trips, wages, depot and stop upkeep, track and wire)
// accrued until a whole money unit can be booked, the daily cost of a line,
// the company's assets for the bank, and the parts of the fair fare.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

class Bus;
class Depot;
class DepotSites;
class Fleet;
class NetworkContext;
class StaffOffice;
class Stop;
class StopSites;
class TransitLine;
class Upkeep;

class RunningCosts {
public:
    RunningCosts(NetworkContext& context, const StopSites& stops, const DepotSites& depots,
                 const Fleet& fleet, const StaffOffice& staff, const Upkeep& upkeep)
        : _context(context),
          _stops(stops),
          _depots(depots),
          _fleet(fleet),
          _staff(staff),
          _upkeep(upkeep) {}
    RunningCosts(const RunningCosts&) = delete;
    RunningCosts& operator=(const RunningCosts&) = delete;

    // Accrues a frame of that many game days and books the whole units.
    void charge(double game_days);
    std::int64_t line_daily_cost(const TransitLine& line) const;
    std::int64_t asset_value() const;
    // What is left of a price at a condition; nothing below the scrap limit.
    static double worn_value(double cost, double condition);
    void update_fare_parts();
    // The ledger detail under "depots" for a depot kind's upkeep.
    static std::string_view depot_detail(int depot_kind);

    // Accrued and not yet booked, per group: drivers, workers, mechanics.
    const std::array<double, 3>& wages_due() const { return _wage_cost_due; }
    double operating_due() const { return _operating_cost_due; }

private:
    NetworkContext& _context;
    const StopSites& _stops;
    const DepotSites& _depots;
    const Fleet& _fleet;
    const StaffOffice& _staff;
    const Upkeep& _upkeep;

    double _operating_cost_due = 0.0;
    double _maintenance_cost_due = 0.0;
    double _infra_cost_due = 0.0;
    std::array<double, 3> _wage_cost_due{};   // drivers, workers, mechanics
    std::array<double, 2> _depot_cost_due{};  // by DepotKind

    // Prices stand still within a frame, so a frame works out each model's
    // running cost once however many vehicles share it, and forgets it when
    // it is booked.
    std::vector<std::optional<std::int64_t>> _operating_memo;  // by catalogue row

    // A vehicle's trip out from its depot gate to the nearest stop of its
    // line, measured once and kept while it still holds: the same vehicle,
    // depot, gate and line, and the very stops the line had then, all still
    // in the game. Neither a gate nor a stop ever moves once set up. Handles
    // only: a kept trip holds nothing in the game.
    struct TripOut {
        std::weak_ptr<const Bus> bus;
        std::weak_ptr<const Depot> depot;
        std::weak_ptr<const TransitLine> line;
        Vec2 gate;
        std::vector<std::weak_ptr<Stop>> stops;
        double distance = 0.0;
    };
    std::vector<TripOut> _trips;  // by fleet position

    std::int64_t _frame_operating(const Bus& bus);
    double _trip_out(std::size_t position, const Bus& bus, const Depot& depot,
                     const TransitLine& line);
    static bool _still_holds(const TripOut& trip, const Bus& bus, const Depot& depot,
                             const TransitLine& line);
    void _forget_frame();
};
