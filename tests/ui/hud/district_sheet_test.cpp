/*
 * Feeds fixed values to the static text functions of the district sheet and compares the
 * translation keys, rows or formatted percentages they return; no window is built, and the
 * language matters only for the decimal sign.
 */
#include "ui/hud/district_sheet.h"

#include <gtest/gtest.h>

#include "city/district.h"
#include "platform/translation.h"
#include "support/scoped_language.h"
#include "ui/hud/sheet_format.h"

namespace {

struct Word {
    double value;
    std::string_view key;
};

TEST(DistrictSheetTest, HealthWordsChangeAtTheirThresholds) {
    // The values sit on both sides of each limit: 0.35 already belongs to the better word, while
    // 0.85 is still OK and only 0.851 is thriving.
    const Word table[] = {{0.0, "HEALTH_DECAYING"},   {0.349, "HEALTH_DECAYING"},
                          {0.35, "HEALTH_DECLINING"}, {0.5, "HEALTH_OK"},
                          {0.85, "HEALTH_OK"},        {0.851, "HEALTH_THRIVING"}};
    for (const Word& w : table) EXPECT_EQ(DistrictSheet::health_word(w.value), w.key) << w.value;
}

TEST(DistrictSheetTest, TrafficWordsChangeAtTheirThresholds) {
    const Word table[] = {{0.0, "TRAFFIC_FREE"},
                          {0.149, "TRAFFIC_FREE"},
                          {0.15, "TRAFFIC_BUSY"},
                          {0.45, "TRAFFIC_JAM"}};
    for (const Word& w : table) EXPECT_EQ(DistrictSheet::traffic_word(w.value), w.key) << w.value;
}

TEST(DistrictSheetTest, AParkWithoutBuildingsShowsOnlyItsKind) {
    District park;
    park.zone = Zone::PARK;
    EXPECT_EQ(DistrictSheet::rows(park),
              (std::vector<std::string>{tr("DISTRICT_PARK"), tr("INFO_NO_BUILDINGS")}));
}

TEST(DistrictSheetTest, PercentsShowADashForNoDataAndADecimalCommaInHungarian) {
    EXPECT_EQ(SheetFormat::percent(-1.0), "\u2013");
    EXPECT_EQ(SheetFormat::percent(0.857), "86%");
    {
        // The inner block ends the English table's scope before the Hungarian one starts.
        const test_support::ScopedLanguage english(test_support::shipped_table("en"));
        EXPECT_EQ(SheetFormat::percent_decimal(0.085), "8.5%");
    }
    const test_support::ScopedLanguage hungarian(test_support::shipped_table("hu"));
    EXPECT_EQ(SheetFormat::percent_decimal(0.085), "8,5%");
    // Here a negative value is a real figure, not the missing data that -1.0 means to percent().
    EXPECT_EQ(SheetFormat::percent_decimal(-0.013), "-1,3%");
}

}  // namespace
