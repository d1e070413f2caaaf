// The fare parts and the weekly satisfaction points as the state section
// writes and reads them.
#include "core/fare_part.h"

#include <gtest/gtest.h>

#include "core/balance.h"
#include "core/satisfaction_week.h"

namespace {

// The keys are listed in the order of FARE_FACTORS, so reordering either list alone breaks the
// pairs. Keys are part of the save format: a renamed one would no longer be recognised in older
// saves.
TEST(FarePartTest, EachFactorIsSavedUnderItsTranslationKey) {
    const char* keys[] = {"FARE_ECONOMY", "FARE_VEHICLES", "FARE_STOPS", "FARE_WAITING",
                          "FARE_FUEL"};
    for (std::size_t i = 0; i < FARE_FACTORS.size(); ++i) {
        EXPECT_EQ(fare_factor_key(FARE_FACTORS[i]), keys[i]);
        EXPECT_EQ(fare_factor_of(keys[i]), FARE_FACTORS[i]);
        const FarePart part{FARE_FACTORS[i], 1.05};
        EXPECT_EQ(FarePart::from_json(part.to_json()), part);
    }
    EXPECT_EQ(dump_json(FarePart{FareFactor::FUEL, 0.9}.to_json()),
              R"({"key":"FARE_FUEL","value":0.9})");
    // The lookup is case-sensitive, and an unknown key gives no factor rather than a default one.
    EXPECT_EQ(fare_factor_of("fare_fuel"), std::nullopt);
}

// A number outside the range is held to the nearest limit, so 0 becomes FARE_FACTOR_MIN and 1e300
// becomes FARE_FACTOR_MAX, and a whole 1 reads as 1.0. A number written as text is refused, as are
// a missing value, a missing or unknown key and an entry that is not an object.
TEST(FarePartTest, ASavedEntryIsKeptOnlyWithAKnownFactorAndAUsableValue) {
    struct Case {
        const char* entry;
        std::optional<FarePart> part;
    } cases[] = {
        {R"({"key": "FARE_STOPS", "value": 1.1})", FarePart{FareFactor::STOPS, 1.1}},
        {R"({"key": "FARE_STOPS", "value": 1})", FarePart{FareFactor::STOPS, 1.0}},
        {R"({"key": "FARE_STOPS", "value": 0})",
         FarePart{FareFactor::STOPS, Balance::FARE_FACTOR_MIN}},
        {R"({"key": "FARE_STOPS", "value": 1e300})",
         FarePart{FareFactor::STOPS, Balance::FARE_FACTOR_MAX}},
        {R"({"key": "FARE_STOPS", "value": "1.1"})", std::nullopt},
        {R"({"key": "FARE_STOPS"})", std::nullopt},
        {R"({"key": "FARE_WEATHER", "value": 1.1})", std::nullopt},
        {R"({"value": 1.1})", std::nullopt},
        {R"([1.1])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(FarePart::from_json(Json::parse(c.entry)), c.part);
    }
}

// Unlike a fare part, a week is not refused when its fields cannot be read; they fall back to zero
// one by one.
TEST(SatisfactionWeekTest, ReadsAsTheChartReadsIt) {
    const SatisfactionWeek week{14, 0.75};
    EXPECT_EQ(dump_json(week.to_json()), R"({"day":14,"value":0.75})");
    EXPECT_EQ(SatisfactionWeek::from_json(week.to_json()), week);
    // A whole real is a day; anything unreadable is day 0 at no satisfaction.
    EXPECT_EQ(SatisfactionWeek::from_json(Json::parse(R"({"day": 21.0, "value": 1})")),
              (SatisfactionWeek{21, 1.0}));
    EXPECT_EQ(SatisfactionWeek::from_json(Json::parse(R"({"day": "x", "value": null})")),
              (SatisfactionWeek{0, 0.0}));
}

}  // namespace
