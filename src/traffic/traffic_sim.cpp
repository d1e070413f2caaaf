/*
 * Keeps the register of bodies on the lanes and the links that tie each to its lane, to the exit
 * it is merging towards and to the single-track zones it holds. Entry lists a body on its lane,
 * notes it as incoming when that is a junction lane, and adds it to _vehicles; removal undoes
 * this. Cars and transit bodies share _vehicles, but only cars are owned, through _cars. spawn_car
 * finds both road places, the way and the pieces before add_car builds a body, and returns false
 * until setup has supplied a network.
 */
#include "traffic/traffic_sim.h"

#include <cmath>

#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"

TrafficSim::~TrafficSim() { clear(); }

void TrafficSim::setup(RoadNetwork& network, const GameState* game_state) {
    // Comes first because the old bodies must be unlinked from their lanes before the new network
    // is taken on.
    clear();
    _network = &network;
    _game_state = game_state;
    _rng.randomize();
    _edge_holders.assign(network.edges().size(), nullptr);
    _node_holders.assign(network.nodes().size(), nullptr);
    _measure_countdown = 0.0;
}

void TrafficSim::clear() {
    for (Vehicle* body : _vehicles) {
        _leave_lane(*body);
        // With the simulation link cut here, destroying the cars below finds no simulation to
        // leave. Claims need no release one by one, as the holder tables are wiped whole.
        _forget(*body);
    }
    _vehicles.clear();
    std::fill(_edge_holders.begin(), _edge_holders.end(), nullptr);
    std::fill(_node_holders.begin(), _node_holders.end(), nullptr);
    _cars.clear();
}

void TrafficSim::_forget(Vehicle& body) {
    body.pieces.reset();
    body.owner = nullptr;
    body.zone_keys.clear();
    body._simulation = nullptr;
}

bool TrafficSim::add_vehicle_at(Vehicle& body, int piece_index, double at_distance) {
    // Checked before anything is touched, so a refused body keeps its old place.
    if (!body.has_piece(piece_index) || !body.piece(piece_index).lane) return false;
    if (body._simulation && body._simulation != this) body._simulation->remove_vehicle(body);
    if (body._simulation == this) {
        // Repositioning a body already here: out of its old place first, so it
        // is never listed twice.
        _leave_lane(body);
        release_zone(body);
        _vehicles.erase(std::find(_vehicles.begin(), _vehicles.end(), &body));
        body._simulation = nullptr;
    }
    body.piece_index = piece_index;
    body.distance = at_distance;
    // Drops any reversal wait begun at the old place: -1 means no wait running and no reversing
    // piece cleared for entry.
    body.reverse_until = -1.0;
    body.reverse_ready_piece = -1;
    body._on_lane = body.lane();
    body._on_lane->insert_vehicle(&body);
    _enter_lane(body);
    _vehicles.push_back(&body);
    body._simulation = this;
    body.update_pose();
    if (body.kind == Vehicle::TRAM) {
        // A tram starts at its stop whatever stands on the single track ahead.
        zone_keys(body, piece_index, _scratch_keys);
        claim_zone(body, _scratch_keys);
    }
    return true;
}

bool TrafficSim::add_vehicle(std::unique_ptr<Vehicle> car) {
    const RoutePiece& first = car->piece(0);
    // On refusal the car is destroyed on return, since this method already owns it.
    if (!first.lane || !has_room(first.lane, first.from, car->length)) return false;
    car->piece_index = 0;
    car->distance = first.from;
    car->_on_lane = first.lane;
    first.lane->insert_vehicle(car.get());
    _enter_lane(*car);
    _vehicles.push_back(car.get());
    car->_simulation = this;
    car->update_pose();
    // Moving the pointer leaves the car itself where it is, so the raw pointers stored above stay
    // valid.
    _cars.push_back(std::move(car));
    return true;
}

