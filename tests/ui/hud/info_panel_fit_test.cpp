// The information panel's column of controls: as high as its content where
// the screen has room, scrolling but never lower than its minimum where not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "city/district.h"
#include "transit/depot.h"
#include "ui/hud/hud.h"
#include "ui/hud/sheet_frame.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

// Shows depot, district and line sheets in a real Hud at several screen sizes and measures the
// information panel and its scroll area, "InfoScroll". Each measurement needs the same order: make
// the Hud, size and show it, connect it to the network, open a sheet, then let Qt finish its
// layout. The network, depot and line come from FleetWindowFixture, and the Hud is replaced for
// every screen size, so widget pointers are good only until the next one is made.
class InfoPanelFitTest : public FleetWindowFixture {
protected:
    // The Hud was built on the fixture's state and network, so it has to go before the base class
    // takes those down.
    void TearDown() override {
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    // The depot sheet has the tallest column: no rows, everything below.
    QScrollArea* depot_sheet_at(QSize screen) {
        // Assigning a new Hud destroys the previous one, along with the scroll area returned by an
        // earlier call.
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        hud->show_depot_info(network->depots().front());
        // One layout pass can post events for the next, so several rounds are run before anything
        // is measured.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // Gives null when no such child exists, which is why callers assert on the result first.
        return hud->findChild<QScrollArea*>("InfoScroll");
    }

    std::unique_ptr<Hud> hud;
};

TEST_F(InfoPanelFitTest, TheColumnTakesWhatItNeedsWhereThereIsRoom) {
    QScrollArea* scroll = depot_sheet_at({1920, 1080});
    ASSERT_NE(scroll, nullptr);
    // A scroll bar's maximum is the part of the content that does not fit into the viewport, so 0
    // means that all of it is visible.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing hidden below";
    const QWidget* panel = hud->node("InfoPanel");
    EXPECT_LT(panel->geometry().bottom(), 1080 - Hud::MARGIN);
}

TEST_F(InfoPanelFitTest, AColumnTallerThanTheScreenScrollsAndKeepsItsMinimum) {
    struct Case {
        int screen_height;
        bool at_minimum;  // the room left is below the minimum
    };
    // At 400 and 300 the column shrinks to the room left and the panel still ends on the screen.
    // At 270 and 240 that room is less than the minimum, so the column stops shrinking at exactly
    // SCROLL_MIN_HEIGHT.
    const Case cases[] = {{400, false}, {300, false}, {270, true}, {240, true}};
    for (const Case& c : cases) {
        QScrollArea* scroll = depot_sheet_at({1280, c.screen_height});
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << c.screen_height;
        EXPECT_GE(scroll->height(), Hud::SCROLL_MIN_HEIGHT) << c.screen_height;
        if (c.at_minimum) {
            EXPECT_EQ(scroll->height(), Hud::SCROLL_MIN_HEIGHT) << c.screen_height;
        } else {
            // Checked only for the taller screens, because a column held at its minimum may push
            // the panel past the bottom.
            EXPECT_LE(hud->node("InfoPanel")->geometry().bottom(), c.screen_height)
                << "to the bottom of the screen, not past it";
        }
    }
}

// A district has rows and no controls: the panel ends under its rows, with no
// strip of an empty column; a sheet with controls shown after it has its
// column back.
TEST_F(InfoPanelFitTest, ASheetWithoutControlsEndsUnderItsRows) {
    District district;
    district.area_name = "Old Town";
    for (const QSize screen : {QSize(1920, 1080), QSize(1024, 600)}) {
        // Packs both sides into one number for the failure message: 1920 by 1080 reads 19201080
        // and 1024 by 600 reads 10240600.
        SCOPED_TRACE(screen.width() * 10000 + screen.height());
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        hud->show_district_info(&district);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QWidget* panel = hud->node("InfoPanel");
        auto* scroll = hud->findChild<QScrollArea*>("InfoScroll");
        auto* body = hud->findChild<QLabel*>("InfoBody");
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(scroll->isVisible()) << "an empty column " << scroll->height() << " high";
        // QRect::bottom() is top + height - 1, the last row inside, so one is added to get the
        // edge: a top of 10 and a height of 20 give 29, and the rows end at 30.
        const int rows_bottom = body->geometry().bottom() + 1;
        // Without this check a collapsed, empty body could satisfy the comparison that follows.
        EXPECT_GT(body->height(), 0);
        // What remains under the rows has to be the layout's bottom margin and nothing else; a
        // hidden column that still took up space or spacing would break the equality.
        EXPECT_EQ(panel->height() - rows_bottom, panel->layout()->contentsMargins().bottom());

        // The same Hud is used on purpose: the column hidden for the district has to come back for
        // the next sheet. isVisible() is true only if every parent is shown too, hence the earlier
        // hud->show().
        hud->show_depot_info(network->depots().front());
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_TRUE(scroll->isVisible());
        EXPECT_GT(scroll->height(), SheetFrame::ACTION_HEIGHT);
    }
}

// A line's sheet on a small laptop's screen: the panel stands on the screen
// whole, below the top bar, and shows its last control whole without a scroll.
TEST_F(InfoPanelFitTest, TheLineSheetsLastRowIsInReachOnAShortScreen) {
    TransitLine& line = add_line(VehicleType::BUS);
    buy(garage);
    for (const QSize screen : {QSize(1024, 600), QSize(1280, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width() * 10000 + screen.height());
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        hud->show_line_info(network->shared_line(&line));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const QWidget* panel = hud->node("InfoPanel");
        auto* scroll = hud->findChild<QScrollArea*>("InfoScroll");
        ASSERT_NE(scroll, nullptr);
        // Rows count from 0, so on a screen 600 high the last one is 599.
        EXPECT_LE(panel->geometry().bottom(), screen.height() - 1) << "past the screen";
        // The scroll area's position is translated into the panel's coordinates, so that it can be
        // compared with panel->rect().
        const QRect column(scroll->mapTo(panel, QPoint(0, 0)), scroll->size());
        EXPECT_TRUE(panel->rect().contains(column)) << column.bottom() << " in " << panel->height();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the last row needs a scroll";
        EXPECT_GT(panel->y(), hud->node("TopBar")->geometry().bottom());
        // Has no effect when the maximum is 0, as expected above. If that check fails, the last
        // control is still judged at the end of the scroll range.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QWidget* last = nullptr;
        // Finds the control whose lower edge lies deepest in the content. Edges are compared in
        // the content widget's coordinates because the controls can have different parents; on a
        // tie the first one found stays.
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            // Hidden controls and those of zero height cannot be seen, so they must not count as
            // the last row.
            if (!w->isVisibleTo(scroll->widget()) || w->height() == 0) continue;
            const int bottom = w->mapTo(scroll->widget(), QPoint(0, w->height())).y();
            if (last == nullptr ||
                bottom > last->mapTo(scroll->widget(), QPoint(0, last->height())).y())
                last = w;
        }
        ASSERT_NE(last, nullptr);
        // Now in the viewport's coordinates, where a control that is cut off at any side falls
        // outside the rectangle.
        const QRect seen(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(seen))
            << seen.bottom() << " below " << scroll->viewport()->height();
    }
}

}  // namespace
