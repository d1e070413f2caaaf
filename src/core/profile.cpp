/*
 * Loads the player's wallet and mission stars from one JSON file and writes them back on every
 * change. Loading ends in one of four ways: a new profile is written, the saved one is applied, a
 * damaged one is moved aside and replaced, or the start values are used with saving blocked. That
 * block is _read_failed, set while loading and checked by save_profile. Changes are made in memory
 * first and then saved.
 */
#include "core/profile.h"

#include <algorithm>
#include <utility>

#include "core/balance.h"
#include "core/missions_table.h"
#include "platform/calendar.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace {

std::int64_t clamp_stars(std::int64_t count) {
    // Applied to saved and new counts alike: 5 becomes 3 and -1 becomes 0.
    return std::clamp<std::int64_t>(count, 0, Profile::MAX_STARS);
}

}  // namespace

Profile::Profile() : Profile(FileRoots::user_dir()) {}

Profile::Profile(std::filesystem::path folder_path) : folder(std::move(folder_path)) {
    // This can already write a file, when none exists yet. The signal it emits reaches nobody, as
    // no listener can be connected during construction.
    load_profile();
}

std::filesystem::path Profile::file_path(std::string_view name) const {
    return folder / std::filesystem::path(name);
}

void Profile::load_profile() {
    // _apply only adds entries, so without clearing first a reload would keep stars that the file
    // no longer has. Resetting the flag lets saving work again once a later load succeeds.
    stars.clear();
    _read_failed = false;
    const std::filesystem::path path = file_path(PROFILE_FILE);
    const ReadResult read = read_text_file(path);
    if (read.status == ReadStatus::MISSING) {
        _start_new_profile();
    } else if (read.status == ReadStatus::ERROR) {
        // The file is there but could not be read this time: play on with the
        // start values, and never write over the player's real profile.
        _read_failed = true;
        gold = Balance::START_GOLD;
        diamonds = Balance::START_DIAMONDS;
        log_warning(format("Nem sikerült beolvasni a profilt: %s (%s)", path.string(), read.error));
    } else if (std::optional<Json> data = parse_json(read.text); data && data->is_object()) {
        _apply(*data);
    } else {
        // Text that is not JSON lands here, and so does valid JSON that is not an object, such as
        // a list.
        _replace_damaged(path);
    }
    wallet_changed.emit();
}

void Profile::_apply(const Json& data) {
    // A currency missing from an existing profile reads as 0; the start amounts are only for a new
    // or unreadable one.
    gold = read_count(data, "gold", 0);
    diamonds = read_count(data, "diamonds", 0);
    const Json* saved_stars = read_record(data, "stars");
    if (saved_stars == nullptr) return;
    for (const auto& [mission_id, value] : saved_stars->items()) {
        if (std::optional<std::int64_t> count = json_to_int(value))
            stars[mission_id] = clamp_stars(*count);
    }
}

void Profile::_replace_damaged(const std::filesystem::path& path) {
    // Keep the damaged file: its stars may still be mended by hand.
    std::string error;
    // The move must come before the new profile is written to the same path. An empty result means
    // the damaged file is still in place.
    const std::filesystem::path aside = set_file_aside(path, DAMAGED_TAG, local_date_now(), &error);
    if (aside.empty()) {
        _read_failed = true;
        gold = Balance::START_GOLD;
        diamonds = Balance::START_DIAMONDS;
        log_warning(
            format("Nem sikerült félretenni a sérült profilt: %s (%s)", path.string(), error));
        return;
    }
    log_warning(format("Sérült profil, félretéve: %s", aside.string()));
    _start_new_profile();
}

void Profile::_start_new_profile() {
    gold = Balance::START_GOLD;
    diamonds = Balance::START_DIAMONDS;
    stars.clear();
    save_profile();
}

bool Profile::save_profile() {
    const std::filesystem::path path = file_path(PROFILE_FILE);
    if (_read_failed) {
        log_warning(format("Nem sikerült menteni a profilt: %s", path.string()));
        return false;
    }
    Json saved_stars = Json::object();
    for (const auto& [mission_id, count] : stars) saved_stars[mission_id] = count;
    Json data = Json::object();
    data["gold"] = gold;
    data["diamonds"] = diamonds;
    data["stars"] = std::move(saved_stars);
    if (!write_file_atomic(path, dump_json(data, true))) {
        log_warning(format("Nem sikerült menteni a profilt: %s", path.string()));
        return false;
    }
    return true;
}

void Profile::set_wallet(std::int64_t new_gold, std::int64_t new_diamonds) {
    // Held to the range the file is read back with, so what is written reads back the same.
    gold = std::clamp<std::int64_t>(new_gold, 0, SavedRange::COUNT);
    diamonds = std::clamp<std::int64_t>(new_diamonds, 0, SavedRange::COUNT);
    // The result is not used: if the write fails, the new amounts still hold in memory and are
    // announced. The signal comes last, so listeners find both currencies already changed.
    save_profile();
    wallet_changed.emit();
}

std::int64_t Profile::mission_stars(std::string_view mission_id) const {
    auto it = stars.find(mission_id);
    return it == stars.end() ? 0 : it->second;
}

void Profile::record_stars(std::string_view mission_id, std::int64_t count) {
    count = clamp_stars(count);
    // Equal counts stop here too, which spares a write. With 2 stored, a count of 5 is clamped to
    // 3 and saved; a later 2 changes nothing.
    if (count <= mission_stars(mission_id)) return;
    stars[std::string(mission_id)] = count;
    save_profile();
}

bool Profile::is_mission_unlocked(std::int64_t index) const {
    if (index <= 0) return true;
    const auto ids = campaign_mission_ids();
    // Checked before the list is indexed below. An index past the last mission is locked, not an
    // error.
    if (index >= static_cast<std::int64_t>(ids.size())) return false;
    // Index 2, "trolley", needs a star in ids[1], "zuglo".
    return mission_stars(ids[static_cast<std::size_t>(index - 1)]) >= 1;
}
