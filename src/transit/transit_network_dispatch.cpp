/*
 * Takes the vehicles through running, broken, repair and parked, and back onto the road.
 * `_update_fleet` settles the staff first, then the workshops, then each vehicle, and dispatches
 * last, so that dispatch sees this frame's driver numbers and freshly repaired vehicles.
 * `busy_until` is the shared clock: it ends the wait at the roadside and holds a parked vehicle
 * back until it may start.
 */
#include <algorithm>

#include "core/game_state.h"
#include "traffic/traffic_sim.h"
#include "transit/transit_network.h"

// ---- The fleet's share of a frame ----

void TransitNetwork::_update_fleet(double game_days) {
    const double now = _state.game_minutes;
    staff.advance(game_days, Staff::needed(vehicles_needing_drivers()), now);
    workers.advance(game_days, workers_needed(), now);
    for (const auto& depot : depots) depot->finish_onboarding(now);
    _sync_mechanics();
    // Mechanics are counted per depot, so the number that left is passed on to
    // `_remove_mechanics`.
    const std::int64_t left = mechanics.advance(game_days, mechanics_needed(), now);
    if (left > 0) _remove_mechanics(left);

    const bool mechanics_strike = mechanics.is_on_strike();
    for (std::size_t i = 0; i < depots.size(); ++i) {
        const std::shared_ptr<Depot> depot = depots[i];
        // Set before the repairs advance, so a strike that began this frame already applies to
        // them.
        depot->mechanics_on_strike = mechanics_strike;
        // Repairs are measured in hours: 0.01 game days make 0.24.
        for (const auto& repaired : depot->progress_repairs(game_days * 24.0, now)) {
            _finish_repair(*repaired);
        }
    }

    // By index and with the vehicle held: the signals fired here reach the
    // controller, and the list must not shift under the loop.
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::shared_ptr<Bus> bus = buses[i];
        // Copied from the setting for the type every frame, so a changed threshold reaches the
        // existing fleet too.
        bus->service_threshold = service_thresholds[TransitTypes::index_of(bus->type)];
        switch (bus->status) {
            case Bus::RUNNING:
                bus->wear(game_days);
                // A vehicle standing at a stop has its engine off: it never breaks down there.
                if (!bus->vehicle.held &&
                    fleet_rng.randf() < bus->breakdown_probability(game_days)) {
                    _break_down(*bus);
                }
                break;
            case Bus::BROKEN:
                if (now >= bus->busy_until) _send_to_repair(*bus);
                break;
            case Bus::REPAIR:
                // Towed off while no depot had room: it enters a workshop once one has.
                if (bus->depot == nullptr && _home_for_repair(*bus)) {
                    // The trip to the workshop starts now, and the bill that `_send_to_repair`
                    // left out for want of a depot is charged here. With a depot set, this branch
                    // is not taken again.
                    bus->busy_until = now + travel_minutes(*bus);
                    _charge_repair(*bus);
                }
                break;
            case Bus::PARKED:
                break;
        }
    }
    _dispatch_vehicles();
}

// ---- Breakdowns and the workshop ----

void TransitNetwork::_break_down(Bus& bus) {
    // The bus keeps its line and its place in traffic while it waits. Hours become minutes: a
    // breakdown at minute 600 with a two-hour wait ends at 720. The signal goes out last, when
    // handlers can see the finished state.
    bus.status = Bus::BROKEN;
    bus.vehicle.broken = true;
    bus.busy_until = _state.game_minutes + Balance::BREAKDOWN_HOURS * 60.0;
    bus.breakdowns += 1;
    vehicle_broke_down.emit(&bus);
}

bool TransitNetwork::_home_for_repair(Bus& bus) {
    if (bus.depot != nullptr) return true;
    Depot* depot = _nearest_depot_with_room(bus.type, bus.world_position());
    if (depot == nullptr) return false;
    _set_home_depot(bus, depot);
    // Reads the field again, so the answer reflects whether a home was really set.
    return bus.depot != nullptr;
}

// Without a usable spare the bus keeps its line and can return to it after the repair. Otherwise
// it loses the line for good and comes out of the workshop unassigned.
void TransitNetwork::_hand_line_to_spare(Bus& bus, TransitLine& line) {
    const std::vector<Bus*> spares = spares_for(line, Balance::SPARE_MIN_CONDITION);
    if (spares.empty()) return;
    Bus& spare = *spares.front();
    // The line stores weak pointers, so the spare's shared owner is needed; it is looked up before
    // anything changes, and a failure leaves both vehicles as they were.
    const std::shared_ptr<Bus> shared_spare = shared_bus(&spare);
    if (!shared_spare) return;
    // Removes this bus and, along the way, entries whose vehicle no longer exists.
    std::erase_if(line.buses, [&bus](const std::weak_ptr<Bus>& entry) {
        const auto held = entry.lock();
        return !held || held.get() == &bus;
    });
    bus.line = nullptr;
    spare.line = &line;
    line.buses.push_back(shared_spare);
    spare.busy_until = _state.game_minutes + travel_minutes(spare);
    vehicle_replaced.emit(&bus, &spare);
    if (spare.depot != nullptr) spare.depot->mark_redraw();
}

