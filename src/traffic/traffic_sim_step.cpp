// The per-frame traffic step: every body's speed is chosen from the situation
// at the start of the step, then all bodies move.

#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "traffic/traffic_sim.h"

// Equal up to rounding: within 0.00001, or 0.00001 of the values' size when larger.
static bool nearly_equal(double a, double b) {
    const double tolerance = std::max(1e-5, 1e-5 * std::max(std::abs(a), std::abs(b)));
    return std::abs(a - b) < tolerance;
}

void TrafficSim::step(double dt) {
    TrafficClock clock;
    if (_game_state) clock = {_game_state->sim_seconds, _game_state->game_minutes};
    step(dt, clock);
}

void TrafficSim::step(double dt, TrafficClock clock) {
    if (!std::isfinite(dt) || dt <= 0.0) return;
    // A hitch or a high game speed must not let bodies jump over stop lines
    // or through the body ahead, so a long frame is driven in short steps.
    // Each step sees the clock as it stood at its own end.
    const int steps =
        std::clamp(static_cast<int>(std::ceil(dt / MAX_STEP - 1e-9)), 1, MAX_STEPS_PER_CALL);
    const double h = dt / steps;
    for (int k = 0; k < steps; ++k) {
        const double behind = static_cast<double>(steps - 1 - k) * h;
        const TrafficClock at{clock.sim_seconds - behind,
                              clock.game_minutes - behind * Balance::GAME_MINUTES_PER_SECOND};
        _step_once(h, at);
    }
}

void TrafficSim::_step_once(double dt, const TrafficClock& clock) {
    if (++_step_serial == 0) {
        std::fill(_touched_mark.begin(), _touched_mark.end(), 0);
        _step_serial = 1;
    }
    _find_crossings();
    for (Vehicle* body : _vehicles) body->next_speed = _desired_speed(*body, dt, clock);

    _finished.clear();
    _touched.clear();
    for (Vehicle* body : _vehicles) {
        _move(*body, dt);
        _touch(body->_on_lane);
        if (body->speed < 1.0) {
            body->stopped_time += dt;
        } else {
            body->stopped_time = 0.0;
        }
        if (body->kind == Vehicle::CAR && body->stopped_time > STUCK_CAR_SECONDS)
            body->finished = true;
        if (body->finished) _finished.push_back(body);
    }
    for (Vehicle* body : _finished) remove_vehicle(*body);

    for (Lane* lane : _touched) {
        auto& list = lane->vehicles;
        // Front first; the lists are nearly sorted already, and equal
        // distances keep their order.
        for (std::size_t i = 1; i < list.size(); ++i) {
            Vehicle* body = list[i];
            std::size_t j = i;
            for (; j > 0 && list[j - 1]->distance < body->distance; --j) list[j] = list[j - 1];
            list[j] = body;
        }
    }

    _measure_countdown -= dt;
    if (_measure_countdown <= 0.0) {
        _measure_countdown = MEASURE_INTERVAL;
        _measure_congestion();
    }
}

void TrafficSim::_touch(Lane* lane) {
    if (!lane || lane->id < 0) return;
    const auto id = static_cast<std::size_t>(lane->id);
    if (id >= _touched_mark.size()) _touched_mark.resize(id + 64, 0);
    if (_touched_mark[id] == _step_serial) return;
    _touched_mark[id] = _step_serial;
    if (lane->vehicles.size() > 1) _touched.push_back(lane);
}

// --- speed choice -----------------------------------------------------------

double TrafficSim::_desired_speed(Vehicle& body, double dt, const TrafficClock& clock) {
    if (body.held || body.broken) return 0.0;
    const RoutePiece& piece = body.current_piece();
    const Lane* lane = piece.lane;
    if (!lane) return 0.0;

    double allowed = std::min(body.max_speed, lane->speed_limit);
    if (const RoadEdge* edge = lane->is_junction_lane() ? nullptr : lane->edge) {
        const bool track_out =
            body.kind == Vehicle::TRAM && edge->track_broken_until > clock.game_minutes;
        const bool wire_out =
            body.kind == Vehicle::TROLLEY && edge->wire_broken_until > clock.game_minutes;
        if (track_out || wire_out) allowed = std::min(allowed, Balance::INFRA_BROKEN_SPEED);
    }

    bool leader_found = false;
    if (const Vehicle* leader = lane->vehicle_ahead_of(&body)) {
        allowed =
            std::min(allowed, follow_speed(leader->distance - leader->length - body.distance));
        leader_found = true;
    }
    allowed = _merge_limit(body, allowed);
    allowed = _crossing_limit(body, *lane, allowed);
    allowed = _look_ahead(body, allowed, leader_found, clock);

    if (body.hold_piece >= 0) {
        const double h = _distance_to_hold(body);
        // Creep onto the point rather than crawl ever slower towards it.
        if (h >= 0.0 && h < LOOKAHEAD) allowed = std::min(allowed, stop_speed(h) + 8.0);
    }
    return std::clamp(allowed, 0.0, body.speed + ACCELERATION * dt);
}

