// One frame of the map with the transit network on a full-HD view: the cached
// city picture laid down, then the network's four layers (depots, lines,
// stops, preview) and the info bubbles of one line. The network is a busy
// one on the shipped map: 60 stops with riders waiting, 8 lines, 4 depots
// with parked vehicles, 12 vehicles of the shown line in traffic.
//
// Cached: nothing changed since the last frame. A stop changes: one stop asks
// to be drawn again every frame (riders boarded), the usual case at speed, so
// its area is mended each time. Line tool: the same with the
// line tool's pending line on show. Whole: every layer painted afresh, as
// after a zoom step. Pan: a pan past the pictures' margin every frame. Zoom
// in hundredths.
// Target: the cached frame well inside the vehicle frame budget of 6 ms in a
// release build, so that the vehicles still fit beside it.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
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

// The shipped game with a network built by hand, straight onto the network's lists.
struct BusyNetwork {
    BenchGame game;
    bool ok = false;

    BusyNetwork() {
        if (!game.ok) return;
        TransitNetwork& network = game.world().network();
        RoadNetwork& roads = game.world().city().network();
        Rng rng(777);
        _place_stops(network, roads, rng, 60);
        _make_lines(network, roads, rng, 8);
        _make_depots(network, roads, 4);
        _put_in_traffic(network, 12);
        ok = network.stops.size() >= 30 && network.lines.size() >= 4 &&
             !network.lines.front()->buses.empty();
    }
    ~BusyNetwork() {
        // The vehicles only pretend to be in traffic.
        for (const auto& bus : game.world().network().buses) bus->in_traffic = false;
    }

private:
    static void _place_stops(TransitNetwork& network, const RoadNetwork& roads, Rng& rng,
                             int count) {
        const auto& edges = roads.edges();
        for (int tries = 0; static_cast<int>(network.stops.size()) < count && tries < count * 40;
             ++tries) {
            const RoadEdge& edge = *edges[static_cast<std::size_t>(
                rng.randi_range(0, static_cast<std::int64_t>(edges.size()) - 1))];
            const bool forward = rng.randf() < 0.5;
            const Lane* lane = edge.curb_lane(forward);
            if (!lane || lane->length() < 120.0) continue;
            auto stop = std::make_shared<Stop>();
            if (!stop->setup(roads, edge.dir_id(forward), 0.5)) continue;
            stop->ready_at = -1.0;
            network.stops.push_back(std::move(stop));
        }
        for (std::size_t i = 0; i < network.stops.size(); ++i)
            for (int k = 0; k < static_cast<int>(i % 14); ++k)
                network.stops[i]->add_passenger(
                    network.stops[(i + 1) % network.stops.size()].get());
    }

    static void _make_lines(TransitNetwork& network, RoadNetwork& roads, Rng& rng, int count) {
        constexpr std::uint32_t COLORS[] = {0xf28c28, 0x2e86de, 0x2ba36b,
                                            0xe53935, 0x8e24aa, 0x00acc1};
        for (int tries = 0; static_cast<int>(network.lines.size()) < count && tries < count * 10;
             ++tries) {
            auto line = std::make_shared<TransitLine>(
                VehicleType::BUS, static_cast<std::int64_t>(network.lines.size() + 1));
            line->color = COLORS[network.lines.size() % 6];
            for (int k = 0; k < 6; ++k) {
                const auto index =
                    rng.randi_range(0, static_cast<std::int64_t>(network.stops.size()) - 1);
                line->add_stop(network.stops[static_cast<std::size_t>(index)]);
            }
            if (!line->rebuild(roads)) continue;
            for (const auto& entry : line->stops)
                if (const auto stop = entry.stop.lock()) stop->add_line(line.get());
            network.lines.push_back(std::move(line));
        }
    }

