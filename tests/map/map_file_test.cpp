/*
 * Feeds JSON map documents to MapFile and checks both outcomes: a map whose nodes are reached
 * through roads(), zones() and waters(), or a null map with an error text. Most of the faulty
 * nodes are wrapped by with_roads, so the paths in the expected messages begin with City/Roads.
 * Writing is checked by reading the output back, once through text in memory and once through a
 * file on disk. The limits on nesting and on reported problems are taken from MapFile's own
 * constants, so these tests follow when those change.
 */
#include "map/map_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "map/map_folder.h"
#include "map/map_group.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

// A map document named "City" whose only child is a folder "Roads" holding the given nodes.
std::string with_roads(const std::string& nodes) {
    // nodes is pasted in verbatim: one object, several joined by commas, or deliberately wrong
    // ones. The frame itself is accepted by the parser, so a reported problem comes from nodes.
    return R"({"type": "CityMapData", "name": "City", "format": 1, "children": [)"
           R"({"type": "Folder", "name": "Roads", "children": [)" +
           nodes + "]}]}";
}

// A valid road from (0, 0) to (100, 0). The handles are offsets from their own point, so the
// control points are (10, 0) and (90, 0) and the curve stays straight.
const char* GOOD_ROAD =
    R"({"type": "RoadPath", "name": "Main", "road_type": 1, "road_name": "Fő út",
    "curve": [{"position": [0, 0], "out": [10, 0]}, {"position": [100, 0], "in": [-10, 0]}]})";

}  // namespace

// The nodes sit in a group moved by 100 in x, which separates the two kinds of coordinates: fields
// keep the numbers as written, while centerline() and map_polygon() give positions on the map.
TEST(MapFile, ReadsEveryKindOfNode) {
    const std::string text = R"({
        "type": "CityMapData", "name": "City", "format": 1, "city_name": "Testváros",
        "map_size": [800, 600], "camera_start": [400, 300],
        "children": [
            {"type": "Group", "name": "East", "transform": {"position": [100, 0], "rotation": 0, "scale": [1, 1]},
             "children": [
                )" + std::string(GOOD_ROAD) +
                             R"(,
                {"type": "ZoneArea", "name": "Z", "zone": 2, "level": 3, "area_name": "Zugló",
                 "polygon": [[0, 0], [50, 0], [50, 50]],
                 "growth": [{"year": 2028, "month": 5, "zone": 1, "level": 2, "message_key": "GROWTH_X"}]},
                {"type": "WaterArea", "name": "Lake", "polygon": [[0, 100], [10, 100], [10, 110]]}
             ]}
        ]})";
    // The second argument is the source name that parse puts in front of its messages; no file of
    // that name is opened.
    const MapLoadResult result = MapFile::parse(text, "test.json");
    // This has to be an ASSERT: on failure map is null and the dereference below would crash the
    // test run.
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.error.empty());
    const CityMapData& map = *result.map;
    EXPECT_EQ(map.city_name, "Testváros");
    EXPECT_EQ(map.map_size, (Vec2{800, 600}));
    EXPECT_EQ(map.camera_start, (Vec2{400, 300}));

    ASSERT_EQ(map.roads().size(), 1u);
    const RoadPath& road = *map.roads()[0];
    EXPECT_EQ(road.road_type, 1);
    EXPECT_EQ(road.road_name, "Fő út");
    ASSERT_EQ(road.curve.points.size(), 2u);
    // Handles are offsets and are stored as written, so the group's shift of 100 does not appear
    // in them.
    EXPECT_EQ(road.curve.points[0].out, (Vec2{10, 0}));
    EXPECT_EQ(road.curve.points[1].in, (Vec2{-10, 0}));
    EXPECT_EQ(road.centerline().front(), (Vec2{100, 0}));  // moved by the group

    ASSERT_EQ(map.zones().size(), 1u);
    const ZoneArea& zone = *map.zones()[0];
    // The document stores kinds as numbers: 2 reads as COMMERCIAL here, and the 1 in the growth
    // step below reads as OFFICE.
    EXPECT_EQ(zone.zone, Zone::COMMERCIAL);
    EXPECT_EQ(zone.level, 3);
    EXPECT_EQ(zone.area_name, "Zugló");
    ASSERT_EQ(zone.growth.size(), 1u);
    EXPECT_EQ(zone.growth[0], (GrowthStep{2028, 5, Zone::OFFICE, 2, "GROWTH_X"}));
    ASSERT_EQ(map.waters().size(), 1u);
    // The lake's second point is (10, 100) in its own coordinates; the group adds (100, 0), giving
    // (110, 100).
    EXPECT_EQ(map.waters()[0]->map_polygon()[1], (Vec2{110, 100}));
}

