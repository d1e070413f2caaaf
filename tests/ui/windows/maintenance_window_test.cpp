// The maintenance window: threshold and plan steppers at their bounds and the
// requests they raise, the auto-repair switch, the care trend of each plan
// entry, the averages and the workers line.
#include "ui/windows/maintenance_window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "core/balance.h"
#include "transit/support/transit_network_probe.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/support/management_window_fixture.h"
#include "ui/windows/support/request_log.h"
#include "ui/windows/window_format.h"

namespace {

using window_test::named;
using window_test::tap;
using window_test::text_color;
using window_test::text_of;

// Tests read the window through its child widgets and drive it by tapping them. Changes made
// directly on the network are followed by refresh(), while changes answered through a request are
// checked without one, so the window must update itself after those.
class MaintenanceWindowTest : public ManagementWindowFixture {
protected:
    // The base has to run first, because the window is built over the network it provides.
    void SetUp() override {
        ManagementWindowFixture::SetUp();
        window = std::make_unique<MaintenancePanel>(*network);
    }
    // The window goes before the base cleans up, since it was constructed over *network.
    void TearDown() override {
        window.reset();
        ManagementWindowFixture::TearDown();
    }

    // The n-th widget of that name, in the order the window made them.
    template <class T>
    T* nth(const char* name, int n) {
        const QList<T*> all = window->findChildren<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. An index past the end records a failure and gives null instead of
        // reading outside the list.
        EXPECT_GT(all.size(), n) << name;
        return all.size() > n ? all[n] : nullptr;
    }
    // Plan rows are counted from zero: 0 is stops, 1 is rails and 2 is wires.
    std::string cost_line(int plan) { return text_of(nth<QLabel>("plan_cost", plan)); }
    bool ends_with(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    // Answers the way the game's commands do.
    void step_threshold(VehicleType type, std::int64_t steps) {
        // Steps are signed and relative to the value held now, so one step up from 0.5 gives 0.55.
        const double now = network->service_threshold(type);
        network->set_service_threshold(type, now + steps * Balance::SERVICE_THRESHOLD_STEP);
    }
    void step_plan(const std::string& key, std::int64_t steps) {
        const double now = network->maintenance_plan(key);
        network->set_maintenance_plan(key, now + steps * Balance::MAINTENANCE_PLAN_STEP);
    }

    std::unique_ptr<MaintenancePanel> window;
};

TEST_F(MaintenanceWindowTest, ThresholdSteppersStopAtTheirBounds) {
    struct Case {
        double value;
        bool minus, plus;
    };
    // At a bound only the button leading back inside stays enabled; in the middle both do.
    // Threshold row 1 is the trolley and row 2 the tram.
    for (const Case c : {Case{Balance::SERVICE_THRESHOLD_MIN, false, true}, Case{0.5, true, true},
                         Case{Balance::SERVICE_THRESHOLD_MAX, true, false}}) {
        network->set_service_threshold(VehicleType::TROLLEY, c.value);
        window->refresh();
        EXPECT_EQ(nth<RepeatButton>("threshold_minus", 1)->isEnabled(), c.minus) << c.value;
        EXPECT_EQ(nth<RepeatButton>("threshold_plus", 1)->isEnabled(), c.plus) << c.value;
        EXPECT_EQ(text_of(nth<QLabel>("threshold_value", 1)), percent_text(c.value));
    }
    // The log both records each request in seen and answers it through the given function. Without
    // that answer the tap below would leave the threshold at 0.5.
    RequestLog<VehicleType, std::int64_t> asked(
        window->threshold_step_requested,
        [this](VehicleType t, std::int64_t s) { step_threshold(t, s); });
    network->set_service_threshold(VehicleType::TRAM, 0.5);
    window->refresh();
    tap(nth<RepeatButton>("threshold_plus", 2));
    EXPECT_EQ(asked.seen,
              (std::vector<std::tuple<VehicleType, std::int64_t>>{{VehicleType::TRAM, 1}}));
    EXPECT_NEAR(network->service_threshold(VehicleType::TRAM), 0.55, 1e-9);
    // No refresh() is called after the tap, so the window has to read the new value back by
    // itself.
    EXPECT_EQ(text_of(nth<QLabel>("threshold_value", 2)), "55%");
    // The other types keep theirs.
    EXPECT_NEAR(network->service_threshold(VehicleType::BUS), Balance::SERVICE_THRESHOLD, 1e-9);
}

TEST_F(MaintenanceWindowTest, PlanSteppersStopAtTheirBoundsAndMarkLowCare) {
    struct Case {
        double value;
        bool minus, plus;
        RgbColor color;
    };
    // The colour turns between 0.9 and 1.0: care below 100% is marked as danger, exactly 100% is
    // not.
    for (const Case c :
         {Case{0.0, false, true, UiColors::DANGER_TEXT},
          Case{0.9, true, true, UiColors::DANGER_TEXT}, Case{1.0, true, true, UiColors::WHITE},
          Case{Balance::MAINTENANCE_PLAN_MAX, true, false, UiColors::WHITE}}) {
        network->set_maintenance_plan("rails", c.value);
        window->refresh();
        EXPECT_EQ(nth<RepeatButton>("plan_minus", 1)->isEnabled(), c.minus) << c.value;
        EXPECT_EQ(nth<RepeatButton>("plan_plus", 1)->isEnabled(), c.plus) << c.value;
        EXPECT_EQ(text_of(nth<QLabel>("plan_value", 1)), percent_text(c.value));
        EXPECT_EQ(text_color(nth<QLabel>("plan_value", 1)), to_qcolor(c.color)) << c.value;
    }
    RequestLog<std::string, std::int64_t> asked(
        window->plan_step_requested,
        [this](const std::string& key, std::int64_t s) { step_plan(key, s); });
    // This relies on the loop having left the rails at their maximum, so one step down of 0.1
    // gives 1.9 and the plus button must come back to life.
    tap(nth<RepeatButton>("plan_minus", 1));
    EXPECT_EQ(asked.seen, (std::vector<std::tuple<std::string, std::int64_t>>{{"rails", -1}}));
    EXPECT_NEAR(network->maintenance_plan("rails"), 1.9, 1e-9);
    EXPECT_TRUE(nth<RepeatButton>("plan_plus", 1)->isEnabled());
}

TEST_F(MaintenanceWindowTest, TheCostLineTellsWhereTheConditionIsHeading) {
    struct Case {
        double plan;
        const char* trend;  // nullptr: steady
    };
    // Care above 1.0 improves the condition, care below it lets the condition decline, and exactly
    // 1.0 adds no trend text at all.
    for (const Case c :
         {Case{1.2, "MAINT_IMPROVING"}, Case{0.8, "MAINT_DECLINING"}, Case{1.0, nullptr}}) {
        network->set_maintenance_plan("wires", c.plan);
        window->refresh();
        // The line shows the effective care, not the plan, because the plan alone does not decide
        // it: the strike below cuts care while the plan stays high. The cost is zero as this test
        // builds no wires.
        const double care = network->effective_maintenance("wires");
        const std::string base = trf("MAINT_PLAN_COST", state->format_money(0),
                                     static_cast<long long>(std::llround(care * 100.0)));
        const std::string expected = c.trend ? base + "  " + tr(c.trend) : base;
        EXPECT_EQ(cost_line(2), expected) << c.plan;
    }
    // On strike the workers look after nothing, however generous the plan.
    network->set_maintenance_plan("wires", 2.0);
    // The strike lasts until a moment 600 game minutes ahead, so it is still running at the
    // refresh. Care then counts as 0% and the trend declines although the plan is 2.0.
    network->workers().strike_until = state->game_minutes + 600.0;
    window->refresh();
    EXPECT_EQ(cost_line(2),
              trf("MAINT_PLAN_COST", state->format_money(0), 0) + "  " + tr("MAINT_DECLINING"));
    EXPECT_EQ(text_color(named<QLabel>(*window, "workers")), to_qcolor(UiColors::DANGER_TEXT));
}

TEST_F(MaintenanceWindowTest, AveragesShowADashForWhatDoesNotExist) {
    // Rebuilds the whole label from the network's current values, so the same lambda serves before
    // and after building. Lines are joined without a trailing newline, and their order has to
    // match the window's.
    const auto expected = [&] {
        std::string text;
        const auto add = [&](const std::string& name, double v) {
            if (!text.empty()) text += '\n';
            text += trf("MAINT_AVERAGE", name, percent_or_dash(v));
        };
        add(tr("VEHICLE_BUS"), network->average_vehicle_condition(VehicleType::BUS));
        add(tr("VEHICLE_TROLLEY"), network->average_vehicle_condition(VehicleType::TROLLEY));
        add(tr("VEHICLE_TRAM"), network->average_vehicle_condition(VehicleType::TRAM));
        add(tr("MAINT_PLAN_STOPS"), network->average_infra_condition("stops"));
        add(tr("MAINT_PLAN_RAILS"), network->average_infra_condition("rails"));
        add(tr("MAINT_PLAN_WIRES"), network->average_infra_condition("wires"));
        return text;
    };
    const std::string dash = "\u2013";
    // Read before any refresh(), so the window must fill the label when it is built.
    const std::string empty = named<InfoLabel>(*window, "averages")->info();
    EXPECT_EQ(empty, expected());
    for (const char* name :
         {"VEHICLE_BUS", "VEHICLE_TRAM", "MAINT_PLAN_STOPS", "MAINT_PLAN_WIRES"}) {
        // expected() itself goes through percent_or_dash, so the dash is also checked against a
        // literal here; otherwise a wrong result from that helper could pass unnoticed.
        EXPECT_NE(empty.find(trf("MAINT_AVERAGE", tr(name), dash)), std::string::npos) << name;
    }

    Depot* garage = built_depot();
    ASSERT_NE(garage, nullptr);
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_NE(bus, nullptr);
    // With a single bus the average is its own condition, so 0.8 must read 80%. The field is
    // written directly, hence the refresh() below.
    bus->condition = 0.8;
    ASSERT_NE(built_stop({300.0, 310.0}), nullptr);
    window->refresh();
    const std::string filled = named<InfoLabel>(*window, "averages")->info();
    EXPECT_EQ(filled, expected());
    EXPECT_NE(filled.find(trf("MAINT_AVERAGE", tr("VEHICLE_BUS"), "80%")), std::string::npos);
}

TEST_F(MaintenanceWindowTest, TheSwitchShowsTheSettingWithoutActingOnIt) {
    // The pointer is held through every refresh in this test, so the window has to keep the same
    // button rather than make a new one.
    auto* toggle = named<KitButton>(*window, "auto_repair");
    Depot* garage = built_depot();
    ASSERT_NE(garage, nullptr);
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_NE(bus, nullptr);

    network->set_auto_repair(false);
    window->refresh();
    EXPECT_FALSE(toggle->isChecked());
    // Turned on elsewhere: shown on, but no repair gets approved by the showing.
    bus->repair_approved = false;
    // The probe sets the flag alone. Going through set_auto_repair(true) would approve the bus's
    // repair, as the end of this test shows, and hide whether the window had done so.
    TransitNetworkProbe(*network).fleet().restore_auto_repair(true);
    window->refresh();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(bus->repair_approved);

    // Unanswered, a press leaves the setting and the switch shows it again.
    tap(toggle);
    EXPECT_TRUE(network->auto_repair());
    EXPECT_TRUE(toggle->isChecked());

    // Connected only now, because the tap above needs a request that nobody answers.
    RequestLog<bool> asked(window->auto_repair_requested,
                           [this](bool on) { network->set_auto_repair(on); });
    tap(toggle);
    EXPECT_FALSE(network->auto_repair());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(bus->repair_approved);
    // The switch was off, so this press asks for true, and the network approves the waiting bus as
    // part of turning the setting on.
    tap(toggle);
    EXPECT_EQ(asked.seen, (std::vector<std::tuple<bool>>{{false}, {true}}));
    EXPECT_TRUE(network->auto_repair());
    EXPECT_TRUE(bus->repair_approved);
}

TEST_F(MaintenanceWindowTest, RaisingThePlanMayHireWorkersShownAtOnce) {
    // Seven stops give the workers something to look after, so a higher plan can raise the number
    // needed.
    for (double x : {200.0, 300.0, 400.0, 500.0, 700.0, 800.0, 900.0})
        ASSERT_NE(built_stop({x, 310.0}), nullptr);
    RequestLog<std::string, std::int64_t> asked(
        window->plan_step_requested,
        [this](const std::string& key, std::int64_t s) { step_plan(key, s); });
    network->set_maintenance_plan("stops", 1.0);
    window->refresh();
    RepeatButton* plus = nth<RepeatButton>("plan_plus", 0);
    // Ten steps of 0.1 lead from 1.0 to the maximum of 2.0. The button must stay enabled until the
    // last of them, or fewer than ten requests would be logged.
    for (int i = 0; i < 10; ++i) tap(plus);
    EXPECT_EQ(asked.seen.size(), 10u);
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_NEAR(network->maintenance_plan("stops"), Balance::MAINTENANCE_PLAN_MAX, 1e-9);
    // Compared with the live worker figures and no refresh() in between, so hiring caused by a
    // step has to show straight away.
    EXPECT_EQ(named<InfoLabel>(*window, "workers")->info(),
              trf("MAINT_WORKERS", network->workers().count, network->workers_needed()));
    // rfind with position 0 can match only at the very start, which makes this a prefix test: a
    // trend text after the cost is allowed and ignored.
    EXPECT_EQ(cost_line(0).rfind(
                  trf("MAINT_PLAN_COST", state->format_money(network->monthly_stop_maintenance()),
                      static_cast<long long>(
                          std::llround(network->effective_maintenance("stops") * 100.0))),
                  0),
              0u);
}

TEST_F(MaintenanceWindowTest, TheNoteNamesTheRuinLimit) {
    // The 30 is written out rather than taken from a constant, so a note showing any other number
    // fails here.
    EXPECT_EQ(text_of(named<QLabel>(*window, "note")), trf("MAINT_NOTE", 30));
    EXPECT_EQ(window->current_help_anchor(), "maintenance");
}

}  // namespace
