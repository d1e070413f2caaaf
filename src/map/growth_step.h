#pragma once

// One dated change of a zone area: when its month begins the district turns
// into `zone` and its lots of that zone reach at least `level`.

#include <string>

#include "map/zone.h"

struct GrowthStep {
    int year = 2027;
    int month = 2;  // 1 to 12
    Zone zone = Zone::RESIDENTIAL;
    int level = 1;            // 1 to 3
    std::string message_key;  // toast text key; empty shows no toast

    bool operator==(const GrowthStep&) const = default;
};
