/*
 * Drives a small city day by day and checks how district health follows transit access and
 * congestion, and how health and scheduled growth steps change buildings. Tests steer access
 * through one shared coverage value, may overwrite health or peak congestion, and let a frame of a
 * full day set off the daily update. Listeners record what the simulation announces, to be
 * compared with the expected day, count or key. Growth tests move the clock across month turns
 * instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "city/city_life.h"
#include "support/life_fixtures.h"

namespace {

// One stop reaching every lot with full satisfaction, so every building lot
// is covered by `coverage` and every district's access equals it.
class CityLifeHealthTest : public LifeFixture {
protected:
    void SetUp() override {
        LifeFixture::SetUp();
        // The ring reads coverage whenever it is called, so a test changes access by assigning the
        // member; districts pick the new value up at their next daily update.
        transit.ring = [this](double distance, double radius) {
            return distance <= radius ? coverage : 0.0;
        };
        transit.add_stop({500, 400}, 5000, 1.0);
        life.decay_happened.connect_forever(
            [this](int count) { decays.emplace_back(state->get_days_elapsed(), count); });
        life.city_changed.connect_forever([this] { ++city_changes; });
        life.growth_happened.connect_forever(
            [this](const std::string& key) { growth_keys.push_back(key); });
    }

    void start_quiet(std::unique_ptr<CityMapData> map) {
        start(std::move(map));
        fill_traffic();
    }
    // The homes district keeps a single building, so its access is exactly the coverage.
    void keep_one_home() {
        bool kept = false;
        for (Lot* lot : district(0).lots) {
            if (lot->is_building() && !kept) {
                kept = true;
            } else {
                // Empty ground leaves the mean. Averaging many equal values such as 0.29 could
                // drift by rounding, while the health test compares access with EXPECT_DOUBLE_EQ.
                city.set_lot_depot(lot, false);
            }
        }
    }
    // One frame jumps from 06:00 to 06:00, so it sets off the daily update yet samples no rush
    // hour, and a peak congestion set by a test survives.
    void one_day() { frame(SECONDS_PER_DAY); }

    double coverage = 0.0;
    std::vector<std::pair<std::int64_t, int>> decays;  // day, count
    int city_changes = 0;
    std::vector<std::string> growth_keys;
};

TEST_F(CityLifeHealthTest, OneDayOfHealthDuringAndAfterGrace) {
    struct Case {
        bool grace;
        double access;
        double peak;
        double before;
        double after;
    } cases[] = {
        {true, 0.0, 0.6, 0.8, 0.8},     // no fall at all during grace
        {true, 0.5, 0.6, 0.8, 0.825},   // but recovery, without the congestion penalty
        {false, 0.3, 0.0, 0.8, 0.815},  // exactly enough access heals
        {false, 0.29, 0.0, 0.8, 0.8 - 0.004 * (1.0 - 0.29 / 0.3)},
        {false, 0.0, 0.0, 0.8, 0.796},
        {false, 0.0, 0.6, 0.8, 0.793},
        {false, 0.5, 0.6, 0.8, 0.822},
        {false, 1.0, 0.0, 0.99, 1.0},   // clamped above
        {false, 0.0, 1.0, 0.005, 0.0},  // and below
    };
    start_quiet(homes_and_offices_map());
    keep_one_home();
    District& homes = district(0);
    // All cases share one clock, so the grace cases must stay ahead of the others; the ASSERT on
    // grace_days catches a case run in the wrong period.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "access " << c.access << " peak " << c.peak << " grace " << c.grace);
        run_to_day(c.grace ? 10 : 95);
        coverage = c.access;
        homes.health = c.before;
        homes.peak_congestion = c.peak;
        one_day();
        ASSERT_EQ(state->get_days_elapsed() < life.grace_days, c.grace);
        EXPECT_DOUBLE_EQ(homes.access, c.access);
        EXPECT_NEAR(homes.health, c.after, 1e-12);
        EXPECT_EQ(homes.peak_congestion, c.peak);  // 06:00 is no rush hour
    }
}

// Health drops by 0.004 a day once grace ends. From 0.5 the offices need 38 drops to pass below
// 0.35 (37 leave 0.352, 38 leave 0.348), so a crossing on day 127 puts the first drop on day 90.
// By day 202 the homes have had 113.
TEST_F(CityLifeHealthTest, WithoutAccessADistrictCrossesTheThresholdOnDay202) {
    start_quiet(homes_and_offices_map());
    district(1).health = 0.5;  // the offices are worse off from the start
    // The value -1 fails the later check if day 201 is never seen.
    double homes_on_201 = -1.0;
    while (state->get_days_elapsed() < 210) {
        one_day();
        if (state->get_days_elapsed() == 201) homes_on_201 = district(0).health;
    }
    EXPECT_GE(homes_on_201, 0.35);
    EXPECT_LT(district(0).health, 0.35);
    // Each crossing is announced on its own day; a district already below adds nothing.
    EXPECT_THAT(decays, ::testing::ElementsAre(std::pair<std::int64_t, int>{127, 1},
                                               std::pair<std::int64_t, int>{202, 1}));
}

TEST_F(CityLifeHealthTest, DistrictsCrossingOnTheSameDayAreCountedTogether) {
    start_quiet(homes_and_offices_map());
    run_to_day(100);
    // The next update takes 0.004 from both, giving 0.348 and 0.347, so they cross 0.35 together
    // and a single signal carries the count 2.
    district(0).health = 0.352;
    district(1).health = 0.351;
    one_day();
    EXPECT_THAT(decays, ::testing::ElementsAre(std::pair<std::int64_t, int>{101, 2}));
}

TEST_F(CityLifeHealthTest, AnUnhealthyDistrictLosesALevelEveryEighthLowDay) {
    start_quiet(homes_and_offices_map());
    run_to_day(100);
    District& homes = district(0);
    homes.health = 0.2;
    std::vector<int> losses;  // the low days on which the homes lost a level
    int level = level_sum(homes);
    for (int low_day = 1; low_day <= 16; ++low_day) {
        one_day();
        ASSERT_EQ(homes.low_days, low_day);
        const int now = level_sum(homes);
        if (now != level) losses.push_back(low_day);
        // A loss takes one level from the district as a whole, not one from each building.
        EXPECT_GE(now, level - 1);
        level = now;
    }
    EXPECT_THAT(losses, ::testing::ElementsAre(8, 16));
    EXPECT_EQ(city_changes, 2);

    // One day at or above the threshold starts the count again.
    homes.health = 0.9;
    one_day();
    EXPECT_EQ(homes.low_days, 0);
    homes.health = 0.2;
    for (int low_day = 1; low_day <= 7; ++low_day) one_day();
    EXPECT_EQ(level_sum(homes), level);
    one_day();
    EXPECT_EQ(level_sum(homes), level - 1);
}

// The tenth high day raises one lot, and ruins at level 0 come before lots that could go from 1 to
// 2, so two ruins become one.
TEST_F(CityLifeHealthTest, AThrivingDistrictRebuildsAbandonedBuildingsFirst) {
    start_quiet(homes_and_offices_map());
    coverage = 1.0;
    for (const auto& d : city.districts()) d->health = 0.9;
    District& homes = district(0);
    std::vector<Lot*> buildings;
    for (Lot* lot : homes.lots) {
        if (lot->is_building()) buildings.push_back(lot);
    }
    ASSERT_GE(buildings.size(), 4u);
    city.set_lot_level(buildings[1], 0);
    city.set_lot_level(buildings[3], 0);
    const int changes_before = city_changes;
    for (int day = 0; day < 10; ++day) one_day();
    EXPECT_EQ(homes.high_days, 10);
    EXPECT_EQ(homes.abandoned_count(), 1);
    int at_two = 0;
    for (Lot* lot : buildings) at_two += lot->level == 2 ? 1 : 0;
    EXPECT_EQ(at_two, 0);                         // nothing grew while a ruin stood
    EXPECT_EQ(city_changes, changes_before + 1);  // once for the day, whatever grew where
}

TEST_F(CityLifeHealthTest, ThrivingNeverBuildsAboveLevelTwo) {
    start_quiet(homes_and_offices_map());
    coverage = 1.0;
    // Every building in the city starts at 2 or 3, so neither district has anything to raise, even
    // after 25 high days.
    for (const auto& lot : city.lots()) {
        if (lot->is_building()) city.set_lot_level(lot.get(), lot->id % 2 == 0 ? 2 : 3);
    }
    for (const auto& d : city.districts()) d->health = 0.9;
    District& homes = district(0);
    const int levels = level_sum(homes);
    const int changes_before = city_changes;
    for (int day = 0; day < 25; ++day) one_day();
    EXPECT_EQ(homes.high_days, 25);  // it keeps counting
    EXPECT_EQ(level_sum(homes), levels);
    EXPECT_EQ(city_changes, changes_before);
}

std::unique_ptr<CityMapData> growing_map() {
    // Each growth call belongs to the zone added before it. The Fields get two steps in the same
    // month, the second lifting to level 2 what the first built at level 1.
    MapBuilder map({1000.0, 800.0});
    map.road({{100.0, 202.0}, {900.0, 202.0}}, RoadTypes::STREET, "Home Street")
        .road({{100.0, 502.0}, {900.0, 502.0}}, RoadTypes::STREET, "Field Road")
        .zone(box(0, 0, 1000, 350), Zone::RESIDENTIAL, 1, "Homes")
        .growth(GrowthStep{2027, 1, Zone::RESIDENTIAL, 3, "GROWTH_NEVER"})
        .zone(box(0, 350, 1000, 800), Zone::EMPTY, 1, "Fields")
        .growth(GrowthStep{2027, 3, Zone::RESIDENTIAL, 1, "GROWTH_FIELDS"})
        .growth(GrowthStep{2027, 3, Zone::RESIDENTIAL, 2, ""})
        .growth(GrowthStep{2027, 4, Zone::OFFICE, 2, "GROWTH_LATER"});
    return map.build();
}

TEST_F(CityLifeHealthTest, TwoStepsOfAMonthAreAnnouncedEachThenTheCityOnce) {
    start_quiet(growing_map());
    District& fields = district(1);
    ASSERT_EQ(fields.trips_per_day, 0.0);
    // The two stops are two minutes apart across midnight, with no 06:00 between them, so the one
    // extra city change comes from the month turn and not from a daily update.
    advance_to_minute(GameState::minutes_at_date(2027, 3, 1) - 1.0);
    EXPECT_TRUE(growth_keys.empty());
    const int changes_before = city_changes;
    advance_to_minute(GameState::minutes_at_date(2027, 3, 1) + 1.0);
    EXPECT_THAT(growth_keys, ::testing::ElementsAre("GROWTH_FIELDS", ""));
    EXPECT_EQ(city_changes, changes_before + 1);
    // The new homes count at once, before the next morning.
    EXPECT_EQ(fields.zone, Zone::RESIDENTIAL);
    EXPECT_GT(fields.trips_per_day, 0.0);
    for (const Lot* lot : fields.lots) EXPECT_EQ(lot->level, 2);
}

// Steps are applied when a month turns, and the clock starts inside January 2027, so the first
// turn is into February.
TEST_F(CityLifeHealthTest, AStepOfJanuary2027NeverApplies) {
    start_quiet(growing_map());
    for (int month = 2; month <= 5; ++month)
        advance_to_minute(GameState::minutes_at_date(2027, month, 1) + 1.0);
    // By April the fields are residential, so the office step finds no lot it may convert, yet it
    // is still announced.
    EXPECT_THAT(growth_keys, ::testing::ElementsAre("GROWTH_FIELDS", "", "GROWTH_LATER"));
    for (const Lot* lot : district(0).lots) EXPECT_LT(lot->level, 3);
}

TEST_F(CityLifeHealthTest, GrowthOfAnotherMonthChangesNothing) {
    start_quiet(growing_map());
    const int changes_before = city_changes;
    // Year and month must both match: June has no step, and March has steps only in 2027.
    life.apply_growth(2027, 6);
    life.apply_growth(2028, 3);
    EXPECT_TRUE(growth_keys.empty());
    EXPECT_EQ(city_changes, changes_before);
    EXPECT_EQ(district(1).zone, Zone::EMPTY);
}

}  // namespace
