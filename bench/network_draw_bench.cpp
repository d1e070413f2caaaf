// The transit network's part of a frame of the map on a full-HD view, over a
// plain picture standing for the map's tiles: the painter takes the
// network's changes (the looks of its items, the areas that changed), the
// changed areas are drawn again as the tiles would draw them, then the
// preview layer and the info bubbles of one line. The network is a busy one
// on the shipped map: 60 stops with riders waiting, 8 lines, 4 depots with
// five vehicles each in the yard, 12 vehicles of the shown line in traffic
// (the depots' other places).
//
// Cached: nothing changed since the last frame. A stop changes: one stop
// gets a rider every frame, the usual case at speed, so its area is drawn
// again each time. Line tool: the line tool's pending line on show. Whole:
// the depots, lines and stops of the whole view drawn afresh, as after a zoom
// step (in the game that work falls to the tile workers). Zoom in hundredths.
// Target: the cached frame well inside the vehicle frame budget of 6 ms in a
// release build, so that the vehicles still fit beside it.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <memory>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "platform/rng.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/route_search.h"
#include "support/bench_game.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "view/city_viewport.h"
#include "view/network_painter.h"
#include "view/vehicle_bubbles.h"

namespace {

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;

void ensure_app() {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "network_draw_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// The shipped game with a busy network built the way a player builds one:
// stops, lines and depots placed and paid for, vehicles bought, a few of
// them set down along the first line as if in traffic.
struct BusyNetwork {
    BenchGame game;
    bool ok = false;

    BusyNetwork() {
        if (!game.ok) return;
        TransitNetwork& network = game.world().network();
        RoadNetwork& roads = game.world().city().network();
        game.state().money = 1'000'000'000;
        Rng rng(777);
        _place_stops(network, roads, rng, 60);
        _make_lines(network, rng, 8);
        _make_depots(network, 4);
        _put_in_traffic(network, 12);
        ok = network.stops().size() >= 30 && network.lines().size() >= 4 &&
             !network.lines().front()->buses.empty();
    }
    ~BusyNetwork() {
        // The vehicles only pretend to be in traffic.
        for (const auto& bus : game.world().network().buses()) bus->in_traffic = false;
    }

private:
    static void _place_stops(TransitNetwork& network, const RoadNetwork& roads, Rng& rng,
                             int count) {
        const auto& edges = roads.edges();
        for (int tries = 0; static_cast<int>(network.stops().size()) < count && tries < count * 40;
             ++tries) {
            const RoadEdge& edge = *edges[static_cast<std::size_t>(
                rng.randi_range(0, static_cast<std::int64_t>(edges.size()) - 1))];
            const bool forward = rng.randf() < 0.5;
            const Lane* lane = edge.curb_lane(forward);
            if (!lane || lane->length() < 120.0) continue;
            Stop site;
            if (!site.setup(roads, edge.dir_id(forward), 0.5)) continue;
            StopCandidate candidate = network.stop_candidate(site.curb_point);
            if (!candidate.ok) continue;
            if (Stop* stop = network.place_stop(candidate)) stop->ready_at = -1.0;
        }
        const auto& stops = network.stops();
        for (std::size_t i = 0; i < stops.size(); ++i)
            for (int k = 0; k < static_cast<int>(i % 14); ++k)
                stops[i]->add_passenger(stops[(i + 1) % stops.size()]->id());
    }

    static void _make_lines(TransitNetwork& network, Rng& rng, int count) {
        constexpr std::uint32_t COLORS[] = {0xf28c28, 0x2e86de, 0x2ba36b,
                                            0xe53935, 0x8e24aa, 0x00acc1};
        const auto& stops = network.stops();
        for (int tries = 0; static_cast<int>(network.lines().size()) < count && tries < count * 10;
             ++tries) {
            std::vector<Stop*> chosen;
            for (int k = 0; k < 6; ++k) {
                const auto index = rng.randi_range(0, static_cast<std::int64_t>(stops.size()) - 1);
                Stop* stop = stops[static_cast<std::size_t>(index)].get();
                if (std::find(chosen.begin(), chosen.end(), stop) == chosen.end())
                    chosen.push_back(stop);
            }
            TransitLine* line = network.create_line(chosen);
            if (line != nullptr) line->color = COLORS[(network.lines().size() - 1) % 6];
        }
    }

    // Each depot with five vehicles in its yard, one of them in the workshop.
    static void _make_depots(TransitNetwork& network, int count) {
        const auto& lots = network.city()->lots();
        const double now = network.state().game_minutes;
        for (std::size_t i = 0;
             static_cast<int>(network.depots().size()) < count && i < lots.size();
             i += lots.size() / 7 + 1) {
            const DepotCandidate candidate = network.depot_candidate(lots[i]->center);
            if (!candidate.ok) continue;
            Depot* depot = network.place_depot(candidate);
            if (depot == nullptr) continue;
            depot->ready_at = now;
            for (int k = 0; k < 5; ++k) {
                Bus* bus = network.purchase_vehicle(depot, "bus_solo");
                if (bus != nullptr && k == 2) bus->status = Bus::REPAIR;
            }
        }
    }

    // Vehicles of the first line spread along its route, homed where there is room.
    static void _put_in_traffic(TransitNetwork& network, int count) {
        TransitLine& line = *network.lines().front();
        const auto& path = line.path();
        for (int k = 0; k < count && !path.empty(); ++k) {
            Bus* bus = nullptr;
            for (const auto& depot : network.depots()) {
                bus = network.purchase_vehicle(depot.get(), "bus_solo");
                if (bus != nullptr) break;
            }
            if (bus == nullptr || !network.assign_to_line(*bus, line)) break;
            bus->status = Bus::RUNNING;
            bus->in_traffic = true;
            bus->satisfaction = 0.4 + 0.05 * k;
            bus->vehicle.world_position =
                path[path.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count)];
        }
    }
};

enum class Shown { NETWORK, BUBBLES, BOTH };

void run_frames(benchmark::State& state, bool stop_changes, bool line_tool,
                Shown shown = Shown::BOTH, bool redraw_all = false) {
    ensure_app();
    BusyNetwork busy;
    if (!busy.ok) {
        state.SkipWithError("the network could not be built on the shipped map");
        return;
    }
    TransitNetwork& network = busy.game.world().network();
    const double zoom = state.range(0) / 100.0;
    const Vec2 centre = busy.game.world().city().map_size() * 0.5;
    CityViewport view{
        zoom, Vec2{VIEW_W * 0.5, VIEW_H * 0.5} - centre * zoom, {VIEW_W, VIEW_H}, 1.0};
    QImage city_picture(VIEW_W, VIEW_H, QImage::Format_RGB32);
    city_picture.fill(QColor(0xd9d4c7));
    QImage frame(VIEW_W, VIEW_H, QImage::Format_RGB32);
    if (line_tool) {
        std::vector<Stop*> tapped;
        for (std::size_t i = 0; i < 5; ++i) tapped.push_back(network.stops()[i * 3].get());
        network.set_pending_stops(tapped, VehicleType::BUS);
    }
    NetworkPainter painter;
    VehicleBubbles bubbles(network);
    bubbles.camera_zoom = zoom;
    bubbles.show_line(network.lines().front().get(),
                      network.lines().front()->buses.front().lock().get());
    const QTransform to_view = view.transform();
    std::vector<Rect2> changes;
    // What the tiles draw of the network where it changed (or all of the view).
    auto draw_network = [&](QPainter& p, bool all) {
        changes.clear();
        painter.collect_changes(network, 600.0, changes);
        if (all) changes.assign(1, view.world_area());
        for (const Rect2& area : changes) {
            const QRect pixels =
                to_view.mapRect(QRectF(area.position.x, area.position.y, area.size.x, area.size.y))
                    .toAlignedRect();
            p.save();
            p.setClipRect(pixels);
            p.drawImage(pixels.topLeft(), city_picture, pixels);
            p.setTransform(to_view);
            painter.draw(p, area);
            p.restore();
        }
    };
    auto draw = [&](bool all) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (shown != Shown::BUBBLES) {
            draw_network(p, all);
            painter.paint_preview(p, view, network, 600.0);
        }
        if (shown != Shown::NETWORK) bubbles.paint(p, view);
        p.end();
    };
    frame = city_picture.copy();
    draw(true);  // the first picture is made before timing
    // NETWORK_BENCH_SNAPSHOT=dir keeps a frame as a picture to look at.
    if (const QByteArray dir = qgetenv("NETWORK_BENCH_SNAPSHOT"); !dir.isEmpty())
        frame.save(QString::fromUtf8(dir) + QStringLiteral("/network_%1_%2%3.png")
                                                .arg(state.range(0))
                                                .arg(stop_changes ? 1 : 0)
                                                .arg(line_tool ? 1 : 0));
    std::size_t next = 0;
    const auto& stops = network.stops();
    for (auto _ : state) {
        if (stop_changes) {
            Stop& stop = *stops[next++ % stops.size()];
            stop.add_passenger(stops[next % stops.size()]->id());
        }
        draw(redraw_all);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["stops"] = static_cast<double>(network.stops().size());
    state.counters["lines"] = static_cast<double>(network.lines().size());
    state.counters["bubbles"] = bubbles.painted_bubbles();
}

void BM_NetworkFrameCached(benchmark::State& state) { run_frames(state, false, false); }
BENCHMARK(BM_NetworkFrameCached)->Arg(45)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The two parts of the cached frame apart.
void BM_NetworkLayersOnly(benchmark::State& state) {
    run_frames(state, false, false, Shown::NETWORK);
}
BENCHMARK(BM_NetworkLayersOnly)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);
void BM_BubblesOnly(benchmark::State& state) { run_frames(state, false, false, Shown::BUBBLES); }
BENCHMARK(BM_BubblesOnly)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_NetworkFrameStopChanges(benchmark::State& state) { run_frames(state, true, false); }
BENCHMARK(BM_NetworkFrameStopChanges)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

// Everything of the view drawn afresh, as after a zoom step.
void BM_NetworkFrameWhole(benchmark::State& state) {
    run_frames(state, false, false, Shown::BOTH, true);
}
BENCHMARK(BM_NetworkFrameWhole)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_NetworkFrameLineTool(benchmark::State& state) { run_frames(state, false, true); }
BENCHMARK(BM_NetworkFrameLineTool)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
