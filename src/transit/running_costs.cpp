/*
 * Accrues the network's running costs frame by frame, prices its assets and works out the factors
 * of the fair fare. charge adds each frame's share to running sums of fractions, one per cost
 * group, and book_whole_units moves the whole units from there into the game state. Two caches
 * speed up the vehicle loop: model prices that last one frame, and depot trips that are checked
 * before each use. The other calculations leave those sums alone: line_daily_cost and asset_value
 * just return figures, and update_fare_parts replaces the list of fare parts.
 */
#include "transit/running_costs.h"

#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/json_fields.h"
#include "platform/number_rules.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/fleet.h"
#include "transit/handle.h"
#include "transit/infrastructure.h"
#include "transit/line_book.h"
#include "transit/network_context.h"
#include "transit/staff_office.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"
#include "transit/transit_line.h"
#include "transit/upkeep.h"
#include "transit/vehicle_models.h"

namespace {

// Monthly figures are spread over months of this many days, whatever the calendar says.
constexpr double DAYS_PER_MONTH = 30.0;
// Turns the age span of the fare, given in years, into days to match age_days.
constexpr double DAYS_PER_YEAR = 365.0;

// The economy's readings can be broken (a tampered save, a runaway event);
// a factor that cannot be raised to a power counts as neutral.
double usable_factor(double factor) { return std::isfinite(factor) && factor > 0.0 ? factor : 1.0; }

double fare_factor(double value) {
    return std::clamp(value, Balance::FARE_FACTOR_MIN, Balance::FARE_FACTOR_MAX);
}

FarePart fare_part(FareFactor factor, double value) { return {factor, fare_factor(value)}; }

// Books the whole money units accrued and keeps the fraction for later frames.
void book_whole_units(GameState& state, double& due, std::string_view category,
                      std::string_view detail = {}) {
    // A sum of 3.7 books 3 and keeps 0.7; one below 1 waits. Dropping the fraction would lose most
    // of a small cost, since a single frame may add far less than one unit.
    if (due < 1.0) return;
    const double whole = std::floor(due);
    state.charge(static_cast<std::int64_t>(whole), category, detail);
    due -= whole;
}

// The price of a stop or depot with every level it has been raised to.
template <class Levels>
std::int64_t with_levels(std::int64_t base, const Levels& levels, std::int64_t level) {
    // Entry 0 stands for level 1, which the base price covers, so level 3 adds entries 1 and 2.
    // The clamp keeps a level outside the table from reading past its ends.
    const auto top = std::clamp<std::int64_t>(level, 1, static_cast<std::int64_t>(levels.size()));
    for (std::int64_t l = 2; l <= top; ++l) base += levels[static_cast<std::size_t>(l - 1)].cost;
    return base;
}

}  // namespace

// ---- Fare parts ----

void RunningCosts::update_fare_parts() {
    GameState& state = _context.state;
    std::vector<FarePart> parts;
    const Economy& economy = state.economy;
    parts.push_back(fare_part(
        FareFactor::ECONOMY,
        std::pow(usable_factor(economy.gdp / Balance::GDP_START), Balance::FARE_ECONOMY_POWER)));
    const std::int64_t today = state.get_days_elapsed();
    double vehicle_sum = 0.0;
    std::size_t vehicle_count = 0;
    for (const auto& bus : _fleet.buses()) {
        // Spares do not count towards the fare, though asset_value does include them.
        if (bus->is_spare()) continue;
        const double age = std::min(static_cast<double>(bus->age_days(today)) /
                                        (Balance::FARE_VEHICLE_AGE_YEARS * DAYS_PER_YEAR),
                                    1.0);
        // The age term runs from half of FARE_VEHICLE_AGE_EFFECT above 1 for a new vehicle,
        // through 1 at half the age span, to as much below 1 at the full span and beyond.
        // Condition 1 gives 1.05 and condition 0 gives 0.9.
        vehicle_sum += (1.0 + Balance::FARE_VEHICLE_AGE_EFFECT * (0.5 - age)) *
                       (1.0 + bus->model().comfort) * (0.9 + 0.15 * bus->condition);
        ++vehicle_count;
    }
    // With no vehicle in use the part is left out, which also avoids dividing by zero; the stop
    // parts below do the same.
    if (vehicle_count > 0)
        parts.push_back(
            fare_part(FareFactor::VEHICLES, vehicle_sum / static_cast<double>(vehicle_count)));
    double stop_sum = 0.0;
    double wait_sum = 0.0;
    std::size_t stop_count = 0;
    for (const auto& stop : _stops.stops()) {
        if (stop->lines().empty()) continue;
        // Condition 0.8 gives exactly 1.0, and each level above the first adds 3 percent: a stop
        // at level 3 in that condition counts 1.06.
        stop_sum +=
            (0.92 + 0.1 * stop->condition) * (1.0 + 0.03 * static_cast<double>(stop->level - 1));
        wait_sum += 0.9 + 0.12 * stop->wait_score;
        ++stop_count;
    }
    if (stop_count > 0) {
        parts.push_back(fare_part(FareFactor::STOPS, stop_sum / static_cast<double>(stop_count)));
        parts.push_back(fare_part(FareFactor::WAITING, wait_sum / static_cast<double>(stop_count)));
    }
    parts.push_back(fare_part(
        FareFactor::FUEL,
        std::pow(usable_factor(economy.petrol_price_factor()), Balance::FARE_PETROL_POWER)));
    // Replaced in one go, so parts from an earlier call that no longer apply do not linger.
    state.fare_parts = std::move(parts);
}

