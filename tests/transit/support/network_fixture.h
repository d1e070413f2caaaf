#pragma once

// A small town for the transit network's tests: a game state, a city loaded
// from a hand-built map, the car traffic on its roads, the track-and-wire
// component and a network set up on all three with fixed seeds.
//
// The default town (1200 x 800): "Main Street" runs east at y 300 through
// homes (north of it) and offices (south), crossed by "Cross Street" at
// x 600; "Grand Avenue" runs east at y 600 past shops. Tests that need
// another map pass it to start().

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "core/support/game_state_fixture.h"
#include "roads/road_network.h"
#include "traffic/traffic_sim.h"
#include "transit/infrastructure.h"
#include "transit/support/transit_network_probe.h"
#include "transit/transit_network.h"

inline std::unique_ptr<CityMapData> small_town_map() {
    return MapBuilder({1200.0, 800.0})
        .road({{100.0, 300.0}, {1100.0, 300.0}}, RoadTypes::STREET, "Main Street")
        .road({{600.0, 100.0}, {600.0, 700.0}}, RoadTypes::STREET, "Cross Street")
        .road({{100.0, 600.0}, {1100.0, 600.0}}, RoadTypes::AVENUE, "Grand Avenue")
        .zone(box(0, 0, 1200, 300), Zone::RESIDENTIAL, 2, "Northside")
        .zone(box(0, 300, 1200, 450), Zone::OFFICE, 2, "Middle")
        .zone(box(0, 450, 1200, 800), Zone::COMMERCIAL, 1, "Southside")
        .build();
}

class NetworkFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        start(small_town_map());
    }
    void TearDown() override {
        network.reset();
        traffic.reset();
        infra.reset();
        city.reset();
        GameStateFixture::TearDown();
    }

    // Builds the world afresh on the map: city, traffic, track and wire, network.
    void start(std::unique_ptr<CityMapData> map, std::uint64_t seed = 1234) {
        network.reset();
        traffic.reset();
        infra.reset();
        city = std::make_unique<CityModel>();
        city->load_map(std::move(map));
        traffic = std::make_unique<TrafficSim>();
        traffic->setup(city->network(), state.get());
        infra = std::make_unique<Infrastructure>(state.get());
        infra->setup(&city->network());
        network = std::make_unique<TransitNetwork>(*state);
        network->setup(city.get(), traffic.get(), infra.get(), seed);
    }

    RoadNetwork& roads() { return city->network(); }
    // The network's parts, for the rules one part keeps.
    TransitNetworkProbe probe() { return TransitNetworkProbe(*network); }

    // The service thresholds by vehicle type and the maintenance plan by part,
    // in the order the save keeps them.
    std::array<double, 3> thresholds() const {
        return {network->service_threshold(VehicleType::BUS),
                network->service_threshold(VehicleType::TROLLEY),
                network->service_threshold(VehicleType::TRAM)};
    }
    std::array<double, 3> plan() const {
        return {network->maintenance_plan("stops"), network->maintenance_plan("rails"),
                network->maintenance_plan("wires")};
    }
    // Sets them as a loaded game would, without the window's steps.
    void set_thresholds(const std::array<double, 3>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            probe().fleet().restore_service_threshold(static_cast<VehicleType>(i), values[i]);
    }
    void set_plan(const std::array<double, 3>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) probe().upkeep().restore_plan(i, values[i]);
    }

    // The first edge of the named road (edges in id order).
    RoadEdge* edge_of(const std::string& road, int nth = 0) {
        for (const auto& e : roads().edges()) {
            if (e->road_name == road && nth-- == 0) return e.get();
        }
        ADD_FAILURE() << "no road " << road;
        return nullptr;
    }

    // Places a stop at the point and finishes its construction at once.
    Stop* built_stop(Vec2 point, StopKind kind = StopKind::BUS) {
        StopCandidate c = network->stop_candidate(point, kind);
        EXPECT_TRUE(c.stop) << "no stop site at " << point.x << "," << point.y << ": " << c.reason;
        if (!c.stop) return nullptr;
        c.ok = true;
        Stop* stop = network->place_stop(c);
        if (stop != nullptr) stop->ready_at = state->game_minutes;
        return stop;
    }

    // Runs the network's frames (clock, traffic, network) for that many simulation seconds.
    void run(double seconds, double dt = 1.0 / 30.0) {
        for (double t = 0.0; t < seconds; t += dt) {
            state->advance_time(dt);
            traffic->step(dt);
            network->advance(dt);
        }
    }

    std::unique_ptr<CityModel> city;
    std::unique_ptr<TrafficSim> traffic;
    std::unique_ptr<Infrastructure> infra;
    std::unique_ptr<TransitNetwork> network;
};
