#pragma once

// What every part of the transit network works on: the game state, the city,
// the car traffic and the track-and-wire component it is set up on once per
// game, the two generators, and the revision of each of the four drawing
// layers. The parts share one context, owned by the network.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/calendar.h"
#include "platform/geometry.h"
#include "platform/rng.h"

class CityModel;
class GameState;
class Infrastructure;
class RoadNetwork;
class TrafficSim;

// The network's drawing layers from the bottom up.
enum class NetworkLayer : int { DEPOTS = 0, LINES = 1, STOPS = 2, PREVIEW = 3 };

class NetworkContext {
public:
    static constexpr std::size_t LAYER_COUNT = 4;

    explicit NetworkContext(GameState& game_state) : state(game_state) {}
    NetworkContext(const NetworkContext&) = delete;
    NetworkContext& operator=(const NetworkContext&) = delete;

    GameState& state;
    CityModel* city = nullptr;  // not owned, like the three below
    TrafficSim* traffic = nullptr;
    Infrastructure* infrastructure = nullptr;  // may stay absent (tests)
    Rng rng;                                   // riders' destinations, a new stop's upkeep jitter
    Rng fleet_rng;  // vehicles' wear and breakdowns, stops', track's and wire's failures
    // The device's calendar date, which the seasonal models are sold by; tests fix it.
    std::function<DateTime()> device_date = local_date_now;

    RoadNetwork* roads() const;
    double now_minutes() const;
    // How run down the district around the point is, 0 to 1.
    double decline_at(Vec2 point) const;

    // A layer's revision grows whenever it must be drawn again.
    void redraw(NetworkLayer layer) { ++_revisions[static_cast<std::size_t>(layer)]; }
    std::uint64_t revision(NetworkLayer layer) const {
        return _revisions[static_cast<std::size_t>(layer)];
    }

private:
    std::array<std::uint64_t, LAYER_COUNT> _revisions{};
};
