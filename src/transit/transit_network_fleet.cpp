/*
 * Keeps the fleet: buying and selling vehicles, ranking spares, putting them on lines or taking
 * them off, workshop visits and finding a vehicle under a point. The shared list `buses` owns the
 * vehicles, and raw `Bus*` results are only views into it. Each vehicle's `busy_until` is compared
 * with or set from the game clock `_state.game_minutes`, so travel is modelled as waiting time.
 * Joining a line may hire drivers and leaving one may dismiss them, and both happen after the
 * vehicle's line pointer has changed.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "traffic/traffic_sim.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"

namespace {

// Depot distances closer than this count as equal when spares are ranked.
constexpr double SPARE_DISTANCE_GRAIN = 1e-6;

// Any currency other than gold or diamonds falls through to the plain money message.
std::string_view no_premium_key(std::string_view model_id) {
    const std::string_view currency = VehicleModels::info(model_id).currency;
    if (currency == VehicleModels::CURRENCY_GOLD) return "MSG_NO_GOLD";
    if (currency == VehicleModels::CURRENCY_DIAMONDS) return "MSG_NO_DIAMONDS";
    return "MSG_NO_MONEY";
}

}  // namespace

// ---- Purchase and sale ----

std::string TransitNetwork::purchase_problem(const Depot* depot, std::string_view model_id) const {
    // The result is a message key, empty when the purchase may go ahead. The first failing check
    // decides the message, so a full depot is reported before a lack of funds.
    const double now = _state.game_minutes;
    // A depot the network does not hold (a preview, one already removed) can take no vehicle.
    if (depot == nullptr || depot_index(depot) < 0 ||
        !depot->accepts(VehicleModels::type_of(model_id))) {
        return "MSG_WRONG_DEPOT";
    }
    if (!VehicleModels::available_now(model_id)) return "MSG_MODEL_UNAVAILABLE";
    if (depot->is_building(now)) return "MSG_DEPOT_BUILDING";
    if (depot->is_upgrading()) return "MSG_DEPOT_UPGRADING";
    if (depot->free_capacity() <= 0) return "MSG_DEPOT_FULL";
    if (!VehicleModels::can_afford(model_id, _state)) return std::string(no_premium_key(model_id));
    return {};
}

std::shared_ptr<Bus> TransitNetwork::_new_vehicle(std::string_view model_id) {
    auto bus = std::make_shared<Bus>(model_id);
    // The vehicle takes the counter's current value and the counter moves on, so a number is used
    // up even if the caller drops the vehicle.
    bus->number = _next_vehicle_number++;
    bus->plate = next_plate(bus->model_id);
    bus->bought_day = _state.get_days_elapsed();
    // Wear varies by up to a fifth around the model's figure: a model wear of 0.010 gives a
    // vehicle between 0.008 and 0.012 per day.
    bus->wear_per_day = bus->model().wear * fleet_rng.randf_range(0.8, 1.2);
    bus->status = Bus::PARKED;
    bus->line = nullptr;
    bus->busy_until = 0.0;
    return bus;
}

Bus* TransitNetwork::purchase_vehicle(Depot* depot, std::string_view model_id) {
    if (!purchase_problem(depot, model_id).empty()) return nullptr;
    // Payment comes before `_new_vehicle`, so a refused payment uses up no vehicle number or
    // plate.
    if (!VehicleModels::pay(model_id, _state)) return nullptr;
    std::shared_ptr<Bus> bus = _new_vehicle(model_id);
    buses.push_back(bus);
    _set_home_depot(*bus, depot);
    return bus.get();
}

bool TransitNetwork::sell_vehicle(Bus* bus) {
    const int index = bus_index(bus);
    // The index test must come first: a pointer that is not in the list, null included, is then
    // never dereferenced.
    if (index < 0 || !bus->is_available(_state.game_minutes)) return false;
    // Held until the end of the call: the caller's pointer is gone with the list entry.
    const std::shared_ptr<Bus> sold = buses[static_cast<std::size_t>(index)];
    _set_home_depot(*sold, nullptr);
    buses.erase(buses.begin() + index);
    _state.earn(VehicleModels::sell_price(sold->model_id), MonthRecord::SALES);
    return true;
}

// ---- Spares ----

std::vector<Bus*> TransitNetwork::spares_for(const TransitLine& line, double min_condition) const {
    const double now = _state.game_minutes;
    struct Ranked {
        Bus* bus;
        double distance;  // in grains; infinite without a depot
    };
    std::vector<Ranked> ranked;
    for (const auto& bus : buses) {
        if (bus->type != line.vehicle_type || !bus->is_available(now)) continue;
        // Written as a negated comparison so that a condition that is not a number is left out
        // too.
        if (!(bus->condition >= min_condition)) continue;
        // Rounding to whole grains, instead of comparing with a tolerance, keeps the sort order
        // consistent. Distances 12.0000001 and 12.0000004 both become 12000000 grains, so
        // condition decides between them.
        const double distance =
            bus->depot != nullptr
                ? std::round(bus->depot->distance_to_line(line) / SPARE_DISTANCE_GRAIN)
                : std::numeric_limits<double>::infinity();
        ranked.push_back({bus.get(), distance});
    }
    // Ties keep the fleet's order, so the same fleet always offers the same spare.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        // Two vehicles without a depot are both at infinity, which compares equal, so they too are
        // ranked by condition, best first.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.bus->condition > b.bus->condition;
    });
    std::vector<Bus*> result;
    result.reserve(ranked.size());
    for (const Ranked& r : ranked) result.push_back(r.bus);
    return result;
}

std::int64_t TransitNetwork::spare_count(VehicleType type) const {
    const double now = _state.game_minutes;
    return std::count_if(buses.begin(), buses.end(), [&](const auto& bus) {
        return bus->type == type && bus->is_available(now);
    });
}

double TransitNetwork::travel_minutes(const Bus& bus, const TransitLine* line) const {
    // Without an explicit line the vehicle's current one is used, so callers relying on that must
    // have `bus.line` set.
    const TransitLine* target = line != nullptr ? line : bus.line;
    if (bus.depot == nullptr || target == nullptr) return 0.0;
    const double speed = bus.vehicle.max_speed;
    // A body that cannot move would never arrive; it is treated as being there at once
    // rather than parking an infinite or undefined time in its busy clock.
    if (!(speed > 0.0) || !std::isfinite(speed)) return 0.0;
    // Distance over speed gives seconds, which the factor turns into game minutes: 120 units at
    // speed 10 are 12 seconds.
    return bus.depot->distance_to_line(*target) / speed * Balance::GAME_MINUTES_PER_SECOND;
}

// ---- Lines ----

bool TransitNetwork::assign_to_line(Bus& bus, TransitLine& line) {
    // Reset before the checks, so a refused assignment does not leave the previous call's hiring
    // figure behind.
    _last_drivers_hired = 0;
    const double now = _state.game_minutes;
    if (!bus.is_available(now) || bus.type != line.vehicle_type) return false;
    // The line's list needs a handle tied to the network's ownership; a vehicle the network does
    // not hold is refused before anything on it changes.
    const std::shared_ptr<Bus> shared = shared_bus(&bus);
    if (!shared) return false;
    bus.line = &line;
    line.buses.push_back(shared);
    // Must follow the assignment of `bus.line`, which `travel_minutes` reads here. At minute 600
    // with 12 minutes of travel the vehicle is busy until 612.
    bus.busy_until = now + travel_minutes(bus);
    _hire_drivers_if_short();
    if (bus.depot != nullptr) bus.depot->mark_redraw();
    return true;
}

Bus* TransitNetwork::assign_spare(TransitLine& line) {
    const std::vector<Bus*> spares = spares_for(line);
    if (spares.empty()) {
        _last_drivers_hired = 0;
        return nullptr;
    }
    // Only the top-ranked spare is tried; if it is refused, the result is null.
    return assign_to_line(*spares.front(), line) ? spares.front() : nullptr;
}

bool TransitNetwork::unassign(Bus& bus) {
    if (bus.line == nullptr) return false;
    const double now = _state.game_minutes;
    // Both values are taken first, because the steps below clear the traffic state, the status and
    // the line they depend on. A vehicle that was not out gets no travel time and is free from
    // now.
    const bool was_out = bus.in_traffic || bus.status == Bus::BROKEN;
    const double travel = was_out ? travel_minutes(bus) : 0.0;
    if (bus.in_traffic && _traffic != nullptr) bus.leave_traffic(*_traffic);
    // Entries whose vehicle no longer exists are swept out along with this one.
    std::erase_if(bus.line->buses, [&bus](const std::weak_ptr<Bus>& entry) {
        const auto held = entry.lock();
        return !held || held.get() == &bus;
    });
    bus.line = nullptr;
    // A vehicle in the workshop stays there; any other drives home as a spare.
    if (bus.status != Bus::REPAIR) {
        bus.status = Bus::PARKED;
        bus.vehicle.broken = false;
        bus.busy_until = now + travel;
    }
    _release_surplus_drivers();
    if (bus.depot != nullptr) bus.depot->mark_redraw();
    return true;
}

// ---- Workshop ----

void TransitNetwork::_charge_repair(const Bus& bus) {
    // The bill is the share of the full repair price that matches the lost condition: a price of
    // 2000 at condition 0.75 costs 500. The clamp keeps it between nothing and the full price.
    const double bill = static_cast<double>(VehicleModels::repair(bus.model_id, _state)) *
                        (1.0 - std::clamp(bus.condition, 0.0, 1.0));
    const std::string_view detail = bus.depot != nullptr ? bus.depot->expense_detail() : "garage";
    _state.charge(round_half_away(bill), MonthRecord::DEPOTS, detail);
}

bool TransitNetwork::send_to_maintenance(Bus& bus) {
    if (bus.status == Bus::REPAIR || bus.depot == nullptr) return false;
    // Vehicles out on the road take the separate `_send_to_repair` path; the steps below serve
    // only those standing parked or driving home. The line assignment is left alone here.
    if (bus.in_traffic || bus.status == Bus::BROKEN) {
        _send_to_repair(bus);
        return true;
    }
    bus.status = Bus::REPAIR;
    // A vehicle still driving home starts in the workshop when it arrives.
    bus.busy_until = std::max(bus.busy_until, _state.game_minutes);
    bus.repairs += 1;
    _charge_repair(bus);
    bus.depot->mark_redraw();
    return true;
}

// ---- Drivers ----

std::int64_t TransitNetwork::vehicles_needing_drivers() const {
    return std::count_if(buses.begin(), buses.end(),
                         [](const auto& bus) { return bus->needs_driver(); });
}

void TransitNetwork::_hire_drivers_if_short() {
    const std::int64_t missing = Staff::needed(vehicles_needing_drivers()) - staff.count;
    _last_drivers_hired = 0;
    if (missing <= 0) return;
    // One call hires at most one vehicle's worth of drivers, so a larger shortage is only partly
    // filled. The figure is stored for callers to read afterwards.
    _last_drivers_hired = std::min(missing, Balance::DRIVERS_PER_VEHICLE);
    staff.hire(_last_drivers_hired, _state.game_minutes);
}

void TransitNetwork::_release_surplus_drivers() {
    const std::int64_t surplus = staff.count - Staff::needed(vehicles_needing_drivers());
    // The lower bound turns a shortage into zero, and the upper one lets at most one vehicle's
    // worth of drivers go per call.
    const std::int64_t leaving =
        std::min(Balance::DRIVERS_PER_VEHICLE, std::max<std::int64_t>(surplus, 0));
    if (leaving > 0) staff.fire(leaving);
}

// ---- Picking ----

Bus* TransitNetwork::find_bus_at(Vec2 point, double max_distance) const {
    Bus* best = nullptr;
    double best_distance = 0.0;
    for (const auto& bus : buses) {
        // Vehicles outside traffic cannot be picked; if none lies within `max_distance`, limit
        // included, the result is null.
        if (!bus->in_traffic) continue;
        const double d = bus->world_position().distance_to(point);
        // Later vehicles are drawn on top, so they win a tie.
        if (d <= max_distance && (best == nullptr || d <= best_distance)) {
            best = bus.get();
            best_distance = d;
        }
    }
    return best;
}
