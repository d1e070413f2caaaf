/*
 * Holds the maintenance plan and turns it into work, money, care and daily wear. The setter rounds
 * and limits a share and passes the new need on to the staff office, whose active workers then
 * decide how much of the plan takes effect. The daily step reads that care, lets stops and then
 * edges drift, and charges and reports the failures it draws. Stops, staff, roads, money and the
 * random generator are reached through the stop list, the staff office and the context, so a
 * missing infrastructure or road network just leaves its part out.
 */
#include "transit/upkeep.h"

#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "transit/network_context.h"
#include "transit/staff_office.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"

namespace {

constexpr double MINUTES_PER_HOUR = 60.0;
// Spread of the daily condition drift around its mean.
constexpr double DRIFT_DEVIATION = 0.0008;
// Work is counted in bus stops: 1000 pixels of track weigh as much as one, the same length of wire
// as half of one.
constexpr double TRAM_STOP_UNITS = 1.5;
constexpr double BUS_STOP_UNITS = 1.0;
constexpr double PIXELS_PER_TRACK_UNIT = 1000.0;
constexpr double WIRE_UNIT_SHARE = 0.5;

// The mean change is zero at care 1.0 and minus a full INFRA_CONDITION_PER_DAY at care 0. A
// normally distributed part is added, so even well-kept items move a little, within 0 to 1.
double drifted(double condition, double care, Rng& rng) {
    const double change =
        Balance::INFRA_CONDITION_PER_DAY * (care - 1.0) + rng.randfn(0.0, DRIFT_DEVIATION);
    return std::clamp(condition + change, 0.0, 1.0);
}

}  // namespace

