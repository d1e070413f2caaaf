// Building stops, depots and lines, and editing routes: what a tap or a
// confirm does in the stop, depot, line and route-edit tools. The controller
// routes taps, confirms and drops here; the answers are written with those tools.

#include "game/game.h"

void Game::_stop_preview(Vec2) {}

void Game::_confirm_stop() {}

void Game::_depot_preview(Vec2) {}

void Game::_confirm_depot() {}

void Game::_delete_depot(Depot*) {}

void Game::_line_tap(Vec2) {}

void Game::_finish_line() {}

void Game::_route_tap(Vec2) {}

void Game::_route_drop(Vec2) {}
