// The HUD of a campaign on a small tablet in landscape, a laptop and a large
// screen, in both languages: the top bar keeps one row, and the mission's
// goals stand clear of the docks and of the build panel, and make way for the
// menu's rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/missions.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_windows.h"
#include "ui/hud/menu_dock.h"
#include "ui/kit/kit_button.h"
#include "ui/menu/build_panel.h"
#include "ui/menu/mission_panel.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

const QSize SCREENS[] = {QSize(1024, 600), QSize(1280, 720), QSize(1920, 1080)};

class SmallScreenHudTest : public FleetWindowFixture {
protected:
    void TearDown() override {
        windows.reset();
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    // A HUD as a campaign game shows it, with the widest figures of a long game.
    void make_hud(QSize screen, bool campaign = true) {
        windows.reset();
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        windows = std::make_unique<HudWindows>(*hud, *state, *network);
        if (campaign) {
            windows->mission_panel()->setup(
                [] {
                    MissionStatus status;
                    status.mission = &Missions::LIST[4];
                    status.achieved = {true, false, true};
                    status.stars = 2;
                    status.deadline_minutes = 60.0 * 24 * 400;
                    status.minutes_left = 60.0 * 24 * 399 + 60 * 23;
                    return status;
                },
                nullptr);
            hud->show_mission([] { return 2; });
        }
        state->money = -12'345'678;
        state->money_changed.emit(state->money);
        state->add_gold(123'456);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    QRect frame_of(const QWidget* w) const {
        return {w->mapTo(hud.get(), QPoint(0, 0)), w->size()};
    }

    // The staff chips, the news button and the menu's main buttons.
    std::vector<QRect> dock_buttons() const {
        std::vector<QRect> out;
        for (const KitButton* b : hud->node("StatusDock")->findChildren<KitButton*>())
            out.push_back(frame_of(b));
        for (const MenuDock::Item& menu : MenuDock::MENUS())
            out.push_back(frame_of(hud->menu_dock()->main_button(menu.id)));
        return out;
    }

    // The new stop tool with a preview's figures, as a tap on a road fills it.
    BuildPanel* open_stop_tool() {
        auto* tool = qobject_cast<BuildPanel*>(hud->build_panel());
        EXPECT_NE(tool, nullptr);
        if (tool == nullptr) return nullptr;
        tool->open("bus", ::tr("STOP_NEW_BUS"), ::tr("HUD_STOP_HINT"));
        tool->set_info(
            "Malom utca\nReaches 7 homes and 8 workplaces\nExpected passengers: 29 a "
            "day\nUpkeep: 896 Ft a month\nBuild time: 2 h");
        tool->set_confirm("Build: 10,690 Ft", true);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        return tool;
    }

    void press_mission_button() {
        qobject_cast<KitButton*>(hud->node("MissionButton"))->click();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // The goals are shown where the player sees them whole: on the screen,
    // below the bar, over no dock, and on top where they stand.
    void expect_goals_in_sight(const std::vector<QRect>& also_clear = {}) const {
        QWidget* panel = hud->node("MissionPanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        const QRect at = panel->geometry();
        EXPECT_GT(at.top(), hud->node("TopBar")->geometry().bottom()) << "covers the top bar";
        EXPECT_TRUE(hud->rect().contains(at))
            << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_GE(at.height(), panel->heightForWidth(at.width())) << "goals cut short";
        for (const QRect& dock : dock_buttons()) {
            EXPECT_FALSE(at.intersects(dock))
                << "covers a dock button at " << dock.x() << "," << dock.y();
        }
        for (const QRect& other : also_clear) EXPECT_FALSE(at.intersects(other));
        QWidget* top = hud->childAt(at.center());
        EXPECT_TRUE(top == panel || panel->isAncestorOf(top)) << "something lies over the goals";
    }

    std::unique_ptr<Hud> hud;
    std::unique_ptr<HudWindows> windows;
};

// The mission button sits in the money group, which still fits beside the
// clock and the speeds at 1024 pixels: the bar packs its buttons instead of
// taking a second row, every figure whole. A wide screen keeps its roomy bar.
TEST_F(SmallScreenHudTest, TheTopBarKeepsOneRowFromASmallTablet) {
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const QSize screen : SCREENS) {
            for (const bool campaign : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << locale << ", " << screen.width() << "x" << screen.height()
                             << (campaign ? ", campaign" : ", free play"));
                make_hud(screen, campaign);
                const QRect left = hud->node("TopBarLeft")->geometry();
                const QRect right = hud->node("TopBarRight")->geometry();
                EXPECT_EQ(left.top(), right.top()) << "the money group took a second row";
                EXPECT_FALSE(left.intersects(right));
                EXPECT_TRUE(hud->rect().contains(left));
                EXPECT_TRUE(hud->rect().contains(right));
                EXPECT_EQ(hud->node("MissionButton")->isVisible(), campaign);
                for (const char* name : {"MoneyButton", "MissionButton", "ClockLabel",
                                         "Speed1Button", "SatisfactionButton"}) {
                    const QWidget* w = hud->node(name);
                    EXPECT_GE(w->width(), w->sizeHint().width()) << name << " cut short";
                }
                EXPECT_EQ(hud->node("HelpButton")->y(), Hud::HELP_BUTTON_TOP);
                if (screen.width() >= 1280) {
                    EXPECT_FALSE(hud->is_top_bar_narrow());
                    EXPECT_EQ(hud->node("Speed1Button")->width(), 52);
                }
            }
        }
    }
}

// A bar packed for a narrow screen gets its roomy widths back on a wide one.
TEST_F(SmallScreenHudTest, ThePackedBarWidensAgainOnAWideScreen) {
    make_hud(QSize(1024, 600));
    ASSERT_TRUE(hud->is_top_bar_narrow());
    const int packed = hud->node("TopBarLeft")->width();
    hud->resize(1920, 1080);
    EXPECT_FALSE(hud->is_top_bar_narrow());
    EXPECT_GT(hud->node("TopBarLeft")->width(), packed);
    EXPECT_EQ(hud->node("TopBarRight")->geometry().top(),
              hud->node("TopBarLeft")->geometry().top());
}

// The goals over a short screen's staff chips, and beside a build panel that
// itself had to stand beside the chips: they find a place that covers
// neither the docks nor the tool. A large screen keeps them in their corner.
TEST_F(SmallScreenHudTest, TheGoalsLeaveTheDocksAndTheBuildPanelInSight) {
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        // A name that takes two lines, as a longer language's may.
        language.table().set_text(std::string(Missions::LIST[4].name),
                                  "The big company of the whole city and of its suburbs");
        for (const QSize screen : SCREENS) {
            SCOPED_TRACE(::testing::Message()
                         << locale << ", " << screen.width() << "x" << screen.height());
            make_hud(screen);
            press_mission_button();
            expect_goals_in_sight();
            if (screen.height() >= 1080) {
                EXPECT_EQ(hud->node("MissionPanel")->pos(),
                          QPoint(Hud::MARGIN, hud->node("TopBar")->height() + 80));
                EXPECT_EQ(hud->node("MissionPanel")->width(), MissionPanel::WIDTH);
            }

            BuildPanel* tool = open_stop_tool();
            ASSERT_NE(tool, nullptr);
            expect_goals_in_sight({tool->geometry()});

            // Put away, the tool gives the goals their place back.
            const QPoint alone = QPoint(Hud::MARGIN, hud->node("TopBar")->height() + 80);
            tool->hide();
            QApplication::processEvents();
            expect_goals_in_sight();
            if (screen.height() >= 720) {
                EXPECT_EQ(hud->node("MissionPanel")->pos(), alone);
            }
        }
    }
}

