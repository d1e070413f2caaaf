/*
 * Checks the 2D vector, rectangle, segment, line, polygon and curve helpers against small figures
 * that can be worked out by hand. Exact comparison is used where the result has no rounding, and a
 * tolerance where roots, trigonometry or division may leave an error in the last digits. Much of
 * the weight lies on degenerate input such as zero vectors, zero-length segments, parallel lines
 * and polygons of two points, which must give a defined result.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {
// Compares each axis on its own, so a failure shows which coordinate is off. The tolerance is
// absolute and suits the small coordinates used here.
void expect_near(Vec2 got, Vec2 want, double eps = 1e-9) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}
}  // namespace

TEST(Geometry, VectorArithmetic) {
    const Vec2 a{3, 4}, b{1, -2};
    EXPECT_EQ(a + b, (Vec2{4, 2}));
    EXPECT_EQ(a - b, (Vec2{2, 6}));
    EXPECT_EQ(a * 2.0, (Vec2{6, 8}));
    EXPECT_EQ(2.0 * a, (Vec2{6, 8}));
    EXPECT_EQ(a / 2.0, (Vec2{1.5, 2}));
    EXPECT_DOUBLE_EQ(a.length(), 5);
    EXPECT_DOUBLE_EQ(a.length_squared(), 25);
    EXPECT_DOUBLE_EQ(a.dot(b), -5);
    // The cross product is signed: 3 * -2 - 4 * 1 = -10. Swapping the operands would flip the
    // sign.
    EXPECT_DOUBLE_EQ(a.cross(b), -10);
    EXPECT_DOUBLE_EQ(a.distance_to(b), std::sqrt(40.0));
    expect_near(a.normalized(), {0.6, 0.8});
    // A zero vector has no direction; it stays zero instead of becoming NaN through a division by
    // its length.
    EXPECT_EQ(Vec2{}.normalized(), Vec2{});
    EXPECT_DOUBLE_EQ(Vec2(0, 2).angle(), std::numbers::pi / 2);
    expect_near(Vec2(1, 0).rotated(std::numbers::pi / 2), {0, 1});
    EXPECT_EQ(a.lerp(b, 0.5), (Vec2{2, 1}));
}

TEST(Geometry, RectContainmentAndMerging) {
    // A rectangle is a position and a size, not two corners. The near edges belong to it and the
    // far edges do not, so x = 10 is already outside.
    const Rect2 r{{0, 0}, {10, 5}};
    EXPECT_EQ(r.end(), (Vec2{10, 5}));
    EXPECT_TRUE(r.has_point({0, 0}));
    EXPECT_TRUE(r.has_point({9.9, 4.9}));
    EXPECT_FALSE(r.has_point({10, 2}));
    EXPECT_FALSE(r.has_point({-0.1, 2}));
    EXPECT_TRUE(r.intersects(Rect2{{9, 4}, {5, 5}}));
    EXPECT_FALSE(r.intersects(Rect2{{10, 0}, {5, 5}}));  // touching edges
    // Expanding moves only the sides that must move: x now runs from -2 to 10, a width of 12, and
    // y from 0 to 8.
    EXPECT_EQ(r.expand({-2, 8}), (Rect2{{-2, 0}, {12, 8}}));
    EXPECT_EQ(r.expand({3, 3}), r);
    EXPECT_EQ(r.merge(Rect2{{20, -5}, {1, 1}}), (Rect2{{0, -5}, {21, 10}}));
}

TEST(Geometry, SegmentIntersection) {
    // value() throws when there is no intersection, so a wrongly empty result fails the test.
    expect_near(segment_intersection({0, 0}, {10, 10}, {0, 10}, {10, 0}).value(), {5, 5});
    expect_near(segment_intersection({0, 0}, {10, 0}, {10, -5}, {10, 5}).value(),
                {10, 0});  // touching end
    EXPECT_FALSE(
        segment_intersection({0, 0}, {4, 4}, {0, 10}, {10, 0}));  // lines cross beyond the segment
    EXPECT_FALSE(segment_intersection({0, 0}, {10, 0}, {0, 1}, {10, 1}));  // parallel
    // The segments share the stretch from x = 5 to x = 10, so there is no single point to return.
    EXPECT_FALSE(segment_intersection({0, 0}, {10, 0}, {5, 0}, {15, 0}));  // collinear overlap
    EXPECT_FALSE(segment_intersection({3, 3}, {3, 3}, {0, 0}, {10, 10}));  // zero length
}

TEST(Geometry, LineIntersection) {
    // Each line is a point followed by a direction, not two points. In the next case (t, t) = (10
    // - s, s) gives t = s = 5.
    expect_near(line_intersection({0, 0}, {1, 0}, {5, 5}, {0, 1}).value(), {5, 0});
    expect_near(line_intersection({0, 0}, {1, 1}, {10, 0}, {-1, 1}).value(), {5, 5});
    EXPECT_FALSE(line_intersection({0, 0}, {1, 0}, {0, 3}, {2, 0}));
    EXPECT_FALSE(line_intersection({0, 0}, {0, 0}, {0, 3}, {2, 1}));
}

TEST(Geometry, ClosestPointOnSegment) {
    expect_near(closest_point_on_segment({5, 5}, {0, 0}, {10, 0}), {5, 0});
    expect_near(closest_point_on_segment({-3, 2}, {0, 0}, {10, 0}), {0, 0});
    expect_near(closest_point_on_segment({30, 2}, {0, 0}, {10, 0}), {10, 0});
    expect_near(closest_point_on_segment({30, 2}, {4, 4}, {4, 4}), {4, 4});  // degenerate segment
    // The point is projected first, so its distance of 9 from the segment does not matter: 2.5 /
    // 10 = 0.25. Projections beyond an end are held to 0 or 1.
    EXPECT_DOUBLE_EQ(segment_fraction({2.5, 9}, {0, 0}, {10, 0}), 0.25);
    EXPECT_DOUBLE_EQ(segment_fraction({-5, 0}, {0, 0}, {10, 0}), 0.0);
    EXPECT_DOUBLE_EQ(segment_fraction({50, 0}, {0, 0}, {10, 0}), 1.0);
    EXPECT_DOUBLE_EQ(segment_fraction({1, 1}, {2, 2}, {2, 2}), 0.0);
}

TEST(Geometry, PolygonAreaAndContainment) {
    const std::vector<Vec2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<Vec2> reversed(square.rbegin(), square.rend());
    EXPECT_DOUBLE_EQ(polygon_area(square), 16);
    // The sign tells the winding, so callers that want a plain size must take the absolute value.
    EXPECT_DOUBLE_EQ(polygon_area(reversed), -16);
    EXPECT_DOUBLE_EQ(polygon_area(std::vector<Vec2>{{0, 0}, {1, 1}}), 0);
    EXPECT_TRUE(point_in_polygon({2, 2}, square));
    EXPECT_FALSE(point_in_polygon({5, 2}, square));
    EXPECT_FALSE(point_in_polygon({2, -1}, square));
    // An L shape: (3, 3) lies within its bounding box but outside the outline, which a box test or
    // a convex-only test would get wrong.
    const std::vector<Vec2> ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    EXPECT_TRUE(point_in_polygon({0.5, 3}, ell));
    EXPECT_FALSE(point_in_polygon({3, 3}, ell));  // in the notch
    EXPECT_FALSE(point_in_polygon({0, 0}, std::vector<Vec2>{{0, 0}, {1, 1}}));
}

TEST(Geometry, CubicBezierEndsAndMiddle) {
    const Vec2 p0{0, 0}, c0{0, 10}, c1{10, 10}, p1{10, 0};
    EXPECT_EQ(cubic_bezier(p0, c0, c1, p1, 0), p0);
    EXPECT_EQ(cubic_bezier(p0, c0, c1, p1, 1), p1);
    // At one half the weights are 1, 3, 3 and 1 eighths: x = (30 + 10) / 8 = 5 and y = (30 + 30) /
    // 8 = 7.5.
    expect_near(cubic_bezier(p0, c0, c1, p1, 0.5), {5, 7.5});
}
