/*
 * Checks factors that vary over the day for home and work, the car factor built on them, and the
 * rush-hour flag. The functions take a time in minutes, which may lie many days ahead. Single
 * times are compared with worked values, whole days with a mean of one, and later days with the
 * first. The tests share no state, so they can run in any order.
 */
#include "core/daily_rhythm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Minutes since midnight: at(7, 30) is 7 * 60 + 30 = 450.
double at(int hour, int minute = 0) { return hour * 60.0 + minute; }

struct FactorCase {
    const char* label;
    double minutes;
    bool home;
    double expected;
};

class DailyRhythmFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DailyRhythmFactors, MatchesTheHourlyProfiles) {
    const FactorCase& c = GetParam();
    const double value =
        c.home ? DailyRhythm::home_factor(c.minutes) : DailyRhythm::work_factor(c.minutes);
    EXPECT_NEAR(value, c.expected, 1e-4) << c.label;
}

// An expected value is an hourly weight divided by the mean weight of the day. At 07:00 the home
// weight 3.0 gives 3.0 * 24 / 19.75 = 3.6456. Between whole hours the value runs in a straight
// line, so 07:30 is the middle of its two neighbours.
INSTANTIATE_TEST_SUITE_P(
    WorkedTimes, DailyRhythmFactors,
    ::testing::Values(FactorCase{"home 06:00", at(6), true, 1.8228},
                      FactorCase{"work 06:00", at(6), false, 0.2319},
                      FactorCase{"home peak 07:00", at(7), true, 3.6456},
                      FactorCase{"work peak 17:00", at(17), false, 3.4783},
                      FactorCase{"home 07:30 halfway", at(7, 30), true, 3.4025},
                      FactorCase{"home night 03:00", at(3), true, 0.0608},
                      // From 23:00 the value runs towards midnight's: (0.2 + 0.1) / 2 of the mean.
                      FactorCase{"home 23:30 wraps", at(23, 30), true, 0.15 * 24.0 / 19.75},
                      FactorCase{"work 23:30 wraps", at(23, 30), false, 0.15 / 0.8625}));

TEST(DailyRhythm, CarFactorSharpensPeaksAndThinsNights) {
    // The factor is squared and divided by the normaliser: 3.4025 * 3.4025 / 1.70606 is about
    // 6.786. At night the same squaring takes 0.0608 down to about 0.0022.
    EXPECT_NEAR(DailyRhythm::car_factor(DailyRhythm::home_factor(at(7, 30)), true), 6.786, 1e-3);
    EXPECT_NEAR(DailyRhythm::car_factor(DailyRhythm::home_factor(at(3)), true), 0.0022, 1e-4);
}

TEST(DailyRhythm, CarNormalisersAreTheDailyMeansOfTheSquaredFactors) {
    // car_factor(1) is 1 / normaliser.
    EXPECT_NEAR(1.0 / DailyRhythm::car_factor(1.0, true), 1.70606, 1e-4);
    EXPECT_NEAR(1.0 / DailyRhythm::car_factor(1.0, false), 1.84815, 1e-4);
}

TEST(DailyRhythm, PlainFactorsAverageOneOverTheWholeHours) {
    double home = 0.0, work = 0.0;
    for (int h = 0; h < 24; ++h) {
        home += DailyRhythm::home_factor(at(h));
        work += DailyRhythm::work_factor(at(h));
    }
    EXPECT_NEAR(home / 24.0, 1.0, 1e-5);
    EXPECT_NEAR(work / 24.0, 1.0, 1e-5);
}

TEST(DailyRhythm, CarFactorsAverageOneOverTenMinuteSamples) {
    double home = 0.0, work = 0.0;
    // The step has to stay at ten minutes for so tight a tolerance. Squaring bends the straight
    // stretches between hours, so a mean over another step would come out differently.
    for (int m = 0; m < 1440; m += 10) {
        home += DailyRhythm::car_factor(DailyRhythm::home_factor(m), true);
        work += DailyRhythm::car_factor(DailyRhythm::work_factor(m), false);
    }
    EXPECT_NEAR(home / 144.0, 1.0, 1e-9);
    EXPECT_NEAR(work / 144.0, 1.0, 1e-9);
}

TEST(DailyRhythm, WholeDaysDoNotChangeTheFactors) {
    for (int days : {1, 2, 7, 365, 3650}) {
        for (double m : {0.0, at(3, 17), at(7, 30), at(17), at(23, 59)}) {
            // At 3650 days this is above five million minutes, so taking the remainder may cost
            // some precision; the factors are therefore compared with a tolerance.
            const double later = 1440.0 * days + m;
            EXPECT_NEAR(DailyRhythm::home_factor(later), DailyRhythm::home_factor(m), 1e-6)
                << days << " " << m;
            EXPECT_NEAR(DailyRhythm::work_factor(later), DailyRhythm::work_factor(m), 1e-6)
                << days << " " << m;
            EXPECT_EQ(DailyRhythm::is_rush_hour(later), DailyRhythm::is_rush_hour(m))
                << days << " " << m;
        }
    }
}

TEST(DailyRhythm, RushHourHoldsInTheMorningAndEveningSpansOnly) {
    // Spans [start, end) in game minutes, found by walking the day in tenths of a minute.
    std::vector<std::pair<double, double>> spans;
    bool inside = false;
    for (int step = 0; step <= 14400; ++step) {
        const double m = step / 10.0;
        // The extra step at 14400 counts as outside, which closes a span still open at midnight.
        // Dividing a whole step number by ten also avoids adding up rounding errors.
        const bool rush = step < 14400 && DailyRhythm::is_rush_hour(m);
        if (rush && !inside) spans.emplace_back(m, m);
        if (!rush && inside) spans.back().second = m;
        inside = rush;
    }
    // Must stop the test on failure, since the lines below index both spans.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].first, at(6, 6), 2.0);
    EXPECT_NEAR(spans[0].second, at(8, 41), 2.0);
    EXPECT_NEAR(spans[1].first, at(15, 16), 2.0);
    EXPECT_NEAR(spans[1].second, at(18, 36), 2.0);
}

}  // namespace
