#pragma once

// What the static city picture shows, copied out of the city model: the
// world's size, every district's zone, every plot with its zone and level, and
// the park trees. The workers that draw city tiles read only such a copy, never
// the model the game keeps changing; a copy is made again whenever the city's
// revision moves on, and never changes after it is made.

#include <cstdint>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "platform/geometry.h"

struct CityLook {
    struct DistrictLook {
        Zone zone = Zone::EMPTY;
        Rect2 bounds;  // of its outline
    };

    bool loaded = false;  // without a map there is nothing to draw
    Vec2 map_size;
    std::vector<DistrictLook> districts;  // by district id
    std::vector<Lot> lots;                // by lot id, their district links cut
    std::vector<ParkTree> trees;
    std::uint64_t revision = 0;  // the city's revision when copied

    static CityLook of(const CityModel& city);
    Rect2 world() const { return Rect2{Vec2{}, map_size}; }
    // Adds the map areas whose look differs from `before`: the districts
    // whose zone changed and the plots whose zone or level changed, with the
    // reach of their shadows. False when the two are not the same layout.
    bool changed_areas(const CityLook& before, std::vector<Rect2>& areas) const;
};
