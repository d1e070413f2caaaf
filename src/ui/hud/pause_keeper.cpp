#include "ui/hud/pause_keeper.h"

#include "core/game_state.h"

void PauseKeeper::pause() {
    if (_remembered >= 0.0) return;
    _remembered = _state.time_scale;
    _state.set_time_scale(0.0);
}

void PauseKeeper::resume(bool views_open) {
    if (_remembered < 0.0 || views_open) return;
    // A speed the player chose while a view was open stands.
    if (_state.time_scale == 0.0 && !_state.is_bankrupt) _state.set_time_scale(_remembered);
    _remembered = NONE;
}
