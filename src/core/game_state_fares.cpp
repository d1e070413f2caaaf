// Ticket and pass prices, the acceptable price, demand and satisfaction effects,
// the expected price ranges and the collection of fares at boarding.
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/number_rules.h"

namespace {

// A pass is worth this many acceptable single tickets.
constexpr double pass_ticket_equivalent() {
    // The product is taken in floating point, so the share can be a fraction of the month's trips.
    return static_cast<double>(Balance::TRIPS_PER_PASS) * Balance::PASS_ACCEPTABLE_SHARE;
}

// Scores a price from 1 down to 0. Up to the acceptable price it stays at 1, then it falls in a
// straight line over a span of acceptable times PRICE_SATISFACTION_RANGE; a price halfway through
// that span scores 0.5.
double satisfaction_at(double price, double acceptable) {
    // Also keeps the division below from dividing by zero.
    if (acceptable <= 0.0) return 0.0;
    const double over = (price - acceptable) / (acceptable * Balance::PRICE_SATISFACTION_RANGE);
    return 1.0 - std::clamp(over, 0.0, 1.0);
}

}  // namespace

void GameState::set_ticket_price(std::int64_t price) {
    // Snapped first and clamped second, so the result can't leave the range even when the nearest
    // step lies outside it.
    const std::int64_t snapped =
        nearest_multiple_int(static_cast<double>(price), Balance::TICKET_PRICE_STEP);
    ticket_price = std::clamp(snapped, Balance::TICKET_PRICE_MIN, Balance::TICKET_PRICE_MAX);
}

void GameState::set_pass_price(std::int64_t price) {
    const std::int64_t snapped =
        nearest_multiple_int(static_cast<double>(price), Balance::PASS_PRICE_STEP);
    pass_price = std::clamp(snapped, Balance::PASS_PRICE_MIN, Balance::PASS_PRICE_MAX);
}

// Each fare part is a factor on the reference price, so a part of 1.0 changes nothing and an empty
// list gives the reference price itself.
double GameState::acceptable_price() const {
    double product = 1.0;
    for (const FarePart& part : fare_parts) product *= part.value;
    return static_cast<double>(Balance::TICKET_PRICE_REFERENCE) * product;
}

double GameState::acceptable_pass_price() const {
    return acceptable_price() * pass_ticket_equivalent();
}

double GameState::pass_share() const {
    // Compares what a month of single tickets costs with the price of one pass. At equal cost the
    // value is 1 and the share is 0. A free ticket gives 0 at once, and the floor of 1 on the pass
    // price keeps the division valid.
    const std::int64_t tickets_per_month = ticket_price * Balance::TRIPS_PER_PASS;
    if (tickets_per_month <= 0) return 0.0;
    const double value = static_cast<double>(tickets_per_month) /
                         static_cast<double>(std::max<std::int64_t>(pass_price, 1));
    return std::clamp(Balance::PASS_SHARE_SLOPE * (value - 1.0), 0.0, Balance::PASS_SHARE_MAX);
}

double GameState::price_demand_multiplier() const {
    const double share = pass_share();
    const double acceptable = acceptable_price();
    const double acceptable_pass = acceptable_pass_price();
    double price_gap = 0.0;
    if (acceptable > 0.0) {
        // The relative gap of each price, weighted by how many riders pay it. With a share of
        // 0.25, a ticket 20% too dear and a pass 10% too cheap give 0.75 * 0.2 - 0.25 * 0.1 =
        // 0.125.
        price_gap = (1.0 - share) * (static_cast<double>(ticket_price) - acceptable) / acceptable +
                    share * (static_cast<double>(pass_price) - acceptable_pass) / acceptable_pass;
    }
    // A petrol factor of 1 is neutral. This effect is multiplied in after the price effect has
    // been clamped, so the whole multiplier lies between 0.2 * 0.75 = 0.15 and 1.6 * 1.25 = 2.0.
    const double petrol = std::clamp(
        1.0 + Balance::ENERGY_PETROL_DEMAND * (economy.petrol_price_factor() - 1.0), 0.75, 1.25);
    return std::clamp(1.0 - Balance::TICKET_PRICE_ELASTICITY * price_gap, 0.2, 1.6) * petrol;
}

double GameState::price_satisfaction() const {
    const double share = pass_share();
    return (1.0 - share) * satisfaction_at(static_cast<double>(ticket_price), acceptable_price()) +
           share * satisfaction_at(static_cast<double>(pass_price), acceptable_pass_price());
}

std::pair<std::int64_t, std::int64_t> GameState::fare_band() const {
    // This is the low end before rounding: the offset says how far the acceptable price lies above
    // it. An acceptable price of 352 with an offset of 25 gives 327, so the band starts at 330.
    const double centre =
        static_cast<double>(round_half_away(acceptable_price()) - fare_band_offset);
    const std::int64_t low = nearest_multiple_int(centre, 10);
    return {low, low + Balance::FARE_BAND_WIDTH};
}

std::pair<std::int64_t, std::int64_t> GameState::pass_band() const {
    const auto [low, high] = fare_band();
    auto to_pass = [](std::int64_t ticket) {
        // Each end is converted and rounded to 100 on its own, so the pass band follows the ticket
        // band but its width can vary by rounding.
        const double rounded = static_cast<double>(
            round_half_away(static_cast<double>(ticket) * pass_ticket_equivalent()));
        return nearest_multiple_int(rounded, 100);
    };
    return {to_pass(low), to_pass(high)};
}

std::int64_t GameState::collect_fares(std::int64_t passengers, bool ticket_only) {
    if (passengers <= 0) return 0;
    std::int64_t pass_trips = 0;
    if (!ticket_only) {
        // Fractions of a pass trip are carried to the next boarding instead of being lost. With a
        // share of 0.25, 10 passengers add 2.5: 2 ride on a pass and 0.5 stays. The next 10 bring
        // the carry to 3.0, so 3 do.
        _pass_trip_carry += static_cast<double>(passengers) * pass_share();
        // The cap keeps the number of ticket buyers below from going negative.
        pass_trips = std::min(truncate_to_int(std::floor(_pass_trip_carry)), passengers);
        _pass_trip_carry -= static_cast<double>(pass_trips);
    }
    const std::int64_t ticket_income = (passengers - pass_trips) * ticket_price;
    // A pass trip earns its part of the pass price, and the fraction below one money unit waits in
    // the carry for a later boarding.
    _pass_income_carry += static_cast<double>(pass_trips) * static_cast<double>(pass_price) /
                          static_cast<double>(Balance::TRIPS_PER_PASS);
    const std::int64_t pass_income = truncate_to_int(std::floor(_pass_income_carry));
    _pass_income_carry -= static_cast<double>(pass_income);
    // Booked as two categories so that the month's ledger keeps ticket and pass income apart.
    earn(ticket_income, MonthRecord::TICKETS);
    earn(pass_income, MonthRecord::PASSES);
    current_month->record_boarding(passengers);
    return ticket_income + pass_income;
}
