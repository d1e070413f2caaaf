// A player's pan-and-pinch gesture over the map, replayed through the game's
// own window at 1920x1080 on the offscreen platform: free play on the shipped
// map, run into the morning rush with the roads held at the body limit (450
// traffic bodies), and a network of 40 bus lines over 400 stops built across
// the whole city.
//
// The gesture lasts 10 seconds of 60 frames each: mouse drags that pan past
// the drawn margins in several directions, a two-finger pinch in and one out
// (each finger a touch point, so the view pans and zooms together), a run of
// wheel notches, and short rests between them in which a zoom settles. The
// input of a frame goes to the map widget as Qt events, then the frame is
// played as the game's timer plays it (the frame clock's beat, the layouts it
// asked for, the whole window painted into a picture), and the bench waits
// for the next 1/60 s, as a screen would, so background work and the zoom's
// settle time run at their real pace.
//
// Cases: the device pixel ratio (1, or 2 as on a phone: the window is painted
// into a picture of twice the width and height), by day or at night (the
// tint of the hour over the world). Counters: the median, 99th
// percentile and worst frame time in milliseconds, and the median and 99th
// percentile of the processor time the GUI thread spent on a frame (on a
// shared machine the wall-clock time also holds what other programs took).
// Targets (release): ratio 1 p99 at most 10 ms and no frame over 16 ms;
// ratio 2 p99 at most 14 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QString>
#include <QTextStream>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "game/game.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "support/bench_window.h"
#include "traffic/traffic_sim.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/kit/frame_clock.h"
#include "ui/map_widget.h"
#include "view/map_camera.h"

namespace {

using bench_window::Clock;
using bench_window::ms_since;

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;
constexpr double FRAME = 1.0 / 60.0;
constexpr int GESTURE_FRAMES = 600;  // 10 seconds
constexpr double START_ZOOM = 0.9;
constexpr double RUSH_MINUTE = 7.5 * 60.0;
// The night case moves the clock on from the rush to this hour: the gesture's
// ten seconds (four game hours) then lie wholly in the night's tint.
constexpr double NIGHT_HOUR = 22.0;
constexpr double WARM_UP_SPEED = 4.0;
constexpr std::uint64_t PLACE_SEED = 20270107;
constexpr std::size_t STOPS = 400;
constexpr std::size_t LINES = 40;
constexpr std::size_t STOPS_PER_LINE = 10;
constexpr double STOP_SPACING = 26.0;  // map pixels between any two stops built here

// ---- The network ----

// Stop sites along every road, every SITE_STEP, on its two sides in turn.
std::vector<Vec2> stop_sites(const RoadNetwork& roads) {
    constexpr double SITE_STEP = 30.0;
    std::vector<Vec2> sites;
    for (const auto& edge : roads.edges()) {
        const auto& line = edge->trimmed;
        double next = SITE_STEP / 2.0;
        double walked = 0.0;
        double side = 6.0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec2 a = line[i];
            const Vec2 b = line[i + 1];
            const double length = a.distance_to(b);
            if (length < 1e-6) continue;
            const Vec2 right = Vec2{-(b - a).y, (b - a).x} / length;
            for (; next <= walked + length; next += SITE_STEP) {
                sites.push_back(a.lerp(b, (next - walked) / length) + right * side);
                side = -side;
            }
            walked += length;
        }
    }
    return sites;
}

// Up to `count` stops spread over the map: the sites are visited in a fixed
// shuffled order and kept when far enough from those kept before.
std::vector<Stop*> build_stops(Game& game, std::size_t count) {
    TransitNetwork& network = game.network();
    std::vector<Vec2> sites = stop_sites(game.city().network());
    Rng order(PLACE_SEED);
    for (std::size_t i = sites.size(); i > 1; --i)
        std::swap(sites[i - 1], sites[static_cast<std::size_t>(
                                    order.randi_range(0, static_cast<std::int64_t>(i) - 1))]);
    std::vector<Stop*> stops;
    for (const Vec2 site : sites) {
        if (stops.size() >= count) break;
        bool far = true;
        for (const Stop* s : stops) far = far && s->sign_point.distance_to(site) >= STOP_SPACING;
        if (!far) continue;
        const StopCandidate c = network.stop_candidate(site);
        if (!c.ok) continue;
        if (Stop* stop = network.place_stop(c)) stops.push_back(stop);
    }
    return stops;
}

