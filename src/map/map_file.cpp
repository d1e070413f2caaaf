/*
 * Turns a JSON map document into a tree of map nodes, and such a tree back into JSON text. Loading
 * goes through load, parse and from_json, where one MapFileReader walks the document top down and
 * gathers problems, carrying on past most of them. A map is handed back only if that list stays
 * empty; otherwise the joined problems become the error. The check for far-off points runs last
 * because it needs the finished tree. Saving goes through node_json and write_pretty, and whatever
 * node_json leaves out must be what the reader's defaults restore.
 */
#include "map/map_file.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "map/map_folder.h"
#include "map/map_group.h"
#include "platform/file_io.h"

// Collects the problems of one document while it is turned into nodes. Every
// problem names the node by its path of names and the field at fault, so a map
// author can find it without a debugger.
struct MapFileReader {
    // from_json fills these two fields by position, so their order matters.
    std::string source;
    std::vector<std::string> problems;

    // With source "a.json", where "Town/Main" and field "curve" the line starts a.json: Town/Main:
    // "curve" and then goes on with what. An empty field drops the quoted part, for problems that
    // concern the record as a whole.
    void problem(const std::string& where, std::string_view field, const std::string& what) {
        std::string line = source + ": " + where;
        if (!field.empty()) line += ": \"" + std::string(field) + "\"";
        line += " " + what;
        problems.push_back(std::move(line));
    }

    static std::string shown(const Json& v) {
        std::string text = dump_json(v);
        // Sizes are in bytes: 40 or fewer stay whole, longer text keeps at most 37 plus three
        // dots. text[cut] is the first byte dropped, so the cut moves back while that is a
        // continuation byte. With a three-byte character at bytes 36 to 38, cut goes from 37 to 36
        // and the whole character is dropped.
        if (text.size() > 40) {
            // Cut on a character boundary so the message stays valid UTF-8.
            std::size_t cut = 37;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text = text.substr(0, cut) + "...";
        }
        return text;
    }

