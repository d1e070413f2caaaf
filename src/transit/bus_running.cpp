// The stop cycle of a vehicle on its line: entering and leaving traffic,
// arriving, setting down, boarding, dwelling, spacing and departing.

#include <algorithm>
#include <limits>

#include "core/game_state.h"
#include "platform/number_rules.h"
#include "traffic/traffic_sim.h"
#include "transit/bus.h"
#include "transit/handle.h"
#include "transit/transit_line.h"
#include "transit/vehicle_models.h"

namespace {

// Equal means the same lanes in the same order with exactly equal ends. There is no tolerance, so
// a route whose ends differ in the last digit counts as a changed one.
bool same_pieces(const PieceList& a, const std::vector<RoutePiece>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].lane != b[i].lane || a[i].from != b[i].from || a[i].to != b[i].to ||
            a[i].reverse != b[i].reverse)
            return false;
    }
    return true;
}

// The line's route as a list the body can hold. Vehicles of one line share
// one list; a line that changed its route gets a new one, never an edited one.
SharedPieces route_of(const TransitLine& line, const Bus& self) {
    // The other vehicles are asked before this one's own list, so a vehicle holding an equal copy
    // gives it up for the shared one.
    for (const auto& weak : line.buses) {
        const auto other = weak.lock();
        if (!other || handle::same(weak, self.weak_from_this()) || !other->vehicle.pieces) continue;
        if (same_pieces(*other->vehicle.pieces, line.pieces())) return other->vehicle.pieces;
    }
    if (self.vehicle.pieces && same_pieces(*self.vehicle.pieces, line.pieces()))
        return self.vehicle.pieces;
    return std::make_shared<const PieceList>(line.pieces());
}

}  // namespace

// A line a vehicle can run on: stops, a mark for each, and a route. Without
// them the stop index has nothing to count round.
bool Bus::_line_ready(const TransitLine& l) const {
    // start and _depart index the marks with a stop index and no further check of their own, so
    // both lists must be equally long.
    return !l.stops.empty() && l.stop_marks().size() == l.stops.size() && !l.pieces().empty();
}

std::size_t Bus::_stop_count() const {
    const auto held = line.lock();
    return held ? held->stops.size() : 0;
}

// Null when the line is gone, the index is out of range or the stop no longer exists. The pointer
// keeps nothing alive, so it is for use at once and not for storing.
Stop* Bus::_stop_at(std::int64_t index) const {
    const auto held = line.lock();
    if (!held || index < 0 || static_cast<std::size_t>(index) >= held->stops.size()) return nullptr;
    return held->stops[static_cast<std::size_t>(index)].stop.lock().get();
}

// Each check that can refuse comes before the first member is written, so a false return leaves
// the vehicle as it was.
bool Bus::start(TransitLine& line_to_serve, TrafficSim& sim, std::int64_t stop, bool needs_room) {
    // Only a line the network holds can be served: the vehicle keeps a handle to it.
    if (line_to_serve.weak_from_this().expired() || !_line_ready(line_to_serve)) return false;
    const std::int64_t count = static_cast<std::int64_t>(line_to_serve.stops.size());
    const std::int64_t index = pos_mod(stop, count);
    const StopMark& mark = line_to_serve.stop_marks()[static_cast<std::size_t>(index)];
    const auto& pieces = line_to_serve.pieces();
    if (mark.piece >= pieces.size() || pieces[mark.piece].lane == nullptr) return false;
    if (needs_room && !sim.has_room(pieces[mark.piece].lane, mark.distance, vehicle.length))
        return false;

    line = line_to_serve.weak_from_this();
    vehicle.pieces = route_of(line_to_serve, *this);
    vehicle.broken = false;
    _stop_index = index;
    const int piece = static_cast<int>(mark.piece);
    sim.add_vehicle_at(vehicle, piece, mark.distance);
    // Already held on its own mark, it arrives at its next advance and boards
    // as if it had just driven up.
    vehicle.hold_at(piece, mark.distance);
    vehicle.held = true;
    _state = DRIVING;
    status = RUNNING;
    waiting_for_room = false;
    in_traffic = true;
    service_requested = false;
    return true;
}

