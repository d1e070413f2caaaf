// The palette's mood scale.
#include "ui/kit/ui_colors.h"

#include <gtest/gtest.h>

#include "transit/staff.h"

namespace {

// Compares palette colours channel by channel, alpha included, with a tiny tolerance because mixed
// colours carry rounding errors.
void expect_colour(RgbColor actual, RgbColor expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-9);
    EXPECT_NEAR(actual.g, expected.g, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
}

// Red turns to yellow over 0 to 0.5 and yellow to green over 0.5 to 0.75, so 0.625 is (0.625 -
// 0.5) / 0.25 = halfway between yellow and green. Values outside 0 to 0.75 take the end colours,
// as -1.0 and 3.0 show.
TEST(UiColorsTest, MoodScaleRunsFromRedThroughYellowToGreen) {
    const struct {
        double value;
        RgbColor expected;
    } cases[] = {
        {-1.0, UiColors::RED},
        {0.0, UiColors::RED},
        {0.25, UiColors::RED.mixed(UiColors::YELLOW, 0.5)},
        {0.5, UiColors::YELLOW},
        {0.625, UiColors::YELLOW.mixed(UiColors::GREEN, 0.5)},
        {0.75, UiColors::GREEN},
        {3.0, UiColors::GREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        expect_colour(UiColors::mood_color(c.value), c.expected);
    }
}

TEST(UiColorsTest, StaffKindsHaveTheirSeriesColours) {
    expect_colour(UiColors::staff_color(StaffKind::DRIVERS), UiColors::YELLOW);
    expect_colour(UiColors::staff_color(StaffKind::WORKERS), UiColors::GREEN);
    expect_colour(UiColors::staff_color(StaffKind::MECHANICS), UiColors::BLUE);
}

TEST(UiColorsTest, HintAsMarkupDigits) {
    char hex[7];
    EXPECT_EQ(hex_digits_of(UiColors::HINT, hex), "b8c2d1");
}

}  // namespace
