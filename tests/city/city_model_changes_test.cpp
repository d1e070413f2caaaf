/*
 * Checks which edits a loaded city accepts and how it reports them. Tests load a small one-street
 * map, attach a counter to the redraw and highlight signals where these matter, and then edit
 * lots, districts or the selection. Lot and growth edits aimed at null or at another city's
 * objects must change nothing and stay silent.
 */
#include <gtest/gtest.h>

#include "city/city_model.h"
#include "support/city_fixtures.h"

namespace {

// The callbacks capture this, so a counter must stay where it was built. Tests declare it after
// its city, so it is destroyed first.
struct Counter {
    int redraws = 0, highlights = 0;
    Connection a, b;
    explicit Counter(CityModel& city)
        : a(city.redraw_needed.connect([this] { ++redraws; })),
          b(city.highlight_changed.connect([this] { ++highlights; })) {}
};

TEST(CityChangesTest, LoadingAsksForOneRedraw) {
    CityModel city;
    Counter counter(city);
    load(city, straight_street_map());
    EXPECT_EQ(counter.redraws, 1);
    EXPECT_EQ(city.revision(), 1u);
}

// Every call asks for a redraw, even when the clamped level does not change: after 0, a request
// for -4 gives 0 again and still counts.
TEST(CityChangesTest, LotLevelIsClampedAndRedraws) {
    CityModel city;
    load(city, straight_street_map());
    Counter counter(city);
    Lot* lot = city.lot(5);
    const struct { int asked, got; } cases[] = {{2, 2}, {3, 3}, {0, 0}, {-4, 0}, {9, 3}};
    int n = 0;
    for (const auto& c : cases) {
        city.set_lot_level(lot, c.asked);
        EXPECT_EQ(lot->level, c.got) << c.asked;
        EXPECT_EQ(counter.redraws, ++n);
    }
}

TEST(CityChangesTest, ChangesToAnotherCitysLotsAreIgnored) {
    CityModel city, other;
    load(city, straight_street_map());
    load(other, straight_street_map());
    Counter counter(city);
    // Both cities come from the same map, so this city has a lot 0 of its own; ownership, not the
    // id, must decide.
    Lot* foreign = other.lot(0);
    city.set_lot_level(foreign, 3);
    city.set_lot_depot(foreign, true);
    city.set_lot_level(nullptr, 3);
    city.apply_growth(other.district(0), GrowthStep{});
    city.apply_growth(nullptr, GrowthStep{});
    EXPECT_EQ(foreign->level, 1);
    EXPECT_EQ(foreign->zone, Zone::RESIDENTIAL);
    EXPECT_EQ(counter.redraws, 0);
}

TEST(CityChangesTest, DepotGroundAndItsDemolition) {
    CityModel city;
    load(city, straight_street_map(800.0, Zone::RESIDENTIAL, 3));
    Lot* lot = city.lot(0);
    ASSERT_EQ(lot->level, 3);
    // Becoming depot ground discards level 3, and the former zone is not remembered, so removing
    // the depot leaves plain empty ground.
    city.set_lot_depot(lot, true);
    EXPECT_EQ(lot->zone, Zone::DEPOT);
    EXPECT_EQ(lot->level, 1);
    EXPECT_FALSE(lot->is_building());
    EXPECT_EQ(lot->district, city.district(0));  // stays in its district
    city.set_lot_depot(lot, false);
    EXPECT_EQ(lot->zone, Zone::EMPTY);  // the homes do not come back
    EXPECT_EQ(lot->level, 1);
    // A growth step of the district covers the empty ground again.
    city.apply_growth(city.district(0), GrowthStep{2027, 5, Zone::RESIDENTIAL, 2, ""});
    EXPECT_EQ(lot->zone, Zone::RESIDENTIAL);
    EXPECT_EQ(lot->level, 2);
}

TEST(CityChangesTest, GrowthTurnsEmptyAndSameZoneLotsOnly) {
    CityModel city;
    load(city, straight_street_map());
    District* d = city.district(0);
    Lot* empty = city.lot(0);
    Lot* home = city.lot(1);
    Lot* depot = city.lot(2);
    Lot* shop = city.lot(3);
    Lot* tall_shop = city.lot(4);
    city.set_lot_depot(empty, true);
    city.set_lot_depot(empty, false);  // now "." at level 1
    city.set_lot_depot(depot, true);
    shop->zone = Zone::COMMERCIAL;
    tall_shop->zone = Zone::COMMERCIAL;
    tall_shop->level = 3;
    Counter counter(city);
    // The district takes the step's zone as a whole, while its lots differ: empty ground and the
    // level 1 shop go to level 2, homes and depots keep their zone, and the level 3 shop stays as
    // it is. One redraw covers the whole step.
    city.apply_growth(d, GrowthStep{2027, 3, Zone::COMMERCIAL, 2, "MSG_GROWTH"});
    EXPECT_EQ(d->zone, Zone::COMMERCIAL);
    EXPECT_EQ(empty->zone, Zone::COMMERCIAL);
    EXPECT_EQ(empty->level, 2);
    EXPECT_EQ(home->zone, Zone::RESIDENTIAL);
    EXPECT_EQ(home->level, 1);
    EXPECT_EQ(depot->zone, Zone::DEPOT);
    EXPECT_EQ(shop->level, 2);
    EXPECT_EQ(tall_shop->level, 3);  // never lowered
    EXPECT_EQ(counter.redraws, 1);
}

TEST(CityChangesTest, HighlightAcceptsOnlyOwnDistricts) {
    CityModel city, other;
    load(city, straight_street_map());
    load(other, straight_street_map());
    Counter counter(city);
    city.set_highlighted(city.district(0));
    EXPECT_EQ(city.highlighted(), city.district(0));
    // A foreign district counts as no selection, so this call replaces the earlier choice and
    // signals it: own, foreign, own and null make four.
    city.set_highlighted(other.district(0));
    EXPECT_EQ(city.highlighted(), nullptr);
    city.set_highlighted(city.district(0));
    city.set_highlighted(nullptr);
    EXPECT_EQ(city.highlighted(), nullptr);
    EXPECT_EQ(counter.highlights, 4);
    // Reloading drops the selection, which points into the old city.
    city.set_highlighted(city.district(0));
    load(city, straight_street_map());
    EXPECT_EQ(city.highlighted(), nullptr);
    EXPECT_EQ(counter.highlights, 6);
}

TEST(CityChangesTest, DisposeCutsTheLinks) {
    CityModel city;
    load(city, straight_street_map());
    city.dispose();
    // Queries must still answer after disposal; the point (200, 302) lay on the street before.
    EXPECT_TRUE(city.lots().empty());
    EXPECT_TRUE(city.districts().empty());
    EXPECT_TRUE(city.network().edges().empty());
    EXPECT_FALSE(city.is_on_road({200, 302}));
    EXPECT_TRUE(city.lots_near({200, 302}, 300).empty());
}

}  // namespace
