#pragma once

// Building a small company on the shipped map the way a player would: bus
// stops beside the middles of roads, a line through them, a garage, and
// buses bought and put on the line.

#include <gtest/gtest.h>

#include <vector>

#include "city/city_model.h"
#include "core/game_state.h"
#include "transit/transit_network.h"
#include "world/world.h"

// Bus stops beside the middles of the first roads that take one.
inline std::vector<Stop*> place_stops(World& world, std::size_t wanted) {
    std::vector<Stop*> placed;
    for (const auto& edge : world.city().network().edges()) {
        if (placed.size() >= wanted) break;
        const auto& line = edge->trimmed;
        const Vec2 a = line.front();
        const Vec2 b = line.back();
        const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
        StopCandidate c = world.network().stop_candidate(a.lerp(b, 0.5) + right);
        if (!c.ok) continue;
        if (Stop* stop = world.network().place_stop(c)) placed.push_back(stop);
    }
    return placed;
}

// A garage on the first lot that takes one.
inline Depot* place_garage(World& world) {
    for (const auto& lot : world.city().lots()) {
        DepotCandidate c = world.network().depot_candidate(lot->center);
        if (c.ok) return world.network().place_depot(c);
    }
    return nullptr;
}

// A bus line of `stop_count` stops with its garage, built and waited for,
// and `buses` buses bought and assigned; `frame` advances the game one frame.
template <class Frame>
TransitLine* build_bus_line(World& world, std::size_t stop_count, int buses, Frame frame) {
    GameState& state = world.state();
    TransitNetwork& network = world.network();
    const std::vector<Stop*> stops = place_stops(world, stop_count);
    EXPECT_EQ(stops.size(), stop_count);
    TransitLine* line = network.create_line(stops);
    Depot* garage = place_garage(world);
    EXPECT_NE(line, nullptr);
    EXPECT_NE(garage, nullptr);
    if (line == nullptr || garage == nullptr) return line;
    while (garage->is_building(state.game_minutes)) frame();
    for (int i = 0; i < buses; ++i) {
        Bus* bus = network.purchase_vehicle(garage, "bus_solo");
        EXPECT_NE(bus, nullptr);
        if (bus != nullptr) {
            EXPECT_TRUE(network.assign_to_line(*bus, *line));
        }
    }
    return line;
}
