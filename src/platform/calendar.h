#pragma once

// Gregorian calendar in UTC.

#include <cstdint>

struct DateTime {
    std::int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool is_leap_year(std::int64_t year);
int days_in_month(std::int64_t year, int month);
std::int64_t unix_from_date(std::int64_t year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
DateTime date_from_unix(std::int64_t unix_seconds);
std::int64_t unix_now();    // system clock
DateTime local_date_now();  // the local calendar date and time
