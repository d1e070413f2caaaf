// The exchange as a player meets it when the program does not end well: gold
// exchanged for money, then the program killed (the phone's system ends it,
// a crash, the power) before the next morning's autosave. The profile is on
// disk at once; the money it bought must be on disk with it, once.

#include "core/month_record.h"
#include "support/e2e_fixture.h"
#include "ui/windows/exchange_window.h"

namespace {

using e2e::GameWindowFixture;

class ExchangeSavesTest : public GameWindowFixture {
protected:
    struct Wallet {
        std::int64_t money = 0;
        std::int64_t exchange_income = 0;
        std::int64_t gold = 0;
        std::int64_t diamonds = 0;
    };
    Wallet wallet() const {
        return {state->money, state->current_month->get_amount(MonthRecord::EXCHANGE),
                state->gold(), state->diamonds()};
    }
    static void expect_same(const Wallet& got, const Wallet& want) {
        EXPECT_EQ(got.money, want.money);
        EXPECT_EQ(got.exchange_income, want.exchange_income);
        EXPECT_EQ(got.gold, want.gold);
        EXPECT_EQ(got.diamonds, want.diamonds);
    }
    ExchangePanel* open_exchange() {
        click_name("WalletButton");
        return shown<ExchangePanel>("ExchangePanel");
    }
    // Ends the program the hard way: no close request, no way back to the menu.
    void kill() {
        window.reset();
        settle();
    }
};

TEST_F(ExchangeSavesTest, ExchangedGoldAndItsMoneyBothSurviveAKill) {
    start_free_play();
    state->add_gold(200);
    state->add_diamonds(10);
    // This morning's autosave, from before any exchange.
    ASSERT_TRUE(game().write_autosave());

    ExchangePanel* exchange = open_exchange();
    ASSERT_NE(exchange, nullptr);
    const Wallet before = wallet();
    click(exchange->gold_buttons().at(1), "the second gold tier");
    click(exchange->diamond_buttons().at(0), "the first diamond tier");
    const auto& gold_tier = Balance::GOLD_EXCHANGE_TIERS[1];
    const auto& diamond_tier = Balance::DIAMOND_EXCHANGE_TIERS[0];
    const Wallet exchanged{
        before.money + gold_tier.received, before.exchange_income + gold_tier.received,
        before.gold - gold_tier.paid + diamond_tier.received, before.diamonds - diamond_tier.paid};
    expect_same(wallet(), exchanged);

    kill();
    open_window();
    click_text("MENU_CONTINUE");
    ASSERT_NE(scene(), nullptr);
    SCOPED_TRACE("continued after the kill");
    expect_same(wallet(), exchanged);
}

TEST_F(ExchangeSavesTest, ARefusedExchangeWritesNothing) {
    start_free_play();
    ExchangePanel* exchange = open_exchange();
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(state->spend_gold(state->gold()));
    // A press that reaches the game although the button is dimmed.
    exchange->gold_exchange_requested.emit(0);
    EXPECT_FALSE(SaveGame::exists(SaveGame::AUTOSAVE)) << "nothing was exchanged";
}

}  // namespace
