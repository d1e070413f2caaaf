#pragma once

// The riders of the network: where they may go from each stop (straight on
// one of its lines or with one change), how many set out from its catchment
// as the day goes on, how content the stops keep them, and how many were
// turned away by a full stop or closed works.

#include <cstdint>
#include <memory>
#include <vector>

#include "transit/catchment.h"

class LineBook;
class NetworkContext;
class Stop;
class StopSites;
class TransitLine;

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

class Ridership {
public:
    Ridership(NetworkContext& context, const StopSites& stops, const LineBook& lines)
        : _context(context), _stops(stops), _lines(lines) {}
    Ridership(const Ridership&) = delete;
    Ridership& operator=(const Ridership&) = delete;

    // Catchments, destinations with their weights and transfer stops, and
    // whether the service runs, for every stop after the network changed.
    void refresh_demand();

    // ---- The frame ----
    // What the vehicles of each stop's lines do to it: the worst kept fleet's
    // penalty, the best line's comfort and pull.
    void update_vehicle_effects();
    void advance_stops(double now_sim, double dt, double game_days, double price_demand,
                       double price_score);
    // Riders appear whole at a served, open stop; the fraction of one waits for the next frame.
    void spawn(Stop& stop, double game_days, double price_demand);
    // One rider for a destination drawn by the weights; a full stop turns them away.
    void add_passenger(Stop& stop, const std::vector<float>& weights);
    // Day figures follow the day just over.
    void close_day();
    // Writes the network's satisfaction into the game state.
    void update_satisfaction();

    // ---- Figures ----
    std::int64_t passengers_lost() const { return _passengers_lost; }
    void add_lost(std::int64_t count) { _passengers_lost += count; }
    void restore_passengers_lost(std::int64_t count) { _passengers_lost = count; }
    SatisfactionBreakdown satisfaction_breakdown() const;
    // Served stops weighted by what they produce; -1 with none.
    static double average_satisfaction(const std::vector<Stop*>& stop_list);

private:
    NetworkContext& _context;
    const StopSites& _stops;
    const LineBook& _lines;
    std::int64_t _passengers_lost = 0;

    // What the vehicles of one line do to the stops it serves, worked out once a frame.
    struct LineEffects {
        std::weak_ptr<const TransitLine> line;
        double penalty = 0.0;
        double bonus = 0.0;
        double attraction = 1.0;
    };
    static LineEffects _line_effects_of(const TransitLine& line);
    const LineEffects& _cached_line_effects(const TransitLine& line);
    std::vector<LineEffects> _line_effects;  // in handle order, rebuilt every frame
    LineEffects _loose_effects;              // of a line the network does not hold
    // The destination pick's weights widened for the generator, kept between riders.
    std::vector<double> _pick_weights;
};
