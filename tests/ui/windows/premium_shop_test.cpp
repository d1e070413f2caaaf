// The premium shop's free packs and the exchange: bonuses, the two lines of
// their buttons, which tiers the wallet allows, the requests a press raises
// and what the windows say once they are answered.
#include "ui/windows/premium_shop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/support/game_state_fixture.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "support/temp_folder.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/premium_view.h"
#include "ui/windows/support/request_log.h"

namespace {

// Fixture for both premium windows. It swaps the texts they show for short patterns and empties
// the wallet, so tests can compare whole strings and exact amounts. The panels only raise
// requests, so a test that wants an exchange to happen has to attach an answering log itself.
// Without one the state stays as it was.
class PremiumTest : public GameStateFixture {
protected:
    // The base set-up runs first because set_wallet() at the end already works on `state`. A test
    // that needs money in the wallet sets its own amounts after this.
    void SetUp() override {
        GameStateFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        // The patterns go through printf-style formatting, so the doubled percent sign comes out
        // as one: a bonus of 20 reads "+20%".
        Translation::current().set_text("EXCHANGE_BONUS", "+%d%%");
        Translation::current().set_text("SHOP_GOT_MONEY", "got %s");
        Translation::current().set_text("SHOP_GOT_GOLD", "got %d gold");
        Translation::current().set_text("SHOP_GOT_DIAMONDS", "got %d diamonds");
        Translation::current().set_text("SHOP_BALANCE", "%d gold, %d diamonds");
        Translation::current().set_text("EXCHANGE_WALLET", "%d/%d");
        set_wallet(0, 0);
    }

    // Sets both amounts exactly, whatever was there before: each currency is spent down to zero
    // and then topped up. After set_wallet(9, 0), a call with (10, 0) leaves 10 gold, not 19. Each
    // step goes through the normal wallet calls, so a test that counts change signals must connect
    // after it.
    void set_wallet(std::int64_t gold, std::int64_t diamonds) {
        state->spend_gold(state->gold());
        state->add_gold(gold);
        state->spend_diamonds(state->diamonds());
        state->add_diamonds(diamonds);
    }

    // Answers an exchange press the way the game's commands do.
    std::unique_ptr<RequestLog<std::size_t>> answer_gold(ExchangePanel& window) {
        // The log is returned through a pointer and the caller keeps it for as long as it presses
        // buttons. Its handler holds the window by reference, so declare the window first. Locals
        // are destroyed in reverse order, and the log then goes before the window does.
        return std::make_unique<RequestLog<std::size_t>>(
            window.gold_exchange_requested, [this, &window](std::size_t tier) {
                // The state changes first and the window is told only if that worked, so the
                // message and the refreshed buttons already see the new wallet. A refused tier
                // leaves the window silent.
                if (state->exchange_gold_tier(static_cast<std::int64_t>(tier)))
                    window.show_gold_exchanged(tier);
            });
    }
    std::unique_ptr<RequestLog<std::size_t>> answer_diamonds(ExchangePanel& window) {
        return std::make_unique<RequestLog<std::size_t>>(
            window.diamond_exchange_requested, [this, &window](std::size_t tier) {
                // Same order as for gold: pay first, report second. The panel gets only the tier
                // index back and looks up the amount for its message from that.
                if (state->exchange_diamond_tier(static_cast<std::int64_t>(tier)))
                    window.show_diamonds_exchanged(tier);
            });
    }

    // Reads a whole row of buttons at once, so one comparison covers each tier and a failure
    // prints the full pattern instead of a single button.
    static std::vector<bool> enabled(const std::vector<KitButton*>& buttons) {
        std::vector<bool> out;
        for (const KitButton* b : buttons) out.push_back(b->isEnabled());
        return out;
    }

