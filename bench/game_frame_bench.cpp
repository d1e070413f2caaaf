// A played frame of the whole game window at 1920x1080 on the offscreen
// platform: free play started from the main menu on the shipped map, run
// into the morning rush with the roads held at the body limit (450 traffic
// bodies), the HUD over the map and the finance window open on its budget
// page.
//
// A frame is what the game's timer does once: the frame clock's beat (the
// game's frame with the world's advance, the map's own animation, the HUD),
// the layouts that beat asked for, and the whole window painted into a
// 1920x1080 picture. frame_ms is the median over the frames, tick_ms and
// paint_ms the medians of its two halves.
//
// The city's own trips leave the roads below the limit, so between frames
// (untimed) cars between random plots top the traffic up to the limit, as a
// rush that never eases; the event loop then runs as it would between frames.
// Arguments: the game speed and the zoom in hundredths; at the widest zoom
// (45) every body is in view, 90 is the zoom a game starts at.
// Target: at most 8 ms a frame in a release build.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "city/city_model.h"
#include "game/game.h"
#include "support/bench_window.h"
#include "traffic/traffic_sim.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/game_window.h"
#include "view/map_camera.h"

namespace {

using bench_window::Clock;
using bench_window::ms_since;

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;
constexpr double FRAME = 1.0 / 60.0;
// The rush is entered at speed 4 from the 06:00 start; measured from here on.
constexpr double RUSH_MINUTE = 7.5 * 60.0;
constexpr double WARM_UP_SPEED = 4.0;
constexpr std::uint64_t PLACE_SEED = 20270107;

using bench_window::median;
using bench_window::top_up_traffic;

void BM_PlayedFrame(benchmark::State& state) {
    const double speed = static_cast<double>(state.range(0));
    const double zoom = static_cast<double>(state.range(1)) / 100.0;
    bench_window::ensure_app("game_frame_bench");
    bench_window::Session session("en");
    MainWindow& window = session.open_window();
    window.resize(VIEW_W, VIEW_H);
    window.show();
    bench_window::settle();
    if (!session.start_free_play() || !window.scene()->game().is_ready()) {
        state.SkipWithError("free play did not start on the shipped map");
        return;
    }
    bench_window::settle();
    GameScene& scene = *window.scene();
    Game& game = scene.game();
    GameState& game_state = *session.state;
    const CityModel& city = game.city();
    game.camera().setup(city.get_world_rect(), city.map_size() * 0.5, zoom);
    scene.hud().open_window("finance", "budget");
    if (GameWindow* finance = scene.hud().window("finance");
        finance == nullptr || finance->isHidden()) {
        state.SkipWithError("the finance window did not open");
        return;
    }

    // Into the rush at speed 4, the roads filling as they go.
    Rng places(PLACE_SEED);
    game_state.set_time_scale(WARM_UP_SPEED);
    for (int i = 0; i < 2000 && game_state.game_minutes < RUSH_MINUTE; ++i) {
        top_up_traffic(game, places);
        FrameClock::shared().tick(FRAME);
        bench_window::settle();
    }
    game_state.set_time_scale(speed);

    QImage picture(VIEW_W, VIEW_H, QImage::Format_RGB32);
    // Once before timing: the pictures the painters keep are made for this view.
    window.render(&picture);
    bench_window::settle();

    const bench_window::PaintWatch map_paints("MapWidget");
    std::vector<double> frames, ticks, paints;
    bool map_painted_every_frame = true;
    double bodies_sum = 0.0;
    std::size_t bodies_min = TrafficSim::MAX_VEHICLES;
    const double first_minute = game_state.game_minutes;
    for (auto _ : state) {
        top_up_traffic(game, places);
        bodies_min = std::min(bodies_min, game.traffic().vehicle_count());
        bodies_sum += static_cast<double>(game.traffic().vehicle_count());

        const auto start = Clock::now();
        FrameClock::shared().tick(FRAME);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const double ticked = ms_since(start);
        const int map_paints_before = map_paints.paints();
        window.render(&picture);
        const double total = ms_since(start);
        map_painted_every_frame =
            map_painted_every_frame && map_paints.paints() > map_paints_before;
        state.SetIterationTime(total / 1000.0);
        benchmark::DoNotOptimize(picture.constBits());

        frames.push_back(total);
        ticks.push_back(ticked);
        paints.push_back(total - ticked);
        bench_window::settle();
    }
    if (!map_painted_every_frame) {
        state.SkipWithError("the map was not painted every frame");
        return;
    }
    // GAME_FRAME_BENCH_SNAPSHOT=dir keeps the last frame as a picture to look at.
    if (const QByteArray dir = qgetenv("GAME_FRAME_BENCH_SNAPSHOT"); !dir.isEmpty())
        picture.save(
            QString::fromUtf8(dir) +
            QStringLiteral("/game_frame_%1_%2.png").arg(state.range(0)).arg(state.range(1)));

    state.counters["frame_ms"] = median(frames);
    state.counters["frame_p90_ms"] = [&] {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() * 9 / 10];
    }();
    state.counters["tick_ms"] = median(ticks);
    state.counters["paint_ms"] = median(paints);
    state.counters["bodies"] =
        frames.empty() ? 0.0 : bodies_sum / static_cast<double>(frames.size());
    state.counters["bodies_min"] = static_cast<double>(bodies_min);
    state.counters["game_minutes"] = game_state.game_minutes - first_minute;
}
// Each case plays about an hour and a half of the rush: 0.4 game minutes a
// frame at speed 1, 1.6 at speed 4.
BENCHMARK(BM_PlayedFrame)
    ->ArgNames({"speed", "zoom"})
    ->Args({1, 45})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayedFrame)
    ->ArgNames({"speed", "zoom"})
    ->Args({4, 45})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayedFrame)
    ->ArgNames({"speed", "zoom"})
    ->Args({1, 90})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
