// The track, wire and switch tool: taps that plan road edges and switches,
// the plan's summary, the layout and removal choices, and applying the plan.
// The controller routes taps and confirms here; the answers are written with that tool.

#include "game/game.h"

void Game::_infra_tap(Vec2) {}

void Game::_apply_infra_plan() {}

void Game::_track_choice_chosen(Infrastructure::TrackChoice) {}

void Game::_infra_demolish_chosen(bool) {}
