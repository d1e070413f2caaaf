// The finance window: money cells and their colours, the signed rows, the
// bankruptcy line, the chart data of the four pages, the detail rows and the
// half-second refresh that keeps the scroll position and the opened rows.
#include "ui/windows/finance_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <limits>

#include "core/economy.h"
#include "core/game_state.h"
#include "money_windows_fixture.h"
#include "support/temp_folder.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/table_cell.h"

namespace {

using finance_view::Cell;

// These tests call the finance_view functions, and the static day_label of the window, directly on
// the fixture's state. No FinanceWindow is built here, so a failure points at the text or figure
// logic and not at layout or refresh.
class FinanceViewTest : public MoneyWindowFixture {};

struct AmountCase {
    // The category also decides on which side of the record the amount is booked. Amounts are
    // written as positive numbers here, and the minus of an expense appears first in the expected
    // cell.
    std::string_view category;
    std::int64_t amount;  // booked as income or expense by the category
    Cell expected;
};

TEST_F(FinanceViewTest, AmountCellsNegateExpensesAndDashZeros) {
    const AmountCase cases[] = {
        {MonthRecord::TICKETS, 12000, {"12,000 Ft", finance_view::INCOME_GREEN}},
        {MonthRecord::EXCHANGE, 100000, {"100,000 Ft", finance_view::INCOME_GREEN}},
        {MonthRecord::WAGES, 5000, {"-5,000 Ft", UiColors::DANGER_TEXT}},
        {MonthRecord::INTEREST, 1, {"-1 Ft", UiColors::DANGER_TEXT}},
        {MonthRecord::PASSES, 0, {"\u2013", UiColors::HINT}},
        {MonthRecord::OTHER, 0, {"\u2013", UiColors::HINT}},
    };
    for (const AmountCase& c : cases) {
        // A fresh record for each case keeps one amount from adding up with another.
        MonthRecord record(2027, 1);
        // A zero amount is not booked at all, so the two zero rows cover a category with nothing
        // entered in the month. One of them is income and the other is not tied to a side.
        if (c.amount != 0) {
            // Wages of 5000 go in through add_expense and must come out as "-5,000 Ft" in the
            // danger colour, while 12000 of tickets go in through add_income and come out plain,
            // with no plus sign.
            if (finance_view::is_expense(c.category))
                record.add_expense(c.category, c.amount);
            else
                record.add_income(c.category, c.amount);
        }
        EXPECT_EQ(finance_view::amount_cell(*state, &record, c.category), c.expected) << c.category;
        // With no record the cell is a dash in the hint colour, whatever the category. The window
        // meets this case before the first month has ended.
        EXPECT_EQ(finance_view::amount_cell(*state, nullptr, c.category),
                  (Cell{"\u2013", UiColors::HINT}));
    }
}

TEST_F(FinanceViewTest, SignedFiguresDifferBetweenFinanceAndMonthsOnlyAtZero) {
    struct Case {
        // Optional, because signed_cell accepts a missing figure. The loop dereferences it for
        // months_signed_cell, so the table may hold real numbers only; the missing figure is
        // checked after the loop.
        std::optional<std::int64_t> figure;
        Cell finance;
        Cell months;
    };
    // Zero is the one row where the two columns part: the finance page prints "0 Ft" in green, the
    // months table a dash. 1500 and -200 look the same in both.
    const Case cases[] = {
        {0, {"0 Ft", finance_view::POSITIVE_GREEN}, {"\u2013", UiColors::HINT}},
        {1500,
         {"+1,500 Ft", finance_view::POSITIVE_GREEN},
         {"+1,500 Ft", finance_view::POSITIVE_GREEN}},
        {-200, {"-200 Ft", UiColors::DANGER_TEXT}, {"-200 Ft", UiColors::DANGER_TEXT}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finance_view::signed_cell(*state, c.figure), c.finance) << *c.figure;
        EXPECT_EQ(finance_view::months_signed_cell(*state, *c.figure), c.months) << *c.figure;
    }
    // A missing figure is not zero: it gives a dash, while 0 gives "0 Ft".
    EXPECT_EQ(finance_view::signed_cell(*state, std::nullopt), (Cell{"\u2013", UiColors::HINT}));
}

TEST_F(FinanceViewTest, PrincipalOnlyWhenRepaidAndTotalSubtractsIt) {
    // The fixture's month takes income, expense and repaid principal. With nothing repaid the
    // principal is absent rather than 0, which later shows as a dash, and the total is the bare
    // result, 10000 - 4000 = 6000.
    const MonthRecordPtr without = month(2027, 1, 10000, 4000, 0);
    EXPECT_EQ(finance_view::principal_figure(*without), std::nullopt);
    EXPECT_EQ(finance_view::total_with_loans(*without), 6000);

    // The principal is handed out as a negative figure, ready for a signed cell, and it lowers the
    // total: 10000 - 4000 - 9000 = -3000. A month with a positive result can so end with a
    // negative total.
    const MonthRecordPtr with = month(2027, 1, 10000, 4000, 9000);
    EXPECT_EQ(finance_view::principal_figure(*with), -9000);
    EXPECT_EQ(finance_view::total_with_loans(*with), -3000);
}

TEST_F(FinanceViewTest, BankruptcyLineCountsTheMonthsLeft) {
    // Short texts of the test's own show both which of the two lines was chosen and which number
    // was filled in, without depending on the shipped wording.
    Translation::current().set_text("FIN_BANKRUPTCY_RULE", "rule %d");
    Translation::current().set_text("FIN_BANKRUPTCY_WARNING", "warn %d");
    // The number is what remains of three months: 3 - 0 = 3 in the neutral rule, then 3 - 1 = 2
    // and 3 - 2 = 1 in the warning. The first negative month is enough to switch text and colour.
    const std::pair<std::int64_t, Cell> cases[] = {
        {0, {"rule 3", UiColors::HINT}},
        {1, {"warn 2", UiColors::DANGER_TEXT}},
        {2, {"warn 1", UiColors::DANGER_TEXT}},
    };
    for (const auto& [months, expected] : cases)
        EXPECT_EQ(finance_view::bankruptcy_line(months), expected) << months;
}

TEST_F(FinanceViewTest, SignedPercentTakesTheSignFromThePrintedFigure) {
    // The value is a fraction and is printed with one decimal. -0.0004 is -0.04%, which rounds to
    // 0.0, so it must not become "-0.0%"; in the same way 0.0004 gets no plus. 0.2049 is 20.49%
    // and rounds to 20.5. A NaN is shown as a plain zero.
    const std::pair<double, std::string> cases[] = {
        {0.015, "+1.5%"},
        {-0.003, "-0.3%"},
        {0.0, "0.0%"},
        {-0.0004, "0.0%"},
        {0.0004, "0.0%"},
        {0.2049, "+20.5%"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0%"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(finance_view::signed_percent(value), expected);

    // With the Hungarian table the decimal mark is a comma. The sign and the rounding stay as
    // before.
    const test_support::ScopedLanguage hungarian(test_support::shipped_table("hu"));
    EXPECT_EQ(finance_view::signed_percent(0.015), "+1,5%");
    EXPECT_EQ(finance_view::signed_percent(-0.125), "-12,5%");
}

TEST_F(FinanceViewTest, ShortMonthCaptionsCountLettersNotBytes) {
    // A caption holds at most four letters and no closing dot. "márc." becomes "márc": the á takes
    // two bytes in UTF-8, so cutting after four bytes would leave "már". "jún." has just three
    // letters before its dot, and "Sep" is short enough to stay as it is.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"márc.", 3, "márc"}, {"szept.", 9, "szep"}, {"jún.", 6, "jún"}, {"Sep", 9, "Sep"}};
    for (const auto& [text, number, expected] : cases) {
        // The month number picks the translation key, so each case overwrites the text of its own
        // month before asking for the caption.
        Translation::current().set_text("MONTH_SHORT_" + std::to_string(number), text);
        EXPECT_EQ(finance_view::short_month_caption(number), expected) << text;
    }
}

TEST_F(FinanceViewTest, DayLabelIsTheSecondWordOfTheDate) {
    Translation::current().set_text("DATE_FORMAT", "{day} {month} {year}");
    // Day 0 is the first of January 2027. January takes days 0 to 30, so day 40 falls in February.
    EXPECT_EQ(FinanceWindow::day_label(*state, 0), "Jan");
    EXPECT_EQ(FinanceWindow::day_label(*state, 40), "Feb");
    // With the year in front, the second word is still the month, and here it keeps its dot: the
    // label is cut out of the finished date, not taken from the short caption.
    Translation::current().set_text("DATE_FORMAT", "{year}. {month} {day}.");
    Translation::current().set_text("MONTH_SHORT_1", "jan.");
    EXPECT_EQ(FinanceWindow::day_label(*state, 0), "jan.");
    // A date of a single word has no second one; the label is then the whole date, "2027".
    Translation::current().set_text("DATE_FORMAT", "{year}");
    EXPECT_EQ(FinanceWindow::day_label(*state, 0), "2027");
}

TEST_F(FinanceViewTest, GdpChartShowsTheLastYearWithEventsInTheirWeeks) {
    Economy& economy = state->economy;
    economy.gdp_weeks.clear();
    // Sixty weekly points, one more than a year's worth by eight. The value 100 + week makes it
    // easy to see which weeks were kept.
    for (int w = 1; w <= 60; ++w) economy.gdp_weeks.push_back({w * 7, 100.0 + w});
    // Builds an event as the economy stores it: the day, and the entry that Balance finds for the
    // id.
    const auto fired = [](std::int64_t day, std::string_view id) {
        return FiredEvent{day, Balance::find_economy_events(id)};
    };
    // Points of the shown year lie on days 63, 70, 77, ... (weeks 9 to 60).
    economy.events = {fired(20, "TAX_CUT"),         // before the first shown point
                      fired(70, "TAX_CUT"),         // on the point of day 70
                      fired(70, "STOCK_CRASH"),     // the same week
                      fired(77 - 7, "GOLD_FOUND"),  // 7 days before 77: still day 70's
                      fired(78, "CREDIT_CRISIS")};  // inside the week ending on 84
    const finance_view::ChartData data = finance_view::gdp_chart(*state);
    // The size checks are assertions because the lines below read the first and last value of the
    // first series. Of 60 weeks the last 52 stay, from week 9 (109.0) to week 60 (160.0), and each
    // fourth label carries text.
    ASSERT_EQ(data.labels.size(), 52u);
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_DOUBLE_EQ(data.series[0].values.front(), 109.0);
    EXPECT_DOUBLE_EQ(data.series[0].values.back(), 160.0);
    for (std::size_t i = 0; i < data.labels.size(); ++i)
        EXPECT_EQ(data.labels[i].empty(), i % 4 != 0) << i;

    // Only index and text go into the comparison; colours are looked at separately below.
    std::vector<std::pair<int, std::string>> marks;
    for (const ChartMark& m : data.marks) marks.emplace_back(m.index, m.text);
    // Index 0 is day 63, so day 70 is index 1 and holds three marks in the order of the events.
    // Day 78 lies after 77 (index 2) and belongs to the point that closes its week, day 84, index
    // 3. Day 20 lies before the shown year and leaves no mark.
    EXPECT_EQ(marks,
              (std::vector<std::pair<int, std::string>>{{1, ::tr("NEWS_TAX_CUT_SHORT")},
                                                        {1, ::tr("NEWS_STOCK_CRASH_SHORT")},
                                                        {1, ::tr("NEWS_GOLD_FOUND_SHORT")},
                                                        {3, ::tr("NEWS_CREDIT_CRISIS_SHORT")}}));
    // A tax cut is marked as good news and a stock crash as bad; both sit on the same point, so
    // the colour comes from the event and not from the week.
    EXPECT_EQ(data.marks[0].color, UiColors::GREEN);
    EXPECT_EQ(data.marks[1].color, UiColors::DANGER_TEXT);
}

TEST_F(FinanceViewTest, RateChartIsAStepLineOverTheLastYear) {
    Economy& economy = state->economy;
    economy.history.clear();
    // Fourteen entries, with the month number wrapping from 12 back to 1. One more follows, so the
    // history holds 15 and the chart has to drop the oldest three.
    for (int m = 1; m <= 14; ++m)
        economy.history.push_back({2026, (m - 1) % 12 + 1, 5.0 + m * 0.25, 0, 0, 0});
    economy.history.push_back({2027, 3, 6.5, 0, 0, 0});
    const finance_view::ChartData data = finance_view::rate_chart(economy);
    ASSERT_EQ(data.labels.size(), 12u);
    EXPECT_EQ(data.labels.back(), finance_view::short_month_caption(3));
    EXPECT_TRUE(data.series[0].step);
    EXPECT_DOUBLE_EQ(data.series[0].values.back(), 6.5);
    // The first entry kept is the fourth, 5.0 + 4 * 0.25 = 6.0.
    EXPECT_DOUBLE_EQ(data.series[0].values.front(), 5.0 + 4 * 0.25);
}

// ---- the window -----------------------------------------------------------------

class FinanceWindowTest : public MoneyWindowFixture {
protected:
    void SetUp() override {
        // The base builds the state first, because the window is constructed on it.
        MoneyWindowFixture::SetUp();
        window = std::make_unique<FinanceWindow>(*state);
        window->resize(1000, 760);
    }
    void TearDown() override {
        // The window goes before the base tears down, since it was built on the state that the
        // base owns.
        window.reset();
        MoneyWindowFixture::TearDown();
    }
    TableCell* cell(const std::string& category, const char* column) const {
        // Cells are found by object name, for example "cell:wages:last" for the last month's
        // wages. Detail rows and the computed rows such as "result" follow the same pattern, so
        // renaming a cell breaks these tests.
        return child<TableCell>(window.get(), "cell:" + category + ":" + column);
    }
    LineChart* chart(const std::string& name) const { return child<LineChart>(window.get(), name); }

    std::unique_ptr<FinanceWindow> window;
};

TEST_F(FinanceWindowTest, BeforeTheFirstMonthEndTheLastMonthIsEmpty) {
    // Booked in the running month while the history stays empty, so the two columns have to
    // differ.
    state->current_month->add_income(MonthRecord::TICKETS, 4200);
    window->show();
    for (const auto& row : FinanceWindow::ROWS)
        EXPECT_EQ(text_of(cell(std::string(row.category), "last")), "\u2013") << row.category;
    // The computed rows need a finished month as well: without one they show a dash and not "0
    // Ft".
    for (const char* row : {"result", "principal", "total"})
        EXPECT_EQ(text_of(cell(row, "last")), "\u2013");
    EXPECT_EQ(text_of(cell("tickets", "current")), "4,200 Ft");
    // A category row prints income without a sign, while the result row carries a plus for the
    // same amount.
    EXPECT_EQ(text_of(cell("result", "current")), "+4,200 Ft");
    // The bars are drawn from finished months. The running month has income here and still adds no
    // column, so the chart falls back to its empty text.
    EXPECT_TRUE(chart("results_chart")->labels.empty());
    EXPECT_EQ(chart("results_chart")->empty_text, ::tr("CHART_EMPTY"));
}

TEST_F(FinanceWindowTest, TheLastMonthFillsItsColumnAndTheResultsBars) {
    // The history runs from oldest to newest, and the "last" column reads its final entry, March.
    state->history = {month(2027, 1, 9000, 12000, 0), month(2027, 2, 20000, 20000, 0),
                      month(2027, 3, 30000, 10000, 7000)};
    state->negative_months = 1;
    window->show();
    EXPECT_EQ(text_of(cell("wages", "last")), "-10,000 Ft");
    EXPECT_EQ(color_of(cell("wages", "last")), qcolor(UiColors::DANGER_TEXT));
    EXPECT_EQ(text_of(cell("result", "last")), "+20,000 Ft");
    EXPECT_EQ(text_of(cell("principal", "last")), "-7,000 Ft");
    // 30000 - 10000 gives the result of 20,000, and the repaid 7,000 brings the total down to
    // 13,000.
    EXPECT_EQ(text_of(cell("total", "last")), "+13,000 Ft");
    EXPECT_EQ(color_of(child(window.get(), "bankruptcy")), qcolor(UiColors::DANGER_TEXT));

    LineChart* bars = chart("results_chart");
    ASSERT_EQ(bars->series.size(), 1u);
    // The bars show the result before loan repayments: March stands at 20000 and not at 13000. A
    // loss and a zero month keep their places.
    EXPECT_EQ(bars->series[0].values, (std::vector<double>{-3000.0, 0.0, 20000.0}));
    // Three months fill the first three of twelve equal columns.
    EXPECT_EQ(bars->layout_for(QSizeF(400, 200)).columns, 12);
}

TEST_F(FinanceWindowTest, AZeroResultShowsTheFormattedZeroInGreen) {
    // Income and expense cancel out, which tells a month that ended at zero from a month that is
    // missing.
    state->history = {month(2027, 1, 5000, 5000)};
    window->show();
    EXPECT_EQ(text_of(cell("result", "last")), "0 Ft");
    EXPECT_EQ(color_of(cell("result", "last")), qcolor(finance_view::POSITIVE_GREEN));
    // Nothing was repaid, so the principal is a dash even beside a "0 Ft" result.
    EXPECT_EQ(text_of(cell("principal", "last")), "\u2013");
    EXPECT_EQ(text_of(cell("total", "last")), "0 Ft");
}

TEST_F(FinanceWindowTest, OpeningTheWagesShowsTheirDetailsOfBothMonths) {
    // The month starts empty and the wages are booked by hand, so that the two details, 3000 +
    // 2000, add up to the 5000 of their category.
    MonthRecordPtr last = month(2027, 1, 0, 0);
    last->add_expense(MonthRecord::WAGES, 5000);
    last->add_detail(MonthRecord::WAGES, "drivers", 3000);
    last->add_detail(MonthRecord::WAGES, "mechanics", 2000);
    state->history = {last};
    state->current_month->add_detail(MonthRecord::WAGES, "drivers", 700);
    window->show();

    auto* toggle = child<QAbstractButton>(window.get(), "toggle:wages");
    ASSERT_NE(toggle, nullptr);
    // The arrow in front of the caption points right while the row is closed and down once it is
    // open.
    EXPECT_TRUE(toggle->text().startsWith(QStringLiteral("\u25b8 ")));
    // The detail cells exist from the start and are merely hidden, so opening a row shows widgets
    // instead of creating them.
    EXPECT_TRUE(cell("drivers", "last")->isHidden());
    toggle->click();
    EXPECT_TRUE(window->is_expanded("wages"));
    EXPECT_FALSE(window->is_expanded("depots"));
    EXPECT_TRUE(toggle->text().startsWith(QStringLiteral("\u25be ")));

    // The three details of the wages, with the running month before the last one. "workers" was
    // booked in neither month and still gets its row, with dashes.
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"drivers", "-700 Ft", "-3,000 Ft"},
        {"workers", "\u2013", "\u2013"},
        {"mechanics", "\u2013", "-2,000 Ft"}};
    for (const auto& [detail, current, before] : expected) {
        EXPECT_FALSE(cell(detail, "last")->isHidden()) << detail;
        EXPECT_EQ(text_of(cell(detail, "current")), current) << detail;
        EXPECT_EQ(text_of(cell(detail, "last")), before) << detail;
        // A detail stays in the hint colour even when it is an expense, unlike its category row.
        EXPECT_EQ(color_of(cell(detail, "last")), qcolor(UiColors::HINT)) << detail;
    }
    // The garage belongs to the depots, which were not opened.
    EXPECT_TRUE(cell("garage", "last")->isHidden());
    toggle->click();
    EXPECT_TRUE(cell("drivers", "last")->isHidden());
}

TEST_F(FinanceWindowTest, TheHalfSecondRefreshKeepsScrollAndOpenRows) {
    state->history = {month(2027, 1, 1000, 500)};
    // A low window with a low page area makes the content overflow; otherwise the scroll bar would
    // have no range to test.
    child<QScrollArea>(window.get(), "pages")->setMinimumHeight(200);
    window->resize(1000, 400);
    window->show();
    window->toggle_details("depots");
    // The opened rows have to be laid out before the bar's maximum is read.
    QApplication::processEvents();
    QScrollBar* bar = child<QScrollArea>(window.get(), "pages")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40);
    bar->setValue(40);

