#pragma once

// How the game's language writes numbers, money and dates: its decimal point,
// its digit grouping, the letters of short counts, the money and date patterns
// and the month names. Every one of these is a text of the translation table,
// so a language's own rules live in its file and the code that formats never
// asks which language it is.

#include <array>
#include <cstdint>
#include <string>

#include "platform/calendar.h"
#include "platform/text_format.h"

class Translation;

class LocaleFormat {
public:
    // English rules with the keys as month names, what an empty table gives.
    LocaleFormat();
    // The rules a table writes; a rule the table has no text for keeps the
    // English one, a pattern or name it lacks shows its key as every text does.
    static LocaleFormat from_table(const Translation& table);

    char decimal_point() const { return _decimal_point; }
    TextStyle style() const { return {_decimal_point}; }

    // Fixed decimals with the language's point: 3.5 -> "3,5".
    std::string decimal(double value, int decimals) const;
    // Whole digits in groups of three, a minus in front: -1234567 -> "-1 234 567".
    std::string grouped(std::int64_t value) const;
    // The grouped amount inside the money pattern; the minus stands inside it.
    std::string money(std::int64_t amount) const;
    // A "+" before money above zero, outside the money pattern.
    std::string signed_money(std::int64_t amount) const;
    // A count in a few characters: millions with one decimal and "M", from
    // 100 000 whole thousands, from 10 000 thousands with one decimal.
    std::string short_count(std::int64_t value) const;
    // The date pattern with the year, the short month name and the day.
    std::string date(const DateTime& date) const;
    // Names of the months 1 to 12; another number gets the key a table would show.
    std::string month_name(std::int64_t month) const;
    std::string month_short(std::int64_t month) const;

private:
    char _decimal_point = '.';
    std::string _thousands_separator = ",";
    std::string _thousand_suffix = "k";
    std::string _million_suffix = "M";
    std::string _money_pattern;
    std::string _date_pattern;
    std::array<std::string, 12> _months;
    std::array<std::string, 12> _short_months;
};
