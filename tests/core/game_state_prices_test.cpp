/*
 * Checks the money side of the game state: fares and passes with the demand and satisfaction they
 * cause, then the wallet of gold and diamonds, research and the cost multiplier. The fixture
 * supplies the game, its profile and the folder the profile is stored in. The price tests build on
 * one another's figures: the acceptable price of 350 sets the bands, and the pass share decides
 * how collected fares split into tickets and passes. Market petrol prices vary, so the demand
 * tests work out that factor from the economy rather than expect a fixed number.
 */
#include <cmath>

#include "core/balance.h"
#include "support/game_state_fixture.h"

using GameStatePrices = GameStateFixture;

// Tickets snap to tens and passes to hundreds, with halves going up: 325 becomes 330, where
// rounding half to even would give 320. The result stays within 0 to 1000 for tickets and 1000 to
// 30000 for passes.
TEST_F(GameStatePrices, PriceSettersSnapAndClamp) {
    struct Case {
        std::int64_t asked, stored;
    };
    for (Case c : {Case{1234, 1000}, Case{355, 360}, Case{-20, 0}, Case{325, 330}, Case{-5, 0}}) {
        state->set_ticket_price(c.asked);
        EXPECT_EQ(state->ticket_price, c.stored) << c.asked;
    }
    for (Case c : {Case{950, 1000}, Case{12345, 12300}, Case{99999, 30000}, Case{9550, 9600}}) {
        state->set_pass_price(c.asked);
        EXPECT_EQ(state->pass_price, c.stored) << c.asked;
    }
}

TEST_F(GameStatePrices, AcceptablePricesShareAndDemandAtDefaults) {
    EXPECT_DOUBLE_EQ(state->acceptable_price(), 350.0);
    EXPECT_NEAR(state->acceptable_pass_price(), 9548.0, 1e-9);
    // This comes to about 0.3105, the share behind the 3.105 pass trips per ten riders in the fare
    // collection test.
    EXPECT_NEAR(state->pass_share(), 0.5 * (15400.0 / 9500.0 - 1.0), 1e-12);
    const double petrol =
        std::clamp(1.0 + 0.4 * (state->economy.petrol_price_factor() - 1.0), 0.75, 1.25);
    EXPECT_NEAR(state->price_demand_multiplier() / petrol, 1.000937, 1e-6);

    // Every part counts, whatever its factor.
    state->fare_parts = {{FareFactor::STOPS, 1.2}, {FareFactor::FUEL, 0.5}};
    // The parts multiply: 350 * 1.2 * 0.5 = 210.
    EXPECT_NEAR(state->acceptable_price(), 210.0, 1e-9);
}

// Demand is held to 0.2 to 1.6 first and multiplied by petrol afterwards, so the final figure may
// leave that range: at a petrol factor of 1.25 the upper limit gives 2.0.
TEST_F(GameStatePrices, DemandIsClampedBeforeThePetrolFactor) {
    const double petrol =
        std::clamp(1.0 + 0.4 * (state->economy.petrol_price_factor() - 1.0), 0.75, 1.25);
    state->set_ticket_price(1000);
    state->set_pass_price(30000);
    EXPECT_NEAR(state->price_demand_multiplier(), 0.2 * petrol, 1e-12);
    state->set_ticket_price(0);
    state->set_pass_price(1000);
    state->fare_parts = {{FareFactor::ECONOMY, 1.3}};
    EXPECT_NEAR(state->price_demand_multiplier(), 1.6 * petrol, 1e-12);
}

// Free riders bring no income but still count as passengers.
TEST_F(GameStatePrices, TicketPriceZeroMeansNoPasses) {
    state->set_ticket_price(0);
    EXPECT_EQ(state->pass_share(), 0.0);
    const std::int64_t money = state->money;
    EXPECT_EQ(state->collect_fares(12), 0);
    EXPECT_EQ(state->money, money);
    EXPECT_EQ(state->current_month->passengers, 12);
}

TEST_F(GameStatePrices, PriceSatisfaction) {
    EXPECT_DOUBLE_EQ(state->price_satisfaction(), 1.0);
    state->set_ticket_price(700);  // twice the acceptable price for tickets and for passes
    state->set_pass_price(30000);
    EXPECT_DOUBLE_EQ(state->price_satisfaction(), 0.0);
}

// The low edge is 350 less the offset, the high edge 50 above it, with halves rounded up: offset
// 45 gives 305 and 355, so 310 and 360. The pass band fits those rounded edges times 9548 / 350 =
// 27.28: 330 gives 9002 and 380 gives 10366, which snap to 9000 and 10400.
TEST_F(GameStatePrices, FareAndPassBands) {
    struct Case {
        std::int64_t offset, low, high;
    };
    for (Case c : {Case{45, 310, 360}, Case{5, 350, 400}, Case{25, 330, 380}}) {
        state->fare_band_offset = c.offset;
        EXPECT_EQ(state->fare_band(), std::make_pair(c.low, c.high)) << c.offset;
    }
    state->fare_band_offset = 25;
    EXPECT_EQ(state->pass_band(), (std::pair<std::int64_t, std::int64_t>{9000, 10400}));
}

