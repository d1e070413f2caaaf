#include "transit/fleet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/json_fields.h"
#include "platform/number_rules.h"
#include "platform/text_format.h"
#include "traffic/traffic_sim.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/handle.h"
#include "transit/network_context.h"
#include "transit/staff_office.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

namespace {

// Depot distances closer than this count as equal when spares are ranked.
constexpr double SPARE_DISTANCE_GRAIN = 1e-6;
// Plate series run from A to Z.
constexpr std::int64_t LAST_PLATE_SERIES = 'Z' - 'A';
constexpr std::int64_t PLATE_COUNT_STEP_BACK = Balance::PLATE_NUMBERS * 1'000'000;

std::string_view no_premium_key(std::string_view model_id) {
    const std::string_view currency = VehicleModels::info(model_id).currency;
    if (currency == VehicleModels::CURRENCY_GOLD) return "MSG_NO_GOLD";
    if (currency == VehicleModels::CURRENCY_DIAMONDS) return "MSG_NO_DIAMONDS";
    return "MSG_NO_MONEY";
}

}  // namespace

// ---- The list ----

std::shared_ptr<Bus> Fleet::shared(const Bus* bus) const {
    const int i = index_of(bus);
    return i >= 0 ? _buses[static_cast<std::size_t>(i)] : nullptr;
}

int Fleet::index_of(const Bus* bus) const {
    if (bus == nullptr) return -1;
    for (std::size_t i = 0; i < _buses.size(); ++i) {
        if (_buses[i].get() == bus) return static_cast<int>(i);
    }
    return -1;
}

std::vector<Bus*> Fleet::bus_list() const {
    std::vector<Bus*> out;
    out.reserve(_buses.size());
    for (const auto& b : _buses) out.push_back(b.get());
    return out;
}

void Fleet::adopt(std::shared_ptr<Bus> bus) {
    if (!bus || index_of(bus.get()) >= 0) return;
    _buses.push_back(std::move(bus));
}

// The scene closes: no object may keep a pointer into another, so whatever
// outlives the network (a body still in traffic) finds nothing behind it.
void Fleet::clear_links(TrafficSim* traffic) {
    for (const auto& bus : _buses) {
        if (bus->in_traffic && traffic != nullptr) bus->leave_traffic(*traffic);
        bus->line.reset();
        bus->depot.reset();
        bus->vehicle.owner = nullptr;
    }
    _buses.clear();
}

// ---- Purchase and sale ----

std::string Fleet::purchase_problem(const Depot* depot, std::string_view model_id) const {
    const GameState& state = _context.state;
    const double now = state.game_minutes;
    // A depot the network does not hold (a preview) can take no vehicle.
    if (depot == nullptr || _depots.index_of(depot) < 0 ||
        !depot->accepts(VehicleModels::type_of(model_id))) {
        return "MSG_WRONG_DEPOT";
    }
    if (!VehicleModels::available_on(model_id, _context.device_date()))
        return "MSG_MODEL_UNAVAILABLE";
    if (depot->is_building(now)) return "MSG_DEPOT_BUILDING";
    if (depot->is_upgrading()) return "MSG_DEPOT_UPGRADING";
    if (depot->free_capacity() <= 0) return "MSG_DEPOT_FULL";
    if (!VehicleModels::can_afford(model_id, state)) return std::string(no_premium_key(model_id));
    return {};
}

void Fleet::set_next_vehicle_number(std::int64_t number) {
    _next_vehicle_number = std::clamp<std::int64_t>(number, 1, SavedRange::COUNT);
}

// Numbers count up. At the end of the range a saved number is held to comes
// the lowest number no vehicle carries: every vehicle keeps one of its own,
// and a save reads back the numbers it wrote.
std::int64_t Fleet::issue_vehicle_number() {
    if (_next_vehicle_number < SavedRange::COUNT) return _next_vehicle_number++;
    std::vector<std::int64_t> taken;
    for (const auto& bus : _buses) taken.push_back(bus->number);
    std::sort(taken.begin(), taken.end());
    std::int64_t lowest = 1;
    for (const std::int64_t number : taken) {
        if (number > lowest) break;
        if (number == lowest) ++lowest;
    }
    return lowest;
}

std::shared_ptr<Bus> Fleet::_new_vehicle(std::string_view model_id) {
    auto bus = std::make_shared<Bus>(model_id);
    bus->number = issue_vehicle_number();
    bus->plate = next_plate(bus->model_id);
    bus->bought_day = _context.state.get_days_elapsed();
    bus->wear_per_day = bus->model().wear * _context.fleet_rng.randf_range(0.8, 1.2);
    bus->status = Bus::PARKED;
    bus->line.reset();
    bus->busy_until = 0.0;
    return bus;
}

