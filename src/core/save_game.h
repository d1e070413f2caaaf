#pragma once

// The save slots: one automatic slot and three manual ones, each one JSON file
// in the per-user data folder. A save file holds a version, a short
// description record for the menus, the sections of the game's components and
// the camera. There is no state here: every operation works on the files.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/json_fields.h"

class GameState;
class SaveContext;

class SaveGame {
public:
    static constexpr std::string_view AUTOSAVE = "auto";
    // The map camera's zoom limits; a restored view is held within them.
    static constexpr double MIN_CAMERA_ZOOM = 0.45;
    static constexpr double MAX_CAMERA_ZOOM = 2.0;

    // "auto", then the manual slots "slot_1" to "slot_3", in the order the menus show them.
    static std::array<std::string, 4> all_slots();
    static bool is_slot(std::string_view slot);

    // The slot's file in the per-user data folder; empty for a name that is not a slot.
    static std::filesystem::path path(std::string_view slot);
    static bool exists(std::string_view slot);
    // Removes the slot's file when it exists.
    static void remove(std::string_view slot);
    // Moves the slot's file aside under a name carrying the date and time
    // ("save_auto.json.unreadable-20261231-142501", with a counter when that
    // is taken), never over a copy set aside before, so a save this game
    // cannot read survives the next write of the slot. False when the slot has
    // no file or it could not be moved (with a warning).
    static bool set_aside(std::string_view slot);

    // The save record of the running game.
    static Json capture(SaveContext& game);
    // False (with a warning) when the file could not be written completely;
    // an earlier file of the slot then stays as it was.
    static bool write(SaveContext& game, std::string_view slot);
    // The save record, or an empty record for a missing or unreadable file or
    // one of a version this game does not read.
    static Json read(std::string_view slot);
    // The description record of a readable save, or an empty record.
    static Json info(std::string_view slot);
    // One line for the menus: "title: date · mode · money", or "title: empty".
    static std::string describe(std::string_view slot, const GameState& state);
    // Restores a read save into a freshly set-up game, section by section in
    // the order their readers need. The mission record is left to the caller.
    static void apply(SaveContext& game, const Json& save);
};
