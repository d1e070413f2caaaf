// Building the city from the shipped map: file read, road graph, districts,
// road mask, lots and park trees, as a new game or a loaded save does it.
// Target: well under 150 ms in a release build.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "city/city_model.h"
#include "map/map_file.h"

namespace {

std::filesystem::path map_path() {
    return std::filesystem::path(BENCH_ASSET_DIR) / std::string(CityModel::MAP_FILE);
}

void BM_CityLoadShippedMap(benchmark::State& state) {
    std::size_t lots = 0;
    for (auto _ : state) {
        CityModel city;
        const CityLoadResult r = city.load_map(map_path());
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        lots = city.lots().size();
        benchmark::DoNotOptimize(lots);
    }
    state.counters["lots"] = static_cast<double>(lots);
}
BENCHMARK(BM_CityLoadShippedMap)->Unit(benchmark::kMillisecond);

// The build alone, from a map already read.
void BM_CityBuildFromReadMap(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MapLoadResult read = MapFile::load(map_path());
        if (!read.ok()) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        auto city = std::make_unique<CityModel>();
        state.ResumeTiming();
        city->load_map(std::move(read.map));
        benchmark::DoNotOptimize(city->lots().size());
        state.PauseTiming();
        city.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CityBuildFromReadMap)->Unit(benchmark::kMillisecond);

// Catchment lookups: a stop's daily count and a depot preview.
void BM_LotsNear(benchmark::State& state) {
    CityModel city;
    if (!city.load_map(map_path()).ok) {
        state.SkipWithError("map could not be loaded");
        return;
    }
    const double radius = static_cast<double>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const Lot& at = *city.lots()[i++ % city.lots().size()];
        benchmark::DoNotOptimize(city.lots_near(at.center, radius).size());
    }
}
BENCHMARK(BM_LotsNear)->Arg(170)->Arg(450)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