    // Booked straight into the record, with nothing that tells the window about it. Only the timed
    // refresh can bring it to the screen.
    state->current_month->add_income(MonthRecord::SALES, 77000);
    // After 0.4 seconds the old dash must still stand; 0.2 more pass the half second and the
    // amount appears.
    kit_test::run_frames(0.4);
    EXPECT_EQ(text_of(cell("sales", "current")), "\u2013");
    kit_test::run_frames(0.2);
    EXPECT_EQ(text_of(cell("sales", "current")), "77,000 Ft");
    EXPECT_EQ(bar->value(), 40);
    EXPECT_TRUE(window->is_expanded("depots"));
    EXPECT_FALSE(cell("garage", "current")->isHidden());
}

TEST_F(FinanceWindowTest, TabsSwitchPageAndTitleAndTheButtonAsksForAllMonths) {
    window->show();
    // The list ends with the budget page, so the way back to the first page is covered too, and
    // the button pressed below is on the visible page.
    const std::pair<const char*, const char*> tabs[] = {{"gdp", "FIN_GDP_TITLE"},
                                                        {"rate", "FIN_RATE_TITLE"},
                                                        {"energy", "FIN_ENERGY_TITLE"},
                                                        {"budget", "FIN_TAB_BUDGET"}};
    for (const auto& [tab, title] : tabs) {
        window->show_tab(tab);
        EXPECT_EQ(window->title_label->text().toStdString(), ::tr(title));
        // Each page is checked after each switch, so a page left open beside the chosen one would
        // show up.
        for (const char* page : {"budget", "gdp", "rate", "energy"})
            EXPECT_EQ(child<QWidget>(window.get(), std::string("page:") + page)->isHidden(),
                      std::string(page) != tab);
        EXPECT_EQ(window->current_help_anchor(), std::string("money.") + tab);
    }
    int requests = 0;
    // The window just raises a signal; opening the table of months is left to whoever listens.
    QObject::connect(window.get(), &FinanceWindow::months_requested, [&] { ++requests; });
    child<QAbstractButton>(window.get(), "all_months")->click();
    EXPECT_EQ(requests, 1);
}

