/*
 * Holds at most one depot candidate between a tap and its confirm or cancel, and keeps the network
 * preview, the HUD and the map buttons in step with it. A tap replaces the candidate and
 * follow_money updates whether it can be paid. Confirm consumes it, whether or not the placing
 * succeeds.
 */
#include "game/tools/depot_tool.h"

#include "city/lot.h"
#include "game/game.h"
#include "game/tools/money_follow.h"
#include "platform/translation.h"

void DepotTool::_cancel() {
    if (!_candidate) return;
    _candidate.reset();
    _game.hud().hide_map_buttons();
    _game.network().clear_depot_preview();
}

void DepotTool::tap(Vec2 point) {
    // The old candidate goes first, so a refused tap leaves no earlier site on show.
    _cancel();
    DepotCandidate candidate = _game.network().depot_candidate(point, _game.depot_kind());
    if (!candidate.depot) {
        _game.toast(::tr(candidate.reason));
        return;
    }
    _candidate = std::move(candidate);
    _game.follow_construction({});
    _game.network().show_depot_preview(*_candidate);
    _game.hud().show_depot_preview(*_candidate);
    _game.update_build_marks();
}

void DepotTool::confirm() {
    if (!_candidate) return;
    // Moved out before the reset, which destroys the stored value.
    const DepotCandidate candidate = std::move(*_candidate);
    _candidate.reset();
    _game.hud().hide_map_buttons();
    Depot* placed = _game.network().place_depot(candidate);
    if (placed == nullptr) {
        _game.toast(::tr("MSG_NO_MONEY"), true);
        _game.network().clear_depot_preview();
        return;
    }
    Game::Building building;
    building.kind = Game::Building::Kind::DEPOT;
    building.depot = _game.network().shared_depot(placed);
    _game.follow_construction(building);
    _game.update_build_marks();
    _game.toast(trf("MSG_DEPOT_BUILT", placed->display_name()));
}

void DepotTool::follow_money() {
    // The leading :: reaches the free template, which this member would otherwise hide; it returns
    // true only when the verdict flipped.
    if (!_candidate || !::follow_money(*_candidate, _game.state())) return;
    _game.hud().show_depot_preview(*_candidate);
}

std::optional<MapTool::Mark> DepotTool::mark() const {
    if (!_candidate || _candidate->depot->lot == nullptr) return std::nullopt;
    return Mark{_candidate->depot->lot->center, _candidate->ok};
}