    // Both members exist before SetUp() runs and live until after TearDown(), so the texts and the
    // asset root set there cover the whole test.
    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
};

// Every text a window's `message` signal sent.
template <class W>
std::shared_ptr<std::vector<QString>> messages_of(W* window) {
    // The list is shared between the caller and the connected lambda, so it stays valid whichever
    // goes first. Only messages sent after this call are recorded, which is why tests call it once
    // the wallet and window are prepared.
    auto said = std::make_shared<std::vector<QString>>();
    QObject::connect(window, &W::message, [said](const QString& text) { said->push_back(text); });
    return said;
}

// Counts how often a signal fires. The lambda takes no parameters, and Qt lets a slot accept fewer
// arguments than the signal carries, so this works whatever the signal sends. The counter is
// shared with the connection in the same way as the message list.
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
    // The bonus is how much better a tier's rate is than the first one's, rounded to a whole
    // percent. One diamond buys 6 gold, so 5 would buy 30 at that rate. The second tier gives 35,
    // and 35 / 30 is 16.7% more, shown as 17. The third gives 120 where 90 would be due, which
    // makes 33.
    const std::vector<std::int64_t> diamonds = {exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 0),
                                                exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 1),
                                                exchange_bonus(Balance::DIAMOND_EXCHANGE_TIERS, 2)};
    EXPECT_EQ(gold, (std::vector<std::int64_t>{0, 20, 33}));
    EXPECT_EQ(diamonds, (std::vector<std::int64_t>{0, 17, 33}));

    // A zero in the first tier leaves no usable rate to compare with, and index 7 lies past the
    // last tier. Both must yield 0 rather than divide by zero or read outside the table.
    const Balance::ExchangeTier broken[] = {{0, 100}, {5, 10}};
    EXPECT_EQ(exchange_bonus(broken, 1), 0);
    EXPECT_EQ(exchange_bonus(Balance::GOLD_EXCHANGE_TIERS, 7), 0);
}

// A bonus of 0 gives an empty second line, not "+0%". The offer and the bonus come back as two
// separate strings, so the first must not contain a line break of its own.
TEST_F(PremiumTest, OnlyTheLargerTiersCarryABonusLine) {
    EXPECT_EQ(gold_tier_lines(*state, 0).second, "");
    EXPECT_EQ(diamond_tier_lines(0).second, "");
    EXPECT_EQ(gold_tier_lines(*state, 1).second, "+20%");
    EXPECT_EQ(diamond_tier_lines(2).second, "+33%");
    EXPECT_EQ(gold_tier_lines(*state, 1).first.find('\n'), std::string::npos);
}

// The one-diamond tier reads in the singular where the language has one.
TEST(ExchangeViewTest, TierTextsCountTheirDiamondsInTheShippedLanguages) {
    // The expected texts hold the real amounts of the tiers, so a change to the exchange table has
    // to be followed here as well. Hungarian keeps the noun in the singular after a number, which
    // is why its two rows share one word while the English ones differ.
    const struct {
        const char* locale;
        std::size_t tier;
        const char* text;
    } cases[] = {{"en", 0, "1 diamond → 6 gold"},
                 {"en", 1, "5 diamonds → 35 gold"},
                 {"hu_HU", 0, "1 gyémánt → 6 arany"},
                 {"hu_HU", 2, "15 gyémánt → 120 arany"}};
    for (const auto& c : cases) {
        // Installed anew in each round and gone at its end, so one language's table does not carry
        // over into the next case.
        const test_support::ScopedLanguage language(test_support::shipped_table(c.locale));
        EXPECT_EQ(diamond_tier_lines(c.tier).first, c.text) << c.locale << " " << c.tier;
    }
}

// The wallet is empty here, so the tiers cannot be paid for. Their buttons must still show the
// full offer.
TEST_F(PremiumTest, TierButtonsShowTheOfferAndItsBonusOnTwoLines) {
    ExchangePanel window(*state);
    const struct {
        KitButton* button;
        ButtonLines lines;
    } cases[] = {{window.gold_buttons()[0], gold_tier_lines(*state, 0)},
                 {window.gold_buttons()[2], gold_tier_lines(*state, 2)},
                 {window.diamond_buttons()[1], diamond_tier_lines(1)}};
    // The expected lines come from the same functions the other tests check against literal text,
    // so this one only has to prove that each button got the lines of its own tier, in the right
    // order.
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->text().toStdString(), c.lines.first);
        EXPECT_EQ(c.button->second_line().toStdString(), c.lines.second);
        // The fixed tier height holds both lines.
        EXPECT_GE(c.button->height(), c.button->sizeHint().height()) << c.lines.first;
    }
}