// ---- Company value ----

std::int64_t RunningCosts::asset_value() const {
    // Summed as a double and rounded once at the end, so the roundings of single assets do not add
    // up.
    double total = 0.0;
    for (const auto& bus : _fleet.buses()) {
        total += worn_value(static_cast<double>(VehicleModels::money_value(bus->model_id)),
                            bus->condition);
    }
    for (const auto& stop : _stops.stops()) {
        const std::int64_t cost = with_levels(stop->build_cost, Balance::STOP_LEVELS, stop->level);
        total += worn_value(static_cast<double>(cost), stop->condition);
    }
    // Depots have no wear here and count at their full price with all their levels.
    for (const auto& depot : _depots.depots()) {
        const auto& levels = Balance::DEPOT_LEVELS[static_cast<std::size_t>(depot->kind)];
        total += static_cast<double>(with_levels(depot->info().cost, levels, depot->level));
    }
    const Infrastructure* infra = _context.infrastructure;
    const RoadNetwork* network = infra != nullptr ? infra->network() : nullptr;
    if (network != nullptr) {
        for (const auto& edge : network->edges()) {
            // Wire and track are separate assets with their own condition; an edge with both
            // counts twice.
            if (edge->has_wire) {
                total += worn_value(
                    static_cast<double>(Infrastructure::build_cost(*edge, Infrastructure::WIRE)),
                    edge->wire_condition);
            }
            if (edge->has_track) {
                total += worn_value(
                    static_cast<double>(Infrastructure::build_cost(*edge, Infrastructure::TRACK)),
                    edge->track_condition);
            }
        }
    }
    return round_half_away(total);
}

double RunningCosts::worn_value(double cost, double condition) {
    // A cost of 1000 at condition 0.6 leaves 600 if the limit is no higher than that. The value
    // drops straight to 0 under the limit instead of fading out.
    return condition >= Balance::ASSET_MIN_CONDITION ? cost * condition : 0.0;
}

// ---- Running costs ----

std::int64_t RunningCosts::line_daily_cost(const TransitLine& line) const {
    const GameState& state = _context.state;
    // Rounded per vehicle before summing: drivers at 4000 a month make 133 a day, so three
    // vehicles add 399, not 400. charge takes wages from the staff groups instead, so this share
    // is a figure for the line and is not booked.
    const std::int64_t driver_cost = round_half_away(
        static_cast<double>(Balance::DRIVERS_PER_VEHICLE * _staff.drivers().wage) / 30.0);
    std::int64_t total = 0;
    for (const Bus* bus : LineBook::vehicles_of(line)) {
        total += VehicleModels::operating(bus->model_id, state) + driver_cost;
        if (const auto home = bus->depot.lock()) {
            total += home->deadhead_cost_per_day(line, state.cost_multiplier());
        }
    }
    return total;
}

// Fills a model's entry on first use and returns it after that. The entries hold for one set of
// prices, so _forget_frame has to run before the next frame.
std::int64_t RunningCosts::_frame_operating(const Bus& bus) {
    const std::size_t model = bus.model_index();
    if (_operating_memo.size() <= model) _operating_memo.resize(Balance::VEHICLE_MODELS.size());
    std::optional<std::int64_t>& daily = _operating_memo[model];
    if (!daily) daily = VehicleModels::operating(bus.model_id, _context.state);
    return *daily;
}

// `position` must already have a slot in _trips, which charge sees to. If another vehicle now
// stands at that position, the check fails and the trip is measured afresh.
double RunningCosts::_trip_out(std::size_t position, const Bus& bus, const Depot& depot,
                               const TransitLine& line) {
    TripOut& trip = _trips[position];
    if (_still_holds(trip, bus, depot, line)) return trip.distance;
    trip.bus = bus.weak_from_this();
    trip.depot = depot.weak_from_this();
    trip.line = line.weak_from_this();
    trip.gate = depot.gate_point;
    trip.stops.clear();
    // Keeps the stops in route order, because _still_holds compares them one by one.
    for (const LineStop& entry : line.stops) trip.stops.push_back(entry.stop);
    trip.distance = depot.distance_to_line(line);
    return trip.distance;
}