    // Accepts any number with a whole value, however it is written: 3 and 3.0 both give 3, while
    // 3.5, true and "3" give nothing.
    static std::optional<std::int64_t> whole(const Json& v) {
        if (v.is_number_integer()) {
            // An unsigned value above INT64_MAX would turn negative when read as a signed one, so
            // it is refused before the conversion.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
                return std::nullopt;
            return v.get<std::int64_t>();
        }
        // The bound lies just below 2^53, about 9.007e15, beyond which a double can no longer hold
        // every whole number. The finite test and the bound also keep the cast within the range of
        // std::int64_t.
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15)
                return std::int64_t(d);
        }
        return std::nullopt;
    }

    // Whole numbers count as well, so 5 reads as 5.0. Infinity and NaN are refused, so each
    // coordinate and rotation read through here is finite.
    static std::optional<double> real(const Json& v) {
        if (!v.is_number()) return std::nullopt;
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }

    // Exactly two entries are required; a third one makes the value invalid instead of being
    // dropped.
    static std::optional<Vec2> pair(const Json& v) {
        if (!v.is_array() || v.size() != 2) return std::nullopt;
        const auto x = real(v[0]);
        const auto y = real(v[1]);
        if (!x || !y) return std::nullopt;
        return Vec2{*x, *y};
    }

    // Anything outside `allowed` is most likely a misspelt field, whose value
    // would otherwise be dropped without a word.
    void check_keys(const Json& obj, const std::string& where,
                    std::initializer_list<std::string_view> allowed) {
        // Each unknown key gets its own problem, so several misspellings show up in one run. The
        // known fields are still read afterwards, but a single unknown key is enough for from_json
        // to refuse the map.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (std::string_view k : allowed) known = known || it.key() == k;
            if (!known) problem(where, it.key(), "is not a field of this node");
        }
    }

    // Shares its contract with the text and pair readers below: an absent field is no problem and
    // leaves out at its default, while a bad value is reported and also leaves out untouched, so
    // reading can go on with a usable value.
    void read_int_field(const Json& obj, const std::string& where, const char* key, std::int64_t lo,
                        std::int64_t hi, int& out) {
        // This test has to come first, because operator[] on a const Json must not be given a key
        // that is absent.
        if (!obj.contains(key)) return;
        const auto v = whole(obj[key]);
        if (!v || *v < lo || *v > hi) {
            problem(where, key,
                    "must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not " + shown(obj[key]));
            return;
        }
        // The range was checked on 64 bits, so the narrowing loses nothing as long as lo and hi
        // themselves fit an int.
        out = int(*v);
    }

    void read_text_field(const Json& obj, const std::string& where, const char* key,
                         std::string& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_string()) {
            problem(where, key, "must be text, not " + shown(obj[key]));
            return;
        }
        out = obj[key].get<std::string>();
    }

    void read_pair_field(const Json& obj, const std::string& where, const char* key, Vec2& out) {
        if (!obj.contains(key)) return;
        const auto v = pair(obj[key]);
        if (!v) {
            problem(where, key, "must be a pair of finite numbers [x, y], not " + shown(obj[key]));
            return;
        }
        out = *v;
    }

    // Unlike the optional fields, an absent polygon is a problem. Zone areas and waters both
    // depend on this.
    void read_polygon(const Json& obj, const std::string& where, std::vector<Vec2>& out) {
        if (!obj.contains("polygon")) {
            problem(where, "polygon", "is missing");
            return;
        }
        const Json& list = obj["polygon"];
        if (!list.is_array()) {
            problem(where, "polygon", "must be a list of points, not " + shown(list));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto p = pair(list[i]);
            if (!p) {
                problem(where, "polygon",
                        "point " + std::to_string(i) +
                            " must be a pair of finite numbers [x, y], not " + shown(list[i]));
                // Stopping at the first bad point also skips the count below, which would
                // otherwise complain about points that are there but could not be read. Points
                // already in out do no harm, since the recorded problem keeps the map from being
                // returned.
                return;
            }
            out.push_back(*p);
        }
        // An outline of fewer than three points encloses nothing, and the city
        // needs a first point for a district's bounds.
        if (out.size() < 3)
            problem(where, "polygon", "needs at least 3 points, has " + std::to_string(out.size()));
    }

    void read_transform(const Json& obj, const std::string& where, MapNode& node) {
        if (!obj.contains("transform")) return;
        const Json& t = obj["transform"];
        // The node itself says whether it may have a transform: an empty optional means it may
        // not. The node must therefore come from make_node with that already settled.
        if (!node.transform) {
            problem(where, "transform", "is not allowed: a folder has no transform");
            return;
        }
        if (!t.is_object()) {
            problem(where, "transform", "must be a record, not " + shown(t));
            return;
        }
        const std::string at = where + " transform";
        check_keys(t, at, {"position", "rotation", "scale"});
        // Starts from a fresh Transform2D, so fields left out take its defaults. node_json omits a
        // zero position, a zero rotation and a scale of (1, 1), so a saved map reads back
        // unchanged only while those are the defaults.
        Transform2D tr;
        read_pair_field(t, at, "position", tr.position);
        read_pair_field(t, at, "scale", tr.scale);
        if (t.contains("rotation")) {
            const auto r = real(t["rotation"]);
            if (!r)
                problem(at, "rotation",
                        "must be a finite number (radians), not " + shown(t["rotation"]));
            else
                tr.rotation = *r;
        }
        node.transform = tr;
    }

    void read_curve(const Json& obj, const std::string& where, RoadPath& road) {
        if (!obj.contains("curve")) return;  // a road may have no curve; it then builds nothing
        const Json& list = obj["curve"];
        if (!list.is_array()) {
            problem(where, "curve", "must be a list of points, not " + shown(list));
            return;
        }
        // The index in a message is the position in the file's list, even when earlier entries
        // were skipped. An empty list or a single point is accepted here; such a curve has no
        // segments.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string at = where + " curve point " + std::to_string(i);
            if (!entry.is_object()) {
                problem(at, "",
                        "must be a record {\"position\", \"in\", \"out\"}, not " + shown(entry));
                continue;
            }
            check_keys(entry, at, {"position", "in", "out"});
            CurvePoint cp;
            // Only the position is required. When it is absent, read_pair_field returns without a
            // second message and the point is still added at its default position, so the
            // remaining points are checked in the same run.
            if (!entry.contains("position")) problem(at, "position", "is missing");
            read_pair_field(entry, at, "position", cp.position);
            read_pair_field(entry, at, "in", cp.in);
            read_pair_field(entry, at, "out", cp.out);
            road.curve.points.push_back(cp);
        }
    }

    void read_growth(const Json& obj, const std::string& where, ZoneArea& zone) {
        if (!obj.contains("growth")) return;
        const Json& list = obj["growth"];
        if (!list.is_array()) {
            problem(where, "growth", "must be a list of growth steps, not " + shown(list));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string at = where + " growth step " + std::to_string(i);
            if (!entry.is_object()) {
                problem(at, "", "must be a record, not " + shown(entry));
                continue;
            }
            check_keys(entry, at, {"year", "month", "zone", "level", "message_key"});
            GrowthStep step;
            // read_int_field writes an int, so the zone passes through one. Seeding it with the
            // step's own zone keeps that default when the field is absent or bad, and the cast
            // back below only ever sees the default or a number from 0 to ZONE_COUNT - 1.
            int zone_number = int(step.zone);
            read_int_field(entry, at, "year", 1, 9999, step.year);
            read_int_field(entry, at, "month", 1, 12, step.month);
            read_int_field(entry, at, "zone", 0, ZONE_COUNT - 1, zone_number);
            read_int_field(entry, at, "level", 1, 3, step.level);
            read_text_field(entry, at, "message_key", step.message_key);
            step.zone = static_cast<Zone>(zone_number);
            zone.growth.push_back(step);
        }
    }

    // These names must equal what MapNode::kind_name returns, because node_json writes that as the
    // type. A new kind needs an entry here, a case in read_kind_fields and node_json, and a
    // mention in the message of read_children. Null means the type is unknown.
    std::unique_ptr<MapNode> make_node(std::string_view type) {
        if (type == "Group") return std::make_unique<MapGroup>();
        if (type == "Folder") return std::make_unique<MapFolder>();
        if (type == "RoadPath") return std::make_unique<RoadPath>();
        if (type == "ZoneArea") return std::make_unique<ZoneArea>();
        if (type == "WaterArea") return std::make_unique<WaterArea>();
        return nullptr;
    }

    // Gives a node its step in the path: its name if that is non-empty text, else its type and
    // list index, so an unnamed third child of type RoadPath becomes RoadPath[2]. It runs before
    // the entry is known to be an object, hence the test for that.
    static std::string label(const Json& obj, std::string_view fallback_type, std::size_t index) {
        if (obj.is_object() && obj.contains("name") && obj["name"].is_string()) {
            std::string n = obj["name"].get<std::string>();
            if (!n.empty()) return n;
        }
        return std::string(fallback_type) + "[" + std::to_string(index) + "]";
    }

    // check_keys sees the whole record, so each list has to repeat the shared fields, even those
    // that read_children handles. The casts rely on kind() matching the class that make_node
    // created.
    void read_kind_fields(const Json& obj, const std::string& where, MapNode& node) {
        switch (node.kind()) {
            case MapNodeKind::GROUP:
            case MapNodeKind::FOLDER:
                check_keys(obj, where, {"type", "name", "transform", "children"});
                break;
            case MapNodeKind::ROAD: {
                check_keys(
                    obj, where,
                    {"type", "name", "transform", "children", "road_type", "road_name", "curve"});
                auto& road = static_cast<RoadPath&>(node);
                read_int_field(obj, where, "road_type", 0, 3, road.road_type);
                read_text_field(obj, where, "road_name", road.road_name);
                read_curve(obj, where, road);
                break;
            }
            case MapNodeKind::ZONE: {
                check_keys(obj, where,
                           {"type", "name", "transform", "children", "zone", "level", "area_name",
                            "polygon", "growth"});
                auto& zone = static_cast<ZoneArea&>(node);
                int zone_number = int(zone.zone);
                read_int_field(obj, where, "zone", 0, ZONE_COUNT - 1, zone_number);
                zone.zone = static_cast<Zone>(zone_number);
                read_int_field(obj, where, "level", 1, 3, zone.level);
                read_text_field(obj, where, "area_name", zone.area_name);
                read_polygon(obj, where, zone.polygon);
                read_growth(obj, where, zone);
                break;
            }
            case MapNodeKind::WATER: {
                check_keys(obj, where, {"type", "name", "transform", "children", "polygon"});
                read_polygon(obj, where, static_cast<WaterArea&>(node).polygon);
                break;
            }
            // The root's fields are read by read_root, and make_node builds no CityMapData, so
            // nothing is left to do here.
            case MapNodeKind::CITY_MAP:
                break;
        }
    }

    // Adds the listed nodes to parent in file order, each followed by its own subtree. An entry
    // that cannot become a node is reported and skipped together with everything below it, so
    // problems inside it only appear once the entry itself is right.
    void read_children(const Json& obj, const std::string& where, MapNode& parent, int depth) {
        if (!obj.contains("children")) return;
        const Json& list = obj["children"];
        if (!list.is_array()) {
            problem(where, "children", "must be a list of nodes, not " + shown(list));
            return;
        }
        // The root's list is read at depth 1, so the limit counts the root as a level: with a
        // limit of 3, the root, its children and their children are accepted, and a "children"
        // list on the last of these is refused, even an empty one. This also bounds the recursion
        // here and in later walks over the tree.
        if (depth >= MapFile::MAX_DEPTH) {
            problem(where, "children",
                    "are nested too deeply (more than " + std::to_string(MapFile::MAX_DEPTH) +
                        " levels)");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            std::string type_text = "node";
            if (entry.is_object() && entry.contains("type") && entry["type"].is_string())
                type_text = entry["type"].get<std::string>();
            const std::string at = where + "/" + label(entry, type_text, i);
            if (!entry.is_object()) {
                problem(at, "", "must be a record, not " + shown(entry));
                continue;
            }
            if (!entry.contains("type")) {
                problem(at, "type", "is missing");
                continue;
            }
            if (type_text == "CityMapData") {
                problem(at, "type", "\"CityMapData\" may only be the root");
                continue;
            }
            // A type that is not text gives null as well, so it ends in the same message as an
            // unknown name. entry["type"] may be read here because its absence was ruled out
            // above.
            std::unique_ptr<MapNode> node =
                entry["type"].is_string() ? make_node(type_text) : nullptr;
            if (!node) {
                problem(at, "type",
                        "must be one of \"Group\", \"Folder\", \"RoadPath\", \"ZoneArea\", "
                        "\"WaterArea\", not " +
                            shown(entry["type"]));
                continue;
            }
            read_text_field(entry, at, "name", node->name);
            read_transform(entry, at, *node);
            read_kind_fields(entry, at, *node);
            // The tree takes over the node and the local pointer is given up, so its children are
            // read through the returned reference.
            MapNode& added = parent.add_child(std::move(node));
            read_children(entry, at, added, depth + 1);
        }
    }

    // Far-off points are authoring mistakes (a lost sign, a missing decimal
    // point) and would make the road builder and the city work over absurd
    // areas, so anything beyond one map size outside the map is refused.
    void check_extent(const CityMapData& map) {
        // The margin is the longer side, applied in both directions: a map of 2600 by 1600 allows
        // x from -2600 to 5200 and y from -2600 to 4200.
        const Rect2 allowed = map.world_rect().grow(std::max(map.map_size.x, map.map_size.y));
        // Comparisons with NaN are false, so a point whose transform overflowed to NaN counts as
        // outside, as an infinite one does.
        auto inside = [&](Vec2 p) {
            return p.x >= allowed.position.x && p.x <= allowed.end().x &&
                   p.y >= allowed.position.y && p.y <= allowed.end().y;
        };
        for (const RoadPath* road : map.roads()) {
            for (std::size_t i = 0; i < road->curve.points.size(); ++i) {
                const CurvePoint& cp = road->curve.points[i];
                // Handles are relative to their point, so they are added to it before the
                // transform. A Bezier segment stays within the hull of its four control points, so
                // testing these is enough to keep the whole curve inside the rectangle.
                if (!inside(road->to_map(cp.position)) ||
                    !inside(road->to_map(cp.position + cp.in)) ||
                    !inside(road->to_map(cp.position + cp.out))) {
                    problem(
                        road->path(), "curve",
                        "point " + std::to_string(i) + " or its handles lie far outside the map");
                    // One report per road is enough; the next road is still checked. The return in
                    // check_polygon does the same for polygons.
                    break;
                }
            }
        }
        auto check_polygon = [&](const MapNode& node, const std::vector<Vec2>& polygon) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                if (!inside(node.to_map(polygon[i]))) {
                    problem(node.path(), "polygon",
                            "point " + std::to_string(i) + " lies far outside the map");
                    return;
                }
            }
        };
        for (const ZoneArea* zone : map.zones()) check_polygon(*zone, zone->polygon);
        for (const WaterArea* water : map.waters()) check_polygon(*water, water->polygon);
    }

    // Returns null when the document is not a map of this format. A map that is returned may still
    // have problems recorded, so the caller has to look at the list and not only at the pointer.
    std::unique_ptr<CityMapData> read_root(const Json& doc) {
        if (!doc.is_object()) {
            problem("root", "", "must be a record, not " + shown(doc));
            return nullptr;
        }
        auto map = std::make_unique<CityMapData>();
        // The name is read first because every later message uses it as the start of the path; a
        // bad name is therefore reported under "root".
        read_text_field(doc, "root", "name", map->name);
        const std::string where = map->name.empty() ? std::string("CityMapData") : map->name;
        if (!doc.contains("type") || !doc["type"].is_string() ||
            doc["type"].get<std::string>() != "CityMapData") {
            problem(where, "type",
                    doc.contains("type") ? "must be \"CityMapData\", not " + shown(doc["type"])
                                         : "is missing");
            return nullptr;
        }
        // A missing format is recorded and reading goes on, so the author sees the other problems
        // too. A different one stops here, as the fields below are those of this format. A value
        // that is not a whole number gives an empty optional, which also counts as different.
        if (!doc.contains("format")) {
            problem(where, "format", "is missing");
        } else if (whole(doc["format"]) != std::optional<std::int64_t>(MapFile::FORMAT)) {
            problem(where, "format",
                    "must be " + std::to_string(MapFile::FORMAT) + ", not " + shown(doc["format"]));
            return nullptr;
        }
        check_keys(doc, where,
                   {"type", "name", "format", "transform", "children", "city_name", "map_size",
                    "camera_start"});
        read_transform(doc, where, *map);
        read_text_field(doc, where, "city_name", map->city_name);
        // Read into a copy, so a size out of range never reaches the map.
        Vec2 size = map->map_size;
        read_pair_field(doc, where, "map_size", size);
        if (!(size.x >= 1.0 && size.y >= 1.0 && size.x <= MapFile::MAX_MAP_SIDE &&
              size.y <= MapFile::MAX_MAP_SIDE)) {
            problem(where, "map_size",
                    "must be between 1 and " + std::to_string(int(MapFile::MAX_MAP_SIDE)) +
                        " each way");
        } else {
            map->map_size = size;
        }
        read_pair_field(doc, where, "camera_start", map->camera_start);
        read_children(doc, where, *map, 1);
        // Skipped after any problem, because values that were refused left defaults behind and
        // would cause false reports. A rejected map_size, for example, leaves 2600 by 1600, and
        // points that are fine on the intended larger map would appear to lie outside.
        if (problems.empty()) check_extent(*map);
        return map;
    }

    // Problems keep the order in which they were found. If the limit were 10 and there were 13,
    // ten lines would be followed by one saying "and 3 more problems".
    std::string joined() const {
        std::string text;
        const std::size_t shown_count =
            std::min<std::size_t>(problems.size(), MapFile::MAX_REPORTED_PROBLEMS);
        for (std::size_t i = 0; i < shown_count; ++i) {
            if (i) text += '\n';
            text += problems[i];
        }
        if (problems.size() > shown_count)
            text += "\n" + source + ": and " + std::to_string(problems.size() - shown_count) +
                    " more problems";
        return text;
    }
};