// Checks both sides of the first gold price: 9 gold opens nothing, 10 opens the first tier alone.
// With 5 diamonds the tiers costing 1 and 5 open, and the one costing 15 stays shut. A wallet that
// matches the price exactly is enough.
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
    const auto asked = answer_gold(window);
    set_wallet(10, 0);
    window.show();
    window.refresh();
    // Taken just before the press, because the fixture's starting money is not fixed here. The
    // test checks the gain of 100000 rather than a total.
    const std::int64_t money = state->money;
    const auto said = messages_of(&window);
    kit_test::click(window.gold_buttons()[0]);
    // The log stores one tuple per request, even when the signal has a single argument. The inner
    // braces are therefore one press that asked for tier 0.
    EXPECT_EQ(asked->seen, (std::vector<std::tuple<std::size_t>>{{0}}));
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->money, money + 100000);
    EXPECT_EQ(*said,
              (std::vector<QString>{QString::fromStdString("got " + state->format_money(100000))}));
    // The press refreshed at once: nothing left to exchange.
    EXPECT_FALSE(window.gold_buttons()[0]->isEnabled());
}

// Ten gold pays for the first gold tier but not the second, and no diamonds pays for no diamond
// tier. Both logs would carry out a request if one arrived, so an unchanged wallet and empty logs
// together show that the presses were stopped at the button.
TEST_F(PremiumTest, ATierTheWalletCannotPayAsksForNothingAndSaysNothing) {
    ExchangePanel window(*state);
    const auto gold = answer_gold(window);
    const auto diamonds = answer_diamonds(window);
    set_wallet(10, 0);
    window.show();
    window.refresh();
    const std::int64_t money = state->money;
    const auto said = messages_of(&window);
    kit_test::click(window.gold_buttons()[1]);
    kit_test::click(window.diamond_buttons()[0]);
    EXPECT_TRUE(gold->seen.empty());
    EXPECT_TRUE(diamonds->seen.empty());
    EXPECT_EQ(state->gold(), 10);
    EXPECT_EQ(state->money, money);
    EXPECT_TRUE(said->empty());
}

TEST_F(PremiumTest, AnUnansweredExchangeChangesNothing) {
    ExchangePanel window(*state);
    // Enough for both tiers pressed below, so the presses are real requests and not clicks on
    // disabled buttons. Nothing changes only because nobody answers.
    set_wallet(10, 5);
    window.show();
    window.refresh();
    const std::int64_t money = state->money;
    const auto said = messages_of(&window);
    kit_test::click(window.gold_buttons()[0]);
    kit_test::click(window.diamond_buttons()[1]);
    EXPECT_EQ(state->gold(), 10);
    EXPECT_EQ(state->diamonds(), 5);
    EXPECT_EQ(state->money, money);
    EXPECT_TRUE(said->empty());
    // The gold was not spent, so the tier must still be open for another press.
    EXPECT_TRUE(window.gold_buttons()[0]->isEnabled());
}

TEST_F(PremiumTest, ADiamondExchangeChangesTheWalletInOneWrite) {
    ExchangePanel window(*state);
    const auto asked = answer_diamonds(window);
    set_wallet(3, 5);
    window.show();
    window.refresh();
    int changes = 0;
    // Connected after set_wallet(), whose own spending and adding would otherwise be counted too.
    Connection counted = state->premium_changed.connect([&] { ++changes; });
    const auto said = messages_of(&window);
    kit_test::click(window.diamond_buttons()[1]);
    EXPECT_EQ(asked->seen, (std::vector<std::tuple<std::size_t>>{{1}}));
    // Diamonds out and gold in must be announced as one change. Two announcements would let a
    // listener see a wallet where the 5 diamonds are gone but the 35 gold has not arrived.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state->diamonds(), 0);
    EXPECT_EQ(state->gold(), 3 + 35);
    EXPECT_EQ(*said, (std::vector<QString>{"got 35 gold"}));
    EXPECT_EQ(window.wallet_label()->text().toStdString(), "38/0");
}

