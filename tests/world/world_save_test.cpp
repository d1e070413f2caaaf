#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "city/support/life_fixtures.h"
#include "core/game_state.h"
#include "core/save_game.h"
#include "core/support/game_state_fixture.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace {

class WorldSaveTest : public GameStateFixture {
protected:
    std::unique_ptr<World> make_world() {
        auto world = std::make_unique<World>(*state, TEST_SOURCE_ASSET_DIR);
        const CityLoadResult loaded = world->setup(7);
        EXPECT_TRUE(loaded.ok) << loaded.error;
        return world;
    }

    // Bus stops beside the middles of the first roads that take one.
    static std::vector<Stop*> place_stops(World& world, std::size_t wanted) {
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

    static Depot* place_garage(World& world) {
        for (const auto& lot : world.city().lots()) {
            DepotCandidate c = world.network().depot_candidate(lot->center);
            if (c.ok) return world.network().place_depot(c);
        }
        return nullptr;
    }

    // A game that has run for a while: track built, a bus line with its
    // garage and two buses out on it.
    std::unique_ptr<World> played_world() {
        auto world = make_world();
        state->money = 50'000'000;
        RoadEdge* edge = world->city().network().edges().front().get();
        world->infrastructure().set_plan_kind(Infrastructure::TRACK);
        world->infrastructure().toggle_plan(*edge);
        EXPECT_TRUE(world->infrastructure().apply_plan());
        TransitNetwork& network = world->network();
        const std::vector<Stop*> stops = place_stops(*world, 4);
        EXPECT_EQ(stops.size(), 4u);
        TransitLine* line = network.create_line(stops);
        Depot* garage = place_garage(*world);
        EXPECT_NE(line, nullptr);
        EXPECT_NE(garage, nullptr);
        if (line == nullptr || garage == nullptr) return world;
        state->set_time_scale(4.0);
        while (garage->is_building(state->game_minutes)) world->advance(1.0 / 30.0);
        for (int i = 0; i < 2; ++i) {
            Bus* bus = network.purchase_vehicle(garage, "bus_solo");
            EXPECT_NE(bus, nullptr);
            if (bus != nullptr) EXPECT_TRUE(network.assign_to_line(*bus, *line));
        }
        for (int i = 0; i < 3000; ++i) world->advance(1.0 / 30.0);  // about two game days
        return world;
    }

    FixedSeeds seeds;
};

TEST_F(WorldSaveTest, ASavedWorldLoadsIntoAFreshOneWithTheSameSections) {
    auto world = played_world();
    WorldSaveContext saving(*world);
    saving.view = SavedView{{900.0, 700.0}, 1.5};
    const Json save = SaveGame::capture(saving);
    world.reset();

    auto loaded = make_world();
    SavedView restored;
    WorldSaveContext loading(*loaded, [&restored](const Rect2&, SavedView v) { restored = v; });
    SaveGame::apply(loading, save);

    // The network comes back with its line, garage and buses; what a load
    // resets on purpose (riders, places in traffic) is not in the section.
    EXPECT_EQ(loaded->network().lines.size(), 1u);
    EXPECT_EQ(loaded->network().buses.size(), 2u);
    // City life measures access anew from the loaded stops, whose riders'
    // mood has moved since the last morning's measure; all else must match.
    const auto without_access = [](Json city) {
        for (Json& district : city["districts"]) district.erase("access");
        return city;
    };
    const Json again = SaveGame::capture(loading);
    for (const char* key : {"state", "infra", "network"}) {
        EXPECT_EQ(again.at(key), save.at(key)) << key;
    }
    EXPECT_EQ(without_access(again.at("city")), without_access(save.at("city")));
    EXPECT_EQ(restored.position, (Vec2{900.0, 700.0}));
    EXPECT_DOUBLE_EQ(restored.zoom, 1.5);
}

TEST_F(WorldSaveTest, ASaveWithoutACameraKeepsTheMapsStartView) {
    auto world = make_world();
    WorldSaveContext context(*world);
    Json save = SaveGame::capture(context);
    save.erase("camera");
    bool moved = false;
    WorldSaveContext loading(*world, [&moved](const Rect2&, SavedView) { moved = true; });
    SaveGame::apply(loading, save);
    EXPECT_FALSE(moved);
    EXPECT_EQ(loading.camera_position(), world->city().camera_start());
}

}  // namespace