TEST(MapFile, MissingFieldsTakeTheirDefaults) {
    // The zone spells out its polygon because that field has no default: a zone without one is
    // refused. The road can do without a curve and even a name.
    const MapLoadResult result = MapFile::parse(with_roads(
        R"({"type": "RoadPath"}, {"type": "ZoneArea", "polygon": [[0,0],[1,0],[1,1]], "growth": [{}]})"));
    ASSERT_TRUE(result.ok()) << result.error;
    const CityMapData& map = *result.map;
    // The default city name is fixed. It is not taken from the root's "name", which is "City"
    // here.
    EXPECT_EQ(map.city_name, "Quelmora");
    EXPECT_EQ(map.map_size, (Vec2{2600, 1600}));
    EXPECT_EQ(map.camera_start, (Vec2{1100, 800}));
    EXPECT_EQ(map.roads()[0]->road_type, 0);
    // A road without a curve is valid and gives an empty centerline, so callers must check before
    // using front() or back().
    EXPECT_TRUE(map.roads()[0]->centerline().empty());
    EXPECT_EQ(map.zones()[0]->zone, Zone::RESIDENTIAL);
    // An empty growth record is accepted and equals a default-built GrowthStep.
    EXPECT_EQ(map.zones()[0]->growth[0], GrowthStep{});
}

// Builds a tree of group, road, folder and zone in code, writes it and reads it back. Most fields
// get values other than their defaults, so a field lost on the way shows up as a difference.
TEST(MapFile, WrittenMapsReadBackTheSame) {
    CityMapData map("Saved");
    map.city_name = "Quelmora";
    // 10.5 and 20.25 are exact in binary, as are the transform numbers below, so the comparisons
    // do not depend on how decimals are rounded.
    map.camera_start = {10.5, 20.25};
    // add_child takes over the node and returns a reference to it inside the tree, so group, road,
    // folder and zone can be filled in afterwards and stay valid as long as map does.
    auto& group = map.add_child(std::make_unique<MapGroup>("Turned"));
    // With a rotation and an uneven scale together, the result depends on the order in which they
    // are applied. Losing or mixing up a part would move the points compared below.
    group.transform = Transform2D{{30, 40}, 0.25, {2, 0.5}};
    auto& road = group.add_child(std::make_unique<RoadPath>("R"));
    road.road_type = 3;
    road.road_name = "Kör";
    // Each point is position, in handle, out handle. The first has only an out handle, the second
    // only an in handle, and the last has neither.
    road.curve.points = {{{0, 0}, {}, {5, 5}}, {{40, 0}, {-5, 5}, {}}, {{40, 40}, {}, {}}};
    auto& folder = group.add_child(std::make_unique<MapFolder>("Plain"));
    auto& zone = folder.add_child(std::make_unique<ZoneArea>("Z"));
    zone.zone = Zone::EMPTY;
    zone.area_name = "Déli kertek";
    zone.polygon = {{0, 0}, {9, 0}, {9, 9}};
    zone.growth = {GrowthStep{2029, 3, Zone::RESIDENTIAL, 2, "GROWTH_DELI_KERTEK"}};

    const MapLoadResult back = MapFile::parse(MapFile::to_text(map));
    ASSERT_TRUE(back.ok()) << back.error;
    // Comparing the two JSON forms covers whatever to_json writes, names and nesting included. The
    // next lines compare the geometry through the nodes themselves.
    EXPECT_EQ(MapFile::to_json(*back.map), MapFile::to_json(map));
    // The points are compared exactly, so numbers must be written with enough digits to read back
    // as the same double.
    EXPECT_EQ(back.map->roads()[0]->centerline(), road.centerline());
    EXPECT_EQ(back.map->zones()[0]->map_polygon(), zone.map_polygon());
    // The zone's parent is the folder. It must come back with no transform at all, not with an
    // identity one, since the parser refuses a "transform" on a folder.
    EXPECT_FALSE(back.map->zones()[0]->parent()->transform.has_value());
}

