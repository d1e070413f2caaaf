// Running the company from its windows: a driver hired in the staff window
// draws wages into the month's ledger, and a fare set in the fare window is
// the price the game charges from then on.
#include "core/month_record.h"
#include "support/e2e_fixture.h"
#include "transit/staff.h"
#include "transit/transit_network.h"

namespace {

using e2e::GameWindowFixture;

class ManagementTest : public GameWindowFixture {
protected:
    QString text_in(const QString& window_name, const char* child) const {
        QWidget* w = shown(window_name);
        auto* label = w ? w->findChild<QLabel*>(child) : nullptr;
        return label ? label->text() : QString();
    }
    QWidget* control_in(const QString& window_name, const char* child) const {
        QWidget* w = shown(window_name);
        return w ? w->findChild<QWidget*>(child) : nullptr;
    }
};

TEST_F(ManagementTest, AHiredDriverIsPaidFromTheLedger) {
    start_free_play();
    Staff& drivers = game().network().staff_group(StaffKind::DRIVERS);
    const std::int64_t before = drivers.count;
    click_name("StaffChip_drivers");
    ASSERT_TRUE(is_shown("StaffPanel"));
    click(control_in("StaffPanel", "count_plus"), "more drivers");
    EXPECT_EQ(drivers.count, before + 1);
    EXPECT_NE(text_in("StaffPanel", "count").toStdString().find(std::to_string(before + 1)),
              std::string::npos)
        << "the window shows the new count";
    close_shown("StaffPanel");

    const std::int64_t money = state->money;
    click_name("Speed4Button");
    play(3.0);
    const std::int64_t wages = state->current_month->expenses[std::string(MonthRecord::WAGES)];
    EXPECT_GT(wages, 0) << "wages are booked as the days pass";
    EXPECT_GT(state->current_month->get_details(MonthRecord::WAGES)["drivers"], 0);
    EXPECT_LT(state->money, money);
}

TEST_F(ManagementTest, AFareSetInTheWindowIsTheGamesFare) {
    start_free_play();
    const std::int64_t price = state->ticket_price;
    click_name("rules");
    click_name("ticket");
    ASSERT_TRUE(is_shown("TicketPanel"));
    click(control_in("TicketPanel", "ticket_plus"), "a dearer ticket");
    EXPECT_EQ(state->ticket_price, price + Balance::TICKET_PRICE_STEP);
    EXPECT_EQ(text_in("TicketPanel", "ticket_value").toStdString(),
              state->format_money(state->ticket_price));
    // A fare is the company's own setting: it costs nothing by itself.
    EXPECT_EQ(state->current_month->total_expenses(), 0);
}

}  // namespace
