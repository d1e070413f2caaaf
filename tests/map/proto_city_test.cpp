// The map the game ships: what the campaign, the road build and the city
// expect of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "map/map_file.h"
#include "platform/file_io.h"
#include "platform/json_fields.h"

namespace {

// The map is loaded once and shared by all tests of the suite, which read it through a const
// reference. A failed load leaves no map, so each test asserts loaded->ok() before calling map().
class ProtoCity : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test, not before each one, so the file is
    // read and parsed a single time.
    static void SetUpTestSuite() {
        loaded = new MapLoadResult(
            MapFile::load(std::string(TEST_SOURCE_ASSET_DIR) + "/maps/proto_city.json"));
    }
    static void TearDownTestSuite() {
        delete loaded;
        loaded = nullptr;
    }
    // Valid only after a successful load; otherwise this dereferences null.
    const CityMapData& map() const { return *loaded->map; }

    static MapLoadResult* loaded;
};

MapLoadResult* ProtoCity::loaded = nullptr;

// Points exactly on the border count as inside.
bool inside_map(const CityMapData& map, Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= map.map_size.x && p.y <= map.map_size.y;
}

// Zero inside the polygon, otherwise the distance to the nearest edge. The modulo closes the ring:
// with four corners, i = 3 pairs corner 3 with corner 0.
double distance_to_polygon(Vec2 p, const std::vector<Vec2>& poly) {
    if (point_in_polygon(p, poly)) return 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < poly.size(); ++i)
        best = std::min(
            best, closest_point_on_segment(p, poly[i], poly[(i + 1) % poly.size()]).distance_to(p));
    return best;
}

Json load_translations(const char* name) {
    const ReadResult file = read_text_file(std::string(TEST_SOURCE_ASSET_DIR) + "/i18n/" + name);
    const auto doc = parse_json(file.text);
    // Text that does not parse becomes an empty object, so the growth test fails on each missing
    // key instead of dereferencing an empty result.
    return doc ? *doc : Json::object();
}

}  // namespace

TEST_F(ProtoCity, LoadsWithTheCityFrame) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    EXPECT_EQ(map().city_name, "Quelmora");
    EXPECT_EQ(map().map_size, (Vec2{2600, 1600}));
    EXPECT_TRUE(map().world_rect().has_point(map().camera_start));
}

TEST_F(ProtoCity, HasFortyNamedRoadsOfEveryType) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    std::map<int, int> per_type;
    std::set<std::string> names;
    for (const RoadPath* road : map().roads()) {
        EXPECT_FALSE(road->road_name.empty()) << road->path();
        EXPECT_GE(road->centerline().size(), 2u) << road->path();
        // A spacing of 32 gives about a quarter of the default's points, which lie 8 apart; both
        // ends of the road are still among them.
        for (Vec2 p : road->centerline(32)) EXPECT_TRUE(inside_map(map(), p)) << road->path();
        names.insert(road->road_name);
        ++per_type[road->road_type];
    }
    EXPECT_GE(names.size(), 40u);
    // The set drops repeats, so equal sizes mean that no two roads share a name.
    EXPECT_EQ(names.size(), map().roads().size()) << "every road has a name of its own";
    EXPECT_GE(per_type[0], 20);  // streets
    EXPECT_GE(per_type[1], 2);   // avenues carrying trams on their median
    EXPECT_GE(per_type[2], 4);   // one-way pairs
    EXPECT_GE(per_type[3], 2);   // roundabouts
}

TEST_F(ProtoCity, RoundaboutsAreClosedLoopsDrivenKeepingRight) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    for (const RoadPath* road : map().roads()) {
        if (road->road_type != 3) continue;
        const auto line = road->centerline();
        // Also keeps the division by line.size() - 1 below away from zero.
        ASSERT_GE(line.size(), 8u);
        EXPECT_LT(line.front().distance_to(line.back()), 1.0) << road->road_name;
        Vec2 centre;
        // The last sample is left out because it repeats the first on a closed loop and would pull
        // the average towards that spot.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) centre += line[i];
        centre /= double(line.size() - 1);
        // Keeping right, the island is on the driver's left: the right-hand
        // normal (-dy, dx) of the travel direction points away from the centre.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec2 d = line[i + 1] - line[i];
            // With y pointing down, a driver going up the screen has d = (0, -1) and right = (1,
            // 0). At 10 to the right of the centre the dot product is 10, so this direction
            // passes; the opposite one gives -10.
            const Vec2 right{-d.y, d.x};
            EXPECT_GT(right.dot(line[i] - centre), 0.0) << road->road_name << " sample " << i;
        }
    }
}

