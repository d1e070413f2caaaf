// The information panel's column of controls: as high as its content where
// the screen has room, scrolling but never lower than its minimum where not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "transit/depot.h"
#include "ui/hud/hud.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

class InfoPanelFitTest : public FleetWindowFixture {
protected:
    void TearDown() override {
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    // The depot sheet has the tallest column: no rows, everything below.
    QScrollArea* depot_sheet_at(QSize screen) {
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        hud->show_depot_info(network->depots().front());
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        return hud->findChild<QScrollArea*>("InfoScroll");
    }

    std::unique_ptr<Hud> hud;
};

TEST_F(InfoPanelFitTest, TheColumnTakesWhatItNeedsWhereThereIsRoom) {
    QScrollArea* scroll = depot_sheet_at({1920, 1080});
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing hidden below";
    const QWidget* panel = hud->node("InfoPanel");
    EXPECT_LT(panel->geometry().bottom(), 1080 - Hud::MARGIN);
}

TEST_F(InfoPanelFitTest, AColumnTallerThanTheScreenScrollsAndKeepsItsMinimum) {
    struct Case {
        int screen_height;
        bool at_minimum;  // the room left is below the minimum
    };
    const Case cases[] = {{400, false}, {300, true}, {240, true}};
    for (const Case& c : cases) {
        QScrollArea* scroll = depot_sheet_at({1280, c.screen_height});
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << c.screen_height;
        EXPECT_GE(scroll->height(), Hud::SCROLL_MIN_HEIGHT) << c.screen_height;
        if (c.at_minimum) {
            EXPECT_EQ(scroll->height(), Hud::SCROLL_MIN_HEIGHT) << c.screen_height;
        } else {
            EXPECT_LE(hud->node("InfoPanel")->geometry().bottom(), c.screen_height)
                << "to the bottom of the screen, not past it";
        }
    }
}

}  // namespace
