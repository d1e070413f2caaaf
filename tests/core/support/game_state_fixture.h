#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/game_state.h"
#include "core/profile.h"

// A game state over a profile in its own temporary folder.
class GameStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("game_state_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
    }
    void TearDown() override {
        state.reset();
        profile.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Moves the clock to an absolute game minute in one step.
    void advance_to_minute(double minute) {
        state->advance_time((minute - state->game_minutes) / 24.0);
    }

    std::filesystem::path folder;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
};