MapLoadResult MapFile::from_json(const Json& document, std::string_view source) {
    MapFileReader reader{std::string(source), {}};
    auto map = reader.read_root(document);
    MapLoadResult result;
    // One problem is enough to drop the whole map, even if the tree was built to the end; a partly
    // read map never reaches the caller.
    if (!reader.problems.empty()) {
        result.error = reader.joined();
        return result;
    }
    result.map = std::move(map);
    return result;
}

MapLoadResult MapFile::parse(std::string_view text, std::string_view source) {
    const auto doc = parse_json(text);
    if (!doc) {
        MapLoadResult result;
        result.error = std::string(source) + ": is not valid JSON";
        return result;
    }
    return from_json(*doc, source);
}

MapLoadResult MapFile::load(const std::filesystem::path& path) {
    const ReadResult file = read_text_file(path);
    // Problems inside the document are prefixed with the bare file name, whereas a file that
    // cannot be read is reported with its full path.
    const std::string source = path.filename().string();
    if (file.status != ReadStatus::OK) {
        MapLoadResult result;
        result.error = path.string() + (file.status == ReadStatus::MISSING ? ": map file not found"
                                                                           : ": cannot be read");
        if (!file.error.empty()) result.error += " (" + file.error + ")";
        return result;
    }
    return parse(file.text, source);
}

