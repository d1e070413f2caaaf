#pragma once

// City life over a small hand-built city: a game state on a temporary
// profile, the city, its traffic, and transit stops that the test places.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "city/city_life.h"
#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "city/transit_access_source.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "core/support/game_state_fixture.h"
#include "platform/rng.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/route_piece.h"
#include "support/scoped_seeds.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"

// Stops placed by the test. Unless told otherwise a stop weighs every lot
// inside its radius fully and nothing beyond it.
class FakeTransitAccess final : public TransitAccessSource {
public:
    std::vector<AccessStop> stops;
    std::function<double(double distance, double radius)> ring =
        [](double distance, double radius) { return distance <= radius ? 1.0 : 0.0; };

    AccessStop& add_stop(Vec2 curb_point, double radius, double satisfaction, bool served = true) {
        stops.push_back(AccessStop{curb_point, radius, satisfaction, served});
        return stops.back();
    }

    std::size_t access_stop_count() const override { return stops.size(); }
    AccessStop access_stop(std::size_t index) const override { return stops.at(index); }
    double ring_weight(double distance, double radius) const override {
        return ring(distance, radius);
    }
};

// Every random generator made while it lives starts from a fixed sequence of seeds.
class FixedSeeds : public test_support::ScopedSeeds {
public:
    explicit FixedSeeds(std::uint64_t first = 1234) : ScopedSeeds(first) {}
};

// One residential street of 800 pixels east through a residential district,
// with an office district (listed second) along a street further south.
inline std::unique_ptr<CityMapData> homes_and_offices_map() {
    return MapBuilder({1000.0, 800.0})
        .road({{100.0, 202.0}, {900.0, 202.0}}, RoadTypes::STREET, "Home Street")
        .road({{100.0, 502.0}, {900.0, 502.0}}, RoadTypes::STREET, "Office Street")
        .road({{500.0, 202.0}, {500.0, 502.0}}, RoadTypes::STREET, "Cross Street")
        .zone(box(0, 0, 1000, 350), Zone::RESIDENTIAL, 1, "Homes")
        .zone(box(0, 350, 1000, 800), Zone::OFFICE, 1, "Offices")
        .build();
}

class LifeFixture : public GameStateFixture {
protected:
    void TearDown() override {
        life.clear();
        parked.clear();
        traffic.clear();
        city.dispose();
        GameStateFixture::TearDown();
    }

    // Loads the map and sets up traffic and city life on it, as the game does.
    void start(std::unique_ptr<CityMapData> map) {
        city.load_map(std::move(map));
        ASSERT_TRUE(city.is_loaded());
        traffic.setup(city.network(), state.get());
        life.setup(*state, city, transit, traffic);
    }

    // One frame of dt simulation seconds: the clock, then city life (the
    // traffic is not stepped, so cars stay where they were added).
    void frame(double dt) {
        state->advance_time(dt);
        life.advance(dt);
    }
    // Frames of one game day each until the clock reaches that elapsed day.
    void run_to_day(std::int64_t day) {
        while (state->get_days_elapsed() < day) frame(SECONDS_PER_DAY);
    }

    // Parks bodies of the test on the first road up to the traffic's limit,
    // so city life stops seeking cars and long runs of days stay quick.
    void fill_traffic() {
        Lane* lane = city.network().edges().front()->lanes_forward.front();
        while (traffic.vehicle_count() < static_cast<std::size_t>(TrafficSim::MAX_VEHICLES)) {
            auto body = std::make_unique<Vehicle>();
            body->set_pieces({RoutePiece{lane, 0.0, lane->length(), false}});
            ASSERT_TRUE(traffic.add_vehicle_at(*body, 0, 0.0));
            parked.push_back(std::move(body));
        }
    }

    District& district(int id) { return *city.district(id); }
    int building_lots(const District& d) const {
        int n = 0;
        for (const Lot* lot : d.lots) n += lot->is_building() ? 1 : 0;
        return n;
    }
    int level_sum(const District& d) const {
        int sum = 0;
        for (const Lot* lot : d.lots) sum += lot->is_building() ? lot->level : 0;
        return sum;
    }

    static constexpr double SECONDS_PER_DAY = 1440.0 / Balance::GAME_MINUTES_PER_SECOND;

    FixedSeeds seeds;
    FakeTransitAccess transit;
    CityModel city;
    TrafficSim traffic;
    CityLife life;
    std::vector<std::unique_ptr<Vehicle>> parked;  // after the traffic: they leave it first
};
