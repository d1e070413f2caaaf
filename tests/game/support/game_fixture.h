#pragma once

// A game scene without a screen: the game state and profile in a temporary
// per-user folder (saves land there too), a recording HUD and the controller
// on the shipped map with fixed seeds. Tests that need a controller of their
// own kind (one that records its building hooks) make it with make_game<T>.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "city/support/life_fixtures.h"
#include "core/game_state.h"
#include "core/save_game.h"
#include "core/support/game_state_fixture.h"
#include "game/game.h"
#include "game/support/fake_hud.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"

class GameFixture : public GameStateFixture {
protected:
    static constexpr double FRAME = 1.0 / 30.0;
    static constexpr double MINUTES_PER_DAY = 1440.0;

    void SetUp() override {
        GameStateFixture::SetUp();
        roots.set_user_dir(folder);
    }
    void TearDown() override {
        game.reset();
        hud.reset();
        GameStateFixture::TearDown();
    }

    template <class G = Game>
    G& make_game(StartRequest request = {}) {
        game.reset();
        hud = std::make_unique<FakeHud>();
        state->start_request = std::move(request);
        auto made = std::make_unique<G>(*state, *profile, *hud, TEST_SOURCE_ASSET_DIR, 7);
        G& ref = *made;
        game = std::move(made);
        return ref;
    }

    // Makes and starts a controller for the start request.
    template <class G = Game>
    G& start(StartRequest request = {}) {
        G& made = make_game<G>(std::move(request));
        EXPECT_TRUE(made.start()) << made.load_error();
        return made;
    }

    void frames(int count, double seconds = FRAME) {
        for (int i = 0; i < count; ++i) game->frame(seconds);
    }

    // Moves the clock of a running game to just before the next 06:00.
    void to_just_before_morning(double minutes_before = 0.5) {
        const double next_morning =
            Balance::START_MINUTE + MINUTES_PER_DAY * (state->get_days_elapsed() + 1);
        state->advance_time((next_morning - minutes_before - state->game_minutes) /
                            Balance::GAME_MINUTES_PER_SECOND);
    }

    // Texts whose placeholders the tests read back.
    static void set_text(const std::string& key, const std::string& text) {
        Translation::current().set_text(key, text);
    }

    static bool slot_file_exists(std::string_view slot) { return SaveGame::exists(slot); }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    FixedSeeds seeds;
    std::unique_ptr<FakeHud> hud;
    std::unique_ptr<Game> game;
};