TEST(MapFile, SavesAndLoadsAFile) {
    const test_support::TempFolder folder("map_file_test");
    const std::filesystem::path dir = folder.path() / "maps";  // made by the save
    CityMapData map("M");
    map.add_child(std::make_unique<WaterArea>("W")).polygon = {{0, 0}, {5, 0}, {0, 5}};
    std::string error;
    // save reports failure through its return value and puts the reason in error, which is printed
    // if the assertion fails.
    ASSERT_TRUE(MapFile::save(dir / "m.json", map, &error)) << error;
    const MapLoadResult loaded = MapFile::load(dir / "m.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.map->waters().size(), 1u);

    // By now the save has created the folder, so only the file is absent. That must give a failed
    // result naming the file, not an exception.
    const MapLoadResult missing = MapFile::load(dir / "nothing.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_THAT(missing.error, HasSubstr("nothing.json"));
    EXPECT_THAT(missing.error, HasSubstr("not found"));
}

// Each case is one document and the pieces its message must contain. A node is named by the path
// of names from the root, as in City/Roads/Main. One without a usable name gets its type and an
// index from 0: after GOOD_ROAD, the unnamed road is RoadPath[1].
TEST(MapFile, MalformedInputNamesTheNodeAndTheField) {
    struct Case {
        // Printed with a failure, because all cases share the same assertion lines.
        const char* what;
        std::string text;
        // Each piece is searched for on its own, so a case can fix the path and field without
        // fixing the rest of the sentence.
        std::vector<std::string> expected;
    };
    // Points and growth steps count from 0 too, so "curve point 1" is the second. The last case
    // shows that distance is judged after group transforms: polygon point 1 has x = 1, and a scale
    // of 1e6 takes it to 1000000, while point 0 stays at the origin.
    const Case cases[] = {
        {"not JSON", "{\"type\": ", {"bad.json: is not valid JSON"}},
        {"root not a record", "[1, 2]", {"root", "must be a record"}},
        {"wrong root type",
         R"({"type": "Group", "format": 1})",
         {"\"type\" must be \"CityMapData\""}},
        {"unknown format",
         R"({"type": "CityMapData", "name": "City", "format": 2})",
         {"City: \"format\" must be 1"}},
        {"missing format",
         R"({"type": "CityMapData", "name": "City"})",
         {"City: \"format\" is missing"}},
        {"map size",
         R"({"type": "CityMapData", "name": "City", "format": 1, "map_size": [-5, 100]})",
         {"City: \"map_size\""}},
        {"camera start",
         R"({"type": "CityMapData", "name": "City", "format": 1, "camera_start": "middle"})",
         {"City: \"camera_start\" must be a pair"}},
        {"unknown root field",
         R"({"type": "CityMapData", "name": "City", "format": 1, "size": 3})",
         {"City: \"size\" is not a field"}},
        {"road type out of range",
         with_roads(R"({"type": "RoadPath", "name": "Main", "road_type": 7})"),
         {"City/Roads/Main: \"road_type\" must be a whole number from 0 to 3, not 7"}},
        {"road type not whole",
         with_roads(R"({"type": "RoadPath", "name": "Main", "road_type": 1.5})"),
         {"City/Roads/Main: \"road_type\""}},
        {"road name not text",
         with_roads(R"({"type": "RoadPath", "name": "Main", "road_name": 12})"),
         {"City/Roads/Main: \"road_name\" must be text"}},
        {"curve point without position",
         with_roads(
             R"({"type": "RoadPath", "name": "Main", "curve": [{"position": [0, 0]}, {"in": [1, 1]}]})"),
         {"City/Roads/Main curve point 1: \"position\" is missing"}},
        {"curve handle mistyped",
         with_roads(
             R"({"type": "RoadPath", "name": "Main", "curve": [{"position": [0, 0], "in": ["a", 1]}]})"),
         {"City/Roads/Main curve point 0: \"in\" must be a pair"}},
        {"curve not a list",
         with_roads(R"({"type": "RoadPath", "name": "Main", "curve": {"position": [0, 0]}})"),
         {"City/Roads/Main: \"curve\" must be a list"}},
        {"misspelt road field",
         with_roads(R"({"type": "RoadPath", "name": "Main", "raod_type": 1})"),
         {"City/Roads/Main: \"raod_type\" is not a field"}},
        {"zone out of range",
         with_roads(
             R"({"type": "ZoneArea", "name": "Z", "zone": 5, "polygon": [[0,0],[1,0],[1,1]]})"),
         {"City/Roads/Z: \"zone\" must be a whole number from 0 to 4, not 5"}},
        {"level out of range",
         with_roads(
             R"({"type": "ZoneArea", "name": "Z", "level": 0, "polygon": [[0,0],[1,0],[1,1]]})"),
         {"City/Roads/Z: \"level\" must be a whole number from 1 to 3"}},
        {"zone of two points",
         with_roads(R"({"type": "ZoneArea", "name": "Z", "polygon": [[0,0],[1,0]]})"),
         {"City/Roads/Z: \"polygon\" needs at least 3 points, has 2"}},
        {"zone without polygon",
         with_roads(R"({"type": "ZoneArea", "name": "Z"})"),
         {"City/Roads/Z: \"polygon\" is missing"}},
        {"polygon point mistyped",
         with_roads(R"({"type": "WaterArea", "name": "Lake", "polygon": [[0,0],[1,0],[1]]})"),
         {"City/Roads/Lake: \"polygon\" point 2 must be a pair"}},
        {"growth month",
         with_roads(
             R"({"type": "ZoneArea", "name": "Z", "polygon": [[0,0],[1,0],[1,1]], "growth": [{"month": 13}]})"),
         {"City/Roads/Z growth step 0: \"month\" must be a whole number from 1 to 12, not 13"}},
        {"growth extra field",
         with_roads(
             R"({"type": "ZoneArea", "name": "Z", "polygon": [[0,0],[1,0],[1,1]], "growth": [{"msg": "x"}]})"),
         {"City/Roads/Z growth step 0: \"msg\" is not a field"}},
        {"growth step not a record",
         with_roads(
             R"({"type": "ZoneArea", "name": "Z", "polygon": [[0,0],[1,0],[1,1]], "growth": [3]})"),
         {"City/Roads/Z growth step 0 must be a record"}},
        {"unknown node type",
         with_roads(R"({"type": "Bridge", "name": "B"})"),
         {"City/Roads/B: \"type\" must be one of"}},
        {"node without type",
         with_roads(R"({"name": "B"})"),
         {"City/Roads/B: \"type\" is missing"}},
        {"second root",
         with_roads(R"({"type": "CityMapData", "name": "Inner"})"),
         {"City/Roads/Inner: \"type\" \"CityMapData\" may only be the root"}},
        {"folder with transform",
         with_roads(R"({"type": "Folder", "name": "F", "transform": {}})"),
         {"City/Roads/F: \"transform\" is not allowed"}},
        {"transform rotation mistyped",
         with_roads(R"({"type": "Group", "name": "G", "transform": {"rotation": "fast"}})"),
         {"City/Roads/G transform: \"rotation\" must be a finite number"}},
        {"transform field unknown",
         with_roads(R"({"type": "Group", "name": "G", "transform": {"angle": 1}})"),
         {"City/Roads/G transform: \"angle\" is not a field"}},
        {"children not a list",
         with_roads(R"({"type": "Group", "name": "G", "children": {}})"),
         {"City/Roads/G: \"children\" must be a list"}},
        {"unnamed node",
         with_roads(std::string(GOOD_ROAD) + R"(, {"type": "RoadPath", "road_type": -1})"),
         {"City/Roads/RoadPath[1]: \"road_type\""}},
        {"name not text",
         with_roads(R"({"type": "Group", "name": 5})"),
         {"City/Roads/Group[0]: \"name\" must be text"}},
        {"point far outside the map",
         with_roads(
             R"({"type": "RoadPath", "name": "Main", "curve": [{"position": [0, 0]}, {"position": [1e7, 0]}]})"),
         {"City/Roads/Main: \"curve\" point 1 or its handles lie far outside the map"}},
        {"moved far outside by a group",
         with_roads(
             R"({"type": "Group", "name": "G", "transform": {"scale": [1e6, 1]}, "children": [
             {"type": "WaterArea", "name": "Lake", "polygon": [[0,0],[1,0],[1,1]]}]})"),
         {"City/Roads/G/Lake: \"polygon\" point 1 lies far outside the map"}},
    };
    for (const Case& c : cases) {
        const MapLoadResult result = MapFile::parse(c.text, "bad.json");
        EXPECT_FALSE(result.ok()) << c.what;
        // A refused document yields no map at all, not one holding the nodes that were read before
        // the problem.
        EXPECT_EQ(result.map, nullptr) << c.what;
        for (const std::string& piece : c.expected)
            EXPECT_THAT(result.error, HasSubstr(piece)) << c.what;
    }
}

