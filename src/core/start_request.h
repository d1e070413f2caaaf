#pragma once

// What the next game scene is to start: a new free game, a campaign mission
// or a saved game. The main menu and the running game leave it in the game
// state; the next scene's controller takes it once. The default is a new free
// game at normal difficulty.

#include <cstdint>
#include <string>
#include <utility>

#include "core/balance.h"

struct StartRequest {
    enum class Action { NEW, LOAD };
    enum class Mode { FREE, CAMPAIGN };

    Action action = Action::NEW;
    Mode mode = Mode::FREE;
    std::string slot;     // the save slot of a load
    std::string mission;  // the mission id of a campaign game
    // A new free game's difficulty; a mission brings its own, a load its save's.
    std::int64_t difficulty = Balance::DIFFICULTY_NORMAL;

    static StartRequest free_game(std::int64_t difficulty) {
        StartRequest request;
        request.difficulty = difficulty;
        return request;
    }
    static StartRequest mission_game(std::string mission_id) {
        StartRequest request;
        request.mode = Mode::CAMPAIGN;
        request.mission = std::move(mission_id);
        return request;
    }
    static StartRequest load(std::string slot_name) {
        StartRequest request;
        request.action = Action::LOAD;
        request.slot = std::move(slot_name);
        return request;
    }
    bool operator==(const StartRequest&) const = default;
};
