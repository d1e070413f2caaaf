// The vehicle shop: which cards it shows, the refusal each card names, and
// that a purchase leaves as exactly one request (premium ones only after
// the confirmation).
#include "ui/windows/vehicle_shop.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <string>
#include <vector>

#include "ui/kit/scroll_style.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

using kit_test::run_frames;

// Each test gets a shop built on the base fixture's screen, state and network, with both of its
// signals recorded: purchase requests land in `bought` in the order they were sent, and calls for
// the premium shop are counted. These slots only record. A test in which a purchase must really
// change the depot has to connect a slot of its own that performs it.
class VehicleShopTest : public FleetWindowFixture {
protected:
    void SetUp() override {
        FleetWindowFixture::SetUp();
        // The text with a %d lets a test read the number of free places as "free 1". Other labels
        // are compared by their keys.
        Translation::current().set_text("SHOP_VEHICLES_HINT", "free %d");
        on_date(2026, 7, 10);
        shop = std::make_unique<VehicleShop>(screen.get(), *state, network.get());
        QObject::connect(shop.get(), &VehicleShop::buy_requested,
                         [this](Depot* d, const std::string& m) { bought.emplace_back(d, m); });
        QObject::connect(shop.get(), &VehicleShop::premium_shop_requested,
                         [this] { ++premium_asked; });
    }
    void TearDown() override {
        // The shop was handed raw pointers to the screen and the network, so it has to go before
        // the base class tears those down.
        shop.reset();
        FleetWindowFixture::TearDown();
    }

    std::vector<std::string> shown_models() const {
        std::vector<std::string> out;
        for (const auto& card : shop->cards()) out.push_back(card.model);
        return out;
    }
    const VehicleShop::Card& card(const std::string& model) const {
        for (const auto& c : shop->cards()) {
            if (c.model == model) return c;
        }
        // Throwing makes a missing model fail the test with its name, where returning a reference
        // would need some card to refer to.
        throw std::runtime_error("no card " + model);
    }
    // Each card's reason, "" for a card that can be bought.
    std::vector<std::string> reasons() const {
        // Reading the reasons also checks that the three signs of a refusal agree on each card: a
        // button is enabled exactly when the reason is empty, and the card is at full opacity then
        // and at half otherwise.
        std::vector<std::string> out;
        for (const auto& c : shop->cards()) {
            EXPECT_EQ(c.buy->isEnabled(), c.reason->text().isEmpty()) << c.model;
            EXPECT_DOUBLE_EQ(c.fade->opacity(), c.buy->isEnabled() ? 1.0 : 0.5) << c.model;
            out.push_back(text_of(c.reason));
        }
        return out;
    }

    std::unique_ptr<VehicleShop> shop;
    std::vector<std::pair<Depot*, std::string>> bought;
    int premium_asked = 0;
};

TEST_F(VehicleShopTest, SeasonalCardsAreChosenByTodaysDate) {
    shop->open_for(garage, VehicleType::BUS);
    EXPECT_EQ(shown_models(), (std::vector<std::string>{"bus_midi", "bus_solo", "bus_comfort",
                                                        "bus_articulated", "bus_cng"}));
    ASSERT_NE(shop->specials_hint(), nullptr);
    EXPECT_EQ(text_of(shop->specials_hint()), "SHOP_SPECIALS_HINT");

    // The new date takes effect on the next open_for. In December the seasonal bus is the last
    // card, and the hint that stood in for it in July is gone.
    on_date(2026, 12, 10);
    shop->open_for(garage, VehicleType::BUS);
    EXPECT_EQ(shown_models().back(), "bus_christmas");
    EXPECT_EQ(shop->specials_hint(), nullptr);

    shop->open_for(garage, VehicleType::TROLLEY);  // no specials at all
    EXPECT_EQ(shop->specials_hint(), nullptr);
    EXPECT_EQ(shown_models().size(), 2u);
}

TEST_F(VehicleShopTest, CardsNameTheRefusalOfThePurchaseCheck) {
    // With nothing in the wallet the five ordinary buses fail on money and the seasonal one on
    // gold, so the last reason differs from the rest.
    set_wallet(0, 0, 0);
    on_date(2026, 12, 10);
    shop->open_for(garage, VehicleType::BUS);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"MSG_NO_MONEY", "MSG_NO_MONEY", "MSG_NO_MONEY",
                                                   "MSG_NO_MONEY", "MSG_NO_MONEY", "MSG_NO_GOLD"}));
    set_wallet(100'000'000, 1000, 0);
    // Only refresh() runs here, so the cards must pick up the new wallet without the shop being
    // opened again.
    shop->refresh();
    EXPECT_EQ(reasons(), std::vector<std::string>(6, ""));
}

