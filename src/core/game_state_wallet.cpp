// The premium wallet, loan money, wage research and the difficulty's costs.
#include <algorithm>
#include <limits>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"

namespace {

// Adds without overflowing: with 5 left below the 64-bit maximum, adding 10 adds only 5. A
// negative amount counts as 0. The held amount must not be negative, or computing the room would
// itself overflow.
std::int64_t add_capped(std::int64_t held, std::int64_t amount) {
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - held;
    return held + std::min(std::max<std::int64_t>(amount, 0), room);
}

// An index outside the table picks the nearest end: -1 gives the first row, and a too large one
// the last. The table needs at least one row.
std::size_t tier_index(std::int64_t tier, std::size_t count) {
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(tier, 0, static_cast<std::int64_t>(count) - 1));
}

}  // namespace

std::int64_t GameState::gold() const { return _profile.gold; }

std::int64_t GameState::diamonds() const { return _profile.diamonds; }

void GameState::add_gold(std::int64_t amount) {
    _profile.set_wallet(add_capped(gold(), amount), diamonds());
    premium_changed.emit();
}

void GameState::add_diamonds(std::int64_t amount) {
    _profile.set_wallet(gold(), add_capped(diamonds(), amount));
    premium_changed.emit();
}

bool GameState::spend_gold(std::int64_t amount) {
    // A negative amount is refused because subtracting it would add gold. An amount of 0 succeeds.
    if (amount < 0 || amount > gold()) return false;
    _profile.set_wallet(gold() - amount, diamonds());
    premium_changed.emit();
    return true;
}

bool GameState::spend_diamonds(std::int64_t amount) {
    if (amount < 0 || amount > diamonds()) return false;
    _profile.set_wallet(gold(), diamonds() - amount);
    premium_changed.emit();
    return true;
}

bool GameState::exchange_gold_tier(std::int64_t tier) {
    const auto& row =
        Balance::GOLD_EXCHANGE_TIERS[tier_index(tier, Balance::GOLD_EXCHANGE_TIERS.size())];
    // The gold is taken first, and money is earned only when that worked.
    if (!spend_gold(row.paid)) return false;
    earn(row.received, MonthRecord::EXCHANGE);
    return true;
}

bool GameState::exchange_diamond_tier(std::int64_t tier) {
    const auto& row =
        Balance::DIAMOND_EXCHANGE_TIERS[tier_index(tier, Balance::DIAMOND_EXCHANGE_TIERS.size())];
    // Makes the same check as spend_diamonds, which can't be used here because it writes the
    // wallet on its own.
    if (row.paid < 0 || row.paid > diamonds()) return false;
    // Both currencies in one write: a failure between two writes must not lose diamonds.
    _profile.set_wallet(add_capped(gold(), row.received), diamonds() - row.paid);
    premium_changed.emit();
    return true;
}

void GameState::receive_loan(std::int64_t amount) {
    if (amount <= 0) return;
    money += amount;
    // Booked in loan_in and not through earn, which keeps borrowed money apart from the income
    // categories.
    current_month->loan_in += amount;
    money_changed.emit(money);
}

// Doesn't check whether the money suffices, so the balance can drop below zero. Lowering the debt
// itself isn't done here.
void GameState::pay_loan_principal(std::int64_t amount) {
    if (amount <= 0) return;
    money -= amount;
    current_month->loan_out += amount;
    money_changed.emit(money);
}

double GameState::market_wage(std::string_view kind) const { return economy.market_wage(kind); }

std::optional<WageResearch> GameState::buy_research() {
    // The price is paid before the research runs, so a refused payment leaves the economy
    // untouched.
    if (!spend(Balance::RESEARCH_COST, MonthRecord::OTHER)) return std::nullopt;
    return economy.do_research(game_minutes);
}

double GameState::cost_multiplier() const {
    // The difficulty is held to the table's range before it is used as an index.
    return Balance::DIFFICULTIES[tier_index(difficulty, Balance::DIFFICULTIES.size())].costs;
}
