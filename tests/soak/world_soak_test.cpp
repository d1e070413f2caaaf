#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "city/support/life_fixtures.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "core/support/game_state_fixture.h"
#include "traffic/traffic_sim.h"
#include "world/world.h"

namespace {

class WorldSoak : public GameStateFixture {
protected:
    FixedSeeds seeds{20270101};
};

// A whole game month of the shipped city at the highest speed, frame by frame
// as the game runs it: the first morning into the morning after February's
// first day, so the month turn and the map's first growth step are crossed.
TEST_F(WorldSoak, AMonthAtSpeedFourStaysSound) {
    World world(*state, TEST_SOURCE_ASSET_DIR);
    ASSERT_TRUE(world.setup().ok);
    state->set_time_scale(4.0);
    int growth = 0, changes = 0;
    world.city_life().growth_happened.connect_forever([&growth](const std::string&) { ++growth; });
    world.city_life().city_changed.connect_forever([&changes] { ++changes; });

    const double end = GameState::minutes_at_date(2027, 2, 1) + Balance::START_MINUTE;
    const auto started = std::chrono::steady_clock::now();
    std::size_t most_bodies = 0;
    std::int64_t checked_day = -1;
    while (state->game_minutes < end) {
        world.advance(1.0 / 60.0);
        const std::size_t bodies = world.traffic().vehicle_count();
        ASSERT_LE(bodies, static_cast<std::size_t>(TrafficSim::MAX_VEHICLES));
        most_bodies = std::max(most_bodies, bodies);
        if (state->get_days_elapsed() != checked_day) {
            checked_day = state->get_days_elapsed();
            for (const auto& d : world.city().districts()) {
                ASSERT_GE(d->health, 0.0) << d->area_name;
                ASSERT_LE(d->health, 1.0) << d->area_name;
                ASSERT_GE(d->peak_congestion, 0.0) << d->area_name;
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(state->current_month->month, 2);
    EXPECT_EQ(checked_day, 31);
    EXPECT_GE(growth, 1);
    EXPECT_GE(changes, 1);
    EXPECT_GT(most_bodies, 0u);
    RecordProperty("most_bodies", static_cast<int>(most_bodies));
    RecordProperty("run_seconds", std::to_string(seconds));
}

}  // namespace
