// The menu dock: opening and closing menus and rows, reporting items, the
// lock map, the rows' placement, and taps on its empty parts reaching the map.
#include "ui/hud/menu_dock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/translation.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/support/kit_test_support.h"

namespace {

// Exercises the dock through its buttons, as a player would: the fixture lays it over a 1280x720
// widget and records what its two signals deliver. A main button opens the first row, an item with
// a list opens the second row, and an item without one closes the dock and reports its id. The
// tests look each button up by id again after a click, because a row's buttons can be found only
// while that row is built.
class MenuDockTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.resize(1280, 720);
        dock = new MenuDock(&screen);
        dock->resize(screen.size());
        screen.show();
        chosen_link = dock->item_chosen.connect([this](const std::string& id) {
            chosen.push_back(id);
            // Sampled inside the callback, since this is the only moment that shows whether
            // closing came before the report. After the click the dock is closed in either order.
            open_when_chosen = dock->is_open();
        });
        opened_link = dock->menu_opened.connect([this] { ++opened; });
    }
    void press(const char* id) {
        KitButton* b = dock->item_button(id);
        // A failed ASSERT leaves only this helper, so the calling test still runs on to its own
        // checks.
        ASSERT_NE(b, nullptr) << id;
        kit_test::click(b);
    }

    const kit_test::BuildAssets assets;
    QWidget screen;
    // The screen owns the dock as its Qt child, so nothing here deletes it.
    MenuDock* dock = nullptr;
    std::vector<std::string> chosen;
    // Starts as true, so a report that never arrives fails the check for a closed dock too.
    bool open_when_chosen = true;
    int opened = 0;
    // Declared last and so destroyed first: the links go before the screen takes the dock with it,
    // and before the members their callbacks write to.
    Connection chosen_link, opened_link;
};

TEST_F(MenuDockTest, MainButtonsStandInAColumnWithBuildNearestTheCorner) {
    const char* order[] = {"money", "info", "rules", "build"};  // top to bottom
    int last_y = -1;
    for (const char* id : order) {
        KitButton* b = dock->main_button(id);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->y(), last_y) << id;
        // QRect::right() is the last column inside the rectangle, so one more gives the edge. The
        // same holds for bottom() below.
        EXPECT_EQ(b->geometry().right() + 1, 1280 - MenuDock::MARGIN);
        EXPECT_FALSE(b->hasFocus() || b->focusPolicy() != Qt::NoFocus);
        last_y = b->y();
    }
    EXPECT_EQ(dock->main_button("build")->geometry().bottom() + 1, 720 - MenuDock::MARGIN);
    EXPECT_TRUE(dock->row1()->isHidden());
    EXPECT_TRUE(dock->row2()->isHidden());
}

TEST_F(MenuDockTest, PressingTheOpenMainButtonAgainClosesWithoutASignal) {
    kit_test::click(dock->main_button("rules"));
    EXPECT_EQ(dock->open_menu(), "rules");
    EXPECT_TRUE(dock->main_button("rules")->isChecked());
    EXPECT_EQ(opened, 1);
    kit_test::click(dock->main_button("rules"));
    EXPECT_FALSE(dock->is_open());
    EXPECT_FALSE(dock->main_button("rules")->isChecked());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(dock->row1()->isHidden());
}

TEST_F(MenuDockTest, ChoosingAnItemClosesTheDockFirstThenReportsItOnce) {
    kit_test::click(dock->main_button("rules"));
    press("hr");
    // Comparing the whole list also catches a second report of the same id.
    EXPECT_EQ(chosen, std::vector<std::string>{"hr"});
    EXPECT_FALSE(open_when_chosen);
    EXPECT_FALSE(dock->is_open());
}

TEST_F(MenuDockTest, AFirstLevelItemWithAListTogglesTheSecondRow) {
    kit_test::click(dock->main_button("build"));
    press("line");
    EXPECT_EQ(dock->open_item(), "line");
    EXPECT_FALSE(dock->row2()->isHidden());
    EXPECT_NE(dock->item_button("line_trolley"), nullptr);
    EXPECT_TRUE(dock->item_button("line")->isChecked());
    press("stop");
    EXPECT_EQ(dock->open_item(), "stop");
    // The second row holds one item's list at a time: opening "stop" removes the buttons that
    // "line" had put there.
    EXPECT_EQ(dock->item_button("line_trolley"), nullptr);
    press("stop");
    EXPECT_EQ(dock->open_item(), "");
    EXPECT_TRUE(dock->row2()->isHidden());
    EXPECT_TRUE(chosen.empty());
    // Another main menu closes the second row.
    press("depot");
    kit_test::click(dock->main_button("money"));
    EXPECT_TRUE(dock->row2()->isHidden());
    // One for "build" and one for "money". The presses on "line", "stop" and "depot" open second
    // rows and do not count.
    EXPECT_EQ(opened, 2);
    press("finance");
    EXPECT_EQ(chosen, std::vector<std::string>{"finance"});
}

