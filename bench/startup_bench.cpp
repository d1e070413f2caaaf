// The two waits of a start of the game, on the offscreen platform with the
// shipped assets and a fresh per-user folder.
//
// Menu: from a process without an interface to the main menu on screen: the
// Qt application, the per-user folder, the translations, the player's
// profile and the game state, the main window made and shown, and the event
// loop run until the menu has been laid out and painted once (the fonts are
// registered as the screens first ask for them).
// First frame: from "free play" started on the menu to the first frame of the
// map on screen: the queued switch to the game scene (HUD, controller, the
// world set up on the shipped map), one frame of the clock, and the event
// loop run until the scene has been laid out and the map painted.
//
// Each is timed by hand. The first run in the process is the one a player
// waits for (menu_ms, first_frame_ms); the later runs find the application,
// the fonts and Qt's caches already warm (menu_warm_ms, first_frame_warm_ms,
// medians). The other counters split the first run into its steps.
// Targets: menu_ms and first_frame_ms each at most 1.0 s in a release build.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

#include "game/game.h"
#include "support/bench_window.h"
#include "ui/kit/frame_clock.h"

namespace {

using bench_window::Clock;
using bench_window::ms_since;

constexpr double FRAME = 1.0 / 60.0;

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// STARTUP_BENCH_SNAPSHOT=dir keeps what the window shows as a picture to look at.
void snapshot(QWidget& window, const char* name) {
    if (const QByteArray dir = qgetenv("STARTUP_BENCH_SNAPSHOT"); !dir.isEmpty())
        window.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

void BM_MainMenuShown(benchmark::State& state) {
    std::vector<double> warm;
    double cold = 0.0;
    double app_ms = 0.0, session_ms = 0.0, window_ms = 0.0, show_ms = 0.0, paint_ms = 0.0;
    bool first = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench_window::ensure_app("startup_bench");
        const double app = ms_since(start);
        const bench_window::PaintWatch menu_paints("MainMenu");
        auto session = std::make_unique<bench_window::Session>();
        const double with_session = ms_since(start);
        MainWindow& window = session->open_window();
        const double with_window = ms_since(start);
        window.show();
        const double with_show = ms_since(start);
        const bool painted = bench_window::process_until_painted(menu_paints);
        const double total = ms_since(start);
        state.SetIterationTime(total / 1000.0);

        if (window.main_menu() == nullptr || !painted) {
            state.SkipWithError("the window did not show the main menu");
            return;
        }
        if (first) {
            cold = total;
            app_ms = app;
            session_ms = with_session - app;
            window_ms = with_window - with_session;
            show_ms = with_show - with_window;
            paint_ms = total - with_show;
            first = false;
            snapshot(window, "startup_menu");
        } else {
            warm.push_back(total);
        }
        bench_window::settle();
        session.reset();
    }
    state.counters["menu_ms"] = cold;
    state.counters["menu_warm_ms"] = median(warm);
    state.counters["app_ms"] = app_ms;
    state.counters["session_ms"] = session_ms;
    state.counters["window_ms"] = window_ms;
    state.counters["show_ms"] = show_ms;
    state.counters["paint_ms"] = paint_ms;
}
BENCHMARK(BM_MainMenuShown)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FreePlayFirstFrame(benchmark::State& state) {
    bench_window::ensure_app("startup_bench");
    std::vector<double> warm;
    double cold = 0.0;
    double switch_ms = 0.0, tick_ms = 0.0, paint_ms = 0.0;
    bool first = true;
    for (auto _ : state) {
        // The menu on screen, as the player sees it before pressing.
        auto session = std::make_unique<bench_window::Session>();
        MainWindow& window = session->open_window();
        window.show();
        bench_window::settle();
        const bench_window::PaintWatch map_paints("MapWidget");

        const auto start = Clock::now();
        const bool started = session->start_free_play();
        const double with_scene = ms_since(start);
        if (!started || !window.scene()->game().is_ready()) {
            state.SkipWithError("free play did not start on the shipped map");
            return;
        }
        FrameClock::shared().tick(FRAME);
        const double with_tick = ms_since(start);
        const bool painted = bench_window::process_until_painted(map_paints);
        const double total = ms_since(start);
        state.SetIterationTime(total / 1000.0);

        if (!painted) {
            state.SkipWithError("the map was never painted");
            return;
        }
        if (first) {
            cold = total;
            switch_ms = with_scene;
            tick_ms = with_tick - with_scene;
            paint_ms = total - with_tick;
            first = false;
            snapshot(window, "startup_first_frame");
        } else {
            warm.push_back(total);
        }
        bench_window::settle();
        session.reset();
    }
    state.counters["first_frame_ms"] = cold;
    state.counters["first_frame_warm_ms"] = median(warm);
    state.counters["switch_ms"] = switch_ms;
    state.counters["tick_ms"] = tick_ms;
    state.counters["paint_ms"] = paint_ms;
}
BENCHMARK(BM_FreePlayFirstFrame)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
