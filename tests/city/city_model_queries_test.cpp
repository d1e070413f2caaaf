/*
 * Checks how a CityModel answers questions by point, radius, id and name, both before a map is
 * loaded and after. Tests that need a map build a fresh one, because loading takes ownership of
 * it. Expected figures come straight from the coordinates in two_district_map or from a plain scan
 * over the city's lots, so moving a street or zone in that map changes results in several tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "city/city_model.h"
#include "support/city_fixtures.h"

namespace {

// Ordered comparisons with NaN are false, so a check that only rejects values below or above a
// limit would let it through. The cases using it require an empty or negative answer.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

std::unique_ptr<CityMapData> two_district_map() {
    // A crossing of two streets, homes west of x = 500 and offices east of it,
    // with a small overlapping district listed after the homes.
    return MapBuilder()
        .road({{50, 302}, {950, 302}}, RoadTypes::STREET, "East Street")
        .road({{500, 30}, {500, 570}}, RoadTypes::STREET, "North Street")
        .zone(box(0, 0, 500, 600), Zone::RESIDENTIAL, 1, "West")
        .zone(box(500, 0, 1000, 600), Zone::OFFICE, 1, "East")
        .zone(box(400, 400, 600, 500), Zone::COMMERCIAL, 1, "Overlap")
        .build();
}

TEST(CityQueriesTest, EmptyCityAnswersEmpty) {
    CityModel city;
    EXPECT_FALSE(city.is_loaded());
    EXPECT_EQ(city.district_at({10, 10}), nullptr);
    EXPECT_TRUE(city.lots_near({10, 10}, 500).empty());
    EXPECT_FALSE(city.is_on_road({10, 10}));
    EXPECT_EQ(city.lot(0), nullptr);
    EXPECT_EQ(city.district(0), nullptr);
    EXPECT_EQ(city.to_dict()["lots"].size(), 0u);
}

// Ids follow the order of the zone calls: West 0, East 1, Overlap 2. As a right edge lies outside,
// x = 500 belongs to East alone and x = 1000 to no district.
TEST(CityQueriesTest, DistrictAtTakesTheFirstContainingDistrict) {
    CityModel city;
    load(city, two_district_map());
    struct Case {
        Vec2 point;
        int district;  // -1: none
    } cases[] =
        {
            {{100, 100}, 0},  {{700, 100}, 1},   {{499.9, 100}, 0},
            {{500, 100}, 1},                    // right edge of West is out
            {{450, 450}, 0},  {{550, 450}, 1},  // the overlap is listed later, so it never wins
            {{-1, 100}, -1},  {{1000, 100}, -1}, {{1200, 700}, -1},
            {{NaN, 100}, -1}, {{INF, INF}, -1},
        };
    for (const auto& c : cases) {
        const District* d = city.district_at(c.point);
        EXPECT_EQ(d ? d->id : -1, c.district) << c.point.x << ", " << c.point.y;
    }
}

TEST(CityQueriesTest, LookupsByIdOutOfRangeAnswerNone) {
    CityModel city;
    load(city, two_district_map());
    ASSERT_FALSE(city.lots().empty());
    // An id is also the position in the list, so the count itself is the first id past the end.
    const int lots = static_cast<int>(city.lots().size());
    const int districts = static_cast<int>(city.districts().size());
    EXPECT_EQ(city.lot(lots - 1), city.lots().back().get());
    EXPECT_EQ(city.district(districts - 1), city.districts().back().get());
    for (int id : {-1, lots, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(city.lot(id), nullptr) << id;
    }
    for (int id : {-1, districts, std::numeric_limits<int>::max()})
        EXPECT_EQ(city.district(id), nullptr) << id;
    EXPECT_EQ(city.district_named("East"), city.district(1));
    EXPECT_EQ(city.district_named("Nowhere"), nullptr);
}

TEST(CityQueriesTest, LotsNearMatchesAFullScanInGridOrder) {
    CityModel city;
    load(city, two_district_map());
    // Enough lots are needed for the order and radius checks below to mean something.
    ASSERT_GT(city.lots().size(), 40u);
    for (const auto& [point, radius] :
         {std::pair{Vec2{500, 302}, 170.0}, std::pair{Vec2{250, 250}, 450.0},
          std::pair{Vec2{-300, -300}, 500.0}, std::pair{Vec2{900, 550}, 64.0}}) {
        const std::vector<Lot*> near = city.lots_near(point, radius);
        // Filled in list order, which is id order, so it can be compared with the sorted result.
        // Comparing whole lists also catches a lot returned twice.
        std::vector<int> expected;
        for (const auto& lot : city.lots()) {
            // Distance is measured to the lot's centre, not its nearest edge, and a centre exactly
            // on the radius counts.
            if (lot->center.distance_to(point) <= radius) expected.push_back(lot->id);
        }
        std::vector<int> got;
        for (const Lot* lot : near) got.push_back(lot->id);
        std::vector<int> got_sorted = got;
        std::sort(got_sorted.begin(), got_sorted.end());
        EXPECT_EQ(got_sorted, expected) << point.x << ", " << point.y << " r " << radius;
        // Rows top to bottom, cells left to right, ids within a cell.
        auto key = [](const Lot* l) {
            // Cells are 64 wide and the row comes first: a centre at (600, 50) is in row 0 and
            // precedes one at (10, 70) in row 1, although its column is higher.
            return std::tuple{std::floor(l->center.y / 64), std::floor(l->center.x / 64), l->id};
        };
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end(),
                                   [&](const Lot* a, const Lot* b) { return key(a) < key(b); }));
    }
}

TEST(CityQueriesTest, LotsNearEdgeCases) {
    CityModel city;
    load(city, two_district_map());
    const Lot& lot = *city.lots()[3];
    // A zero radius still finds the lot, since its own distance of 0 is within it.
    const std::vector<Lot*> exact = city.lots_near(lot.center, 0.0);
    EXPECT_THAT(exact, ::testing::Contains(city.lots()[3].get()));
    EXPECT_TRUE(city.lots_near(lot.center, -1.0).empty());
    EXPECT_TRUE(city.lots_near(lot.center, NaN).empty());
    EXPECT_TRUE(city.lots_near({NaN, 0}, 100).empty());
    // An infinite radius is treated as invalid and finds nothing, while a huge finite one finds
    // every lot. A caller that wants them all must pass a finite number.
    EXPECT_TRUE(city.lots_near(lot.center, INF).empty());
    EXPECT_EQ(city.lots_near({500, 300}, 1e9).size(), city.lots().size());
}

TEST(CityQueriesTest, RoadMaskMarksRoadsAndJunctions) {
    CityModel city;
    load(city, two_district_map());
    const RoadNode* junction = nullptr;
    for (const auto& n : city.network().nodes()) {
        // Only the crossing joins four road pieces; the street ends have degree 1.
        if (n->degree() == 4) junction = n.get();
    }
    ASSERT_NE(junction, nullptr);
    // The diagonal case below steps one pixel in from the rim, which needs a disc to step into.
    ASSERT_GT(junction->radius, 0.0);
    // Mask size: ceil(size / 4) + 1 each way.
    EXPECT_EQ(city.road_mask().width(), 251);
    // 600 / 4 + 1 = 151 rows, just as 1000 / 4 + 1 = 251 columns.
    EXPECT_EQ(city.road_mask().height(), 151);
    // The offset (r - 1, r - 1) / sqrt(2) has length r - 1, so that point lies one pixel inside
    // the disc. Points beyond the map must answer false and not take the value of the nearest mask
    // cell.
    struct Case {
        Vec2 point;
        bool on_road;
    } cases[] = {
        {{200, 302}, true},
        {{200, 302 + 17}, true},  // the sidewalk's outer edge
        {{200, 302 + 24}, false},
        {{200, 302 - 24}, false},
        // Within the junction disc but outside both street capsules.
        {junction->position +
             Vec2{junction->radius - 1, junction->radius - 1} * (1 / std::sqrt(2.0)),
         true},
        {{100, 100}, false},
        {{-2, 302}, false},
        {{1100, 302}, false},
        {{NaN, 302}, false},
        {{INF, 302}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(city.is_on_road(c.point), c.on_road) << c.point.x << ", " << c.point.y;
}

TEST(CityQueriesTest, WorldRectAndCameraComeFromTheMap) {
    CityModel city;
    auto map = two_district_map();
    // Both fields have to be set before the move, as the test no longer owns the map afterwards.
    map->map_size = {1200, 700};
    map->camera_start = {300, 200};
    load(city, std::move(map));
    EXPECT_EQ(city.get_world_rect(), (Rect2{{0, 0}, {1200, 700}}));
    EXPECT_EQ(city.camera_start(), (Vec2{300, 200}));
    EXPECT_EQ(city.map_size(), (Vec2{1200, 700}));
}

TEST(CityQueriesTest, LoadMapFromFileReportsFailuresAndKeepsTheCity) {
    CityModel city;
    load(city, two_district_map());
    // Counted before the failing call, to show that a file that cannot be read leaves the loaded
    // lots in place.
    const std::size_t lots = city.lots().size();
    const CityLoadResult missing =
        city.load_map(std::filesystem::path("/nonexistent/nowhere.json"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_EQ(city.lots().size(), lots);
}

TEST(CityQueriesTest, RoadsWithoutPointsAreSkipped) {
    CityModel city;
    load(city, MapBuilder()
                   .road({}, RoadTypes::AVENUE, "Nothing")
                   .road({{300, 300}}, RoadTypes::AVENUE, "Just a point")
                   .road({{100, 302}, {900, 302}}, RoadTypes::STREET, "Main Street")
                   .zone(box(0, 0, 1000, 600))
                   .build());
    // Stops the test before edges()[0] is read if no edge was built. One point gives no length to
    // drive along, so it yields no edge either.
    ASSERT_EQ(city.network().edges().size(), 1u);
    EXPECT_EQ(city.network().edges()[0]->road_name, "Main Street");
}

}  // namespace