double TrafficSim::_merge_limit(const Vehicle& body, double allowed) const {
    const Lane* lane = body.lane();
    if (!lane->is_junction_lane()) return allowed;
    const Lane* exit = _exit_lane(body);
    if (!exit) return allowed;
    const double left = body.current_piece().to - body.distance;
    for (const Vehicle* other : exit->incoming) {
        if (other == &body || other->lane() == lane) continue;
        const double other_left = other->current_piece().to - other->distance;
        // The body nearer the exit goes first; of two equally near, the older.
        const bool yields =
            nearly_equal(other_left, left) ? other->serial < body.serial : other_left < left;
        if (yields) allowed = std::min(allowed, follow_speed(left - other_left - other->length));
    }
    return allowed;
}

// A tram coming off a reversing arc joins its new lane part-way, at the
// arc's end, with its whole length at once: the stretch behind that point
// must be clear of other fronts before it comes out there.
bool TrafficSim::_crossing_blocked(const Lane& lane, double entry, const Vehicle& tram) {
    const double start = entry - tram.length - MIN_GAP;
    for (const Vehicle* other : lane.vehicles) {
        if (other != &tram && other->distance > start && other->distance <= entry) return true;
    }
    return false;
}

// The trams on a reversing arc at the start of the step, few at any time.
void TrafficSim::_find_crossings() {
    _crossings.clear();
    for (const Vehicle* body : _vehicles) {
        if (body->kind != Vehicle::TRAM || !body->current_piece().reverse) continue;
        const RoutePiece& out = body->piece(next_index(*body, body->piece_index));
        if (out.lane && !out.lane->is_junction_lane())
            _crossings.push_back({out.lane, out.from - body->length, body});
    }
}

// Bodies on a lane that a tram is about to join from a reversing arc stop
// short of the stretch it will fill; one already inside drives on out of it.
double TrafficSim::_crossing_limit(const Vehicle& body, const Lane& lane, double allowed) const {
    for (const Crossing& crossing : _crossings) {
        if (crossing.lane != &lane || crossing.tram == &body) continue;
        if (body.distance > crossing.rear) continue;
        allowed = std::min(allowed, follow_speed(crossing.rear - body.distance));
    }
    return allowed;
}

double TrafficSim::_look_ahead(Vehicle& body, double allowed, bool leader_found,
                               const TrafficClock& clock) {
    const RoutePiece& current = body.current_piece();
    double travelled = current.to - body.distance;
    int index = body.piece_index;
    const Lane* reached = current.lane;
    const int right_after = next_index(body, body.piece_index);
    for (int step = 0; step < 8 && travelled < LOOKAHEAD; ++step) {
        const int next_i = next_index(body, index);
        if (next_i < 0) break;
        const RoutePiece& next = body.piece(next_i);
        if (!next.lane) break;
        if (next.lane != reached) {
            if (body.kind == Vehicle::TRAM) {
                if (next.reverse && body.reverse_ready_piece != next_i) {
                    allowed = std::min(allowed, stop_speed(travelled - REVERSE_MARGIN));
                    if (next_i == right_after && travelled < REVERSE_MARGIN + 2.0 &&
                        body.speed < 3.0) {
                        if (body.reverse_until < 0.0) {
                            body.reverse_until = clock.game_minutes + Balance::TRAM_REVERSE_MINUTES;
                        } else if (clock.game_minutes >= body.reverse_until) {
                            body.reverse_until = -1.0;
                            body.reverse_ready_piece = next_i;
                        }
                    }
                    break;
                }
                // Ready to turn back, or already on the arc: the tram comes
                // out only where its new lane has room for all of it.
                const bool onto_arc = next.reverse;
                const bool on_arc = index == body.piece_index && current.reverse;
                if (onto_arc || on_arc) {
                    const RoutePiece& out = onto_arc ? body.piece(next_index(body, next_i)) : next;
                    if (out.lane && !out.lane->is_junction_lane() &&
                        _crossing_blocked(*out.lane, out.from, body)) {
                        const double margin = onto_arc ? REVERSE_MARGIN : STOP_LINE_MARGIN;
                        allowed = std::min(allowed, stop_speed(travelled - margin));
                        break;
                    }
                }
                if (!reached->is_junction_lane() && next.lane->is_junction_lane() &&
                    !next.reverse && !leader_found) {
                    zone_keys(body, next_index(body, next_i), _scratch_keys);
                    if (!_scratch_keys.empty()) {
                        if (!zone_free(body, _scratch_keys)) {
                            allowed = std::min(allowed, stop_speed(travelled - STOP_LINE_MARGIN));
                            break;
                        }
                        claim_zone(body, _scratch_keys);
                    }
                }
            }
            if (reached->signal_group >= 0 && reached->end_node && next.lane->is_junction_lane() &&
                !next.reverse &&
                !reached->end_node->is_green(reached->signal_group, clock.sim_seconds)) {
                allowed = std::min(allowed, stop_speed(travelled - STOP_LINE_MARGIN));
                break;
            }
            if (!leader_found) {
                if (const Vehicle* rear = _rearmost_from(*next.lane, next.from, body)) {
                    allowed = std::min(
                        allowed,
                        follow_speed(travelled + (rear->distance - next.from) - rear->length));
                    leader_found = true;
                }
            }
        }
        travelled += next.length();
        index = next_i;
        reached = next.lane;
    }
    return allowed;
}