bool RunningCosts::_still_holds(const TripOut& trip, const Bus& bus, const Depot& depot,
                                const TransitLine& line) {
    // The sizes are compared before the loop, which uses one index for both lists.
    if (!handle::names(trip.bus, bus) || !handle::names(trip.depot, depot) ||
        !handle::names(trip.line, line) || !(trip.gate == depot.gate_point) ||
        trip.stops.size() != line.stops.size())
        return false;
    for (std::size_t k = 0; k < trip.stops.size(); ++k) {
        // A stop taken out of the game changes the nearest one even where
        // the line's list still names it.
        if (trip.stops[k].expired() || !handle::same(trip.stops[k], line.stops[k].stop))
            return false;
    }
    return true;
}

// Prices move from frame to frame.
void RunningCosts::_forget_frame() {
    // Empties the entries but keeps the vector's size, so later frames need no new allocation.
    std::fill(_operating_memo.begin(), _operating_memo.end(), std::nullopt);
}

std::string_view RunningCosts::depot_detail(int depot_kind) {
    return depot_kind == static_cast<int>(DepotKind::TRAM_DEPOT) ? "tram" : "garage";
}

void RunningCosts::charge(double game_days) {
    GameState& state = _context.state;
    const double multiplier = state.cost_multiplier();
    // Half a game day is 0.5 / 30 of a month, so an upkeep of 3000 a month accrues 50.
    const double month_share = game_days / DAYS_PER_MONTH;

    const auto& buses = _fleet.buses();
    // Grown before the loop so that each vehicle has its slot; the resize after the loop drops
    // slots beyond the end of a fleet that has shrunk.
    if (_trips.size() < buses.size()) _trips.resize(buses.size());
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const Bus& bus = *buses[i];
        // Vehicles in any other state accrue no operating cost. A broken one still does.
        if (bus.status != Bus::RUNNING && bus.status != Bus::BROKEN) continue;
        std::int64_t daily = _frame_operating(bus);
        const auto home = bus.depot.lock();
        const auto line = bus.line.lock();
        // Without both a depot and a line there is no trip out to pay for, and the vehicle costs
        // its operating price alone.
        if (home && line)
            daily += Depot::deadhead_cost(_trip_out(i, bus, *home, *line), multiplier);
        _operating_cost_due += static_cast<double>(daily) * game_days;
    }
    _trips.resize(buses.size());
    _forget_frame();
    const std::array<const Staff*, 3> groups = _staff.groups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A group on strike accrues nothing, but what it earned before is still booked below. The
        // position in `groups` picks the sum, so both must keep the same order.
        if (groups[i]->is_on_strike()) continue;
        // The mechanics are recognised by address, as their wages come from the staff office and
        // not from the group itself.
        const std::int64_t monthly = groups[i] == &_staff.mechanics()
                                         ? _staff.mechanics_monthly_wages()
                                         : groups[i]->monthly_wages();
        _wage_cost_due[i] += static_cast<double>(monthly) * month_share;
    }
    for (const auto& depot : _depots.depots()) {
        // Depots of one kind share a sum, so small upkeeps reach a whole unit together and are
        // booked as one entry.
        _depot_cost_due[static_cast<std::size_t>(depot->kind)] +=
            static_cast<double>(depot->monthly_maintenance(multiplier)) * month_share;
    }
    _maintenance_cost_due += static_cast<double>(_upkeep.monthly_stop_maintenance()) * month_share;
    if (_context.infrastructure != nullptr) {
        _infra_cost_due += static_cast<double>(_upkeep.monthly_infra_maintenance()) * month_share;
        book_whole_units(state, _infra_cost_due, MonthRecord::INFRA);
    }

    // Booking follows all the accruing, so whole units completed in this frame are charged in this
    // frame.
    book_whole_units(state, _operating_cost_due, MonthRecord::OPERATIONS);
    book_whole_units(state, _maintenance_cost_due, MonthRecord::MAINTENANCE);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        book_whole_units(state, _wage_cost_due[i], MonthRecord::WAGES,
                         staff_kind_id(groups[i]->kind));
    }
    for (std::size_t kind = 0; kind < _depot_cost_due.size(); ++kind) {
        book_whole_units(state, _depot_cost_due[kind], MonthRecord::DEPOTS,
                         depot_detail(static_cast<int>(kind)));
    }
}