TEST_F(MenuDockTest, TheMetroIsAlwaysLockedWithItsTooltip) {
    kit_test::click(dock->main_button("build"));
    press("stop");
    KitButton* metro = dock->item_button("stop_metro");
    ASSERT_NE(metro, nullptr);
    EXPECT_FALSE(metro->isEnabled());
    EXPECT_EQ(metro->toolTip().toStdString(), tr("MENU_LOCKED"));
    kit_test::click(metro);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuDockTest, ABusOnlyMissionLocksTheTramAndTrolleyItems) {
    // Set before the menu opens, because a row reads the map while it is being built.
    dock->locked = {{"stop_tram", true},   {"depot_tram", true},   {"line_tram", true},
                    {"infra_track", true}, {"line_trolley", true}, {"infra_wire", true},
                    {"track", true},       {"stop_metro", true}};
    kit_test::click(dock->main_button("build"));
    EXPECT_FALSE(dock->item_button("track")->isEnabled());
    // A locked item ignores the press, so its list does not open either.
    press("track");
    EXPECT_TRUE(dock->row2()->isHidden());
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, bool>>>> rows = {
        {"stop", {{"stop_bus", true}, {"stop_tram", false}}},
        {"depot", {{"depot_garage", true}, {"depot_tram", false}}},
        {"line", {{"line_bus", true}, {"line_trolley", false}, {"line_tram", false}}}};
    for (const auto& [item, buttons] : rows) {
        press(item);
        for (const auto& [id, enabled] : buttons) {
            ASSERT_NE(dock->item_button(id), nullptr) << id;
            EXPECT_EQ(dock->item_button(id)->isEnabled(), enabled) << id;
        }
    }
}

TEST_F(MenuDockTest, ANewLockMapShowsWhenTheRowsAreNextBuilt) {
    kit_test::click(dock->main_button("build"));
    press("line");
    dock->locked["line_bus"] = true;
    // Changing the map leaves buttons that already stand as they are.
    EXPECT_TRUE(dock->item_button("line_bus")->isEnabled());
    // The first press closes the second row, the next builds it anew and reads the changed map.
    press("line");
    press("line");
    EXPECT_FALSE(dock->item_button("line_bus")->isEnabled());
}

TEST_F(MenuDockTest, RowsStandLeftOfTheirButtonsAndStayOnScreen) {
    kit_test::click(dock->main_button("build"));
    const QRect main = dock->main_button("build")->geometry();
    const QRect row1 = dock->row1()->geometry();
    EXPECT_EQ(row1.right() + 1, main.left() - MenuDock::GAP);
    // QRect::center() rounds to whole pixels, so rows and buttons of odd and even height may
    // differ by one.
    EXPECT_NEAR(row1.center().y(), main.center().y(), 1);
    press("line");
    const QRect row2 = dock->row2()->geometry();
    EXPECT_EQ(row2.bottom() + 1, row1.top() - MenuDock::GAP);
    // On a narrow screen the second row stops at the left margin.
    screen.resize(420, 720);
    dock->resize(screen.size());
    // The rows are placed again by hand after the resize, so the check sees positions made for the
    // width of 420.
    dock->place_rows();
    EXPECT_GE(dock->row2()->x(), MenuDock::MARGIN);
}

// The dock covers the screen, yet a tap where it shows nothing goes to what
// lies below it.
TEST_F(MenuDockTest, TapsOnTheEmptyDockAreaReachTheWidgetBelow) {
    struct Below : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    auto* below = new Below;
    below->setParent(&screen);
    below->setGeometry(screen.rect());
    below->show();
    // A new child lies on top of its siblings. Without this it would cover the dock and take the
    // presses meant for the buttons.
    below->stackUnder(dock);
    kit_test::click(dock->main_button("rules"));
    kit_test::WindowPointer finger(&screen);
    finger.press(&screen, QPoint(300, 300));
    finger.release();
    EXPECT_EQ(below->presses, 1);
    // The item is looked up after the tap beside the menu, so that tap must have left the menu
    // open.
    finger.press(dock->item_button("ticket"), QPoint(5, 5));
    finger.release();
    // Still one: the button took this press and the widget below got none of it.
    EXPECT_EQ(below->presses, 1);
    EXPECT_EQ(chosen, std::vector<std::string>{"ticket"});
}

}  // namespace
