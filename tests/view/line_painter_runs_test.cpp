/*
 * Checks which stretches of a polyline lie near a rectangle. A run is a pair of point indices,
 * first and last inclusive, so {1, 3} strokes the segments 1-2 and 2-3.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "view/line_painter.h"

namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// A route that runs east along y = 0 from x = 0 to 1000, drops down, and
// comes back west along y = 500.
const std::vector<Vec2> ROUTE{{0, 0},    {250, 0},    {500, 0},   {750, 0},
                              {1000, 0}, {1000, 500}, {500, 500}, {0, 500}};

TEST(LinePainterRuns, OnlyTheStretchesNearTheAreaAreStroked) {
    struct Case {
        const char* what;
        Rect2 area;
        Runs expected;
    };
    // The left-side area ends at x = 250, right on point 1, so segment 1-2 counts too and the
    // first run reaches point 2.
    const Case cases[] = {
        {"middle of the top road", {{400, -20}, {200, 40}}, {{1, 3}}},
        {"both roads on the left side", {{-50, -50}, {300, 600}}, {{0, 2}, {6, 7}}},
        {"the corner", {{980, 480}, {40, 40}}, {{4, 6}}},
        {"nowhere near", {{300, 200}, {100, 100}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinePainter::runs_near(ROUTE, &c.area, 10.0), c.expected) << c.what;
    }
}

TEST(LinePainterRuns, WithoutAnAreaTheWholeRouteIsOneRun) {
    EXPECT_EQ(LinePainter::runs_near(ROUTE, nullptr, 10.0), (Runs{{0, ROUTE.size() - 1}}));
    // A single point has no segment to stroke, so there is no run, not even {0, 0}.
    EXPECT_TRUE(LinePainter::runs_near(std::vector<Vec2>{{1, 1}}, nullptr, 10.0).empty());
}

TEST(LinePainterRuns, TheMarginReachesARoadJustOutside) {
    const Rect2 below{{400, 15}, {200, 40}};
    EXPECT_TRUE(LinePainter::runs_near(ROUTE, &below, 10.0).empty());
    EXPECT_EQ(LinePainter::runs_near(ROUTE, &below, 20.0), (Runs{{1, 3}}));
}

}  // namespace
