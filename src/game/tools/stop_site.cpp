/*
 * Holds at most one stop candidate and keeps the network preview, the HUD and the map buttons in
 * step with it. preview replaces the candidate, follow_money refreshes its verdict, and place
 * consumes it whether or not the stop gets built.
 */
#include "game/tools/stop_site.h"

#include "game/game.h"
#include "game/tools/money_follow.h"
#include "platform/translation.h"

bool StopSite::preview(Vec2 point, StopKind kind) {
    cancel();
    StopCandidate candidate = _game.network().stop_candidate(point, kind);
    if (!candidate.stop) {
        _game.toast(::tr(candidate.reason));
        return false;
    }
    _candidate = std::move(candidate);
    _game.follow_construction({});
    _game.network().show_stop_preview(*_candidate);
    _game.hud().show_stop_preview(*_candidate);
    return true;
}

void StopSite::cancel() {
    if (!_candidate) return;
    _candidate.reset();
    _game.hud().hide_map_buttons();
    _game.network().clear_stop_preview();
}

Stop* StopSite::place() {
    if (!_candidate) return nullptr;
    // Moved out before the reset, which destroys the stored value.
    const StopCandidate candidate = std::move(*_candidate);
    _candidate.reset();
    _game.hud().hide_map_buttons();
    Stop* placed = _game.network().place_stop(candidate);
    if (placed == nullptr) {
        _game.toast(::tr("MSG_NO_MONEY"), true);
        // Cleared directly, since cancel() would return early now that the candidate is gone.
        _game.network().clear_stop_preview();
        return nullptr;
    }
    placed->set_show_catchment(true);
    return placed;
}

std::optional<MapTool::Mark> StopSite::mark() const {
    if (!_candidate) return std::nullopt;
    return MapTool::Mark{_candidate->stop->sign_point, _candidate->ok};
}

void StopSite::follow_money() {
    // A site that costs nothing, or was refused for a reason other than money, is left unchanged.
    if (!_candidate || !::follow_money(*_candidate, _game.state())) return;
    _game.hud().show_stop_preview(*_candidate);
}
