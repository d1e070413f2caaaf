// The player's profile file as it lies in the user folder: loaded as the game
// loads it at start, used as the menus and the shop use it, and read back. A
// loaded wallet is never negative, stars stay 0 to 3, and whatever the
// profile wrote must read back as the same wallet and stars.

#include <cstdlib>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/missions_table.h"
#include "core/profile.h"
#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/file_io.h"

namespace {

fuzz::ScratchFolder& folder() {
    static fuzz::ScratchFolder scratch("profile_fuzz");
    return scratch;
}

// A damaged file is moved aside under a new name each time; without clearing,
// a long run would fill the folder with them.
void empty_folder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder().path(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void check_sound(const Profile& profile) {
    if (profile.gold < 0 || profile.diamonds < 0) std::abort();
    for (const auto& [id, count] : profile.stars) {
        if (count < 0 || count > Profile::MAX_STARS) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    empty_folder();
    const std::filesystem::path file = folder().path() / Profile::PROFILE_FILE;
    if (!write_file_atomic(file, std::string(fuzz::text_of(data, size)))) std::abort();

    Profile profile(folder().path());
    check_sound(profile);
    const auto ids = campaign_mission_ids();
    for (std::int64_t i = -1; i <= static_cast<std::int64_t>(ids.size()); ++i)
        (void)profile.is_mission_unlocked(i);

    // The shop's, the exchange's and the mission tracker's changes, each saved at once.
    {
        GameState state(profile);
        state.add_gold(Balance::GOLD_EXCHANGE_TIERS.front().paid);
        state.add_diamonds(1);
        (void)state.exchange_gold_tier(0);
        (void)state.exchange_diamond_tier(0);
        (void)state.spend_gold(1);
        (void)state.spend_diamonds(1);
    }
    if (!ids.empty()) profile.record_stars(ids.front(), profile.mission_stars(ids.front()) + 1);
    check_sound(profile);

    const Profile reread(folder().path());
    if (reread.gold != profile.gold || reread.diamonds != profile.diamonds ||
        reread.stars != profile.stars)
        std::abort();
    return 0;
}
