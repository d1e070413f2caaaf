/*
 * Converts between Unix seconds and calendar fields by way of a count of days since 1970-01-01.
 * unix_from_date brings the month into range and then counts days; date_from_unix splits off the
 * time of day and turns the remaining days into a date. Both round down rather than toward zero,
 * which keeps moments before 1970 on the right day. Only local_date_now depends on the local time
 * zone.
 */
#include "platform/calendar.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/number_rules.h"

namespace {

// Years this far out already overflow the seconds count; clamping keeps the
// arithmetic defined for any input.
constexpr std::int64_t YEAR_LIMIT = 100'000'000'000LL;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12), after
// Howard Hinnant's civil-date algorithms.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // Years run from March here, so a leap day comes last and shifts no later month.
    y -= m <= 2;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                    // [0, 399]
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is
    // 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

DateTime civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Otherwise doe 1460, the last day of the
    // first four years, would give year 4 instead of 3.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime dt;
    dt.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    dt.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end the March-based year, so their calendar year is one higher.
    dt.year = yoe + era * 400 + (dt.month <= 2);
    return dt;
}

}  // namespace

bool is_leap_year(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(std::int64_t year, int month) {
    // A month outside 1..12 counts on into the next or previous years.
    year = std::clamp(year, -YEAR_LIMIT, YEAR_LIMIT) + floor_div(month - 1, 12);
    // Month 0 gives index 11, December, and the line above has already moved the year back by one.
    month = static_cast<int>(pos_mod(month - 1, 12)) + 1;
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap_year(year)) return 29;
    return DAYS[month - 1];
}

std::int64_t unix_from_date(std::int64_t year, int month, int day, int hour, int minute,
                            int second) {
    // Out-of-range fields carry over, as in "month 13 of 2027 is January 2028".
    year = std::clamp(year, -YEAR_LIMIT, YEAR_LIMIT) + floor_div(month - 1, 12);
    month = static_cast<int>(pos_mod(month - 1, 12)) + 1;
    // The day is added to the first of the month, so 32 January comes out as 1 February and day 0
    // as the last day of the month before.
    const std::int64_t days =
        days_from_civil(year, month, 1) + (static_cast<std::int64_t>(day) - 1);
    return days * 86400 + static_cast<std::int64_t>(hour) * 3600 +
           static_cast<std::int64_t>(minute) * 60 + second;
}

DateTime date_from_unix(std::int64_t unix_seconds) {
    // For -1 this gives 86399 and the day count below is -1: 1969-12-31 23:59:59.
    const std::int64_t secs = pos_mod(unix_seconds, 86400);
    DateTime dt = civil_from_days(floor_div(unix_seconds, 86400));
    dt.hour = static_cast<int>(secs / 3600);
    dt.minute = static_cast<int>(secs / 60 % 60);
    dt.second = static_cast<int>(secs % 60);
    return dt;
}

std::int64_t unix_now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

DateTime local_date_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    // The Windows call takes its arguments in the opposite order to localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    DateTime dt;
    dt.year = local.tm_year + 1900;
    dt.month = local.tm_mon + 1;
    dt.day = local.tm_mday;
    dt.hour = local.tm_hour;
    dt.minute = local.tm_min;
    dt.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
    return dt;
}