bool TrafficSim::add_car(PieceList route, double top_speed, std::uint32_t paint) {
    auto car = std::make_unique<Vehicle>();
    car->kind = Vehicle::CAR;
    car->length = CAR_LENGTH;
    car->width = CAR_WIDTH;
    car->max_speed = top_speed;
    car->color = paint;
    car->set_pieces(std::move(route));
    return add_vehicle(std::move(car));
}

void TrafficSim::remove_vehicle(Vehicle& body) {
    if (body._simulation != this) return;
    _leave_lane(body);
    release_zone(body);
    const auto it = std::find(_vehicles.begin(), _vehicles.end(), &body);
    if (it != _vehicles.end()) _vehicles.erase(it);
    body._simulation = nullptr;
    const auto own = std::find_if(_cars.begin(), _cars.end(),
                                  [&body](const auto& car) { return car.get() == &body; });
    // This destroys a car, so it comes last and body must not be used afterwards. A transit body
    // is not found here and lives on with its owner.
    if (own != _cars.end()) _cars.erase(own);
}

bool TrafficSim::has_room(const Lane* lane, double at_distance, double needed) const {
    if (!lane) return false;
    for (const Vehicle* other : lane->vehicles) {
        // A body ahead reaches back by its own length, which for a bus or a
        // tram is far more than a new car's: measured by the newcomer's
        // length alone, a car could be put in under a standing bus's rear.
        const double reach =
            other->distance >= at_distance ? std::max(other->length, needed) : needed;
        // Distances are those of the fronts. For a 15 pixel car entering at 100, a 40 pixel bus
        // with its front at 140 blocks it, as 40 < 40 + 8; by the car's length alone the limit
        // would be 23 and the car would start at the bus's rear.
        if (std::abs(other->distance - at_distance) < reach + MIN_GAP + 4.0) return false;
    }
    return true;
}

int TrafficSim::next_index(const Vehicle& body, int i) {
    const int next = i + 1;
    if (next < body.piece_count()) return next;
    return body.loop && body.piece_count() > 0 ? 0 : -1;
}

Lane* TrafficSim::_exit_lane(const Vehicle& body) const {
    const int next = next_index(body, body.piece_index);
    if (next < 0) return nullptr;
    Lane* lane = body.piece(next).lane;
    // A junction lane followed by another junction lane has no exit to merge into yet.
    return lane && !lane->is_junction_lane() ? lane : nullptr;
}

void TrafficSim::_enter_lane(Vehicle& body) {
    const Lane* current = body.lane();
    if (!current || !current->is_junction_lane()) return;
    Lane* exit = _exit_lane(body);
    if (!exit) return;
    if (std::find(exit->incoming.begin(), exit->incoming.end(), &body) == exit->incoming.end()) {
        exit->incoming.push_back(&body);
    }
    // Remembered so that _leave_lane can undo the listing without consulting the route, whose
    // current piece may have changed by then.
    body._incoming_of = exit;
}

void TrafficSim::_leave_lane(Vehicle& body) {
    if (Lane* exit = body._incoming_of) {
        const auto it = std::find(exit->incoming.begin(), exit->incoming.end(), &body);
        if (it != exit->incoming.end()) exit->incoming.erase(it);
        body._incoming_of = nullptr;
    }
    if (Lane* on = body._on_lane) {
        on->remove_vehicle(&body);
        body._on_lane = nullptr;
    }
}

// --- single-track zones ---------------------------------------------------

void TrafficSim::zone_keys(const Vehicle& body, int from_piece, std::vector<ZoneKey>& out) const {
    out.clear();
    const auto add_once = [&out](ZoneKey key) {
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    };
    int index = from_piece;
    // The step count ends the walk on a looping route that is single track all the way round.
    for (int step = 0; step < body.piece_count() && body.has_piece(index); ++step) {
        const RoutePiece& p = body.piece(index);
        const Lane* lane = p.lane;
        if (!lane) break;
        if (p.reverse) {
            if (lane->junction) add_once(ZoneKey::node(lane->junction->id));
        } else if (!lane->is_junction_lane()) {
            if (lane->edge && lane->edge->is_single_both()) {
                add_once(ZoneKey::edge(lane->edge->id));
            } else {
                // Ordinary track ends the stretch, unless the tram turns back right after it.
                const int next = next_index(body, index);
                // With single edges 7 and 8 followed by ordinary edge 9, the keys are 7 and 8. If
                // a reversal at node 4 comes right after edge 9, the walk goes on and adds node 4
                // too, because the tram will come back. Plain junction lanes add no key and do not
                // end the walk.
                if (next < 0 || !body.piece(next).reverse) break;
            }
        }
        index = next_index(body, index);
    }
}

