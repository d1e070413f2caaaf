/*
 * Runs format strings and numbers through the text functions and compares the exact characters
 * that come back. One table covers the directives, while the later tests take up the decimal
 * comma, the C locale, mixed argument types, named placeholders and extreme numbers. Bad formats
 * and missing arguments are expected to give readable text, not an error.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <vector>

TEST(TextFormat, DirectiveTable) {
    struct Case {
        const char* fmt;
        std::vector<TextArg> args;
        const char* want;
    };
    // Width counts the sign, and zeros go after it: -42 under %05d gives "-0042". An unknown
    // directive uses up no argument, so in "%x %s" the "a" still reaches %s. An unsigned value
    // above the signed maximum is held at that maximum.
    const std::vector<Case> cases = {
        {"%s Ft", {"1 234"}, "1 234 Ft"},
        {"%s and %s", {"a", 2}, "a and 2"},
        {"%s", {2.5}, "2.5"},
        {"%d", {42}, "42"},
        {"%d", {-7.9}, "-7"},  // a real is truncated
        {"%i", {5}, "5"},
        {"%lld / %zu / %ld", {5, 6, 7}, "5 / 6 / 7"},
        {"%02d:%02d", {7, 5}, "07:05"},
        {"%02d", {123}, "123"},
        {"%05d", {-42}, "-0042"},
        {"%4d|", {42}, "  42|"},
        {"%-4d|", {42}, "42  |"},
        {"%.2f", {3.14159}, "3.14"},
        {"%.1f%%", {3}, "3.0%"},     // a whole number prints as a real
        {"%.0f", {2.5}, "2"},        // exact binary halves round to even, as printf
        {"%.2f", {-0.001}, "0.00"},  // no sign on a zero
        {"%f", {1.5}, "1.500000"},
        {"%6.2f", {3.14159}, "  3.14"},
        {"%d", {"text"}, "text"},  // text never turns into a number
        {"100%%", {}, "100%"},
        {"%s %d", {"a"}, "a %d"},  // a missing argument shows the directive
        {"%02d h", {}, "%02d h"},
        {"%.2f", {}, "%.2f"},
        {"%s", {"a", "b", "c"}, "a"},  // extra arguments are ignored
        {"%x %s", {"a"}, "%x a"},      // unknown directives are copied as text
        {"50% off", {}, "50% off"},
        {"ends with %", {1}, "ends with %"},
        {"%", {}, "%"},
        {"%0", {1}, "%0"},
        {"", {1}, ""},
        {"%s", {std::string("owned")}, "owned"},
        {"%d", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<unsigned long long>::max()}, "9223372036854775807"},
    };
    // The format is quoted in the failure message so that an empty one or trailing spaces can be
    // seen.
    for (const auto& c : cases)
        EXPECT_EQ(format_text(c.fmt, c.args), c.want) << '"' << c.fmt << '"';
}

TEST(TextFormat, DecimalCommaStyle) {
    const std::vector<TextArg> args{3.256, 2.5};
    // The comma also reaches a real printed by %s, not just the one with a fixed precision.
    EXPECT_EQ(format_text("%.2f%% / %s", args, TextStyle{','}), "3,26% / 2,5");
    EXPECT_EQ(fixed_text(1234.5, 1, ','), "1234,5");
}

TEST(TextFormat, IgnoresTheCLocale) {
    // Qt sets the C locale from the environment; a comma locale must not leak in.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale returns null and changes nothing, so German is tried only when Hungarian
    // isn't installed.
    const bool switched =
        std::setlocale(LC_NUMERIC, "hu_HU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(format("%.2f", 3.25), "3.25");
    EXPECT_EQ(fixed_text(0.5, 1), "0.5");
    // The locale belongs to the whole process, so it goes back before the skip can leave the test.
    // The old name was copied because a later setlocale call may overwrite the returned buffer.
    std::setlocale(LC_NUMERIC, old.c_str());
    if (!switched) GTEST_SKIP() << "no comma locale installed to check against";
}

TEST(TextFormat, ConvenienceWrapperTakesMixedArguments) {
    const std::string name = "Kossuth";
    const std::size_t count = 3;
    // 12.25 is an exact binary half at one decimal, so it rounds to the even digit, 12.2.
    EXPECT_EQ(format("%s: %d stops, %.1f km", name, count, 12.25f), "Kossuth: 3 stops, 12.2 km");
    EXPECT_EQ(format("no args %s"), "no args %s");
    EXPECT_EQ(format("%d%%", true), "1%");
}

TEST(TextFormat, HugeWidthIsCapped) {
    const std::string out = format("%999999999999d", 1);
    EXPECT_LE(out.size(), 200u);
    EXPECT_EQ(out.back(), '1');
}

TEST(TextFormat, ReplaceNamedReplacesEveryPlaceholderOnce) {
    EXPECT_EQ(replace_named("{n} of {n}", "n", "3"), "3 of 3");
    EXPECT_EQ(replace_named("{a}{b}", "a", "{a}"), "{a}{b}");  // the value is not rescanned
    EXPECT_EQ(replace_named("none", "n", "x"), "none");
    // The closing brace is part of the match, so "line" does not touch {lines}.
    EXPECT_EQ(replace_named("{line} {lines}", "line", "7"), "7 {lines}");
}

TEST(TextFormat, FixedAndIntText) {
    EXPECT_EQ(fixed_text(2.675, 2), "2.67");  // the double lies below 2.675
    EXPECT_EQ(fixed_text(-1.25, 1), "-1.2");
    EXPECT_EQ(fixed_text(-1.26, 1), "-1.3");
    EXPECT_EQ(fixed_text(1e20, 0), "100000000000000000000");
    // A negative number of decimals counts as zero.
    EXPECT_EQ(fixed_text(5, -3), "5");
    EXPECT_EQ(fixed_text(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
    EXPECT_EQ(fixed_text(-std::numeric_limits<double>::infinity(), 2), "-inf");
    EXPECT_FALSE(fixed_text(-1.7976931348623157e308, 2).empty());
    // This value has no positive counterpart in 64 bits, so it can't be printed by simply negating
    // it first.
    EXPECT_EQ(int_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(int_text(0), "0");
}
