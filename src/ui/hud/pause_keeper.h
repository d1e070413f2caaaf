#pragma once

// The speed the game had when the first pausing view (game menu, mission
// result, help) opened. Views may open over each other; the game runs again
// only when the last one closes, and then only if nobody chose a speed in
// between and the company is still in business.

class GameState;

class PauseKeeper {
public:
    static constexpr double NONE = -1.0;

    explicit PauseKeeper(GameState& state) : _state(state) {}

    // Remembers the speed and stops the clock, unless a speed is remembered already.
    void pause();
    // `views_open`: whether any pausing view is still shown.
    void resume(bool views_open);
    double remembered() const { return _remembered; }

private:
    GameState& _state;
    double _remembered = NONE;
};
