// The window table by key, the menu dock's routing to windows and build tools,
// and the pausing views (game menu, mission result, help) sharing one
// remembered speed.
#include <gtest/gtest.h>

#include <QLabel>

#include "support/hud_test_support.h"
#include "ui/hud/game_menu.h"
#include "ui/hud/menu_dock.h"
#include "ui/hud/status_dock.h"

namespace {

using hud_test::FINANCE_TABS;
using hud_test::HudFixture;
using hud_test::probe;
using hud_test::STAFF_TABS;

// Fills a HUD with nine probe windows and drives it through direct calls, emitted signals and
// simulated clicks, then reads the outcome from hidden flags, current tabs, recorded signals and
// the time scale in the game state. HudWindowsTest prepares the HUD and offers shown_keys(), which
// most tests use to see the whole window table at once. HudRoutingTest runs one test body over a
// table of dock items, and HudPauseTest adds a help view and a mission result that record how they
// are called. Each derived SetUp has to run the base one first, because everything it adds goes
// through hud.
class HudWindowsTest : public HudFixture {
protected:
    // The HUD has to exist before the windows are added to it. Only "finance" and "hr" get probes
    // with tabs, since the tests switch tabs in those two; the others are plain probes.
    void SetUp() override {
        HudFixture::SetUp();
        use_english();
        make_hud();
        add_map_stand_in();
        hud->add_window("finance", probe(FINANCE_TABS), "FinancePanel",
                        Hud::WINDOW_HELP().at("finance"));
        hud->add_window("months", probe(), "MonthsPanel", Hud::WINDOW_HELP().at("months"));
        hud->add_window("news", probe(), "NewsPanel", Hud::WINDOW_HELP().at("news"));
        hud->add_window("hr", probe(STAFF_TABS), "StaffPanel");
        hud->add_window("ticket", probe(), "TicketPanel", Hud::WINDOW_HELP().at("ticket"));
        hud->add_window("maintenance", probe(), "MaintenancePanel");
        hud->add_window("loan", probe(), "LoanPanel");
        hud->add_window("satisfaction", probe(), "SatisfactionPanel");
        hud->add_window("exchange", probe(), "ExchangePanel");
    }
    // The key has to be in the window table, because window() gives null for an unknown one.
    // isHidden() reads the window's own flag, so the answer does not depend on whether its parents
    // are on the screen.
    bool shown(const char* key) const { return !hud->window(key)->isHidden(); }
    // The result follows the fixed order of this list, not the order of opening, so expected
    // values have to be written in the same order. A window added in SetUp but left out here would
    // go unnoticed by the tests that expect an empty or one-element result.
    std::vector<std::string> shown_keys() const {
        std::vector<std::string> out;
        for (const char* key : {"finance", "months", "news", "hr", "ticket", "maintenance", "loan",
                                "satisfaction", "exchange"}) {
            if (shown(key)) out.push_back(key);
        }
        return out;
    }
    // Shows the panel widget directly, without choosing anything to inspect, which is enough for
    // tests that only ask whether the HUD hides it again.
    void show_info() { node("InfoPanel")->show(); }
};

TEST_F(HudWindowsTest, WindowsAreMadeHiddenNamedAndWithTheirHelp) {
    GameWindow* finance = hud->window("finance");
    ASSERT_NE(finance, nullptr);
    EXPECT_TRUE(finance->isHidden());
    // The third argument of add_window() is the name under which node() finds the same widget.
    EXPECT_EQ(hud->node("FinancePanel"), finance);
    EXPECT_TRUE(finance->is_ready());
    // The anchor depends on the current tab: "gdp" in the finance window gives "money.gdp", while
    // the news window, which has no tabs, gives just "news".
    finance->show_tab("gdp");
    EXPECT_EQ(finance->current_help_anchor(), "money.gdp");
    EXPECT_EQ(hud->window("news")->current_help_anchor(), "news");
    EXPECT_EQ(hud->window("nowhere"), nullptr);
}

TEST_F(HudWindowsTest, OpeningAWindowHidesTheOthers) {
    hud->open_window("news");
    hud->open_window("ticket");
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"ticket"});
    // An unknown key changes nothing.
    hud->open_window("nowhere");
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"ticket"});
    // The window opened last is still shown here, so the empty list proves that close_windows()
    // hid it.
    hud->close_windows();
    EXPECT_TRUE(shown_keys().empty());
}

