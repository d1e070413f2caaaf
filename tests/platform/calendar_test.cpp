/*
 * Checks the conversion between Unix seconds and calendar dates in both directions, along with the
 * month and leap year rules it depends on. Fixed dates tie the numbers to known values, and a walk
 * over eight centuries then checks that each day follows the one before. The remaining tests cover
 * fields outside their usual range, the system clock and the ends of the 64-bit range.
 */
#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
void expect_date(const DateTime& d, std::int64_t y, int mo, int da, int h = 0, int mi = 0,
                 int s = 0) {
    EXPECT_EQ(d.year, y);
    EXPECT_EQ(d.month, mo);
    EXPECT_EQ(d.day, da);
    EXPECT_EQ(d.hour, h);
    EXPECT_EQ(d.minute, mi);
    EXPECT_EQ(d.second, s);
}
}  // namespace

TEST(Calendar, KnownDates) {
    struct Case {
        std::int64_t y;
        int mo, d, h, mi, s;
        std::int64_t unix;
    };
    // Each row is used in both directions. -1 is the second before the epoch, so negative times
    // must round down to the earlier day, not towards zero. 2147483648 is one more than a signed
    // 32-bit integer holds.
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2027, 1, 1, 0, 0, 0, 1798761600},
        {2000, 2, 29, 12, 30, 15, 951827415},
        {1969, 12, 31, 23, 59, 59, -1},
        {2038, 1, 19, 3, 14, 8, 2147483648},
        {1900, 1, 1, 0, 0, 0, -2208988800},
        {2024, 12, 31, 0, 0, 0, 1735603200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unix_from_date(c.y, c.mo, c.d, c.h, c.mi, c.s), c.unix)
            << c.y << "-" << c.mo << "-" << c.d;
        expect_date(date_from_unix(c.unix), c.y, c.mo, c.d, c.h, c.mi, c.s);
    }
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(is_leap_year(2024));
    EXPECT_TRUE(is_leap_year(2000));
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_FALSE(is_leap_year(2027));
    // The four-year rule continues below zero, so a negative year must not upset the remainder
    // test.
    EXPECT_TRUE(is_leap_year(-4));
    EXPECT_EQ(days_in_month(2024, 2), 29);
    EXPECT_EQ(days_in_month(2100, 2), 28);
    EXPECT_EQ(days_in_month(2027, 4), 30);
    EXPECT_EQ(days_in_month(2027, 12), 31);
    EXPECT_EQ(days_in_month(2027, 14), 29);  // February of the next year, a leap year
    EXPECT_EQ(days_in_month(2026, 14), 28);
    EXPECT_EQ(days_in_month(2028, 0), 31);  // December of the year before
}

TEST(Calendar, OutOfRangeFieldsCarryOver) {
    EXPECT_EQ(unix_from_date(2027, 13, 1), unix_from_date(2028, 1, 1));
    EXPECT_EQ(unix_from_date(2027, 0, 1), unix_from_date(2026, 12, 1));
    // Month 0 is December 2026, so counting back eleven more gives January 2026.
    EXPECT_EQ(unix_from_date(2027, -11, 1), unix_from_date(2026, 1, 1));
    EXPECT_EQ(unix_from_date(2027, 2, 29), unix_from_date(2027, 3, 1));
    // 44640 minutes are 31 days of 1440, exactly the length of January.
    EXPECT_EQ(unix_from_date(2027, 1, 1, 0, 44640), unix_from_date(2027, 2, 1));
}

TEST(Calendar, RoundTripOverManyYearsDayByDay) {
    // From 1600 to 2400 one day at a time: every day follows the one before.
    std::int64_t t = unix_from_date(1600, 1, 1, 6, 7, 8);
    DateTime prev = date_from_unix(t);
    expect_date(prev, 1600, 1, 1, 6, 7, 8);
    // Midnight of the last day, while t always stands at 06:07:08. The final pass therefore starts
    // on 30 December 2400 and still checks the 31st.
    const std::int64_t end = unix_from_date(2400, 12, 31);
    while (t < end) {
        t += 86400;
        const DateTime d = date_from_unix(t);
        ASSERT_EQ(unix_from_date(d.year, d.month, d.day, d.hour, d.minute, d.second), t);
        const bool next_day = d.day == prev.day + 1 && d.month == prev.month && d.year == prev.year;
        // A new month may start only after the last day of the previous one, and a new year only
        // after December.
        const bool next_month = d.day == 1 && prev.day == days_in_month(prev.year, prev.month) &&
                                ((d.month == prev.month + 1 && d.year == prev.year) ||
                                 (d.month == 1 && prev.month == 12 && d.year == prev.year + 1));
        ASSERT_TRUE(next_day || next_month) << d.year << "-" << d.month << "-" << d.day;
        prev = d;
    }
}

TEST(Calendar, NowIsAPlausibleDate) {
    const std::int64_t now = unix_now();
    // The two clocks are read one after the other, so a few seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 5.0);
    const DateTime local = local_date_now();
    EXPECT_GE(local.year, 2020);
    EXPECT_GE(local.month, 1);
    EXPECT_LE(local.month, 12);
    EXPECT_GE(local.day, 1);
    EXPECT_LE(local.day, days_in_month(local.year, local.month));
}

TEST(Calendar, ExtremeInputsStayDefined) {
    const DateTime d = date_from_unix(std::numeric_limits<std::int64_t>::min());
    EXPECT_GE(d.month, 1);
    // The result is dropped because no particular value is expected; the call only has to return.
    unix_from_date(std::numeric_limits<std::int64_t>::max(), 12, 31);
    // January has 31 days in every year, so the answer is known even where arithmetic on the year
    // could overflow.
    EXPECT_EQ(days_in_month(std::numeric_limits<std::int64_t>::max(), 1), 31);
}
