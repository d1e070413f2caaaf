/*
 * Tests a single Lot without a city: its corners and box, its weight and trips, the overlap test
 * between two lots and the seed taken from its centre. In a lot's size, x runs along the road and
 * y across it, and the rotation turns both around the centre.
 */
#include "city/lot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

Lot make_lot(Vec2 center, Vec2 size, double rotation = 0.0, Zone zone = Zone::RESIDENTIAL,
             int level = 1) {
    Lot lot;
    lot.center = center;
    lot.size = size;
    lot.rotation = rotation;
    lot.zone = zone;
    lot.level = level;
    return lot;
}

TEST(LotTest, CornersRunAlongThenAcrossTheRoad) {
    // Rotated a quarter turn (the road runs down the screen), the local y axis
    // points to the right of travel, which is screen-left (-x).
    const Lot lot = make_lot({100, 50}, {40, 20}, std::numbers::pi / 2);
    // The first corner is (-20, -10) before turning. A quarter turn maps (x, y) to (-y, x), giving
    // (10, -20), and adding the centre gives (110, 30).
    const auto c = lot.corners();
    EXPECT_TRUE(c[0].is_equal_approx({110, 30}));
    EXPECT_TRUE(c[1].is_equal_approx({110, 70}));
    EXPECT_TRUE(c[2].is_equal_approx({90, 70}));
    EXPECT_TRUE(c[3].is_equal_approx({90, 30}));
    // The turn swaps the sides, so a 40 by 20 lot has a box 20 wide and 40 high.
    const Rect2 b = lot.bounds();
    EXPECT_NEAR(b.position.x, 90, 1e-9);
    EXPECT_NEAR(b.position.y, 30, 1e-9);
    EXPECT_NEAR(b.size.x, 20, 1e-9);
    EXPECT_NEAR(b.size.y, 40, 1e-9);
}

// Production and attraction are a rate per zone times the weight, which grows with level. A home
// at level 0 weighs 0.2, so it produces 2.0 * 0.2 = 0.4 and attracts 0.25 * 0.2 = 0.05. Ground
// without a building weighs 0 even at level 3.
struct WeightCase {
    Zone zone;
    int level;
    double weight, production, attraction;
};

class LotWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(LotWeightTest, WeightAndTripsFollowZoneAndLevel) {
    const WeightCase& c = GetParam();
    const Lot lot = make_lot({}, {40, 36}, 0.0, c.zone, c.level);
    EXPECT_DOUBLE_EQ(lot.weight(), c.weight);
    EXPECT_DOUBLE_EQ(lot.production(), c.production);
    EXPECT_DOUBLE_EQ(lot.attraction(), c.attraction);
}

INSTANTIATE_TEST_SUITE_P(Zones, LotWeightTest,
                         ::testing::Values(WeightCase{Zone::RESIDENTIAL, 0, 0.2, 0.4, 0.05},
                                           WeightCase{Zone::RESIDENTIAL, 1, 1.0, 2.0, 0.25},
                                           WeightCase{Zone::OFFICE, 2, 1.6, 1.6 * 1.6, 0.7 * 1.6},
                                           WeightCase{Zone::COMMERCIAL, 3, 2.3, 1.4 * 2.3,
                                                      0.55 * 2.3},
                                           WeightCase{Zone::EMPTY, 3, 0.0, 0.0, 0.0},
                                           WeightCase{Zone::PARK, 1, 0.0, 0.0, 0.0},
                                           WeightCase{Zone::DEPOT, 1, 0.0, 0.0, 0.0}));

TEST(LotTest, OnlyHomesOfficesAndShopsAreBuildings) {
    for (Zone z : {Zone::RESIDENTIAL, Zone::OFFICE, Zone::COMMERCIAL})
        EXPECT_TRUE(make_lot({}, {1, 1}, 0, z).is_building()) << zone_code(z);
    for (Zone z : {Zone::EMPTY, Zone::PARK, Zone::DEPOT})
        EXPECT_FALSE(make_lot({}, {1, 1}, 0, z).is_building()) << zone_code(z);
}

struct OverlapCase {
    const char* name;
    Lot other;
    bool overlap;
};

// Two 10 wide lots touch when their centres are 10 apart, so 9.5 is an overlap of exactly 0.5 and
// still allowed. For the diamonds the diagonal decides, where the half widths add up to 7.07 + 5 =
// 12.07: centres at (11, 11) are 15.56 away, at (8, 8) only 11.31.
TEST(LotTest, OverlapToleratesTouchingAndHalfAPixel) {
    const Lot a = make_lot({0, 0}, {10, 10});
    const OverlapCase cases[] = {
        {"sharing an edge exactly", make_lot({10, 0}, {10, 10}), false},
        {"overlapping by 0.4", make_lot({9.6, 0}, {10, 10}), false},
        {"overlapping by exactly 0.5", make_lot({9.5, 0}, {10, 10}), false},
        {"overlapping by 0.6", make_lot({9.4, 0}, {10, 10}), true},
        {"apart", make_lot({30, 0}, {10, 10}), false},
        {"inside", make_lot({1, 1}, {2, 2}), true},
        // The boxes around both overlap, but the diamond's own axis separates them.
        {"diamond off the corner", make_lot({11, 11}, {10, 10}, std::numbers::pi / 4), false},
        {"diamond into the corner", make_lot({8, 8}, {10, 10}, std::numbers::pi / 4), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lot::overlap(a, c.other), c.overlap) << c.name;
        // Both orders must agree, which requires the axes of both lots to be tried, whichever
        // comes first.
        EXPECT_EQ(Lot::overlap(c.other, a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(LotTest, SeedDependsOnlyOnTheRoundedCentre) {
    // Both centres round to (100, 50), so a tiny shift of a lot keeps its seed.
    EXPECT_EQ(Lot::seed_of({100.2, 50.4}), Lot::seed_of({99.6, 49.5}));
    EXPECT_NE(Lot::seed_of({100, 50}), Lot::seed_of({101, 50}));
    // Swapped coordinates must differ too, which rules out a plain sum of x and y.
    EXPECT_NE(Lot::seed_of({100, 50}), Lot::seed_of({50, 100}));
}

}  // namespace
