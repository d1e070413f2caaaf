#pragma once

// A building plot beside a road. Its zone code says what stands on it (homes,
// offices, shops, park, empty ground or depot ground) and its level how big
// the building is; city life changes levels, the transit network turns plots
// into depot ground, and the "city" save section stores both by lot id.

#include <array>
#include <cstdint>

#include "map/zone.h"
#include "platform/geometry.h"

class District;

class Lot {
public:
    static constexpr int MIN_LEVEL = 0;  // an abandoned building
    static constexpr int MAX_LEVEL = 3;

    int id = 0;             // index in the city's lot list
    Vec2 center;            // map pixels
    double rotation = 0.0;  // radians; local x runs along the road in the edge's forward direction,
                            // local y (rotation + pi/2) away from it on the right
    Vec2 size{44.0, 40.0};  // length along the road x depth away from it
    Zone zone = Zone::RESIDENTIAL;
    int level = 1;                 // 0 to 3; 0 is an abandoned building
    District* district = nullptr;  // not owned
    std::uint64_t seed_value = 0;  // fixed hash of the rounded centre; seeds the lot's decoration

    // Homes, offices and shops; parks, empty ground and depot ground are not buildings.
    bool is_building() const;
    // Centre - a - c, centre + a - c, centre + a + c, centre - a + c, with a half
    // the length along the road and c half the depth across it.
    std::array<Vec2, 4> corners() const;
    // The axis-aligned box of the corners (for culling and hit tests).
    Rect2 bounds() const;
    // Building weight by level; 0 for a lot that is not a building.
    double weight() const;
    // Trips the lot makes per day.
    double production() const;
    double attraction() const;

    // Whether two plots overlap by more than half a pixel (separating axes of
    // both rectangles); plots that merely touch are apart.
    static bool overlap(const Lot& a, const Lot& b);
    // The decoration seed of a centre: a fixed hash of its rounded coordinates.
    static std::uint64_t seed_of(Vec2 center);
};
