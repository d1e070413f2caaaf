/*
 * Builds small map trees in code and checks what they report: geometry in map coordinates, lists
 * of roads, zones and waters, zone codes, and node paths. A point starts in its node's local space
 * and passes through that node's transform and then each parent's, until the root or a node
 * without a transform ends the chain. add_child() takes ownership and returns a reference to the
 * added node, which the tests go on editing in place. Map coordinates are read after the
 * transforms are set.
 */
#include "map/city_map_data.h"

#include <gtest/gtest.h>

#include <numbers>

#include "map/map_folder.h"
#include "map/map_group.h"

namespace {

// Both curve handles are zero, so the road is a straight segment and its centreline needs no
// points between the ends. The name is copied, not moved, because it serves as node name and road
// name alike.
std::unique_ptr<RoadPath> straight_road(std::string name, Vec2 a, Vec2 b) {
    auto road = std::make_unique<RoadPath>(name);
    road->road_name = name;
    road->curve.points = {{a, {}, {}}, {b, {}, {}}};
    return road;
}

void expect_near(Vec2 got, Vec2 want) {
    // A tolerance is needed because the quarter turn uses a floating-point pi, whose cosine is not
    // exactly zero.
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

}  // namespace

TEST(MapTransforms, NestedGroupsGiveMapCoordinatesAndTheRootTransformIsIgnored) {
    CityMapData map;
    map.transform->position = {1000, 1000};  // moving the root moves nothing
    map.transform->rotation = 1.0;
    auto& outer = map.add_child(std::make_unique<MapGroup>("outer"));
    outer.transform->position = {100, 50};
    outer.transform->rotation = std::numbers::pi / 2;  // quarter turn: (x, y) -> (-y, x)
    auto& inner = outer.add_child(std::make_unique<MapGroup>("inner"));
    inner.transform->position = {10, 0};
    // Scale applies before the group's own offset: the road's x of 5 becomes 10 and then 10 + 10 =
    // 20. The other order would give (5 + 10) * 2 = 30.
    inner.transform->scale = {2, 2};
    auto& road = inner.add_child(straight_road("r", {0, 0}, {5, 0}));
    road.transform->position = {0, 3};

    // local (0,0) -> road (0,3) -> inner (10 + 0, 6) -> outer rotated (-6, 10) + (100, 50)
    const auto line = road.centerline(100.0);
    // Fatal, so that a wrong count stops the test before the indexing below.
    ASSERT_EQ(line.size(), 2u);
    expect_near(line[0], {94, 60});
    // local (5,0) -> (5,3) -> (20,6) -> (-6,20) + (100,50)
    expect_near(line[1], {94, 70});
    // Asking the root itself gives the point back unchanged, despite its offset of 1000 and its
    // rotation.
    expect_near(map.to_map({7, 7}), {7, 7});
}

TEST(MapTransforms, ANodeWithoutTransformEndsTheChain) {
    CityMapData map;
    auto& far = map.add_child(std::make_unique<MapGroup>("far"));
    // Far enough to show up at once: if this offset leaked through the folder, the first corner
    // would be (520, 530) instead of (20, 30).
    far.transform->position = {500, 500};
    auto& folder = far.add_child(std::make_unique<MapFolder>("plain"));
    auto& near_group = folder.add_child(std::make_unique<MapGroup>("near"));
    near_group.transform->position = {20, 30};
    auto& zone = near_group.add_child(std::make_unique<ZoneArea>("z"));
    zone.polygon = {{0, 0}, {10, 0}, {10, 10}};

    // The folder and the group above it contribute nothing.
    const auto poly = zone.map_polygon();
    ASSERT_EQ(poly.size(), 3u);
    expect_near(poly[0], {20, 30});
    expect_near(poly[1], {30, 30});
    expect_near(poly[2], {30, 40});
    EXPECT_FALSE(folder.transform.has_value());
}

TEST(MapTransforms, WaterPolygonKeepsStoredOrderInMapCoordinates) {
    CityMapData map;
    auto& g = map.add_child(std::make_unique<MapGroup>("g"));
    // The negative y scale mirrors the shape and so reverses its winding. The points must still
    // match the stored ones index by index, as in (2, 2) -> (6, -2), with no reordering to restore
    // the direction.
    g.transform->scale = {3, -1};
    auto& water = g.add_child(std::make_unique<WaterArea>("w"));
    water.polygon = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    const auto poly = water.map_polygon();
    ASSERT_EQ(poly.size(), 4u);
    expect_near(poly[0], {3, -1});
    expect_near(poly[1], {6, -1});
    expect_near(poly[2], {6, -2});
    expect_near(poly[3], {3, -2});
}

TEST(MapLists, DepthFirstPreOrderWithZoneBelowARoadFoundAfterIt) {
    CityMapData map;
    auto& roads = map.add_child(std::make_unique<MapFolder>("roads"));
    auto& first = roads.add_child(straight_road("first", {0, 0}, {10, 0}));
    // A zone placed below a road node, then a road below that zone.
    auto& hidden_zone = first.add_child(std::make_unique<ZoneArea>("under road"));
    hidden_zone.add_child(straight_road("under zone", {0, 5}, {10, 5}));
    // Added as a sibling of "first", so it is listed after everything below "first", including the
    // road two levels down under the zone.
    roads.add_child(straight_road("second", {0, 10}, {10, 10}));
    auto& zones = map.add_child(std::make_unique<MapGroup>("zones"));
    zones.add_child(std::make_unique<ZoneArea>("later zone"));
    zones.add_child(std::make_unique<WaterArea>("lake"));

    std::vector<std::string> road_names, zone_names, water_names;
    for (const RoadPath* r : map.roads()) road_names.push_back(r->name);
    for (const ZoneArea* z : map.zones()) zone_names.push_back(z->name);
    for (const WaterArea* w : map.waters()) water_names.push_back(w->name);
    EXPECT_EQ(road_names, (std::vector<std::string>{"first", "under zone", "second"}));
    EXPECT_EQ(zone_names, (std::vector<std::string>{"under road", "later zone"}));
    EXPECT_EQ(water_names, (std::vector<std::string>{"lake"}));
}

TEST(MapLists, RoadsWithoutEnoughPointsAreListedButGiveNoCentreline) {
    CityMapData map;
    auto& no_curve = map.add_child(std::make_unique<RoadPath>("none"));
    auto& one_point = map.add_child(std::make_unique<RoadPath>("one"));
    // One point short of a segment. Such roads still appear in roads(), so code walking that list
    // has to expect an empty centreline.
    one_point.curve.points = {{{5, 5}, {}, {}}};
    EXPECT_EQ(map.roads().size(), 2u);
    EXPECT_TRUE(no_curve.centerline().empty());
    EXPECT_TRUE(one_point.centerline().empty());
}

TEST(ZoneArea, CodesFollowTheZoneOrder) {
    const std::pair<Zone, std::string_view> cases[] = {{Zone::RESIDENTIAL, "L"},
                                                       {Zone::OFFICE, "I"},
                                                       {Zone::COMMERCIAL, "K"},
                                                       {Zone::PARK, "P"},
                                                       {Zone::EMPTY, "."}};
    for (const auto& [zone, code] : cases) {
        ZoneArea area;
        area.zone = zone;
        EXPECT_EQ(area.zone_code(), code);
        // The table is indexed by the enum's integer value, so reordering either Zone or CODES
        // alone breaks the match.
        EXPECT_EQ(ZoneArea::CODES[static_cast<int>(zone)], code);
        EXPECT_EQ(zone_from_code(code), zone);
    }
    // A value outside the enum falls back to the code of EMPTY, so writing a zone does not fail.
    // Reading is strict instead: an unknown number or code gives no zone at all.
    EXPECT_EQ(zone_code(static_cast<Zone>(9)), ".");
    EXPECT_FALSE(zone_from_number(5).has_value());
    EXPECT_FALSE(zone_from_code("D").has_value());
}

// Depot ground is a plot's zone the game lays, never one a map or a district names.
TEST(ZoneCodes, DepotGroundReadsBackOnlyAsAPlotsZone) {
    EXPECT_EQ(zone_code(Zone::DEPOT), "D");
    EXPECT_EQ(lot_zone_from_code("D"), Zone::DEPOT);
    EXPECT_FALSE(zone_from_code("D").has_value());
    EXPECT_FALSE(zone_from_number(static_cast<int>(Zone::DEPOT)).has_value());
    // Round trip over the values below ZONE_COUNT: the code written for a plot's zone must read
    // back as that same zone.
    for (int i = 0; i < ZONE_COUNT; ++i) {
        const Zone zone = static_cast<Zone>(i);
        EXPECT_EQ(lot_zone_from_code(zone_code(zone)), zone) << i;
    }
    // Matching is exact: the empty string, doubled letters and lower case are all refused rather
    // than read as EMPTY.
    for (const char* code : {"", "X", "l", "LL", "DD", "d"})
        EXPECT_FALSE(lot_zone_from_code(code).has_value()) << code;
    EXPECT_TRUE(is_building_zone(Zone::COMMERCIAL));
    EXPECT_FALSE(is_building_zone(Zone::DEPOT));
    EXPECT_FALSE(is_building_zone(Zone::PARK));
}

TEST(ZoneArea, DefaultsMatchAFreshArea) {
    ZoneArea area;
    EXPECT_EQ(area.zone, Zone::RESIDENTIAL);
    EXPECT_EQ(area.level, 1);
    const GrowthStep step;
    EXPECT_EQ(step.year, 2027);
    EXPECT_EQ(step.month, 2);
    EXPECT_TRUE(step.message_key.empty());
}

TEST(MapNode, PathNamesEveryNodeFromTheRoot) {
    CityMapData map("City");
    auto& folder = map.add_child(std::make_unique<MapFolder>("Roads"));
    folder.add_child(std::make_unique<RoadPath>("a"));
    // Without a name, the path falls back to the node's type and its zero-based place among its
    // siblings: "a" is child 0, so this one becomes RoadPath[1].
    auto& unnamed = folder.add_child(std::make_unique<RoadPath>());
    EXPECT_EQ(unnamed.path(), "City/Roads/RoadPath[1]");
    EXPECT_EQ(folder.children()[0]->path(), "City/Roads/a");
    EXPECT_EQ(unnamed.parent(), &folder);
}
