#pragma once

// A stop or depot candidate held back only by the money (or let through by
// it) follows the money while it is on show, so that a player who earns or
// spends meanwhile sees the confirm buttons agree with what placing would do.
// A candidate refused for any other reason stays refused.

#include <string>

#include "core/game_state.h"

template <class Candidate>
bool follow_money(Candidate& candidate, const GameState& state) {
    if (candidate.cost <= 0) return false;
    if (!candidate.reason.empty() && candidate.reason != "MSG_NO_MONEY") return false;
    const bool covered = state.can_afford(candidate.cost);
    if (covered == candidate.ok) return false;
    candidate.ok = covered;
    candidate.reason = covered ? "" : "MSG_NO_MONEY";
    return true;
}