    static void _make_depots(TransitNetwork& network, const RoadNetwork& roads, int count) {
        const auto& lots = network.city()->lots();
        for (std::size_t i = 0; static_cast<int>(network.depots.size()) < count && i < lots.size();
             i += lots.size() / 7 + 1) {
            Lot* lot = lots[i].get();
            const NearestRoad gate = roads.nearest(lot->center, 120.0);
            if (!gate.found()) continue;
            auto depot = std::make_shared<Depot>();
            depot->setup(lot, gate.point, DepotKind::GARAGE, gate.edge->road_name);
            depot->edge = gate.edge;
            for (int k = 0; k < 6; ++k) {
                auto bus = std::make_shared<Bus>();
                bus->status = k == 2 ? Bus::REPAIR : Bus::PARKED;
                depot->add_vehicle(bus);
                network.buses.push_back(std::move(bus));
            }
            network.depots.push_back(std::move(depot));
        }
    }

    static void _put_in_traffic(TransitNetwork& network, int count) {
        TransitLine& line = *network.lines.front();
        const auto& path = line.path();
        for (int k = 0; k < count && !path.empty(); ++k) {
            auto bus = std::make_shared<Bus>();
            bus->line = &line;
            bus->status = Bus::RUNNING;
            bus->in_traffic = true;
            bus->satisfaction = 0.4 + 0.05 * k;
            bus->vehicle.world_position =
                path[path.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count)];
            line.buses.push_back(bus);
            network.buses.push_back(std::move(bus));
        }
    }
};

enum class Shown { NETWORK, BUBBLES, BOTH };

void run_frames(benchmark::State& state, bool stop_changes, bool line_tool,
                Shown shown = Shown::BOTH, bool redraw_all = false, double pan = 0.0) {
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
        for (std::size_t i = 0; i < 5; ++i) tapped.push_back(network.stops[i * 3].get());
        network.set_pending_stops(tapped, VehicleType::BUS);
    }
    NetworkPainter painter;
    VehicleBubbles bubbles(network);
    bubbles.camera_zoom = zoom;
    bubbles.show_line(network.lines.front().get(),
                      network.lines.front()->buses.front().lock().get());
    auto draw = [&] {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawImage(0, 0, city_picture);
        if (shown != Shown::BUBBLES) painter.paint(p, view, network, 600.0);
        if (shown != Shown::NETWORK) bubbles.paint(p, view);
        p.end();
    };
    draw();  // the pictures are made once before timing
    // NETWORK_BENCH_SNAPSHOT=dir keeps a frame as a picture to look at.
    if (const QByteArray dir = qgetenv("NETWORK_BENCH_SNAPSHOT"); !dir.isEmpty())
        frame.save(QString::fromUtf8(dir) + QStringLiteral("/network_%1_%2%3.png")
                                                .arg(state.range(0))
                                                .arg(stop_changes ? 1 : 0)
                                                .arg(line_tool ? 1 : 0));
    std::size_t next = 0;
    for (auto _ : state) {
        if (stop_changes) network.stops[next++ % network.stops.size()]->mark_redraw();
        if (redraw_all) painter.invalidate();
        if (pan != 0.0) view.offset.x += (next++ % 16 < 8 ? pan : -pan);  // to and fro
        draw();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["stops"] = static_cast<double>(network.stops.size());
    state.counters["lines"] = static_cast<double>(network.lines.size());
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

// Every layer painted whole, as after a zoom step or a pan past the margin.
void BM_NetworkFrameWhole(benchmark::State& state) {
    run_frames(state, false, false, Shown::BOTH, true);
}
BENCHMARK(BM_NetworkFrameWhole)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

// A pan past the margin every frame: the pictures move and the uncovered strip is painted.
void BM_NetworkFramePan(benchmark::State& state) {
    run_frames(state, false, false, Shown::BOTH, false, NetworkPainter::MARGIN + 40.0);
}
BENCHMARK(BM_NetworkFramePan)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_NetworkFrameLineTool(benchmark::State& state) { run_frames(state, false, true); }
BENCHMARK(BM_NetworkFrameLineTool)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