std::vector<ZoneKey> TrafficSim::zone_keys(const Vehicle& body, int from_piece) const {
    std::vector<ZoneKey> keys;
    zone_keys(body, from_piece, keys);
    return keys;
}

Vehicle* TrafficSim::zone_holder(ZoneKey key) const {
    const auto& holders = key.kind == ZoneKey::EDGE ? _edge_holders : _node_holders;
    // An id outside the table has never been claimed and so reads as free.
    if (key.id < 0 || static_cast<std::size_t>(key.id) >= holders.size()) return nullptr;
    return holders[static_cast<std::size_t>(key.id)];
}

Vehicle*& TrafficSim::_holder_slot(ZoneKey key) {
    auto& holders = key.kind == ZoneKey::EDGE ? _edge_holders : _node_holders;
    const auto index = static_cast<std::size_t>(std::max(key.id, 0));
    // Grows the table for ids beyond its size at setup. The returned reference holds only until
    // the next growth.
    if (index >= holders.size()) holders.resize(index + 1, nullptr);
    return holders[index];
}

bool TrafficSim::zone_free(const Vehicle& body, const std::vector<ZoneKey>& keys) const {
    for (const ZoneKey key : keys) {
        const Vehicle* holder = zone_holder(key);
        // A tram's own claims do not block it, so it can test the same stretch again on each step.
        if (holder && holder != &body) return false;
    }
    return true;
}

void TrafficSim::claim_zone(Vehicle& body, const std::vector<ZoneKey>& keys) {
    for (const ZoneKey key : keys) {
        if (key.id < 0) continue;
        // Takes the key over even from another holder; callers that must wait ask zone_free first.
        _holder_slot(key) = &body;
        if (std::find(body.zone_keys.begin(), body.zone_keys.end(), key) == body.zone_keys.end()) {
            body.zone_keys.push_back(key);
        }
    }
}

void TrafficSim::release_zone(Vehicle& body) {
    for (const ZoneKey key : body.zone_keys) {
        // A key may have passed to another tram since it was claimed, and that tram's hold must
        // survive this release.
        if (zone_holder(key) == &body) _holder_slot(key) = nullptr;
    }
    body.zone_keys.clear();
}

// --- cars -----------------------------------------------------------------

bool TrafficSim::spawn_car(Vec2 from_point, Vec2 to_point) {
    // The cap counts transit bodies as well as cars, and applies only to trips started here, not
    // to add_car.
    if (!_network || _vehicles.size() >= static_cast<std::size_t>(MAX_VEHICLES)) return false;
    const std::optional<RoadPosition> from = road_position(from_point);
    if (!from) return false;
    const std::optional<RoadPosition> to = road_position(to_point);
    if (!to) return false;
    const std::vector<int> dirs = _car_dirs(*from, *to);
    if (dirs.empty()) return false;

    // Drawn only once a way is known, so a trip without one uses up no random numbers.
    const double top_speed = _rng.randf_range(CAR_SPEED_MIN, CAR_SPEED_MAX);
    const std::uint32_t paint = CAR_COLORS[_rng.randi() % CAR_COLORS.size()];
    const int preferred_lane = static_cast<int>(_rng.randi() % 2);
    PieceList route = _car_pieces(dirs, from->t, to->t, preferred_lane);
    if (route.empty()) return false;
    // Still false when another body stands too close to the route's start.
    return add_car(std::move(route), top_speed, paint);
}
