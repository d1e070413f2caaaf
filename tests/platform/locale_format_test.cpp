// The shipped languages write numbers, money and dates by the rules of their
// own tables, and a table's rules follow its texts as they change.
#include "platform/locale_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/log.h"
#include "platform/translation.h"
#include "support/scoped_language.h"

namespace {

// Built on first use and kept until the program ends, so the returned reference stays valid and
// the table is not loaded again for each check.
const LocaleFormat& english() {
    static const LocaleFormat format = test_support::shipped_table("en_GB").formats();
    return format;
}

const LocaleFormat& hungarian() {
    static const LocaleFormat format = test_support::shipped_table("hu_HU").formats();
    return format;
}

// One value with the text expected in each language, so both are checked on the same numbers.
struct WholeCase {
    std::int64_t value;
    const char* en;
    const char* hu;
};

}  // namespace

TEST(LocaleFormat, MoneyIsGroupedByThreeInsideTheMoneyPattern) {
    // The separator goes in after each group of three digits counted from the right, and the minus
    // sign is not a digit: -12345 gives -12,345. The smallest int64 is included because its
    // magnitude, 2^63, does not fit in an int64, so simply negating it would overflow.
    const WholeCase cases[] = {
        {0, "0 Ft", "0 Ft"},
        {999, "999 Ft", "999 Ft"},
        {1000, "1,000 Ft", "1 000 Ft"},
        {90000, "90,000 Ft", "90 000 Ft"},
        {123456, "123,456 Ft", "123 456 Ft"},
        {-5, "-5 Ft", "-5 Ft"},
        {-12345, "-12,345 Ft", "-12 345 Ft"},
        {-1234567, "-1,234,567 Ft", "-1 234 567 Ft"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807 Ft",
         "9 223 372 036 854 775 807 Ft"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808 Ft",
         "-9 223 372 036 854 775 808 Ft"},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(english().money(c.value), c.en) << c.value;
        EXPECT_EQ(hungarian().money(c.value), c.hu) << c.value;
    }
}

TEST(LocaleFormat, SignedMoneyPutsThePlusOutsideThePattern) {
    // Zero gets no sign. Negative amounts read the same as in money(), so only positive ones
    // differ.
    const WholeCase cases[] = {
        {0, "0 Ft", "0 Ft"},
        {5, "+5 Ft", "+5 Ft"},
        {-5, "-5 Ft", "-5 Ft"},
        {12345, "+12,345 Ft", "+12 345 Ft"},
        {-1234567, "-1,234,567 Ft", "-1 234 567 Ft"},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(english().signed_money(c.value), c.en) << c.value;
        EXPECT_EQ(hungarian().signed_money(c.value), c.hu) << c.value;
    }
}