// Lines of nearest-neighbour chains: each starts at a stop not yet on a line
// and walks to the nearest free stop, so the lines cover the city between them.
std::size_t build_lines(Game& game, const std::vector<Stop*>& stops, std::size_t count) {
    std::vector<Stop*> free(stops.begin(), stops.end());
    std::size_t made = 0;
    while (made < count && free.size() >= STOPS_PER_LINE) {
        std::vector<Stop*> chain{free.front()};
        free.erase(free.begin());
        while (chain.size() < STOPS_PER_LINE) {
            const Vec2 last = chain.back()->sign_point;
            auto near = std::min_element(free.begin(), free.end(), [&](Stop* l, Stop* r) {
                return l->sign_point.distance_to(last) < r->sign_point.distance_to(last);
            });
            chain.push_back(*near);
            free.erase(near);
        }
        if (game.network().create_line(chain) != nullptr) ++made;
    }
    return made;
}

// ---- The gesture ----

// The input of one frame, as the map widget receives it.
class GestureInput {
public:
    explicit GestureInput(QWidget& map)
        : _map(map),
          _mouse("bench mouse", 701, QInputDevice::DeviceType::Mouse,
                 QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3),
          _screen("bench touch screen", 702, QInputDevice::DeviceType::TouchScreen,
                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0) {
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, _map.mapToGlobal(at), button, held, Qt::NoModifier, &_mouse);
        QApplication::sendEvent(&_map, &e);
    }
    // Two fingers at a and b; `type` begins, moves or ends the pair.
    void fingers(QEvent::Type type, QPointF a, QPointF b) {
        const QEventPoint::State state = type == QEvent::TouchBegin ? QEventPoint::State::Pressed
                                         : type == QEvent::TouchEnd ? QEventPoint::State::Released
                                                                    : QEventPoint::State::Updated;
        QTouchEvent e(type, &_screen, Qt::NoModifier,
                      {QEventPoint(1, state, a, _map.mapToGlobal(a)),
                       QEventPoint(2, state, b, _map.mapToGlobal(b))});
        QApplication::sendEvent(&_map, &e);
    }
    void wheel(QPointF at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(at, _map.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &_mouse);
        QApplication::sendEvent(&_map, &e);
    }

private:
    QWidget& _map;
    QPointingDevice _mouse;
    QPointingDevice _screen;
};

// One stretch of the gesture over frames [first, first + frames).
struct Stroke {
    enum Kind { PAN, PINCH, WHEEL, REST } kind;
    int frames;
    QPointF from;              // the pointer's (or the fingers' midpoint's) start, in view pixels
    QPointF to;                // and its end
    double spread_from = 0.0;  // the fingers' distance (pinch)
    double spread_to = 0.0;
    int notch = 0;  // wheel: +1 in, -1 out, one notch every few frames
};

std::vector<Stroke> gesture() {
    const QPointF c(VIEW_W / 2.0, VIEW_H / 2.0);
    return {
        {Stroke::PAN, 80, c + QPointF(600, 300), c - QPointF(700, 250)},  // fast, past the margin
        {Stroke::REST, 20, {}, {}},
        {Stroke::PINCH, 70, c, c + QPointF(-150, 80), 260.0,
         620.0},  // in: the zoom more than doubles
        {Stroke::REST, 40, {}, {}},
        {Stroke::PAN, 90, c - QPointF(500, 350), c + QPointF(650, 380)},
        {Stroke::REST, 20, {}, {}},
        {Stroke::PINCH, 80, c + QPointF(100, -60), c, 700.0, 230.0},  // out
        {Stroke::REST, 40, {}, {}},
        {Stroke::WHEEL, 40, c + QPointF(-300, 120), {}, 0.0, 0.0, +1},
        {Stroke::REST, 20, {}, {}},
        {Stroke::PAN, 30, c + QPointF(0, 400), c - QPointF(0, 420)},
        {Stroke::WHEEL, 30, c + QPointF(250, -100), {}, 0.0, 0.0, -1},
        // The rest of the ten seconds (40 frames), in which the last zoom settles.
    };
}

