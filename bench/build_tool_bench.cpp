// The build tools at work in the whole game window at 1920x1080 on the
// offscreen platform: free play started from the main menu on the shipped
// map, run into the morning rush with the roads held at the body limit (450
// traffic bodies), and a player building on the map.
//
// BM_ToolMove: the stop, depot or line tool chosen as the build menu chooses
// it; each step moves the pointer over the map to the next of a fixed ring of
// points and taps there (the stop tool proposes a stop, the depot tool a
// depot, the line tool picks the nearest stop or lets it go again), then
// plays one frame: the frame clock's beat and the whole window painted.
// move_frame_ms is the median of those steps.
//
// BM_RouteDrag: a bus line of 30 stops made by the network itself, the route
// editor open on it and a drag of its route under way; each step moves the
// held pointer a little (the bend follows it) and plays one frame.
// drag_frame_ms is the median of those steps.
//
// As in the played-frame bench, cars between random plots top the traffic up
// to the limit between steps (untimed), and the event loop then runs as it
// would between frames.
// Target: at most 8 ms a step in a release build.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "game/game.h"
#include "game/tools/line_tool.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "support/bench_window.h"
#include "traffic/traffic_sim.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/map_widget.h"
#include "view/map_camera.h"

namespace {

using bench_window::Clock;
using bench_window::ms_since;

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;
constexpr double FRAME = 1.0 / 60.0;
constexpr double ZOOM = 0.9;
// The rush is entered at speed 4 from the 06:00 start; measured from here on.
constexpr double RUSH_MINUTE = 7.5 * 60.0;
constexpr double WARM_UP_SPEED = 4.0;
constexpr std::uint64_t PLACE_SEED = 20270107;
// Points of the ring the pointer walks, and their least spacing in map units.
constexpr std::size_t RING_POINTS = 8;
constexpr double RING_SPACING = 120.0;
// Stops built for the line tool to pick from.
constexpr std::size_t LINE_TOOL_STOPS = 8;
constexpr std::size_t DRAG_LINE_STOPS = 30;
// The held pointer circles the grab point at this radius, in screen pixels,
// a step of this many degrees each frame.
constexpr double DRAG_RADIUS_PX = 60.0;
constexpr double DRAG_STEP_DEG = 6.0;

using bench_window::median;
using bench_window::top_up_traffic;

// The game window in free play, warmed to the rush with the roads full, and
// the pointer's way onto the map.
class RushWindow {
public:
    explicit RushWindow(const char* program) : _places(PLACE_SEED) {
        bench_window::ensure_app(program);
    }

    // Empty when the game is ready, else what went wrong.
    std::string open() {
        MainWindow& window = _session.open_window();
        window.resize(VIEW_W, VIEW_H);
        window.show();
        bench_window::settle();
        if (!_session.start_free_play() || !window.scene()->game().is_ready())
            return "free play did not start on the shipped map";
        bench_window::settle();
        _session.state->money = 50'000'000;
        const CityModel& city = game().city();
        game().camera().setup(city.get_world_rect(), city.map_size() * 0.5, ZOOM);
        _session.state->set_time_scale(WARM_UP_SPEED);
        for (int i = 0; i < 2000 && _session.state->game_minutes < RUSH_MINUTE; ++i) {
            top_up_traffic(game(), _places);
            FrameClock::shared().tick(FRAME);
            bench_window::settle();
        }
        _session.state->set_time_scale(1.0);
        return {};
    }

    MainWindow& window() { return *_session.window; }
    GameScene& scene() { return *window().scene(); }
    Game& game() { return scene().game(); }
    MapWidget& map() { return *scene().map(); }
    GameState& state() { return *_session.state; }
    QImage& picture() { return _picture; }

    // Untimed, before a step: the traffic topped up.
    void between_frames() { top_up_traffic(game(), _places); }
    // One frame as the game's timer plays it: the beat, the layouts it asked
    // for, the whole window painted.
    void frame() {
        FrameClock::shared().tick(FRAME);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window().render(&_picture);
        benchmark::DoNotOptimize(_picture.constBits());
    }