TEST_F(HudWindowsTest, TheMonthsTableOpensOverTheFinanceWindow) {
    hud->open_window("finance", "budget");
    // Unlike open_window(), this call leaves the window already shown in place, so both keys are
    // expected.
    hud->open_window_over("months");
    EXPECT_EQ(shown_keys(), (std::vector<std::string>{"finance", "months"}));
    grab("hud_window_over_window");
    // The window opened last covers the other.
    QWidget* root = node("Root");
    // Qt stacks siblings in the order of children(), the last on top, and raising a widget moves
    // it to the end. A higher index therefore means that the widget is painted over the others.
    const auto order = root->children();
    EXPECT_GT(order.indexOf(hud->window("months")), order.indexOf(hud->window("finance")));
    // Windows stay below the shop layer.
    EXPECT_LT(order.indexOf(hud->window("months")), order.indexOf(node("ShopLayer")));
}

TEST_F(HudWindowsTest, ToggleClosesOnTheSameTabAndSwitchesOnAnother) {
    // Three calls cover the three outcomes: a hidden window opens on "drivers", a shown one asked
    // for "mechanics" stays open and switches, and asking for "mechanics" again closes it.
    hud->toggle_window("hr", "drivers");
    EXPECT_TRUE(shown("hr"));
    EXPECT_EQ(hud->window("hr")->current_tab, "drivers");
    hud->toggle_window("hr", "mechanics");
    EXPECT_TRUE(shown("hr"));
    EXPECT_EQ(hud->window("hr")->current_tab, "mechanics");
    hud->toggle_window("hr", "mechanics");
    EXPECT_FALSE(shown("hr"));
    // With no tab given, the second call simply closes the window.
    hud->toggle_window("news");
    hud->toggle_window("news");
    EXPECT_FALSE(shown("news"));
}

TEST_F(HudWindowsTest, TopBarAndStatusDockButtonsToggleTheirWindows) {
    // The button names the "budget" tab, so the second press finds the window already on that tab
    // and closes it.
    kit_test::click(button("MoneyButton"));
    EXPECT_TRUE(shown("finance"));
    EXPECT_EQ(hud->window("finance")->current_tab, "budget");
    kit_test::click(button("MoneyButton"));
    EXPECT_FALSE(shown("finance"));
    kit_test::click(button("SatisfactionButton"));
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"satisfaction"});
    // The satisfaction window is still open at this point; the single key expected below shows
    // that a button press replaces it and does not stack a second window.
    kit_test::click(button("WalletButton"));
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"exchange"});
    // A staff chip carries its kind into the tab: WORKERS opens the staff window on "workers".
    kit_test::click(hud->status_dock()->chip(StaffKind::WORKERS));
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"hr"});
    EXPECT_EQ(hud->window("hr")->current_tab, "workers");
    kit_test::click(hud->status_dock()->news_button());
    EXPECT_EQ(shown_keys(), std::vector<std::string>{"news"});
}

TEST_F(HudWindowsTest, AWindowClosesItselfThroughItsCloseButton) {
    hud->open_window("ticket");
    // The press goes to the window's own button and not through a HUD call, so this checks the
    // link from the window back to the table.
    kit_test::click(hud->window("ticket")->close_button());
    EXPECT_FALSE(shown("ticket"));
}

