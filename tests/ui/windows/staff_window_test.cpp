// The staff window: its tabs, the requests its head-count and wage steppers,
// the depots' mechanic rows and the research button raise, what it shows once
// they are answered, the status priorities and the labour market.
#include "ui/windows/staff_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>

#include "core/balance.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/staff_view.h"
#include "ui/windows/support/management_window_fixture.h"
#include "ui/windows/support/request_log.h"

namespace {

using window_test::named;
using window_test::tap;
using window_test::text_color;
using window_test::text_of;

// Fixture for the staff window. The panel raises requests and does not touch the staff itself, so
// the fixture also holds small handlers that play the game's part. Tests attach them through a
// RequestLog and then compare the log, the staff group and the texts on screen.
class StaffWindowTest : public ManagementWindowFixture {
protected:
    void SetUp() override {
        ManagementWindowFixture::SetUp();
        window = std::make_unique<StaffPanel>(*state, *network);
    }
    void TearDown() override {
        // The panel was built on the base's state and network, so it has to go before the base
        // takes them down.
        window.reset();
        ManagementWindowFixture::TearDown();
    }

    std::string info(const char* name) { return named<InfoLabel>(*window, name)->info(); }
    std::string label(const char* name) { return text_of(named<QLabel>(*window, name)); }
    // The steppers are looked up by name on each call and belong to whichever tab is shown. Call
    // show_tab() for the wanted group before pressing one.
    RepeatButton* step(const char* name) { return named<RepeatButton>(*window, name); }

    // A bus line with one vehicle on it: the drivers then need two.
    void run_one_vehicle() {
        Stop* a = built_stop({300.0, 310.0});
        Stop* b = built_stop({900.0, 310.0});
        // A failed assertion in this helper leaves only the helper, not the test that called it.
        // Tests that build on the result check it again or compare exact counts.
        ASSERT_TRUE(a && b);
        TransitLine* line = network->create_line({a, b}, VehicleType::BUS);
        ASSERT_NE(line, nullptr);
        Depot* garage = built_depot();
        ASSERT_NE(garage, nullptr);
        Bus* bus = network->purchase_vehicle(garage, "bus_solo");
        ASSERT_NE(bus, nullptr) << network->purchase_problem(garage, "bus_solo");
        ASSERT_TRUE(network->assign_to_line(*bus, *line));
    }

    // Answers the way the game's commands do: on the group the request names.
    Staff& group(StaffKind kind) { return network->staff_group(kind); }
    // These handlers look the group up by the kind in the request, not by the tab on screen. A
    // request that carried the wrong kind would change the wrong group, and the test would notice.
    void hire(StaffKind kind, std::int64_t n) { group(kind).hire(n); }
    void fire(StaffKind kind, std::int64_t n) { group(kind).fire(n); }
    void step_wage(StaffKind kind, std::int64_t steps) {
        // The request counts steps, not money. With a step of 1000, a wage of 250000 and one step
        // up becomes 251000, and a step of -1 takes the same amount off.
        group(kind).set_wage(group(kind).wage + steps * Balance::STAFF_WAGE_STEP);
    }
    void step_mechanics(const std::weak_ptr<Depot>& handle, std::int64_t step) {
        // The request carries a weak handle, so a depot removed before the answer arrives is
        // skipped instead of being used after it is gone. The step is added to the current number
        // of mechanics.
        if (auto depot = handle.lock()) network->set_mechanics(*depot, depot->mechanics + step);
    }

    // Collects the rows by their shared object name. The list is a snapshot: call it again after
    // depots were built or removed and the window refreshed.
    std::vector<QWidget*> depot_rows() {
        std::vector<QWidget*> rows;
        for (QWidget* row : window->findChildren<QWidget*>("depot_row")) rows.push_back(row);
        return rows;
    }

