/*
 * Measures and samples short lanes, then puts vehicles on one and checks their order. Most tests
 * share an L-shaped lane whose two legs make distances easy to work out by hand. Lanes with no
 * point, one point or two equal points show the fallback answers.
 */
#include "roads/lane.h"

#include <gtest/gtest.h>

// The traffic layer owns the real body; the lane only reads its distance.
class Vehicle {
public:
    explicit Vehicle(double d) : distance(d) {}
    double distance = 0.0;
};

namespace {
// Ten units along x, then ten along y: the corner lies at distance 10 and the end at 20.
Lane ell_lane() {
    Lane lane;
    lane.set_points({{0, 0}, {10, 0}, {10, 10}});
    return lane;
}
}  // namespace

TEST(Lane, SetPointsMeasuresTheLane) {
    const Lane lane = ell_lane();
    EXPECT_DOUBLE_EQ(lane.length(), 20.0);
    EXPECT_EQ(lane.cumulative_lengths(), (std::vector<double>{0, 10, 20}));
}

TEST(Lane, SampleClampsToTheEnds) {
    const Lane lane = ell_lane();
    EXPECT_EQ(lane.sample(-3), (Vec2{0, 0}));
    EXPECT_EQ(lane.sample(25), (Vec2{10, 10}));
    // 15 is 5 past the corner, hence halfway down the second leg.
    EXPECT_EQ(lane.sample(15), (Vec2{10, 5}));
    EXPECT_EQ(lane.sample(10), (Vec2{10, 0}));
}

TEST(Lane, SampleAndTangentOfDegenerateLanes) {
    Lane empty;
    EXPECT_EQ(empty.sample(3), (Vec2{0, 0}));
    EXPECT_EQ(empty.tangent(3), (Vec2{1, 0}));
    Lane single;
    single.set_points({{7, 8}});
    EXPECT_EQ(single.sample(3), (Vec2{7, 8}));
    EXPECT_EQ(single.tangent(0), (Vec2{1, 0}));
    // Two equal points give a segment of no length, which has no direction to normalise, so the
    // tangent falls back to +x.
    Lane still;
    still.set_points({{2, 2}, {2, 2}});
    EXPECT_EQ(still.tangent(0), (Vec2{1, 0}));
}

TEST(Lane, TangentFollowsTheSegmentAtTheDistance) {
    const Lane lane = ell_lane();
    EXPECT_EQ(lane.tangent(5), (Vec2{1, 0}));
    // At the corner the later segment starts exactly there.
    EXPECT_EQ(lane.tangent(10), (Vec2{0, 1}));
    EXPECT_EQ(lane.tangent(lane.length()), (Vec2{0, 1}));
}

TEST(Lane, DistanceOfAPoint) {
    const Lane lane = ell_lane();
    EXPECT_DOUBLE_EQ(lane.distance_of({4, -3}), 4.0);
    // The nearest point is (10, 7) on the second leg: 10 for the first leg plus 7.
    EXPECT_DOUBLE_EQ(lane.distance_of({14, 7}), 17.0);
    Lane single;
    single.set_points({{1, 1}});
    EXPECT_DOUBLE_EQ(single.distance_of({5, 5}), 0.0);
}

TEST(Lane, BodiesAreKeptFrontFirstWithEqualDistancesInArrivalOrder) {
    Lane lane = ell_lane();
    Vehicle mid(10), front(15), rear(2), mid_later(10);
    lane.insert_vehicle(&mid);
    lane.insert_vehicle(&front);
    lane.insert_vehicle(&rear);
    lane.insert_vehicle(&mid_later);
    EXPECT_EQ(lane.vehicles, (std::vector<Vehicle*>{&front, &mid, &mid_later, &rear}));
    // The neighbour comes from the place in the list, not from a larger distance: both vehicles
    // are at 10, yet the earlier arrival counts as ahead.
    EXPECT_EQ(lane.vehicle_ahead_of(&mid_later), &mid);
    EXPECT_EQ(lane.vehicle_ahead_of(&front), nullptr);
    EXPECT_EQ(lane.last_vehicle(), &rear);

    Vehicle stranger(3);
    EXPECT_EQ(lane.vehicle_ahead_of(&stranger), nullptr);
    lane.remove_vehicle(&stranger);  // not on the lane: nothing happens
    EXPECT_EQ(lane.vehicles.size(), 4u);
    lane.remove_vehicle(&mid);
    // With mid gone, the next entry towards the front takes its place.
    EXPECT_EQ(lane.vehicle_ahead_of(&mid_later), &front);
}

TEST(Lane, EmptyLaneHasNoLastBody) {
    const Lane lane;
    EXPECT_EQ(lane.last_vehicle(), nullptr);
}
