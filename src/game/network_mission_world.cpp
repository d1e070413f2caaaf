/*
 * Answers the goals' questions by walking the live network and city at each call; nothing is
 * cached, so both must outlive this object.
 */
#include "game/network_mission_world.h"

#include "city/city_model.h"
#include "transit/transit_network.h"

namespace {

// No wanted type matches every vehicle.
bool counts(std::optional<VehicleType> wanted, VehicleType type) {
    return !wanted || *wanted == type;
}

}  // namespace

NetworkMissionWorld::NetworkMissionWorld(const TransitNetwork& network, const CityModel& city)
    : _network(network), _city(city) {}

std::int64_t NetworkMissionWorld::lines_with_vehicles(std::optional<VehicleType> type) const {
    std::int64_t count = 0;
    for (const auto& line : _network.lines()) {
        // The line's own type decides, and a line without vehicles does not count.
        if (counts(type, line->vehicle_type) && !_network.line_vehicles(*line).empty()) ++count;
    }
    return count;
}

std::int64_t NetworkMissionWorld::vehicle_count(std::optional<VehicleType> type) const {
    std::int64_t count = 0;
    for (const auto& bus : _network.buses()) {
        if (counts(type, bus->type)) ++count;
    }
    return count;
}

double NetworkMissionWorld::district_access(std::string_view area_name) const {
    // A name the city does not know reads as no access, so it gives 0.0.
    const District* district = _city.district_named(area_name);
    return district ? district->access : 0.0;
}
