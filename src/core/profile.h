#pragma once

// What belongs to the player rather than to one game: the premium wallet (gold
// and diamonds) and the best stars reached in each campaign mission. One
// instance lives for the whole run; every change goes to the file at once, so
// nothing is lost when the program ends, and no save game ever touches it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/json_fields.h"
#include "platform/signal.h"

class Profile {
public:
    static constexpr std::string_view PROFILE_FILE = "profile.json";
    // A damaged profile is moved aside under a dated name with this tag
    // ("profile.json.bad-20261231-142501") before a new one is written, so the
    // player's stars can still be recovered by hand, however often it happens.
    static constexpr std::string_view DAMAGED_TAG = "bad";
    static constexpr std::int64_t MAX_STARS = 3;

    // After every load and after every wallet change.
    Signal<> wallet_changed;

    std::filesystem::path folder;  // the per-user data folder, fixed for the run
    std::int64_t gold = 0;
    std::int64_t diamonds = 0;
    std::map<std::string, std::int64_t, std::less<>> stars;  // mission id -> best stars (0..3)

    // The game's profile in FileRoots::user_dir(); reads the file at once.
    Profile();
    // A profile kept in `folder` (tests use a temporary folder); reads the file at once.
    explicit Profile(std::filesystem::path folder);
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // Full path of a file of the per-user data folder (save slots use it too).
    std::filesystem::path file_path(std::string_view name) const;

    void load_profile();
    // False (with a warning, values kept in memory) when the file cannot be written.
    bool save_profile();

    // The one write for any wallet change, also for a change of both currencies
    // at once, so an exchange is saved and announced as a single step.
    void set_wallet(std::int64_t new_gold, std::int64_t new_diamonds);

    std::int64_t mission_stars(std::string_view mission_id) const;
    // Stars only rise: stores and saves only a count above the stored one.
    void record_stars(std::string_view mission_id, std::int64_t count);
    // Missions open in campaign order, each once the one before has a star.
    bool is_mission_unlocked(std::int64_t index) const;

private:
    // Set when the file exists but could not be read, or a damaged file could not
    // be moved aside: the run then never writes over it, so a passing read error
    // cannot cost the player the stars that are still on disk.
    bool _read_failed = false;

    void _apply(const Json& data);
    void _replace_damaged(const std::filesystem::path& path);
    void _start_new_profile();
};
