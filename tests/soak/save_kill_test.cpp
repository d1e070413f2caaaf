// Saves that survive a kill. A writer process saves a running game again and
// again through the game's own save code (a manual slot, the autosave and
// the profile) and is killed with SIGKILL at random moments. After every kill
// each file on disk must read back whole, as the save it held before the
// interrupted write or as the new one, never a mix and never empty.
//
// The writer is a fork of the test process, taken after the shipped city is
// set up once: a fresh program would load the map again for every kill. Its
// journal, written and synced before and after each step, says which save it
// was about to write and which it finished; each save carries its own number
// (as the camera's x, a part of every save) and the clock it was taken at.
// The kill moments come from a fixed seed and are printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "city/support/life_fixtures.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/rng.h"
#include "support/temp_folder.h"
#include "world/support/world_builders.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t KILL_SEED = 20270401;
constexpr int KILLS = 120;
constexpr const char* KINDS[] = {"slot_1", "auto", "profile"};
// Frames the game runs between two rounds of saves, so every save differs.
constexpr int FRAMES_PER_ROUND = 12;
// A writer that somehow outlives its kill ends itself.
constexpr double WRITER_MAX_SECONDS = 20.0;

// The writer's side of the journal: each line is on disk before the step it announces begins.
class Journal {
public:
    explicit Journal(const fs::path& path)
        : _fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600)) {}
    ~Journal() {
        if (_fd >= 0) ::close(_fd);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void note(std::string_view step, std::string_view kind, std::int64_t number,
              std::string_view clock = "-") {
        std::string line = std::string(step) + " " + std::string(kind) + " " +
                           std::to_string(number) + " " + std::string(clock) + "\n";
        if (::write(_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
        ::fsync(_fd);
    }

private:
    int _fd;
};

// The game a writer saves: the shipped city with a bus line running.
struct SavedGame {
    SavedGame(GameState& game_state, Profile& player, World& game_world)
        : state(game_state), profile(player), world(game_world), context(game_world) {}

    GameState& state;
    Profile& profile;
    World& world;
    WorldSaveContext context;

    // One round of saves numbered `number`, each announced and confirmed in
    // the journal; false as soon as one of them fails.
    [[nodiscard]] bool save_round(Journal& journal, std::int64_t number) {
        for (int i = 0; i < FRAMES_PER_ROUND; ++i) world.advance(1.0 / 60.0);
        context.view.position = Vec2{static_cast<double>(number), 0.0};
        const std::string clock = dump_json(Json(state.game_minutes));
        for (const char* slot : {"slot_1", "auto"}) {
            journal.note("begin", slot, number, clock);
            if (!SaveGame::write(context, slot)) return false;
            journal.note("done", slot, number, clock);
        }
        journal.note("begin", "profile", number);
        profile.set_wallet(number, 3);
        journal.note("done", "profile", number);
        return true;
    }
};

// The writer: saves round after round until it is killed.
[[noreturn]] void write_until_killed(SavedGame& game, const fs::path& journal_path,
                                     std::int64_t first) {
    Journal journal(journal_path);
    const auto started = std::chrono::steady_clock::now();
    for (std::int64_t number = first;; ++number) {
        if (!game.save_round(journal, number)) ::_exit(4);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
            WRITER_MAX_SECONDS)
            ::_exit(2);
    }
}

// What the journal says of one file: the last save begun and the last one
// finished, and the clock each numbered save was taken at.
struct FileProgress {
    std::int64_t begun = -1;
    std::int64_t done = -1;
    std::map<std::int64_t, std::string> clocks;
};

// Whole lines only: a kill may cut the last one short.
std::map<std::string, FileProgress> read_journal(const fs::path& path) {
    std::map<std::string, FileProgress> progress;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    std::string step, kind, clock;
    std::int64_t number = 0;
    while (lines >> step >> kind >> number >> clock) {
        FileProgress& file = progress[kind];
        if (step == "begin") {
            file.begun = number;
            file.clocks[number] = clock;
        } else {
            file.done = number;
        }
    }
    return progress;
}

// The number a file on disk carries, when it reads back whole; a message otherwise.
struct OnDisk {
    std::int64_t number = -1;
    std::string problem;
};

OnDisk save_on_disk(std::string_view slot, const FileProgress& journal) {
    const Json save = SaveGame::read(slot);
    if (save.empty()) return {-1, "does not read back"};
    const Json* camera = read_record(save, "camera");
    const Json* meta = read_record(save, "meta");
    const Json* state = read_record(save, "state");
    if (!camera || !meta || !state) return {-1, "lacks its sections"};
    for (const char* section : {"city", "infra", "network"}) {
        if (!read_record(save, section)) return {-1, std::string("lacks ") + section};
    }
    const std::int64_t number = read_int(*camera, "x", -1);
    const auto clock = journal.clocks.find(number);
    if (clock == journal.clocks.end())
        return {number, "holds save " + std::to_string(number) + " never begun"};
    // The clock of the description and of the state section are the clock of
    // that save: a file made of two saves would differ somewhere.
    if (dump_json(meta->at("game_minutes")) != clock->second ||
        dump_json(state->at("game_minutes")) != clock->second)
        return {number, "holds the clock of another save"};
    return {number, ""};
}

OnDisk profile_on_disk(const fs::path& path) {
    const ReadResult read = read_text_file(path);
    if (read.status != ReadStatus::OK || read.text.empty()) return {-1, "is missing or empty"};
    const std::optional<Json> data = parse_json(read.text);
    if (!data || !data->is_object() || !data->contains("gold") || !data->contains("stars"))
        return {-1, "is cut short"};
    return {read_int(*data, "gold", -1), ""};
}

std::size_t temp_files_in(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        count += it->path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    }
    return count;
}