TEST(LocaleFormat, DecimalsUseTheLanguagesPoint) {
    struct Case {
        double value;
        int decimals;
        const char* en;
        const char* hu;
    };
    // Decimals are not grouped: 1e6 is written without separators, unlike money. With 0 decimals
    // the point is dropped as well.
    const Case cases[] = {
        {3.25, 2, "3.25", "3,25"},          {3.0, 1, "3.0", "3,0"},
        {-0.5, 1, "-0.5", "-0,5"},          {12.0, 0, "12", "12"},
        {1e6, 1, "1000000.0", "1000000,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english().decimal(c.value, c.decimals), c.en) << c.value;
        EXPECT_EQ(hungarian().decimal(c.value, c.decimals), c.hu) << c.value;
    }
    // The style stores the point as a single char, which limits what a language table can choose.
    EXPECT_EQ(english().style().decimal_point, '.');
    EXPECT_EQ(hungarian().style().decimal_point, ',');
}

TEST(LocaleFormat, ShortCountsUseTheLanguagesPointAndLetters) {
    // The form depends on the value before rounding. Below 10'000 the number is written out, from
    // there one decimal is shown, from 100'000 none, and from a million the next letter with one
    // decimal. So 99'999 / 1000 = 99.999 rounds to "100.0k", and 999'999 gives "1000k" and not
    // "1.0M". Negative numbers are not shortened.
    const WholeCase cases[] = {
        {0, "0", "0"},
        {9'999, "9999", "9999"},
        {10'000, "10.0k", "10,0e"},
        {12'345, "12.3k", "12,3e"},
        {99'999, "100.0k", "100,0e"},
        {100'000, "100k", "100e"},
        {123'456, "123k", "123e"},
        {999'999, "1000k", "1000e"},
        {1'000'000, "1.0M", "1,0M"},
        {1'234'567, "1.2M", "1,2M"},
        {-20'000, "-20000", "-20000"},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(english().short_count(c.value), c.en) << c.value;
        EXPECT_EQ(hungarian().short_count(c.value), c.hu) << c.value;
    }
}

TEST(LocaleFormat, DatesFollowTheLanguagesPatternAndMonthNames) {
    struct Case {
        DateTime date;
        const char* en;
        const char* hu;
    };
    // Only year, month and day are given because the time plays no part in these patterns. Months
    // count from 1 and days carry no leading zero.
    const Case cases[] = {
        {{2027, 1, 1}, "1 Jan 2027", "2027. jan. 1."},
        {{2027, 3, 15}, "15 Mar 2027", "2027. márc. 15."},
        {{2028, 12, 31}, "31 Dec 2028", "2028. dec. 31."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english().date(c.date), c.en);
        EXPECT_EQ(hungarian().date(c.date), c.hu);
    }
    EXPECT_EQ(english().month_name(3), "March");
    EXPECT_EQ(hungarian().month_name(12), "december");
    // A month out of range shows its key, as a missing text does.
    EXPECT_EQ(english().month_name(13), "MONTH_13");
    // Zero is out of range too, since the first month is 1.
    EXPECT_EQ(hungarian().month_short(0), "MONTH_SHORT_0");
}

TEST(LocaleFormat, AnEmptyTableWritesEnglishRulesAndShowsItsKeys) {
    // Copied into a local because the Translation is a temporary, destroyed at the end of this
    // statement.
    const LocaleFormat empty = Translation().formats();
    // The missing pattern is replaced by its own key, which has no slot for the number, so the
    // amount disappears. grouped() needs no pattern and still works.
    EXPECT_EQ(empty.money(-1234567), "MONEY_FORMAT");
    EXPECT_EQ(empty.grouped(-1234567), "-1,234,567");
    EXPECT_EQ(empty.decimal(2.5, 1), "2.5");
    EXPECT_EQ(empty.short_count(12'345), "12.3k");
    EXPECT_EQ(empty.date({2027, 1, 1}), "DATE_FORMAT");
    EXPECT_EQ(empty.month_short(1), "MONTH_SHORT_1");
}

TEST(LocaleFormat, TheTablesRulesFollowItsTexts) {
    Translation table;
    table.set_text("MONEY_FORMAT", "%s Ft");
    // Placeholders are filled by name, so a language can put the parts in any order. {month} takes
    // the short name, here "Feb", not the number.
    table.set_text("DATE_FORMAT", "{year}-{month}-{day}");
    table.set_text("MONTH_SHORT_2", "Feb");
    EXPECT_EQ(table.formats().money(1234), "1,234 Ft");
    EXPECT_EQ(table.formats().date({2027, 2, 3}), "2027-Feb-3");

    // Set after the table has already formatted something, so rules worked out once and never
    // refreshed would fail the next check.
    table.set_text("NUMBER_THOUSANDS_SEPARATOR", "'");
    table.set_text("NUMBER_DECIMAL_POINT", ",");
    EXPECT_EQ(table.formats().money(1234), "1'234 Ft");
    EXPECT_EQ(table.formats().decimal(0.5, 1), "0,5");

    // A point the number writer cannot take keeps the English one.
    for (const char* point : {"", ".,", "\xc2\xb7"}) {
        // The last good point was a comma, yet the expected text is "0.5": a refused value brings
        // back the English point and does not keep the one before. Refused are an empty text, two
        // characters and a sequence of two bytes.
        table.set_text("NUMBER_DECIMAL_POINT", point);
        EXPECT_EQ(table.formats().decimal(0.5, 1), "0.5") << point;
    }

    const Translation copy = table;
    // A copied table carries the rules along with the texts.
    EXPECT_EQ(copy.formats().money(1234), "1'234 Ft");
    // Clearing drops the separator too, so the grouping below returns to the English comma.
    table.clear();
    EXPECT_EQ(table.formats().money(1234), "MONEY_FORMAT");
    EXPECT_EQ(table.formats().grouped(1234), "1,234");
}

TEST(LocaleFormat, AFailedLoadKeepsTheRulesOfTheTextsKept) {
    Translation table = test_support::shipped_table("hu");
    // Discards the warnings while the load fails. The check in between is an EXPECT, which does
    // not leave the test, so the sink is reset even when it fails.
    set_warning_sink([](std::string_view) {});
    EXPECT_FALSE(table.load_file("/nonexistent/quelmora/hu.json"));
    set_warning_sink(nullptr);
    // The load must not empty the table first: both the money pattern and the Hungarian grouping
    // are still in force.
    EXPECT_EQ(table.formats().money(-1234567), "-1 234 567 Ft");
}
