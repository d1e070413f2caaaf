#pragma once

// The city of one game: the loaded map, the road graph built from it, one
// district per zone area and the building plots laid along both sides of
// every road. It answers the spatial questions of the rest of the game (which
// district holds a point, which lots lie near it, whether it is on a road) and
// keeps the city's land use, which city life, the transit network and the
// "city" save section change.
//
// Loading is deterministic: the same map gives the same nodes, edges, lanes,
// districts and lots with the same ids on every run and machine, because
// saves refer to all of them by id. Everything is computed in doubles, in id
// order, with explicit tie-breaks.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "city/district.h"
#include "city/lot.h"
#include "city/lot_grid.h"
#include "city/road_mask.h"
#include "map/city_map_data.h"
#include "map/growth_step.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "roads/road_network.h"

// A park tree planted at load: where it stands and the radius of its crown.
struct ParkTree {
    Vec2 point;
    double radius = 0.0;
    bool operator==(const ParkTree&) const = default;
};

struct CityLoadResult {
    bool ok = false;
    std::string error;  // empty on success
};

class CityModel {
public:
    static constexpr double SETBACK =
        3.0;  // road edge (sidewalk included) to the first row of lots
    static constexpr double LOT_GAP = 3.0;  // between neighbouring lots and between the two rows
    static constexpr double LOT_GRID = LotGrid::CELL;
    static constexpr double MASK_CELL = RoadMask::CELL;
    static constexpr std::string_view MAP_FILE = "maps/proto_city.json";
    // Lot generation: the first try along an edge, the step after a failure,
    // and the half-span of the tangent estimate.
    static constexpr double LOT_MARGIN = 10.0;  // kept free at both ends of the trimmed line
    static constexpr double LOT_RETRY_STEP = 12.0;
    static constexpr double TANGENT_SPAN = 4.0;
    // Tree planting (fixed so the parks look the same on every load).
    static constexpr std::uint64_t TREE_SEED = 12345;
    static constexpr double TREE_AREA_PER_CANDIDATE = 700.0;
    static constexpr double TREE_ROAD_CLEARANCE = 10.0;
    static constexpr double TREE_MIN_RADIUS = 8.0;
    static constexpr double TREE_MAX_RADIUS = 14.0;

    struct LotSize {
        Zone zone;
        Vec2 size;  // length along the road x depth
    };
    static constexpr std::array<LotSize, 4> LOT_SIZES{{
        {Zone::RESIDENTIAL, {40.0, 36.0}},
        {Zone::OFFICE, {54.0, 50.0}},
        {Zone::COMMERCIAL, {46.0, 42.0}},
        {Zone::EMPTY, {44.0, 40.0}},
    }};
    // The lot size of a zone; the empty ground's size for a zone without its own.
    static Vec2 lot_size(Zone zone);
    // The shipped map in the asset folder.
    static std::filesystem::path default_map_path();

    CityModel() = default;
    CityModel(const CityModel&) = delete;
    CityModel& operator=(const CityModel&) = delete;
    ~CityModel();

    // Reads a map file and builds the city from it. On failure (missing or
    // invalid file) nothing changes and the error says why.
    CityLoadResult load_map(const std::filesystem::path& map_file);
    // Builds the city from a map already in memory, replacing any earlier
    // city: road graph, waters, districts, road mask, lots, park trees; then
    // asks for a redraw. A null map leaves the city empty.
    void load_map(std::unique_ptr<CityMapData> map);
    // Releases the road graph and cuts the links between districts and lots.
    void dispose();
    bool is_loaded() const { return _map != nullptr; }

    const CityMapData* map() const { return _map.get(); }
    RoadNetwork& network() { return _network; }
    const RoadNetwork& network() const { return _network; }
    const std::vector<std::unique_ptr<District>>& districts() const { return _districts; }
    const std::vector<std::unique_ptr<Lot>>& lots() const { return _lots; }
    // Lookups by id (saves carry these): none when out of range.
    District* district(int id) const;
    Lot* lot(int id) const;
    // The first district in id order with this title; none when no district has it.
    District* district_named(std::string_view area_name) const;
    // Water polygons in map coordinates, in map order.
    const std::vector<std::vector<Vec2>>& waters() const { return _waters; }
    const std::vector<ParkTree>& park_trees() const { return _park_trees; }
    Vec2 map_size() const { return _map_size; }
    Vec2 camera_start() const { return _camera_start; }
    // (0, 0) to the map size; the camera's bounds.
    Rect2 get_world_rect() const { return Rect2{Vec2{}, _map_size}; }
    const RoadMask& road_mask() const { return _road_mask; }
    const LotGrid& lot_grid() const { return _lot_grid; }

    // The first district in id order that contains the point; none outside all.
    District* district_at(Vec2 point) const;
    // Lots whose centre lies at most `radius` from the point, in grid order
    // (rows top to bottom, cells left to right, lots of a cell by id).
    std::vector<Lot*> lots_near(Vec2 point, double radius) const;
    // False outside the map.
    bool is_on_road(Vec2 point) const { return _road_mask.is_on_road(point); }

    // Land-use changes; each asks for a redraw. A lot or district of another
    // city (or none) is ignored.
    void set_lot_level(Lot* lot, int level);      // level clamped to 0 to 3
    void set_lot_depot(Lot* lot, bool is_depot);  // depot or empty ground, level 1 either way
    // The district takes the step's zone; its empty lots and its lots already
    // of that zone take the zone and at least the step's level.
    void apply_growth(District* district, const GrowthStep& step);

    // The selected district, outlined above the city picture; none clears it.
    const District* highlighted() const { return _highlighted; }
    void set_highlighted(const District* district);

    // The "city" save section: lot zones and levels, district figures.
    Json to_dict() const;
    // Lists of another length than this city's are ignored, so a save of
    // another map keeps this map's lots and districts; unknown zone codes and
    // non-numbers leave their entry as it is, numbers are clamped.
    void apply_dict(const Json& data);

    // Fired after every change that alters the static picture (load, lot
    // zones and levels, district zones, an applied save section).
    Signal<> redraw_needed;
    // Fired whenever the highlighted district is set.
    Signal<> highlight_changed;
    // Counts the changes that fired redraw_needed, so a cached picture can
    // tell whether it is stale.
    std::uint64_t revision() const { return _revision; }

private:
    void _create_districts();
    void _generate_lots();
    void _lay_lots_along(const RoadEdge& edge);
    bool _try_lot(const std::vector<Vec2>& line, const std::vector<double>& cumulative, double u,
                  double side, int row, double half_width, Lot& candidate) const;
    bool _lot_fits(const Lot& lot) const;
    bool _in_water(Vec2 point) const;
    void _plant_park_trees();
    void _changed();
    bool _owns(const Lot* lot) const;
    bool _owns(const District* district) const;

    std::unique_ptr<CityMapData> _map;
    RoadNetwork _network;
    std::vector<std::unique_ptr<District>> _districts;
    std::vector<std::unique_ptr<Lot>> _lots;
    std::vector<std::vector<Vec2>> _waters;
    std::vector<Rect2> _water_bounds;
    std::vector<ParkTree> _park_trees;
    Vec2 _map_size{2600.0, 1600.0};
    Vec2 _camera_start{1100.0, 800.0};
    const District* _highlighted = nullptr;
    LotGrid _lot_grid;
    RoadMask _road_mask;
    std::uint64_t _revision = 0;
};