// Riders of a vehicle standing at a live stop go back to its queue, which empties the lists, so
// the loss counted next is zero. Otherwise everyone still on board is counted as lost. Line, stop
// index and status stay as they are.
void Bus::leave_traffic(TrafficSim& sim) {
    if (!in_traffic) return;
    if (_state == AT_STOP) {
        if (Stop* stop = _stop_at(_stop_index)) _return_passengers(*stop);
    }
    rider_tally.lose(RiderTally::LEFT_BETWEEN_STOPS, passenger_count());
    onboard.clear();
    transfers.clear();
    sim.remove_vehicle(vehicle);
    vehicle.release();
    vehicle.broken = false;
    vehicle.speed = 0.0;
    in_traffic = false;
    service_requested = false;
    _state = DRIVING;
}

// One step of a two-state cycle. While driving, it waits until the body is held at its mark and
// then arrives; at a stop it counts the dwell down, holds for spacing if the line asks, and
// departs. The advance that arrives takes nothing off the dwell.
void Bus::advance(double dt_sim, GameState& state) {
    if (!in_traffic || status != RUNNING) return;
    const auto served = line.lock();
    if (!served || !_line_ready(*served)) return;
    if (_state == DRIVING) {
        if (vehicle.held) _arrive(state);
        return;
    }
    _wait_left -= dt_sim;
    if (_wait_left > 0.0) return;
    if (served->spacing_hold && !next_section_free()) {
        // The hold is a series of short waits, and new riders may board at each check.
        // _spacing_wait shows the other vehicles that this one is ready to go; _depart clears it.
        _spacing_wait = true;
        _wait_left = Balance::SPACING_CHECK_SECONDS;
        Stop* stop = _stop_at(_stop_index);
        if (stop != nullptr && !service_requested && !stop->out_of_service(state.game_minutes))
            _board(*stop, state);
        return;
    }
    _depart(state.game_minutes);
}

// The order matters: setting down first frees room for boarding, and the need for service is
// judged before anyone new gets on. All who pass the doors lengthen the dwell: 3 off here, 2 off
// for closed stops and 5 on add ten times the time per passenger to the base.
void Bus::_arrive(GameState& state) {
    _state = AT_STOP;
    _wait_left = 0.0;
    const double now = state.game_minutes;
    Stop* stop = _stop_at(_stop_index);
    std::int64_t moved = 0;
    if (stop != nullptr) moved += _unload(*stop, state);
    moved += _unload_for_closed_stops(now, state);
    if (needs_service()) {
        // Those who wanted this stop are already off, so only riders with further to go are handed
        // back.
        if (stop != nullptr) _return_passengers(*stop);
        service_requested = true;
        return;
    }
    if (stop != nullptr && !stop->out_of_service(now)) moved += _board(*stop, state);
    _wait_left =
        Balance::BUS_DWELL_BASE + static_cast<double>(moved) * Balance::BUS_DWELL_PER_PASSENGER;
}

// The stop index moves on at departure, so it names the stop a vehicle stands at or is driving to.
// At stop 2 the way is therefore blocked by another vehicle from the moment that one sets off for
// stop 3 until it leaves stop 3.
bool Bus::next_section_free() const {
    const std::size_t count = _stop_count();
    if (count == 0) return true;
    const std::int64_t next = pos_mod(_stop_index + 1, static_cast<std::int64_t>(count));
    bool blocked = false;
    bool all_holding = true;
    const auto served = line.lock();
    if (!served) return true;
    const auto self = weak_from_this();
    for (const auto& weak : served->buses) {
        const auto other = weak.lock();
        if (!other || handle::same(weak, self) || !handle::same(other->line, line)) continue;
        // A broken vehicle or one out of traffic neither blocks nor spoils the test for a mutual
        // hold; otherwise the line could wait for one that is not moving.
        if (!other->in_traffic || other->status == BROKEN) continue;
        if (other->_stop_index == next) blocked = true;
        if (other->_state != AT_STOP || !other->_spacing_wait) all_holding = false;
    }
    // When every other vehicle stands holding too, someone has to go first.
    return !blocked || all_holding;
}