Bus* Fleet::purchase(Depot* depot, std::string_view model_id) {
    if (!purchase_problem(depot, model_id).empty()) return nullptr;
    if (!VehicleModels::pay(model_id, _context.state)) return nullptr;
    std::shared_ptr<Bus> bus = _new_vehicle(model_id);
    _buses.push_back(bus);
    set_home_depot(*bus, depot);
    return bus.get();
}

bool Fleet::sell(Bus* bus) {
    const int index = index_of(bus);
    if (index < 0 || !bus->is_available(_context.state.game_minutes)) return false;
    // Held until the end of the call: the caller's pointer is gone with the list entry.
    const std::shared_ptr<Bus> sold = _buses[static_cast<std::size_t>(index)];
    set_home_depot(*sold, nullptr);
    _buses.erase(_buses.begin() + index);
    _context.state.earn(VehicleModels::sell_price(sold->model_id), MonthRecord::SALES);
    return true;
}

void Fleet::set_home_depot(Bus& bus, Depot* depot) {
    if (const auto old = bus.depot.lock()) old->remove_vehicle(&bus);
    bus.depot.reset();
    if (depot == nullptr) return;
    // The depot keeps weak references, so only a vehicle of this fleet can live there.
    const std::shared_ptr<Bus> held = shared(&bus);
    if (!held) return;
    depot->add_vehicle(held);
    depot->mark_redraw();
    bus.depot = depot->weak_from_this();
}

// Regular plates run in series of PLATE_NUMBERS per letter, A to Z; the
// last series never ends. Seasonal models carry their own prefix and a plain
// running number.
std::string Fleet::next_plate(std::string_view model_id) {
    const Balance::VehicleModelRow& row = VehicleModels::info(model_id);
    const std::string prefix{row.plate ? *row.plate : Balance::plate_letter_of(row.type)};
    // The count never runs past the range a loaded one is held to, so a save
    // reads back the count it wrote: at the end it steps back a whole number
    // of series, and the last series' numbers keep turning.
    std::int64_t& count = _plate_counts[prefix];
    if (count >= SavedRange::COUNT) count -= PLATE_COUNT_STEP_BACK;
    const std::int64_t n = ++count;
    if (row.plate) return format("%s-%03d", prefix, n);
    const std::int64_t series = std::min((n - 1) / Balance::PLATE_NUMBERS, LAST_PLATE_SERIES);
    const std::string letter(1, static_cast<char>('A' + series));
    return format("%s%s-%03d", prefix, letter, (n - 1) % Balance::PLATE_NUMBERS + 1);
}

// ---- Spares ----

std::vector<Bus*> Fleet::spares_for(const TransitLine& line, double min_condition) const {
    const double now = _context.state.game_minutes;
    struct Ranked {
        Bus* bus;
        double distance;  // in grains; infinite without a depot
    };
    std::vector<Ranked> ranked;
    for (const auto& bus : _buses) {
        if (bus->type != line.vehicle_type || !bus->is_available(now)) continue;
        if (!(bus->condition >= min_condition)) continue;
        const auto home = bus->depot.lock();
        const double distance =
            home ? std::round(home->distance_to_line(line) / SPARE_DISTANCE_GRAIN)
                 : std::numeric_limits<double>::infinity();
        ranked.push_back({bus.get(), distance});
    }
    // Ties keep the fleet's order, so the same fleet always offers the same spare.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.bus->condition > b.bus->condition;
    });
    std::vector<Bus*> result;
    result.reserve(ranked.size());
    for (const Ranked& r : ranked) result.push_back(r.bus);
    return result;
}

std::int64_t Fleet::spare_count(VehicleType type) const {
    const double now = _context.state.game_minutes;
    return std::count_if(_buses.begin(), _buses.end(), [&](const auto& bus) {
        return bus->type == type && bus->is_available(now);
    });
}

double Fleet::travel_minutes(const Bus& bus, const TransitLine* line) const {
    const auto own = line != nullptr ? nullptr : bus.line.lock();
    const TransitLine* target = line != nullptr ? line : own.get();
    const auto home = bus.depot.lock();
    if (!home || target == nullptr) return 0.0;
    const double speed = bus.vehicle.max_speed;
    // A body that cannot move would never arrive; it is treated as being there at once
    // rather than parking an infinite or undefined time in its busy clock.
    if (!(speed > 0.0) || !std::isfinite(speed)) return 0.0;
    return home->distance_to_line(*target) / speed * Balance::GAME_MINUTES_PER_SECOND;
}

// ---- Lines ----

