// A save file as a player's damaged or hand-edited slot brings it: read
// through the save slot, applied section by section to a freshly set-up world
// as the game controller does, shown in the texts the menus and windows make
// of it, played for a game day at the top speed, and saved again.
//
// What must hold besides: the game saved right after the load, loaded into
// another fresh world, saves the same file. A value the reader holds to its
// range has to stay there, or each load and save would change the game.
//
// The world is built on the small town of fuzz/assets, which sets up in a few
// milliseconds, so that a run reaches millions of saves; FUZZ_WORLD_ASSETS
// in the environment points it at another asset folder (the game's own, to
// fuzz saves of the shipped map).

#include <cstdlib>
#include <optional>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/rng.h"
#include "platform/translation.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace {

constexpr std::string_view SLOT = "slot_1";
constexpr double TOP_SPEED = 4.0;
constexpr double FRAME_SECONDS = World::MAX_FRAME_SECONDS;
// One game day: 1440 game minutes at 24 game minutes per simulated second.
constexpr int FRAMES_PER_DAY =
    static_cast<int>(1440.0 / Balance::GAME_MINUTES_PER_SECOND / (FRAME_SECONDS * TOP_SPEED));

std::filesystem::path world_assets() {
    const char* chosen = std::getenv("FUZZ_WORLD_ASSETS");
    return chosen != nullptr ? std::filesystem::path(chosen)
                             : std::filesystem::path(FUZZ_WORLD_ASSETS);
}

fuzz::ScratchFolder& user_folder() {
    static fuzz::ScratchFolder folder("save_file_fuzz");
    return folder;
}

// What the screens write about a loaded game: the clock, the money, and the
// dates of the news and of the research.
void describe(const GameState& state) {
    (void)state.format_clock();
    (void)state.format_money(state.money);
    for (const NewsItem& item : state.news) (void)state.format_date_at(item.minutes);
    for (const WageResearch& research : state.economy.research)
        (void)state.format_date_at(research.minutes);
}

// The game as the slot would write it, less the moment of writing.
Json saved(WorldSaveContext& context) {
    Json save = SaveGame::capture(context);
    save["meta"].erase("saved_at");
    return save;
}

void check_reads_back(const Json& written) {
    Profile profile(user_folder().path());
    GameState state(profile);
    World world(state, world_assets());
    if (!world.setup(7).ok) std::abort();
    WorldSaveContext context(world);
    SaveGame::apply(context, written);
    if (saved(context) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_warnings();
    FileRoots::set_asset_root(FUZZ_GAME_ASSETS);
    FileRoots::set_user_dir(user_folder().path());
    // The menus' and windows' texts through the game's own formats.
    Translation::current().load_locale(FUZZ_GAME_ASSETS, "en_GB");
    // Every generator made during a run starts from the same seed, so a
    // crash found once happens again on the same input.
    Rng::set_seed_source([] { return std::uint64_t{20270101}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!write_file_atomic(SaveGame::path(SLOT), std::string(fuzz::text_of(data, size))))
        std::abort();
    const Json save = SaveGame::read(SLOT);
    if (save.empty()) return 0;  // the menus show the slot as empty; nothing is loaded

    Profile profile(user_folder().path());
    GameState state(profile);  // a new game at normal difficulty, as a load starts from
    (void)SaveGame::describe(SLOT, state);  // the slot's line in the menus
    World world(state, world_assets());
    if (!world.setup(7).ok) std::abort();
    WorldSaveContext context(world);
    SaveGame::apply(context, save);
    describe(state);
    check_reads_back(saved(context));

    state.set_time_scale(TOP_SPEED);
    for (int frame = 0; frame < FRAMES_PER_DAY; ++frame) world.advance(FRAME_SECONDS);
    describe(state);
    (void)dump_json(SaveGame::capture(context));
    return 0;
}
