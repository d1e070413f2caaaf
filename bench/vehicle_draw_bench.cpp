// One frame of the moving map on a full-HD view: the cached city picture laid
// down, the congestion overlay where its picture changed (twice a second) and
// the vehicle layer with a full traffic simulation of 450 bodies, at the
// widest zoom so every body is in view.
// Target: at most 6 ms a frame in a release build.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "platform/rng.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"
#include "traffic/vehicle_owner.h"
#include "view/congestion_layer.h"
#include "view/map_camera.h"
#include "view/vehicle_layer.h"

namespace {

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;

std::filesystem::path map_path() {
    return std::filesystem::path(BENCH_ASSET_DIR) / std::string(CityModel::MAP_FILE);
}

void ensure_app() {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "vehicle_draw_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// A transit vehicle as far as drawing cares: livery, line colour and load.
class BenchOwner : public VehicleOwner {
public:
    BenchOwner(std::uint32_t body, std::uint32_t roof, std::uint32_t line, std::int64_t riders,
               std::int64_t places)
        : _body(body), _roof(roof), _line(line), _riders(riders), _places(places) {}
    std::uint32_t body_color() const override { return _body; }
    std::uint32_t roof_color() const override { return _roof; }
    std::uint32_t line_color() const override { return _line; }
    std::int64_t passenger_count() const override { return _riders; }
    std::int64_t capacity() const override { return _places; }

private:
    std::uint32_t _body, _roof, _line;
    std::int64_t _riders, _places;
};

// The shipped city with its traffic: `transit` buses, trolley-buses and
// trams (a third each) on the curb lanes, and cars up to the body limit.
struct Traffic {
    CityModel city;
    TrafficSim sim;
    std::vector<std::unique_ptr<BenchOwner>> owners;
    std::vector<std::unique_ptr<Vehicle>>
        bodies;  // destroyed before the simulation: each leaves it
    TrafficClock clock{0.0, 480.0};
    bool ok = false;

    explicit Traffic(int transit) {
        if (!city.load_map(map_path()).ok) return;
        RoadNetwork& network = city.network();
        sim.setup(network);
        sim.rng().set_state(7);  // the same cars every run
        Rng rng(20240611);
        constexpr std::uint32_t LINE_COLORS[] = {0xf28c28, 0x2e86de, 0x2ba36b,
                                                 0xe53935, 0x8e24aa, 0x00acc1};
        for (int i = 0, tries = 0; i < transit && tries < transit * 50; ++tries) {
            const auto& edges = network.edges();
            RoadEdge& edge = *edges[static_cast<std::size_t>(
                rng.randi_range(0, static_cast<std::int64_t>(edges.size()) - 1))];
            Lane* lane = edge.curb_lane(rng.randf() < 0.5);
            if (!lane || lane->length() < 90.0) continue;
            const int type = i % 3;
            auto body = std::make_unique<Vehicle>();
            body->kind = Vehicle::kind_of_type(type);
            body->length = type == 2 ? 62.0 : (i % 4 == 1 ? 48.0 : 34.0);
            body->segments = type == 2 ? 3 : (i % 4 == 1 ? 2 : 1);
            body->width = 10.0;
            body->loop = true;
            body->set_pieces({{lane, 0.0, lane->length(), false}});
            const double at = rng.randf_range(body->length + 1.0, lane->length());
            if (!sim.has_room(lane, at, body->length)) continue;
            owners.push_back(std::make_unique<BenchOwner>(
                VehicleLayer::DEFAULT_BODY_COLORS[static_cast<std::size_t>(type)],
                VehicleLayer::DEFAULT_ROOF_COLORS[static_cast<std::size_t>(type)],
                LINE_COLORS[i % 6], rng.randi_range(0, 140), 140));
            body->owner = owners.back().get();
            body->broken = i % 25 == 0;
            if (!sim.add_vehicle_at(*body, 0, at)) continue;
            bodies.push_back(std::move(body));
            ++i;
        }
        const Vec2 size = city.map_size();
        for (int tries = 0; sim.vehicle_count() < TrafficSim::MAX_VEHICLES && tries < 20000;
             ++tries) {
            sim.spawn_car({rng.randf() * size.x, rng.randf() * size.y},
                          {rng.randf() * size.x, rng.randf() * size.y});
        }
        // Let the cars leave their spawn points and the congestion figures settle.
        for (int frame = 0; frame < 120; ++frame) step();
        ok = true;
    }
    ~Traffic() { bodies.clear(); }

    void step() {
        constexpr double DT = 1.0 / 60.0;
        clock.sim_seconds += DT;
        clock.game_minutes += DT;
        sim.step(DT, clock);
    }
};

struct Frame {
    QImage city_picture{VIEW_W, VIEW_H, QImage::Format_RGB32};
    QImage view{VIEW_W, VIEW_H, QImage::Format_RGB32};
    double zoom = MapCamera::MIN_ZOOM;
    Vec2 offset;

    explicit Frame(const CityModel& city, double at_zoom) : zoom(at_zoom) {
        city_picture.fill(QColor(0xd9d4c7));
        offset = Vec2{VIEW_W * 0.5, VIEW_H * 0.5} - city.map_size() * (0.5 * zoom);
    }
};

void run_frames(benchmark::State& state, int transit, bool with_congestion) {
    ensure_app();
    Traffic traffic(transit);
    if (!traffic.ok) {
        state.SkipWithError("map could not be loaded");
        return;
    }
    Frame frame(traffic.city, state.range(0) / 100.0);
    VehicleLayer vehicles;
    vehicles.setup(traffic.sim, traffic.city.network());
    CongestionLayer congestion;
    congestion.setup(traffic.city.network());
    // VEHICLE_BENCH_SNAPSHOT=dir keeps the first frame, before any timed
    // step, as a picture to compare by eye after a change to the drawing.
    if (const QByteArray dir = qgetenv("VEHICLE_BENCH_SNAPSHOT"); !dir.isEmpty()) {
        QImage shot = frame.city_picture.copy();
        QPainter painter(&shot);
        vehicles.paint(painter, frame.zoom, frame.offset, traffic.clock.sim_seconds);
        painter.end();
        shot.save(QString::fromUtf8(dir) +
                  QStringLiteral("/frame_%1_%2.png").arg(transit).arg(state.range(0)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        traffic.step();
        state.ResumeTiming();
        QPainter painter(&frame.view);
        painter.drawImage(0, 0, frame.city_picture);
        if (with_congestion && congestion.advance(1.0 / 60.0)) {
            // A new picture of the congestion: the roads whose tint changed
            // drawn again (in the game by the map's tile workers).
            std::vector<Rect2> changed;
            congestion.collect_changes(changed);
            painter.save();
            painter.setTransform(
                QTransform(frame.zoom, 0.0, 0.0, frame.zoom, frame.offset.x, frame.offset.y));
            for (const Rect2& area : changed) congestion.draw(painter, area);
            painter.restore();
        }
        vehicles.paint(painter, frame.zoom, frame.offset, traffic.clock.sim_seconds);
        painter.end();
        benchmark::DoNotOptimize(frame.view.constBits());
    }
    int cars = 0;
    for (const Vehicle* body : traffic.sim.vehicles()) cars += body->kind == Vehicle::CAR ? 1 : 0;
    state.counters["bodies"] = static_cast<double>(traffic.sim.vehicle_count());
    state.counters["cars"] = cars;
    state.counters["painted"] = vehicles.painted_bodies();
    state.counters["tinted_roads"] = static_cast<double>(congestion.bands().size());
}

// A busy city: 90 transit bodies, the rest cars. Argument: zoom in hundredths.
void BM_FrameCityTraffic(benchmark::State& state) { run_frames(state, 90, true); }
BENCHMARK(BM_FrameCityTraffic)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

// The worst case the body limit allows: 450 transit bodies, each with its dots.
void BM_FrameAllTransit(benchmark::State& state) {
    run_frames(state, TrafficSim::MAX_VEHICLES, true);
}
BENCHMARK(BM_FrameAllTransit)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

// The vehicle layer alone over the city picture, no congestion overlay.
void BM_FrameVehiclesOnly(benchmark::State& state) { run_frames(state, 90, false); }
BENCHMARK(BM_FrameVehiclesOnly)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