// The position in PLAN_KEYS is also the position in _plan, and average_infra_condition relies on
// it for 0 and 1. Reordering the keys would therefore change both. Unknown keys give -1.
int Upkeep::plan_index(std::string_view key) {
    for (std::size_t i = 0; i < PLAN_KEYS.size(); ++i) {
        if (PLAN_KEYS[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// ---- The plan ----

double Upkeep::plan(std::string_view key) const {
    const int index = plan_index(key);
    // Zero for an unknown key, so it drops out of sums and products.
    return index < 0 ? 0.0 : _plan[static_cast<std::size_t>(index)];
}

void Upkeep::set_plan(std::string_view key, double value) {
    const int index = plan_index(key);
    // The finite test is needed because clamping lets a NaN through, and it would then reach the
    // worker count and the costs.
    if (index < 0 || !std::isfinite(value)) return;
    _plan[static_cast<std::size_t>(index)] =
        std::clamp(nearest_multiple(value, Balance::MAINTENANCE_PLAN_STEP),
                   Balance::MAINTENANCE_PLAN_MIN, Balance::MAINTENANCE_PLAN_MAX);
    // Comes after the share is stored, because the need is worked out from the plan.
    hire_workers_if_needed();
}

// Puts a value back exactly as given, without rounding, limits or hiring; only an index out of
// range is ignored.
void Upkeep::restore_plan(std::size_t index, double value) {
    if (index >= _plan.size()) return;
    _plan[index] = value;
}

// ---- Needs and money ----

double Upkeep::maintenance_units() const {
    // Work grows with the plan as well as with the network: 6 bus stops and 2 tram stops are 9
    // units, or 4.5 at a plan of 0.5.
    double stop_units = 0.0;
    for (const auto& stop : _stops.stops()) {
        stop_units += stop->kind == StopKind::TRAM ? TRAM_STOP_UNITS : BUS_STOP_UNITS;
    }
    double units = stop_units * plan("stops");
    const Infrastructure* infra = _context.infrastructure;
    if (infra != nullptr) {
        units += infra->total_length(Infrastructure::TRACK) / PIXELS_PER_TRACK_UNIT * plan("rails");
        units += infra->total_length(Infrastructure::WIRE) / PIXELS_PER_TRACK_UNIT *
                 WIRE_UNIT_SHARE * plan("wires");
    }
    return units;
}

std::int64_t Upkeep::workers_needed() const {
    // Only full WORKER_UNITS count, so a very small network can need no workers at all.
    return static_cast<std::int64_t>(std::floor(maintenance_units() / Balance::WORKER_UNITS));
}

void Upkeep::hire_workers_if_needed() { _staff.hire_workers_if_needed(workers_needed()); }

std::int64_t Upkeep::monthly_stop_maintenance() const {
    const double multiplier = _context.state.cost_multiplier();
    // Stop costs are added up first, and the plan share and the rounding come once at the end.
    double total = 0.0;
    for (const auto& stop : _stops.stops())
        total += static_cast<double>(stop->monthly_maintenance(multiplier));
    return round_half_away(total * plan("stops"));
}

std::int64_t Upkeep::monthly_infra_maintenance() const {
    const Infrastructure* infra = _context.infrastructure;
    if (infra == nullptr) return 0;
    const auto track = static_cast<double>(infra->monthly_maintenance_of(Infrastructure::TRACK));
    const auto wire = static_cast<double>(infra->monthly_maintenance_of(Infrastructure::WIRE));
    // Each part is scaled by its own share before the common rounding.
    return round_half_away(track * plan("rails") + wire * plan("wires"));
}

double Upkeep::effective_maintenance(std::string_view key) const {
    const Staff& workers = _staff.workers();
    // A strike stops all care at once, whatever the plan says.
    if (plan_index(key) < 0 || workers.is_on_strike()) return 0.0;
    const std::int64_t need = workers_needed();
    // With 3 of 4 needed workers active, a plan of 0.8 gives care of 0.6. A need of 0 is handled
    // apart, as it would divide by zero.
    const double staffing =
        need == 0 ? 1.0
                  : std::clamp(static_cast<double>(workers.active()) / static_cast<double>(need),
                               0.0, 1.0);
    return plan(key) * staffing;
}

// The squared wear keeps good items reliable: condition 0.9 adds only a hundredth of
// INFRA_FAILURE_WEAR, condition 0.2 adds 64 hundredths.
double Upkeep::failure_chance(double condition) {
    const double wear = 1.0 - std::clamp(condition, 0.0, 1.0);
    return Balance::INFRA_FAILURE_BASE + Balance::INFRA_FAILURE_WEAR * wear * wear;
}

double Upkeep::average_infra_condition(std::string_view key) const {
    double sum = 0.0;
    std::size_t n = 0;
    const int index = plan_index(key);
    const RoadNetwork* roads = _context.roads();
    if (index == 0) {
        for (const auto& stop : _stops.stops()) {
            sum += stop->condition;
            ++n;
        }
    } else if (index > 0 && roads != nullptr) {
        // Past the stops, index 1 means track and any later one wire.
        const bool rails = index == 1;
        for (const auto& edge : roads->edges()) {
            if (rails ? !edge->has_track : !edge->has_wire) continue;
            sum += rails ? edge->track_condition : edge->wire_condition;
            ++n;
        }
    }
    // -1.0 says that there was nothing to measure, as opposed to a condition of 0.
    return n == 0 ? -1.0 : sum / static_cast<double>(n);
}

// ---- The daily wear ----

void Upkeep::wear_one_day() {
    GameState& state = _context.state;
    Rng& rng = _context.fleet_rng;
    const double now = state.game_minutes;
    // Read once before the loop, so all stops get the same care that day even if a signal handler
    // changes the staff.
    const double stop_care = effective_maintenance("stops");
    // Signal handlers may not change the network, but index anyway so a
    // list that grows under us is never walked through a stale iterator.
    const auto& stops = _stops.stops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Stop& stop = *stops[i];
        if (stop.is_building(now)) continue;
        // Taken before the drift; comparing it with the state afterwards shows whether the stop
        // fell into ruin today.
        const bool was_ruined = stop.is_ruined();
        stop.condition = drifted(stop.condition, stop_care, rng);
        if (stop.is_ruined() && !was_ruined) {
            stop.broken_until = -1.0;
            // A stop that becomes ruined skips the failure draw, so it is not charged for a repair
            // on the same day.
            _stop_ruined.emit(&stop);
        } else if (!stop.is_ruined() && !stop.is_broken(now) &&
                   rng.randf() < failure_chance(stop.condition)) {
            // The stop counts as broken until this game minute, and no further failure is drawn
            // for it before then.
            stop.broken_until = now + Balance::INFRA_REPAIR_HOURS * MINUTES_PER_HOUR;
            state.charge(
                round_half_away(static_cast<double>(stop.build_cost) * Balance::INFRA_REPAIR_SHARE),
                MonthRecord::MAINTENANCE);
            _infra_failed.emit("stop", stop.stop_name);
        }
        stop.mark_redraw();
    }
    Infrastructure* infra = _context.infrastructure;
    if (infra == nullptr) return;
    RoadNetwork* network = infra->network();
    if (network == nullptr) return;
    const double rail_care = effective_maintenance("rails");
    const double wire_care = effective_maintenance("wires");
    for (std::size_t i = 0; i < network->edges().size(); ++i) {
        RoadEdge& edge = *network->edges()[i];
        // Track comes before wire on an edge that has both, and each part wears and fails on its
        // own.
        if (edge.has_track) _wear_edge_part(edge, Infrastructure::TRACK, rail_care, now);
        if (edge.has_wire) _wear_edge_part(edge, Infrastructure::WIRE, wire_care, now);
    }
    // Goes out after each daily run that reaches the edges, even if nothing failed, because the
    // conditions have drifted.
    infra->changed.emit();
}

void Upkeep::_wear_edge_part(RoadEdge& edge, Infrastructure::Kind kind, double care, double now) {
    const bool track = kind == Infrastructure::TRACK;
    double& condition = track ? edge.track_condition : edge.wire_condition;
    double& broken_until = track ? edge.track_broken_until : edge.wire_broken_until;
    Rng& rng = _context.fleet_rng;
    condition = drifted(condition, care, rng);
    // The condition has already drifted by now, so a part under repair keeps wearing; it only
    // cannot fail again.
    if (broken_until > now || rng.randf() >= failure_chance(condition)) return;
    broken_until = now + Balance::INFRA_REPAIR_HOURS * MINUTES_PER_HOUR;
    // The repair costs a share of what this part of the edge takes to build and is booked under
    // INFRA, while stop repairs go under MAINTENANCE.
    _context.state.charge(
        round_half_away(static_cast<double>(Infrastructure::build_cost(edge, kind)) *
                        Balance::INFRA_REPAIR_SHARE),
        MonthRecord::INFRA);
    _infra_failed.emit(track ? "track" : "wire", edge.road_name);
}