    std::unique_ptr<StaffPanel> window;
};

TEST_F(StaffWindowTest, AnIdThatIsNoTabOpensTheDrivers) {
    for (const std::string id : {"bogus", "", "DRIVERS", "hr"}) {
        // Moves away from the drivers first, so that the fallback really has to switch tabs.
        // "DRIVERS" in the list shows that ids are case-sensitive.
        window->show_tab("market");
        window->show_tab(id);
        EXPECT_EQ(window->current_tab, "drivers") << id;
        EXPECT_TRUE(window->tab_button("drivers")->isChecked()) << id;
        EXPECT_FALSE(window->tab_button("market")->isChecked()) << id;
        EXPECT_EQ(window->current_help_anchor(), "staff.drivers");
    }
    // The base's own entry point gets the same fallback.
    window->GameWindow::show_tab("nonsense");
    // The call above names the base class explicitly and so skips any override in the panel. The
    // fallback must not depend on the panel's own show_tab().
    EXPECT_EQ(window->current_tab, "drivers");
    EXPECT_TRUE(window->tab_button("drivers")->isChecked());
}

TEST_F(StaffWindowTest, EachTabShowsItsOwnGroupAndHelpTopic) {
    // Two different counts, so a tab that reads the wrong group shows the wrong number.
    network->workers().count = 7;
    network->drivers().count = 3;
    window->show_tab("workers");
    EXPECT_EQ(window->current_help_anchor(), "staff.workers");
    EXPECT_EQ(text_of(window->title_label), tr("HR_TAB_WORKERS"));
    EXPECT_EQ(info("count"), trf("HR_COUNT", 7));
    window->show_tab("market");
    EXPECT_EQ(window->current_help_anchor(), "staff.market");
    EXPECT_EQ(text_of(window->title_label), tr("HR_MARKET_TITLE"));
    // isVisibleTo() asks whether the widget would show if the window did, so the check works
    // although the window itself was never opened.
    EXPECT_TRUE(named<QWidget>(*window, "wage_chart")->isVisibleTo(window.get()));
    EXPECT_FALSE(named<QWidget>(*window, "count")->isVisibleTo(window.get()));
    // The market tab has no group of its own, so the mood text of the workers tab before it must
    // be cleared.
    EXPECT_EQ(label("mood"), "");
}

// Status and hiring count differently. Two drivers are employed and two are needed, but both are
// still trainees, so nobody is ready to drive and the status says short. The hire button looks at
// heads, 2 of 2, and stays hidden; otherwise a player could hire replacements for people who are
// already on their way.
TEST_F(StaffWindowTest, TraineesMakeTheGroupShortWhileTheCountMeetsTheNeed) {
    run_one_vehicle();
    ASSERT_EQ(network->staff_needed(StaffKind::DRIVERS), 2);
    Staff& drivers = network->drivers();
    ASSERT_EQ(drivers.count, 2);
    // Both drivers are still in training. Without this the group would not be short and the checks
    // below would mean nothing.
    ASSERT_EQ(drivers.onboarding.size(), 2u);
    window->show_tab("drivers");

    EXPECT_EQ(info("count"), trf("HR_COUNT_ONBOARDING", 2, 2));
    EXPECT_EQ(text_color(named<QLabel>(*window, "count")), to_qcolor(UiColors::DANGER_TEXT));
    EXPECT_EQ(label("status"), tr("HR_STATUS_SHORT"));
    // The hire-missing button counts heads, trainees included.
    EXPECT_FALSE(named<KitButton>(*window, "hire_missing")->isVisibleTo(window.get()));
    EXPECT_EQ(label("need"), trf("HR_NEED_DRIVERS", 2));
}

TEST_F(StaffWindowTest, TheHireMissingButtonFillsTheGap) {
    run_one_vehicle();
    Staff& drivers = network->drivers();
    // Leaves 0 of the 2 needed drivers, so the button has to offer exactly 2.
    drivers.fire(drivers.count);
    window->show_tab("drivers");
    RequestLog<StaffKind> asked(window->hire_missing_requested, [&](StaffKind kind) {
        // The request names only the group. The number to hire is worked out when it is answered:
        // 2 needed minus 0 employed.
        hire(kind, network->staff_needed(kind) - group(kind).count);
    });
    auto* hire_button = named<KitButton>(*window, "hire_missing");
    ASSERT_TRUE(hire_button->isVisibleTo(window.get()));
    EXPECT_EQ(hire_button->text().toStdString(), trf("HR_HIRE_MISSING", 2));
    tap(hire_button);
    EXPECT_EQ(asked.seen, (std::vector<std::tuple<StaffKind>>{{StaffKind::DRIVERS}}));
    // Nothing here calls refresh(); the panel brings itself up to date after the press.
    EXPECT_EQ(drivers.count, 2);
    // The answer shows at once: nothing is missing any more.
    EXPECT_FALSE(hire_button->isVisibleTo(window.get()));
    EXPECT_EQ(info("count"), trf("HR_COUNT_ONBOARDING", 2, 2));
}

TEST_F(StaffWindowTest, TheCountSteppersAskForOneMoreOrOneLessOfTheShownGroup) {
    using Asked = std::vector<std::tuple<StaffKind, std::int64_t>>;
    RequestLog<StaffKind, std::int64_t> hires(window->hire_requested,
                                              [this](StaffKind k, std::int64_t n) { hire(k, n); });
    RequestLog<StaffKind, std::int64_t> fires(window->fire_requested,
                                              [this](StaffKind k, std::int64_t n) { fire(k, n); });
    Staff& workers = network->workers();
    workers.count = 3;
    // One of the three workers is a trainee, with the training ending 100 game minutes from now.
    workers.onboarding = {state->game_minutes + 100.0};
    window->show_tab("workers");

    // Letting one go takes the trainee first: the count falls from 3 to 2 and the training list
    // becomes empty, so the label drops its trainee part.
    tap(step("count_minus"));
    EXPECT_EQ(fires.seen, (Asked{{StaffKind::WORKERS, 1}}));
    EXPECT_EQ(workers.count, 2);
    EXPECT_TRUE(workers.onboarding.empty());
    EXPECT_EQ(info("count"), trf("HR_COUNT", 2));

    // A new worker starts as a trainee, so the count returns to 3 with one of them in training.
    tap(step("count_plus"));
    EXPECT_EQ(hires.seen, (Asked{{StaffKind::WORKERS, 1}}));
    EXPECT_EQ(workers.count, 3);
    EXPECT_EQ(workers.onboarding.size(), 1u);
    EXPECT_EQ(info("count"), trf("HR_COUNT_ONBOARDING", 3, 1));

    // At zero only the minus button is blocked; the group can always be started again.
    workers.fire(workers.count);
    window->refresh();
    EXPECT_FALSE(step("count_minus")->isEnabled());
    EXPECT_TRUE(step("count_plus")->isEnabled());

    // The same plus button must now ask for drivers. The kind in the request follows the tab shown
    // at the moment of the press.
    window->show_tab("drivers");
    tap(step("count_plus"));
    EXPECT_EQ(hires.seen.back(), std::make_tuple(StaffKind::DRIVERS, std::int64_t{1}));
}

TEST_F(StaffWindowTest, HoldingPlusHiresOnePerRepetition) {
    RequestLog<StaffKind, std::int64_t> hires(window->hire_requested,
                                              [this](StaffKind k, std::int64_t n) { hire(k, n); });
    window->show();
    window->show_tab("workers");
    const std::int64_t before = network->workers().count;
    RepeatButton* plus = step("count_plus");
    kit_test::press(plus);
    // The press itself hires one, the first delay brings the second and one repeat interval the
    // third. The extra 0.01 carries the clock just past that third moment without reaching a
    // fourth.
    kit_test::run_frames(RepeatButton::FIRST_DELAY + RepeatButton::REPEAT_INTERVAL + 0.01);
    kit_test::release(plus);
    EXPECT_EQ(hires.seen.size(), 3u);
    EXPECT_EQ(network->workers().count, before + 3);
    // The second figure is 3, so the three hires are the only trainees in the group.
    EXPECT_EQ(info("count"), trf("HR_COUNT_ONBOARDING", before + 3, 3));
}

TEST_F(StaffWindowTest, WageSteppersStopAtTheirBounds) {
    struct Case {
        std::int64_t wage;
        bool minus, plus;
    };
    Staff& drivers = network->drivers();
    // A wage of 0 blocks only the minus button, the maximum blocks only the plus button, and a
    // value in between leaves both open.
    for (const Case c : {Case{0, false, true}, Case{1000, true, true},
                         Case{Balance::STAFF_WAGE_MAX, true, false}}) {
        drivers.set_wage(c.wage);
        window->show_tab("drivers");
        EXPECT_EQ(step("wage_minus")->isEnabled(), c.minus) << c.wage;
        EXPECT_EQ(step("wage_plus")->isEnabled(), c.plus) << c.wage;
        EXPECT_EQ(info("wage"), trf("HR_WAGE", state->format_money(c.wage)));
    }
    RequestLog<StaffKind, std::int64_t> asked(
        window->wage_step_requested, [this](StaffKind k, std::int64_t s) { step_wage(k, s); });
    // One step up and two down: 250000 becomes 251000 and ends at 249000. The log holds the
    // directions 1, -1, -1, never amounts of money.
    drivers.set_wage(250000);
    window->refresh();
    tap(step("wage_plus"));
    EXPECT_EQ(drivers.wage, 251000);
    tap(step("wage_minus"));
    tap(step("wage_minus"));
    EXPECT_EQ(asked.seen,
              (std::vector<std::tuple<StaffKind, std::int64_t>>{
                  {StaffKind::DRIVERS, 1}, {StaffKind::DRIVERS, -1}, {StaffKind::DRIVERS, -1}}));
    EXPECT_EQ(drivers.wage, 249000);
    EXPECT_EQ(info("wage"), trf("HR_WAGE", state->format_money(249000)));
}

TEST_F(StaffWindowTest, UnansweredPressesChangeNothing) {
    Staff& workers = network->workers();
    workers.count = 3;
    workers.set_wage(200000);
    // Twice the price, so the research button can be pressed. The money stays the same because
    // nobody answers, not because the button was blocked.
    state->money = Balance::RESEARCH_COST * 2;
    const std::int64_t money = state->money;
    window->show_tab("workers");
    // No handler is attached in this test, so a panel that changed the staff itself would be
    // caught here. A plus and a minus cancel out only in the totals; the label would also show a
    // trainee.
    for (const char* name : {"count_plus", "count_minus", "wage_plus", "wage_minus"})
        tap(step(name));
    EXPECT_EQ(workers.count, 3);
    EXPECT_EQ(workers.wage, 200000);
    EXPECT_EQ(info("count"), trf("HR_COUNT", 3));

    window->show_tab("market");
    tap(named<KitButton>(*window, "research"));
    EXPECT_EQ(state->money, money);
    EXPECT_FALSE(state->economy.last_research());
}

// Several conditions can hold at once and only one line is shown. The order is strike, then
// warning, then shortage, then all well. The test adds the stronger condition each time while the
// weaker ones stay in place.
TEST_F(StaffWindowTest, AStrikeOutranksItsWarningAndAShortage) {
    Staff& workers = network->workers();
    window->show_tab("workers");
    const auto status = [&] { return label("status"); };

    workers.count = 0;
    // With no workers at all, a need of 5 is a shortage, while a need of 0 is fine.
    const std::int64_t need = 5;
    EXPECT_EQ(staff_view::status_line(workers, need, *state).text, tr("HR_STATUS_SHORT"));
    EXPECT_EQ(staff_view::status_line(workers, 0, *state).text, tr("HR_STATUS_OK"));
    EXPECT_EQ(staff_view::status_line(workers, 0, *state).color, UiColors::HINT);

    // The warning is set by writing the group out, adding the time of the warning and reading it
    // back in.
    Json saved = workers.to_dict();
    saved["warned_at"] = state->game_minutes;
    workers.apply_dict(saved);
    ASSERT_TRUE(workers.is_warning());
    const auto warning = staff_view::status_line(workers, need, *state);
    EXPECT_EQ(warning.text, tr("HR_STATUS_WARNING"));
    EXPECT_EQ(warning.color, UiColors::WARNING_TEXT);

    // A running strike hides the announcement and names the time left.
    workers.strike_until = state->game_minutes + 300.0;
    const auto strike = staff_view::status_line(workers, need, *state);
    EXPECT_EQ(strike.text, trf("HR_STATUS_STRIKE", state->format_duration(300.0)));
    EXPECT_EQ(strike.color, UiColors::DANGER_TEXT);
    window->refresh();
    EXPECT_EQ(status(), strike.text);
    EXPECT_EQ(text_color(named<QLabel>(*window, "status")), to_qcolor(UiColors::DANGER_TEXT));
}

// Mechanics are employed per depot, so the shared steppers and the hire button stay hidden on this
// tab even when there is nothing to list.
TEST_F(StaffWindowTest, WithoutDepotsTheMechanicsTabHasNoRowsAndNoNeed) {
    window->show_tab("mechanics");
    EXPECT_TRUE(depot_rows().empty());
    EXPECT_EQ(label("need"), trf("HR_NEED_MECHANICS", 0, Balance::VEHICLES_PER_MECHANIC));
    EXPECT_FALSE(step("count_minus")->isVisibleTo(window.get()));
    EXPECT_FALSE(step("count_plus")->isVisibleTo(window.get()));
    EXPECT_FALSE(named<KitButton>(*window, "hire_missing")->isVisibleTo(window.get()));
}

TEST_F(StaffWindowTest, DepotRowsFollowTheDepotsAndStopAtTheirBounds) {
    RequestLog<std::weak_ptr<Depot>, std::int64_t> asked(
        window->mechanics_step_requested,
        [this](const std::weak_ptr<Depot>& d, std::int64_t s) { step_mechanics(d, s); });
    Depot* first = built_depot();
    ASSERT_NE(first, nullptr);
    window->show_tab("mechanics");
    ASSERT_EQ(depot_rows().size(), 1u);
    QWidget* row = depot_rows().front();
    auto* row_label = row->findChild<QLabel*>();
    auto* minus = row->findChild<RepeatButton*>("depot_minus");
    auto* plus = row->findChild<RepeatButton*>("depot_plus");
    // A new depot already has mechanics in training, so its row carries a second part with their
    // number.
    EXPECT_EQ(text_of(row_label),
              trf("HR_DEPOT_ROW", first->display_name(), first->mechanics) + " " +
                  trf("HR_DEPOT_ONBOARDING",
                      static_cast<std::int64_t>(first->mechanics_onboarding.size())));

    // At zero the trainee part disappears as well, and the row must match the short text in full.
    network->set_mechanics(*first, 0);
    window->refresh();
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_EQ(text_of(row_label), trf("HR_DEPOT_ROW", first->display_name(), 0));
    tap(plus);
    ASSERT_EQ(asked.seen.size(), 1u);
    // The request has to point at this very depot, not just at one with the same name or position.
    EXPECT_EQ(std::get<0>(asked.seen[0]).lock().get(), first);
    EXPECT_EQ(std::get<1>(asked.seen[0]), 1);
    EXPECT_EQ(first->mechanics, 1);
    EXPECT_TRUE(minus->isEnabled());

    // At the maximum only plus is blocked. One step down must open it again without a call to
    // refresh(). The row and button pointers from above stay in use, so refreshing an unchanged
    // set of depots must not replace them.
    network->set_mechanics(*first, Balance::MECHANICS_MAX);
    window->refresh();
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_TRUE(minus->isEnabled());
    tap(minus);
    EXPECT_EQ(std::get<1>(asked.seen.back()), -1);
    EXPECT_EQ(first->mechanics, Balance::MECHANICS_MAX - 1);
    EXPECT_TRUE(plus->isEnabled());

    // A second depot gets its own row at the next refresh.
    Depot* second = built_depot();
    ASSERT_NE(second, nullptr);
    window->refresh();
    ASSERT_EQ(depot_rows().size(), 2u);
    // rfind() with position 0 can match only at the very start, so this tests a prefix. The
    // trainee part that may follow is left open.
    EXPECT_EQ(text_of(depot_rows()[1]->findChild<QLabel*>())
                  .rfind(trf("HR_DEPOT_ROW", second->display_name(), second->mechanics), 0),
              0u);
}

// A panel that compared only the number of rows with the number of depots would see 1 and 1 and
// keep the old row, whose button would then ask for a depot that no longer exists.
TEST_F(StaffWindowTest, ARowAsksForItsOwnDepotAfterADemolishAndABuild) {
    RequestLog<std::weak_ptr<Depot>, std::int64_t> asked(
        window->mechanics_step_requested,
        [this](const std::weak_ptr<Depot>& d, std::int64_t s) { step_mechanics(d, s); });
    Depot* old_depot = built_depot();
    ASSERT_NE(old_depot, nullptr);
    window->show_tab("mechanics");
    ASSERT_EQ(depot_rows().size(), 1u);

    // Same number of depots, another depot: the row must not keep the gone one.
    ASSERT_TRUE(network->remove_depot(old_depot));
    Depot* fresh = built_depot();
    ASSERT_NE(fresh, nullptr);
    // Four mechanics, a number the test picks itself, so that the label and the step to 5 both
    // belong to the new depot.
    network->set_mechanics(*fresh, 4);
    window->refresh();
    ASSERT_EQ(depot_rows().size(), 1u);
    QWidget* row = depot_rows().front();
    EXPECT_EQ(
        text_of(row->findChild<QLabel*>()).rfind(trf("HR_DEPOT_ROW", fresh->display_name(), 4), 0),
        0u);
    tap(row->findChild<RepeatButton*>("depot_plus"));
    ASSERT_EQ(asked.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(asked.seen[0]).lock().get(), fresh);
    EXPECT_EQ(fresh->mechanics, 5);
}

TEST_F(StaffWindowTest, TheFleetLineShowsOnlyOnTheDriversTab) {
    run_one_vehicle();
    Depot* garage = network->depots().front().get();
    // Bought but not put on a line, so it counts as the spare.
    ASSERT_NE(network->purchase_vehicle(garage, "bus_solo"), nullptr);
    window->show_tab("drivers");
    // Two vehicles: one on its line (on its way, not yet running), one parked spare.
    const auto counts = TransitNetwork::fleet_counts(network->bus_list());
    // The first number is the whole fleet and the last one the spares. The three in between are
    // taken from the same count the game uses, so the test does not depend on how far the first
    // bus has got.
    EXPECT_EQ(label("extra"), trf("STAFF_FLEET", 2, counts[Bus::RUNNING], counts[Bus::REPAIR],
                                  counts[Bus::BROKEN], 1));
    EXPECT_TRUE(named<QLabel>(*window, "extra")->isVisibleTo(window.get()));
    window->show_tab("workers");
    EXPECT_FALSE(named<QLabel>(*window, "extra")->isVisibleTo(window.get()));
}

// The bill covers the mechanics of both depots: 2 + 3 = 5 at 200000 each, 1000000 a month. Only
// the start of the cost line is compared, because more text may follow it.
TEST_F(StaffWindowTest, TheMechanicsBillCountsEveryDepot) {
    Depot* a = built_depot();
    Depot* b = built_depot();
    ASSERT_TRUE(a && b);
    network->set_mechanics(*a, 2);
    network->set_mechanics(*b, 3);
    network->mechanics().set_wage(200000);
    EXPECT_EQ(staff_view::monthly_bill(network->mechanics(), *network), 5 * 200000);
    window->show_tab("mechanics");
    EXPECT_EQ(label("cost").rfind(trf("HR_MONTHLY_COST", state->format_money(1000000)), 0), 0u);
}

TEST_F(StaffWindowTest, TheWageChartKeepsTwelveMonthsWithGapsBeforeTheGame) {
    Economy& economy = state->economy;
    ASSERT_FALSE(economy.history.empty());
    // Fewer months than a year: one column each.
    std::vector<EconomyMonth> months(economy.history.end() - 3, economy.history.end());
    // Puts the last three months in the economy's place and parks the full history in `months`.
    // The second swap, after the short chart is checked, puts the full history back.
    std::swap(economy.history, months);
    staff_view::WageChart few = staff_view::wage_chart(economy, network->staff_groups());
    EXPECT_EQ(few.labels.size(), 3u);
    std::swap(economy.history, months);

    while (economy.history.size() < 15) economy.history.push_back(economy.history.back());
    // The history was padded to at least 15 months with copies of the last one, so the chart has
    // to cut it down to 12.
    const EconomyMonth last = economy.history.back();
    // The only wage record added for the workers, dated to the chart's last month. It must land in
    // the last column of their own line.
    network->workers().history.push_back({last.year, last.month, 123000, 0.5});
    const staff_view::WageChart chart = staff_view::wage_chart(economy, network->staff_groups());
    ASSERT_EQ(chart.labels.size(), 12u);
    // The lines come in pairs per staff group, the market wage first and the own wage second.
    // Indexes 2 and 3 are the workers' pair.
    ASSERT_EQ(chart.series.size(), 6u);
    for (const ChartSeries& s : chart.series) EXPECT_EQ(s.values.size(), 12u);
    // Market lines solid, own lines dashed, in the kinds' colours.
    EXPECT_FALSE(chart.series[2].dashed);
    EXPECT_TRUE(chart.series[3].dashed);
    EXPECT_EQ(chart.series[3].color, UiColors::GREEN);
    EXPECT_DOUBLE_EQ(chart.series[2].values.back(), static_cast<double>(last.workers));
    EXPECT_DOUBLE_EQ(chart.series[3].values.back(), 123000.0);
    // A month without a recorded wage is NaN, which the chart can leave as a gap. A zero would
    // look like a wage of nothing. The other group's own line has no record for the last month, so
    // it ends in a gap.
    EXPECT_TRUE(std::isnan(chart.series[3].values.front()));
    EXPECT_TRUE(std::isnan(chart.series[1].values.back()));
    EXPECT_EQ(chart.labels.back(), finance_view::short_month_caption(last.month));
}

TEST_F(StaffWindowTest, ResearchIsAskedForOnceAffordableAndShownWithItsDate) {
    RequestLog<> asked(window->research_requested, [this] { state->buy_research(); });
    window->show_tab("market");
    const Economy& economy = state->economy;
    // Before the first research the line falls back to the last published wages of the three
    // groups.
    EXPECT_EQ(label("research_line"),
              trf("HR_RESEARCH_NONE", state->format_money(economy.last_published("drivers")),
                  state->format_money(economy.last_published("workers")),
                  state->format_money(economy.last_published("mechanics"))));

    // One short of the price keeps the button shut. Ten above it opens the button and leaves
    // exactly 10 once the research is paid for.
    state->money = Balance::RESEARCH_COST - 1;
    window->refresh();
    EXPECT_FALSE(named<KitButton>(*window, "research")->isEnabled());

    state->money = Balance::RESEARCH_COST + 10;
    window->refresh();
    auto* research = named<KitButton>(*window, "research");
    ASSERT_TRUE(research->isEnabled());
    tap(research);
    EXPECT_EQ(asked.seen.size(), 1u);
    EXPECT_EQ(state->money, 10);
    const std::optional<WageResearch> done = economy.last_research();
    ASSERT_TRUE(done);
    // The research reports wages rounded to whole thousands.
    EXPECT_EQ(done->drivers % 1000, 0);
    EXPECT_EQ(label("research_line"),
              trf("HR_RESEARCH_RESULT", state->format_date_at(done->minutes),
                  state->format_money(done->drivers), state->format_money(done->workers),
                  state->format_money(done->mechanics)));
    // The 10 that are left do not pay for another research, so the button closes right after the
    // answer.
    EXPECT_FALSE(research->isEnabled());
}

// The panel only announces the wish to close. Whoever owns it decides what happens, so with nobody
// acting on the signal it stays open.
TEST_F(StaffWindowTest, TheCloseButtonOnlyAsksToClose) {
    window->show();
    int closes = 0;
    QObject::connect(window.get(), &GameWindow::closed, [&] { ++closes; });
    tap(window->close_button());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
