/*
 * Writes the running game into a fixed set of slots, reads it back and describes each slot in a
 * line of text. Saving goes from capture, which gathers the sections through SaveContext, to an
 * atomic write. Loading has two steps: read checks the file and returns its JSON, and apply hands
 * the sections to the components in a fixed order. Most calls reach the file through path, which
 * gives an empty path for an unknown slot, so that has to be tested first.
 */
#include "core/save_game.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "core/save_context.h"
#include "platform/calendar.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/translation.h"

std::array<std::string, 4> SaveGame::all_slots() {
    static_assert(Balance::SAVE_SLOTS == 3,
                  "the slot list holds the autosave and three manual slots");
    // These names become part of the file names, so changing one would lose sight of saves already
    // written under it.
    return {std::string(AUTOSAVE), "slot_1", "slot_2", "slot_3"};
}

bool SaveGame::is_slot(std::string_view slot) {
    const auto slots = all_slots();
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

std::filesystem::path SaveGame::path(std::string_view slot) {
    // Only the known names: a slot name never reaches the file system as a path of its own.
    if (!is_slot(slot)) return {};
    // The slot "slot_1" becomes save_slot_1.json in the user folder.
    return FileRoots::user_file(format("save_%s.json", slot));
}

bool SaveGame::exists(std::string_view slot) {
    const std::filesystem::path file = path(slot);
    if (file.empty()) return false;
    std::error_code error;
    // With an error code the check does not throw; a file that cannot be examined counts as
    // absent.
    return std::filesystem::is_regular_file(file, error);
}

void SaveGame::remove(std::string_view slot) {
    const std::filesystem::path file = path(slot);
    if (file.empty()) return;
    std::error_code error;
    // A missing file is no error here, and a failed removal is not reported.
    std::filesystem::remove(file, error);
}

bool SaveGame::set_aside(std::string_view slot) {
    // An unknown or empty slot returns false without a warning, since there is nothing to move.
    if (!exists(slot)) return false;
    const std::filesystem::path file = path(slot);
    std::string error;
    const std::filesystem::path aside =
        set_file_aside(file, "unreadable", local_date_now(), &error);
    if (aside.empty()) {
        log_warning(format("Nem sikerült félretenni a mentést: %s (%s)", file.string(), error));
        return false;
    }
    log_warning(format("Olvashatatlan mentés, félretéve: %s", aside.string()));
    return true;
}

// A short extract of the state, from which a slot can be described without applying the save to a
// game.
static Json describe_game(const GameState& state) {
    Json meta = Json::object();
    meta["saved_at"] = unix_now();
    meta["mode"] = state.mode;
    meta["mission"] = state.mission_id;
    meta["difficulty"] = state.difficulty;
    meta["game_minutes"] = state.game_minutes;
    meta["money"] = state.money;
    return meta;
}

Json SaveGame::capture(SaveContext& game) {
    Json save = Json::object();
    save["version"] = Balance::SAVE_VERSION;
    save["meta"] = describe_game(game.game_state());
    save["state"] = game.game_state().to_dict();
    save["city"] = game.city().to_dict();
    save["infra"] = game.infrastructure().to_dict();
    save["network"] = game.network().to_dict();
    const Vec2 position = game.camera_position();
    save["camera"] = Json{{"x", position.x}, {"y", position.y}, {"zoom", game.camera_zoom()}};
    // In free play no record comes back and the key is left out altogether.
    if (std::optional<Json> mission = game.mission_record()) save["mission"] = std::move(*mission);
    return save;
}

bool SaveGame::write(SaveContext& game, std::string_view slot) {
    const std::filesystem::path file = path(slot);
    // Tested before capture, so an unknown slot does not cost a walk through the whole game.
    if (file.empty()) {
        log_warning(format("Nem sikerült menteni: %s", slot));
        return false;
    }
    // Written beside the old file and then moved over it, so a crash or a full
    // disk mid-write leaves the previous save intact.
    if (!write_file_atomic(file, dump_json(capture(game)))) {
        log_warning(format("Nem sikerült menteni: %s", file.string()));
        return false;
    }
    return true;
}

// Every failure gives the same empty object: an unknown slot, a file that is missing or
// unreadable, text that is not a JSON object, or a version out of range. Callers can test for it
// with empty() but cannot tell the causes apart.
Json SaveGame::read(std::string_view slot) {
    const std::filesystem::path file = path(slot);
    if (file.empty()) return Json::object();
    ReadResult result = read_text_file(file);
    if (result.status != ReadStatus::OK) return Json::object();
    std::optional<Json> save = parse_json(result.text);
    if (!save || !save->is_object()) return Json::object();
    // A save without a version counts as version 0. One newer than SAVE_VERSION is refused as well
    // as one that is too old.
    const std::int64_t version = read_int(*save, "version", 0);
    if (version < Balance::SAVE_MIN_VERSION || version > Balance::SAVE_VERSION)
        return Json::object();
    // Returning *save alone would copy the whole save, because it refers to the contents of the
    // optional and is not a local variable itself.
    return std::move(*save);
}

Json SaveGame::info(std::string_view slot) {
    const Json save = read(slot);
    const Json* meta = read_record(save, "meta");
    // The pointer leads into the local save, which ends with this function, so the record is
    // returned by value.
    return meta ? *meta : Json::object();
}

static std::string slot_title(std::string_view slot) {
    if (slot == SaveGame::AUTOSAVE) return tr("SAVE_AUTO");
    // Manual slots are "slot_<number>".
    const std::string_view digits = slot.substr(slot.find('_') + 1);
    // For "slot_2" the digits are "2" and number becomes 2. If there are no digits, from_chars
    // leaves the 0 set here.
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return trf("SAVE_SLOT", number);
}

static std::string mode_text(const Json& meta) {
    // A record without a mode is described as free play.
    if (read_text(meta, "mode", "free") == "campaign") {
        const MissionRow* mission = Missions::find(read_text(meta, "mission", ""));
        // A mission id that the table does not know still gives a title, the general one for the
        // campaign.
        return mission ? tr(mission->name) : tr("MENU_CAMPAIGN");
    }
    // The last valid index, 3 for a table of 4. Holding the saved value between 0 and this keeps
    // the lookup below inside the table.
    const std::int64_t last = static_cast<std::int64_t>(Balance::DIFFICULTIES.size()) - 1;
    const std::int64_t difficulty =
        read_int_in(meta, "difficulty", Balance::DIFFICULTY_NORMAL, 0, last);
    return tr("MENU_FREE_PLAY") + " (" +
           tr(Balance::DIFFICULTIES[static_cast<std::size_t>(difficulty)].name) + ")";
}

// The state only lends its formatting; the date and money shown come from the slot's own record,
// not from the running game.
std::string SaveGame::describe(std::string_view slot, const GameState& state) {
    if (!is_slot(slot)) return {};
    const std::string title = slot_title(slot);
    const Json meta = info(slot);
    // A file that read refuses looks the same here as no file, so both are shown as an empty slot.
    if (meta.empty()) return title + ": " + tr("SAVE_EMPTY");
    const double minutes = read_real_in(meta, "game_minutes", 0.0, 0.0, SavedRange::MINUTES);
    const std::int64_t money = read_money(meta, "money", 0);
    return format("%s: %s \u00b7 %s \u00b7 %s", title, state.format_date_at(minutes),
                  mode_text(meta), state.format_money(money));
}

// An empty object stands in for a missing section, so each component still gets its apply_dict
// call and falls back to its defaults.
static Json section(const Json& save, std::string_view key) {
    const Json* record = read_record(save, key);
    return record ? *record : Json::object();
}

// The version is checked in read and not again here, so the save should come from there.
void SaveGame::apply(SaveContext& game, const Json& save) {
    // The network's reader takes its defaults from the loaded clock and routes
    // its lines over the track and wire that "infra" restored; city life then
    // measures access from the loaded network.
    game.game_state().apply_dict(section(save, "state"));
    game.city().apply_dict(section(save, "city"));
    game.infrastructure().apply_dict(section(save, "infra"));
    game.network().apply_dict(section(save, "network"));
    game.sync_after_load();

    const Json camera = section(save, "camera");
    if (camera.empty()) return;  // the view stays where the new game put it
    const Vec2 position{read_real(camera, "x", 0.0), read_real(camera, "y", 0.0)};
    const double zoom = read_real_in(camera, "zoom", 1.0, MIN_CAMERA_ZOOM, MAX_CAMERA_ZOOM);
    // The rectangle is asked for after the city section was applied, so it belongs to the loaded
    // city.
    game.setup_camera(game.world_rect(), position, zoom);
}
