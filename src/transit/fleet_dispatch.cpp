/*
 * Moves the fleet's vehicles between parked, running, broken and in repair. An update advances the
 * workshops first, then wears and checks the vehicles, and ends in dispatch, which fits the number
 * on the road to what the drivers allow; advance_running separately moves the running ones and
 * sends off those that ask for service. Breakdowns and service requests both lead to
 * send_to_repair, which may pass the line to a spare. The steps share one clock per vehicle,
 * busy_until in game minutes: before it is reached, a broken vehicle is not towed and a parked one
 * is not sent out.
 */
#include "transit/fleet_dispatch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/number_rules.h"
#include "traffic/traffic_sim.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/fleet.h"
#include "transit/handle.h"
#include "transit/network_context.h"
#include "transit/staff_office.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

// ---- The fleet's share of a frame ----

void FleetDispatch::update(double game_days) {
    const double now = _context.state.game_minutes;
    // By index and with the depot or vehicle held: the signals fired here
    // reach the controller, and the lists must not shift under the loops.
    const auto& depots = _depots.depots();
    for (std::size_t i = 0; i < depots.size(); ++i) {
        const std::shared_ptr<Depot> depot = depots[i];
        // Repairs progress in game hours, while now is in game minutes: 0.01 game days go in as
        // 0.24 hours.
        for (const auto& repaired : depot->progress_repairs(game_days * 24.0, now)) {
            finish_repair(*repaired);
        }
    }

    const auto& buses = _fleet.buses();
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::shared_ptr<Bus> bus = buses[i];
        // Copied anew on each update, so a changed setting reaches vehicles already in service.
        bus->service_threshold = _fleet.service_threshold(bus->type);
        switch (bus->status) {
            case Bus::RUNNING:
                bus->wear(game_days);
                // A vehicle standing at a stop has its engine off: it never breaks down there.
                if (!bus->vehicle.held &&
                    _context.fleet_rng.randf() < bus->breakdown_probability(game_days)) {
                    break_down(*bus);
                }
                break;
            case Bus::BROKEN:
                if (now >= bus->busy_until) send_to_repair(*bus);
                break;
            case Bus::REPAIR:
                // Towed off while no depot had room: it enters a workshop once one has.
                if (bus->depot.expired() && _home_for_repair(*bus)) {
                    // If a spare has taken over the line, there is none to measure to:
                    // travel_minutes gives 0 and the busy clock ends now.
                    bus->busy_until = now + _fleet.travel_minutes(*bus);
                    _charge_repair(*bus);
                }
                break;
            case Bus::PARKED:
                break;
        }
    }
    dispatch();
}

void FleetDispatch::advance_running(double dt) {
    const auto& buses = _fleet.buses();
    for (std::size_t i = 0; i < buses.size(); ++i) {
        // Held as in update, because send_to_repair can fire the replacement signal.
        const std::shared_ptr<Bus> bus = buses[i];
        if (bus->status != Bus::RUNNING) continue;
        bus->advance(dt, _context.state);
        bus->update_satisfaction(dt);
        if (bus->service_requested) send_to_repair(*bus);
    }
}

// ---- Breakdowns and the workshop ----

void FleetDispatch::break_down(Bus& bus) {
    bus.status = Bus::BROKEN;
    bus.vehicle.broken = true;
    // Until update finds this time reached, the vehicle stays on the road and dispatch counts it
    // as active.
    bus.busy_until = _context.state.game_minutes + Balance::BREAKDOWN_HOURS * 60.0;
    bus.breakdowns += 1;
    _vehicle_broke_down.emit(&bus);
}

void FleetDispatch::_charge_repair(const Bus& bus) {
    GameState& state = _context.state;
    // The bill grows with the wear: at a repair price of 1000, condition 0.35 costs 650 and
    // condition 1 nothing. It has to be drawn up before finish_repair resets the condition.
    const double bill = static_cast<double>(VehicleModels::repair(bus.model_id, state)) *
                        (1.0 - std::clamp(bus.condition, 0.0, 1.0));
    const auto home = bus.depot.lock();
    const std::string_view detail = home ? home->expense_detail() : "garage";
    state.charge(round_half_away(bill), MonthRecord::DEPOTS, detail);
}

// Refuses a vehicle already in repair or without a depot. One on the road or broken may lose its
// line to a spare through send_to_repair; a parked one keeps its line during the repair.
bool FleetDispatch::send_to_maintenance(Bus& bus) {
    if (bus.status == Bus::REPAIR || bus.depot.expired()) return false;
    if (bus.in_traffic || bus.status == Bus::BROKEN) {
        send_to_repair(bus);
        return true;
    }
    bus.status = Bus::REPAIR;
    bus.waiting_for_room = false;
    // A vehicle still driving home starts in the workshop when it arrives.
    bus.busy_until = std::max(bus.busy_until, _context.state.game_minutes);
    bus.repairs += 1;
    _charge_repair(bus);
    bus.redraw_depot();
    return true;
}

bool FleetDispatch::_home_for_repair(Bus& bus) {
    if (!bus.depot.expired()) return true;
    Depot* depot = _depots.nearest_with_room(bus.type, bus.world_position());
    if (depot == nullptr) return false;
    _fleet.set_home_depot(bus, depot);
    // Asked again because set_home_depot leaves a vehicle homeless when the fleet does not list
    // it.
    return !bus.depot.expired();
}

