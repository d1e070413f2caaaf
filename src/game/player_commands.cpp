// The money side of the player's commands: fares, loans and the premium
// wallet. The staff and upkeep side is in player_commands_staff.cpp.
#include "game/player_commands.h"

#include <optional>

#include "core/balance.h"
#include "core/banking.h"
#include "core/game_state.h"

PlayerCommands::PlayerCommands(GameState& state, TransitNetwork& network)
    : _state(state), _network(network) {}

// ---- Fares ----
// The state snaps and clamps a price to its steps and bounds.

CommandAnswer PlayerCommands::step_ticket_price(std::int64_t steps) {
    const std::int64_t before = _state.ticket_price;
    _state.set_ticket_price(before + steps * Balance::TICKET_PRICE_STEP);
    return CommandAnswer::changed(_state.ticket_price != before);
}

CommandAnswer PlayerCommands::step_pass_price(std::int64_t steps) {
    const std::int64_t before = _state.pass_price;
    _state.set_pass_price(before + steps * Balance::PASS_PRICE_STEP);
    return CommandAnswer::changed(_state.pass_price != before);
}

// ---- Banks ----

// The window asks for the offer it showed; the banks may have renewed their
// offers or the credit may have shrunk since, so the quote is made again.
CommandAnswer PlayerCommands::take_loan(std::int64_t offer_id, std::int64_t amount,
                                        std::int64_t months) {
    Banking& banking = _state.banking;
    const std::optional<LoanOffer> offer = banking.find_offer(offer_id);
    if (!offer) return CommandAnswer::refused("LOAN_NO_OFFER");
    const LoanQuote quote = banking.quote(*offer, amount, months);
    if (!quote.ok) return CommandAnswer::refused(quote.reason);
    return CommandAnswer::changed(banking.take(offer_id, amount, months).has_value());
}

CommandAnswer PlayerCommands::prepay_loan(std::int64_t loan_id) {
    Banking& banking = _state.banking;
    const std::optional<Loan> loan = banking.find_loan(loan_id);
    if (!loan) return CommandAnswer::refused();
    if (!_state.can_afford(Banking::prepay_cost(*loan)))
        return CommandAnswer::refused("MSG_NO_MONEY");
    return CommandAnswer::changed(banking.prepay(loan_id));
}

// ---- Premium wallet ----
// The state would take an unknown tier for its nearest one; the player can
// only have meant a tier that exists. Gold into money moves value from the
// profile into the game; diamonds into gold and the packs stay in the
// profile, which one write keeps whole.

CommandAnswer PlayerCommands::exchange_gold(std::size_t tier) {
    if (tier >= Balance::GOLD_EXCHANGE_TIERS.size()) return CommandAnswer::refused();
    if (!_state.exchange_gold_tier(static_cast<std::int64_t>(tier)))
        return CommandAnswer::refused("MSG_NO_GOLD");
    premium_spent_in_game.emit();
    return CommandAnswer::done();
}

CommandAnswer PlayerCommands::exchange_diamonds(std::size_t tier) {
    if (tier >= Balance::DIAMOND_EXCHANGE_TIERS.size()) return CommandAnswer::refused();
    if (!_state.exchange_diamond_tier(static_cast<std::int64_t>(tier)))
        return CommandAnswer::refused("MSG_NO_DIAMONDS");
    return CommandAnswer::done();
}

// The packs are free while the game is tested; no payment stands behind them.
CommandAnswer PlayerCommands::take_gold_pack(std::size_t pack) {
    if (pack >= Balance::SHOP_GOLD_PACKS.size()) return CommandAnswer::refused();
    _state.add_gold(Balance::SHOP_GOLD_PACKS[pack]);
    return CommandAnswer::done();
}

CommandAnswer PlayerCommands::take_diamond_pack(std::size_t pack) {
    if (pack >= Balance::SHOP_DIAMOND_PACKS.size()) return CommandAnswer::refused();
    _state.add_diamonds(Balance::SHOP_DIAMOND_PACKS[pack]);
    return CommandAnswer::done();
}
