// The shipped city's roads filled to the spawn limit by a morning rush at the
// highest game speed, frame by frame: cars must keep out of one another, the
// limit must hold, and the traffic must flow rather than lock up.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "city/city_model.h"
#include "city/support/shipped_city.h"
#include "core/balance.h"
#include "platform/geometry.h"
#include "platform/rng.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "soak/support/lane_checks.h"
#include "traffic/traffic_clock.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"

namespace {

using soak::all_lanes;
using soak::lanes_agree;
using soak::OVERLAP_TOLERANCE;
using soak::Tightest;
using soak::tightest_gap;

constexpr std::uint64_t CAR_SEED = 20270107;
constexpr std::uint64_t TRIP_SEED = 7001;
constexpr double FRAME = 1.0 / 60.0;
constexpr double TIME_SCALE = 4.0;
// The city's car trips at the morning peak with no transit yet run to about
// 80 a simulation second; the rush here starts there and never eases.
constexpr double RUSH_CARS_PER_SECOND = 80.0;
// A real peak passes in a few simulation seconds (a game hour is 2.5 s), too
// soon for the roads to fill or for the stuck-car wait to run out, so the
// peak is held for five simulation minutes: the roads stay at the limit for
// many signal cycles and trips.
constexpr double RUSH_SECONDS = 300.0;
constexpr double RUSH_START_MINUTE = 7.0 * 60.0;
// One trip in this many ends on a road rather than at a plot.
constexpr int ROAD_END_EVERY = 5;

// Trips of the rush: from a random plot to a random plot a car trip's
// distance away, or to a random place on a road.
class RushTrips {
public:
    RushTrips(const CityModel& city, std::uint64_t seed) : _city(city), _rng(seed) {}

    std::pair<Vec2, Vec2> next() {
        const auto& lots = _city.lots();
        const Vec2 from = lots[_index(lots.size())]->center;
        if (++_count % ROAD_END_EVERY == 0) return {from, _road_place()};
        const std::vector<Lot*> near = _city.lots_near(from, Balance::CAR_TRIP_MAX_DISTANCE);
        std::vector<const Lot*> far_enough;
        for (const Lot* lot : near) {
            if (lot->center.distance_to(from) >= Balance::CAR_TRIP_MIN_DISTANCE)
                far_enough.push_back(lot);
        }
        if (far_enough.empty()) return {from, _road_place()};
        return {from, far_enough[_index(far_enough.size())]->center};
    }

private:
    const CityModel& _city;
    Rng _rng;
    int _count = 0;

    std::size_t _index(std::size_t size) {
        return static_cast<std::size_t>(_rng.randi_range(0, static_cast<std::int64_t>(size) - 1));
    }
    // A point on a random edge's centre line.
    Vec2 _road_place() {
        const auto& edges = _city.network().edges();
        const auto& line = edges[_index(edges.size())]->centerline;
        const std::size_t i = _index(line.size() - 1);
        return line[i].lerp(line[i + 1], _rng.randf());
    }
};

struct BodyBefore {
    const Vehicle* body;
    double stopped_time;
};

TEST(TrafficRushHour, ShippedCityAtTheSpawnLimitKeepsCarsApartAndMoving) {
    CityModel city;
    const CityLoadResult loaded = city.load_map(shipped_map_path());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    TrafficSim sim;
    sim.setup(city.network());
    sim.rng().set_state(static_cast<std::int64_t>(CAR_SEED));
    RushTrips trips(city, TRIP_SEED);

    const double dt = FRAME * TIME_SCALE;
    const auto frames = static_cast<int>(RUSH_SECONDS / dt + 0.5);
    const auto frames_per_check = static_cast<int>(1.0 / dt + 0.5);
    TrafficClock clock{0.0, RUSH_START_MINUTE};
    double due = 0.0, driven = 0.0;
    std::size_t most_bodies = 0;
    int spawned = 0, refused_at_limit = 0, completed = 0, stuck = 0;
    Tightest tightest;
    std::vector<BodyBefore> before;
    std::vector<const Vehicle*> after;
    const auto started = std::chrono::steady_clock::now();

    for (int frame = 0; frame < frames; ++frame) {
        for (due += RUSH_CARS_PER_SECOND * dt; due >= 1.0; due -= 1.0) {
            const auto [from, to] = trips.next();
            const std::size_t count = sim.vehicle_count();
            const bool added = sim.spawn_car(from, to);
            ASSERT_EQ(sim.vehicle_count(), count + (added ? 1 : 0));
            if (count >= static_cast<std::size_t>(TrafficSim::MAX_VEHICLES)) {
                ASSERT_FALSE(added) << "a car was spawned beyond the limit";
                ++refused_at_limit;
            }
            if (added) ++spawned;
        }
        ASSERT_LE(sim.vehicle_count(), static_cast<std::size_t>(TrafficSim::MAX_VEHICLES));
        most_bodies = std::max(most_bodies, sim.vehicle_count());

        before.clear();
        for (const Vehicle* body : sim.vehicles()) before.push_back({body, body->stopped_time});
        clock.sim_seconds += dt;
        clock.game_minutes += dt * Balance::GAME_MINUTES_PER_SECOND;
        sim.step(dt, clock);

        // The step makes no bodies, so a body missing afterwards was removed:
        // stuck when it had been standing for the whole wait, else done.
        after.assign(sim.vehicles().begin(), sim.vehicles().end());
        std::sort(after.begin(), after.end());
        for (const BodyBefore& b : before) {
            if (std::binary_search(after.begin(), after.end(), b.body)) continue;
            if (b.stopped_time + dt > TrafficSim::STUCK_CAR_SECONDS) {
                ++stuck;
            } else {
                ++completed;
            }
        }
        for (const Vehicle* body : sim.vehicles()) driven += body->speed * dt;

        if ((frame + 1) % frames_per_check == 0 || frame + 1 == frames) {
            const std::vector<const Lane*> lanes = all_lanes(city.network());
            ASSERT_TRUE(lanes_agree(sim, lanes)) << "at simulation second " << clock.sim_seconds;
            const Tightest now = tightest_gap(lanes);
            if (now.gap < tightest.gap) tightest = now;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const Tightest at_end = tightest_gap(all_lanes(city.network()));
    EXPECT_GE(at_end.gap, -OVERLAP_TOLERANCE) << "bodies overlap at the end on " << at_end.where;
    EXPECT_GE(tightest.gap, -OVERLAP_TOLERANCE)
        << "bodies overlapped during the rush on " << tightest.where;
    EXPECT_EQ(most_bodies, static_cast<std::size_t>(TrafficSim::MAX_VEHICLES))
        << "the rush never filled the roads";
    EXPECT_GT(refused_at_limit, 0);
    EXPECT_GT(driven, 0.0);
    EXPECT_GT(completed, 0);
    // A locked-up city would lose most of its cars to the stuck-car rule.
    EXPECT_GT(completed, 4 * stuck);

    std::ostringstream summary;
    summary << "rush of " << RUSH_SECONDS << " simulation s (" << frames << " frames of " << dt
            << " s): spawned " << spawned << ", most bodies " << most_bodies
            << ", refused at the limit " << refused_at_limit << ", trips completed " << completed
            << ", stuck cars removed " << stuck << ", distance driven "
            << static_cast<long long>(driven) << " px, tightest gap " << tightest.gap
            << " px, bodies at the end " << sim.vehicle_count() << ", ran " << seconds << " s";
    std::cout << summary.str() << std::endl;
    RecordProperty("summary", summary.str());
}

}  // namespace