TEST_F(ProtoCity, TheRiverIsCrossedByAtLeastThreeBridges) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    const auto waters = map().waters();
    ASSERT_GE(waters.size(), 1u);
    int bridges = 0;
    for (const RoadPath* road : map().roads()) {
        const auto line = road->centerline();
        // A road counts as a bridge when at least one sample lies in water. It adds one however
        // often it crosses, and both its ends must be on land.
        bool wet = false;
        for (Vec2 p : line)
            for (const WaterArea* w : waters) wet = wet || point_in_polygon(p, w->map_polygon());
        bool ends_dry = true;
        for (const WaterArea* w : waters)
            ends_dry = ends_dry && !point_in_polygon(line.front(), w->map_polygon()) &&
                       !point_in_polygon(line.back(), w->map_polygon());
        if (wet) {
            EXPECT_TRUE(ends_dry) << road->road_name << " ends in the water";
            ++bridges;
        }
    }
    EXPECT_GE(bridges, 3);
}

TEST_F(ProtoCity, HasTwentyFiveZonesOfEveryKindAlongTheRoads) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    const auto zones = map().zones();
    EXPECT_GE(zones.size(), 25u);
    std::set<Zone> kinds;
    // The samples of all roads are gathered once, so the zone loop below need not sample every
    // road again for each zone.
    std::vector<Vec2> road_points;
    for (const RoadPath* road : map().roads()) {
        for (Vec2 p : road->centerline()) road_points.push_back(p);
    }
    for (const ZoneArea* zone : zones) {
        kinds.insert(zone->zone);
        EXPECT_FALSE(zone->area_name.empty());
        EXPECT_GE(zone->map_polygon().size(), 3u) << zone->area_name;
        // fabs makes the check independent of the sign of the area.
        EXPECT_GT(std::fabs(polygon_area(zone->map_polygon())), 1000.0) << zone->area_name;
        EXPECT_GE(zone->level, 1);
        EXPECT_LE(zone->level, 3);
        // Parks are excused only from the road distance; the checks above apply to them as well.
        if (zone->zone == Zone::PARK) continue;
        // Lots grow only along roads, so land that builds must touch one.
        double nearest = std::numeric_limits<double>::infinity();
        for (Vec2 p : road_points)
            nearest = std::min(nearest, distance_to_polygon(p, zone->map_polygon()));
        // The distance runs to samples 8 apart, not to the line between them, so it can come out
        // slightly larger than the true gap.
        EXPECT_LT(nearest, 20.0) << zone->area_name;
    }
    // The parser accepts zone numbers 0 to 4, so five different kinds means that each is used.
    EXPECT_EQ(kinds.size(), 5u);
}

TEST_F(ProtoCity, CampaignAreasExistUnderTheirExactNames) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    std::map<std::string, const ZoneArea*> by_name;
    for (const ZoneArea* zone : map().zones()) {
        // Looked up before the insertion below, which would otherwise make the count 1 for every
        // zone.
        EXPECT_EQ(by_name.count(zone->area_name), 0u) << "two areas named " << zone->area_name;
        by_name[zone->area_name] = zone;
    }
    // Must stop the test: operator[] on an absent name would insert a null pointer, and the lines
    // below would dereference it.
    ASSERT_EQ(by_name.count("Zugló"), 1u);
    ASSERT_EQ(by_name.count("Keleti lakótelep"), 1u);
    EXPECT_EQ(by_name["Zugló"]->zone, Zone::RESIDENTIAL);
    EXPECT_EQ(by_name["Keleti lakótelep"]->zone, Zone::RESIDENTIAL);
    EXPECT_EQ(by_name["Keleti lakótelep"]->level, 3);
}

TEST_F(ProtoCity, GrowthRunsFromFebruary2027Into2031WithTranslatedMessages) {
    ASSERT_TRUE(loaded->ok()) << loaded->error;
    const Json en = load_translations("en.json");
    const Json hu = load_translations("hu.json");
    // Starting from the opposite extremes lets the first step replace both values.
    int first = std::numeric_limits<int>::max(), last = 0, steps = 0;
    for (const ZoneArea* zone : map().zones()) {
        for (const GrowthStep& step : zone->growth) {
            ++steps;
            // Counts months with January as 0, so dates compare as plain numbers across years.
            // February 2027 is 2027 * 12 + 1 = 24325, and dividing by 12 gives the year back:
            // December 2031 is 24383, and 24383 / 12 is 2031.
            const int month_number = step.year * 12 + (step.month - 1);
            first = std::min(first, month_number);
            last = std::max(last, month_number);
            // The game starts on 1 January 2027, so January 2027 never begins during play.
            EXPECT_GE(month_number, 2027 * 12 + 1) << zone->area_name;
            EXPECT_NE(step.zone, Zone::PARK) << zone->area_name;
            ASSERT_FALSE(step.message_key.empty()) << zone->area_name;
            EXPECT_TRUE(en.contains(step.message_key)) << step.message_key;
            EXPECT_TRUE(hu.contains(step.message_key)) << step.message_key;
            // The EXPECT_TRUE checks above do not stop the test, so the keys are tested again
            // before they are looked up.
            if (en.contains(step.message_key) && hu.contains(step.message_key)) {
                // Equal texts in both languages are treated as a message that was not translated.
                EXPECT_NE(en[step.message_key], hu[step.message_key]) << step.message_key;
            }
        }
    }
    EXPECT_GE(steps, 8);
    EXPECT_EQ(first, 2027 * 12 + 1);  // February 2027
    EXPECT_EQ(last / 12, 2031);
}
