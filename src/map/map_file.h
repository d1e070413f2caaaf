#pragma once

// Reading and writing map files. A map file is a JSON tree of nodes; each
// node is {"type", "name", "transform", "children"} plus the fields of its
// kind:
//   root      "type": "CityMapData", "format": 1, "city_name", "map_size": [w, h], "camera_start":
//   [x, y] "Group"   a node with a transform; "Folder" a node without one "RoadPath"  "road_type":
//   0..3, "road_name", "curve": [{"position": [x, y], "in": [x, y], "out": [x, y]}, ...] "ZoneArea"
//   "zone": 0..4, "level": 1..3, "area_name", "polygon": [[x, y], ...],
//               "growth": [{"year", "month", "zone", "level", "message_key"}, ...]
//   "WaterArea" "polygon": [[x, y], ...]
//   "transform": {"position": [x, y], "rotation": radians, "scale": [sx, sy]}, every part optional.
// The reader accepts nothing it does not understand: an unknown field, a
// mistyped or out-of-range value or a point far outside the map makes the
// load fail with a message naming the node (its path of names) and the field.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "map/city_map_data.h"
#include "platform/json_fields.h"

struct MapLoadResult {
    std::unique_ptr<CityMapData> map;  // null when the file could not be used
    std::string error;                 // empty on success; else one problem a line

    bool ok() const { return map != nullptr; }
};

class MapFile {
public:
    static constexpr int FORMAT = 1;
    static constexpr double MAX_MAP_SIDE = 20000.0;
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_REPORTED_PROBLEMS = 20;

    static MapLoadResult load(const std::filesystem::path& path);
    // `source` names the text in messages (usually the file name).
    static MapLoadResult parse(std::string_view text, std::string_view source = "map");
    static MapLoadResult from_json(const Json& document, std::string_view source = "map");

    static Json to_json(const CityMapData& map);
    // Indented so that every node and every curve point starts its own line.
    static std::string to_text(const CityMapData& map);
    static bool save(const std::filesystem::path& path, const CityMapData& map,
                     std::string* error = nullptr);
};
