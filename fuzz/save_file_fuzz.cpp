// A save file as a player's damaged or hand-edited slot brings it: read
// through the save slot, applied section by section to a freshly set-up world
// as the game controller does (the mission section too, for a campaign game),
// shown in the texts the menus and windows make of it, played for a quarter of
// a game day at the top speed, and saved again.
//
// What must hold besides: the game saved right after the load, loaded into
// another fresh world, saves the same file. A value the reader holds to its
// range has to stay there, or each load and save would change the game.
//
// A save that is read but of which no section takes hold leaves the new game
// untouched; that game is checked once, and such inputs stop after the load.
// One that the load gives back as it came needs no second reading either.
// A quarter day is six hourly mission tests and, from a save of the evening
// (the corpus has them), the night's change of day; a whole day would cost
// four times as much for little more.
//
// The world is built on the small town of fuzz/assets, which sets up in a few
// milliseconds, so that a run reaches millions of saves; FUZZ_WORLD_ASSETS
// in the environment points it at another asset folder (the game's own, to
// fuzz saves of the shipped map).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "fuzz_support.h"
#include "game/mission_tracker.h"
#include "game/network_mission_world.h"
#include "json_mutator.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/translation.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace {

constexpr std::string_view SLOT = "slot_1";
constexpr double TOP_SPEED = 4.0;
constexpr double FRAME_SECONDS = World::MAX_FRAME_SECONDS;
// A quarter of a game day: 360 game minutes at 24 game minutes per simulated second.
constexpr int FRAMES_PLAYED =
    static_cast<int>(360.0 / Balance::GAME_MINUTES_PER_SECOND / (FRAME_SECONDS * TOP_SPEED));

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

// A world as the game controller sets one up before it applies a save.
struct FreshGame {
    Profile profile;
    GameState state;
    World world;
    WorldSaveContext context;

    FreshGame()
        : profile(user_folder().path()),
          state(profile),
          world(state, world_assets()),
          context(world) {
        if (!world.setup(7).ok) std::abort();
    }
};

// The campaign's tracker, made as the controller makes it: only for a
// campaign game whose mission the table knows, with the saved section applied.
std::unique_ptr<MissionTracker> mission_of(FreshGame& game, const Json& section) {
    const MissionRow* row =
        game.state.mode == "campaign" ? Missions::find(game.state.mission_id) : nullptr;
    if (row == nullptr) return nullptr;
    auto tracker = std::make_unique<MissionTracker>(row, game.state, game.profile);
    if (!section.empty()) tracker->apply_dict(section);
    return tracker;
}

Json mission_section(const Json& save) {
    const Json* section = read_record(save, "mission");
    return section != nullptr ? *section : Json::object();
}

// What changed between two saves, as a list of JSON patch steps.
[[noreturn]] void differs(const Json& written, const Json& reread) {
    std::fprintf(stderr, "the save read back differs: %s\n",
                 Json::diff(written, reread).dump().c_str());
    std::abort();
}

void check_reads_back(const Json& written, const Json& mission) {
    FreshGame game;
    SaveGame::apply(game.context, written);
    const Json reread = saved(game.context);
    if (reread != written) differs(written, reread);
    const std::unique_ptr<MissionTracker> tracker = mission_of(game, mission);
    if (tracker != nullptr && tracker->to_dict() != mission) std::abort();
}

// A save that the load gives back unchanged has just been read into a fresh
// world and saved as itself; reading that back would repeat the same steps.
bool given_back(const Json& save, const Json& loaded) {
    Json given = save;
    given.erase("mission");
    if (given.contains("meta") && given["meta"].is_object()) given["meta"].erase("saved_at");
    return given == loaded;
}

// What a save that changes nothing leaves: the new game itself.
const Json& untouched_game() {
    static const Json fresh = [] {
        FreshGame game;
        return saved(game.context);
    }();
    return fresh;
}

// The frames as the controller runs them, with its test of the mission at
// each new game hour.
void play(FreshGame& game, MissionTracker* tracker) {
    const NetworkMissionWorld goals(game.world.network(), game.world.city());
    auto hour = static_cast<std::int64_t>(std::floor(game.state.game_minutes / 60.0));
    game.state.set_time_scale(TOP_SPEED);
    for (int frame = 0; frame < FRAMES_PLAYED; ++frame) {
        game.world.advance(FRAME_SECONDS);
        const auto now = static_cast<std::int64_t>(std::floor(game.state.game_minutes / 60.0));
        if (tracker == nullptr || now == hour) continue;
        hour = now;
        tracker->check(goals);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    FileRoots::set_asset_root(FUZZ_GAME_ASSETS);
    FileRoots::set_user_dir(user_folder().path());
    // The menus' and windows' texts through the game's own formats.
    Translation::current().load_locale(FUZZ_GAME_ASSETS, "en_GB");
    // Every generator made during a run starts from the same seed, so a
    // crash found once happens again on the same input.
    Rng::set_seed_source([] { return std::uint64_t{20270101}; });
    check_reads_back(untouched_game(), Json::object());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The stars a mission recorded for the last input must not carry over.
    std::error_code ignored;
    std::filesystem::remove(user_folder().path() / Profile::PROFILE_FILE, ignored);
    if (!write_file_atomic(SaveGame::path(SLOT), std::string(fuzz::text_of(data, size))))
        std::abort();
    const Json save = SaveGame::read(SLOT);
    if (save.empty()) return 0;  // the menus show the slot as empty; nothing is loaded

    FreshGame game;  // a new game at normal difficulty, as a load starts from
    (void)SaveGame::describe(SLOT, game.state);  // the slot's line in the menus
    SaveGame::apply(game.context, save);
    const std::unique_ptr<MissionTracker> tracker = mission_of(game, mission_section(save));
    describe(game.state);
    const Json loaded = saved(game.context);
    if (loaded == untouched_game() && tracker == nullptr) return 0;
    if (tracker != nullptr)
        check_reads_back(loaded, tracker->to_dict());
    else if (!given_back(save, loaded))
        check_reads_back(loaded, Json::object());

    play(game, tracker.get());
    describe(game.state);
    (void)dump_json(SaveGame::capture(game.context));
    if (tracker != nullptr) (void)dump_json(tracker->to_dict());
    return 0;
}
