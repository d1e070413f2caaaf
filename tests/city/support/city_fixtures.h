/*
 * Builds small maps in memory by chaining calls that each append a road, zone or water area, then
 * hands the finished map to the caller, who passes it to a city model. The builder owns the map
 * until build() moves it out, so build() comes last and is called once. Growth steps attach to the
 * zone added most recently, which makes the order of calls matter.
 */
#pragma once

// Small hand-built city maps for the city model tests. Roads are straight
// stretches between corner points (zero handles), zones and waters plain
// polygons, all in map coordinates.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "map/city_map_data.h"
#include "map/road_path.h"
#include "map/water_area.h"
#include "map/zone_area.h"
#include "roads/road_types.h"

class MapBuilder {
public:
    // The camera starts at the middle of the map: the default size of 1000 by 600 puts it at (500,
    // 300).
    explicit MapBuilder(Vec2 size = {1000.0, 600.0}) : _map(std::make_unique<CityMapData>("Test")) {
        _map->map_size = size;
        _map->camera_start = size * 0.5;
    }

    MapBuilder& road(std::initializer_list<Vec2> corners, int type = RoadTypes::STREET,
                     std::string name = "Road") {
        auto& r = _map->add_child(std::make_unique<RoadPath>());
        r.road_type = type;
        r.road_name = std::move(name);
        // Both handles of each curve point are zero, which keeps the stretches between corners
        // straight.
        for (const Vec2& c : corners) r.curve.points.push_back(CurvePoint{c, {}, {}});
        return *this;
    }

    MapBuilder& zone(std::vector<Vec2> polygon, Zone zone = Zone::RESIDENTIAL, int level = 1,
                     std::string name = "") {
        auto& z = _map->add_child(std::make_unique<ZoneArea>());
        z.polygon = std::move(polygon);
        z.zone = zone;
        z.level = level;
        z.area_name = std::move(name);
        last_zone = &z;
        return *this;
    }

    // Call it after zone(): last_zone is null until a zone exists, and a later zone() call
    // redirects further steps to the new one.
    MapBuilder& growth(GrowthStep step) {
        last_zone->growth.push_back(std::move(step));
        return *this;
    }

    MapBuilder& water(std::vector<Vec2> polygon) {
        auto& w = _map->add_child(std::make_unique<WaterArea>());
        w.polygon = std::move(polygon);
        return *this;
    }

    std::unique_ptr<CityMapData> build() { return std::move(_map); }

    ZoneArea* last_zone = nullptr;

private:
    std::unique_ptr<CityMapData> _map;
};

// Corners run around the rectangle from (x0, y0) along the x axis first, so neighbours in the list
// share a side.
inline std::vector<Vec2> box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// One residential street running east through a residential district that
// covers the whole map.
inline std::unique_ptr<CityMapData> straight_street_map(double length = 800.0,
                                                        Zone zone = Zone::RESIDENTIAL,
                                                        int level = 1) {
    // The street starts at x = 100, so the default length of 800 ends it at x = 900, inside the
    // map's width of 1000.
    return MapBuilder()
        .road({{100.0, 302.0}, {100.0 + length, 302.0}}, RoadTypes::STREET, "Main Street")
        .zone(box(0, 0, 1000, 600), zone, level, "Everywhere")
        .build();
}

inline void load(CityModel& city, std::unique_ptr<CityMapData> map) {
    city.load_map(std::move(map));
}
