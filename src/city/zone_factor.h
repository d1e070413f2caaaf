#pragma once

// A zone's figure in one of the balance's per-zone tables.

#include "core/balance.h"
#include "map/zone.h"

constexpr double zone_factor(const Balance::ZoneFactors& factors, Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return factors.residential;
        case Zone::OFFICE:
            return factors.office;
        case Zone::COMMERCIAL:
            return factors.commercial;
        case Zone::PARK:
        case Zone::EMPTY:
        case Zone::DEPOT:
            break;
    }
    return factors.other;
}
