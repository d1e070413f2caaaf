#pragma once

// The simulated world of one game without a screen: the city, its car
// traffic, the track and wire, the transit network and city life, set up in
// start-up order and advanced in main-loop order. The game scene's controller
// owns one and draws it; save and load, soak tests and benchmarks drive it
// headless.
//
// The game state is the process-wide service and outlives every world; the
// controller resets it for a new game before set-up.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "city/city_life.h"
#include "city/city_model.h"
#include "traffic/traffic_sim.h"
#include "transit/infrastructure.h"
#include "transit/transit_network.h"

class GameState;

class World {
public:
    // A stalled frame never becomes one giant simulation step.
    static constexpr double MAX_FRAME_SECONDS = 0.25;

    World(GameState& state, std::filesystem::path asset_root);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Loads the shipped map and sets every part up in start-up order: city,
    // traffic, track and wire, transit network, city life. A seed fixes the
    // network's generators (tests and benchmarks); without one they are random.
    // A world is set up once: a second call is refused and changes nothing.
    CityLoadResult setup(std::optional<std::uint64_t> network_seed = std::nullopt);
    bool is_set_up() const { return _set_up; }

    // One frame of real time: clamped, scaled by the game speed, then the
    // clock, city life, the traffic and the network in that order.
    void advance(double frame_seconds);
    static double scaled_frame(double frame_seconds, double time_scale);

    GameState& state() { return _state; }
    const std::filesystem::path& asset_root() const { return _asset_root; }
    std::filesystem::path map_path() const;
    CityModel& city() { return _city; }
    const CityModel& city() const { return _city; }
    TrafficSim& traffic() { return _traffic; }
    const TrafficSim& traffic() const { return _traffic; }
    Infrastructure& infrastructure() { return _infrastructure; }
    const Infrastructure& infrastructure() const { return _infrastructure; }
    TransitNetwork& network() { return *_network; }
    const TransitNetwork& network() const { return *_network; }
    CityLife& city_life() { return _city_life; }
    const CityLife& city_life() const { return _city_life; }

private:
    void _tear_down();

    GameState& _state;
    std::filesystem::path _asset_root;
    bool _set_up = false;
    CityModel _city;
    TrafficSim _traffic;
    Infrastructure _infrastructure;
    std::unique_ptr<TransitNetwork> _network;
    CityLife _city_life;
    Connection _city_changed;
};