void Bus::_depart(double now_minutes) {
    _spacing_wait = false;
    const std::int64_t count = static_cast<std::int64_t>(_stop_count());
    std::int64_t index = _stop_index;
    // Looks at each stop at most once and at its own last: from stop 2 of four it tries 3, 0, 1
    // and 2. If all are closed or gone, the present stop remains the target.
    for (std::int64_t k = 0; k < count; ++k) {
        index = pos_mod(index + 1, count);
        const Stop* stop = _stop_at(index);
        if (stop != nullptr && !stop->is_closed(now_minutes)) break;
    }
    _stop_index = index;
    const StopMark& mark = line.lock()->stop_marks()[static_cast<std::size_t>(index)];
    vehicle.hold_at(static_cast<int>(mark.piece), mark.distance);
    _state = DRIVING;
}

std::int64_t Bus::_unload(Stop& stop, GameState& state) {
    const StopId here = stop.id();
    const std::int64_t count = riders_for(here);
    if (count <= 0) return 0;
    Stop::Counts changing;
    const auto rec = std::find_if(transfers.begin(), transfers.end(),
                                  [here](const auto& e) { return e.first == here; });
    if (rec != transfers.end()) changing = std::move(rec->second);
    _drop_hop(here);
    std::int64_t changers = 0;
    for (const auto& [destination, n] : changing) {
        // Those who find no room, or whose destination the stop lost, are gone.
        const std::int64_t queued = stop.add_transfers(destination, n);
        rider_tally.changed += queued;
        rider_tally.lose(RiderTally::NO_ROOM_TO_CHANGE, n - queued);
        changers += n;
    }
    // Only those who end here count as delivered. With 10 riders for this stop, 4 of them changing
    // and room for 3, the tally gets 3 changed, 1 lost and 6 delivered. The return value is 10, as
    // all of them used the doors.
    const std::int64_t arrived = std::max<std::int64_t>(count - changers, 0);
    state.passengers_delivered += arrived;
    rider_tally.delivered += arrived;
    return count;
}

// Every hop is a stop of the line (reroute drops the others), so the
// line's list is where a hop is found.
std::int64_t Bus::_unload_for_closed_stops(double now_minutes, GameState& state) {
    // _depart passes closed stops by, so riders bound for one get off here and count as delivered,
    // changers included.
    const auto served = line.lock();
    if (!served) return 0;
    std::int64_t total = 0;
    for (auto it = onboard.begin(); it != onboard.end();) {
        const StopId hop = it->first;
        const auto stop = served->stop_with(hop);
        if (!stop || !stop->is_closed(now_minutes)) {
            ++it;
            continue;
        }
        total += it->second;
        it = onboard.erase(it);
        std::erase_if(transfers, [hop](const auto& e) { return e.first == hop; });
    }
    state.passengers_delivered += total;
    rider_tally.delivered += total;
    return total;
}

std::int64_t Bus::_wait_again(Stop& stop, StopId destination, std::int64_t count) const {
    if (count <= 0 || destination == NO_STOP || destination == stop.id() ||
        !stop.has_destination(destination))
        return 0;
    stop.return_passengers(destination, count);
    return count;
}

