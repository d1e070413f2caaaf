#pragma once

// The shared traffic of the city: private cars and the bodies of buses,
// trolley-buses and trams, moved along their routes on the road lanes. Cars
// belong to the simulation from spawn to removal; a transit vehicle lends its
// body from add_vehicle_at to remove_vehicle.
//
// Must be cleared or destroyed while its road network still lives. A body
// destroyed while in the simulation takes itself out; a body that outlives
// the simulation is simply forgotten.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/rng.h"
#include "traffic/traffic_clock.h"
#include "traffic/vehicle.h"
#include "traffic/zone_key.h"

class GameState;
class Lane;
class RoadEdge;
class RoadNetwork;

class TrafficSim {
public:
    static constexpr double MIN_GAP = 4.0;           // pixels left to the body ahead
    static constexpr double HEADWAY = 0.7;           // seconds to close a gap
    static constexpr double ACCELERATION = 140.0;    // pixels per second per second
    static constexpr double LOOKAHEAD = 160.0;       // pixels
    static constexpr double STOP_LINE_MARGIN = 2.0;  // pixels before a lane end
    static constexpr double MEASURE_INTERVAL =
        0.5;  // simulation seconds between congestion samples
    static constexpr int MAX_VEHICLES = 450;
    static constexpr double STUCK_CAR_SECONDS = 25.0;
    static constexpr double REVERSE_MARGIN =
        1.0;  // pixels before the lane end a reversing tram stops
    // A long frame is driven as several steps of at most this many simulation
    // seconds: beyond about 0.42 s a body would overshoot a stop line, beyond
    // 0.7 s drive into a stopped body ahead.
    static constexpr double MAX_STEP = 0.1;
    static constexpr int MAX_STEPS_PER_CALL = 100;
    static constexpr double CAR_LENGTH = 15.0;
    static constexpr double CAR_WIDTH = 7.0;
    static constexpr double CAR_SPEED_MIN = 100.0;
    static constexpr double CAR_SPEED_MAX = 145.0;
    static constexpr double ROAD_REACH = 90.0;  // how far a trip end may lie from a road
    static constexpr std::array<std::uint32_t, 9> CAR_COLORS{
        0xd8d8d8, 0x2b2b2b, 0xc0392b, 0x2e86c1, 0xf1c40f, 0x7f8c8d, 0xecf0f1, 0x16a085, 0x8e5a3c};

    // Where a trip end joins the roads: a direction id and the fraction along
    // that direction.
    struct RoadPosition {
        int dir = 0;
        double t = 0.0;
    };

    TrafficSim() = default;
    TrafficSim(const TrafficSim&) = delete;
    TrafficSim& operator=(const TrafficSim&) = delete;
    ~TrafficSim();

    // Stores the network and seeds the car generator at random. With a game
    // state, step(dt) reads its clock; without one the clock stands at zero.
    void setup(RoadNetwork& network, const GameState* game_state = nullptr);
    // Takes every body out, forgets every body's route, owner link and zone
    // claims and destroys the cars.
    void clear();

    RoadNetwork* network() const { return _network; }
    // Bodies in order of entry.
    const std::vector<Vehicle*>& vehicles() const { return _vehicles; }
    std::size_t vehicle_count() const { return _vehicles.size(); }
    // Car speeds, colours and lanes; never saved.
    Rng& rng() { return _rng; }
    double measure_countdown() const { return _measure_countdown; }

    // Puts a body whose pieces are set into the simulation at that piece and
    // distance, without a room test; a tram claims the single track ahead at
    // once. False, changing nothing, when the piece is not on the route or has
    // no lane. A body already in this simulation is first taken out.
    bool add_vehicle_at(Vehicle& body, int piece_index, double at_distance);
    // Takes a body out; a car of the simulation is destroyed. Nothing when
    // the body is not in this simulation.
    void remove_vehicle(Vehicle& body);
    // False when a body on the lane lies less than needed + 8 from the
    // distance, or, when it stands ahead, less than its own length + 8.
    bool has_room(const Lane* lane, double at_distance, double needed) const;
    // A car driving between the roads nearest to two points; true when one was added.
    bool spawn_car(Vec2 from_point, Vec2 to_point);
    // Puts a car of the simulation at the start of its route when there is
    // room there (city life's trips come through spawn_car).
    bool add_car(PieceList route, double top_speed, std::uint32_t paint);