TEST_F(HudWindowsTest, OpeningAWindowClosesTheInfoPanelAndTheSelection) {
    // Counts info_closed, which separates merely hiding the panel from giving up the selection on
    // the map.
    int closed = 0;
    Connection link = hud->info_closed.connect([&] { ++closed; });
    show_info();
    hud->open_window("news");
    EXPECT_TRUE(node("InfoPanel")->isHidden());
    EXPECT_EQ(closed, 1);
    // A menu of the dock hides the panel but keeps the map selection.
    show_info();
    hud->menu_dock()->toggle_menu("build");
    EXPECT_TRUE(node("InfoPanel")->isHidden());
    // Still 1 from opening the news window: the dock hid the panel a second time without emitting
    // the signal.
    EXPECT_EQ(closed, 1);
    // The news window was open until the dock's menu was toggled, so opening a menu closes windows
    // too.
    EXPECT_TRUE(shown_keys().empty());
    // A window closes the open dock.
    hud->open_window("news");
    EXPECT_FALSE(hud->menu_dock()->is_open());
}

struct RouteCase {
    const char* item;
    const char* window;  // "" when the item is a build tool
    // "" when no particular tab is expected; the test then skips the tab check
    const char* tab;
};

// The windows come from HudWindowsTest and the current row from GetParam(), so each row runs with
// a fresh HUD.
class HudRoutingTest : public HudWindowsTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(HudRoutingTest, DockItemsOpenWindowsOrChooseATool) {
    const RouteCase& c = GetParam();
    std::vector<std::string> chosen;
    Connection link =
        hud->build_chosen.connect([&](const std::string& id) { chosen.push_back(id); });
    // A window is open beforehand so that the tool rows can prove something: their empty list
    // means that choosing a tool closed the news window.
    hud->open_window("news");
    // Emitting the dock's signal directly skips the menus, so an item that sits in a submenu needs
    // no clicks to reach it.
    hud->menu_dock()->item_chosen.emit(c.item);
    // An empty string starts with its terminating zero, which makes this false for tools.
    // "info_wages" takes the first branch and expects the staff window on "market"; "stop_bus"
    // takes the second and expects its own id in build_chosen.
    if (*c.window) {
        EXPECT_EQ(shown_keys(), std::vector<std::string>{c.window});
        if (*c.tab) {
            EXPECT_EQ(hud->window(c.window)->current_tab, c.tab);
        }
        // An item that opens a window must not be announced as a build tool as well.
        EXPECT_TRUE(chosen.empty());
    } else {
        EXPECT_TRUE(shown_keys().empty());
        EXPECT_EQ(chosen, std::vector<std::string>{c.item});
    }
}

// The item becomes the test's name suffix, so it has to be unique within the table and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Items, HudRoutingTest,
    ::testing::Values(RouteCase{"hr", "hr", "drivers"}, RouteCase{"ticket", "ticket", ""},
                      RouteCase{"maintenance", "maintenance", ""}, RouteCase{"loan", "loan", ""},
                      RouteCase{"info_wages", "hr", "market"},
                      RouteCase{"info_economy", "finance", "gdp"},
                      RouteCase{"finance", "finance", "budget"}, RouteCase{"stop_bus", "", ""},
                      RouteCase{"line_tram", "", ""}, RouteCase{"infra_wire", "", ""}),
    [](const auto& info) { return std::string(info.param.item); });

TEST_F(HudWindowsTest, MenuLocksAlwaysKeepTheMetroLockedAndRebuildAnOpenMenu) {
    hud->menu_dock()->toggle_menu("build");
    // The tram, metro and bus stops are looked up after "stop" is pressed in the build menu. The
    // assertion on the next line ends the test if the button is missing, before it is
    // dereferenced.
    kit_test::click(hud->menu_dock()->item_button("stop"));
    ASSERT_NE(hud->menu_dock()->item_button("stop_tram"), nullptr);
    EXPECT_TRUE(hud->menu_dock()->item_button("stop_tram")->isEnabled());
    // The locks change while the menu is open. Buttons are looked up by id again after each
    // change, because a pointer kept from before a rebuild could refer to a deleted widget.
    hud->set_menu_locks(MenuLocks{MenuLock::STOP_TRAM});
    EXPECT_TRUE(hud->menu_dock()->is_open());
    EXPECT_FALSE(hud->menu_dock()->item_button("stop_tram")->isEnabled());
    // STOP_METRO is not in the set passed above, yet the metro stop is disabled, while the bus
    // stop shows that unlisted items otherwise stay usable.
    EXPECT_FALSE(hud->menu_dock()->item_button("stop_metro")->isEnabled());
    EXPECT_TRUE(hud->menu_dock()->item_button("stop_bus")->isEnabled());
    // Lets pending layout and paint events run, so that the picture shows the rebuilt menu.
    QApplication::processEvents();
    grab("hud_menu_dock_open");
    // Lifting the mission's locks opens the tram stop again; the metro stays closed.
    hud->set_menu_locks(MenuLocks{});
    EXPECT_TRUE(hud->menu_dock()->item_button("stop_tram")->isEnabled());
    EXPECT_FALSE(hud->menu_dock()->item_button("stop_metro")->isEnabled());
}

