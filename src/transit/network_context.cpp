/*
 * Answers the transit network's questions about the city and the clock, with fallbacks while no
 * city is set.
 */
#include "transit/network_context.h"

#include "city/city_model.h"
#include "city/district.h"
#include "core/balance.h"
#include "core/game_state.h"

RoadNetwork* NetworkContext::roads() const { return city != nullptr ? &city->network() : nullptr; }

double NetworkContext::now_minutes() const { return state.game_minutes; }

double NetworkContext::decline_at(Vec2 point) const {
    const District* district = city != nullptr ? city->district_at(point) : nullptr;
    // Health 0.8 gives 0.2; a point outside every district counts with the starting health.
    return 1.0 - (district != nullptr ? district->health : Balance::DISTRICT_START_HEALTH);
}
