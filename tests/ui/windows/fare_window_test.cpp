// The fare window: the price steppers at their bounds, held down and the
// requests they raise, the acceptable bands, the factor rows with their
// neutral zone and last month's fare income.
#include "ui/windows/fare_window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "core/balance.h"
#include "core/month_record.h"
#include "ui/kit/info_label.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/support/management_window_fixture.h"
#include "ui/windows/support/request_log.h"

namespace {

using window_test::named;
using window_test::tap;
using window_test::text_color;
using window_test::text_of;

// The tests set prices, fare factors or month records on the fixture's state, refresh the fare
// window and read its named child widgets. The steppers do not change a price themselves: they
// emit a request with a signed step, and answer_prices() connects handlers that apply it to the
// state as the game would. A test that leaves that call out sees requests go unanswered. Prices
// set directly on the state need a refresh() before the labels and the enabled buttons are
// checked.
class FareWindowTest : public ManagementWindowFixture {
protected:
    void SetUp() override {
        ManagementWindowFixture::SetUp();
        window = std::make_unique<TicketPanel>(*state);
    }
    // The logs are attached to the window's signals, so they go before it. The window in turn
    // holds a reference to the state and goes before the base fixture.
    void TearDown() override {
        tickets.reset();
        passes.reset();
        window.reset();
        ManagementWindowFixture::TearDown();
    }

    RepeatButton* step(const char* name) { return named<RepeatButton>(*window, name); }
    QLabel* label(const char* name) { return named<QLabel>(*window, name); }
    // isVisibleTo() tells whether the row would be visible if the window were, so most tests need
    // not show the window. isVisible() would be false for every row of a hidden one.
    bool row_shown(const char* key) { return label(key)->isVisibleTo(window.get()); }

    // Answer the steppers the way the game's commands do.
    void answer_prices() {
        // The request carries a count of steps, not an amount. With +1 a ticket goes from 350 to
        // 360, and with -1 a pass goes from 9500 to 9400.
        tickets = std::make_unique<RequestLog<std::int64_t>>(
            window->ticket_step_requested, [this](std::int64_t s) {
                state->set_ticket_price(state->ticket_price + s * Balance::TICKET_PRICE_STEP);
            });
        passes = std::make_unique<RequestLog<std::int64_t>>(
            window->pass_step_requested, [this](std::int64_t s) {
                state->set_pass_price(state->pass_price + s * Balance::PASS_PRICE_STEP);
            });
    }