// Changers wait for their final destination, the others for the stop they were riding to. Of 10
// riders to one hop with 4 changing, 6 queue for the hop and 4 for their destination; if this stop
// no longer has that destination, the 4 count as not served.
void Bus::_return_passengers(Stop& stop) {
    for (const auto& [hop, count] : onboard) {
        std::int64_t changers = 0;
        std::int64_t back = 0;
        const auto rec = std::find_if(transfers.begin(), transfers.end(),
                                      [h = hop](const auto& e) { return e.first == h; });
        if (rec != transfers.end()) {
            for (const auto& [destination, n] : rec->second) {
                back += _wait_again(stop, destination, n);
                changers += n;
            }
        }
        back += _wait_again(stop, hop, count - changers);
        rider_tally.handed_back += back;
        rider_tally.lose(RiderTally::NOT_SERVED_ON_RETURN, count - back);
    }
    onboard.clear();
    transfers.clear();
    stop.mark_redraw();
}

// First finds the destinations this line can help with, then takes riders for those alone. With 30
// such riders and room for 12, 12 board and the visit is registered with both numbers.
std::int64_t Bus::_board(Stop& stop, GameState& state) {
    const auto served = line.lock();
    const auto calls_at = [&served](StopId s) { return served && served->has_stop(s); };
    _scratch_order.clear();
    std::int64_t wanted = 0;
    for (const auto& [destination, n] : stop.waiting()) {
        if (destination == stop.id() || stop.next_hop(destination, calls_at) == NO_STOP) continue;
        _scratch_order.push_back(destination);
        wanted += n;
    }
    const std::int64_t room = _capacity - passenger_count();
    std::int64_t boarded = 0;
    if (room > 0 && wanted > 0) {
        for (const auto& [destination, n] : stop.take_passengers(_scratch_order, room)) {
            add_riders(stop.next_hop(destination, calls_at), destination, n);
            boarded += n;
        }
    }
    // A full vehicle still counts as a visit: the riders left behind feel it.
    stop.register_bus_visit(state.sim_seconds, wanted, boarded);
    rider_tally.boarded += boarded;
    if (boarded > 0) {
        const std::int64_t fare = state.collect_fares(boarded, VehicleModels::is_special(model_id));
        if (served) served->add_boardings(boarded, fare);
        stop.boardings_today += boarded;
        stop.month_passengers += boarded;
    }
    return boarded;
}

// False only when the vehicle had to be parked; a vanished line or a vehicle out of traffic gives
// true. Riders whose hop is still on the line stay aboard when the vehicle is set down at the
// nearest stop.
bool Bus::reroute(TrafficSim& sim) {
    const auto served = line.lock();
    if (!served) return true;
    // The index stands still after a drop, because another entry has moved into that place.
    for (std::size_t i = 0; i < onboard.size();) {
        const StopId hop = onboard[i].first;
        if (served->has_stop(hop)) {
            ++i;
        } else {
            rider_tally.lose(RiderTally::HOP_LEFT_LINE, onboard[i].second);
            _drop_hop(hop);
        }
    }
    std::erase_if(transfers, [&served](const auto& e) { return !served->has_stop(e.first); });
    if (!in_traffic) return true;

    const Vec2 here = vehicle.world_position;
    sim.remove_vehicle(vehicle);
    vehicle.release();
    in_traffic = false;
    std::int64_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < served->stops.size(); ++i) {
        const Stop* stop = _stop_at(static_cast<std::int64_t>(i));
        if (stop == nullptr) continue;
        const double d = stop->curb_point.distance_to(here);
        if (d < best) {
            best = d;
            nearest = static_cast<std::int64_t>(i);
        }
    }
    if (start(*served, sim, nearest)) return true;
    // The line lost its stops or its marks: the vehicle waits at its depot
    // for dispatch instead of standing in the road with nowhere to go.
    rider_tally.lose(RiderTally::LEFT_BETWEEN_STOPS, passenger_count());
    onboard.clear();
    transfers.clear();
    vehicle.broken = false;
    vehicle.speed = 0.0;
    service_requested = false;
    _state = DRIVING;
    status = PARKED;
    return false;
}
