// The fare band's monthly offset comes from the game state's own generator,
// seeded after the economy's and the banks': two games made from the same
// seeds offer the same bands month after month, whatever else in the program
// drew random numbers between them, and other seeds give other bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "platform/rng.h"
#include "support/scoped_seeds.h"
#include "support/temp_folder.h"

namespace {

constexpr int MONTHS = 24;

// The offset of the first month and of each month after it.
std::vector<std::int64_t> offsets_of_a_game(std::uint64_t first_seed) {
    const test_support::ScopedSeeds seeds(first_seed);
    const test_support::TempFolder folder("fare_band_seed");
    Profile profile(folder.path());
    GameState state(profile);
    std::vector<std::int64_t> offsets{state.fare_band_offset};
    for (int month = 2; month <= MONTHS + 1; ++month) {
        const double target = GameState::minutes_at_date(2027, month);
        state.advance_time((target - state.game_minutes) / Balance::GAME_MINUTES_PER_SECOND);
        offsets.push_back(state.fare_band_offset);
    }
    return offsets;
}

}  // namespace

TEST(FareBandSeeds, TheSameSeedsGiveTheSameBandsWhateverDrewBetween) {
    const std::vector<std::int64_t> first = offsets_of_a_game(777);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(MONTHS + 1));
    for (const std::int64_t offset : first) {
        EXPECT_GE(offset, 5);
        EXPECT_LE(offset, Balance::FARE_BAND_WIDTH - 5);
    }

    // Another game and a stray generator draw in between, as the city and the
    // network of a played game do.
    (void)offsets_of_a_game(31);
    Rng stray;
    stray.randomize();
    for (int i = 0; i < 1000; ++i) stray.randi();

    EXPECT_EQ(offsets_of_a_game(777), first);
    EXPECT_NE(offsets_of_a_game(778), first);
}
