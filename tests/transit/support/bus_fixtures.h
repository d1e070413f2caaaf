#pragma once

// A square block of streets with a bus line on it, a traffic simulation and
// a game state, for the tests of vehicles running their stop cycle. The
// block is driven clockwise along the forward directions: the north side
// eastward, the east side southward, and so on.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/support/game_state_fixture.h"
#include "roads/road_network.h"
#include "roads/support/road_fixtures.h"
#include "traffic/traffic_sim.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/support/stop_fixtures.h"
#include "transit/transit_line.h"

inline std::vector<RoadInput> square_block() {
    return {sampled_road({{0, 0}, {300, 0}}, RoadTypes::STREET, "North"),
            sampled_road({{300, 0}, {300, 300}}, RoadTypes::STREET, "East"),
            sampled_road({{300, 300}, {0, 300}}, RoadTypes::STREET, "South"),
            sampled_road({{0, 300}, {0, 0}}, RoadTypes::STREET, "West")};
}

// Where on the block a stop stands: a road's forward direction and the fraction along it.
struct StopPlace {
    const char* road;
    double t;
};

class BusLineFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        roads.build(square_block());
        sim.setup(roads, state.get());
    }
    void TearDown() override {
        for (auto& bus : buses) bus->leave_traffic(sim);
        buses.clear();
        sim.clear();
        GameStateFixture::TearDown();
    }

    int dir(const std::string& name) {
        for (const auto& e : roads.edges()) {
            if (e->road_name == name) return e->dir_id(true);
        }
        ADD_FAILURE() << "no road " << name;
        return 0;
    }

    // Stops at the places, on one line in that order; `extra` stops stand
    // elsewhere on the block and are not on the line.
    void make_line(std::initializer_list<StopPlace> places,
                   std::initializer_list<StopPlace> extra = {}) {
        for (const StopPlace& p : places) {
            auto stop = std::make_shared<Stop>();
            ASSERT_TRUE(stop->setup(roads, dir(p.road), p.t));
            stops.push_back(stop);
            line.add_stop(stop);
            stop->add_line(owned_line);
        }
        for (const StopPlace& p : extra) {
            auto stop = std::make_shared<Stop>();
            ASSERT_TRUE(stop->setup(roads, dir(p.road), p.t));
            stops.push_back(stop);
        }
        ASSERT_TRUE(line.rebuild(roads));
    }

    Stop& stop(std::size_t i) { return *stops.at(i); }

    Bus& add_bus(std::string_view model = "bus_solo") {
        buses.push_back(std::make_shared<Bus>(model));
        line.buses.push_back(buses.back());
        return *buses.back();
    }

    // One frame: the clock, the traffic step, then every running vehicle.
    void frame(double dt = 1.0 / 30.0) {
        state->advance_time(dt);
        sim.step(dt);
        for (auto& bus : buses) {
            if (bus->status == Bus::RUNNING) bus->advance(dt, *state);
        }
    }
    // Frames until the test holds; false when it never did within the time.
    bool run_until(const std::function<bool()>& done, double max_seconds = 60.0,
                   double dt = 1.0 / 30.0) {
        for (double t = 0.0; t < max_seconds; t += dt) {
            frame(dt);
            if (done()) return true;
        }
        return false;
    }

    RoadNetwork roads;
    TrafficSim sim;
    // Held as the network holds its lines, since stops keep handles to it.
    std::shared_ptr<TransitLine> owned_line = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    TransitLine& line = *owned_line;
    std::vector<std::shared_ptr<Stop>> stops;
    std::vector<std::shared_ptr<Bus>> buses;
};

// A home depot for tests that only ask whether a vehicle has one: the
// vehicle never looks inside it.
inline std::shared_ptr<Depot> stand_in_depot() {
    static const std::shared_ptr<Depot> depot = std::make_shared<Depot>();
    return depot;
}
