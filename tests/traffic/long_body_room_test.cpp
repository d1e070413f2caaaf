// Room for a new body measured against long bodies: a bus or a tram ahead
// reaches back by its own length, so a car is never put in under its rear.
#include <gtest/gtest.h>

#include "traffic/support/traffic_fixtures.h"
#include "traffic/traffic_sim.h"

namespace {

class LongBodyRoomTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = straight_street(400.0);
    TrafficSim sim;
    Lane* lane = net->edges()[0]->lanes_forward[0];

    void SetUp() override { sim.setup(*net); }
    std::unique_ptr<Vehicle> standing(Vehicle::Kind kind, double length, double at) {
        auto body = make_body(kind, {{lane, 0.0, lane->length(), false}});
        body->length = length;
        EXPECT_TRUE(sim.add_vehicle_at(*body, 0, at));
        return body;
    }
};

struct RoomCase {
    const char* what;
    Vehicle::Kind kind;
    double length;    // of the body already on the lane
    double other_at;  // its front
    double needed;    // the newcomer's length, front at 100
    bool room;
};

TEST_F(LongBodyRoomTest, ABodyAheadNeedsItsOwnLengthAndTheGapBehindIt) {
    const RoomCase cases[] = {
        // A trolley-bus of 36 standing at 131: its rear at 95 lies behind the new front.
        {"trolley-bus rear over the spot", Vehicle::TROLLEY, 36.0, 131.0, 15.0, false},
        {"trolley-bus clear ahead", Vehicle::TROLLEY, 36.0, 145.0, 15.0, true},
        {"short tram rear over the spot", Vehicle::TRAM, 44.0, 120.0, 15.0, false},
        {"long tram clear ahead", Vehicle::TRAM, 88.0, 197.0, 15.0, true},
        // Behind the spot only the newcomer's own length counts.
        {"articulated bus behind", Vehicle::BUS, 52.0, 76.0, 15.0, true},
        {"car behind a new bus", Vehicle::CAR, 15.0, 57.0, 34.0, true},
        {"car too close behind a new bus", Vehicle::CAR, 15.0, 70.0, 34.0, false},
        // Between cars the room is the same either way.
        {"car ahead", Vehicle::CAR, 15.0, 124.0, 15.0, true},
        {"car just ahead", Vehicle::CAR, 15.0, 120.0, 15.0, false},
    };
    for (const RoomCase& c : cases) {
        auto other = standing(c.kind, c.length, c.other_at);
        EXPECT_EQ(sim.has_room(lane, 100.0, c.needed), c.room) << c.what;
        sim.remove_vehicle(*other);
    }
}

TEST_F(LongBodyRoomTest, NoCarStartsUnderAStandingBus) {
    // A bus of 52 held with its front at 60 covers 8 to 60 of the lane.
    auto bus = standing(Vehicle::BUS, 52.0, 60.0);
    EXPECT_FALSE(sim.add_car({{lane, 30.0, 400.0, false}}, 120.0, 0x2b2b2b));
    EXPECT_EQ(sim.vehicle_count(), 1u);
    EXPECT_TRUE(sim.add_car({{lane, 100.0, 400.0, false}}, 120.0, 0x2b2b2b));
}

}  // namespace
