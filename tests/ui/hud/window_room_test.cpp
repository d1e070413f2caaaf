// Every management window of the game at the screen sizes of a small laptop
// and a large phone, in both languages: it stands wholly on the screen below
// the top bar, whose buttons stay in reach, and its content is never squeezed
// below what it needs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <memory>
#include <string>

#include "ui/hud/hud.h"
#include "ui/hud/hud_windows.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

class WindowRoomTest : public FleetWindowFixture {
protected:
    void TearDown() override {
        windows.reset();
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    void make_hud(QSize screen) {
        windows.reset();
        hud = std::make_unique<Hud>(*state);
        hud->resize(screen);
        hud->show();
        hud->setup(*network);
        windows = std::make_unique<HudWindows>(*hud, *state, *network);
        QApplication::processEvents();
    }

    // Opens the window the way the game does and answers it.
    QWidget* open(const std::string& key, TransitLine& line) {
        hud->close_windows();
        if (key == "vehicles") {
            hud->open_vehicle_picker(&line, "add");
        } else if (key == "depot_vehicles") {
            hud->open_depot_vehicles(garage);
        } else {
            hud->open_window(key);
        }
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        return key == "loan" ? hud->node("LoanPanel") : hud->window(key);
    }

    std::unique_ptr<Hud> hud;
    std::unique_ptr<HudWindows> windows;
};

TEST_F(WindowRoomTest, EveryWindowFitsBelowTheTopBar) {
    TransitLine& line = add_line(VehicleType::BUS);
    buy(garage);
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const QSize screen : {QSize(1280, 720), QSize(1024, 600)}) {
            make_hud(screen);
            const int bar = hud->node("TopBar")->geometry().bottom();
            for (const char* key :
                 {"finance", "ticket", "maintenance", "news", "exchange", "satisfaction", "months",
                  "hr", "loan", "vehicles", "depot_vehicles"}) {
                SCOPED_TRACE(::testing::Message() << key << ", " << locale << ", " << screen.width()
                                                  << "x" << screen.height());
                QWidget* window = open(key, line);
                ASSERT_NE(window, nullptr);
                ASSERT_TRUE(window->isVisible());
                const QRect at = window->geometry();
                EXPECT_GT(at.top(), bar) << "covers the top bar";
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(at))
                    << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
                const QLayout* layout = window->layout();
                ASSERT_NE(layout, nullptr);
                const int needed = layout->hasHeightForWidth()
                                       ? layout->totalMinimumHeightForWidth(at.width())
                                       : layout->totalMinimumSize().height();
                EXPECT_GE(at.height(), needed) << "content squeezed";
                EXPECT_GE(at.width(), layout->totalMinimumSize().width()) << "content squeezed";
            }
        }
    }
}

}  // namespace