bool Fleet::assign(Bus& bus, TransitLine& line) {
    _staff.forget_drivers_hired();
    const double now = _context.state.game_minutes;
    if (!bus.is_available(now) || bus.type != line.vehicle_type) return false;
    const std::shared_ptr<Bus> held = shared(&bus);
    // Only a line the network holds can take vehicles: the vehicle keeps a handle to it.
    if (!held || line.weak_from_this().expired()) return false;
    bus.line = line.weak_from_this();
    line.buses.push_back(held);
    bus.busy_until = now + travel_minutes(bus);
    _staff.hire_drivers_if_short(Staff::needed(vehicles_needing_drivers()));
    bus.redraw_depot();
    return true;
}

Bus* Fleet::assign_spare(TransitLine& line) {
    const std::vector<Bus*> spares = spares_for(line);
    if (spares.empty()) {
        _staff.forget_drivers_hired();
        return nullptr;
    }
    return assign(*spares.front(), line) ? spares.front() : nullptr;
}

bool Fleet::unassign(Bus& bus) {
    const std::shared_ptr<TransitLine> line = bus.line.lock();
    if (!line) return false;
    const double now = _context.state.game_minutes;
    const bool was_out = bus.in_traffic || bus.status == Bus::BROKEN;
    const double travel = was_out ? travel_minutes(bus) : 0.0;
    if (bus.in_traffic && _context.traffic != nullptr) bus.leave_traffic(*_context.traffic);
    std::erase_if(line->buses, [&bus](const std::weak_ptr<Bus>& entry) {
        return entry.expired() || handle::names(entry, bus);
    });
    bus.line.reset();
    bus.waiting_for_room = false;
    // A vehicle in the workshop stays there; any other drives home as a spare.
    if (bus.status != Bus::REPAIR) {
        bus.status = Bus::PARKED;
        bus.vehicle.broken = false;
        bus.busy_until = now + travel;
    }
    _staff.release_surplus_drivers(Staff::needed(vehicles_needing_drivers()));
    bus.redraw_depot();
    return true;
}

void Fleet::forget_destination(StopId stop) {
    for (const auto& bus : _buses) bus->forget_destination(stop);
}

// ---- Questions ----

Bus* Fleet::find_at(Vec2 point, double max_distance) const {
    Bus* best = nullptr;
    double best_distance = 0.0;
    for (const auto& bus : _buses) {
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

std::int64_t Fleet::vehicles_needing_drivers() const {
    return std::count_if(_buses.begin(), _buses.end(),
                         [](const auto& bus) { return bus->needs_driver(); });
}

std::int64_t Fleet::waiting_count() const {
    return std::count_if(_buses.begin(), _buses.end(), [](const auto& bus) {
        return bus->status == Bus::PARKED && !bus->line.expired();
    });
}

double Fleet::average_condition(VehicleType type) const {
    double sum = 0.0;
    std::size_t n = 0;
    for (const auto& bus : _buses) {
        if (bus->type != type) continue;
        sum += bus->condition;
        ++n;
    }
    return n == 0 ? -1.0 : sum / static_cast<double>(n);
}

std::array<std::int64_t, Bus::STATUS_COUNT> Fleet::status_counts(const std::vector<Bus*>& list) {
    std::array<std::int64_t, Bus::STATUS_COUNT> counts{};
    for (const Bus* bus : list) {
        if (bus == nullptr) continue;
        const int status = static_cast<int>(bus->status);
        if (status >= 0 && status < Bus::STATUS_COUNT) ++counts[static_cast<std::size_t>(status)];
    }
    return counts;
}

double Fleet::average_condition_of(const std::vector<Bus*>& list) {
    double sum = 0.0;
    std::size_t count = 0;
    for (const Bus* bus : list) {
        if (bus == nullptr) continue;
        sum += bus->condition;
        ++count;
    }
    return count == 0 ? -1.0 : sum / static_cast<double>(count);
}

// ---- Service settings ----

double Fleet::service_threshold(VehicleType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < _service_thresholds.size() ? _service_thresholds[index]
                                              : Balance::SERVICE_THRESHOLD;
}

void Fleet::set_service_threshold(VehicleType type, double value) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= _service_thresholds.size() || !std::isfinite(value)) return;
    _service_thresholds[index] =
        std::clamp(nearest_multiple(value, Balance::SERVICE_THRESHOLD_STEP),
                   Balance::SERVICE_THRESHOLD_MIN, Balance::SERVICE_THRESHOLD_MAX);
}

void Fleet::restore_service_threshold(VehicleType type, double value) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= _service_thresholds.size() || !std::isfinite(value)) return;
    _service_thresholds[index] =
        std::clamp(value, Balance::SERVICE_THRESHOLD_MIN, Balance::SERVICE_THRESHOLD_MAX);
}

// Repairs held back while the switch was off are released all at once.
void Fleet::set_auto_repair(bool on) {
    _auto_repair = on;
    if (!on) return;
    for (const auto& bus : _buses) bus->repair_approved = true;
}
