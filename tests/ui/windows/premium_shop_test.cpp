// The premium shop's free packs and the exchange: bonuses, which tiers the
// wallet allows, and that a press changes the wallet once or not at all.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/support/game_state_fixture.h"
#include "platform/translation.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/premium_shop.h"
#include "ui/windows/premium_view.h"

namespace {

class PremiumTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        kit_test::use_build_assets();
        Translation::current().clear();
        Translation::current().set_text("EXCHANGE_BONUS", "+%d%%");
        Translation::current().set_text("SHOP_GOT_MONEY", "got %s");
        Translation::current().set_text("SHOP_GOT_GOLD", "got %d gold");
        Translation::current().set_text("SHOP_GOT_DIAMONDS", "got %d diamonds");
        Translation::current().set_text("SHOP_BALANCE", "%d gold, %d diamonds");
        Translation::current().set_text("EXCHANGE_WALLET", "%d/%d");
        set_wallet(0, 0);
    }
    void TearDown() override {
        Translation::current().clear();
        GameStateFixture::TearDown();
    }

    void set_wallet(std::int64_t gold, std::int64_t diamonds) {
        state->spend_gold(state->gold());
        state->add_gold(gold);
        state->spend_diamonds(state->diamonds());
        state->add_diamonds(diamonds);
    }

    static std::vector<bool> enabled(const std::vector<KitButton*>& buttons) {
        std::vector<bool> out;
        for (const KitButton* b : buttons) out.push_back(b->isEnabled());
        return out;
    }
};

// Every text a window's `message` signal sent.
template <class W>
std::shared_ptr<std::vector<QString>> messages_of(W* window) {
    auto said = std::make_shared<std::vector<QString>>();
    QObject::connect(window, &W::message, [said](const QString& text) { said->push_back(text); });
    return said;
}

template <class W, class S>
std::shared_ptr<int> count_of(W* window, S signal) {
    auto count = std::make_shared<int>(0);
    QObject::connect(window, signal, [count] { ++*count; });
    return count;
}

TEST(ExchangeViewTest, BonusesCompareEachTierWithTheFirst) {
    const std::vector<std::int64_t> gold = {exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, 0),
                                            exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, 1),
                                            exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, 2)};
    const std::vector<std::int64_t> diamonds = {exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 0),
                                                exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 1),
                                                exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 2)};
    EXPECT_EQ(gold, (std::vector<std::int64_t>{0, 20, 33}));
    EXPECT_EQ(diamonds, (std::vector<std::int64_t>{0, 17, 33}));

    const Balance::ExchangeTier broken[] = {{0, 100}, {5, 10}};
    EXPECT_EQ(exchange_bonus(broken, 1), 0);
    EXPECT_EQ(exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, 7), 0);
}

TEST_F(PremiumTest, OnlyTheLargerTiersCarryABonusLine) {
    EXPECT_EQ(gold_tier_text(*state, 0).find('\n'), std::string::npos);
    EXPECT_EQ(diamond_tier_text(0).find('\n'), std::string::npos);
    EXPECT_NE(gold_tier_text(*state, 1).find("\n+20%"), std::string::npos);
    EXPECT_NE(diamond_tier_text(2).find("\n+33%"), std::string::npos);
}

TEST_F(PremiumTest, GoldTiersFollowTheWallet) {
    ExchangePanel window(*state);
    set_wallet(9, 0);
    window.refresh();
    EXPECT_EQ(enabled(window.gold_buttons()), (std::vector<bool>{false, false, false}));
    set_wallet(10, 0);
    window.refresh();
    EXPECT_EQ(enabled(window.gold_buttons()), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(window.wallet_label()->text().toStdString(), "10/0");
    set_wallet(0, 5);
    window.refresh();
    EXPECT_EQ(enabled(window.diamond_buttons()), (std::vector<bool>{true, true, false}));
}

TEST_F(PremiumTest, ExchangingTheFirstGoldTierTakesTenGoldForTheMoney) {
    ExchangePanel window(*state);
    set_wallet(10, 0);
    window.show();
    window.refresh();
    const std::int64_t money = state->money;
    const auto said = messages_of(&window);
    kit_test::click(window.gold_buttons()[0]);
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->money, money + 100000);
    EXPECT_EQ(*said, (std::vector<QString>{
                                 QString::fromStdString("got " + state->format_money(100000))}));
    // The press refreshed at once: nothing left to exchange.
    EXPECT_FALSE(window.gold_buttons()[0]->isEnabled());
}

TEST_F(PremiumTest, AnExchangeTheWalletCannotPayChangesNothingAndSaysNothing) {
    ExchangePanel window(*state);
    set_wallet(10, 0);
    const std::int64_t money = state->money;
    const auto said = messages_of(&window);
    EXPECT_FALSE(window.exchange_gold(1));
    EXPECT_FALSE(window.exchange_diamonds(0));
    EXPECT_FALSE(window.exchange_gold(99));
    EXPECT_EQ(state->gold(), 10);
    EXPECT_EQ(state->diamonds(), 0);
    EXPECT_EQ(state->money, money);
    EXPECT_TRUE(said->empty());
}

TEST_F(PremiumTest, ADiamondExchangeChangesTheWalletInOneWrite) {
    ExchangePanel window(*state);
    set_wallet(3, 5);
    int changes = 0;
    Connection counted = state->premium_changed.connect([&] { ++changes; });
    const auto said = messages_of(&window);
    EXPECT_TRUE(window.exchange_diamonds(1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state->diamonds(), 0);
    EXPECT_EQ(state->gold(), 3 + 35);
    EXPECT_EQ(*said, (std::vector<QString>{"got 35 gold"}));
}

TEST_F(PremiumTest, ExchangeShopButtonAsksForTheShop) {
    ExchangePanel window(*state);
    const auto asked = count_of(&window, &ExchangePanel::shop_requested);
    kit_test::click(window.shop_button());
    EXPECT_EQ(*asked, 1);
    EXPECT_EQ(window.current_help_anchor(), "premium.exchange");
}

TEST_F(PremiumTest, PacksAreFreeAndTheBalanceFollowsEveryWalletChange) {
    ShopPanel shop(*state);
    const auto said = messages_of(&shop);
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "0 gold, 0 diamonds");
    for (int i = 0; i < 2; ++i) kit_test::click(shop.gold_buttons()[1]);
    kit_test::click(shop.diamond_buttons()[2]);
    EXPECT_EQ(state->gold(), 2 * 550);
    EXPECT_EQ(state->diamonds(), 130);
    EXPECT_EQ(*said,
              (std::vector<QString>{"got 550 gold", "got 550 gold", "got 130 diamonds"}));
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "1100 gold, 130 diamonds");

    state->spend_gold(100);  // elsewhere, e.g. a stop upgrade bought off
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "1000 gold, 130 diamonds");
}

TEST_F(PremiumTest, ShopHeaderAndExchangeButtonsSignal) {
    ShopPanel shop(*state);
    const auto closed = count_of(&shop, &ShopPanel::closed);
    const auto exchange = count_of(&shop, &ShopPanel::exchange_requested);
    kit_test::click(shop.close_button());
    kit_test::click(shop.exchange_button());
    EXPECT_EQ(*closed, 1);
    EXPECT_EQ(*exchange, 1);
    EXPECT_EQ(shop.gold_buttons().size(), Balance::SHOP_GOLD_PACKS.size());
    EXPECT_EQ(shop.gold_buttons()[0]->text().toStdString(), "100\nSHOP_FREE_TEST");
}

}  // namespace
