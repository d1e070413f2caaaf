#pragma once

// The texts and figures of the premium shop and exchange, apart from their
// widgets.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/balance.h"

class GameState;

// A two-line button's text: the offer, and a smaller note under it (empty
// for none).
struct ButtonLines {
    std::string first;
    std::string second;
};

// What one unit buys in the tier against the first tier of its table, in
// whole percent (0 for the first tier and for a malformed table).
std::int64_t exchange_bonus(std::span<const Balance::ExchangeTier> tiers, std::size_t index);

// A tier button: the offer, then the bonus when there is one.
ButtonLines gold_tier_lines(const GameState& state, std::size_t index);
ButtonLines diamond_tier_lines(std::size_t index);

// A free pack button: how much, then that it costs nothing.
ButtonLines pack_lines(std::int64_t amount);
