// The window base: the order of its hooks, tabs, the help topic, and the
// half-second refresh that runs only while the window is shown.
#include "ui/kit/game_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "ui/kit/help_router.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/repeat_button.h"

namespace {

using kit_test::run_frames;

// Logs every hook it is asked to run.
class ProbeWindow : public GameWindow {
public:
    explicit ProbeWindow(std::vector<TabRow> tabs = {}) : _tab_rows(std::move(tabs)) {}

    // Mutable because _window_width() and _tabs() are const hooks and still have to log.
    mutable std::vector<std::string> calls;
    int refreshes = 0;

protected:
    double _window_width() const override {
        log("_window_width");
        return 640.0;
    }
    std::vector<TabRow> _tabs() const override {
        log("_tabs");
        return _tab_rows;
    }
    // Writing to title_label here also requires that the window has made its title before it calls
    // this hook.
    void _build_content() override {
        log("_build_content");
        title_label->setText("Probe");
    }
    // Logs the tab's name as well, which shows that current_tab already holds the new tab when the
    // hook runs.
    void _on_tab_changed() override { log("_on_tab_changed:" + current_tab); }
    void _refresh() override {
        log("_refresh");
        ++refreshes;
    }

private:
    void log(const std::string& s) const { calls.push_back(s); }
    std::vector<TabRow> _tab_rows;
};

const std::vector<GameWindow::TabRow> FINANCE_TABS = {{"budget", "money", "FIN_TAB_BUDGET"},
                                                      {"gdp", "chart", "FIN_TAB_GDP"},
                                                      {"rate", "bank", "FIN_TAB_RATE"}};

// The order matters to subclasses: the width and the tabs are known before the content is built,
// and the first tab is chosen before the first refresh, so _refresh() can rely on both content and
// tab.
TEST(GameWindowTest, ReadyRunsTheHooksInOrderWhileStillHidden) {
    ProbeWindow window(FINANCE_TABS);
    window.ready();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"_window_width", "_tabs", "_build_content",
                                                      "_on_tab_changed:budget", "_refresh"}));
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.minimumWidth(), 640);
    EXPECT_EQ(window.current_tab, "budget");
    EXPECT_TRUE(window.tab_button("budget")->isChecked());
    // A second ready() must do nothing. If it ran the hooks again, the content would be built
    // twice and the log would grow past five.
    window.ready();
    EXPECT_EQ(window.calls.size(), 5u);
}

TEST(GameWindowTest, WithoutTabsTheCurrentTabStaysEmpty) {
    ProbeWindow window;
    window.ready();
    EXPECT_EQ(window.current_tab, "");
    ASSERT_NE(window.content, nullptr);
    // Drops what ready() logged, so the next check sees only the calls made by show_tab().
    window.calls.clear();
    // Asking for the tab that is already current still runs both the tab hook and the refresh;
    // there is no early return for an unchanged name.
    window.show_tab("");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"_on_tab_changed:", "_refresh"}));
}

TEST(GameWindowTest, APresetTabIsKept) {
    ProbeWindow window(FINANCE_TABS);
    // Set directly, without show_tab(), so no hook runs yet. ready() falls back to the first row
    // only when current_tab is empty.
    window.current_tab = "rate";
    window.ready();
    EXPECT_EQ(window.current_tab, "rate");
    EXPECT_TRUE(window.tab_button("rate")->isChecked());
    EXPECT_FALSE(window.tab_button("budget")->isChecked());
}

TEST(GameWindowTest, ATabAskedForBeforeReadyIsTheOneShown) {
    ProbeWindow window(FINANCE_TABS);
    window.show_tab("gdp");
    // Before ready there is no content: the tab hook runs, the refresh does not.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"_on_tab_changed:gdp"}));
    window.ready();
    EXPECT_EQ(window.current_tab, "gdp");
    EXPECT_TRUE(window.tab_button("gdp")->isChecked());
    // The single refresh comes from ready(); the earlier show_tab() did not add one.
    EXPECT_EQ(window.refreshes, 1);
}

TEST(GameWindowTest, PressingATabShowsIt) {
    ProbeWindow window(FINANCE_TABS);
    window.ready();
    window.show();
    kit_test::click(window.tab_button("gdp"));
    EXPECT_EQ(window.current_tab, "gdp");
    EXPECT_TRUE(window.tab_button("gdp")->isChecked());
    EXPECT_EQ(window.tab_button("gdp")->minimumSize(), QSize(124, 70));
    // Pressing the shown tab again must not switch it off, as an ordinary checkable button would,
    // or no tab would look selected.
    kit_test::click(window.tab_button("gdp"));
    EXPECT_TRUE(window.tab_button("gdp")->isChecked());
}

