#pragma once

// The simulated world of one game without a screen: the city, its car
// traffic and city life, set up in start-up order and advanced in main-loop
// order. The game scene's controller owns one and draws it; save and load,
// soak tests and benchmarks drive it headless.
//
// The game state is the process-wide service and outlives every world; the
// controller resets it for a new game before set-up.

#include <filesystem>

#include "city/city_life.h"
#include "city/city_model.h"
#include "city/transit_access_source.h"
#include "traffic/traffic_sim.h"

class GameState;

class World {
public:
    // A stalled window must never make one giant simulation step, so a real
    // frame is cut to this many seconds before the game speed multiplies it.
    static constexpr double MAX_FRAME_SECONDS = 0.25;

    World(GameState& state, std::filesystem::path asset_root);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // City life and traffic go before the city whose roads they hold.
    ~World();

    // The city loads the shipped map and builds roads, lots and districts;
    // the traffic is set up on the road network; city life is given the
    // city, the transit access and the traffic. On a map that cannot be read
    // nothing else is set up and the error says why.
    CityLoadResult setup();
    bool is_set_up() const { return _set_up; }

    // One real frame: cut to MAX_FRAME_SECONDS, scaled by the game speed, and
    // when anything is left, the clock, city life and the traffic in that order.
    void advance(double frame_seconds);
    // The simulation seconds a real frame stands for at a game speed.
    static double scaled_frame(double frame_seconds, double time_scale);

    GameState& state() { return _state; }
    const std::filesystem::path& asset_root() const { return _asset_root; }
    std::filesystem::path map_path() const;
    CityModel& city() { return _city; }
    const CityModel& city() const { return _city; }
    TrafficSim& traffic() { return _traffic; }
    const TrafficSim& traffic() const { return _traffic; }
    CityLife& city_life() { return _city_life; }
    const CityLife& city_life() const { return _city_life; }
    // What city life reads of transit; no stops until the network joins.
    const TransitAccessSource& transit_access() const { return _no_transit; }

private:
    GameState& _state;
    std::filesystem::path _asset_root;
    bool _set_up = false;
    // Declaration order is destruction order in reverse: city life first,
    // then the traffic, then the city.
    NoTransitAccess _no_transit;
    CityModel _city;
    TrafficSim _traffic;
    CityLife _city_life;
};
