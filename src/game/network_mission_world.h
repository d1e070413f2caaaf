#pragma once

// The campaign goals' view of a game: the lines and the fleet of the transit
// network and the districts of the city. The game scene keeps one for as long
// as its network and city live; the mission tracker and the mission panel read
// the goals through it.

#include "core/mission_world.h"

class CityModel;
class TransitNetwork;

class NetworkMissionWorld final : public MissionWorld {
public:
    NetworkMissionWorld(const TransitNetwork& network, const CityModel& city);

    std::int64_t lines_with_vehicles(std::optional<VehicleType> type) const override;
    std::int64_t vehicle_count(std::optional<VehicleType> type) const override;
    double district_access(std::string_view area_name) const override;

private:
    const TransitNetwork& _network;
    const CityModel& _city;
};