TEST_F(GameStatePrices, FareBandOffsetIsRedrawnWithinRange) {
    for (int month = 2; month <= 13; ++month) {
        // Month 13 rolls over into January of the next year.
        advance_to_minute(GameState::minutes_at_date(2027, month));
        EXPECT_GE(state->fare_band_offset, 5);
        EXPECT_LE(state->fare_band_offset, 45);
    }
}

// Ten riders make 3.105 pass trips: 3 are booked and 0.105 is carried, leaving 7 tickets at 350 =
// 2450. The passes earn 647.727, of which 0.727 is carried, so the second call books 648 from
// 648.454. With the second argument true, all four riders pay for tickets.
TEST_F(GameStatePrices, CollectFaresCarriesFractionsAcrossCalls) {
    EXPECT_EQ(state->collect_fares(10), 3097);
    EXPECT_NEAR(state->_pass_trip_carry, 0.105, 1e-3);
    EXPECT_NEAR(state->_pass_income_carry, 0.727, 1e-3);
    EXPECT_EQ(state->current_month->get_amount("tickets"), 2450);
    EXPECT_EQ(state->current_month->get_amount("passes"), 647);
    EXPECT_EQ(state->current_month->passengers, 10);

    // The second call starts from the carries: 0.105 + 3.105 gives 3 pass trips again.
    EXPECT_EQ(state->collect_fares(10), 2450 + 648);
    EXPECT_EQ(state->collect_fares(0), 0);

    const std::int64_t passes = state->current_month->get_amount("passes");
    EXPECT_EQ(state->collect_fares(4, true), 1400);
    EXPECT_EQ(state->current_month->get_amount("passes"), passes);
}

using GameStateWallet = GameStateFixture;

// One gold short of a tier changes nothing. A tier number out of range is held to the nearest
// tier: -1 takes the first, 10 gold for 100000, and 7 the last, 150 gold for 2000000.
TEST_F(GameStateWallet, GoldExchangeTiers) {
    profile->set_wallet(9, 0);
    const std::int64_t money = state->money;
    EXPECT_FALSE(state->exchange_gold_tier(0));
    EXPECT_EQ(state->gold(), 9);
    EXPECT_EQ(state->money, money);

    profile->set_wallet(10, 0);
    EXPECT_TRUE(state->exchange_gold_tier(-1));
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->money, money + 100000);
    EXPECT_EQ(state->current_month->get_amount("exchange"), 100000);

    profile->set_wallet(150, 0);
    EXPECT_TRUE(state->exchange_gold_tier(7));
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->money, money + 2100000);
}

// One signal for both currencies means no listener sees the diamonds gone before the 35 gold
// arrives. Reading the profile again from its folder shows that the exchange was stored.
TEST_F(GameStateWallet, DiamondExchangeWritesBothCurrenciesAtOnce) {
    profile->set_wallet(4, 5);
    int writes = 0;
    auto c = profile->wallet_changed.connect([&] { ++writes; });
    EXPECT_TRUE(state->exchange_diamond_tier(1));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(state->gold(), 4 + 35);
    EXPECT_EQ(state->diamonds(), 0);
    EXPECT_FALSE(state->exchange_diamond_tier(0));
    EXPECT_EQ(writes, 1);

    Profile reread(folder);
    EXPECT_EQ(reread.gold, 39);
    EXPECT_EQ(reread.diamonds, 0);
}

TEST_F(GameStateWallet, SpendingAndAddingPremium) {
    profile->set_wallet(20, 2);
    int changes = 0;
    auto c = state->premium_changed.connect([&] { ++changes; });
    EXPECT_FALSE(state->spend_gold(-5));
    EXPECT_FALSE(state->spend_gold(21));
    EXPECT_FALSE(state->spend_diamonds(3));
    EXPECT_EQ(changes, 0);
    // A negative amount adds nothing but is still announced, unlike a refused spend.
    state->add_gold(-5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state->gold(), 20);
    EXPECT_TRUE(state->spend_gold(20));
    state->add_diamonds(10);
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->diamonds(), 12);
    EXPECT_EQ(changes, 3);
}

TEST_F(GameStateWallet, ResearchNeedsTheMoney) {
    // Leaves the player one short of the price of 25000, so that earning 1 pays for it exactly.
    const std::int64_t spent_before = state->money - 24999;
    state->charge(spent_before, "other");
    EXPECT_FALSE(state->buy_research());
    EXPECT_EQ(state->money, 24999);
    state->earn(1, "sales");
    const std::optional<WageResearch> research = state->buy_research();
    ASSERT_TRUE(research);
    EXPECT_EQ(state->economy.last_research(), research);
    EXPECT_EQ(state->money, 0);
    EXPECT_EQ(state->current_month->get_amount("other"), spent_before + 25000);
}

TEST_F(GameStateWallet, CostMultiplierFollowsDifficulty) {
    const double expected[] = {0.8, 1.0, 1.25};
    for (int d = 0; d < 3; ++d) {
        state->reset(d);
        EXPECT_DOUBLE_EQ(state->cost_multiplier(), expected[d]);
    }
}