// ---- Pausing ----

class HudPauseTest : public HudWindowsTest {
protected:
    void SetUp() override {
        HudWindowsTest::SetUp();
        auto* help = new QLabel("help");
        // The first callback records each topic the HUD asks for, the second counts how often the
        // help is closed; a plain label takes the place of the help view.
        hud->set_help_window(
            help, {[this](const std::string& t) { topics.push_back(t); }, [this] { ++cleared; }});
        result = new QLabel("result");
        hud->set_mission_result(result);
    }
    std::vector<std::string> topics;
    int cleared = 0;
    QLabel* result = nullptr;
};

TEST_F(HudPauseTest, HelpPausesAndRestoresTheSpeed) {
    state->set_time_scale(2.0);
    hud->open_help("money.budget");
    EXPECT_TRUE(hud->is_help_visible());
    EXPECT_EQ(topics, std::vector<std::string>{"money.budget"});
    EXPECT_DOUBLE_EQ(state->time_scale, 0.0);
    // The speed buttons follow the time scale even when the HUD and not the player changed it.
    EXPECT_TRUE(button("PauseButton")->isChecked());
    hud->close_help();
    EXPECT_FALSE(hud->is_help_visible());
    EXPECT_EQ(cleared, 1);
    EXPECT_DOUBLE_EQ(state->time_scale, 2.0);
    EXPECT_TRUE(button("Speed2Button")->isChecked());
    // -1 means that no speed is remembered. 0 could not serve for this, because it is the speed of
    // a paused game.
    EXPECT_DOUBLE_EQ(hud->remembered_speed(), -1.0);
}

TEST_F(HudPauseTest, TheGameMenuOverHelpResumesOnlyAfterBothClose) {
    state->set_time_scale(4.0);
    hud->open_help("");
    // The menu opens while the clock already stands at 0. The HUD must keep the 4.0 remembered for
    // the help and not replace it with 0, or closing both views would leave the game paused.
    kit_test::click(button("MenuButton"));
    EXPECT_TRUE(hud->is_game_menu_visible());
    hud->close_help();
    EXPECT_DOUBLE_EQ(state->time_scale, 0.0);
    kit_test::click(hud->game_menu()->continue_button());
    EXPECT_FALSE(hud->is_game_menu_visible());
    EXPECT_DOUBLE_EQ(state->time_scale, 4.0);
}

TEST_F(HudPauseTest, ASpeedChosenWhileAViewIsOpenStays) {
    state->set_time_scale(1.0);
    hud->toggle_game_menu();
    // The player's choice of 2.0 outranks the remembered 1.0, so closing the menu must not set the
    // speed back.
    kit_test::click(button("Speed2Button"));
    EXPECT_DOUBLE_EQ(state->time_scale, 2.0);
    hud->toggle_game_menu();
    EXPECT_DOUBLE_EQ(state->time_scale, 2.0);
}

TEST_F(HudPauseTest, AGamePausedBeforeTheViewStaysPaused) {
    // The speed before the view is itself 0, so restoring it leaves the game paused; closing a
    // view is not the same as pressing play.
    state->set_time_scale(0.0);
    hud->open_help("news");
    hud->close_help();
    EXPECT_DOUBLE_EQ(state->time_scale, 0.0);
}

