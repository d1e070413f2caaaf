/*
 * Turns exchange tiers and pack amounts into the two lines of a button. The tier functions fetch
 * their tier with at(), which throws for an index past the table, and pass the offer and its bonus
 * to with_bonus.
 */
#include "ui/windows/premium_view.h"

#include <cmath>

#include "core/game_state.h"
#include "platform/translation.h"

namespace {

double rate_of(const Balance::ExchangeTier& tier) {
    return static_cast<double>(tier.received) / static_cast<double>(tier.paid);
}

// A bonus of zero or less leaves the second line empty, so the first tier shows its offer alone.
ButtonLines with_bonus(std::string offer, std::int64_t bonus) {
    ButtonLines lines{std::move(offer), {}};
    if (bonus > 0) lines.second = trf("EXCHANGE_BONUS", static_cast<long long>(bonus));
    return lines;
}

}  // namespace

std::int64_t exchange_bonus(std::span<const Balance::ExchangeTier> tiers, std::size_t index) {
    // The size test stands first: on an empty table it holds for any index, so tiers[0] is not
    // read. The tests of paid keep rate_of from dividing by zero.
    if (index >= tiers.size() || tiers[0].paid <= 0 || tiers[index].paid <= 0) return 0;
    const double first = rate_of(tiers[0]);
    if (!(first > 0.0)) return 0;
    // If the first tier gives 1000 for 10 and this one 6000 for 50, the rates are 100 and 120, and
    // (1.2 - 1) * 100 gives 20.
    return static_cast<std::int64_t>(std::llround((rate_of(tiers[index]) / first - 1.0) * 100.0));
}

ButtonLines gold_tier_lines(const GameState& state, std::size_t index) {
    const Balance::ExchangeTier& tier = Balance::GOLD_EXCHANGE_TIERS.at(index);
    return with_bonus(trf("EXCHANGE_GOLD_PACK", static_cast<long long>(tier.paid),
                          state.format_money(tier.received)),
                      exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, index));
}

ButtonLines diamond_tier_lines(std::size_t index) {
    const Balance::ExchangeTier& tier = Balance::DIAMOND_EXCHANGE_TIERS.at(index);
    // English counts one diamond in the singular; the texts of a language
    // without the difference say the same under both keys.
    const char* key = tier.paid == 1 ? "EXCHANGE_DIAMOND_PACK_ONE" : "EXCHANGE_DIAMOND_PACK";
    return with_bonus(
        trf(key, static_cast<long long>(tier.paid), static_cast<long long>(tier.received)),
        exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, index));
}

ButtonLines pack_lines(std::int64_t amount) {
    return {format("%d", static_cast<long long>(amount)), ::tr("SHOP_FREE_TEST")};
}
