/*
 * Builds a profile, a game state over it and a world over that state, each handed the one before,
 * and tears them down in reverse. The references it gives out are valid only during its lifetime.
 */
#pragma once

// A game on the shipped map for the benchmark programs: a profile in a
// temporary folder, the game state and a headless world with fixed seeds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "core/game_state.h"
#include "core/profile.h"
#include "platform/rng.h"
#include "world/world.h"

class BenchGame {
public:
    BenchGame()
        : _folder(std::filesystem::temp_directory_path() /
                  ("bench_game_" + std::to_string(std::random_device{}()))) {
        std::uint64_t seed = 4242;
        // The lambda counts in its own copy of the seed, so successive calls return 4242, 4243 and
        // so on.
        Rng::set_seed_source([seed]() mutable { return seed++; });
        std::filesystem::create_directories(_folder);
        _profile = std::make_unique<Profile>(_folder);
        _state = std::make_unique<GameState>(*_profile);
        _world = std::make_unique<World>(*_state, BENCH_ASSET_DIR);
        ok = _world->setup(99).ok;
        _state->set_time_scale(4.0);
        Rng::set_seed_source(nullptr);
    }
    ~BenchGame() {
        _world.reset();
        _state.reset();
        _profile.reset();
        // With an error code, remove_all reports a failed delete here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    World& world() { return *_world; }
    GameState& state() { return *_state; }

    // Stays false when the world's setup fails; the constructor still completes.
    bool ok = false;

private:
    std::filesystem::path _folder;
    std::unique_ptr<Profile> _profile;
    std::unique_ptr<GameState> _state;
    std::unique_ptr<World> _world;
};