// The menu's rows reach far across a small screen. While a menu is open the
// goals stand clear of its rows, and where the rows leave them no room they
// step aside, their button still down, and come back once the menu closes.
// The goals opened while a menu is open close the menu.
TEST_F(SmallScreenHudTest, TheGoalsMakeWayForTheMenusRows) {
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const QSize screen : SCREENS) {
            for (const bool with_tool : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << locale << ", " << screen.width() << "x" << screen.height()
                             << (with_tool ? ", beside a tool" : ""));
                make_hud(screen);
                auto* button = qobject_cast<KitButton*>(hud->node("MissionButton"));
                press_mission_button();
                if (with_tool) open_stop_tool();
                ASSERT_TRUE(hud->is_mission_panel_shown());
                const QPoint corner = hud->node("MissionPanel")->pos();

                MenuDock* dock = hud->menu_dock();
                for (const char* item : {"", "stop", "line", "depot"}) {
                    SCOPED_TRACE(item);
                    if (*item == '\0') {
                        dock->main_button("build")->click();
                    } else {
                        dock->item_button(item)->click();
                    }
                    QApplication::processEvents();
                    ASSERT_TRUE(dock->is_open());
                    EXPECT_TRUE(button->isChecked());
                    EXPECT_NE(hud->is_mission_panel_shown(), hud->is_mission_panel_aside());
                    if (hud->is_mission_panel_shown()) {
                        expect_goals_in_sight({dock->row1()->geometry(), dock->row2()->geometry()});
                    }
                }
                dock->main_button("build")->click();
                QApplication::processEvents();
                ASSERT_FALSE(dock->is_open());
                EXPECT_TRUE(hud->is_mission_panel_shown());
                EXPECT_EQ(hud->node("MissionPanel")->pos(), corner);

                press_mission_button();
                ASSERT_FALSE(hud->is_mission_panel_shown());
                dock->main_button("build")->click();
                press_mission_button();
                EXPECT_TRUE(hud->is_mission_panel_shown());
                EXPECT_FALSE(dock->is_open());
                expect_goals_in_sight();

                // Its own close button releases the mission button too.
                windows->mission_panel()->close_button()->click();
                EXPECT_FALSE(hud->is_mission_panel_shown());
                EXPECT_FALSE(button->isChecked());
            }
        }
    }
}

