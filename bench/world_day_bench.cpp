// One game day of the headless world on the shipped map at speed 4, in
// frames of 1/60 s as the game runs it (900 frames): the clock, city life
// with its car trips and the traffic step. The first day of a new game starts
// with empty roads; the second begins with the traffic the first one left.
// Target: at most 1.5 s of CPU time per day in a release build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "world/world.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "platform/rng.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FRAMES_PER_DAY = 900;  // 1440 game minutes / (24 per second x 4) x 60 frames

// A game on the shipped map with its profile in a temporary folder.
class Game {
public:
    Game() : _folder(std::filesystem::temp_directory_path() / ("world_bench_" + std::to_string(std::random_device{}()))) {
        std::uint64_t seed = 4242;
        Rng::set_seed_source([seed]() mutable { return seed++; });
        std::filesystem::create_directories(_folder);
        _profile = std::make_unique<Profile>(_folder);
        _state = std::make_unique<GameState>(*_profile);
        _world = std::make_unique<World>(*_state, BENCH_ASSET_DIR);
        ok = _world->setup().ok;
        _state->set_time_scale(4.0);
        Rng::set_seed_source(nullptr);
    }
    ~Game() {
        _world.reset();
        _state.reset();
        _profile.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    void day() {
        for (int i = 0; i < FRAMES_PER_DAY; ++i) _world->advance(FRAME);
    }
    World& world() { return *_world; }

    bool ok = false;

private:
    std::filesystem::path _folder;
    std::unique_ptr<Profile> _profile;
    std::unique_ptr<GameState> _state;
    std::unique_ptr<World> _world;
};

void run_day(benchmark::State& state, int warm_up_days) {
    std::size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>();
        if (!game->ok) {
            state.SkipWithError("shipped map did not load");
            return;
        }
        for (int d = 0; d < warm_up_days; ++d) game->day();
        state.ResumeTiming();
        game->day();
        state.PauseTiming();
        bodies = game->world().traffic().vehicle_count();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["bodies_at_end"] = static_cast<double>(bodies);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(FRAMES_PER_DAY), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WorldFirstDay(benchmark::State& state) { run_day(state, 0); }
void BM_WorldSecondDay(benchmark::State& state) { run_day(state, 1); }

BENCHMARK(BM_WorldFirstDay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorldSecondDay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