// Sends the input of frame `i` of a stroke.
void play(GestureInput& input, const Stroke& s, int i) {
    const double t = s.frames > 1 ? static_cast<double>(i) / (s.frames - 1) : 1.0;
    const QPointF at = s.from + (s.to - s.from) * t;
    switch (s.kind) {
        case Stroke::PAN:
            if (i == 0) input.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            input.mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            if (i == s.frames - 1)
                input.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            break;
        case Stroke::PINCH: {
            const double spread = s.spread_from + (s.spread_to - s.spread_from) * t;
            const double angle = 0.4 + 0.3 * t;  // the fingers turn a little as they move
            const QPointF half(0.5 * spread * std::cos(angle), 0.5 * spread * std::sin(angle));
            const QEvent::Type type = i == 0              ? QEvent::TouchBegin
                                      : i == s.frames - 1 ? QEvent::TouchEnd
                                                          : QEvent::TouchUpdate;
            input.fingers(type, at - half, at + half);
            break;
        }
        case Stroke::WHEEL:
            if (i % 5 == 0)
                input.wheel(s.from, s.notch, i % 10 == 0 ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case Stroke::REST:
            break;
    }
}

// ---- The frames ----

// The whole window into the picture, as the screen shows it: the window's own
// background is left out, as the screen leaves it out under the opaque map.
void render(QWidget& window, QImage& picture) {
    window.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The processor time this thread has used, in milliseconds: on a shared
// machine the wall-clock frame also holds the time other programs took the
// core, this only the frame's own work.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs the event loop until the next frame is due, as the screen's beat would.
void wait_for_beat(Clock::time_point due) {
    while (Clock::now() < due) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Clock::now() < due) QThread::usleep(300);
    }
}