// Parsing goes on after a bad node: the faults in A and B are independent and both must be
// reported in one pass.
TEST(MapFile, ReportsEveryProblemOnItsOwnLine) {
    const MapLoadResult result = MapFile::parse(
        with_roads(
            R"({"type": "RoadPath", "name": "A", "road_type": 9}, {"type": "RoadPath", "name": "B", "road_name": []})"),
        "two.json");
    ASSERT_FALSE(result.ok());
    // Comparing the whole text fixes what substrings leave open: document order, the source name
    // on each line, the offending value quoted at the end, and no newline after the last line.
    EXPECT_EQ(result.error,
              "two.json: City/Roads/A: \"road_type\" must be a whole number from 0 to 3, not 9\n"
              "two.json: City/Roads/B: \"road_name\" must be text, not []");
}

TEST(MapFile, DeepNestingIsRefusedWithoutRecursingWithoutEnd) {
    std::string nodes = R"({"type": "Group", "name": "g"})";
    // Each pass wraps the text so far in another group, from the inside out. With the innermost
    // one that makes MAX_DEPTH + 6 groups, over the limit whether or not the root and the folder
    // count.
    for (int i = 0; i < MapFile::MAX_DEPTH + 5; ++i)
        nodes = R"({"type": "Group", "name": "g", "children": [)" + nodes + "]}";
    const MapLoadResult result = MapFile::parse(with_roads(nodes));
    EXPECT_FALSE(result.ok());
    EXPECT_THAT(result.error, HasSubstr("nested too deeply"));
}