    // One frame of dt simulation seconds, read against the game state's clock.
    void step(double dt);
    // The same with the clock as it stands at the end of the frame.
    void step(double dt, TrafficClock clock);

    // Single-track zones.
    // The zone keys of the route from piece i on: the single-track edges and
    // reversal nodes ahead, up to the first ordinary edge lane that does not
    // lead into a reversal. Fills `out` (cleared first).
    void zone_keys(const Vehicle& body, int from_piece, std::vector<ZoneKey>& out) const;
    std::vector<ZoneKey> zone_keys(const Vehicle& body, int from_piece) const;
    bool zone_free(const Vehicle& body, const std::vector<ZoneKey>& keys) const;
    void claim_zone(Vehicle& body, const std::vector<ZoneKey>& keys);
    void release_zone(Vehicle& body);
    // The tram holding a key; none when free.
    Vehicle* zone_holder(ZoneKey key) const;

    // The road place of a map point: the nearest road within 90 pixels, on the
    // side the point lies; none off the roads or inside a junction.
    std::optional<RoadPosition> road_position(Vec2 point) const;
    // The index after i on the body's route: 0 after the last on a looping
    // route, else -1.
    static int next_index(const Vehicle& body, int i);

    // Speed rules.
    static double follow_speed(double gap) { return std::max((gap - MIN_GAP) / HEADWAY, 0.0); }
    static double stop_speed(double remaining) {
        return std::max(remaining / (0.6 * HEADWAY), 0.0);
    }

private:
    RoadNetwork* _network = nullptr;
    const GameState* _game_state = nullptr;
    std::vector<Vehicle*> _vehicles;
    std::vector<std::unique_ptr<Vehicle>> _cars;  // the simulation's own bodies
    Rng _rng;
    double _measure_countdown = 0.0;
    // Zone holders by edge id and by node id.
    std::vector<Vehicle*> _edge_holders;
    std::vector<Vehicle*> _node_holders;

    // Scratch kept between steps so a step allocates nothing once warmed up.
    std::vector<Vehicle*> _finished;
    std::vector<Lane*> _touched;
    std::vector<std::uint32_t> _touched_mark;  // by lane id: the step that last touched it
    std::uint32_t _step_serial = 0;
    std::vector<ZoneKey> _scratch_keys;
    // A tram on a reversing arc: the lane it comes out on and where its rear will be there.
    struct Crossing {
        const Lane* lane;
        double rear;
        const Vehicle* tram;
    };
    std::vector<Crossing> _crossings;

    bool add_vehicle(std::unique_ptr<Vehicle> car);
    Lane* _exit_lane(const Vehicle& body) const;
    void _enter_lane(Vehicle& body);
    void _leave_lane(Vehicle& body);
    Vehicle*& _holder_slot(ZoneKey key);
    void _forget(Vehicle& body);
    // Car trips: the directions from one road place to another (empty when
    // there is no way), and the pieces along them on the picked lanes.
    std::vector<int> _car_dirs(const RoadPosition& from, const RoadPosition& to) const;
    PieceList _car_pieces(const std::vector<int>& dirs, double from_t, double to_t,
                          int preferred_lane) const;

    // The step.
    void _step_once(double dt, const TrafficClock& clock);
    double _desired_speed(Vehicle& body, double dt, const TrafficClock& clock);
    double _merge_limit(const Vehicle& body, double allowed) const;
    // A tram turning back over an arc and the bodies on the lane it joins.
    static bool _crossing_blocked(const Lane& lane, double entry, const Vehicle& tram);
    void _find_crossings();
    double _crossing_limit(const Vehicle& body, const Lane& lane, double allowed) const;
    double _look_ahead(Vehicle& body, double allowed, bool leader_found, const TrafficClock& clock);
    // The rearmost body on the lane at or beyond `from`; none when that is the body itself.
    static const Vehicle* _rearmost_from(const Lane& lane, double from, const Vehicle& body);
    static double _distance_to_hold(const Vehicle& body);
    void _move(Vehicle& body, double dt);
    void _leave_zone_if_out(Vehicle& body);
    void _touch(Lane* lane);
    void _measure_congestion();
};
