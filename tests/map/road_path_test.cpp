#include "map/road_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A quarter circle of radius r around the origin from (r, 0) to (0, r), as one cubic.
std::unique_ptr<RoadPath> quarter_circle(double r) {
    auto road = std::make_unique<RoadPath>();
    const double k = r * 4.0 / 3.0 * std::tan(std::numbers::pi / 8.0);
    road->curve.points = {{{r, 0}, {}, {0, k}}, {{0, r}, {k, 0}, {}}};
    return road;
}

double polyline_length(const std::vector<Vec2>& pts) {
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) total += pts[i - 1].distance_to(pts[i]);
    return total;
}

}  // namespace

TEST(RoadPathCenterline, StraightRoadIsSampledAtTheSpacingWithBothEnds) {
    struct Case {
        double length, spacing;
        std::size_t points;
        double last_gap;
    };
    const Case cases[] = {
        {100.0, 8.0, 14, 4.0},  // 0, 8, ..., 96, then the end 4 further on
        {96.0, 8.0, 13, 8.0},   // the end falls on a sample: no repeated point
        {5.0, 8.0, 2, 5.0},     // shorter than one spacing: just the two ends
        {100.0, 25.0, 5, 25.0},
    };
    for (const Case& c : cases) {
        RoadPath road;
        road.curve.points = {{{10, 20}, {}, {}}, {{10 + c.length, 20}, {}, {}}};
        const auto line = road.centerline(c.spacing);
        ASSERT_EQ(line.size(), c.points) << c.length << " / " << c.spacing;
        EXPECT_EQ(line.front(), (Vec2{10, 20}));
        EXPECT_EQ(line.back(), (Vec2{10 + c.length, 20}));
        for (std::size_t i = 1; i + 1 < line.size(); ++i)
            EXPECT_NEAR(line[i].distance_to(line[i - 1]), c.spacing, 1e-6);
        EXPECT_NEAR(line.back().distance_to(line[line.size() - 2]), c.last_gap, 1e-6);
    }
}

TEST(RoadPathCenterline, DefaultSpacingIsEight) {
    RoadPath road;
    road.curve.points = {{{0, 0}, {}, {}}, {{80, 0}, {}, {}}};
    const auto line = road.centerline();
    ASSERT_EQ(line.size(), 11u);
    EXPECT_NEAR(line[1].x, 8.0, 1e-9);
}

TEST(RoadPathCenterline, CurvesAreSampledEvenlyByArcLength) {
    const auto road_ptr = quarter_circle(200.0);
    const RoadPath& road = *road_ptr;
    const auto line = road.centerline(8.0);
    const double arc = std::numbers::pi / 2 * 200.0;  // about 314.16
    EXPECT_NEAR(road.curve.length(), arc, 0.2);
    ASSERT_EQ(line.size(), std::size_t(std::ceil(road.curve.length() / 8.0)) + 1);
    EXPECT_EQ(line.front(), (Vec2{200, 0}));
    EXPECT_EQ(line.back(), (Vec2{0, 200}));
    // Chords of 8 pixels of arc on a 200 pixel radius fall short of 8 by far less than 0.01.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        EXPECT_NEAR(line[i].distance_to(line[i - 1]), 8.0, 0.01) << i;
        EXPECT_NEAR(line[i].length(), 200.0, 0.1) << i;  // on the circle, not on its chords
    }
    EXPECT_NEAR(polyline_length(line), arc, 0.3);
}

TEST(RoadPathCenterline, ChainsKeepSpacingAcrossControlPoints) {
    RoadPath road;
    // An L of two straight segments, 30 and 50 long.
    road.curve.points = {{{0, 0}, {}, {}}, {{30, 0}, {}, {}}, {{30, 50}, {}, {}}};
    const auto line = road.centerline(10.0);
    ASSERT_EQ(line.size(), 9u);
    EXPECT_NEAR(line[3].x, 30.0, 1e-9);
    EXPECT_NEAR(line[3].y, 0.0, 1e-9);
    EXPECT_NEAR(line[4].y, 10.0, 1e-9);
    EXPECT_EQ(line.back(), (Vec2{30, 50}));
}

TEST(RoadPathCenterline, DegenerateInputsStayBounded) {
    RoadPath same_point;
    same_point.curve.points = {{{4, 4}, {}, {}}, {{4, 4}, {}, {}}};
    const auto both_ends = same_point.centerline();
    ASSERT_EQ(both_ends.size(), 2u);
    EXPECT_EQ(both_ends[0], both_ends[1]);

    // A spacing that is not a positive number would never advance: only the ends.
    RoadPath road;
    road.curve.points = {{{0, 0}, {}, {}}, {{100, 0}, {}, {}}};
    for (double bad : {0.0, -8.0, std::nan("")}) {
        const auto line = road.centerline(bad);
        ASSERT_EQ(line.size(), 2u) << bad;
        EXPECT_EQ(line.back(), (Vec2{100, 0}));
    }
}