TEST(MapFile, LongProblemListsAreCut) {
    std::string nodes;
    // Each road has exactly one fault, type 9 where 0 to 3 is allowed; the absent name is no
    // problem. That gives MAX_REPORTED_PROBLEMS + 7 problems.
    for (int i = 0; i < MapFile::MAX_REPORTED_PROBLEMS + 7; ++i) {
        // The comma goes before every node but the first. A trailing one would be invalid JSON and
        // give a single syntax error instead of the list.
        if (i) nodes += ",";
        nodes += R"({"type": "RoadPath", "road_type": 9})";
    }
    const MapLoadResult result = MapFile::parse(with_roads(nodes), "many.json");
    ASSERT_FALSE(result.ok());
    // The limit's worth of problem lines plus one closing line for the remaining 7 are joined by
    // exactly MAX_REPORTED_PROBLEMS newlines.
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'),
              MapFile::MAX_REPORTED_PROBLEMS);
    EXPECT_THAT(result.error, HasSubstr("and 7 more problems"));
}

TEST(MapFile, QuotedValuesAreShortenedOnCharacterBoundaries) {
    std::string long_text = "x";  // puts the cut in the middle of a two-byte letter
    // Thirty two-byte letters after the "x" make 61 bytes. The letters start at odd offsets, so a
    // cut after an even number of bytes would split one.
    for (int i = 0; i < 30; ++i) long_text += "ő";
    // Text where a number belongs makes the message quote the value, which is how the long string
    // gets into the error.
    const MapLoadResult result = MapFile::parse(
        with_roads(R"({"type": "RoadPath", "name": "A", "road_type": ")" + long_text + "\"}"));
    ASSERT_FALSE(result.ok());
    EXPECT_THAT(result.error, HasSubstr("...")) << result.error;
    // Every multi-byte sequence in the message is complete.
    const std::string& e = result.error;
    // Walks the message one UTF-8 character at a time, stepping by the length its first byte
    // announces.
    for (std::size_t i = 0; i < e.size();) {
        const unsigned char c = static_cast<unsigned char>(e[i]);
        // The top bits of the first byte give the length: 0xC5, which starts "ő", shifted right by
        // 5 is 6, so two bytes. Anything not matched as one, two or three counts as four.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        // Catches a character cut off at the very end, and keeps e[i + k] below within the string.
        ASSERT_LE(i + len, e.size());
        // Following bytes have the form 10xxxxxx. For "ő" the second byte is 0x91, and 0x91 & 0xC0
        // is 0x80.
        for (std::size_t k = 1; k < len; ++k)
            ASSERT_EQ(static_cast<unsigned char>(e[i + k]) & 0xC0, 0x80) << "at byte " << i;
        i += len;
    }
}
