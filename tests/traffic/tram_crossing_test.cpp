// A tram turning back over a reversing arc comes out on the lane of the other
// direction part-way along it, with its whole body at once. Nobody may be in
// that stretch when it does: the tram waits for a body standing or driving
// there, and bodies coming up behind stop short of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "traffic/support/traffic_fixtures.h"
#include "traffic/traffic_sim.h"

namespace {

// One street of 400 pixels, a lane each way; the tram turns back at its far
// end onto the backward lane, coming out 60 pixels along it.
class TramCrossingTest : public ::testing::Test {
protected:
    static constexpr double RUN = 60.0;
    std::unique_ptr<RoadNetwork> net = straight_street(400.0);
    TrafficSim sim;
    StepClock clock;
    Lane* forward = net->edges()[0]->lanes_forward[0];
    Lane* backward = net->edges()[0]->lanes_backward[0];
    std::unique_ptr<Vehicle> tram =
        make_body(Vehicle::TRAM, reversal_route(*net, forward, backward, RUN));

    void SetUp() override { sim.setup(*net); }

    std::unique_ptr<Vehicle> car_on_backward(double at, double speed) {
        auto car = make_body(Vehicle::CAR, {{backward, 0.0, backward->length(), false}});
        EXPECT_TRUE(sim.add_vehicle_at(*car, 0, at));
        car->speed = speed;
        car->max_speed = std::max(speed, 1.0);
        return car;
    }
    // The tram on its arc, ready to come out.
    void tram_on_arc() {
        ASSERT_TRUE(sim.add_vehicle_at(*tram, 1, tram->length));
        tram->speed = 20.0;
    }
    // The gap from the rear of the body ahead to the front of the one behind
    // on the backward lane; negative when two overlap.
    double tightest_on_backward() const {
        double tightest = 1e9;
        const auto& list = backward->vehicles;
        for (std::size_t i = 1; i < list.size(); ++i) {
            tightest =
                std::min(tightest, list[i - 1]->distance - list[i - 1]->length - list[i]->distance);
        }
        return tightest;
    }
};

TEST_F(TramCrossingTest, TheTramWaitsOnTheArcWhileABodyStandsWhereItComesOut) {
    // A car stopped with its front at 40: inside the 16..60 the tram would fill.
    auto car = car_on_backward(40.0, 0.0);
    car->broken = true;
    tram_on_arc();
    for (int i = 0; i < 120; ++i) clock.step(sim, 1.0 / 60.0);
    EXPECT_EQ(tram->piece_index, 1) << "the tram stays on its arc";
    EXPECT_LE(tram->distance, tram->current_piece().to - TrafficSim::STOP_LINE_MARGIN + 0.01);
    EXPECT_LT(tram->speed, 1.0);

    sim.remove_vehicle(*car);
    for (int i = 0; i < 120; ++i) clock.step(sim, 1.0 / 60.0);
    EXPECT_EQ(tram->piece_index, 2) << "with the car gone it comes out";
}

TEST_F(TramCrossingTest, ACarComingUpBehindStopsShortOfTheTramAndTheyNeverOverlap) {
    auto car = car_on_backward(0.0, 100.0);
    tram_on_arc();
    double tightest = 1e9;
    bool tram_out = false;
    for (int i = 0; i < 240; ++i) {
        clock.step(sim, 1.0 / 60.0);
        tightest = std::min(tightest, tightest_on_backward());
        tram_out = tram_out || tram->piece_index == 2;
        // While the tram is still on the arc the car keeps out of the stretch it will fill.
        if (tram->piece_index == 1) {
            EXPECT_LE(car->distance, RUN - tram->length + 0.01);
        }
    }
    EXPECT_TRUE(tram_out);
    EXPECT_GE(tightest, -0.01);
    EXPECT_GT(car->distance, RUN) << "the car follows the tram once it is out";
}

TEST_F(TramCrossingTest, ACarAlreadyInTheStretchDrivesOnAndTheTramComesOutBehindIt) {
    auto car = car_on_backward(30.0, 80.0);
    tram_on_arc();
    clock.step(sim, 1.0 / 60.0);
    EXPECT_GT(car->speed, 0.0) << "a car inside the stretch is not held back";
    double tightest = 1e9;
    for (int i = 0; i < 240; ++i) {
        clock.step(sim, 1.0 / 60.0);
        tightest = std::min(tightest, tightest_on_backward());
    }
    EXPECT_EQ(tram->piece_index, 2);
    EXPECT_GE(tightest, -0.01);
    EXPECT_GT(car->distance, tram->distance);
}

TEST_F(TramCrossingTest, AReadyTramDoesNotStartOntoTheArcWhileTheStretchIsTaken) {
    auto car = car_on_backward(50.0, 0.0);
    car->broken = true;
    // The tram at the end of its lane, its reversal wait over.
    ASSERT_TRUE(sim.add_vehicle_at(*tram, 0, forward->length() - 1.0));
    tram->reverse_ready_piece = 1;
    for (int i = 0; i < 60; ++i) clock.step(sim, 1.0 / 60.0);
    EXPECT_EQ(tram->piece_index, 0);
    sim.remove_vehicle(*car);
    for (int i = 0; i < 60; ++i) clock.step(sim, 1.0 / 60.0);
    EXPECT_GE(tram->piece_index, 1);
}

}  // namespace
