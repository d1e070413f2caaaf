/*
 * Tests a District without a city: the box and point test that follow from set_polygon, and the
 * counts taken over its lots. The district holds plain pointers, so the Lot objects in the last
 * test are declared before it and outlive it.
 */
#include "city/district.h"

#include <gtest/gtest.h>

#include "city/lot.h"

namespace {

TEST(DistrictTest, BoundsStartFromTheFirstPoint) {
    District d;
    d.set_polygon({{50, 40}, {80, 10}, {20, 70}});
    // The smallest corner is (20, 10) and the largest (80, 70), hence a size of 60 by 60. A box
    // grown from an empty one at the origin would start at (0, 0).
    EXPECT_EQ(d.bounds, (Rect2{{20, 10}, {60, 60}}));
}

TEST(DistrictTest, AnOutlineWithoutPointsContainsNothing) {
    District d;
    d.set_polygon({{5, 5}, {10, 5}, {10, 10}});
    // The second call has to discard the first outline, which contained (7, 6).
    d.set_polygon({});
    EXPECT_EQ(d.bounds, Rect2{});
    EXPECT_FALSE(d.contains({0, 0}));
    EXPECT_FALSE(d.contains({7, 6}));
}

struct ContainsCase {
    Vec2 point;
    bool inside;
};

TEST(DistrictTest, LeftAndTopEdgesBelongRightAndBottomDoNot) {
    District d;
    d.set_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const ContainsCase cases[] = {
        {{50, 50}, true},         {{0, 50}, true},       {{50, 0}, true},
        {{0, 0}, true},           {{100, 50}, false},    {{50, 100}, false},
        {{99.999, 99.999}, true}, {{-0.001, 50}, false}, {{150, 50}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST(DistrictTest, PolygonDecidesInsideItsBox) {
    District d;  // a triangle: the lower right half of its box
    d.set_polygon({{0, 100}, {100, 0}, {100, 100}});
    EXPECT_TRUE(d.contains({80, 80}));
    // Inside the box, but 10 + 10 is short of the slanted side, where x + y = 100.
    EXPECT_FALSE(d.contains({10, 10}));
}

TEST(DistrictTest, BuildingsAndAbandonedCount) {
    Lot park, empty, depot, home, ruin, shop_ruin;
    park.zone = Zone::PARK;
    empty.zone = Zone::EMPTY;
    depot.zone = Zone::DEPOT;
    home.zone = Zone::RESIDENTIAL;
    ruin.zone = Zone::OFFICE;
    ruin.level = 0;
    shop_ruin.zone = Zone::COMMERCIAL;
    shop_ruin.level = 0;
    District d;
    d.lots = {&park, &empty, &depot};
    EXPECT_FALSE(d.has_buildings());
    EXPECT_EQ(d.abandoned_count(), 0);
    empty.level = 0;  // empty ground at level 0 is still no building
    EXPECT_EQ(d.abandoned_count(), 0);
    d.lots.push_back(&home);
    d.lots.push_back(&ruin);
    d.lots.push_back(&shop_ruin);
    EXPECT_TRUE(d.has_buildings());
    EXPECT_EQ(d.abandoned_count(), 2);
}

}  // namespace