    std::unique_ptr<TicketPanel> window;
    std::unique_ptr<RequestLog<std::int64_t>> tickets;
    std::unique_ptr<RequestLog<std::int64_t>> passes;
};

// The edges 0.98 and 1.02 belong to the neutral zone, and the values just past them, 0.9799 and
// 1.0201, do not. The three checks after the loop take one factor from below, inside and above the
// zone for its colour.
TEST_F(FareWindowTest, AFactorWithinTheNeutralZoneMovesNothing) {
    struct Case {
        double factor;
        const char* key;
    };
    for (const Case c :
         {Case{1.02, "FARE_NEUTRAL"}, Case{0.98, "FARE_NEUTRAL"}, Case{1.0, "FARE_NEUTRAL"},
          Case{1.0201, "FARE_RAISES"}, Case{0.9799, "FARE_LOWERS"}, Case{1.3, "FARE_RAISES"},
          Case{0.75, "FARE_LOWERS"}}) {
        EXPECT_EQ(TicketPanel::effect_of(c.factor).key, c.key) << c.factor;
    }
    EXPECT_EQ(TicketPanel::effect_of(0.5).color, UiColors::DANGER_TEXT);
    EXPECT_EQ(TicketPanel::effect_of(1.0).color, UiColors::HINT);
    EXPECT_EQ(TicketPanel::effect_of(1.5).color, RgbColor::hex(0x7ee0ad));
}

TEST_F(FareWindowTest, OnlyTheFactorsTheNetworkWroteAreShown) {
    state->fare_parts.clear();
    window->refresh();
    // A factor's key is also the object name of its row, and the key with "_effect" added names
    // the label for its verdict. With no parts written, every row must be hidden.
    for (FareFactor factor : FARE_FACTORS) {
        const std::string key(fare_factor_key(factor));
        EXPECT_FALSE(row_shown(key.c_str())) << key;
    }

    // No vehicles on lines and no served stops: only the economy and the fuel.
    state->fare_parts = {{FareFactor::ECONOMY, 1.1}, {FareFactor::FUEL, 0.98}};
    window->refresh();
    EXPECT_TRUE(row_shown("FARE_ECONOMY"));
    EXPECT_TRUE(row_shown("FARE_FUEL"));
    EXPECT_FALSE(row_shown("FARE_VEHICLES"));
    EXPECT_FALSE(row_shown("FARE_STOPS"));
    EXPECT_FALSE(row_shown("FARE_WAITING"));
    EXPECT_EQ(text_of(label("FARE_ECONOMY_effect")), tr("FARE_RAISES"));
    EXPECT_EQ(text_color(label("FARE_ECONOMY_effect")), to_qcolor(RgbColor::hex(0x7ee0ad)));
    EXPECT_EQ(text_of(label("FARE_FUEL_effect")), tr("FARE_NEUTRAL"));

    // What the network writes itself reads the same way.
    probe().costs().update_fare_parts();
    window->refresh();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(state->fare_parts.empty());
    for (const FarePart& part : state->fare_parts) {
        const std::string key(fare_factor_key(part.factor));
        EXPECT_TRUE(row_shown(key.c_str())) << key;
        EXPECT_EQ(text_of(label((key + "_effect").c_str())),
                  tr(TicketPanel::effect_of(part.value).key));
    }
}

// The first and last cases put both prices on their bounds, 0 and 1000 for a ticket, 1000 and
// 30000 for a pass, where the button leading outward is disabled. The middle case leaves all four
// enabled.
TEST_F(FareWindowTest, PriceSteppersStopAtTheirBounds) {
    struct Case {
        std::int64_t ticket, pass;
        bool ticket_minus, ticket_plus, pass_minus, pass_plus;
    };
    for (const Case c :
         {Case{0, 1000, false, true, false, true}, Case{350, 9500, true, true, true, true},
          Case{1000, 30000, true, false, true, false}}) {
        state->set_ticket_price(c.ticket);
        state->set_pass_price(c.pass);
        window->refresh();
        EXPECT_EQ(step("ticket_minus")->isEnabled(), c.ticket_minus) << c.ticket;
        EXPECT_EQ(step("ticket_plus")->isEnabled(), c.ticket_plus) << c.ticket;
        EXPECT_EQ(step("pass_minus")->isEnabled(), c.pass_minus) << c.pass;
        EXPECT_EQ(step("pass_plus")->isEnabled(), c.pass_plus) << c.pass;
        EXPECT_EQ(text_of(label("ticket_value")), state->format_money(c.ticket));
        EXPECT_EQ(text_of(label("pass_value")), state->format_money(c.pass));
    }
}

TEST_F(FareWindowTest, EachStepAsksToMoveThePriceAndTheFiguresFollowTheAnswer) {
    answer_prices();
    state->set_ticket_price(350);
    state->set_pass_price(9500);
    window->refresh();
    tap(step("ticket_plus"));
    EXPECT_EQ(state->ticket_price, 360);
    tap(step("pass_minus"));
    EXPECT_EQ(tickets->seen, (std::vector<std::tuple<std::int64_t>>{{1}}));
    EXPECT_EQ(passes->seen, (std::vector<std::tuple<std::int64_t>>{{-1}}));
    EXPECT_EQ(state->pass_price, 9400);
    // There is no refresh() between the taps and these checks: the window has to pick up the
    // answered prices by itself.
    EXPECT_EQ(text_of(label("pass_value")), state->format_money(9400));
    EXPECT_EQ(text_of(label("ticket_value")), state->format_money(360));
    // The bands are read after the taps, so they belong to the state the window now shows.
    const auto [low, high] = state->fare_band();
    const auto [pass_low, pass_high] = state->pass_band();
    EXPECT_EQ(
        named<InfoLabel>(*window, "band")->info(),
        trf("FARE_BAND", state->format_money(low), state->format_money(high)) + "\n" +
            trf("FARE_PASS_BAND", state->format_money(pass_low), state->format_money(pass_high)));
    EXPECT_EQ(named<InfoLabel>(*window, "effect")->info(),
              trf("FIN_PRICE_HINT", std::llround(state->price_demand_multiplier() * 100.0),
                  std::llround(state->pass_share() * 100.0)));
}

// answer_prices() is left out on purpose. A window that wrote the price itself, or showed the new
// figure before it was granted, would fail here.
TEST_F(FareWindowTest, UnansweredStepsLeaveThePrices) {
    state->set_ticket_price(350);
    state->set_pass_price(9500);
    window->refresh();
    tap(step("ticket_plus"));
    tap(step("pass_plus"));
    EXPECT_EQ(state->ticket_price, 350);
    EXPECT_EQ(state->pass_price, 9500);
    EXPECT_EQ(text_of(label("ticket_value")), state->format_money(350));
}

TEST_F(FareWindowTest, HoldingAStepperStepsOncePerRepetition) {
    answer_prices();
    window->show();
    state->set_ticket_price(500);
    window->refresh();
    RepeatButton* minus = step("ticket_minus");
    kit_test::press(minus);
    EXPECT_EQ(state->ticket_price, 490);
    // The press has already taken 500 to 490. The first delay brings 480 and two intervals bring
    // 470 and 460; the extra 0.01 keeps the last repetition from falling on the very end of the
    // run.
    kit_test::run_frames(RepeatButton::FIRST_DELAY + 2 * RepeatButton::REPEAT_INTERVAL + 0.01);
    kit_test::release(minus);
    // At the press, after the first delay, then twice more.
    EXPECT_EQ(state->ticket_price, 460);
    EXPECT_EQ(text_of(label("ticket_value")), state->format_money(460));
    // Held at the bound, it stops there.
    state->set_ticket_price(10);
    window->refresh();
    kit_test::press(minus);
    // The press itself takes 10 to 0, and the button is then held well past that point. It ends up
    // disabled with the price still at the bound.
    kit_test::run_frames(2.0);
    kit_test::release(minus);
    EXPECT_EQ(state->ticket_price, 0);
    EXPECT_FALSE(minus->isEnabled());
}

TEST_F(FareWindowTest, LastMonthAppearsOnceAMonthHasEnded) {
    // The history is still empty here, so a text stands in for the figures.
    EXPECT_EQ(text_of(label("last_month")), tr("TICKET_NO_HISTORY"));
    auto month = std::make_shared<MonthRecord>(2027, 1);
    month->passengers = 1234;
    // Ticket and pass income are given different amounts so that swapping the two in the text
    // would show.
    month->add_income(MonthRecord::TICKETS, 56000);
    month->add_income(MonthRecord::PASSES, 78000);
    state->history.push_back(month);
    window->refresh();
    EXPECT_EQ(
        text_of(label("last_month")),
        trf("TICKET_LAST_MONTH", 1234, state->format_money(56000), state->format_money(78000)));
    EXPECT_EQ(window->current_help_anchor(), "passengers.ticket");
}

}  // namespace
