#pragma once

// The texts and figures of the premium exchange, apart from its widgets.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/balance.h"

class GameState;

// What one unit buys in the tier against the first tier of its table, in
// whole percent (0 for the first tier and for a malformed table).
std::int64_t exchange_bonus(std::span<const Balance::ExchangeTier> tiers, std::size_t index);

// A tier button's text: the offer, then the bonus line when there is one.
std::string gold_tier_text(const GameState& state, std::size_t index);
std::string diamond_tier_text(std::size_t index);
