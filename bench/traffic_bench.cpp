// Traffic on the shipped map: the car route search (one per spawned car,
// hundreds a second in a rush at speed 4), the nearest-road lookup (two per
// spawned car, one per tap) and the traffic step with the roads full.
// Targets in a release build: a car route across the map within 100 us on
// average; a step with 450 bodies within 0.1 ms (about 220 ns per body).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "city/city_model.h"
#include "core/balance.h"
#include "platform/geometry.h"
#include "platform/rng.h"
#include "roads/road_network.h"
#include "traffic/traffic_clock.h"
#include "traffic/traffic_sim.h"

namespace {

constexpr std::uint64_t PLACE_SEED = 20270107;
constexpr std::uint64_t CAR_SEED = 4242;
constexpr std::size_t PAIR_COUNT = 2048;
constexpr std::size_t POINT_COUNT = 4096;
// Spawn tries allowed per missing body when the roads are filled up; a try
// fails where the start of the way is taken.
constexpr int FILL_TRIES_PER_BODY = 20;

std::filesystem::path map_path() {
    return std::filesystem::path(BENCH_ASSET_DIR) / std::string(CityModel::MAP_FILE);
}

// The shipped city, built once for every benchmark of the program.
CityModel* shipped_city() {
    static CityModel* city = [] {
        auto* c = new CityModel;
        if (!c->load_map(map_path()).ok) {
            delete c;
            return static_cast<CityModel*>(nullptr);
        }
        return c;
    }();
    return city;
}

// Where cars come from and go to: the centres of the plots along the roads.
Vec2 random_lot_point(const CityModel& city, Rng& rng) {
    const auto& lots = city.lots();
    const auto i =
        static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(lots.size()) - 1));
    return lots[i]->center;
}

// Brings the simulation up to `target` bodies with cars between random plots.
void fill_with_cars(TrafficSim& sim, const CityModel& city, Rng& places, std::size_t target) {
    if (sim.vehicle_count() >= target) return;
    int tries = static_cast<int>(target - sim.vehicle_count()) * FILL_TRIES_PER_BODY;
    while (sim.vehicle_count() < target && tries-- > 0) {
        const Vec2 from = random_lot_point(city, places);
        const Vec2 to = random_lot_point(city, places);
        sim.spawn_car(from, to);
    }
}

struct TrafficRun {
    TrafficSim sim;
    TrafficClock clock{0.0, static_cast<double>(Balance::START_MINUTE)};

    void step(double dt) {
        clock.sim_seconds += dt;
        clock.game_minutes += dt * Balance::GAME_MINUTES_PER_SECOND;
        sim.step(dt, clock);
    }
};

// Leaves every edge with the congestion of a busy rush: the roads held at the
// spawn limit for twenty simulation seconds, long enough for the smoothed
// congestion of the busy edges to settle.
void congest_roads(CityModel& city) {
    static bool done = false;
    if (done) return;
    done = true;
    TrafficRun run;
    run.sim.setup(city.network());
    run.sim.rng().set_state(static_cast<std::int64_t>(CAR_SEED));
    Rng places(PLACE_SEED + 1);
    const double dt = 1.0 / 15.0;
    const int steps = static_cast<int>(20.0 / dt);
    for (int k = 0; k < steps; ++k) {
        fill_with_cars(run.sim, city, places, TrafficSim::MAX_VEHICLES);
        run.step(dt);
    }
}

struct RouteQuery {
    TrafficSim::RoadPosition from, to;
};

// Start and target road places of car trips between random plots at least
// `min_apart` pixels apart, as spawn_car finds them; plots beside no usable
// road are skipped.
std::vector<RouteQuery> route_queries(CityModel& city, double min_apart) {
    TrafficSim probe;
    probe.setup(city.network());
    Rng rng(PLACE_SEED);
    std::vector<RouteQuery> queries;
    queries.reserve(PAIR_COUNT);
    while (queries.size() < PAIR_COUNT) {
        const Vec2 a = random_lot_point(city, rng);
        const Vec2 b = random_lot_point(city, rng);
        if (a.distance_to(b) < min_apart) continue;
        const auto from = probe.road_position(a);
        const auto to = probe.road_position(b);
        if (from && to) queries.push_back({*from, *to});
    }
    return queries;
}

