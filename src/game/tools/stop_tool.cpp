/*
 * Forwards taps and confirmations to the tool's site; the build marks are updated only when a
 * preview returns true or a stop was really placed.
 */
#include "game/tools/stop_tool.h"

#include "game/game.h"
#include "platform/translation.h"

void StopTool::tap(Vec2 point) {
    if (_site.preview(point, _game.stop_kind())) _game.update_build_marks();
}

void StopTool::confirm() {
    Stop* placed = _site.place();
    if (placed == nullptr) return;
    Game::Building building;
    building.kind = Game::Building::Kind::STOP;
    building.stop = _game.network().shared_stop(placed);
    _game.follow_construction(building);
    _game.update_build_marks();
    _game.toast(::tr("MSG_STOP_BUILT"));
}