static Json pair_json(Vec2 v) { return Json::array({v.x, v.y}); }

static Json polygon_json(const std::vector<Vec2>& points) {
    Json list = Json::array();
    for (Vec2 p : points) list.push_back(pair_json(p));
    return list;
}

// Writes one node and, by recursion, everything below it, in the form that the reader accepts.
// Names, transforms, handles, growth and children are left out when they are empty or neutral,
// which keeps the file short.
static Json node_json(const MapNode& node) {
    Json out = Json::object();
    out["type"] = MapNode::kind_name(node.kind());
    if (!node.name.empty()) out["name"] = node.name;
    if (node.transform && !node.transform->is_identity()) {
        Json t = Json::object();
        const Transform2D& tr = *node.transform;
        if (tr.position != Vec2{}) t["position"] = pair_json(tr.position);
        if (tr.rotation != 0.0) t["rotation"] = tr.rotation;
        if (tr.scale != Vec2{1.0, 1.0}) t["scale"] = pair_json(tr.scale);
        out["transform"] = t;
    }
    switch (node.kind()) {
        case MapNodeKind::CITY_MAP: {
            const auto& map = static_cast<const CityMapData&>(node);
            out["format"] = MapFile::FORMAT;
            out["city_name"] = map.city_name;
            out["map_size"] = pair_json(map.map_size);
            out["camera_start"] = pair_json(map.camera_start);
            break;
        }
        case MapNodeKind::ROAD: {
            const auto& road = static_cast<const RoadPath&>(node);
            out["road_type"] = road.road_type;
            out["road_name"] = road.road_name;
            Json curve = Json::array();
            for (const CurvePoint& cp : road.curve.points) {
                Json p = Json::object();
                p["position"] = pair_json(cp.position);
                if (cp.in != Vec2{}) p["in"] = pair_json(cp.in);
                if (cp.out != Vec2{}) p["out"] = pair_json(cp.out);
                curve.push_back(p);
            }
            out["curve"] = curve;
            break;
        }
        case MapNodeKind::ZONE: {
            const auto& zone = static_cast<const ZoneArea&>(node);
            // The zone is stored as its number, here and in the growth steps, so the values of the
            // Zone enumerators are part of the file format: renumbering them would change the
            // meaning of saved maps.
            out["zone"] = int(zone.zone);
            out["level"] = zone.level;
            out["area_name"] = zone.area_name;
            out["polygon"] = polygon_json(zone.polygon);
            if (!zone.growth.empty()) {
                Json steps = Json::array();
                for (const GrowthStep& s : zone.growth) {
                    // A braced list whose entries are all pairs starting with a string becomes a
                    // JSON object, not an array of arrays.
                    steps.push_back(Json{{"year", s.year},
                                         {"month", s.month},
                                         {"zone", int(s.zone)},
                                         {"level", s.level},
                                         {"message_key", s.message_key}});
                }
                out["growth"] = steps;
            }
            break;
        }
        case MapNodeKind::WATER:
            out["polygon"] = polygon_json(static_cast<const WaterArea&>(node).polygon);
            break;
        case MapNodeKind::GROUP:
        case MapNodeKind::FOLDER:
            break;
    }
    if (!node.children().empty()) {
        Json children = Json::array();
        // Children are written in tree order and read back in that order, which the id order of
        // roads, zones and waters depends on.
        for (const auto& child : node.children()) children.push_back(node_json(*child));
        out["children"] = children;
    }
    return out;
}

