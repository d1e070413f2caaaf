/*
 * Checks how a vehicle turns its place on a route into world geometry. A test hands it a list of
 * lane pieces, sets piece_index and distance by hand, then reads the lane, the pose or a point
 * farther back along the route. The pose is stored, so update_pose has to run after distance
 * changes and before world_position or heading is read, while point_behind works straight from the
 * index and distance.
 */
#include "traffic/vehicle.h"

#include <gtest/gtest.h>

#include "traffic/support/traffic_fixtures.h"

TEST(VehicleTest, TransitKindsFollowTheVehicleTypes) {
    EXPECT_EQ(Vehicle::kind_of_type(0), Vehicle::BUS);
    EXPECT_EQ(Vehicle::kind_of_type(1), Vehicle::TROLLEY);
    EXPECT_EQ(Vehicle::kind_of_type(2), Vehicle::TRAM);
}

TEST(VehicleTest, SerialsRiseInOrderOfMaking) {
    const Vehicle first;
    const Vehicle second;
    EXPECT_LT(first.serial, second.serial);
}

// An index outside the pieces, below zero or past the end, gives a piece with a null lane instead
// of an out-of-range read. A vehicle without pieces behaves the same.
TEST(VehicleTest, PieceOutsideTheRouteHasNoLane) {
    Vehicle body;
    EXPECT_EQ(body.lane(), nullptr);
    auto net = straight_street();
    body.set_pieces({{net->lane(0), 0.0, 400.0, false}});
    EXPECT_EQ(body.lane(), net->lane(0));
    body.piece_index = 3;
    EXPECT_EQ(body.lane(), nullptr);
    EXPECT_EQ(body.piece(-1).lane, nullptr);
}

TEST(VehicleTest, UpdatePosePutsTheFrontOnTheLane) {
    auto net = straight_street();
    Lane* backward = net->edges()[0]->lanes_backward[0];
    Vehicle body;
    body.set_pieces({{backward, 0.0, backward->length(), false}});
    body.distance = 100.0;
    body.update_pose();
    EXPECT_EQ(body.world_position, backward->sample(100.0));
    EXPECT_NEAR(body.heading.x, -1.0, 1e-9);
}

// hold_at swaps the held flag for a point on the route, and release clears both, with hold_piece
// -1 meaning no point.
TEST(VehicleTest, HoldAtSetsThePointAndReleaseClearsIt) {
    Vehicle body;
    body.held = true;
    body.hold_at(2, 35.5);
    EXPECT_EQ(body.hold_piece, 2);
    EXPECT_DOUBLE_EQ(body.hold_distance, 35.5);
    EXPECT_FALSE(body.held);
    body.held = true;
    body.release();
    EXPECT_FALSE(body.held);
    EXPECT_EQ(body.hold_piece, -1);
}

// West lane of the crossing, the connector across the junction, the east lane.
class PointBehindTest : public ::testing::Test {
protected:
    std::unique_ptr<RoadNetwork> net = signalled_crossing();
    Lane* west = net->edges()[0]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    Lane* link = net->connector(west, east);
    Vehicle body;

    void SetUp() override {
        body.set_pieces({{west, 50.0, west->length(), false},
                         {link, 0.0, link->length(), false},
                         {east, 0.0, east->length(), false}});
    }
};

TEST_F(PointBehindTest, OnTheSamePieceItIsTheLanePoint) {
    body.piece_index = 2;
    body.distance = 100.0;
    EXPECT_EQ(body.point_behind(30.0), east->sample(70.0));
}

// The distance is used up piece by piece. From 5 on the east lane, 20 back leaves 15 to take off
// the link's end; the deeper reach spends the 5 and the whole link, then takes 40 off the west
// lane.
TEST_F(PointBehindTest, ReachesBackOverEarlierPieces) {
    body.piece_index = 2;
    body.distance = 5.0;
    EXPECT_EQ(body.point_behind(20.0), link->sample(link->length() - 15.0));
    const double deep = 5.0 + link->length() + 40.0;
    EXPECT_EQ(body.point_behind(deep), west->sample(west->length() - 40.0));
}

// The west piece starts at 50 on its lane, so the reach stops there and not at the lane's own
// zero.
TEST_F(PointBehindTest, FartherBackThanTheRouteIsItsStart) {
    body.piece_index = 2;
    body.distance = 5.0;
    EXPECT_EQ(body.point_behind(1000.0), west->sample(50.0));
}

TEST_F(PointBehindTest, LoopingRouteWrapsToItsLastPiece) {
    body.loop = true;
    body.piece_index = 0;
    body.distance = 60.0;
    // 10 pixels back reach the start of the first piece, 25 more lie on the last.
    EXPECT_EQ(body.point_behind(35.0), east->sample(east->length() - 25.0));
}

TEST(VehiclePose, FollowsACurvedLaneExactly) {
    auto net = signalled_crossing();
    Lane* north = net->edges()[2]->lanes_forward[0];
    Lane* east = net->edges()[1]->lanes_forward[0];
    Lane* turn = net->connector(north, east);
    Vehicle body;
    body.set_pieces({{turn, 0.0, turn->length(), false}});
    for (double d : {-3.0, 0.0, 0.7, turn->length() / 3.0, turn->length() / 2.0, turn->length(),
                     turn->length() + 5.0}) {
        body.distance = d;
        body.update_pose();
        EXPECT_EQ(body.world_position, turn->sample(d)) << d;
        EXPECT_NEAR(body.heading.x, turn->tangent(d).x, 1e-12) << d;
        EXPECT_NEAR(body.heading.y, turn->tangent(d).y, 1e-12) << d;
    }
}
