// Drawing the static city of the shipped map for a 1920 x 1080 view: the full
// redraw of the cached picture (at the smallest, the start and the largest
// zoom), the repaint after one building changes, the first picture of a
// freshly loaded map (outlines included), the outlines alone, and the
// per-frame blit of an up-to-date picture. Target: a full redraw at the largest zoom within 250 ms
// in a release build; the blit well under a millisecond.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "city/city_model.h"
#include "view/city_geometry.h"
#include "view/city_viewport.h"
#include "view/map_camera.h"
#include "view/static_city_cache.h"

namespace {

constexpr double VIEW_WIDTH = 1920.0;
constexpr double VIEW_HEIGHT = 1080.0;

std::filesystem::path map_path() { return std::filesystem::path(BENCH_ASSET_DIR) / std::string(CityModel::MAP_FILE); }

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
    return CityViewport::of(camera);
}

double zoom_of(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 100.0; }

// The full redraw a zoom step makes: the outlines stay, the whole picture is
// drawn again (the zoom alternates by a hair so that every pass is a change).
void BM_CityFullRedraw(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!city.is_loaded() || city.lots().empty()) {
        state.SkipWithError("shipped map did not load");
        return;
    }
    const CityViewport views[2] = {view_at(city, zoom_of(state)), view_at(city, zoom_of(state) - 1e-6)};
    StaticCityCache cache(city);
    QImage screen(int(VIEW_WIDTH), int(VIEW_HEIGHT), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    int pass = 0;
    for (auto _ : state) cache.paint(painter, views[pass++ & 1]);
    state.counters["redraws"] = cache.redraw_count();
    state.counters["image_px"] = double(cache.image().width()) * cache.image().height();
}
BENCHMARK(BM_CityFullRedraw)->Arg(45)->Arg(90)->Arg(200)->Unit(benchmark::kMillisecond);

// A building changes level: only its surroundings are repainted.
void BM_CityLotChange(benchmark::State& state) {
    CityModel& city = shipped_city();
    if (!city.is_loaded() || city.lots().empty()) {
        state.SkipWithError("shipped map did not load");
        return;
    }
    const CityViewport view = view_at(city, zoom_of(state));
    StaticCityCache cache(city);
    QImage screen(int(VIEW_WIDTH), int(VIEW_HEIGHT), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    cache.update(view);
    // A lot in the middle of the view.
    Lot* lot = city.lots_near(city.camera_start(), 200.0).front();
    const int level = lot->level;
    int flip = 0;
    for (auto _ : state) {
        city.set_lot_level(lot, (flip++ & 1) ? level : (level == 1 ? 2 : 1));
        cache.paint(painter, view);
    }
    city.set_lot_level(lot, level);
    state.counters["redraws"] = cache.redraw_count();
    state.counters["repaints"] = cache.repaint_count();
}
BENCHMARK(BM_CityLotChange)->Arg(45)->Arg(200)->Unit(benchmark::kMillisecond);

// The first picture of a freshly loaded city: outlines and picture.
void BM_CityFirstPicture(benchmark::State& state) {
    CityModel& city = shipped_city();
    const CityViewport view = view_at(city, zoom_of(state));
    QImage screen(int(VIEW_WIDTH), int(VIEW_HEIGHT), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    for (auto _ : state) {
        StaticCityCache cache(city);
        cache.paint(painter, view);
        benchmark::DoNotOptimize(cache.image().constBits());
    }
}
BENCHMARK(BM_CityFirstPicture)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CityGeometryBuild(benchmark::State& state) {
    const CityModel& city = shipped_city();
    for (auto _ : state) {
        CityGeometry geometry;
        geometry.build(city);
        benchmark::DoNotOptimize(geometry.sidewalks().data());
    }
}
BENCHMARK(BM_CityGeometryBuild)->Unit(benchmark::kMillisecond);

// A frame while nothing changed: the picture is only blitted, also when the
// view pans within the margin.
void BM_CityBlit(benchmark::State& state) {
    CityModel& city = shipped_city();
    CityViewport view = view_at(city, zoom_of(state));
    StaticCityCache cache(city);
    QImage screen(int(VIEW_WIDTH), int(VIEW_HEIGHT), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    cache.update(view);
    const Vec2 start = view.offset;
    int frame = 0;
    for (auto _ : state) {
        view.offset = start + Vec2{double(frame % 50), double(frame % 30)};
        ++frame;
        cache.paint(painter, view);
    }
    state.counters["redraws"] = cache.redraw_count();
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
