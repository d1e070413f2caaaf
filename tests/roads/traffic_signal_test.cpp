/*
 * Pins down the signal's timetable by sampling is_green and is_yellow for indices 0 and 1 at
 * chosen times, first with no offset, then with a shifted start and a negative time.
 */
#include "roads/traffic_signal.h"

#include <gtest/gtest.h>

TEST(TrafficSignal, CycleIsTwoGreensAndTwoClearances) {
    EXPECT_DOUBLE_EQ(TrafficSignal::cycle_length(), 8.2);
}

TEST(TrafficSignal, PhasesAtOffsetZero) {
    struct Case {
        double t;
        bool green0, yellow0, green1, yellow1;
    };
    // Yellow is the tail of green, so rows with yellow set have green set too. Rows with all four
    // false are the clearance, as at 3.5 and 7.6.
    const Case cases[] = {
        {0.0, true, false, false, false},  {2.9, true, false, false, false},
        {3.0, true, true, false, false},   {3.2, true, true, false, false},
        {3.5, false, false, false, false}, {3.8, false, false, false, false},
        {4.1, false, false, true, false},  {7.0, false, false, true, false},
        {7.2, false, false, true, true},   {7.6, false, false, false, false},
        {8.0, false, false, false, false}, {8.2, true, false, false, false},  // the next cycle
        {11.4, true, true, false, false},
    };
    const TrafficSignal signal;
    for (const Case& c : cases) {
        // Names the failing row's time, since all rows share the same four checks.
        SCOPED_TRACE(c.t);
        EXPECT_EQ(signal.is_green(0, c.t), c.green0);
        EXPECT_EQ(signal.is_yellow(0, c.t), c.yellow0);
        EXPECT_EQ(signal.is_green(1, c.t), c.green1);
        EXPECT_EQ(signal.is_yellow(1, c.t), c.yellow1);
    }
}

TEST(TrafficSignal, OffsetShiftsTheCycle) {
    const TrafficSignal signal(2.74);
    EXPECT_NEAR(signal.phase(0.0), 2.74, 1e-12);
    EXPECT_TRUE(signal.is_yellow(0, 0.5));  // phase 3.24
    EXPECT_FALSE(signal.is_green(0, 1.0));  // phase 3.74
    EXPECT_TRUE(signal.is_green(1, 1.5));   // phase 4.24
}

TEST(TrafficSignal, PhaseStaysInsideTheCycleForNegativeTimes) {
    const TrafficSignal signal(1.0);
    // The offset gives -3.0 + 1.0 = -2.0, which must wrap up to 6.2; std::fmod alone would keep
    // the minus sign.
    const double p = signal.phase(-3.0);
    EXPECT_GE(p, 0.0);
    EXPECT_LT(p, TrafficSignal::cycle_length());
    EXPECT_NEAR(p, 8.2 - 2.0, 1e-12);
    EXPECT_TRUE(signal.is_green(1, -3.0));
}
