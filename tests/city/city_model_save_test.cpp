/*
 * Checks that lots and districts survive being written by to_dict and read back by apply_dict, and
 * that damaged data does limited harm. A save holds state and not layout, so a map must be loaded
 * first; the entries then apply by position to what that map laid out. Several tests take the
 * dictionary of a fresh city, spoil one part and apply it again, so whatever was rejected shows up
 * as the value from loading. The last test goes on to run the simulation from a loaded state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "city/city_model.h"
#include "platform/json_fields.h"
#include "support/city_fixtures.h"
#include "support/life_fixtures.h"

namespace {

// The two districts differ in both zone and starting level, so an entry applied to the wrong one
// would show.
std::unique_ptr<CityMapData> save_map() {
    return MapBuilder()
        .road({{100, 302}, {900, 302}})
        .zone(box(0, 0, 500, 600), Zone::RESIDENTIAL, 1, "West")
        .zone(box(500, 0, 1000, 600), Zone::OFFICE, 2, "East")
        .build();
}

TEST(CitySaveTest, RoundTripThroughText) {
    CityModel city;
    load(city, save_map());
    ASSERT_GE(city.lots().size(), 10u);
    // Levels 0 and 3 are the two ends of the range. Lot 2 stays a depot, while lot 3 becomes one
    // and is cleared again, so both states pass through the save.
    city.set_lot_level(city.lot(0), 0);
    city.set_lot_level(city.lot(1), 3);
    city.set_lot_depot(city.lot(2), true);
    city.set_lot_depot(city.lot(3), true);
    city.set_lot_depot(city.lot(3), false);
    District& east = *city.district(1);
    // Changes the district's own zone; the lots' zones are saved separately and are compared on
    // their own below.
    east.zone = Zone::COMMERCIAL;
    east.health = 0.42;
    east.access = 0.75;
    east.peak_congestion = 0.33;
    east.low_days = 12;
    east.high_days = 4;
    east.trips_per_day = 99.0;  // recomputed after loading, never saved

    const std::string text = dump_json(city.to_dict());
    CityModel loaded;
    // The same map has to be loaded before apply_dict, which fills in existing lots and districts
    // and does not create them.
    load(loaded, save_map());
    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed.has_value());
    loaded.apply_dict(*parsed);

    ASSERT_EQ(loaded.lots().size(), city.lots().size());
    // Depot ground comes back with its depot, from the network's section: the
    // city's own section leaves it as a demolished depot leaves its lot.
    city.set_lot_depot(city.lot(2), false);
    for (std::size_t i = 0; i < city.lots().size(); ++i) {
        EXPECT_EQ(loaded.lots()[i]->zone, city.lots()[i]->zone) << i;
        EXPECT_EQ(loaded.lots()[i]->level, city.lots()[i]->level) << i;
    }
    const District& e = *loaded.district(1);
    EXPECT_EQ(e.zone, Zone::COMMERCIAL);
    EXPECT_DOUBLE_EQ(e.health, 0.42);
    EXPECT_DOUBLE_EQ(e.access, 0.75);
    EXPECT_DOUBLE_EQ(e.peak_congestion, 0.33);
    EXPECT_EQ(e.low_days, 12);
    EXPECT_EQ(e.high_days, 4);
    EXPECT_EQ(e.trips_per_day, 0.0);
    // Compares the dictionaries exactly, where EXPECT_DOUBLE_EQ allows a few units in the last
    // place, and covers saved fields not named above.
    EXPECT_EQ(loaded.to_dict(), city.to_dict());
}

TEST(CitySaveTest, SectionLayout) {
    CityModel city;
    load(city, save_map());
    const Json d = city.to_dict();
    ASSERT_TRUE(d["lots"].is_array());
    ASSERT_EQ(d["lots"].size(), city.lots().size());
    // A lot is a pair of zone letter and level with no id, so its position in the list is what
    // ties it to its lot. These letters and keys are the save format: changing one stops existing
    // saves from being read.
    EXPECT_EQ(d["lots"][0], Json::array({"L", 1}));
    ASSERT_EQ(d["districts"].size(), 2u);
    const Json& rec = d["districts"][1];
    EXPECT_EQ(rec["zone"], "I");
    EXPECT_EQ(rec["health"], 0.8);
    EXPECT_EQ(rec["access"], 0.0);
    EXPECT_EQ(rec["peak"], 0.0);
    EXPECT_EQ(rec["low"], 0);
    EXPECT_EQ(rec["high"], 0);
}

struct LotEntryCase {
    const char* name;
    Json item;
    Zone zone;
    int level;
};

// Lot 0 is laid as RESIDENTIAL at level 1, so that pair marks a rejected entry. A usable level
// loses its fraction and is clamped to 0..3: 2.7 gives 2, 7 gives 3 and -2 gives 0. A level that
// is not finite, or as huge as 1e300, rejects the whole entry, zone included.
TEST(CitySaveTest, MalformedLotEntriesLeaveTheirLotAsLaid) {
    const LotEntryCase cases[] = {
        {"valid", Json::array({"K", 2}), Zone::COMMERCIAL, 2},
        {"depot ground waits for its depot", Json::array({"D", 3}), Zone::EMPTY, 1},
        {"level above range", Json::array({"I", 7}), Zone::OFFICE, 3},
        {"level below range", Json::array({"L", -2}), Zone::RESIDENTIAL, 0},
        {"real level keeps its integer part", Json::array({"L", 2.7}), Zone::RESIDENTIAL, 2},
        {"extra elements ignored", Json::array({".", 1, "x"}), Zone::EMPTY, 1},
        {"unknown zone", Json::array({"X", 2}), Zone::RESIDENTIAL, 1},
        {"empty zone", Json::array({"", 2}), Zone::RESIDENTIAL, 1},
        {"zone not text", Json::array({3, 2}), Zone::RESIDENTIAL, 1},
        {"level not a number", Json::array({"K", "2"}), Zone::RESIDENTIAL, 1},
        {"level not finite", Json::array({"K", std::numeric_limits<double>::quiet_NaN()}),
         Zone::RESIDENTIAL, 1},
        {"level huge", Json::array({"K", 1e300}), Zone::RESIDENTIAL, 1},
        {"one element", Json::array({"K"}), Zone::RESIDENTIAL, 1},
        {"record", Json{{"zone", "K"}, {"level", 2}}, Zone::RESIDENTIAL, 1},
        {"null", Json(), Zone::RESIDENTIAL, 1},
    };
    for (const auto& c : cases) {
        // A new city for each case keeps one entry's effect out of the next.
        CityModel city;
        load(city, save_map());
        Json data = city.to_dict();
        data["lots"][0] = c.item;
        city.apply_dict(data);
        EXPECT_EQ(city.lot(0)->zone, c.zone) << c.name;
        EXPECT_EQ(city.lot(0)->level, c.level) << c.name;
    }
}

TEST(CitySaveTest, ListsOfAnotherLengthAreIgnoredOnTheirOwn) {
    CityModel city;
    load(city, save_map());
    Json data = city.to_dict();
    // Each entry is valid by itself, so only the wrong count can be the reason for ignoring the
    // list.
    for (auto& item : data["lots"]) item = Json::array({"K", 3});
    data["lots"].push_back(Json::array({"K", 3}));  // one lot too many
    data["districts"][0]["zone"] = "K";
    data["districts"][0]["health"] = 0.1;
    city.apply_dict(data);
    // West keeps level 1 and East level 2; a single lot at 3 would mean that part of the list was
    // applied.
    for (const auto& lot : city.lots()) EXPECT_EQ(lot->level, lot->district->id == 0 ? 1 : 2);
    EXPECT_EQ(city.district(0)->zone, Zone::COMMERCIAL);
    EXPECT_DOUBLE_EQ(city.district(0)->health, 0.1);

    // One district too few: the districts stay, the lots apply.
    CityModel other;
    load(other, save_map());
    Json d2 = other.to_dict();
    d2["lots"][0] = Json::array({".", 1});
    d2["districts"].erase(1);
    d2["districts"][0]["health"] = 0.2;
    other.apply_dict(d2);
    EXPECT_EQ(other.lot(0)->zone, Zone::EMPTY);
    // Still the starting health and not 0.2: a list of the wrong length is dropped whole, even for
    // the records that would fit.
    EXPECT_DOUBLE_EQ(other.district(0)->health, 0.8);
}

TEST(CitySaveTest, MissingOrMistypedSectionChangesNothingButRedraws) {
    for (const Json& data :
         {Json::object(), Json(), Json::array({1, 2}), Json{{"lots", "none"}, {"districts", 3}}}) {
        CityModel city;
        load(city, save_map());
        const Json before = city.to_dict();
        const auto rev = city.revision();
        city.apply_dict(data);
        EXPECT_EQ(city.to_dict(), before) << data.dump();
        // The revision rises by exactly one even when nothing could be applied, so code that
        // compares revisions sees a change after each of these calls.
        EXPECT_EQ(city.revision(), rev + 1);
    }
}

struct DistrictEntryCase {
    const char* name;
    Json record;
    Zone zone;
    double health, access, peak;
    int low, high;
};

// Missing or unusable fields fall into two groups. Zone, health and access keep what the district
// had, while peak, low and high go back to 0. That is why an empty record gives 0.8, 0.5, 0.0, 0,
// 0. Finite numbers out of range are clamped: health 7.0 becomes 1.0 and peak 40.0 becomes 1.0.
TEST(CitySaveTest, DistrictFiguresAreCheckedAndClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The district starts as "I" with health 0.8, access 0.5, peak 0.3, low 2, high 3.
    const DistrictEntryCase cases[] = {
        {"valid",
         {{"zone", "K"}, {"health", 0.5}, {"access", 0.25}, {"peak", 0.6}, {"low", 4}, {"high", 5}},
         Zone::COMMERCIAL,
         0.5,
         0.25,
         0.6,
         4,
         5},
        {"empty record", Json::object(), Zone::OFFICE, 0.8, 0.5, 0.0, 0, 0},
        {"health and access clamped",
         {{"health", 7.0}, {"access", -3.0}},
         Zone::OFFICE,
         1.0,
         0.0,
         0.0,
         0,
         0},
        {"unknown zone", {{"zone", "Q"}}, Zone::OFFICE, 0.8, 0.5, 0.0, 0, 0},
        {"depot is no district zone", {{"zone", "D"}}, Zone::OFFICE, 0.8, 0.5, 0.0, 0, 0},
        {"park", {{"zone", "P"}}, Zone::PARK, 0.8, 0.5, 0.0, 0, 0},
        {"not numbers",
         {{"health", "high"}, {"access", true}, {"peak", "x"}, {"low", "9"}},
         Zone::OFFICE,
         0.8,
         0.5,
         0.0,
         0,
         0},
        {"not finite", {{"health", nan}, {"peak", nan}}, Zone::OFFICE, 0.8, 0.5, 0.0, 0, 0},
        {"negative figures",
         {{"peak", -0.5}, {"low", -4}, {"high", -1}},
         Zone::OFFICE,
         0.8,
         0.5,
         0.0,
         0,
         0},
        {"counters keep their integer part",
         {{"low", 6.9}, {"high", 1e12}},
         Zone::OFFICE,
         0.8,
         0.5,
         0.0,
         6,
         static_cast<int>(SavedRange::DAYS)},
        // A day counter grows by one a day; at the int limit the next day would wrap it.
        {"counters never pass the game's age",
         {{"low", std::numeric_limits<int>::max()}, {"high", 9e18}},
         Zone::OFFICE,
         0.8,
         0.5,
         0.0,
         static_cast<int>(SavedRange::DAYS),
         static_cast<int>(SavedRange::DAYS)},
        {"peak is a share of the roads' capacity",
         {{"peak", 40.0}},
         Zone::OFFICE,
         0.8,
         0.5,
         1.0,
         0,
         0},
    };
    for (const auto& c : cases) {
        CityModel city;
        load(city, save_map());
        // This reference is read again after apply_dict, so the districts must be updated in place
        // and not rebuilt.
        District& d = *city.district(1);
        // Values other than the defaults, so that a field being kept can be told from one being
        // reset.
        d.access = 0.5;
        d.peak_congestion = 0.3;
        d.low_days = 2;
        d.high_days = 3;
        Json data = city.to_dict();
        data["districts"][1] = c.record;
        // A bad record at index 0 must neither change its own district nor stop the record after
        // it.
        data["districts"][0] = "not a record";  // skipped
        city.apply_dict(data);
        EXPECT_EQ(d.zone, c.zone) << c.name;
        EXPECT_DOUBLE_EQ(d.health, c.health) << c.name;
        EXPECT_DOUBLE_EQ(d.access, c.access) << c.name;
        EXPECT_DOUBLE_EQ(d.peak_congestion, c.peak) << c.name;
        EXPECT_EQ(d.low_days, c.low) << c.name;
        EXPECT_EQ(d.high_days, c.high) << c.name;
        EXPECT_EQ(city.district(0)->zone, Zone::RESIDENTIAL) << c.name;
        EXPECT_DOUBLE_EQ(city.district(0)->health, 0.8) << c.name;
    }
}

// A counter loaded at the int limit used to wrap on the next day of decay.
class CitySaveDaysTest : public LifeFixture {};

TEST_F(CitySaveDaysTest, ADecayingDistrictLoadedAtTheCounterLimitCountsOn) {
    start(homes_and_offices_map());
    fill_traffic();
    Json data = city.to_dict();
    data["districts"][0]["health"] = 0.1;
    // Loading cuts this down to SavedRange::DAYS, which leaves room for the daily increments that
    // follow.
    data["districts"][0]["low"] = std::numeric_limits<int>::max();
    city.apply_dict(data);
    run_to_day(95);  // past the grace, where health falls
    // The bound applies to loaded values only, so the counter may grow past it while running. A
    // wrapped counter would be negative and fail here.
    EXPECT_GT(district(0).low_days, static_cast<int>(SavedRange::DAYS));
    EXPECT_LT(district(0).health, Balance::DISTRICT_DECAY_THRESHOLD);
}

}  // namespace