    // The map widget's point showing a map point.
    QPointF map_point(Vec2 world) {
        const Vec2 s = game().camera().world_to_screen(world);
        return {s.x, s.y};
    }
    // Whether the pointer at the map point reaches the map, clear of every panel.
    bool tappable(Vec2 world) {
        const QPointF local = map_point(world);
        const QPoint at = map().mapTo(&window(), local.toPoint());
        return window().rect().adjusted(40, 40, -40, -40).contains(at) &&
               window().childAt(at) == &map();
    }
    void mouse(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, local, map().mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(&map(), &e);
    }
    void hover(QPointF local) { mouse(QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton); }
    void tap(QPointF local) {
        mouse(QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
    }

    // Stop sites beside the middles of roads in view, each far from the others.
    std::vector<Vec2> stop_sites(std::size_t count, double spacing) {
        std::vector<Vec2> found;
        for (const auto& edge : game().city().network().edges()) {
            if (edge->trimmed.size() < 2) continue;
            const Vec2 a = edge->trimmed.front();
            const Vec2 b = edge->trimmed.back();
            const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
            const Vec2 p = a.lerp(b, 0.5) + right;
            if (!tappable(p)) continue;
            bool far = true;
            for (Vec2 q : found) far = far && q.distance_to(p) >= spacing;
            if (!far || !game().network().stop_candidate(p).ok) continue;
            found.push_back(p);
            if (found.size() == count) break;
        }
        return found;
    }
    // Lots in view that take a garage, each far from the others.
    std::vector<Vec2> depot_sites(std::size_t count, double spacing) {
        std::vector<Vec2> found;
        for (const auto& lot : game().city().lots()) {
            const Vec2 p = lot->center;
            if (!tappable(p)) continue;
            bool far = true;
            for (Vec2 q : found) far = far && q.distance_to(p) >= spacing;
            if (!far || !game().network().depot_candidate(p, DepotKind::GARAGE).ok) continue;
            found.push_back(p);
            if (found.size() == count) break;
        }
        return found;
    }

private:
    bench_window::Session _session{"en"};
    Rng _places;
    QImage _picture{VIEW_W, VIEW_H, QImage::Format_RGB32};
};

enum class MoveTool { STOP, DEPOT, LINE };

void BM_ToolMove(benchmark::State& state, MoveTool which) {
    RushWindow rush("build_tool_bench");
    if (const std::string error = rush.open(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game& game = rush.game();
    Hud& hud = rush.scene().hud();

    std::vector<Vec2> ring;
    Tool expected = Tool::BROWSE;
    switch (which) {
        case MoveTool::STOP:
            hud.build_chosen.emit("stop_bus");
            bench_window::settle();
            expected = Tool::BUILD_STOP;
            ring = rush.stop_sites(RING_POINTS, RING_SPACING);
            break;
        case MoveTool::DEPOT:
            hud.build_chosen.emit("depot_garage");
            bench_window::settle();
            expected = Tool::BUILD_DEPOT;
            ring = rush.depot_sites(RING_POINTS, RING_SPACING);
            break;
        case MoveTool::LINE: {
            // The stops are the network's own, built where the tool will pick them.
            for (Vec2 site : rush.stop_sites(LINE_TOOL_STOPS, 160.0)) {
                const StopCandidate c = game.network().stop_candidate(site);
                if (c.ok && game.network().place_stop(c) != nullptr) {
                }
            }
            bench_window::settle();
            hud.build_chosen.emit("line_bus");
            bench_window::settle();
            expected = Tool::BUILD_LINE;
            for (const auto& stop : game.network().stops())
                if (rush.tappable(stop->sign_point)) ring.push_back(stop->sign_point);
            break;
        }
    }
    if (game.tool() != expected) {
        state.SkipWithError("the build menu's choice did not open the tool");
        return;
    }
    if (ring.size() < 3) {
        state.SkipWithError("too few points for the pointer in view");
        return;
    }
    std::vector<QPointF> points;
    for (Vec2 p : ring) points.push_back(rush.map_point(p));

    // Once before timing: the pictures the painters keep are made for this view.
    rush.frame();
    bench_window::settle();

    auto* line_tool = dynamic_cast<LineTool*>(&game.active_tool());
    std::vector<double> steps;
    std::size_t next = 0;
    int previews = 0;
    for (auto _ : state) {
        rush.between_frames();
        const QPointF at = points[next];
        next = (next + 1) % points.size();
        const std::size_t picked_before = line_tool != nullptr ? line_tool->pending().size() : 0;

        const auto start = Clock::now();
        rush.hover(at);
        rush.tap(at);
        rush.frame();
        const double total = ms_since(start);
        state.SetIterationTime(total / 1000.0);
        steps.push_back(total);

        // A preview: a site proposed, or a stop picked or let go.
        if (which == MoveTool::LINE
                ? line_tool != nullptr && line_tool->pending().size() != picked_before
                : game.active_tool().mark().has_value())
            ++previews;
        bench_window::settle();
    }
    if (previews == 0) {
        state.SkipWithError("no tap proposed a site");
        return;
    }
    state.counters["move_frame_ms"] = median(steps);
    state.counters["ring_points"] = static_cast<double>(points.size());
    state.counters["previews"] = static_cast<double>(previews);
    state.counters["bodies"] = static_cast<double>(game.traffic().vehicle_count());
}
BENCHMARK_CAPTURE(BM_ToolMove, stop, MoveTool::STOP)
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolMove, depot, MoveTool::DEPOT)
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolMove, line, MoveTool::LINE)
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Bus stops beside the middles of the roads nearest the view's centre that
// take one, in the order a line would pass them: each the nearest to the last.
std::vector<Stop*> place_line_stops(Game& game, std::size_t wanted, Vec2 centre) {
    TransitNetwork& network = game.network();
    std::vector<Vec2> sites;
    for (const auto& edge : game.city().network().edges()) {
        if (edge->trimmed.size() < 2) continue;
        const Vec2 a = edge->trimmed.front();
        const Vec2 b = edge->trimmed.back();
        const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
        sites.push_back(a.lerp(b, 0.5) + right);
    }
    std::sort(sites.begin(), sites.end(),
              [&](Vec2 l, Vec2 r) { return l.distance_to(centre) < r.distance_to(centre); });
    std::vector<Stop*> placed;
    for (Vec2 site : sites) {
        if (placed.size() >= wanted) break;
        bool far = true;
        for (Stop* s : placed) far = far && s->sign_point.distance_to(site) >= 100.0;
        if (!far) continue;
        const StopCandidate c = network.stop_candidate(site);
        if (!c.ok) continue;
        if (Stop* stop = network.place_stop(c)) placed.push_back(stop);
    }
    // Nearest-neighbour order from the stop farthest from the centre.
    std::vector<Stop*> ordered;
    if (placed.empty()) return ordered;
    auto far_it = std::max_element(placed.begin(), placed.end(), [&](Stop* l, Stop* r) {
        return l->sign_point.distance_to(centre) < r->sign_point.distance_to(centre);
    });
    ordered.push_back(*far_it);
    placed.erase(far_it);
    while (!placed.empty()) {
        const Vec2 last = ordered.back()->sign_point;
        auto near_it = std::min_element(placed.begin(), placed.end(), [&](Stop* l, Stop* r) {
            return l->sign_point.distance_to(last) < r->sign_point.distance_to(last);
        });
        ordered.push_back(*near_it);
        placed.erase(near_it);
    }
    return ordered;
}

void BM_RouteDrag(benchmark::State& state) {
    RushWindow rush("build_tool_bench");
    if (const std::string error = rush.open(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game& game = rush.game();
    const CityModel& city = game.city();
    const std::vector<Stop*> stops = place_line_stops(game, DRAG_LINE_STOPS, city.map_size() * 0.5);
    if (stops.size() != DRAG_LINE_STOPS) {
        state.SkipWithError("too few stop sites on the map");
        return;
    }
    TransitLine* line = game.network().create_line(stops);
    if (line == nullptr) {
        state.SkipWithError("the network made no line through the stops");
        return;
    }
    bench_window::settle();
    rush.scene().hud().edit_route_pressed.emit(line);
    bench_window::settle();
    if (game.tool() != Tool::EDIT_ROUTE || !line->editing()) {
        state.SkipWithError("the route editor did not open on the line");
        return;
    }

    // The grab: a point of the route in view clear of the stops, the view
    // brought over the route's middle when none is.
    const auto find_grab = [&]() -> std::optional<Vec2> {
        const auto& path = line->path();
        for (std::size_t i = 0; i < path.size(); i += 2) {
            bool clear = rush.tappable(path[i]);
            for (const auto& stop : game.network().stops())
                clear = clear && stop->sign_point.distance_to(path[i]) > 80.0;
            const QPointF at = rush.map_point(path[i]);
            clear = clear && at.x() > 300 && at.x() < VIEW_W - 300 && at.y() > 250 &&
                    at.y() < VIEW_H - 250;
            if (clear) return path[i];
        }
        return std::nullopt;
    };
    std::optional<Vec2> grab = find_grab();
    if (!grab && !line->path().empty()) {
        game.camera().setup(city.get_world_rect(), line->path()[line->path().size() / 2], ZOOM);
        rush.frame();
        bench_window::settle();
        grab = find_grab();
    }
    if (!grab) {
        state.SkipWithError("no point of the route in view");
        return;
    }
    const Vec2 view_before = game.camera().position();
    const QPointF held = rush.map_point(*grab);
    rush.mouse(QEvent::MouseButtonPress, held, Qt::LeftButton, Qt::LeftButton);
    // Off the grab point first, so the press has become a drag.
    double angle = 0.0;
    const auto pointer = [&] {
        const double rad = angle * 3.14159265358979323846 / 180.0;
        return held + QPointF(DRAG_RADIUS_PX * std::cos(rad), DRAG_RADIUS_PX * std::sin(rad));
    };
    for (int i = 1; i <= 4; ++i)
        rush.mouse(QEvent::MouseMove, held + (pointer() - held) * (i / 4.0), Qt::NoButton,
                   Qt::LeftButton);
    if (game.camera().item_drag_preview().empty()) {
        rush.mouse(QEvent::MouseButtonRelease, pointer(), Qt::LeftButton, Qt::NoButton);
        state.SkipWithError("the route did not follow the pointer");
        return;
    }

    rush.frame();
    bench_window::settle();

    std::vector<double> steps;
    int bent = 0;
    for (auto _ : state) {
        rush.between_frames();
        angle += DRAG_STEP_DEG;

        const auto start = Clock::now();
        rush.mouse(QEvent::MouseMove, pointer(), Qt::NoButton, Qt::LeftButton);
        rush.frame();
        const double total = ms_since(start);
        state.SetIterationTime(total / 1000.0);
        steps.push_back(total);

        if (!game.camera().item_drag_preview().empty()) ++bent;
        bench_window::settle();
    }
    const bool panned = !(game.camera().position() == view_before);
    rush.mouse(QEvent::MouseButtonRelease, pointer(), Qt::LeftButton, Qt::NoButton);
    bench_window::settle();
    if (panned) {
        state.SkipWithError("the drag panned the map instead of bending the route");
        return;
    }
    state.counters["drag_frame_ms"] = median(steps);
    state.counters["bent_frames"] = static_cast<double>(bent);
    state.counters["route_points"] = static_cast<double>(line->path().size());
    state.counters["bodies"] = static_cast<double>(game.traffic().vehicle_count());
}
BENCHMARK(BM_RouteDrag)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