void BM_MapGesture(benchmark::State& state) {
    const auto ratio = static_cast<double>(state.range(0));
    const bool night = state.range(1) != 0;
    bench_window::ensure_app("map_gesture_bench");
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
    Game& game = window.scene()->game();
    GameState& game_state = *session.state;
    game_state.money = 500'000'000;
    const std::vector<Stop*> stops = build_stops(game, STOPS);
    const std::size_t lines = build_lines(game, stops, LINES);
    if (stops.size() < STOPS || lines < LINES) {
        const std::string error = "the network reached " + std::to_string(stops.size()) +
                                  " stops and " + std::to_string(lines) + " lines, not 400 and 40";
        state.SkipWithError(error.c_str());
        return;
    }
    const CityModel& city = game.city();
    game.camera().setup(city.get_world_rect(), city.map_size() * 0.5, START_ZOOM);

    Rng places(PLACE_SEED);
    game_state.set_time_scale(WARM_UP_SPEED);
    for (int i = 0; i < 2000 && game_state.game_minutes < RUSH_MINUTE; ++i) {
        bench_window::top_up_traffic(game, places);
        FrameClock::shared().tick(FRAME);
        bench_window::settle();
    }
    game_state.set_time_scale(1.0);
    if (night) game_state.game_minutes += NIGHT_HOUR * 60.0 - RUSH_MINUTE;

    // From here on the window is painted only into the bench's picture: on
    // the screen the event loop would paint it too between frames, at the
    // screen's own ratio.
    window.hide();
    bench_window::settle();
    QImage picture(static_cast<int>(VIEW_W * ratio), static_cast<int>(VIEW_H * ratio),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    MapWidget& map = *window.scene()->map();
    GestureInput input(map);
    const std::vector<Stroke> strokes = gesture();

    const bench_window::PaintWatch map_paints("MapWidget");
    int paints_in_gesture = 0;
    std::vector<double> frames;
    std::vector<double> cpu;
    std::vector<int> kinds;  // the kind of stroke each frame played
    std::size_t bodies_min = TrafficSim::MAX_VEHICLES;
    double zoom_low = game.camera().zoom(), zoom_high = game.camera().zoom();
    for (auto _ : state) {
        frames.clear();
        cpu.clear();
        kinds.clear();
        // Once before timing: the view the gesture starts from, drawn whole.
        game.camera().setup(city.get_world_rect(), city.map_size() * 0.5, START_ZOOM);
        render(window, picture);
        wait_for_beat(Clock::now() + std::chrono::milliseconds(200));
        map.finish_drawing(ratio);
        render(window, picture);

        std::size_t stroke = 0;
        int in_stroke = 0;
        auto due = Clock::now();
        const int paints_before = map_paints.paints();
        for (int frame = 0; frame < GESTURE_FRAMES; ++frame) {
            bench_window::top_up_traffic(game, places);
            bodies_min = std::min(bodies_min, game.traffic().vehicle_count());
            due += std::chrono::microseconds(16667);

            const auto start = Clock::now();
            const double cpu_start = thread_cpu_ms();
            kinds.push_back(stroke < strokes.size() ? static_cast<int>(strokes[stroke].kind) : -1);
            if (stroke < strokes.size()) {
                play(input, strokes[stroke], in_stroke);
                if (++in_stroke == strokes[stroke].frames) {
                    ++stroke;
                    in_stroke = 0;
                }
            }
            FrameClock::shared().tick(FRAME);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            render(window, picture);
            frames.push_back(ms_since(start));
            cpu.push_back(thread_cpu_ms() - cpu_start);
            benchmark::DoNotOptimize(picture.constBits());
            zoom_low = std::min(zoom_low, game.camera().zoom());
            zoom_high = std::max(zoom_high, game.camera().zoom());
            wait_for_beat(due);
        }
        paints_in_gesture = map_paints.paints() - paints_before;
        double total = 0.0;
        for (double f : frames) total += f;
        state.SetIterationTime(total / 1000.0);
    }
    // MAP_GESTURE_BENCH_FRAMES=dir writes every frame's times there, with
    // the kind of stroke it played (0 pan, 1 pinch, 2 wheel, 3 rest, -1 the
    // settle at the end), to see which part of the gesture costs what.
    if (const QByteArray dir = qgetenv("MAP_GESTURE_BENCH_FRAMES"); !dir.isEmpty()) {
        QFile file(QString::fromUtf8(dir) + QStringLiteral("/map_gesture_%1_%2_frames.csv")
                                                .arg(state.range(0))
                                                .arg(state.range(1)));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&file);
            out << "frame,stroke,wall_ms,cpu_ms\n";
            for (std::size_t i = 0; i < frames.size(); ++i)
                out << i << ',' << kinds[i] << ',' << frames[i] << ',' << cpu[i] << '\n';
        }
    }
    // MAP_GESTURE_BENCH_SNAPSHOT=dir keeps the last frame and the settled
    // view after it as pictures to look at.
    if (const QByteArray dir = qgetenv("MAP_GESTURE_BENCH_SNAPSHOT"); !dir.isEmpty()) {
        const QString folder = QString::fromUtf8(dir);
        const QString name = QStringLiteral("/map_gesture_%1%2_")
                                 .arg(state.range(0))
                                 .arg(night ? QStringLiteral("_night") : QString());
        picture.save(folder + name + QStringLiteral("last.png"));
        for (int i = 0; i < 60; ++i) {
            wait_for_beat(Clock::now() + std::chrono::milliseconds(16));
            render(window, picture);
        }
        picture.save(folder + name + QStringLiteral("settled.png"));
    }
    if (paints_in_gesture != GESTURE_FRAMES) {
        const std::string error = "the map was painted " + std::to_string(paints_in_gesture) +
                                  " times in " + std::to_string(GESTURE_FRAMES) + " frames";
        state.SkipWithError(error.c_str());
        return;
    }
    if (zoom_high / zoom_low < 2.0) {
        state.SkipWithError("the pinches did not zoom the map");
        return;
    }
    state.counters["p50_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = percentile(frames, 1.0);
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["bodies_min"] = static_cast<double>(bodies_min);
    state.counters["stops"] = static_cast<double>(game.network().stops().size());
    state.counters["lines"] = static_cast<double>(game.network().lines().size());
}
BENCHMARK(BM_MapGesture)
    ->ArgNames({"ratio", "night"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