// Waits until a write has its temporary file open (one more than `before`),
// at most `limit` seconds; false when none came.
bool wait_for_a_temp_file(const fs::path& folder, std::size_t before, double limit) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
           limit) {
        if (temp_files_in(folder) > before) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        _old_user_dir = FileRoots::user_dir();
        FileRoots::set_user_dir(folder.path());
    }
    void TearDown() override { FileRoots::set_user_dir(_old_user_dir); }

    FixedSeeds seeds{KILL_SEED};
    test_support::TempFolder folder{"save_kill"};

private:
    fs::path _old_user_dir;
};

TEST_F(SaveKillTest, AKilledWriterLeavesEachFileAsTheLastSaveOrTheNewOneNeverAMix) {
    Profile profile(folder.path());
    GameState state(profile);
    auto world = std::make_unique<World>(state, TEST_SOURCE_ASSET_DIR);
    ASSERT_TRUE(world->setup().ok);
    state.money = 50'000'000;
    state.set_time_scale(4.0);
    build_bus_line(*world, 4, 2, [&world] { world->advance(1.0 / 60.0); });
    ASSERT_FALSE(HasFailure());
    auto game = std::make_unique<SavedGame>(state, profile, *world);
    const fs::path journal_path = folder.path() / "journal.txt";

    // Save 0 written whole before any writer starts, timed. Every other kill
    // falls at a random moment within a round and a half of saves; the others
    // wait for a write to open its temporary file and strike a moment later,
    // in the stretch where the file itself is written, synced and renamed.
    const auto round_start = std::chrono::steady_clock::now();
    {
        Journal journal(journal_path);
        ASSERT_TRUE(game->save_round(journal, 0)) << "the first saves failed";
    }
    const double round_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - round_start).count();

    Rng timing(KILL_SEED);
    std::ostringstream delays;
    delays << "kill seed " << KILL_SEED << ", a round of saves takes " << round_seconds
           << " s; kill delays in ms, f: after the file opened:";
    int mid_write = 0, in_file_write = 0;
    std::int64_t next_number = 1;
    for (int kill = 0; kill < KILLS; ++kill) {
        const bool at_the_file = kill % 2 == 1;
        const double delay =
            at_the_file ? timing.randf() * 0.0005 : timing.randf() * 1.5 * round_seconds;
        delays << " " << (at_the_file ? "f" : "") << static_cast<int>(delay * 1e6) / 1000.0;
        const std::size_t temps_before = temp_files_in(folder.path());
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0) << "fork failed";
        if (writer == 0) write_until_killed(*game, journal_path, next_number);
        if (at_the_file &&
            !wait_for_a_temp_file(folder.path(), temps_before, 3.0 * round_seconds + 1.0)) {
            ADD_FAILURE() << "no write opened its file before kill " << kill;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself with status " << status << " before kill " << kill;

        const std::map<std::string, FileProgress> journal = read_journal(journal_path);
        bool cut = false;
        for (const char* kind : KINDS) {
            const FileProgress& file = journal.at(kind);
            const OnDisk held = std::string_view(kind) == "profile"
                                    ? profile_on_disk(profile.file_path(Profile::PROFILE_FILE))
                                    : save_on_disk(kind, file);
            SCOPED_TRACE(std::string(kind) + " after kill " + std::to_string(kill) + " at " +
                         std::to_string(static_cast<int>(delay * 1000.0)) + " ms");
            ASSERT_EQ(held.problem, "");
            // A kill between the rename and the journal's "done" leaves a
            // finished save the journal still calls begun, and the next
            // writer begins another: anything from the last finished save
            // to the last begun one that a writer began is right.
            ASSERT_TRUE(held.number >= file.done && held.number <= file.begun &&
                        file.clocks.count(held.number))
                << "holds save " << held.number << "; the last one finished is " << file.done
                << " and the last begun " << file.begun;
            cut = cut || file.begun != file.done;
            next_number = std::max(next_number, file.begun + 1);
        }
        mid_write += cut ? 1 : 0;
        in_file_write += temp_files_in(folder.path()) > temps_before ? 1 : 0;
        // The game goes on between writers, so the saves keep growing.
        for (int i = 0; i < FRAMES_PER_ROUND; ++i) world->advance(1.0 / 60.0);
    }
    std::cout << delays.str() << "\n"
              << mid_write << " of " << KILLS << " kills fell inside a save, " << in_file_write
              << " while its file was being written; " << next_number - 1 << " rounds begun, "
              << temp_files_in(folder.path()) << " temporary files left" << std::endl;
    RecordProperty("kill_delays", delays.str());
    EXPECT_GE(mid_write, KILLS / 4) << "too few kills fell inside a save to tell anything";
    EXPECT_GE(in_file_write, KILLS / 8) << "too few kills fell while a file was being written";
    EXPECT_GE(next_number - 1, KILLS / 4) << "the writers hardly got anywhere";

    // The last autosave loads into a fresh game as the game loads it.
    const Json last = SaveGame::read(SaveGame::AUTOSAVE);
    ASSERT_FALSE(last.empty());
    game.reset();
    world.reset();
    state.reset();
    World loaded(state, TEST_SOURCE_ASSET_DIR);
    ASSERT_TRUE(loaded.setup().ok);
    WorldSaveContext loading(loaded);
    SaveGame::apply(loading, last);
    EXPECT_EQ(loaded.network().lines().size(), 1u);
    EXPECT_EQ(loaded.network().buses().size(), 2u);
    EXPECT_EQ(dump_json(Json(state.game_minutes)),
              dump_json(read_record(last, "meta")->at("game_minutes")));

    // What the killed writes left behind goes with the next saves once it is old.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            fs::last_write_time(entry.path(), long_ago);
    }
    WorldSaveContext saving(loaded);
    for (const char* slot : {"slot_1", "auto"}) ASSERT_TRUE(SaveGame::write(saving, slot));
    ASSERT_TRUE(profile.save_profile());
    EXPECT_EQ(temp_files_in(folder.path()), 0u);
}

}  // namespace
