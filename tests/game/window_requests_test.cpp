// The management windows wired to the player's commands as the scene host
// wires them: found anywhere under the HUD, pressed like a player presses,
// answered by the commands, and quiet again once the connections are gone.
#include "game/window_requests.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/balance.h"
#include "game/player_commands.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "transit/support/network_fixture.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/fare_window.h"
#include "ui/windows/loan_panel.h"
#include "ui/windows/maintenance_window.h"
#include "ui/windows/premium_shop.h"
#include "ui/windows/staff_window.h"

namespace {

// Holds one of each management window over the same state and network. SetUp() leaves them
// unconnected, so each test decides when connect_window_requests() runs and how long the returned
// connections live.
class WindowRequestsTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        // Ample money keeps prices from being the reason a command fails. Gold and diamonds start
        // at zero so that tests can compare balances with exact pack and tier amounts.
        state->money = 10'000'000;
        state->spend_gold(state->gold());
        state->spend_diamonds(state->diamonds());
        // The one offer on the table, so that loans->take() has something to take and success
        // shows as exactly one running loan.
        LoanOffer offer;
        offer.id = 7;
        offer.bank = "KAVEN";
        offer.min_months = 6;
        offer.max_months = 48;
        offer.max_amount = 300'000;
        state->banking.offers = {offer};
        commands = std::make_unique<PlayerCommands>(*state, *network);
        hud = std::make_unique<QWidget>();
        // Windows sit at different depths of the HUD, as its layers hold them.
        auto* layer = new QWidget(hud.get());
        // Each window belongs to its Qt parent, so deleting the HUD deletes them all; the
        // fixture's pointers merely observe.
        staff = new StaffPanel(*state, *network, layer);
        maintenance = new MaintenancePanel(*network, hud.get());
        fares = new TicketPanel(*state, layer);
        loans = new LoanPanel(*state, hud.get());
        exchange = new ExchangePanel(*state, layer);
        // The deepest case: the shop sits in a plain widget inside the layer, so a search of the
        // HUD's direct children would miss it.
        shop = new ShopPanel(*state, new QWidget(layer));
    }
    void TearDown() override {
        // Connections go first, while both the windows and the commands they join still exist. The
        // windows and commands were made from the base fixture's state and network, so its
        // teardown comes last.
        connections.clear();
        hud.reset();
        commands.reset();
        NetworkFixture::TearDown();
    }

    template <class T>
    static T* named(QWidget* window, const char* name, int nth = 0) {
        // The search covers all depths below the window, and nth picks among children sharing a
        // name. Too few matches record a failure and give null instead of reading past the list.
        const QList<T*> all = window->findChildren<T*>(QString::fromLatin1(name));
        EXPECT_GT(all.size(), nth) << name;
        return all.size() > nth ? all[nth] : nullptr;
    }

    // Every message a window's toast signal sent.
    template <class W>
    std::shared_ptr<std::vector<QString>> messages_of(W* window) {
        auto said = std::make_shared<std::vector<QString>>();
        // The lambda holds its own share of the list, so the list stays valid for as long as the
        // window can still send, even if the test has let go of its copy.
        QObject::connect(window, &W::message, [said](const QString& t) { said->push_back(t); });
        return said;
    }

    // Pressing and checking are separate so that the same table serves both outcomes: wired
    // windows must give true, unwired ones false.
    struct Press {
        const char* name;
        std::function<void()> press;
        std::function<bool()> changed;
    };
    // One press in each window and how to see that the game took it.
    std::vector<Press> one_press_each() {
        // Starting values are read while the table is built and captured by value, so build it
        // right before pressing; a change made in between would count as the press's effect.
        const std::int64_t workers = network->workers().count;
        const double bus_threshold = network->service_threshold(VehicleType::BUS);
        const std::int64_t ticket = state->ticket_price;
        // Exactly the price of the first tier, so a successful exchange leaves zero gold and a
        // refused one leaves the price untouched. The refresh afterwards lets the window see the
        // new balance.
        state->add_gold(Balance::GOLD_EXCHANGE_TIERS[0].paid);
        exchange->refresh();
        loans->refresh();
        return {
            {"staff",
             [this] {
                 staff->show_tab("workers");
                 kit_test::click(named<RepeatButton>(staff, "count_plus"));
             },
             [this, workers] { return network->workers().count == workers + 1; }},
            {"maintenance",
             [this] { kit_test::click(named<RepeatButton>(maintenance, "threshold_plus")); },
             [this, bus_threshold] {
                 // Checks the direction alone, whereas the ticket check below expects one exact
                 // price step.
                 return network->service_threshold(VehicleType::BUS) > bus_threshold;
             }},
            {"fares", [this] { kit_test::click(named<RepeatButton>(fares, "ticket_plus")); },
             [this, ticket] { return state->ticket_price == ticket + Balance::TICKET_PRICE_STEP; }},
            {"loans", [this] { loans->take(); },
             [this] { return state->banking.loans.size() == 1; }},
            {"exchange", [this] { kit_test::click(exchange->gold_buttons()[0]); },
             [this] { return state->gold() == 0; }},
            {"shop", [this] { kit_test::click(shop->diamond_buttons()[1]); },
             [this] { return state->diamonds() == Balance::SHOP_DIAMOND_PACKS[1]; }},
        };
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    std::unique_ptr<PlayerCommands> commands;
    std::unique_ptr<QWidget> hud;
    std::vector<Connection> connections;
    // Dangling once `hud` is reset. A test that deletes a window itself must also null its
    // pointer.
    StaffPanel* staff = nullptr;
    MaintenancePanel* maintenance = nullptr;
    TicketPanel* fares = nullptr;
    LoanPanel* loans = nullptr;
    ExchangePanel* exchange = nullptr;
    ShopPanel* shop = nullptr;
};

