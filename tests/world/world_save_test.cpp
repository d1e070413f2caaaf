#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "city/support/life_fixtures.h"
#include "core/game_state.h"
#include "core/save_game.h"
#include "core/support/game_state_fixture.h"
#include "world/support/world_builders.h"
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

    // A game that has run for a while: track built, a bus line with its
    // garage and two buses out on it.
    std::unique_ptr<World> played_world() {
        auto world = make_world();
        state->money = 50'000'000;
        RoadEdge* edge = world->city().network().edges().front().get();
        world->infrastructure().set_plan_kind(Infrastructure::TRACK);
        world->infrastructure().toggle_plan(*edge);
        EXPECT_TRUE(world->infrastructure().apply_plan());
        state->set_time_scale(4.0);
        build_bus_line(*world, 4, 2, [&world] { world->advance(1.0 / 30.0); });
        for (int i = 0; i < 3000; ++i) world->advance(1.0 / 30.0);  // about a game week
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
    EXPECT_EQ(loaded->network().lines().size(), 1u);
    EXPECT_EQ(loaded->network().buses().size(), 2u);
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
