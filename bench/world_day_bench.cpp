// One game day of the headless world on the shipped map at speed 4, in
// frames of 1/60 s as the game runs it (900 frames): the clock, city life
// with its car trips and the traffic step. The first day of a new game starts
// with empty roads; the second begins with the traffic the first one left.
// Target: at most 1.5 s of CPU time per day in a release build.

#include <benchmark/benchmark.h>

#include <memory>

#include "support/bench_game.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FRAMES_PER_DAY = 900;  // 1440 game minutes / (24 per second x 4) x 60 frames

// One game day of frames.
void play_day(World& world) {
    for (int i = 0; i < FRAMES_PER_DAY; ++i) world.advance(FRAME);
}

void run_day(benchmark::State& state, int warm_up_days) {
    std::size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>();
        if (!game->ok) {
            state.SkipWithError("shipped map did not load");
            return;
        }
        for (int d = 0; d < warm_up_days; ++d) play_day(game->world());
        state.ResumeTiming();
        play_day(game->world());
        state.PauseTiming();
        bodies = game->world().traffic().vehicle_count();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["bodies_at_end"] = static_cast<double>(bodies);
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(FRAMES_PER_DAY), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WorldFirstDay(benchmark::State& state) { run_day(state, 0); }
void BM_WorldSecondDay(benchmark::State& state) { run_day(state, 1); }

BENCHMARK(BM_WorldFirstDay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorldSecondDay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
