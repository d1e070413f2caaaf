/*
 * Converts zones to and from map numbers and letter codes, with the enum value as index into
 * ZONE_CODES. Depot ground lies outside that table, so functions that accept it check for it
 * first.
 */
#include "map/zone.h"

std::string_view zone_code(Zone zone) {
    if (zone == Zone::DEPOT) return DEPOT_ZONE_CODE;
    const int i = static_cast<int>(zone);
    if (i < 0 || i >= ZONE_COUNT) return ZONE_CODES[static_cast<int>(Zone::EMPTY)];
    return ZONE_CODES[i];
}

std::optional<Zone> zone_from_number(long long number) {
    // Checked before the cast: 5 gives none although it is the value of Zone::DEPOT.
    if (number < 0 || number >= ZONE_COUNT) return std::nullopt;
    return static_cast<Zone>(number);
}

std::optional<Zone> zone_from_code(std::string_view code) {
    for (int i = 0; i < ZONE_COUNT; ++i) {
        if (ZONE_CODES[i] == code) return static_cast<Zone>(i);
    }
    return std::nullopt;
}

std::optional<Zone> lot_zone_from_code(std::string_view code) {
    if (code == DEPOT_ZONE_CODE) return Zone::DEPOT;
    return zone_from_code(code);
}