TEST_F(VehicleShopTest, AMissionThatLocksTheTypeDimsEveryCard) {
    state->mode = "campaign";
    state->mission_id = "first_line";  // buses only
    set_wallet(0, 0, 0);               // the network would say MSG_NO_MONEY
    shop->open_for(garage, VehicleType::TROLLEY);
    EXPECT_EQ(reasons(), std::vector<std::string>(2, "MSG_TYPE_LOCKED"));
}

TEST_F(VehicleShopTest, TheLastPlaceTakenTurnsEveryCardToDepotFull) {
    // The HUD answers a purchase by refreshing the shop.
    QObject::connect(shop.get(), &VehicleShop::buy_requested,
                     [this](Depot* d, const std::string& m) {
                         // The fixture's recording slot was connected first and Qt runs slots in
                         // that order, so the request is already in `bought` when the purchase is
                         // made.
                         network->purchase_vehicle(d, m);
                         shop->refresh();
                     });
    const std::int64_t places = garage->free_capacity();
    ASSERT_GT(places, 1);
    // Starting at 1 leaves exactly one place free: with 5 places it buys 4.
    for (std::int64_t i = 1; i < places; ++i) buy(garage);
    shop->open_for(garage, VehicleType::BUS);
    EXPECT_EQ(text_of(shop->hint()), "free 1");
    kit_test::click(card("bus_solo").buy);
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(text_of(shop->hint()), "free 0");
    EXPECT_EQ(reasons(), std::vector<std::string>(5, "MSG_DEPOT_FULL"));
}

TEST_F(VehicleShopTest, AMoneyModelIsBoughtOnTheFirstTap) {
    shop->open_for(garage, VehicleType::BUS);
    kit_test::click(card("bus_comfort").buy);
    EXPECT_FALSE(shop->confirm_dialog->is_open());
    EXPECT_EQ(bought, (std::vector<std::pair<Depot*, std::string>>{{garage, "bus_comfort"}}));
}

TEST_F(VehicleShopTest, APremiumModelWaitsForTheConfirmation) {
    on_date(2026, 12, 10);
    // No money at all, so the 500 gold alone must make this model available.
    set_wallet(0, 500, 0);
    shop->open_for(garage, VehicleType::BUS);
    kit_test::click(card("bus_christmas").buy);
    ASSERT_TRUE(shop->confirm_dialog->is_open());
    EXPECT_TRUE(bought.empty());
    kit_test::click(shop->confirm_dialog->cancel_button);
    EXPECT_FALSE(shop->confirm_dialog->is_open());
    EXPECT_TRUE(shop->is_open());
    EXPECT_TRUE(bought.empty());

    kit_test::click(card("bus_christmas").buy);
    kit_test::click(shop->confirm_dialog->confirm_button);
    EXPECT_EQ(bought, (std::vector<std::pair<Depot*, std::string>>{{garage, "bus_christmas"}}));
    EXPECT_TRUE(shop->is_open());
    EXPECT_EQ(premium_asked, 0);
}

TEST_F(VehicleShopTest, APremiumModelTheWalletNoLongerCoversAsksForThePremiumShop) {
    on_date(2026, 12, 10);
    set_wallet(0, 500, 0);
    shop->open_for(garage, VehicleType::BUS);
    state->spend_gold(400);  // since the last refresh
    // The card was last refreshed with 500 gold and still offers the bus, but only 100 is left.
    // The click must therefore check the wallet again, and the refusal must also update the card.
    kit_test::click(card("bus_christmas").buy);
    EXPECT_EQ(premium_asked, 1);
    EXPECT_FALSE(shop->confirm_dialog->is_open());
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(text_of(card("bus_christmas").reason), "MSG_NO_GOLD");
}

TEST_F(VehicleShopTest, DraggingTheCardsAndReleasingOverABuyButtonBuysNothing) {
    shop->open_for(garage, VehicleType::BUS);
    QCoreApplication::processEvents();
    // The low list forces a scroll range. Events are processed before and after so that the layout
    // settles and the scroll bar's maximum is real when it is read.
    shop->list()->setFixedHeight(150);
    QCoreApplication::processEvents();
    QScrollBar* bar = shop->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), ScrollStyle::TAP_TOLERANCE);
    KitButton* buy_button = card("bus_solo").buy;
    kit_test::press(buy_button);
    // Press and release hit the same button, so only the scrolling in between tells this drag from
    // a tap.
    bar->setValue(bar->value() + 40);
    kit_test::release(buy_button);
    EXPECT_TRUE(bought.empty());
}

TEST_F(VehicleShopTest, ADemolishedDepotClosesTheShopWithinHalfASecond) {
    Depot* empty = built_depot({800.0, 262.0});
    ASSERT_NE(empty, nullptr);
    shop->open_for(empty, VehicleType::BUS);
    ASSERT_TRUE(shop->is_open());
    ASSERT_TRUE(network->remove_depot(empty));
    run_frames(0.5);
    EXPECT_FALSE(shop->is_open());
}

}  // namespace
