/*
 * Pins down the number helpers case by case: rounding, truncation, snapping to a step, floor
 * division with its modulo, and exponential smoothing. The rule running through them is that
 * awkward input has a defined answer. Reals too large for an int64 go to the nearest limit, NaN
 * becomes 0 in the whole-number functions, and a zero step or divisor does not trap.
 */
#include "platform/number_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr auto I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr auto I64_MIN = std::numeric_limits<std::int64_t>::min();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
}  // namespace

TEST(NumberRules, RoundHalfAwayFromZero) {
    struct Case {
        double x;
        std::int64_t want;
    };
    // Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3, where rounding
    // to even would give 2 and -2.
    const Case cases[] = {
        {0.5, 1},         {-0.5, -1},
        {1.5, 2},         {2.5, 3},
        {-2.5, -3},       {2.4999, 2},
        {-2.4999, -2},    {0.0, 0},
        {-0.0, 0},        {123456.5, 123457},
        {1e300, I64_MAX}, {-1e300, I64_MIN},
        {INF, I64_MAX},   {-INF, I64_MIN},
        {NaN, 0},         {9223372036854775807.0, I64_MAX},  // rounds up to 2^63, just out of range
    };
    for (const auto& c : cases) EXPECT_EQ(round_half_away(c.x), c.want) << c.x;
}

TEST(NumberRules, TruncateTowardZero) {
    struct Case {
        double x;
        std::int64_t want;
    };
    const Case cases[] = {
        {2.9, 2},        {-2.9, -2},       {0.999, 0}, {-0.999, 0},    {7.0, 7},
        {1e19, I64_MAX}, {-1e19, I64_MIN}, {NaN, 0},   {INF, I64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_to_int(c.x), c.want) << c.x;
}

TEST(NumberRules, NearestMultipleRoundsHalvesUpward) {
    struct Case {
        double x, step, want;
    };
    // Halves go up, not away from zero: the rows with a nonzero step follow floor(x / step + 0.5)
    // * step. For -15 and 10 that is floor(-1.0) * 10 = -10. A step of 0 returns x unchanged.
    const Case cases[] = {
        {325, 10, 330},     {-5, 10, 0},    {-5.0001, 10, -10},  {-15, 10, -10},
        {1234, 1000, 1000}, {355, 10, 360}, {12345, 100, 12300}, {0.37, 0.25, 0.25},
        {0.375, 0.25, 0.5}, {7, 0, 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nearest_multiple(c.x, c.step), c.want) << c.x << " / " << c.step;
}

TEST(NumberRules, NearestMultipleIntSaturatesAndGuardsZeroStep) {
    EXPECT_EQ(nearest_multiple_int(325, 10), 330);
    EXPECT_EQ(nearest_multiple_int(-5, 10), 0);
    EXPECT_EQ(nearest_multiple_int(-25, 10), -20);
    EXPECT_EQ(nearest_multiple_int(950, 100), 1000);
    // With a zero step only the rounding to a whole number remains, and there halves go away from
    // zero, so 2.5 gives 3.
    EXPECT_EQ(nearest_multiple_int(2.5, 0), 3);
    EXPECT_EQ(nearest_multiple_int(1e300, 10), I64_MAX);
    EXPECT_EQ(nearest_multiple_int(-1e300, 10), I64_MIN);
    EXPECT_EQ(nearest_multiple_int(NaN, 10), 0);
}

TEST(NumberRules, FloorDivAndPositiveModulo) {
    struct Case {
        std::int64_t a, b, div, mod;
    };
    // For a positive divisor the two results fit together: -13 = -2 * 12 + 11. For a negative
    // divisor they do not, because the modulo stays at or above 0: 7 and -2 give -4 and 1, though
    // -4 * -2 + 1 is 9.
    const Case cases[] = {
        {-1, 12, -1, 11}, {-12, 12, -1, 0}, {-13, 12, -2, 11}, {13, 12, 1, 1},
        {0, 12, 0, 0},    {7, -2, -4, 1},   {-7, -2, 3, 1},    {11, 12, 0, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floor_div(c.a, c.b), c.div) << c.a << " / " << c.b;
        EXPECT_EQ(pos_mod(c.a, c.b), c.mod) << c.a << " % " << c.b;
    }
}

TEST(NumberRules, FloorDivAndModuloEdgeCasesAreDefined) {
    EXPECT_EQ(floor_div(5, 0), 0);
    EXPECT_EQ(pos_mod(5, 0), 0);
    // The true quotient is 2^63, one more than an int64 holds, and the plain division overflows,
    // so the result stops at the maximum.
    EXPECT_EQ(floor_div(I64_MIN, -1), I64_MAX);
    EXPECT_EQ(pos_mod(I64_MIN, -1), 0);
    // -1 + 2^63 is exactly the maximum, although 2^63, the size of the divisor, does not fit in an
    // int64.
    EXPECT_EQ(pos_mod(-1, I64_MIN), I64_MAX);
    EXPECT_EQ(pos_mod(I64_MIN, 10), 2);  // -9223372036854775808 = -922337203685477581 * 10 + 2
}

TEST(NumberRules, SmoothTowardFollowsTheExponentialRule) {
    // The gap of 10 shrinks by a factor of e^-1, which leaves the value near 6.32.
    EXPECT_NEAR(smooth_toward(0, 10, 1, 1), 10 * (1 - std::exp(-1.0)), 1e-12);
    // Two half steps equal one whole step.
    const double half = smooth_toward(smooth_toward(2, 8, 0.5, 3), 8, 0.5, 3);
    // Each step multiplies the remaining gap by a factor, and the factors of two halves multiply
    // to that of the whole. This keeps the motion independent of how time is sliced.
    EXPECT_NEAR(half, smooth_toward(2, 8, 1, 3), 1e-12);
    EXPECT_EQ(smooth_toward(4, 9, 0, 2), 4);
    // A zero in the last place means arriving at once; a zero step in the line above means not
    // moving.
    EXPECT_EQ(smooth_toward(4, 9, 1, 0), 9);
    EXPECT_NEAR(smooth_toward(4, 9, 1e6, 1), 9, 1e-12);
}
