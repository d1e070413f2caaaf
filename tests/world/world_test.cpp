/*
 * Checks how a world limits and scales frame time, starts on the shipped map, steps its parts and
 * drops its listeners when destroyed. The frame rule is a table of cases; the other tests build a
 * world over the fixture's game state, drive it with advance and read that state and the world's
 * parts. The state outlives the world, so clock and listener counts are compared with values taken
 * beforehand.
 */
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "city/support/life_fixtures.h"
#include "core/game_state.h"
#include "core/support/game_state_fixture.h"
#include "platform/number_rules.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The frame is limited to 0.25 s first and multiplied second, so the result may exceed the limit:
// 0.25 at scale 2 gives 0.5. Infinity is dropped to zero like NaN, not cut to 0.25.
TEST(WorldFrameTest, AFrameIsCutBeforeTheGameSpeedScalesIt) {
    struct Case {
        double frame;
        double scale;
        double dt;
    } cases[] = {
        {1.0 / 60.0, 4.0, 4.0 / 60.0},
        {1.0, 4.0, 1.0},  // a stalled second at speed 4 is one simulated second, not a quarter
        {0.3, 1.0, 0.25},
        {0.25, 2.0, 0.5},
        {0.1, 0.0, 0.0},  // paused
        {-0.5, 4.0, 0.0},
        {NaN, 1.0, 0.0},
        {INF, 1.0, 0.0},
        {0.1, NaN, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(World::scaled_frame(c.frame, c.scale), c.dt)
            << c.frame << " x " << c.scale;
    }
}

class WorldTest : public GameStateFixture {
protected:
    // ASSERT needs a void function, so a failed load is only reported here and the world is still
    // returned.
    std::unique_ptr<World> make_world() {
        auto world = std::make_unique<World>(*state, TEST_SOURCE_ASSET_DIR);
        const CityLoadResult loaded = world->setup();
        EXPECT_TRUE(loaded.ok) << loaded.error;
        return world;
    }

    FixedSeeds seeds;
};

TEST_F(WorldTest, SetUpInStartUpOrderOnTheShippedMap) {
    auto world = make_world();
    ASSERT_TRUE(world->is_set_up());
    EXPECT_TRUE(world->city().is_loaded());
    EXPECT_FALSE(world->city().lots().empty());
    EXPECT_EQ(world->traffic().network(), &world->city().network());
    EXPECT_TRUE(world->city_life().is_set_up());
    // Without transit every trip is a car trip.
    EXPECT_EQ(world->network().access_stop_count(), 0u);
    for (const auto& d : world->city().districts()) {
        EXPECT_EQ(d->access, 0.0);
        EXPECT_EQ(d->car_trips_per_day, d->trips_per_day);
    }
}

// The failure comes back in the result, and a world in that state must ignore advance, so the
// clock keeps its value.
TEST_F(WorldTest, AMissingMapLeavesTheWorldIdle) {
    World world(*state, folder / "no_assets_here");
    const CityLoadResult loaded = world.setup();
    EXPECT_FALSE(loaded.ok);
    EXPECT_FALSE(loaded.error.empty());
    EXPECT_FALSE(world.is_set_up());
    const double before = state->game_minutes;
    world.advance(0.1);
    EXPECT_EQ(state->game_minutes, before);
}

TEST_F(WorldTest, AFrameRunsTheClockThenCityLifeThenTheTraffic) {
    auto world = make_world();
    state->set_time_scale(4.0);
    const double start = state->game_minutes;
    world->advance(1.0 / 60.0);
    // A simulated second is 24 game minutes, so 1/60 s at speed 4 moves the clock by 1.6 minutes.
    EXPECT_NEAR(state->game_minutes - start, 4.0 / 60.0 * 24.0, 1e-9);
    // City life saw the clock after it moved.
    EXPECT_EQ(world->city_life().last_day(), state->get_days_elapsed());
    // The hour counts on from minute zero without wrapping at midnight: minute 1500 gives 25, not
    // 1.
    EXPECT_EQ(world->city_life().last_hour(), truncate_to_int(state->game_minutes / 60.0));

    // Cars added by city life in a frame are driven by that frame's traffic step.
    bool checked = false;
    // 3000 frames are 200 simulated seconds or 4800 game minutes, so a car has a little over three
    // days to appear.
    for (int i = 0; i < 3000 && !checked; ++i) {
        const std::size_t before = world->traffic().vehicle_count();
        world->advance(1.0 / 60.0);
        const auto& bodies = world->traffic().vehicles();
        if (bodies.size() <= before) continue;
        bool any_moving = false;
        // Entries past the old count are taken as the new cars; one of them in motion is enough.
        for (std::size_t k = before; k < bodies.size(); ++k)
            any_moving = any_moving || bodies[k]->speed > 0.0;
        EXPECT_TRUE(any_moving);
        checked = true;
    }
    EXPECT_TRUE(checked);
}

TEST_F(WorldTest, APausedGameDoesNotMove) {
    auto world = make_world();
    state->set_time_scale(0.0);
    const double before = state->game_minutes;
    for (int i = 0; i < 10; ++i) world->advance(1.0 / 60.0);
    EXPECT_EQ(state->game_minutes, before);
    // Still -1: city life has not recorded a day, so paused frames never reached it.
    EXPECT_EQ(world->city_life().last_day(), -1);
    EXPECT_EQ(world->traffic().vehicle_count(), 0u);
}

TEST_F(WorldTest, AReloadedGameNeverCallsTheCityLifeOfTheOldOne) {
    // City life and the transit network each listen to the month end.
    const std::size_t listeners = state->month_ended.listener_count();
    auto old_world = make_world();
    EXPECT_EQ(state->month_ended.listener_count(), listeners + 2);
    // Destroyed before the next world is made, so the count shows that both its connections went
    // with it.
    old_world.reset();
    EXPECT_EQ(state->month_ended.listener_count(), listeners);

    auto world = make_world();
    int growth = 0;
    world->city_life().growth_happened.connect_forever([&growth](const std::string&) { ++growth; });
    // The shipped map grows in February 2027; only the new world hears the month turn.
    advance_to_minute(GameState::minutes_at_date(2027, 2, 1) + 1.0);
    EXPECT_GE(growth, 1);
    EXPECT_EQ(state->month_ended.listener_count(), listeners + 2);
}

// The track-and-wire plan and works point into the road graph of the first
// set-up; loading the map again would have freed it under them.
TEST_F(WorldTest, ASecondSetUpIsRefusedAndTheWorldPlaysOn) {
    auto world = make_world();
    state->money = 50'000'000;
    Infrastructure& infra = world->infrastructure();
    infra.set_plan_kind(Infrastructure::TRACK);
    // Borrowed from the road graph: it stays valid only while that graph is not loaded again, and
    // the checks below read through it.
    RoadEdge* edge = world->city().network().edges().front().get();
    infra.toggle_plan(*edge);
    ASSERT_TRUE(infra.apply_plan());
    ASSERT_FALSE(infra.pending().empty());
    infra.toggle_plan(*world->city().network().edges().back());  // a plan still open, too
    const std::size_t edges = world->city().network().edges().size();

    const CityLoadResult again = world->setup();
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.error.empty());
    EXPECT_TRUE(world->is_set_up());
    EXPECT_EQ(world->city().network().edges().size(), edges);
    EXPECT_EQ(world->city().network().edges().front().get(), edge)
        << "the roads were not loaded again";

    state->set_time_scale(4.0);
    // Each step is one simulated second, 24 game minutes, so the limit is about 333 days. The
    // works must still finish after the refused call.
    for (int i = 0; i < 20000 && !infra.pending().empty(); ++i) world->advance(0.25);
    EXPECT_TRUE(infra.pending().empty());
    EXPECT_TRUE(edge->has_track);
}

}  // namespace