// Goals too tall to pass the rows of a small screen step aside while the
// menu is open and come back when it closes; the mission button pressed
// while they are aside puts them away for good.
TEST_F(SmallScreenHudTest, GoalsWithNoRoomBesideTheRowsStepAsideAndComeBack) {
    language.table().set_text(std::string(Missions::LIST[4].name),
                              "A very long mission name that takes line after line after line "
                              "after line after line after line after line after line after "
                              "line after line after line after line in the panel's title");
    make_hud(QSize(1024, 600));
    auto* button = qobject_cast<KitButton*>(hud->node("MissionButton"));
    press_mission_button();
    expect_goals_in_sight();
    MenuDock* dock = hud->menu_dock();
    dock->main_button("build")->click();
    dock->item_button("stop")->click();
    QApplication::processEvents();
    ASSERT_TRUE(hud->is_mission_panel_aside()) << "the rows left the goals room after all";
    EXPECT_TRUE(hud->node("MissionPanel")->isHidden());
    EXPECT_TRUE(button->isChecked());

    dock->main_button("build")->click();
    QApplication::processEvents();
    EXPECT_FALSE(dock->is_open());
    expect_goals_in_sight();
    EXPECT_FALSE(hud->is_mission_panel_aside());

    dock->main_button("build")->click();
    dock->item_button("stop")->click();
    ASSERT_TRUE(hud->is_mission_panel_aside());
    press_mission_button();
    EXPECT_FALSE(button->isChecked());
    dock->close();
    QApplication::processEvents();
    EXPECT_FALSE(hud->is_mission_panel_shown()) << "put away goals came back";
}

}  // namespace
