#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game_state.h"

World::World(GameState& state, std::filesystem::path asset_root)
    : _state(state),
      _asset_root(std::move(asset_root)),
      _infrastructure(&state),
      _network(std::make_unique<TransitNetwork>(state)) {}

World::~World() {
    _tear_down();
    _city.dispose();
}

// City life reads the network and the network drives bodies in the traffic,
// so they go in the reverse of their set-up order.
void World::_tear_down() {
    _city_changed.disconnect();
    _city_life.clear();
    _network = std::make_unique<TransitNetwork>(_state);
    _traffic.clear();
}

std::filesystem::path World::map_path() const { return _asset_root / CityModel::MAP_FILE; }

CityLoadResult World::setup(std::optional<std::uint64_t> network_seed) {
    // The track-and-wire plan and works, the traffic and the network all point
    // into the road graph the city loaded; loading it again would free it
    // under them. A new game builds a new world instead.
    if (_set_up) return CityLoadResult{false, "the world is already set up"};
    _tear_down();
    _set_up = false;
    CityLoadResult loaded = _city.load_map(map_path());
    if (!loaded.ok) return loaded;
    _traffic.setup(_city.network(), &_state);
    _infrastructure.setup(&_city.network());
    _network->setup(&_city, &_traffic, &_infrastructure, network_seed);
    _city_life.setup(_state, _city, *_network, _traffic);
    _city_changed = _city_life.city_changed.connect([this] { _network->refresh_demand(); });
    _set_up = true;
    return loaded;
}

double World::scaled_frame(double frame_seconds, double time_scale) {
    if (!std::isfinite(frame_seconds) || !std::isfinite(time_scale)) return 0.0;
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
    _network->advance(dt);
}