TEST_F(FinanceWindowTest, AnEnergyBarTapShowsThatMonthsPriceWithItsUnit) {
    Energy& energy = state->economy.energy;
    // A save may lack a month's price: the chart leaves a gap there.
    energy.history = {{2026, 11, {601.4, std::nullopt, std::nullopt, 300.0}},
                      {2026, 12, {612.6, std::nullopt, std::nullopt, std::nullopt}}};
    window->show_tab("energy");
    window->show();
    LineChart* gas = chart("energy_chart:gas");
    // Both months keep their label although the gas has no price in the second.
    ASSERT_EQ(gas->labels.size(), 2u);
    // The gap is stored as NaN, which equals nothing, not even itself, hence isnan instead of a
    // comparison.
    EXPECT_TRUE(std::isnan(gas->series[0].values[1]));
    LineChart* diesel = chart("energy_chart:diesel");
    EXPECT_EQ(diesel->value_text(612.6), "613 Ft/" + ::tr("ENERGY_UNIT_LITRE"));
    EXPECT_EQ(diesel->series[0].color, UiColors::ORANGE);
    EXPECT_TRUE(diesel->tap_values);
    // The tap position is taken from the layout at the chart's real size, so the test does not
    // depend on pixel numbers.
    const ChartLayout layout = diesel->layout_for(QSizeF(diesel->size()));
    diesel->select_at(layout.column_x(1));
    EXPECT_EQ(diesel->selected(), 1);
    // A second tap on the same column clears the choice, and -1 stands for none.
    diesel->select_at(layout.column_x(1));
    EXPECT_EQ(diesel->selected(), -1);
}

// Run by hand with --gtest_also_run_disabled_tests and TEST_SHOT_DIR set to look at
// the pages.
TEST_F(FinanceWindowTest, DISABLED_Screenshots) {
    state->history = {month(2027, 1, 90000, 120000), month(2027, 2, 150000, 100000, 20000)};
    state->current_month->add_income(MonthRecord::TICKETS, 64000);
    state->current_month->add_expense(MonthRecord::WAGES, 30000);
    // The drivers' detail equals the whole wages, so the opened row adds up in the picture.
    state->current_month->add_detail(MonthRecord::WAGES, "drivers", 30000);
    window->show();
    window->toggle_details("wages");
    for (const char* tab : {"budget", "gdp", "rate", "energy"}) {
        window->show_tab(tab);
        // Lets the switched page settle before it is grabbed.
        QApplication::processEvents();
        const QString dir = QString::fromStdString(test_support::shot_folder().string());
        EXPECT_TRUE(window->grab().save(dir + "/finance_" + tab + ".png"));
    }
}

}  // namespace
