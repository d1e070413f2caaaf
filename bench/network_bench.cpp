// The transit network on the shipped map at the scale of a big company:
// about 400 bus stops on 40 lines, depots and 500 vehicles. Measures the
// demand refresh that runs on every network edit and city change, one frame
// of the network at speed 4 (the per-frame budget of the whole game is a few
// milliseconds), the save section written and read back, and adding a stop
// to a 30-stop line (which tries every position).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "city/city_model.h"
#include "core/game_state.h"
#include "roads/polyline.h"
#include "roads/road_network.h"
#include "support/bench_game.h"
#include "transit/transit_network.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Stops at a quarter, half and three quarters of each road, on both sides,
// as far as the site rules allow.
std::vector<Stop*> place_stops(World& world, std::size_t wanted) {
    TransitNetwork& network = world.network();
    std::vector<Stop*> placed;
    for (const auto& edge : world.city().network().edges()) {
        const auto& line = edge->trimmed;
        if (line.size() < 2) continue;
        const std::vector<double> cumulative = Polyline::cumulative_lengths(line);
        for (const double share : {0.25, 0.5, 0.75}) {
            const double u = cumulative.back() * share;
            const Vec2 at = Polyline::point_at(line, cumulative, u);
            const Vec2 ahead = Polyline::point_at(line, cumulative, u + 1.0);
            const Vec2 side = Vec2{-(ahead - at).y, (ahead - at).x}.normalized() * 6.0;
            for (const Vec2 p : {at + side, at - side}) {
                if (placed.size() >= wanted) return placed;
                StopCandidate c = network.stop_candidate(p);
                if (!c.stop) continue;
                c.ok = true;
                if (Stop* s = network.place_stop(c)) {
                    s->ready_at = 0.0;
                    placed.push_back(s);
                }
            }
        }
    }
    return placed;
}

// Depots on the first lots that take one, raised to their top level.
std::vector<Depot*> place_depots(World& world, std::size_t wanted) {
    std::vector<Depot*> placed;
    for (const auto& lot : world.city().lots()) {
        if (placed.size() >= wanted) break;
        DepotCandidate c = world.network().depot_candidate(lot->center);
        if (!c.depot) continue;
        c.ok = true;
        if (Depot* d = world.network().place_depot(c)) {
            d->ready_at = 0.0;
            d->level = d->max_level();
            placed.push_back(d);
        }
    }
    return placed;
}

struct BigNetwork {
    std::unique_ptr<BenchGame> game = std::make_unique<BenchGame>();
    std::vector<TransitLine*> lines;
    std::vector<Stop*> stops;
};

std::unique_ptr<BigNetwork> build(std::size_t stop_count, std::size_t line_count,
                                  std::size_t vehicles) {
    auto big = std::make_unique<BigNetwork>();
    if (!big->game->ok) return nullptr;
    World& world = big->game->world();
    GameState& state = big->game->state();
    state.money = 1'000'000'000'000;
    TransitNetwork& network = world.network();
    big->stops = place_stops(world, stop_count);
    const std::size_t per_line =
        std::max<std::size_t>(2, big->stops.size() / std::max<std::size_t>(line_count, 1));
    for (std::size_t first = 0; first + 1 < big->stops.size() && big->lines.size() < line_count;
         first += per_line) {
        // Lines overlap by one stop so that transfers exist.
        const std::size_t last = std::min(big->stops.size(), first + per_line + 1);
        std::vector<Stop*> members(big->stops.begin() + static_cast<std::ptrdiff_t>(first),
                                   big->stops.begin() + static_cast<std::ptrdiff_t>(last));
        if (TransitLine* line = network.create_line(members)) big->lines.push_back(line);
    }
    const std::vector<Depot*> depots = place_depots(world, 30);
    std::size_t bought = 0;
    for (Depot* depot : depots) {
        while (bought < vehicles && !big->lines.empty()) {
            Bus* bus = network.purchase_vehicle(depot, "bus_solo");
            if (bus == nullptr) break;
            network.assign_to_line(*bus, *big->lines[bought % big->lines.size()]);
            ++bought;
        }
    }
    network.drivers().hire(static_cast<std::int64_t>(2 * bought), 0.0);
    return big;
}

void report(benchmark::State& state, const BigNetwork& big) {
    const TransitNetwork& network = big.game->world().network();
    state.counters["stops"] = static_cast<double>(network.stops().size());
    state.counters["lines"] = static_cast<double>(network.lines().size());
    state.counters["vehicles"] = static_cast<double>(network.buses().size());
}

void BM_RefreshDemand(benchmark::State& state) {
    auto big = build(400, 40, 0);
    if (!big) return state.SkipWithError("shipped map did not load");
    for (auto _ : state) big->game->world().network().refresh_demand();
    report(state, *big);
}

// Frames of the whole world at speed 4 once the fleet is out; the network's
// own share is what the frame budget must hold.
void BM_NetworkFrame(benchmark::State& state) {
    auto big = build(400, 40, 500);
    if (!big) return state.SkipWithError("shipped map did not load");
    World& world = big->game->world();
    for (int i = 0; i < 600; ++i) world.advance(FRAME);  // drivers onboard, vehicles start
    const double dt = FRAME * 4.0;
    for (auto _ : state) {
        state.PauseTiming();
        world.state().advance_time(dt);
        world.traffic().step(dt);
        state.ResumeTiming();
        world.network().advance(dt);
    }
    report(state, *big);
    std::int64_t running = 0;
    for (const auto& bus : world.network().buses()) running += bus->status == Bus::RUNNING ? 1 : 0;
    state.counters["running"] = static_cast<double>(running);
}

void BM_SaveAndLoad(benchmark::State& state) {
    auto big = build(400, 40, 500);
    if (!big) return state.SkipWithError("shipped map did not load");
    const Json saved = big->game->world().network().to_dict();
    for (auto _ : state) {
        state.PauseTiming();
        BenchGame fresh;
        state.ResumeTiming();
        const Json again = big->game->world().network().to_dict();
        fresh.world().network().apply_dict(again);
        benchmark::DoNotOptimize(fresh.world().network().stops().size());
    }
    report(state, *big);
    state.counters["saved_stops"] = static_cast<double>(saved.value("stops", Json::array()).size());
}

void BM_AddStopToLongLine(benchmark::State& state) {
    auto big = build(60, 1, 0);
    if (!big || big->lines.empty()) return state.SkipWithError("no line on the shipped map");
    TransitNetwork& network = big->game->world().network();
    TransitLine& line = *big->lines.front();
    while (line.stops.size() > 30) {
        Stop* last = line.stops.back().stop.lock().get();
        if (!network.remove_stop_from_line(line, *last)) break;
    }
    Stop* extra = big->stops.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(network.add_stop_to_line(line, *extra));
        state.PauseTiming();
        network.remove_stop_from_line(line, *extra);
        state.ResumeTiming();
    }
    state.counters["line_stops"] = static_cast<double>(line.stops.size());
}

BENCHMARK(BM_RefreshDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddStopToLongLine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
