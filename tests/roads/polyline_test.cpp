#include "roads/polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const std::vector<Vec2> ELL = {{0, 0}, {10, 0}, {10, 10}};  // east 10, then south 10
}

TEST(Polyline, CumulativeLengthsAndLength) {
    EXPECT_EQ(Polyline::cumulative_lengths(ELL), (std::vector<double>{0, 10, 20}));
    EXPECT_DOUBLE_EQ(Polyline::length(ELL), 20.0);
    EXPECT_TRUE(Polyline::cumulative_lengths({}).empty());
}

TEST(Polyline, PointAtClampsAndInterpolates) {
    const auto cum = Polyline::cumulative_lengths(ELL);
    struct Case {
        double d;
        Vec2 expected;
    };
    const Case cases[] = {{-5, {0, 0}},  {0, {0, 0}},    {4, {4, 0}},   {10, {10, 0}},
                          {15, {10, 5}}, {20, {10, 10}}, {99, {10, 10}}};
    for (const Case& c : cases) {
        const Vec2 p = Polyline::point_at(ELL, cum, c.d);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.d;
        EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.d;
    }
}

TEST(Polyline, SubPolylineKeepsOnlyInnerPointsClearOfTheEnds) {
    const std::vector<Vec2> line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const auto cum = Polyline::cumulative_lengths(line);
    EXPECT_EQ(Polyline::sub_polyline(line, cum, 5, 25),
              (std::vector<Vec2>{{5, 0}, {10, 0}, {20, 0}, {25, 0}}));
    // A point within half a pixel of an end is not repeated.
    EXPECT_EQ(Polyline::sub_polyline(line, cum, 9.7, 20.3),
              (std::vector<Vec2>{{9.7, 0}, {20.3, 0}}));
}

TEST(Polyline, NearestTakesTheFirstOfEquallyNearSegments) {
    // (5, 5) is 5 away from all three legs of this U; the first leg wins.
    const std::vector<Vec2> u = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PolylinePoint n = Polyline::nearest(u, Polyline::cumulative_lengths(u), {5, 5});
    EXPECT_EQ(n.point, (Vec2{5, 0}));
    EXPECT_DOUBLE_EQ(n.along, 5);
    EXPECT_DOUBLE_EQ(n.distance, 5);

    const auto cum = Polyline::cumulative_lengths(ELL);
    const PolylinePoint m = Polyline::nearest(ELL, cum, {13, 6});
    EXPECT_DOUBLE_EQ(m.point.y, 6);
    EXPECT_DOUBLE_EQ(m.along, 16);

    const PolylinePoint none =
        Polyline::nearest(std::vector<Vec2>{{3, 4}}, std::vector<double>{0}, {0, 0});
    EXPECT_TRUE(std::isinf(none.distance));
    EXPECT_EQ(none.point, (Vec2{3, 4}));
}

TEST(Polyline, OffsetIsToTheRightOfTravel) {
    // Heading east with y down, the right-hand side is +y.
    const auto east = Polyline::offset(std::vector<Vec2>{{0, 0}, {10, 0}}, 5.5);
    EXPECT_EQ(east, (std::vector<Vec2>{{0, 5.5}, {10, 5.5}}));
    const auto west = Polyline::offset(std::vector<Vec2>{{10, 0}, {0, 0}}, 5.5);
    EXPECT_EQ(west, (std::vector<Vec2>{{10, -5.5}, {0, -5.5}}));
}

TEST(Polyline, OffsetUsesTheChordWithoutMitre) {
    const auto out = Polyline::offset(ELL, 2.0);
    // The corner moves along the normal of the chord from (0,0) to (10,10).
    const double s = 2.0 / std::sqrt(2.0);
    EXPECT_NEAR(out[1].x, 10 - s, 1e-12);
    EXPECT_NEAR(out[1].y, s, 1e-12);
    // A zero-length chord leaves the point where it is.
    EXPECT_EQ(Polyline::offset(std::vector<Vec2>{{4, 4}}, 3.0), (std::vector<Vec2>{{4, 4}}));
}
