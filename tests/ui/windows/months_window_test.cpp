// The all-months window: one column per month the game holds, the running
// month last, dashes for zeros, and a table rebuilt only when its key changes,
// so refreshes keep the scroll position and the first opening shows the end.
#include "ui/windows/months_window.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "core/game_state.h"
#include "money_windows_fixture.h"
#include "support/temp_folder.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/finance_window.h"
#include "ui/windows/months_view.h"
#include "ui/windows/table_cell.h"

namespace {

class MonthsViewTest : public MoneyWindowFixture {};

TEST_F(MonthsViewTest, TheKeyFollowsMonthsTotalsAndRepaidPrincipal) {
    const std::vector<MonthRecordPtr> base = {month(2027, 1, 100, 50, 0)};
    const std::string key = months_view::change_key(base);
    EXPECT_EQ(months_view::change_key({month(2027, 1, 100, 50, 0)}), key);
    const std::vector<std::vector<MonthRecordPtr>> changed = {
        {month(2027, 2, 100, 50, 0)},                           // another month
        {month(2027, 1, 101, 50, 0)},                           // income
        {month(2027, 1, 100, 51, 0)},                           // expenses
        {month(2027, 1, 100, 50, 400000)},                      // a prepayment without fee
        {month(2027, 1, 100, 50, 0), month(2027, 2, 0, 0, 0)},  // one more month
    };
    for (const auto& records : changed) EXPECT_NE(months_view::change_key(records), key);
}

TEST_F(MonthsViewTest, RecordsAreTheHistoryThenTheRunningMonth) {
    state->history = {month(2026, 11, 0, 0), month(2026, 12, 0, 0)};
    const std::vector<MonthRecordPtr> records = months_view::records(*state);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.back(), state->current_month);
    EXPECT_EQ(months_view::column_header(*state, *records.front()), "2026. November");
}

class MonthsWindowTest : public MoneyWindowFixture {
protected:
    void SetUp() override {
        MoneyWindowFixture::SetUp();
        window = std::make_unique<MonthsWindow>(*state);
        window->resize(1100, 700);
    }
    void TearDown() override {
        window.reset();
        MoneyWindowFixture::TearDown();
    }
    TableCell* cell(const std::string& row, int column) const {
        settle();
        return child<TableCell>(window.get(), row + ":" + std::to_string(column));
    }
    // Twelve finished months of 2026, each with a little income.
    void fill_year() {
        state->history.clear();
        for (int m = 1; m <= 12; ++m) state->history.push_back(month(2026, m, 1000 * m, 500));
    }

    std::unique_ptr<MonthsWindow> window;
};

TEST_F(MonthsWindowTest, TheFirstMonthOfAGameIsASingleColumn) {
    window->show();
    EXPECT_EQ(window->column_count(), 1);
    EXPECT_EQ(text_of(cell("header", 0)), "2027. " + state->month_name(1));
    EXPECT_EQ(cell("header", 1), nullptr);
}

TEST_F(MonthsWindowTest, TwelveFinishedMonthsAndTheRunningOneMakeThirteenColumns) {
    fill_year();
    window->show();
    EXPECT_EQ(window->column_count(), 13);
    EXPECT_EQ(text_of(cell("tickets", 0)), "1,000 Ft");
    EXPECT_EQ(text_of(cell("wages", 11)), "-500 Ft");
    EXPECT_EQ(color_of(cell("wages", 11)), qcolor(UiColors::DANGER_TEXT));
    EXPECT_EQ(text_of(cell("tickets", 12)), "\u2013");
}

TEST_F(MonthsWindowTest, ZeroFiguresAndUnrepaidPrincipalShowDashes) {
    state->history = {month(2027, 1, 700, 700, 0), month(2027, 2, 900, 100, 300)};
    window->show();
    EXPECT_EQ(text_of(cell("result", 0)), "\u2013");
    EXPECT_EQ(color_of(cell("result", 0)), qcolor(UiColors::HINT));
    EXPECT_EQ(text_of(cell("principal", 0)), "\u2013");
    EXPECT_EQ(text_of(cell("total", 0)), "\u2013");
    EXPECT_EQ(text_of(cell("result", 1)), "+800 Ft");
    EXPECT_EQ(color_of(cell("result", 1)), qcolor(finance_view::POSITIVE_GREEN));
    EXPECT_EQ(text_of(cell("principal", 1)), "-300 Ft");
    EXPECT_EQ(text_of(cell("total", 1)), "+500 Ft");
    // The total rows are bands; the principal row is plain.
    EXPECT_EQ(cell("result", 1)->box().color, FinanceWindow::HIGHLIGHT);
    EXPECT_EQ(cell("principal", 1)->box().color.a, 0.0);
}

TEST_F(MonthsWindowTest, TheFirstOpeningShowsTheRunningMonthAtTheRightEnd) {
    fill_year();
    window->show();
    next_frame();
    QScrollBar* bar = window->month_scroll()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MonthsWindowTest, AWindowBuiltLongBeforeItsFirstOpeningStillOpensAtTheEnd) {
    fill_year();
    window->refresh();
    kit_test::run_frames(2.0);
    window->show();
    next_frame();
    QScrollBar* bar = window->month_scroll()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Closing and opening again keeps where the player left it.
    bar->setValue(30);
    window->hide();
    window->show();
    next_frame();
    EXPECT_EQ(bar->value(), 30);
}

TEST_F(MonthsWindowTest, ABookingRebuildsWithinHalfASecondWithoutMovingTheScroll) {
    fill_year();
    window->show();
    next_frame();
    QScrollBar* bar = window->month_scroll()->horizontalScrollBar();
    bar->setValue(100);

    // Nothing booked: refreshes leave the very same cells in place.
    QPointer<TableCell> before = cell("tickets", 12);
    kit_test::run_frames(1.2);
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(cell("tickets", 12), before.data());

    state->current_month->add_income(MonthRecord::TICKETS, 2500);
    kit_test::run_frames(0.55);
    next_frame();
    EXPECT_EQ(text_of(cell("tickets", 12)), "2,500 Ft");
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(MonthsWindowTest, APrepaymentWithoutFeeShowsInThePrincipalRow) {
    window->show();
    EXPECT_EQ(text_of(cell("principal", 0)), "\u2013");
    // Repaying principal moves no income or expense; the rows must follow all the same.
    state->pay_loan_principal(300000);
    kit_test::run_frames(0.55);
    EXPECT_EQ(text_of(cell("principal", 0)), "-300,000 Ft");
    EXPECT_EQ(text_of(cell("total", 0)), "-300,000 Ft");
}

// Run by hand with --gtest_also_run_disabled_tests and TEST_SHOT_DIR set to look at
// the window.
TEST_F(MonthsWindowTest, DISABLED_Screenshot) {
    fill_year();
    state->history[3]->loan_out = 20000;
    window->show();
    next_frame();
    const QString dir = QString::fromStdString(test_support::shot_folder().string());
    EXPECT_TRUE(window->grab().save(dir + "/months.png"));
}

}  // namespace