TEST_F(HudPauseTest, BankruptcyNeverRestartsTheClockAndHidesNoResult) {
    state->set_time_scale(2.0);
    hud->open_help("");
    // Set while the help is open and 2.0 is remembered, so that closing the help is the moment at
    // which the clock could wrongly start again.
    state->is_bankrupt = true;
    hud->close_help();
    EXPECT_DOUBLE_EQ(state->time_scale, 0.0);
    bool filled = false;
    // After a bankruptcy the request is dropped as a whole: the view stays hidden and the callback
    // that would fill it is not run.
    hud->show_mission_result([&] { filled = true; });
    EXPECT_FALSE(hud->is_mission_result_visible());
    EXPECT_FALSE(filled);
}

TEST_F(HudPauseTest, TheMissionResultPausesUntilContinued) {
    state->set_time_scale(4.0);
    bool filled = false;
    hud->show_mission_result([&] { filled = true; });
    // The callback has already run when show_mission_result() returns, so the view's content is
    // set within the call.
    EXPECT_TRUE(filled);
    EXPECT_TRUE(hud->is_mission_result_visible());
    EXPECT_DOUBLE_EQ(state->time_scale, 0.0);
    hud->hide_mission_result();
    EXPECT_DOUBLE_EQ(state->time_scale, 4.0);
}

TEST_F(HudPauseTest, TheGameMenuHidesWindowsAndPassesItsPressesOn) {
    hud->open_window("news");
    hud->toggle_game_menu();
    EXPECT_TRUE(shown_keys().empty());
    QApplication::processEvents();
    grab("hud_game_menu");
    std::vector<std::string> saves, loads;
    int leaving = 0;
    Connection a =
        hud->save_slot_pressed.connect([&](const std::string& s) { saves.push_back(s); });
    Connection b =
        hud->load_slot_pressed.connect([&](const std::string& s) { loads.push_back(s); });
    Connection c = hud->main_menu_pressed.connect([&] { ++leaving; });
    // The slot's id travels with the signal, so the HUD's listener learns which of the save
    // buttons was pressed.
    kit_test::click(hud->game_menu()->save_button("slot_2"));
    kit_test::click(hud->game_menu()->main_menu_button());
    EXPECT_EQ(saves, std::vector<std::string>{"slot_2"});
    EXPECT_EQ(leaving, 1);
    kit_test::click(hud->game_menu()->close_button());
    EXPECT_FALSE(hud->is_game_menu_visible());
}

TEST_F(HudPauseTest, HelpButtonsReachTheHud) {
    kit_test::click(node("HelpButton"));
    EXPECT_TRUE(hud->is_help_visible());
    hud->close_help();
    // The panel's help follows what the panel shows, "build" until told.
    show_info();
    kit_test::click(node("InfoHelpButton"));
    hud->close_help();
    // The HUD keeps the function and asks it when the button is pressed, so one button can lead to
    // different topics over time.
    hud->set_info_help_topic([] { return std::string("stops.sheet"); });
    kit_test::click(node("InfoHelpButton"));
    // In order of the presses: the top bar's button asks for no topic, the panel's button first
    // falls back to "build" and then uses the function's answer.
    EXPECT_EQ(topics, (std::vector<std::string>{"", "build", "stops.sheet"}));
}

