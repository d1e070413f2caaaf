#pragma once

// Small hand-built road graphs for the traffic tests, and helpers that lay
// routes of lane pieces over them and step the simulation with a clock.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_input.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "roads/road_types.h"
#include "roads/route_piece.h"
#include "roads/support/road_fixtures.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"

inline std::unique_ptr<RoadNetwork> build_network(std::vector<RoadInput> roads) {
    auto network = std::make_unique<RoadNetwork>();
    network->build(roads);
    return network;
}

// One street from (0, 100) east to (length, 100): a single edge with a lane each way.
inline std::unique_ptr<RoadNetwork> straight_street(double length = 400.0) {
    return build_network(
        {sampled_road({{0, 100}, {length, 100}}, RoadTypes::STREET, "Long Street")});
}

// Two streets crossing at (200, 200), signalled: west-east and north-south.
inline std::unique_ptr<RoadNetwork> signalled_crossing() {
    return build_network({sampled_road({{0, 200}, {400, 200}}, RoadTypes::STREET, "East Street"),
                          sampled_road({{200, 0}, {200, 400}}, RoadTypes::STREET, "South Street")});
}

// A street, an avenue and a street in a row from west to east, meeting at
// (300, 100) and (600, 100); the avenue can carry single centre track.
inline std::unique_ptr<RoadNetwork> street_avenue_street() {
    return build_network(
        {sampled_road({{0, 100}, {300, 100}}, RoadTypes::STREET, "West Street"),
         sampled_road({{300, 100}, {600, 100}}, RoadTypes::AVENUE, "Middle Avenue"),
         sampled_road({{600, 100}, {900, 100}}, RoadTypes::STREET, "East Street")});
}

// The edge lanes given, whole, joined by connectors.
inline PieceList lane_route(RoadNetwork& network, const std::vector<Lane*>& lanes) {
    PieceList pieces;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (i > 0) {
            Lane* link = network.connector(lanes[i - 1], lanes[i]);
            pieces.push_back({link, 0.0, link->length(), false});
        }
        pieces.push_back({lanes[i], 0.0, lanes[i]->length(), false});
    }
    return pieces;
}

// Along `there` to its end, back over a reversal arc of `run` pixels and on along `back`.
inline PieceList reversal_route(RoadNetwork& network, Lane* there, Lane* back, double run = 60.0) {
    Lane* arc = network.reversal_arc(there, back, run);
    return {{there, 0.0, there->length(), false},
            {arc, 0.0, arc->length(), true},
            {back, run, back->length(), false}};
}

// A body of a kind on a route, not owned by the simulation.
inline std::unique_ptr<Vehicle> make_body(Vehicle::Kind kind, PieceList pieces, bool loop = false) {
    auto body = std::make_unique<Vehicle>();
    body->kind = kind;
    body->set_pieces(std::move(pieces));
    body->loop = loop;
    if (kind != Vehicle::CAR) {
        body->length = kind == Vehicle::TRAM ? 44.0 : 34.0;
        body->width = 10.0;
        body->max_speed = 125.0;
    }
    return body;
}

// A clock that the tests run forward with the steps, at 24 game minutes per
// simulation second.
struct StepClock {
    TrafficClock now{0.0, 360.0};

    void step(TrafficSim& sim, double dt) {
        now.sim_seconds += dt;
        now.game_minutes += dt * 24.0;
        sim.step(dt, now);
    }
    void run(TrafficSim& sim, double seconds, double dt = 1.0 / 60.0) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) step(sim, dt);
    }
};