void TransitNetwork::_send_to_repair(Bus& bus) {
    const double now = _state.game_minutes;
    // A vehicle without a home goes to the nearest depot that has room; with
    // none it leaves the road all the same, unbilled, and waits in REPAIR
    // until a depot can take it.
    const bool homed = _home_for_repair(bus);
    // Line and travel time are taken before the bus leaves traffic and before a spare may take
    // over the line.
    TransitLine* line = bus.line;
    const double travel = travel_minutes(bus);
    if (bus.in_traffic && _traffic != nullptr) bus.leave_traffic(*_traffic);
    bus.vehicle.broken = false;
    bus.status = Bus::REPAIR;
    bus.busy_until = now + travel;
    bus.repairs += 1;
    bus.repair_approved = auto_repair;
    if (homed) _charge_repair(bus);
    if (line != nullptr) _hand_line_to_spare(bus, *line);
    if (bus.depot != nullptr) bus.depot->mark_redraw();
}

void TransitNetwork::_finish_repair(Bus& bus) {
    const double now = _state.game_minutes;
    bus.condition = 1.0;
    bus.status = Bus::PARKED;
    // A bus that still has a line needs the way back before dispatch may start it; one without is
    // free at once.
    bus.busy_until = bus.line != nullptr ? now + travel_minutes(bus) : now;
    if (bus.depot != nullptr) bus.depot->mark_redraw();
}

// ---- Dispatch ----

void TransitNetwork::_park(Bus& bus) {
    if (bus.in_traffic && _traffic != nullptr) bus.leave_traffic(*_traffic);
    bus.status = Bus::PARKED;
    if (bus.depot != nullptr) bus.depot->mark_redraw();
}

bool TransitNetwork::_return_to_line(Bus& bus) {
    TransitLine* line = bus.line;
    if (line == nullptr || _traffic == nullptr || line->stops.empty()) return false;
    const std::size_t count = line->stops.size();
    const auto& marks = line->stop_marks();
    // Marks are looked up by stop index, so a list of another length cannot be used and the bus
    // stays parked.
    if (marks.size() != count) return false;
    const auto& pieces = line->pieces();
    const std::size_t first =
        bus.depot != nullptr ? static_cast<std::size_t>(bus.depot->nearest_stop_index(*line)) : 0;
    // Tries the stops in route order from the one nearest the depot, wrapping round: from stop 3
    // of 5 the order is 3, 4, 0, 1, 2. A stop with no lane, no room or a refused start is passed
    // over.
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (first + k) % count;
        const StopMark& mark = marks[index];
        if (mark.piece >= pieces.size() || pieces[mark.piece].lane == nullptr) continue;
        if (!_traffic->has_room(pieces[mark.piece].lane, mark.distance, bus.vehicle.length))
            continue;
        if (!bus.start(*line, *_traffic, static_cast<std::int64_t>(index))) continue;
        if (bus.depot != nullptr) bus.depot->mark_redraw();
        return true;
    }
    return false;
}

void TransitNetwork::_dispatch_vehicles() {
    const double now = _state.game_minutes;
    const std::int64_t allowed = staff.running_allowed();
    // Broken vehicles count against the allowance too, so a breakdown does not free a driver for
    // another bus.
    std::int64_t active = std::count_if(buses.begin(), buses.end(), [](const auto& bus) {
        return bus->status == Bus::RUNNING || bus->status == Bus::BROKEN;
    });
    if (active > allowed) {
        // The last vehicles bought are the first sent home.
        bool parked = false;
        // With 7 active and 5 allowed, the last two running vehicles are parked; broken ones are
        // skipped. The index is tested before it is lowered, which keeps the unsigned counter from
        // wrapping inside the loop.
        for (std::size_t i = buses.size(); i-- > 0 && active > allowed;) {
            if (buses[i]->status != Bus::RUNNING) continue;
            _park(*buses[i]);
            --active;
            parked = true;
        }
        // During a strike no signal is sent for the vehicles sent home.
        if (parked && !staff.is_on_strike()) vehicles_idle.emit(waiting_vehicle_count());
        return;
    }
    for (std::size_t i = 0; i < buses.size() && active < allowed; ++i) {
        Bus& bus = *buses[i];
        // A vehicle that finds no place below stays parked and is tried again next frame.
        if (bus.status != Bus::PARKED || bus.line == nullptr || bus.busy_until > now) continue;
        if (_return_to_line(bus)) ++active;
    }
}

// ---- Counts ----

std::int64_t TransitNetwork::waiting_vehicle_count() const {
    return std::count_if(buses.begin(), buses.end(), [](const auto& bus) {
        return bus->status == Bus::PARKED && bus->line != nullptr;
    });
}

std::array<std::int64_t, Bus::STATUS_COUNT> TransitNetwork::fleet_counts(
    const std::vector<Bus*>& list) {
    // Counts are indexed by status value; null entries and values outside the range are skipped.
    std::array<std::int64_t, Bus::STATUS_COUNT> counts{};
    for (const Bus* bus : list) {
        if (bus == nullptr) continue;
        const int status = static_cast<int>(bus->status);
        if (status >= 0 && status < Bus::STATUS_COUNT) ++counts[static_cast<std::size_t>(status)];
    }
    return counts;
}

double TransitNetwork::average_condition_of(const std::vector<Bus*>& list) {
    double sum = 0.0;
    std::size_t count = 0;
    for (const Bus* bus : list) {
        if (bus == nullptr) continue;
        sum += bus->condition;
        ++count;
    }
    // The value -1 marks a list without vehicles, which keeps it apart from a fleet at condition
    // 0.
    return count == 0 ? -1.0 : sum / static_cast<double>(count);
}

std::int64_t TransitNetwork::total_mechanics() const {
    std::int64_t total = 0;
    for (const auto& depot : depots) total += depot->mechanics;
    return total;
}

std::int64_t TransitNetwork::mechanics_monthly_wages() const {
    return total_mechanics() * mechanics.wage;
}
