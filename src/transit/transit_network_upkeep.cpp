/*
 * Works out what upkeep the network needs and costs, and wears its stops, track and wire day by
 * day. The maintenance plan scales the amount of work, the work sets the number of workers needed,
 * and the share of those workers on duty scales the plan again into the care each part really
 * gets. That care steers the daily drift of condition, and the condition sets the chance of a
 * failure that costs money. Mechanics are kept per depot with a summed mirror for the whole
 * network. The random draws come from one shared generator, so changing the order of the loops or
 * draws changes the outcome of a given seed.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "platform/text_format.h"
#include "roads/road_network.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"

namespace {

constexpr double MINUTES_PER_HOUR = 60.0;
// Spread of the daily condition drift around its mean.
constexpr double DRIFT_DEVIATION = 0.0008;
// Weights of the maintenance work: a tram stop counts as one and a half bus stops, and wire counts
// half as much as track of the same length. 2000 pixels of track make 2 units, 2000 pixels of wire
// make 1.
constexpr double TRAM_STOP_UNITS = 1.5;
constexpr double BUS_STOP_UNITS = 1.0;
constexpr double PIXELS_PER_TRACK_UNIT = 1000.0;
constexpr double WIRE_UNIT_SHARE = 0.5;
// Plate series run from A to Z.
constexpr std::int64_t LAST_PLATE_SERIES = 'Z' - 'A';

// Care of 1.0 holds the condition steady on average. At 0.5 the mean change is minus half of
// INFRA_CONDITION_PER_DAY, and care above 1.0 turns the mean the other way. The clamp keeps the
// random part from pushing the condition out of 0 to 1.
double drifted(double condition, double care, Rng& rng) {
    const double change =
        Balance::INFRA_CONDITION_PER_DAY * (care - 1.0) + rng.randfn(0.0, DRIFT_DEVIATION);
    return std::clamp(condition + change, 0.0, 1.0);
}

// An unknown key reads as a share of zero, so it adds neither work nor cost.
double plan_of(const std::array<double, 3>& plan, std::string_view key) {
    const int index = TransitNetwork::plan_index(key);
    return index < 0 ? 0.0 : plan[static_cast<std::size_t>(index)];
}

// Mechanics already at work; those still in training never quit this way.
std::int64_t trained_mechanics(const Depot& depot) {
    // The size is cast to a signed number so that more trainees than mechanics gives a negative
    // difference, which becomes 0, and not a huge unsigned one.
    return std::max<std::int64_t>(
        depot.mechanics - static_cast<std::int64_t>(depot.mechanics_onboarding.size()), 0);
}

// The depot with the most trained mechanics, the first on ties; none when nobody is trained.
Depot* depot_with_most_mechanics(const std::vector<std::shared_ptr<Depot>>& depots) {
    Depot* best = nullptr;
    std::int64_t most = 0;
    for (const auto& depot : depots) {
        const std::int64_t trained = trained_mechanics(*depot);
        // Starting from 0 with a strict comparison passes over depots without trained mechanics
        // and keeps the first depot on ties.
        if (trained > most) {
            most = trained;
            best = depot.get();
        }
    }
    return best;
}

}  // namespace

// ---- Needs and staffing ----

double TransitNetwork::maintenance_units() const {
    // Ten bus stops and four tram stops make 16 units, which a stop plan of 0.5 cuts to 8. Track
    // and wire are added with their own plan shares.
    double stop_units = 0.0;
    for (const auto& stop : stops) {
        stop_units += stop->kind == StopKind::TRAM ? TRAM_STOP_UNITS : BUS_STOP_UNITS;
    }
    double units = stop_units * plan_of(maintenance_plan, "stops");
    if (_infrastructure != nullptr) {
        units += _infrastructure->total_length(Infrastructure::TRACK) / PIXELS_PER_TRACK_UNIT *
                 plan_of(maintenance_plan, "rails");
        units += _infrastructure->total_length(Infrastructure::WIRE) / PIXELS_PER_TRACK_UNIT *
                 WIRE_UNIT_SHARE * plan_of(maintenance_plan, "wires");
    }
    return units;
}

std::int64_t TransitNetwork::workers_needed() const {
    // Rounded down: work short of another full WORKER_UNITS does not call for one more worker.
    return static_cast<std::int64_t>(std::floor(maintenance_units() / Balance::WORKER_UNITS));
}

// Only a rising need hires: people who quit while the need stayed level are
// for the player to replace from the staff window.
void TransitNetwork::_hire_workers_if_needed() {
    // If the need goes from 3 to 5 with 4 workers employed, one is hired. If two then quit while
    // the need stays 5, nobody is.
    const std::int64_t need = workers_needed();
    if (need > _last_worker_need && workers.count < need) workers.hire(need - workers.count);
    // Stored after a fall too, so that a later rise from the lower level hires again.
    _last_worker_need = need;
}

// At least one mechanic per depot, or more when the fleet asks for it. The division rounds up:
// with 5 vehicles per mechanic, 11 vehicles need 3.
std::int64_t TransitNetwork::mechanics_needed() const {
    if (depots.empty()) return 0;
    const auto vehicles = static_cast<std::int64_t>(buses.size());
    const std::int64_t for_fleet =
        (vehicles + Balance::VEHICLES_PER_MECHANIC - 1) / Balance::VEHICLES_PER_MECHANIC;
    return std::max(static_cast<std::int64_t>(depots.size()), for_fleet);
}

// The mechanics are hired per depot; the group only mirrors them.
void TransitNetwork::_sync_mechanics() {
    // Sums are rebuilt from the depots and overwrite the group, so this has to run after a depot's
    // mechanics change, and anything written only to the group is lost.
    std::int64_t total = 0;
    std::vector<double> onboarding;
    for (const auto& depot : depots) {
        total += depot->mechanics;
        onboarding.insert(onboarding.end(), depot->mechanics_onboarding.begin(),
                          depot->mechanics_onboarding.end());
    }
    mechanics.count = total;
    mechanics.onboarding = std::move(onboarding);
}

// The depot is chosen anew for each mechanic, which evens out the loss: taking 3 from depots with
// 5 and 3 trained leaves 2 and 3. It ends early when only trainees are left.
void TransitNetwork::_remove_mechanics(std::int64_t amount) {
    for (std::int64_t i = 0; i < amount; ++i) {
        Depot* depot = depot_with_most_mechanics(depots);
        if (depot == nullptr) break;
        --depot->mechanics;
        depot->mark_redraw();
    }
    _sync_mechanics();
}

// ---- Maintenance money and care ----

std::int64_t TransitNetwork::monthly_stop_maintenance() const {
    const double multiplier = _state.cost_multiplier();
    double total = 0.0;
    for (const auto& stop : stops)
        total += static_cast<double>(stop->monthly_maintenance(multiplier));
    // The plan share is applied to the sum and rounded once, so rounding errors do not add up stop
    // by stop.
    return round_half_away(total * plan_of(maintenance_plan, "stops"));
}

std::int64_t TransitNetwork::monthly_infra_maintenance() const {
    if (_infrastructure == nullptr) return 0;
    const auto track =
        static_cast<double>(_infrastructure->monthly_maintenance_of(Infrastructure::TRACK));
    const auto wire =
        static_cast<double>(_infrastructure->monthly_maintenance_of(Infrastructure::WIRE));
    return round_half_away(track * plan_of(maintenance_plan, "rails") +
                           wire * plan_of(maintenance_plan, "wires"));
}

// The care a part really gets: its plan share times the staffing. A plan of 1.2 with 8 of 10
// needed workers active gives 0.96. Since the need covers all three plans together, raising one of
// them can thin out the care of the others.
double TransitNetwork::effective_maintenance(std::string_view key) const {
    if (plan_index(key) < 0 || workers.is_on_strike()) return 0.0;
    const std::int64_t need = workers_needed();
    // No need counts as fully staffed and avoids a division by zero. The upper limit means that
    // spare workers do not lift care above the plan.
    const double staffing =
        need == 0 ? 1.0
                  : std::clamp(static_cast<double>(workers.active()) / static_cast<double>(need),
                               0.0, 1.0);
    return plan_of(maintenance_plan, key) * staffing;
}

void TransitNetwork::set_maintenance_plan(std::string_view key, double value) {
    const int index = plan_index(key);
    // A NaN would pass through the clamp and spoil every later figure, so values that are not
    // finite are dropped here.
    if (index < 0 || !std::isfinite(value)) return;
    maintenance_plan[static_cast<std::size_t>(index)] =
        std::clamp(nearest_multiple(value, Balance::MAINTENANCE_PLAN_STEP),
                   Balance::MAINTENANCE_PLAN_MIN, Balance::MAINTENANCE_PLAN_MAX);
    // A higher share can raise the need for workers, so hiring is checked at once.
    _hire_workers_if_needed();
}

void TransitNetwork::set_service_threshold(VehicleType type, double value) {
    const auto index = static_cast<std::size_t>(type);
    // A negative type becomes a very large index in the unsigned cast, so this one comparison
    // catches it too.
    if (index >= service_thresholds.size() || !std::isfinite(value)) return;
    service_thresholds[index] =
        std::clamp(nearest_multiple(value, Balance::SERVICE_THRESHOLD_STEP),
                   Balance::SERVICE_THRESHOLD_MIN, Balance::SERVICE_THRESHOLD_MAX);
}

// Repairs held back while the switch was off are released all at once.
void TransitNetwork::set_auto_repair(bool on) {
    // Switching off leaves approvals already given in place.
    auto_repair = on;
    if (!on) return;
    for (const auto& bus : buses) bus->repair_approved = true;
}

// Wear counts squared, so the chance climbs slowly at first: condition 0.5 adds a quarter of
// INFRA_FAILURE_WEAR to the base, condition 0 adds all of it.
double TransitNetwork::failure_chance(double condition) {
    const double wear = 1.0 - std::clamp(condition, 0.0, 1.0);
    return Balance::INFRA_FAILURE_BASE + Balance::INFRA_FAILURE_WEAR * wear * wear;
}

// ---- Figures for the windows ----

double TransitNetwork::average_infra_condition(std::string_view key) const {
    // Returns -1.0 when there is nothing to average, which cannot be mistaken for a real condition
    // of 0 to 1. An unknown key ends there as well.
    double sum = 0.0;
    std::size_t n = 0;
    const int index = plan_index(key);
    if (index == 0) {
        for (const auto& stop : stops) {
            sum += stop->condition;
            ++n;
        }
    } else if (index > 0 && roads() != nullptr) {
        const bool rails = index == 1;
        for (const auto& edge : roads()->edges()) {
            // Each stretch counts once, whatever its length.
            if (rails ? !edge->has_track : !edge->has_wire) continue;
            sum += rails ? edge->track_condition : edge->wire_condition;
            ++n;
        }
    }
    return n == 0 ? -1.0 : sum / static_cast<double>(n);
}

double TransitNetwork::average_vehicle_condition(VehicleType type) const {
    double sum = 0.0;
    std::size_t n = 0;
    for (const auto& bus : buses) {
        if (bus->type != type) continue;
        sum += bus->condition;
        ++n;
    }
    return n == 0 ? -1.0 : sum / static_cast<double>(n);
}

// Averages the scores of the served stops, weighted by their daily passengers. Waits of 0.8 with
// 30 riders and 0.4 with 10 give 0.7.
SatisfactionBreakdown TransitNetwork::satisfaction_breakdown() const {
    SatisfactionBreakdown out;
    double weights = 0.0;
    for (const auto& stop : stops) {
        if (!stop->is_served()) continue;
        // At least 1, so a served stop without riders still has a say and the weights are zero
        // only when no stop is served.
        const double w = std::max(stop->daily_passengers, 1.0);
        weights += w;
        out.wait += stop->wait_score * w;
        out.crowding += stop->crowding_score * w;
        out.price += stop->price_score * w;
        out.stops += stop->satisfaction_bonus() * w;
        out.comfort += stop->vehicle_bonus * w;
        out.condition += stop->vehicle_penalty * w;
    }
    if (weights == 0.0) return {};
    out.empty = false;
    for (double* figure :
         {&out.wait, &out.crowding, &out.price, &out.stops, &out.comfort, &out.condition}) {
        *figure /= weights;
    }
    return out;
}

// Regular plates run in series of PLATE_NUMBERS per letter, A to Z; the
// last series never ends. Seasonal models carry their own prefix and a plain
// running number.
std::string TransitNetwork::next_plate(std::string_view model_id) {
    const Balance::VehicleModelRow& row = VehicleModels::info(model_id);
    const std::string prefix{row.plate ? *row.plate : Balance::plate_letter_of(row.type)};
    // The count belongs to the prefix, so models with the same prefix share one run of numbers. A
    // new prefix starts at 0 and its first plate gets number 1.
    const std::int64_t n = ++_plate_counts[prefix];
    if (row.plate) return format("%s-%03d", prefix, n);
    // Numbers count from 1, so one is taken off before dividing; otherwise the last plate of a
    // series would already carry the next letter.
    const std::int64_t series = std::min((n - 1) / Balance::PLATE_NUMBERS, LAST_PLATE_SERIES);
    const std::string letter(1, static_cast<char>('A' + series));
    return format("%s%s-%03d", prefix, letter, (n - 1) % Balance::PLATE_NUMBERS + 1);
}

std::string_view TransitNetwork::depot_detail(int depot_kind) {
    return depot_kind == static_cast<int>(DepotKind::TRAM_DEPOT) ? "tram" : "garage";
}

// ---- The daily wear ----

void TransitNetwork::_update_infra_condition() {
    const double now = _state.game_minutes;
    const double stop_care = effective_maintenance("stops");
    // Signal handlers may not change the network, but index anyway so a
    // list that grows under us is never walked through a stale iterator.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Stop& stop = *stops[i];
        // Stops under construction neither wear nor draw a random number.
        if (stop.is_building(now)) continue;
        const bool was_ruined = stop.is_ruined();
        stop.condition = drifted(stop.condition, stop_care, fleet_rng);
        // Reported only on the day the stop crosses into ruin. The repair time is cleared then,
        // and a ruined stop has no ordinary failures afterwards.
        if (stop.is_ruined() && !was_ruined) {
            stop.broken_until = -1.0;
            stop_ruined.emit(&stop);
        } else if (!stop.is_ruined() && !stop.is_broken(now) &&
                   fleet_rng.randf() < failure_chance(stop.condition)) {
            // Hours become game minutes here, the unit of the clock that the end of the repair is
            // compared with.
            stop.broken_until = now + Balance::INFRA_REPAIR_HOURS * MINUTES_PER_HOUR;
            _state.charge(
                round_half_away(static_cast<double>(stop.build_cost) * Balance::INFRA_REPAIR_SHARE),
                MonthRecord::MAINTENANCE);
            infra_failed.emit("stop", stop.stop_name);
        }
        stop.mark_redraw();
    }
    if (_infrastructure == nullptr) return;
    RoadNetwork* network = _infrastructure->network();
    if (network == nullptr) return;
    const double rail_care = effective_maintenance("rails");
    const double wire_care = effective_maintenance("wires");
    for (std::size_t i = 0; i < network->edges().size(); ++i) {
        RoadEdge& edge = *network->edges()[i];
        if (edge.has_track) _wear_edge_part(edge, Infrastructure::TRACK, rail_care, now);
        if (edge.has_wire) _wear_edge_part(edge, Infrastructure::WIRE, wire_care, now);
    }
    // Sent once after all edges, so listeners do not have to refresh for each stretch.
    _infrastructure->changed.emit();
}

void TransitNetwork::_wear_edge_part(RoadEdge& edge, Infrastructure::Kind kind, double care,
                                     double now) {
    const bool track = kind == Infrastructure::TRACK;
    // References into the edge, so the code below serves track and wire alike and writes straight
    // to the right fields.
    double& condition = track ? edge.track_condition : edge.wire_condition;
    double& broken_until = track ? edge.track_broken_until : edge.wire_broken_until;
    condition = drifted(condition, care, fleet_rng);
    // Wear goes on during a repair, but a new failure cannot start until it ends. In that case no
    // second random number is drawn.
    if (broken_until > now || fleet_rng.randf() >= failure_chance(condition)) return;
    broken_until = now + Balance::INFRA_REPAIR_HOURS * MINUTES_PER_HOUR;
    _state.charge(round_half_away(static_cast<double>(Infrastructure::build_cost(edge, kind)) *
                                  Balance::INFRA_REPAIR_SHARE),
                  MonthRecord::INFRA);
    infra_failed.emit(track ? "track" : "wire", edge.road_name);
}