Json MapFile::to_json(const CityMapData& map) { return node_json(map); }

// Short values stay on one line, longer ones open up one entry a line; this
// keeps points and curve points whole while every node gets its own lines.
static void write_pretty(const Json& v, int depth, std::string& out) {
    static constexpr std::size_t INLINE_WIDTH = 100;
    const std::string compact = dump_json(v);
    // The width counts only the value itself, not its key or indentation, so a line can end up
    // longer than 100. A long string is also written whole, since only lists and records can be
    // opened up.
    if (!v.is_structured() || compact.size() <= INLINE_WIDTH || v.empty()) {
        out += compact;
        return;
    }
    const std::string inner(std::size_t(depth + 1), '\t');
    const std::string outer(std::size_t(depth), '\t');
    out += v.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // The comma goes before each entry but the first, so none trails after the last, which
        // JSON would not allow.
        if (!first) out += ",\n";
        first = false;
        out += inner;
        // Passing the key through dump_json adds its quotes and escapes. Only objects have keys;
        // asking an array iterator for one is an error.
        if (v.is_object()) out += dump_json(Json(it.key())) + ": ";
        write_pretty(*it, depth + 1, out);
    }
    out += "\n" + outer + (v.is_object() ? "}" : "]");
}

std::string MapFile::to_text(const CityMapData& map) {
    std::string out;
    write_pretty(to_json(map), 0, out);
    out += '\n';
    return out;
}

// The text is complete before the write begins, and the outcome and any error text come straight
// from write_file_atomic.
bool MapFile::save(const std::filesystem::path& path, const CityMapData& map, std::string* error) {
    return write_file_atomic(path, to_text(map), error);
}