void FleetDispatch::_hand_line_to_spare(Bus& bus, TransitLine& line) {
    const std::vector<Bus*> spares = _fleet.spares_for(line, Balance::SPARE_MIN_CONDITION);
    // Without a spare in good enough condition the vehicle keeps its line, and finish_repair
    // readies it to go back there.
    if (spares.empty()) return;
    Bus& spare = *spares.front();
    const std::shared_ptr<Bus> shared_spare = _fleet.shared(&spare);
    if (!shared_spare) return;
    // Expired handles are swept out along with this vehicle's own.
    std::erase_if(line.buses, [&bus](const std::weak_ptr<Bus>& entry) {
        return entry.expired() || handle::names(entry, bus);
    });
    bus.line.reset();
    // Must come before travel_minutes, which measures to the spare's own line. The spare then
    // stays parked until dispatch sends it out.
    spare.line = line.weak_from_this();
    line.buses.push_back(shared_spare);
    spare.busy_until = _context.state.game_minutes + _fleet.travel_minutes(spare);
    _vehicle_replaced.emit(&bus, &spare);
    spare.redraw_depot();
}

void FleetDispatch::send_to_repair(Bus& bus) {
    const double now = _context.state.game_minutes;
    // A vehicle without a home goes to the nearest depot that has room; with
    // none it leaves the road all the same, unbilled, and waits in REPAIR
    // until a depot can take it.
    const bool homed = _home_for_repair(bus);
    const std::shared_ptr<TransitLine> line = bus.line.lock();
    // Read while the vehicle still has its line: once _hand_line_to_spare has cleared it,
    // travel_minutes would return 0.
    const double travel = _fleet.travel_minutes(bus);
    if (bus.in_traffic && _context.traffic != nullptr) bus.leave_traffic(*_context.traffic);
    bus.vehicle.broken = false;
    bus.status = Bus::REPAIR;
    bus.waiting_for_room = false;
    bus.busy_until = now + travel;
    bus.repairs += 1;
    // With automatic repairs off the vehicle goes in unapproved; switching them on approves the
    // whole fleet at once.
    bus.repair_approved = _fleet.auto_repair();
    if (homed) _charge_repair(bus);
    if (line != nullptr) _hand_line_to_spare(bus, *line);
    bus.redraw_depot();
}

void FleetDispatch::finish_repair(Bus& bus) {
    const double now = _context.state.game_minutes;
    bus.condition = 1.0;
    bus.status = Bus::PARKED;
    // A vehicle that kept its line must first cover the way there before dispatch may start it; a
    // spare is free at once.
    bus.busy_until = !bus.line.expired() ? now + _fleet.travel_minutes(bus) : now;
    bus.redraw_depot();
}

// ---- Dispatch ----

void FleetDispatch::_park(Bus& bus) {
    if (bus.in_traffic && _context.traffic != nullptr) bus.leave_traffic(*_context.traffic);
    // The line and the busy clock stay untouched, so dispatch can send the vehicle out again once
    // the drivers allow it.
    bus.status = Bus::PARKED;
    bus.redraw_depot();
}

// Tries the stops in a circle from the one nearest the home depot: with 4 stops and first at 2,
// the order is 2, 3, 0, 1. The first stop with room where the start succeeds is taken; on false
// the vehicle stays parked.
bool FleetDispatch::_return_to_line(Bus& bus) {
    const std::shared_ptr<TransitLine> line = bus.line.lock();
    TrafficSim* traffic = _context.traffic;
    if (line == nullptr || traffic == nullptr || line->stops.empty()) return false;
    const std::size_t count = line->stops.size();
    const auto& marks = line->stop_marks();
    // Marks and stops are matched by index, so the counts must agree.
    if (marks.size() != count) return false;
    const auto& pieces = line->pieces();
    const auto home = bus.depot.lock();
    const std::size_t first = home ? static_cast<std::size_t>(home->nearest_stop_index(*line)) : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (first + k) % count;
        const StopMark& mark = marks[index];
        if (mark.piece >= pieces.size() || pieces[mark.piece].lane == nullptr) continue;
        if (!traffic->has_room(pieces[mark.piece].lane, mark.distance, bus.vehicle.length))
            continue;
        if (!bus.start(*line, *traffic, static_cast<std::int64_t>(index))) continue;
        bus.redraw_depot();
        return true;
    }
    return false;
}

void FleetDispatch::dispatch() {
    const double now = _context.state.game_minutes;
    const Staff& drivers = _staff.drivers();
    const std::int64_t allowed = drivers.running_allowed();
    const auto& buses = _fleet.buses();
    // Broken vehicles use up the allowance too, but only running ones can be parked below. With 5
    // allowed, 6 running and 1 broken make 7, so the last two running ones in the list go home.
    std::int64_t active = std::count_if(buses.begin(), buses.end(), [](const auto& bus) {
        return bus->status == Bus::RUNNING || bus->status == Bus::BROKEN;
    });
    if (active > allowed) {
        // The last vehicles bought are the first sent home.
        bool parked = false;
        for (std::size_t i = buses.size(); i-- > 0 && active > allowed;) {
            if (buses[i]->status != Bus::RUNNING) continue;
            _park(*buses[i]);
            --active;
            parked = true;
        }
        // The count covers every parked vehicle with a line, not just those parked here.
        if (parked && !drivers.is_on_strike()) _vehicles_idle.emit(_fleet.waiting_count());
        return;
    }
    for (std::size_t i = 0; i < buses.size() && active < allowed; ++i) {
        Bus& bus = *buses[i];
        if (bus.status != Bus::PARKED || bus.line.expired() || bus.busy_until > now) continue;
        // A vehicle that finds no room uses up no allowance, so the next one gets its turn and
        // this one is tried again at the next dispatch.
        if (_return_to_line(bus)) ++active;
    }
}
