#pragma once

// What the campaign's goal rules need to know of the world the player built:
// the lines that run, the fleet and how well a district is served. The transit
// network answers these (it is set up with the city, so it can ask the city's
// districts); the core layer sits below both and must not know their classes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/vehicle_type.h"

class MissionWorld {
public:
    virtual ~MissionWorld() = default;

    // Lines with at least one vehicle assigned; only lines of `type` when one is given.
    virtual std::int64_t lines_with_vehicles(std::optional<VehicleType> type) const = 0;
    // Vehicles of the network whatever their state; only those of `type` when one is given.
    virtual std::int64_t vehicle_count(std::optional<VehicleType> type) const = 0;
    // Transit access (0 to 1) of the first district whose area name equals
    // `area_name`; 0 when the city has no such district.
    virtual double district_access(std::string_view area_name) const = 0;

protected:
    MissionWorld() = default;
    MissionWorld(const MissionWorld&) = default;
    MissionWorld& operator=(const MissionWorld&) = default;
};