TEST_F(HudWindowsTest, TheMissionButtonShowsOnlyInAMissionAndTogglesThePanel) {
    EXPECT_TRUE(button("MissionButton")->isHidden());
    int goals = 1;
    auto* panel = new QLabel("goals");
    int refreshes = 0;
    hud->set_mission_panel(panel, [&] { ++refreshes; });
    // The HUD is given a function and not a number, so it can ask for the count of reached goals
    // again later.
    hud->show_mission([&] { return goals; });
    EXPECT_FALSE(button("MissionButton")->isHidden());
    EXPECT_EQ(button("MissionButton")->text(), QString("1/3"));
    goals = 2;
    // Changing the variable tells the HUD nothing; the text moves from 1/3 to 2/3 because the HUD
    // asks again while time passes.
    run(0.3);
    EXPECT_EQ(button("MissionButton")->text(), QString("2/3"));
    kit_test::click(button("MissionButton"));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(button("MissionButton")->isChecked());
    // The refresh callback ran once, for the opening press, so the panel's content is brought up
    // to date when it is shown.
    EXPECT_EQ(refreshes, 1);
    kit_test::click(button("MissionButton"));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(button("MissionButton")->isChecked());
    // The panel does not pause.
    EXPECT_DOUBLE_EQ(hud->remembered_speed(), -1.0);
    // An empty function ends the mission and hides its button again.
    hud->show_mission({});
    EXPECT_TRUE(button("MissionButton")->isHidden());
}

TEST_F(HudWindowsTest, TheShopLayerCoversWindowsWithoutPausing) {
    hud->open_window("exchange");
    show_info();
    kit_test::click(button("ShopButton"));
    EXPECT_FALSE(node("ShopLayer")->isHidden());
    EXPECT_TRUE(shown_keys().empty());
    // The shop closes windows but leaves the information panel alone, unlike open_window(), which
    // hides it.
    EXPECT_FALSE(node("InfoPanel")->isHidden());
    EXPECT_DOUBLE_EQ(hud->remembered_speed(), -1.0);
    hud->close_shop();
    EXPECT_TRUE(node("ShopLayer")->isHidden());
}

TEST_F(HudWindowsTest, MapButtonsRaiseTheBuildCommands) {
    int confirmed = 0, closed = 0;
    Connection a = hud->build_confirmed.connect([&] { ++confirmed; });
    Connection b = hud->build_closed.connect([&] { ++closed; });
    hud->map_buttons()->show();
    // Each button has its own signal, and the counts of exactly 1 show that neither press sets off
    // the other's.
    kit_test::click(node<KitButton>("MapConfirmButton"));
    kit_test::click(node<KitButton>("MapCancelButton"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 1);
}

// A text that grows while its window is shown (a refresh, a longer
// translation) makes the window taller instead of squeezing its rows.
TEST_F(HudWindowsTest, AShownWindowGrowsWithItsTexts) {
    hud->open_window("news");
    GameWindow* news = hud->window("news");
    QLabel* text = nullptr;
    // The probe's label has no name to search for, so it is found by its text; this must happen
    // before the text is replaced below.
    for (QLabel* label : news->findChildren<QLabel*>())
        if (label->text() == "probe") text = label;
    ASSERT_NE(text, nullptr);
    const int before = news->height();
    // Wrapping makes the label's height depend on its width. The 48 characters repeated 14 times
    // give 672, far more than one row holds.
    text->setWordWrap(true);
    text->setText(QString("A long line of news that wraps over many lines. ").repeated(14));
    // Qt handles a changed size hint through posted events, so the new height can be read only
    // after they have run.
    QApplication::processEvents();
    EXPECT_GT(news->height(), before);
    // heightForWidth() is the height that the content needs at the present width; a smaller window
    // would squeeze its rows.
    EXPECT_GE(news->height(), news->heightForWidth(news->width()));
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
}

TEST_F(HudWindowsTest, AWindowAddedAgainReplacesTheOldOne) {
    GameWindow* old = hud->window("news");
    // The old pointer is only compared from here on, not dereferenced, because the replaced window
    // may no longer exist.
    GameWindow* fresh = hud->add_window("news", probe(), "NewsPanel");
    EXPECT_NE(old, fresh);
    EXPECT_EQ(hud->window("news"), fresh);
    // A factory that returns null makes add_window() return null too, so callers can tell that no
    // window was made.
    EXPECT_EQ(hud->add_window(
                  "empty", [](QWidget*) -> GameWindow* { return nullptr; }, "Empty"),
              nullptr);
}

}  // namespace
