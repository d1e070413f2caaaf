/*
 * Checks the JSON form of the small records an economy saves: the exact text written, the values
 * read back, and what happens to missing, mistyped or excessive fields. Records pass through
 * to_json and dump_json on the way out and through parse_json and from_json on the way in. Weekly
 * points and events can be refused as a whole, while wage research is always filled in from
 * whatever is usable. The cases are independent of each other.
 */
#include "core/economy_records.h"

#include <gtest/gtest.h>

#include <string>

#include "core/balance.h"
#include "core/energy_month.h"
#include "platform/json_fields.h"

namespace {

// Dereferences the parse result unchecked, so the text must be valid JSON.
Json parsed(const char* text) { return *parse_json(text); }

// Fired events refer to a row of the balance table by pointer, so expected values need the table's
// own row and not a copy.
const Balance::EconomyEventRow* row(std::string_view id) {
    return Balance::find_economy_events(id);
}

}  // namespace

// A save written now must read exactly like one written before the records
// were typed: the same keys, in the same order, with the same number kinds.
TEST(EconomyRecords, SaveTextKeepsItsKeysOrderAndNumberKinds) {
    struct Case {
        Json written;
        const char* text;
    };
    // Comparing text catches what comparing values would miss: a rate of 3.0 must not turn into 3,
    // nor a wage of 0 into 0.0. The drivers' wage is stored under the key "wage".
    const Case cases[] = {
        {EconomyMonth{2026, 12, 1.75, 122628, 97350, 119065}.to_json(),
         R"({"year":2026,"month":12,"rate":1.75,"wage":122628,"workers":97350,"mechanics":119065})"},
        {EconomyMonth{2027, 1, 3.0, 0, 0, 0}.to_json(),
         R"({"year":2027,"month":1,"rate":3.0,"wage":0,"workers":0,"mechanics":0})"},
        {GdpWeek{-3, 99.5}.to_json(), R"({"day":-3,"gdp":99.5})"},
        {GdpWeek{7, 100.0}.to_json(), R"({"day":7,"gdp":100.0})"},
        {WageResearch{90.0, 123000, 99000, 117000}.to_json(),
         R"({"minutes":90.0,"drivers":123000,"workers":99000,"mechanics":117000})"},
        {FiredEvent{399, row("STOCK_CRASH")}.to_json(), R"({"day":399,"id":"STOCK_CRASH"})"},
        {EnergyMonth{2031, 5, {566.75, 566.5, 70.0, 298.0}}.to_json(),
         R"({"year":2031,"month":5,"diesel":566.75,"petrol":566.5,"electricity":70.0,"gas":298.0})"},
    };
    for (const Case& c : cases) EXPECT_EQ(dump_json(c.written), c.text);
}

TEST(EconomyRecords, EveryRecordReadsBackFromItsText) {
    const EconomyMonth month{2026, 4, 2.25, 130001, 104000, 123500};
    // The 9.0 is the rate for an entry that has none. This text carries 2.25, so 9.0 must not
    // appear in the result.
    EXPECT_EQ(EconomyMonth::from_json(parsed(dump_json(month.to_json()).c_str()), 9.0), month);
    const GdpWeek week{-353, 101.25};
    EXPECT_EQ(GdpWeek::from_json(parsed(dump_json(week.to_json()).c_str())), week);
    const WageResearch research{1.5e6, 150000, 120000, 143000};
    EXPECT_EQ(WageResearch::from_json(parsed(dump_json(research.to_json()).c_str())), research);
    const FiredEvent fired{1202, row("MULTINATIONAL")};
    EXPECT_EQ(FiredEvent::from_json(parsed(dump_json(fired.to_json()).c_str())), fired);
    // A fuel without a price has to come back as having no price, and not as zero.
    const EnergyMonth energy{2027, 2, {620.5, std::nullopt, 80.25, 320.0}};
    EXPECT_EQ(EnergyMonth::from_json(parsed(dump_json(energy.to_json()).c_str())), energy);
}

TEST(EconomyRecords, WeeklyPointsAndEventsWithoutWhatTheChartShowsAreDropped) {
    struct Case {
        const char* text;
        bool kept;
    };
    // The output value decides: without a numeric "gdp" the point is dropped, while a missing day
    // is tolerated.
    const Case weeks[] = {{R"({"day": 14.0, "gdp": 100})", true},
                          {R"({"gdp": 100.5})", true},
                          {R"({"day": 14})", false},
                          {R"({"day": 14, "gdp": "high"})", false},
                          {R"({"day": 14, "gdp": null})", false}};
    for (const Case& c : weeks)
        EXPECT_EQ(GdpWeek::from_json(parsed(c.text)).has_value(), c.kept) << c.text;
    EXPECT_EQ(GdpWeek::from_json(parsed(R"({"day": 14.0, "gdp": 100})")), (GdpWeek{14, 100.0}));

    // An event needs both a numeric day and an id found in the balance table, so "METEOR" is
    // dropped although its day is fine.
    const Case events[] = {{R"({"day": 3.0, "id": "TAX_CUT"})", true},
                           {R"({"id": "TAX_CUT"})", false},
                           {R"({"day": "soon", "id": "TAX_CUT"})", false},
                           {R"({"day": 3, "id": "METEOR"})", false},
                           {R"({"day": 3})", false}};
    for (const Case& c : events)
        EXPECT_EQ(FiredEvent::from_json(parsed(c.text)).has_value(), c.kept) << c.text;
    EXPECT_EQ(FiredEvent::from_json(parsed(R"({"day": 3.0, "id": "TAX_CUT"})")),
              (FiredEvent{3, row("TAX_CUT")}));
}

TEST(EconomyRecords, ResearchIsHeldToTheSavedRanges) {
    struct Case {
        const char* text;
        WageResearch expected;
    };
    // Damaged fields do not discard the snapshot. 300000.0 becomes a whole number, 5e15 is cut to
    // the money limit, "x" and missing fields become 0, and minutes are limited on the negative
    // side too.
    const Case cases[] = {
        {R"({"minutes": 60, "drivers": 300000.0, "workers": 5e15, "mechanics": "x"})",
         {60.0, 300000, SavedRange::MONEY, 0}},
        {R"({"minutes": -1e300})", {-SavedRange::MINUTES, 0, 0, 0}},
        {R"({})", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WageResearch::from_json(parsed(c.text)), c.expected) << c.text;
}

TEST(EconomyRecords, MonthWagesByKindAndScaled) {
    EconomyMonth month{2027, 1, 3.0, 100001, 80000, 95000};
    EXPECT_EQ(month.wage_of("drivers"), 100001);
    EXPECT_EQ(month.wage_of("workers"), 80000);
    EXPECT_EQ(month.wage_of("mechanics"), 95000);
    // An unknown kind gives 0 here and does not fall back to another wage.
    EXPECT_EQ(month.wage_of("cleaners"), 0);
    // Only the three wages change. 100001 * 0.5 is 50000.5, which becomes 50001.
    month.scale_wages(0.5);
    EXPECT_EQ(month, (EconomyMonth{2027, 1, 3.0, 50001, 40000, 47500}));  // halves away from zero
}