// Follows one window through its timer. The counts build on each other, so a step added in the
// middle shifts every number after it.
TEST(GameWindowTest, RefreshRhythm) {
    ProbeWindow window;
    window.ready();
    ASSERT_EQ(window.refreshes, 1);
    run_frames(2.0);
    EXPECT_EQ(window.refreshes, 1);  // hidden: nothing runs

    window.show();
    EXPECT_EQ(window.refreshes, 2);  // at once on showing
    // 0.49 seconds is just short of the half second counted from show(), and the next 0.01
    // completes it.
    run_frames(0.49, 0.01);
    EXPECT_EQ(window.refreshes, 2);
    run_frames(0.01, 0.01);
    EXPECT_EQ(window.refreshes, 3);

    FrameClock::shared().tick(2.0);  // a long frame: one refresh, not four
    EXPECT_EQ(window.refreshes, 4);

    // The explicit refresh comes 0.3 seconds into the period. Without a restart the following 0.3
    // would reach 0.6 and refresh again; with it, the next one comes after 0.3 + 0.2 = 0.5
    // seconds.
    run_frames(0.3, 0.01);
    window.refresh();  // an explicit refresh restarts the half second
    EXPECT_EQ(window.refreshes, 5);
    run_frames(0.3, 0.01);
    EXPECT_EQ(window.refreshes, 5);
    run_frames(0.2, 0.01);
    EXPECT_EQ(window.refreshes, 6);

    // A full second would be worth two refreshes, so an unchanged count shows that hiding stops
    // the timer.
    window.hide();
    run_frames(1.0);
    EXPECT_EQ(window.refreshes, 6);
}

// The window only reports the press and stays visible; hiding it is left to whoever listens to the
// signal.
TEST(GameWindowTest, CloseOnlyEmits) {
    ProbeWindow window;
    window.ready();
    window.show();
    int closed = 0;
    QObject::connect(&window, &GameWindow::closed, [&] { ++closed; });
    kit_test::click(window.close_button());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST(GameWindowTest, HelpButtonFollowsTheTopicOfTheShownTab) {
    std::vector<std::string> topics;
    QObject hud;
    // The router is shared by the whole process, so this test's listener has to be taken out again
    // at the end.
    HelpRouter::join(&hud, [&](const std::string& t) { topics.push_back(t); });

    ProbeWindow plain;
    plain.ready();
    // With no help_anchor set the window makes no help button at all, so callers must expect a
    // null pointer.
    EXPECT_EQ(plain.help_button(), nullptr);

    ProbeWindow finance(FINANCE_TABS);
    // The anchor must be set before ready(), since that is where the window decides whether to
    // make the button. A map gives each tab its own topic, and "rate" is left out on purpose of
    // the check below.
    finance.help_anchor = GameWindow::HelpMap{{"budget", "money.budget"}, {"gdp", "money.gdp"}};
    finance.ready();
    finance.show();
    ASSERT_NE(finance.help_button(), nullptr);
    kit_test::click(static_cast<KitButton*>(finance.help_button()));
    finance.show_tab("rate");  // no entry: the help opens at its first chapter
    kit_test::click(static_cast<KitButton*>(finance.help_button()));
    EXPECT_EQ(topics, (std::vector<std::string>{"money.budget", ""}));

    ProbeWindow news;
    // A plain string instead of a map gives one topic for the whole window, so it works without
    // tabs.
    news.help_anchor = std::string("news");
    news.ready();
    EXPECT_EQ(news.current_help_anchor(), "news");
    // Removes the callback, which refers to the local topics vector and must not be called after
    // this test.
    HelpRouter::leave(&hud);
}

TEST(GameWindowTest, StepperCallsItsActionWithTheSignedMultiplier) {
    ProbeWindow window;
    window.ready();
    std::vector<int> steps;
    // Needs ready() first, because the row is added to window.content, which does not exist
    // before. The action refers to local variables, so they must outlive the clicks.
    const GameWindow::Stepper s = GameWindow::add_stepper(window.content, "Wage", 6, [&](int m) {
        steps.push_back(m);
        window.refresh();
    });
    window.show();
    // Read after show(), which itself refreshes once. From here each click adds exactly one
    // refresh, made by the action.
    const int before = window.refreshes;
    kit_test::click(s.plus);
    kit_test::click(s.minus);
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));
    EXPECT_EQ(window.refreshes, before + 2);
    EXPECT_EQ(s.caption->text(), "Wage");
    EXPECT_EQ(s.value->minimumWidth(), 150);
    EXPECT_EQ(s.plus->minimumSize(), QSize(56, 46));
}

}  // namespace
