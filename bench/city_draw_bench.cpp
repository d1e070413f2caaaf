// Drawing the static city of the shipped map for a 1920 x 1080 view in the
// map's tiles: one tile as a worker draws it (at the smallest, the start and
// the largest zoom), all the tiles of the view drawn by the workers (as after
// a zoom step), the tiles drawn again after one building changes, the
// outlines alone, and the per-frame copy of an up-to-date view.
// Target: the view's tiles at the largest zoom within 250 ms in a release
// build; the copy well under a millisecond.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "city/city_model.h"
#include "view/city_geometry.h"
#include "view/city_look.h"
#include "view/city_tiles.h"
#include "view/city_viewport.h"
#include "view/map_camera.h"
#include "view/map_tiles.h"
#include "view/tile_workers.h"

namespace {

constexpr double VIEW_WIDTH = 1920.0;
constexpr double VIEW_HEIGHT = 1080.0;

std::filesystem::path map_path() {
    return std::filesystem::path(BENCH_ASSET_DIR) / std::string(CityModel::MAP_FILE);
}

CityModel& shipped_city() {
    static CityModel* city = [] {
        auto* c = new CityModel;
        c->load_map(map_path());
        return c;
    }();
    return *city;
}

CityViewport view_at(const CityModel& city, double zoom) {
    MapCamera camera;
    camera.set_view_size(Vec2{VIEW_WIDTH, VIEW_HEIGHT});
    camera.setup(city.get_world_rect(), city.camera_start(), zoom);
    return CityViewport::of(camera).on_device_pixels();
}

double zoom_of(const benchmark::State& state) {
    return static_cast<double>(state.range(0)) / 100.0;
}

bool loaded(benchmark::State& state, const CityModel& city) {
    if (city.is_loaded() && !city.lots().empty()) return true;
    state.SkipWithError("shipped map did not load");
    return false;
}

// One tile in the middle of the view, as one worker draws it.
void BM_CityTile(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!loaded(state, city)) return;
    const CityViewport view = view_at(city, zoom_of(state));
    const TileGrid grid(view.device_scale(), city.map_size());
    const Vec2 middle = city.camera_start() * view.device_scale();
    const TileKey key{int(middle.x) / TileGrid::SIZE, int(middle.y) / TileGrid::SIZE};
    CityTilesKit kit;
    kit.geometry.build(city);
    const CityLook look = CityLook::of(city);
    for (auto _ : state) {
        const QImage tile = CityTiles::draw(kit, look, grid.scale(), grid.pixels(key));
        benchmark::DoNotOptimize(tile.constBits());
    }
}
BENCHMARK(BM_CityTile)->Arg(45)->Arg(90)->Arg(200)->Unit(benchmark::kMillisecond);

// Every tile of the view, drawn by the game's number of workers: what a zoom
// step costs before the view is sharp again.
void BM_CityViewTiles(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!loaded(state, city)) return;
    const CityViewport views[2] = {view_at(city, zoom_of(state)),
                                   view_at(city, zoom_of(state) - 1e-6)};
    MapTiles tiles(city, TileWorkers::default_count());
    int pass = 0;
    for (auto _ : state) tiles.finish(views[pass++ & 1]);
    state.counters["workers"] = TileWorkers::default_count();
    state.counters["tiles"] = tiles.city().requested() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityViewTiles)
    ->Arg(45)
    ->Arg(90)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A building changes level: only the tiles it touches are drawn again.
void BM_CityLotChange(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!loaded(state, city)) return;
    const CityViewport view = view_at(city, zoom_of(state));
    MapTiles tiles(city, TileWorkers::default_count());
    tiles.finish(view);
    const int before = tiles.city().requested();
    // A lot in the middle of the view.
    Lot* lot = city.lots_near(city.camera_start(), 200.0).front();
    const int level = lot->level;
    int flip = 0;
    for (auto _ : state) {
        city.set_lot_level(lot, (flip++ & 1) ? level : (level == 1 ? 2 : 1));
        tiles.finish(view);
    }
    city.set_lot_level(lot, level);
    state.counters["tiles"] =
        (tiles.city().requested() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityLotChange)->Arg(45)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityGeometryBuild(benchmark::State& state) {
    const CityModel& city = shipped_city();
    for (auto _ : state) {
        CityGeometry geometry;
        geometry.build(city);
        benchmark::DoNotOptimize(geometry.sidewalks().data());
    }
}
BENCHMARK(BM_CityGeometryBuild)->Unit(benchmark::kMillisecond);

// A frame while nothing changed: the tiles are only copied, also when the
// view pans by less than a tile.
void BM_CityBlit(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!loaded(state, city)) return;
    CityViewport view = view_at(city, zoom_of(state));
    MapTiles tiles(city, TileWorkers::default_count());
    QImage screen(int(VIEW_WIDTH), int(VIEW_HEIGHT), QImage::Format_RGB32);
    QPainter painter(&screen);
    const Vec2 start = view.offset;
    for (int dx = 0; dx < 50; dx += 49)
        for (int dy = 0; dy < 30; dy += 29) {
            view.offset = start + Vec2{double(dx), double(dy)};
            tiles.finish(view);
        }
    int frame = 0;
    for (auto _ : state) {
        view.offset = start + Vec2{double(frame % 50), double(frame % 30)};
        ++frame;
        tiles.update(view, false);
        tiles.paint(painter, view);
    }
}
BENCHMARK(BM_CityBlit)->Arg(45)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
