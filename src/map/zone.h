#pragma once

// Land use of a zone area. The map stores it by number, so the order is part
// of the map format; everything past the map speaks in one-letter zone codes.

#include <array>
#include <optional>
#include <string_view>

enum class Zone : int { RESIDENTIAL = 0, OFFICE = 1, COMMERCIAL = 2, PARK = 3, EMPTY = 4 };

inline constexpr int ZONE_COUNT = 5;

// Zone codes in `Zone` order: homes, offices, shops, parks, empty land.
inline constexpr std::array<std::string_view, ZONE_COUNT> ZONE_CODES = {"L", "I", "K", "P", "."};

// The code of a zone; "." for a value outside the enumeration.
std::string_view zone_code(Zone zone);
// The zone with this map number, or none outside 0 to 4.
std::optional<Zone> zone_from_number(long long number);
// The zone with this code, or none for an unknown code.
std::optional<Zone> zone_from_code(std::string_view code);
