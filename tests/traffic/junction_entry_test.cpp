// Bodies merging into one lane from two connectors must be known to each
// other before either reaches the exit. A body that would cross a short
// connector from its approach lane within one step is never on the connector
// at a step's start, so neither merging body would see the other; it ends its
// step where it enters the junction instead.
#include <gtest/gtest.h>

#include <algorithm>

#include "traffic/support/traffic_fixtures.h"
#include "traffic/traffic_sim.h"

namespace {

// Two avenues end to end, west to east, meeting at (300, 100): a bend-free
// join with no junction disc, so every connector there is only pixels long.
// A car in the inner lane changing into the curb lane meets one going
// straight on in the curb lane.
class JunctionEntryTest : public ::testing::Test {
protected:
    static constexpr double SPEED = TrafficSim::CAR_SPEED_MAX;
    std::unique_ptr<RoadNetwork> net =
        build_network({sampled_road({{0, 100}, {300, 100}}, RoadTypes::AVENUE, "West Avenue"),
                       sampled_road({{300, 100}, {600, 100}}, RoadTypes::AVENUE, "East Avenue")});
    RoadEdge* west = net->edges()[0].get();
    Lane* inner = west->lanes_forward.front();
    Lane* curb = west->lanes_forward.back();
    Lane* exit = net->edges()[1]->lanes_forward.back();
    TrafficSim sim;
    StepClock clock;

    void SetUp() override { sim.setup(*net); }

    std::unique_ptr<Vehicle> car_from(Lane* lane, double left) {
        auto car = make_body(Vehicle::CAR, lane_route(*net, {lane, exit}));
        EXPECT_TRUE(sim.add_vehicle_at(*car, 0, lane->length() - left));
        car->speed = SPEED;
        car->max_speed = SPEED;
        return car;
    }
    double tightest_on_exit() const {
        double tightest = 1e9;
        const auto& list = exit->vehicles;
        for (std::size_t i = 1; i < list.size(); ++i) {
            tightest =
                std::min(tightest, list[i - 1]->distance - list[i - 1]->length - list[i]->distance);
        }
        return tightest;
    }
};

TEST_F(JunctionEntryTest, TwoCarsMergingOverShortConnectorsNeverOverlap) {
    ASSERT_EQ(net->edges().size(), 2u);
    ASSERT_NE(inner, curb);
    // Both a pixel before the end of their lanes at speed: within one step
    // each would cross its connector and come out at the start of the exit.
    auto changing = car_from(inner, 1.0);
    auto straight = car_from(curb, 1.0);
    const double step_travel =
        std::min({SPEED, inner->speed_limit, exit->speed_limit}) * TrafficSim::MAX_STEP;
    ASSERT_LT(changing->piece(1).length() + 1.0, step_travel);
    ASSERT_LT(straight->piece(1).length() + 1.0, step_travel);
    double tightest = 1e9;
    for (int i = 0; i < 60; ++i) {
        clock.step(sim, TrafficSim::MAX_STEP);
        tightest = std::min(tightest, tightest_on_exit());
    }
    EXPECT_EQ(changing->lane(), exit);
    EXPECT_EQ(straight->lane(), exit);
    EXPECT_GE(tightest, -0.01);
}

TEST_F(JunctionEntryTest, ABodyEndsItsStepAtTheJunctionItEnters) {
    auto car = car_from(curb, 1.0);
    clock.step(sim, 4.0 / 60.0);
    EXPECT_EQ(car->piece_index, 1);
    EXPECT_DOUBLE_EQ(car->distance, car->piece(1).from);
    EXPECT_EQ(std::count(exit->incoming.begin(), exit->incoming.end(), car.get()), 1);
    clock.step(sim, 4.0 / 60.0);
    EXPECT_EQ(car->lane(), exit) << "and crosses it in the next";
}

}  // namespace
