/*
 * Collects a language's number, money, date and month texts from a translation table once, then
 * formats from those stored copies. from_table starts from a default object and overwrites it, so
 * rules the table lacks keep their built-in value. The formatting methods build on each other:
 * signed_money calls money, which puts the output of grouped into the pattern, and date uses
 * month_short. They are const and never go back to the table.
 */
#include "platform/locale_format.h"

#include <cmath>

#include "platform/translation.h"

namespace {

constexpr std::string_view DECIMAL_POINT_KEY = "NUMBER_DECIMAL_POINT";
constexpr std::string_view THOUSANDS_SEPARATOR_KEY = "NUMBER_THOUSANDS_SEPARATOR";
constexpr std::string_view THOUSAND_SUFFIX_KEY = "NUMBER_THOUSAND_SUFFIX";
constexpr std::string_view MILLION_SUFFIX_KEY = "NUMBER_MILLION_SUFFIX";
constexpr std::string_view MONEY_KEY = "MONEY_FORMAT";
constexpr std::string_view DATE_KEY = "DATE_FORMAT";

std::string month_key(std::int64_t month) { return format("MONTH_%d", month); }
std::string short_month_key(std::int64_t month) { return format("MONTH_SHORT_%d", month); }

bool is_month(std::int64_t month) { return month >= 1 && month <= 12; }
// Months count from 1 and the arrays from 0. Callers check is_month first or loop from 1 to 12,
// since 0 would wrap to a huge index.
std::size_t index_of(std::int64_t month) { return static_cast<std::size_t>(month - 1); }

// The magnitude as unsigned, so the most negative amount has one too.
std::uint64_t magnitude_of(std::int64_t value) {
    // Negating the int64 minimum as a signed number would overflow; unsigned subtraction wraps to
    // the right magnitude, 2^63.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

// Patterns and names start out as their own keys, so an object made without a table shows keys in
// those places.
LocaleFormat::LocaleFormat() : _money_pattern(MONEY_KEY), _date_pattern(DATE_KEY) {
    for (std::int64_t month = 1; month <= 12; ++month) {
        _months[index_of(month)] = month_key(month);
        _short_months[index_of(month)] = short_month_key(month);
    }
}

LocaleFormat LocaleFormat::from_table(const Translation& table) {
    LocaleFormat out;
    // The point is one character because the number writer takes one; a text
    // of any other length is a mistake of the table and keeps the English point.
    if (const std::string point = table.tr(DECIMAL_POINT_KEY);
        table.has(DECIMAL_POINT_KEY) && point.size() == 1)
        out._decimal_point = point.front();
    // has is asked first because tr answers a missing text with its key, which would otherwise end
    // up between the digits.
    if (table.has(THOUSANDS_SEPARATOR_KEY))
        out._thousands_separator = table.tr(THOUSANDS_SEPARATOR_KEY);
    if (table.has(THOUSAND_SUFFIX_KEY)) out._thousand_suffix = table.tr(THOUSAND_SUFFIX_KEY);
    if (table.has(MILLION_SUFFIX_KEY)) out._million_suffix = table.tr(MILLION_SUFFIX_KEY);
    // No has check from here on: for patterns and names, showing the key is the intended fallback.
    out._money_pattern = table.tr(MONEY_KEY);
    out._date_pattern = table.tr(DATE_KEY);
    for (std::int64_t month = 1; month <= 12; ++month) {
        out._months[index_of(month)] = table.tr(month_key(month));
        out._short_months[index_of(month)] = table.tr(short_month_key(month));
    }
    return out;
}

std::string LocaleFormat::decimal(double value, int decimals) const {
    return fixed_text(value, decimals, _decimal_point);
}

std::string LocaleFormat::grouped(std::int64_t value) const {
    const std::string digits = std::to_string(magnitude_of(value));
    std::string out = value < 0 ? "-" : "";
    // Reserves room for the most separators that can occur, so the loop need not reallocate.
    out.reserve(out.size() + digits.size() + digits.size() / 3 * _thousands_separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits left form whole groups. 1234567 has 7 digits, so
        // it falls before index 1 (6 left) and index 4 (3 left): "1,234,567". The test i > 0 keeps
        // one from leading "123456".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += _thousands_separator;
        out.push_back(digits[i]);
    }
    return out;
}

std::string LocaleFormat::money(std::int64_t amount) const {
    return format(_money_pattern, grouped(amount));
}

std::string LocaleFormat::signed_money(std::int64_t amount) const {
    // A negative amount already has its minus from grouped, and zero gets no sign.
    return amount > 0 ? "+" + money(amount) : money(amount);
}

std::string LocaleFormat::short_count(std::int64_t value) const {
    const double v = static_cast<double>(value);
    // Thresholds run from large to small, so the first match decides. With the built-in suffixes 1
    // 200 000 gives "1.2M", 123 456 gives "123k", 12 300 gives "12.3k" and 9 999 stays "9999".
    if (value >= 1'000'000) return decimal(v / 1e6, 1) + _million_suffix;
    if (value >= 100'000)
        return int_text(static_cast<std::int64_t>(std::llround(v / 1e3))) + _thousand_suffix;
    if (value >= 10'000) return decimal(v / 1e3, 1) + _thousand_suffix;
    return int_text(value);
}

std::string LocaleFormat::date(const DateTime& date) const {
    // Parts are filled in by name, so the pattern is free to order them as the language wants.
    std::string text = replace_named(_date_pattern, "year", int_text(date.year));
    text = replace_named(std::move(text), "month", month_short(date.month));
    return replace_named(std::move(text), "day", int_text(date.day));
}

std::string LocaleFormat::month_name(std::int64_t month) const {
    // The range check guards the array access; month 13 gives "MONTH_13".
    return is_month(month) ? _months[index_of(month)] : month_key(month);
}

std::string LocaleFormat::month_short(std::int64_t month) const {
    return is_month(month) ? _short_months[index_of(month)] : short_month_key(month);
}
