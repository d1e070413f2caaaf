/*
 * Sets up the city, then the traffic and city life that depend on it, and moves them forward by
 * capped, scaled time steps. Until setup succeeds, advance does nothing.
 */
#include "city/world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game_state.h"

World::World(GameState& state, std::filesystem::path asset_root)
    : _state(state), _asset_root(std::move(asset_root)) {}

World::~World() {
    _city_life.clear();
    _traffic.clear();
    _city.dispose();
}

std::filesystem::path World::map_path() const { return _asset_root / CityModel::MAP_FILE; }

CityLoadResult World::setup() {
    // On a repeated setup, whatever refers to the old city is cleared before load_map runs. A
    // failed load then leaves the world idle.
    _city_life.clear();
    _traffic.clear();
    _set_up = false;
    CityLoadResult loaded = _city.load_map(map_path());
    if (!loaded.ok) return loaded;
    _traffic.setup(_city.network(), &_state);
    _city_life.setup(_state, _city, _no_transit, _traffic);
    _set_up = true;
    return loaded;
}

double World::scaled_frame(double frame_seconds, double time_scale) {
    if (!std::isfinite(frame_seconds) || !std::isfinite(time_scale)) return 0.0;
    // A stall of 2 seconds at speed 3 yields 0.25 * 3 = 0.75 simulation seconds.
    const double frame = std::clamp(frame_seconds, 0.0, MAX_FRAME_SECONDS);
    return std::max(frame * time_scale, 0.0);
}

void World::advance(double frame_seconds) {
    if (!_set_up) return;
    const double dt = scaled_frame(frame_seconds, _state.time_scale);
    if (!(dt > 0.0)) return;
    _state.advance_time(dt);
    _city_life.advance(dt);
    _traffic.step(dt);
}