// Args: congestion (0 roads without traffic, 1 roads congested by a rush) and
// the least straight distance between the trip ends (0 any trip, 1500 trips
// across the map).
void BM_FindRouteCar(benchmark::State& state) {
    CityModel* city = shipped_city();
    if (!city) {
        state.SkipWithError("map could not be loaded");
        return;
    }
    if (state.range(0) == 1) congest_roads(*city);
    const std::vector<RouteQuery> queries =
        route_queries(*city, static_cast<double>(state.range(1)));
    RoadNetwork& network = city->network();
    std::size_t i = 0;
    std::int64_t found = 0, searched = 0, directions = 0;
    for (auto _ : state) {
        const RouteQuery& q = queries[i];
        i = (i + 1) % queries.size();
        const std::vector<int> route =
            network.find_route(q.from.dir, q.from.t, q.to.dir, q.to.t, true);
        benchmark::DoNotOptimize(route.data());
        ++searched;
        if (!route.empty()) {
            ++found;
            directions += static_cast<std::int64_t>(route.size());
        }
    }
    state.counters["found_share"] =
        searched > 0 ? static_cast<double>(found) / static_cast<double>(searched) : 0.0;
    state.counters["dirs_per_route"] =
        found > 0 ? static_cast<double>(directions) / static_cast<double>(found) : 0.0;
}
BENCHMARK(BM_FindRouteCar)
    ->ArgNames({"congested", "min_apart"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1500})
    ->Unit(benchmark::kMicrosecond);

// The road under a map point within a car's reach of a trip end.
void BM_NearestRoad(benchmark::State& state) {
    CityModel* city = shipped_city();
    if (!city) {
        state.SkipWithError("map could not be loaded");
        return;
    }
    const RoadNetwork& network = city->network();
    const Vec2 size = city->map_size();
    Rng rng(PLACE_SEED + 2);
    std::vector<Vec2> points;
    points.reserve(POINT_COUNT);
    for (std::size_t k = 0; k < POINT_COUNT; ++k)
        points.push_back({rng.randf_range(0.0, size.x), rng.randf_range(0.0, size.y)});
    std::size_t i = 0;
    std::int64_t hits = 0, asked = 0;
    for (auto _ : state) {
        const NearestRoad near = network.nearest(points[i], TrafficSim::ROAD_REACH);
        i = (i + 1) % points.size();
        benchmark::DoNotOptimize(near.edge);
        ++asked;
        if (near) ++hits;
    }
    state.counters["hit_share"] =
        asked > 0 ? static_cast<double>(hits) / static_cast<double>(asked) : 0.0;
}
BENCHMARK(BM_NearestRoad)->Unit(benchmark::kNanosecond);

// One traffic step with the roads held at the spawn limit: cars between random
// plots all over the map. Arg: frames per step at speed 1 (1 = a frame of
// 1/60 s, 4 = the same frame at speed 4). Only the step is timed; cars that
// finished are replaced between steps.
void BM_TrafficStep(benchmark::State& state) {
    CityModel* city = shipped_city();
    if (!city) {
        state.SkipWithError("map could not be loaded");
        return;
    }
    const double dt = static_cast<double>(state.range(0)) / 60.0;
    TrafficRun run;
    run.sim.setup(city->network());
    run.sim.rng().set_state(static_cast<std::int64_t>(CAR_SEED));
    Rng places(PLACE_SEED + 3);
    // Two simulation seconds of driving first, so the queues, signals and
    // merges are those of running traffic rather than of parked cars.
    for (double t = 0.0; t < 2.0; t += dt) {
        fill_with_cars(run.sim, *city, places, TrafficSim::MAX_VEHICLES);
        run.step(dt);
    }
    double step_ns = 0.0;
    std::int64_t body_steps = 0;
    for (auto _ : state) {
        fill_with_cars(run.sim, *city, places, TrafficSim::MAX_VEHICLES);
        body_steps += static_cast<std::int64_t>(run.sim.vehicle_count());
        const auto started = std::chrono::steady_clock::now();
        run.step(dt);
        const auto stopped = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stopped - started).count();
        step_ns += ns;
        state.SetIterationTime(ns * 1e-9);
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["bodies"] = steps > 0 ? static_cast<double>(body_steps) / steps : 0.0;
    state.counters["ns_per_body"] =
        body_steps > 0 ? step_ns / static_cast<double>(body_steps) : 0.0;
}
BENCHMARK(BM_TrafficStep)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