TEST_F(PremiumTest, AnAnswerForATierThatDoesNotExistSaysNothing) {
    ExchangePanel window(*state);
    ShopPanel shop(*state);
    const auto exchange_said = messages_of(&window);
    const auto shop_said = messages_of(&shop);
    // The table's size is the first index past its end, and 99 is far beyond it. The answer slots
    // have to check the index before they look up an amount for the message.
    window.show_gold_exchanged(Balance::GOLD_EXCHANGE_TIERS.size());
    window.show_diamonds_exchanged(99);
    shop.show_gold_received(Balance::SHOP_GOLD_PACKS.size());
    shop.show_diamonds_received(99);
    EXPECT_TRUE(exchange_said->empty());
    EXPECT_TRUE(shop_said->empty());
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
    // The panel never adds the pack itself; this handler plays the game's part. It adds the gold
    // first and reports it second, and being declared after the shop it is destroyed before it.
    RequestLog<std::size_t> gold(shop.gold_pack_requested, [&](std::size_t pack) {
        state->add_gold(Balance::SHOP_GOLD_PACKS[pack]);
        shop.show_gold_received(pack);
    });
    RequestLog<std::size_t> diamonds(shop.diamond_pack_requested, [&](std::size_t pack) {
        state->add_diamonds(Balance::SHOP_DIAMOND_PACKS[pack]);
        shop.show_diamonds_received(pack);
    });
    const auto said = messages_of(&shop);
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "0 gold, 0 diamonds");
    // Pressing the same pack twice must pay twice: a pack is not used up. That gives two entries
    // in the log, two messages and 2 * 550 gold.
    for (int i = 0; i < 2; ++i) kit_test::click(shop.gold_buttons()[1]);
    kit_test::click(shop.diamond_buttons()[2]);
    EXPECT_EQ(gold.seen, (std::vector<std::tuple<std::size_t>>{{1}, {1}}));
    EXPECT_EQ(diamonds.seen, (std::vector<std::tuple<std::size_t>>{{2}}));
    EXPECT_EQ(state->gold(), 2 * 550);
    EXPECT_EQ(state->diamonds(), 130);
    EXPECT_EQ(*said, (std::vector<QString>{"got 550 gold", "got 550 gold", "got 130 diamonds"}));
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "1100 gold, 130 diamonds");

    state->spend_gold(100);  // elsewhere, e.g. a stop upgrade bought off
    EXPECT_EQ(shop.balance_label()->text().toStdString(), "1000 gold, 130 diamonds");
}

// Closing and switching to the exchange are only signals; each press must reach its own signal
// exactly once.
TEST_F(PremiumTest, ShopHeaderAndExchangeButtonsSignal) {
    ShopPanel shop(*state);
    const auto closed = count_of(&shop, &ShopPanel::closed);
    const auto exchange = count_of(&shop, &ShopPanel::exchange_requested);
    kit_test::click(shop.close_button());
    kit_test::click(shop.exchange_button());
    EXPECT_EQ(*closed, 1);
    EXPECT_EQ(*exchange, 1);
    EXPECT_EQ(shop.gold_buttons().size(), Balance::SHOP_GOLD_PACKS.size());
}

TEST_F(PremiumTest, PackButtonsShowTheAmountOverTheFreeNote) {
    Translation::current().set_text("SHOP_FREE_TEST", "free");
    ShopPanel shop(*state);
    // Has to stop the test on a mismatch, since the loop below uses the pack index to reach into
    // the list of buttons.
    ASSERT_EQ(shop.diamond_buttons().size(), Balance::SHOP_DIAMOND_PACKS.size());
    for (std::size_t i = 0; i < Balance::SHOP_DIAMOND_PACKS.size(); ++i) {
        KitButton* button = shop.diamond_buttons()[i];
        EXPECT_EQ(button->text().toStdString(), std::to_string(Balance::SHOP_DIAMOND_PACKS[i]));
        EXPECT_EQ(button->second_line().toStdString(), "free");
        EXPECT_GE(button->height(), button->sizeHint().height());
    }
    // An unanswered pack press gives nothing.
    const auto said = messages_of(&shop);
    kit_test::click(shop.gold_buttons()[0]);
    EXPECT_EQ(state->gold(), 0);
    EXPECT_TRUE(said->empty());
}

// Run by hand with --gtest_also_run_disabled_tests and TEST_SHOT_DIR set to look at
// both windows.
TEST_F(PremiumTest, DISABLED_Screenshots) {
    // Replaces the fixture's short test patterns with the shipped English texts, before the
    // windows are built, so the pictures show real wording and widths.
    language.table() = test_support::shipped_table("en");
    set_wallet(60, 5);
    ExchangePanel window(*state);
    ShopPanel shop(*state);
    window.show();
    shop.show();
    window.refresh();
    // Lets pending layout and paint events run before the windows are captured.
    QApplication::processEvents();
    const QString dir = QString::fromStdString(test_support::shot_folder().string());
    EXPECT_TRUE(window.grab().save(dir + "/exchange.png"));
    EXPECT_TRUE(shop.grab().save(dir + "/shop.png"));
}

}  // namespace
