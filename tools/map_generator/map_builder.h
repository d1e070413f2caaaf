#pragma once

// Small helpers for laying out a city map in code: roads through points
// (straight or smoothed), roundabouts, areas, and lookups of where a road
// passes so that other roads can end exactly on it.

#include <memory>
#include <string>
#include <vector>

#include "map/city_map_data.h"
#include "map/map_folder.h"
#include "map/map_group.h"

enum RoadKind { STREET = 0, AVENUE = 1, ONE_WAY = 2, ROUNDABOUT = 3 };

class MapBuilder {
public:
    explicit MapBuilder(CityMapData& map) : _map(map), _current(&map) {}

    // Subsequent nodes go below this one. Points given to the builder are in
    // map coordinates whatever the group's transform; they are stored local.
    void enter(MapNode& parent) { _current = &parent; }
    MapFolder& folder(MapNode& parent, std::string name);
    MapGroup& group(MapNode& parent, std::string name, Vec2 position);

    // A road through the points; smooth roads get Catmull-Rom handles.
    RoadPath& road(std::string name, int type, const std::vector<Vec2>& points,
                   bool smooth = false);
    // A closed loop driven counter-clockwise on screen (keeping right),
    // starting and ending at the given angle (0 = east, 90 = north, degrees).
    RoadPath& roundabout(std::string name, Vec2 centre, double radius, double start_degrees);
    ZoneArea& zone(std::string area_name, Zone zone, int level, const std::vector<Vec2>& polygon);
    WaterArea& water(std::string name, const std::vector<Vec2>& polygon);

    // Where a road passes the vertical line x (or horizontal line y), nearest
    // to the hint along the other axis; the hint itself when it never does.
    static Vec2 at_x(const RoadPath& road, double x, double y_hint);
    static Vec2 at_y(const RoadPath& road, double y, double x_hint);
    // The point of the road nearest to p.
    static Vec2 nearest(const RoadPath& road, Vec2 p);
    // The point at angle `degrees` on a roundabout's circle (0 = east, 90 = north).
    static Vec2 on_circle(Vec2 centre, double radius, double degrees);

private:
    Vec2 local(Vec2 p) const;

    CityMapData& _map;
    MapNode* _current;
    int _serial = 0;
};

// Smooth polyline helpers.
std::vector<Vec2> smooth_points(const std::vector<Vec2>& controls, double spacing);
