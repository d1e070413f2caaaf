#pragma once

// One zone area of the map as the city sees it: its outline, its land use
// (which growth steps change), the lots laid inside it and the figures city
// life keeps for it. Districts are identified by their index, which is the
// order of the zone areas in the map.

#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "map/growth_step.h"
#include "map/zone.h"
#include "platform/geometry.h"

class Lot;

class District {
public:
    int id = 0;             // index in the city's district list
    std::string area_name;  // title shown in the information panel; missions find districts by it
    std::vector<Vec2> polygon;       // outline in map coordinates; set through set_polygon
    Zone zone = Zone::RESIDENTIAL;   // growth steps change it
    std::vector<Lot*> lots;          // its lots in id order (not owned)
    std::vector<GrowthStep> growth;  // the zone area's growth steps, in map order
    double health = Balance::DISTRICT_START_HEALTH;  // 0 to 1
    double access = 0.0;                             // transit access, 0 to 1
    double trips_per_day = 0.0;
    double car_trips_per_day = 0.0;
    double peak_congestion = 0.0;  // smoothed rush-hour congestion of its roads
    int low_days = 0;              // consecutive daily updates below the decay threshold
    int high_days = 0;             // consecutive daily updates above the thrive threshold
    Rect2 bounds;                  // box of the polygon; empty without points
    int start_level = 1;           // level of its lots when they are laid, 1 to 3

    // Stores the outline and its bounding box, which starts from the first
    // point; an outline without points leaves an empty box at the origin that
    // contains nothing.
    void set_polygon(std::vector<Vec2> points);
    // Inside the box (left and top edges in, right and bottom edges out) and
    // inside the outline by the even-odd rule.
    bool contains(Vec2 point) const;
    // Any of its lots is a building.
    bool has_buildings() const;
    // Its building lots at level 0.
    int abandoned_count() const;
};
