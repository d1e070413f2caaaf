/*
 * Loads small hand-built maps and checks the plots laid out along their roads. Plots stand in two
 * rows on both sides of an edge, with size and depth set by the zone found at a probe point, and
 * they must keep off roads, water, the map's outside and each other. The expected positions are
 * worked out from road width, gap and plot depth, so a change to any of these moves the numbers
 * here. Repeated loads must give identical lots and park trees.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "city/city_model.h"
#include "support/city_fixtures.h"

namespace {

constexpr double ROAD_Y = 302.0;

// Distance of a lot centre from the road, signed: positive to the right of
// the eastbound street (down the screen).
double offset_from_road(const Lot& lot) { return lot.center.y - ROAD_Y; }

// Here u is the plot's middle along the road, so the first plot spans x 90 to 130 and hangs over
// the road's end at 100. The last has u = 10 + 18 * 43 = 784; the next would be at 827, past 790.
TEST(CityLotsTest, LotsLineBothSidesOfAStreetInTwoRows) {
    CityModel city;
    load(city, straight_street_map());
    ASSERT_EQ(city.network().edges().size(), 1u);
    const RoadEdge& edge = *city.network().edges()[0];
    ASSERT_NEAR(edge.length(), 800.0, 1e-6);

    // Per row: u = 10, 53, ... while u < 790, i.e. 19 plots of 40 with 3 between.
    ASSERT_EQ(city.lots().size(), 4u * 19u);
    const double h = RoadTypes::total_width(RoadTypes::STREET) / 2.0;
    // With h = 17 the rows lie 38 and 77 pixels out: half the road, a gap of 3 and half the depth
    // of 36, then 36 + 3 more for the second row. Ids follow this order, both right-hand rows
    // before the left-hand ones.
    const double expected_offsets[] = {h + 3 + 18, h + 3 + 18 + 39, -(h + 3 + 18),
                                       -(h + 3 + 18 + 39)};
    for (std::size_t i = 0; i < city.lots().size(); ++i) {
        const Lot& lot = *city.lots()[i];
        const std::size_t group = i / 19, k = i % 19;
        SCOPED_TRACE(i);
        EXPECT_EQ(lot.id, static_cast<int>(i));
        EXPECT_NEAR(offset_from_road(lot), expected_offsets[group], 1e-6);
        EXPECT_NEAR(lot.center.x, 100.0 + 10.0 + 43.0 * k, 1e-6);
        EXPECT_NEAR(lot.rotation, 0.0, 1e-12);
        EXPECT_EQ(lot.size, (Vec2{40, 36}));
        EXPECT_EQ(lot.zone, Zone::RESIDENTIAL);
        EXPECT_EQ(lot.level, 1);
        EXPECT_EQ(lot.district, city.district(0));
        // The seed depends on the centre alone, so a plot at the same place gets the same seed on
        // every load.
        EXPECT_EQ(lot.seed_value, Lot::seed_of(lot.center));
    }
    // The district lists its lots in id order.
    ASSERT_EQ(city.district(0)->lots.size(), city.lots().size());
    for (std::size_t i = 0; i < city.lots().size(); ++i)
        EXPECT_EQ(city.district(0)->lots[i], city.lots()[i].get());
}

TEST(CityLotsTest, NoLotTouchesTheRoadOrAnotherLot) {
    CityModel city;
    load(city, MapBuilder()
                   .road({{100, 302}, {900, 302}}, RoadTypes::AVENUE, "Avenue")
                   .road({{500, 50}, {500, 560}}, RoadTypes::STREET, "Cross Street")
                   .road({{150, 120}, {450, 100}, {800, 140}}, RoadTypes::ONE_WAY, "Bend")
                   .zone(box(0, 0, 1000, 600))
                   .build());
    // With no lots the loops below would pass without testing anything.
    ASSERT_GT(city.lots().size(), 50u);
    for (const auto& lot : city.lots()) {
        const auto c = lot->corners();
        for (const Vec2& p : {c[0], c[1], c[2], c[3], lot->center})
            EXPECT_FALSE(city.is_on_road(p)) << lot->id;
        for (const auto& other : city.lots()) {
            if (other == lot) continue;
            EXPECT_FALSE(Lot::overlap(*lot, *other)) << lot->id << " and " << other->id;
        }
    }
}

// The road mask works in 4-pixel cells; a road lying on the cell grid must
// get the same plots as one between grid lines, and none may reach onto the
// road surface itself.
TEST(CityLotsTest, ARoadOnTheMaskGridGetsFullRowsOffItsSurface) {
    for (const double y : {300.0, 301.0, 302.0, 304.0}) {
        CityModel city;
        load(city, MapBuilder()
                       .road({{100, y}, {900, y}}, RoadTypes::STREET, "Main Street")
                       .zone(box(0, 0, 1000, 600))
                       .build());
        EXPECT_EQ(city.lots().size(), 4u * 19u) << "road at y " << y;
        const double half = RoadTypes::total_width(RoadTypes::STREET) / 2.0;
        for (const auto& lot : city.lots()) {
            // Measured from the road's own line and not through is_on_road, so rounding in the
            // mask cannot hide an overlap.
            for (const Vec2& p : lot->corners())
                EXPECT_GE(std::abs(p.y - y), half) << "lot " << lot->id << " y " << y;
        }
    }
}

struct TrimCase {
    double length;
    bool has_lots;
};

// Ten pixels are left out at both ends, so u starts at 10 and runs while u < length - 10. Length
// 20 asks for 10 < 10 and gives no plot; length 21 asks for 10 < 11 and gives one per row.
TEST(CityLotsTest, AnEdgeOfAtMostTwentyGetsNoLots) {
    for (const TrimCase c : {TrimCase{20.0, false}, TrimCase{21.0, true}}) {
        CityModel city;
        load(city, straight_street_map(c.length));
        ASSERT_EQ(city.network().edges().size(), 1u);
        EXPECT_EQ(!city.lots().empty(), c.has_lots) << c.length;
    }
}

TEST(CityLotsTest, ParksGetNoLotsAndEmptyLandGetsEmptyPlots) {
    CityModel city;
    load(city, MapBuilder()
                   .road({{50, 302}, {950, 302}})
                   .zone(box(0, 0, 500, 600), Zone::PARK, 1, "Park")
                   .zone(box(500, 0, 1000, 600), Zone::EMPTY, 3, "Field")
                   .build());
    EXPECT_TRUE(city.district(0)->lots.empty());
    ASSERT_FALSE(city.district(1)->lots.empty());
    for (const Lot* lot : city.district(1)->lots) {
        EXPECT_EQ(lot->zone, Zone::EMPTY);
        EXPECT_EQ(lot->size, (Vec2{44, 40}));
        EXPECT_EQ(lot->level, 1);  // the area's start level is for buildings only
        EXPECT_FALSE(lot->is_building());
        // Only the middle must lie in the field: a plot 44 wide may reach up to 22 pixels across
        // the border into the park.
        EXPECT_GE(lot->center.x, 500.0);
    }
    EXPECT_FALSE(city.district(1)->has_buildings());
    EXPECT_EQ(city.lots().size(), city.district(1)->lots.size());
}

TEST(CityLotsTest, OfficePlotsAreDeeperAndTakeTheStartLevel) {
    CityModel city;
    load(city, straight_street_map(800.0, Zone::OFFICE, 2));
    ASSERT_FALSE(city.lots().empty());
    const double h = RoadTypes::total_width(RoadTypes::STREET) / 2.0;
    for (const auto& lot : city.lots()) {
        EXPECT_EQ(lot->zone, Zone::OFFICE);
        EXPECT_EQ(lot->size, (Vec2{54, 50}));
        EXPECT_EQ(lot->level, 2);
        const double off = std::abs(offset_from_road(*lot));
        // Offices are 50 deep, so the rows lie at 17 + 3 + 25 = 45 and, 50 + 3 further out, at 98.
        EXPECT_TRUE(std::abs(off - (h + 3 + 25)) < 1e-6 || std::abs(off - (h + 3 + 25 + 53)) < 1e-6)
            << off;
    }
}

TEST(CityLotsTest, TheProbeAtHomeDepthChoosesTheDistrict) {
    // Shops begin 60 px below the street: a home plot's middle (17 + 3 + 18 = 38
    // below) is still in the homes district, so the first row there is
    // residential, while the second row's probe (77 below) falls among the shops.
    CityModel city;
    load(city, MapBuilder()
                   .road({{100, 302}, {900, 302}})
                   .zone(box(0, 0, 1000, 362), Zone::RESIDENTIAL, 1, "Homes")
                   .zone(box(0, 362, 1000, 600), Zone::COMMERCIAL, 1, "Shops")
                   .build());
    bool row0 = false, row1 = false;
    for (const auto& lot : city.lots()) {
        if (lot->center.y < ROAD_Y) continue;
        if (lot->center.y < ROAD_Y + 60) {
            row0 = true;
            EXPECT_EQ(lot->zone, Zone::RESIDENTIAL);
        } else {
            row1 = true;
            EXPECT_EQ(lot->zone, Zone::COMMERCIAL);
            // Once the probe has chosen the zone, the row is placed by that zone's own depth, as
            // if shops 42 deep filled the first row too: 17 + 3 + 21 + (42 + 3) = 86 below the
            // road. The near edge at 65 clears the homes, which end at 56.
            EXPECT_NEAR(lot->center.y, ROAD_Y + 17 + 3 + 21 + 45, 1e-6);
        }
    }
    EXPECT_TRUE(row0);
    EXPECT_TRUE(row1);
}

TEST(CityLotsTest, WaterAndTheMapEdgeKeepLotsOut) {
    CityModel city;
    // The map's north edge is 40 px above the street, so no plot fits there;
    // a pond covers the south side's first row between x = 300 and 500.
    load(city, MapBuilder({1000, 400})
                   .road({{100, 40}, {900, 40}})
                   .zone(box(0, 0, 1000, 400))
                   .water(box(300, 62, 500, 98))
                   .build());
    ASSERT_FALSE(city.lots().empty());
    bool behind_pond = false, beside_pond = false;
    for (const auto& lot : city.lots()) {
        // North of the street only y 0 to 20 is free, too little for a depth of 36.
        EXPECT_GT(lot->center.y, 40.0) << lot->id;
        for (const Vec2& c : lot->corners())
            EXPECT_FALSE(point_in_polygon(c, city.waters()[0])) << lot->id;
        // Plots are 40 wide, so a middle between 320 and 480 puts the whole plot within the pond's
        // 300 to 500. The first row spans y 60 to 96 and its far corners fall in the water; the
        // second starts at 99, just past the pond's edge at 98.
        const bool over_pond = lot->center.x > 320 && lot->center.x < 480;
        if (over_pond && lot->center.y > 98) behind_pond = true;
        if (over_pond && lot->center.y < 98) beside_pond = true;
    }
    EXPECT_TRUE(behind_pond);  // the second row stands behind the pond
    EXPECT_FALSE(beside_pond);
}

TEST(CityLotsTest, ZoneWithoutPointsKeepsItsDistrictAndLaterIdsStay) {
    CityModel city;
    load(city, MapBuilder()
                   .road({{100, 302}, {900, 302}})
                   .zone({}, Zone::OFFICE, 1, "Nowhere")
                   .zone(box(0, 0, 1000, 600), Zone::RESIDENTIAL, 1, "Homes")
                   .build());
    // District ids follow the order of the zones, so a zone without an outline must still take id
    // 0.
    ASSERT_EQ(city.districts().size(), 2u);
    EXPECT_EQ(city.district(0)->area_name, "Nowhere");
    EXPECT_EQ(city.district(0)->bounds, Rect2{});
    EXPECT_TRUE(city.district(0)->lots.empty());
    EXPECT_EQ(city.district(1)->id, 1);
    EXPECT_EQ(city.district(1)->area_name, "Homes");
    ASSERT_FALSE(city.lots().empty());
    for (const auto& lot : city.lots()) EXPECT_EQ(lot->district, city.district(1));
    // A district without an outline contains no point, so the lookup passes over it to the homes.
    EXPECT_EQ(city.district_at({0, 0}), city.district(1));
}

TEST(CityLotsTest, LoadingTheSameMapTwiceGivesTheSameLots) {
    auto make = [] {
        return MapBuilder()
            .road({{100, 302}, {900, 302}}, RoadTypes::AVENUE, "Avenue")
            .road({{500, 50}, {520, 300}, {480, 560}}, RoadTypes::STREET, "Cross Street")
            .zone(box(0, 0, 500, 600), Zone::RESIDENTIAL)
            .zone(box(500, 0, 1000, 600), Zone::COMMERCIAL, 2)
            .build();
    };
    CityModel a, b;
    load(a, make());
    load(b, make());
    ASSERT_EQ(a.lots().size(), b.lots().size());
    for (std::size_t i = 0; i < a.lots().size(); ++i) {
        // Compared exactly, without tolerance, since equal input must give equal results.
        // Districts are compared by id because the two cities own separate objects.
        EXPECT_EQ(a.lots()[i]->center, b.lots()[i]->center);
        EXPECT_EQ(a.lots()[i]->rotation, b.lots()[i]->rotation);
        EXPECT_EQ(a.lots()[i]->zone, b.lots()[i]->zone);
        EXPECT_EQ(a.lots()[i]->district->id, b.lots()[i]->district->id);
    }
    // Reloading the same city replaces everything rather than adding to it.
    const std::size_t before = a.lots().size();
    load(a, make());
    EXPECT_EQ(a.lots().size(), before);
}

TEST(CityLotsTest, ParkTreesStayInTheParkOffRoadsAndWater) {
    auto make = [] {
        return MapBuilder()
            .road({{0, 302}, {1000, 302}})
            .zone(box(100, 100, 700, 500), Zone::PARK, 1, "Park")
            .zone(box(700, 100, 900, 500), Zone::RESIDENTIAL)
            .water(box(200, 150, 300, 250))
            .build();
    };
    CityModel city;
    load(city, make());
    const District& park = *city.district(0);
    // At most one tree per 700 square pixels of the park's box, each a candidate.
    ASSERT_GT(city.park_trees().size(), 100u);
    // The box holds 600 * 400 = 240000 square pixels, and integer division by 700 allows at most
    // 342 trees; the road and the pond inside the park lower the real number.
    EXPECT_LE(city.park_trees().size(), static_cast<std::size_t>(600 * 400 / 700));
    for (const ParkTree& t : city.park_trees()) {
        EXPECT_TRUE(park.contains(t.point));
        EXPECT_FALSE(city.is_on_road(t.point));
        // Points 10 pixels above and below are probed too, so a tree keeps some distance from the
        // street instead of merely having its middle off it.
        EXPECT_FALSE(city.is_on_road(t.point + Vec2{0, 10}));
        EXPECT_FALSE(city.is_on_road(t.point - Vec2{0, 10}));
        EXPECT_FALSE(point_in_polygon(t.point, city.waters()[0]));
        EXPECT_GE(t.radius, 8.0);
        EXPECT_LT(t.radius, 14.0);
    }
    CityModel again;
    load(again, make());
    // The scatter must repeat itself: a second city loaded from the same map has the same trees.
    EXPECT_EQ(again.park_trees(), city.park_trees());
}

}  // namespace