const Vehicle* TrafficSim::_rearmost_from(const Lane& lane, double from, const Vehicle& body) {
    // Bodies whose front lies behind the place where the route joins the lane
    // (after a tram's reversal arc, which enters a lane part-way) are not ahead.
    const auto& list = lane.vehicles;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->distance >= from) return *it == &body ? nullptr : *it;
    }
    return nullptr;
}

double TrafficSim::_distance_to_hold(const Vehicle& body) {
    const int count = body.piece_count();
    const RoutePiece& current = body.current_piece();
    if (body.hold_piece == body.piece_index && body.hold_distance >= body.distance - 0.01) {
        return body.hold_distance - body.distance;
    }
    double total = current.to - body.distance;
    int index = body.piece_index;
    for (int step = 0; step < count; ++step) {
        index = next_index(body, index);
        if (index < 0) return -1.0;
        const RoutePiece& p = body.piece(index);
        if (index == body.hold_piece) return total + (body.hold_distance - p.from);
        total += p.length();
        if (total > LOOKAHEAD) return -1.0;
    }
    return -1.0;
}

// --- moving ---------------------------------------------------------------

void TrafficSim::_move(Vehicle& body, double dt) {
    if (body.held || body.broken) {
        body.speed = 0.0;
        return;
    }
    body.speed = body.next_speed;
    double remaining = body.speed * dt;
    // A body standing still keeps its pose.
    if (remaining <= 0.0) return;
    for (int change = 0; change < 16 && remaining > 0.0; ++change) {
        const RoutePiece& p = body.current_piece();
        if (!p.lane) break;
        if (body.piece_index == body.hold_piece && body.distance <= body.hold_distance + 0.01 &&
            remaining >= body.hold_distance - body.distance) {
            body.distance = body.hold_distance;
            body.held = true;
            body.speed = 0.0;
            break;
        }
        const double room = p.to - body.distance;
        if (remaining < room) {
            body.distance += remaining;
            break;
        }
        remaining -= std::max(room, 0.0);
        body.distance = p.to;
        const int next_i = next_index(body, body.piece_index);
        if (next_i < 0) {
            body.finished = true;
            break;
        }
        const RoutePiece& next = body.piece(next_i);
        if (!next.lane) break;
        if (next.lane == p.lane) {
            body.piece_index = next_i;
            body.distance = std::max(body.distance, next.from);
            continue;
        }
        _leave_lane(body);
        body.piece_index = next_i;
        body.distance = next.from;
        if (next.reverse) {
            // The tram swaps ends: its new front is where its rear was, and the
            // rest of this step's travel is dropped.
            body.distance = std::min(next.from + body.length, next.to);
            body.reverse_ready_piece = -1;
            remaining = 0.0;
        } else if (next.lane->is_junction_lane()) {
            // A body ends its step where it enters a junction: only there is
            // it known to the bodies merging into the same exit, and a short
            // connector would otherwise be crossed unseen within one step.
            remaining = 0.0;
        }
        body._on_lane = next.lane;
        next.lane->insert_vehicle(&body);
        _enter_lane(body);
        if (!body.zone_keys.empty() && !next.lane->is_junction_lane()) _leave_zone_if_out(body);
    }
    body.update_pose();
}

void TrafficSim::_leave_zone_if_out(Vehicle& body) {
    const Lane* lane = body.lane();
    if (lane && lane->edge && lane->edge->is_single_both()) return;
    const int next_i = next_index(body, body.piece_index);
    if (next_i >= 0 && body.piece(next_i).reverse) return;
    release_zone(body);
}

// --- congestion -----------------------------------------------------------

void TrafficSim::_measure_congestion() {
    if (!_network) return;
    for (const auto& edge : _network->edges()) {
        int count = 0;
        double speed_share = 0.0;
        for (const bool forward : {true, false}) {
            for (const Lane* lane : edge->lanes(forward)) {
                for (const Vehicle* body : lane->vehicles) {
                    if (body->held) continue;
                    ++count;
                    if (lane->speed_limit > 0.0) speed_share += body->speed / lane->speed_limit;
                }
            }
        }
        double target = 0.0;
        if (count > 0) {
            const double crowding =
                std::clamp(count / std::max(edge->length() / 40.0, 1.0), 0.0, 1.0);
            target = std::clamp(1.0 - speed_share / count, 0.0, 1.0) * crowding;
        }
        edge->congestion += (target - edge->congestion) * 0.25;
    }
}
