#pragma once

// Land use of a zone area or a building plot. The map stores the first five
// by number, so their order is part of the map format; the map and the save
// file name them by one-letter codes. Depot ground is never on a map: the
// game lays it where a depot is built.

#include <array>
#include <optional>
#include <string_view>

enum class Zone : int {
    RESIDENTIAL = 0,
    OFFICE = 1,
    COMMERCIAL = 2,
    PARK = 3,
    EMPTY = 4,
    DEPOT = 5
};

// The zones a map file can name.
inline constexpr int ZONE_COUNT = 5;

// Zone codes in `Zone` order: homes, offices, shops, parks, empty land.
inline constexpr std::array<std::string_view, ZONE_COUNT> ZONE_CODES = {"L", "I", "K", "P", "."};
// Depot ground's code in the save.
inline constexpr std::string_view DEPOT_ZONE_CODE = "D";

// The code of a zone; "." for a value outside the enumeration.
std::string_view zone_code(Zone zone);
// The zone with this map number, or none outside 0 to 4.
std::optional<Zone> zone_from_number(long long number);
// The map zone with this code, or none for an unknown code or depot ground.
std::optional<Zone> zone_from_code(std::string_view code);
// Any zone a plot may carry, depot ground included.
std::optional<Zone> lot_zone_from_code(std::string_view code);

// Homes, offices and shops: the zones whose plots hold buildings.
constexpr bool is_building_zone(Zone zone) {
    return zone == Zone::RESIDENTIAL || zone == Zone::OFFICE || zone == Zone::COMMERCIAL;
}