TEST_F(WindowRequestsTest, EveryWindowUnderTheHudActsThroughTheCommands) {
    connections = connect_window_requests(*hud, *commands);
    for (const Press& p : one_press_each()) {
        p.press();
        EXPECT_TRUE(p.changed()) << p.name;
    }
}

TEST_F(WindowRequestsTest, WithoutItsConnectionsNoWindowChangesTheGame) {
    connections = connect_window_requests(*hud, *commands);
    // The controller has gone: its connections with it.
    connections.clear();
    // one_press_each() adds gold while preparing, so gold is left out of this comparison; money
    // and the network must come through unchanged.
    const std::int64_t money = state->money;
    const Json network_before = network->to_dict();
    for (const Press& p : one_press_each()) {
        p.press();
        EXPECT_FALSE(p.changed()) << p.name;
    }
    EXPECT_EQ(network->to_dict(), network_before);
    EXPECT_EQ(state->money, money);
}

TEST_F(WindowRequestsTest, TheAnswerReachesTheWindowOnlyWhenTheCommandWasDone) {
    connections = connect_window_requests(*hud, *commands);
    // A known text with a placeholder lets the test read the received amount back from the
    // message. Both the exchange and the shop announce gold through this key.
    Translation::current().set_text("SHOP_GOT_GOLD", "got %d gold");
    const auto exchange_said = messages_of(exchange);
    const auto shop_said = messages_of(shop);
    // Enough for the first tier once, so the exchange empties the purse and a repeat cannot be
    // paid for.
    state->add_diamonds(Balance::DIAMOND_EXCHANGE_TIERS[0].paid);
    exchange->refresh();
    kit_test::click(exchange->diamond_buttons()[0]);
    EXPECT_EQ(state->gold(), Balance::DIAMOND_EXCHANGE_TIERS[0].received);
    EXPECT_EQ(*exchange_said, (std::vector<QString>{"got 6 gold"}));
    // Spent: the tier is refused and says nothing, whether pressed or asked for.
    EXPECT_FALSE(exchange->diamond_buttons()[0]->isEnabled());
    // Emitting the signal directly goes round the disabled button, so here the command itself has
    // to refuse, and the window must stay silent.
    exchange->diamond_exchange_requested.emit(0);
    EXPECT_EQ(exchange_said->size(), 1u);
    EXPECT_EQ(state->gold(), Balance::DIAMOND_EXCHANGE_TIERS[0].received);

    kit_test::click(shop->gold_buttons()[0]);
    EXPECT_EQ(*shop_said, (std::vector<QString>{"got 100 gold"}));
}

TEST_F(WindowRequestsTest, AMissingWindowGetsNoConnections) {
    QWidget only_shop;
    // Declared after its parent, so it is destroyed first and detaches itself. In the reverse
    // order the parent would try to delete an object on the stack.
    ShopPanel lone(*state, &only_shop);
    const std::vector<Connection> wired = connect_window_requests(only_shop, *commands);
    // The shop accounts for two connections; the windows that were not found add no placeholder
    // entries to the result.
    EXPECT_EQ(wired.size(), 2u);
    kit_test::click(lone.gold_buttons()[2]);
    EXPECT_EQ(state->gold(), Balance::SHOP_GOLD_PACKS[2]);

    QWidget empty;
    EXPECT_TRUE(connect_window_requests(empty, *commands).empty());
}

TEST_F(WindowRequestsTest, AWindowThrownAwayFirstTakesOnlyItsOwnConnections) {
    connections = connect_window_requests(*hud, *commands);
    const auto live = [this] {
        // Counts live links rather than entries, since a connection whose window is gone stays in
        // the vector and merely reports itself as not connected.
        return std::count_if(connections.begin(), connections.end(),
                             [](const Connection& c) { return c.connected(); });
    };
    const auto all = live();
    // Deleting a child takes it off its Qt parent's list, so the later hud.reset() does not delete
    // it twice.
    delete shop;
    shop = nullptr;
    EXPECT_EQ(live(), all - 2);
    // Gold starts at zero, so reaching zero again proves that the exchange, a neighbour of the
    // deleted shop, is still wired.
    state->add_gold(Balance::GOLD_EXCHANGE_TIERS[0].paid);
    exchange->refresh();
    kit_test::click(exchange->gold_buttons()[0]);
    EXPECT_EQ(state->gold(), 0);
}

}  // namespace
