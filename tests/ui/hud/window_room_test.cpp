// Every management window of the game at the screen sizes of a small laptop
// and a large phone, in both languages: it stands wholly on the screen below
// the top bar, whose buttons stay in reach, and its content is never squeezed
// below what it needs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>

#include "ui/hud/hud.h"
#include "ui/hud/hud_windows.h"
#include "ui/hud/upgrade_dialog.h"
#include "ui/kit/popup_dialog.h"
#include "ui/windows/months_window.h"
#include "ui/windows/support/fleet_window_fixture.h"
#include "ui/windows/vehicle_sheet.h"
#include "ui/windows/vehicle_shop.h"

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

    // The part of a shown view the player sees as its window, in the HUD's
    // coordinates: a popup's panel, not the dimmer that covers the screen.
    QRect seen(QWidget* view) const {
        QWidget* panel = view;
        if (auto* popup = qobject_cast<PopupDialog*>(view)) panel = popup->panel();
        return QRect(panel->mapTo(hud.get(), QPoint(0, 0)), panel->size());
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

// The views that open over everything (the help, the game menu, the premium
// shop, a mission's result) and the vehicle popups leave the top bar in sight
// as the windows do, and stand on the screen whole.
TEST_F(WindowRoomTest, PausingViewsAndPopupsStayBelowTheTopBar) {
    Bus* bus = &buy(garage);
    struct View {
        const char* name;
        std::function<QWidget*()> open;
        std::function<void()> close;
    };
    const std::vector<View> views = {
        {"help",
         [this] {
             hud->open_help("build");
             return hud->node("HelpWindow");
         },
         [this] { hud->close_help(); }},
        {"game menu",
         [this] {
             hud->toggle_game_menu();
             return hud->node("GameMenu");
         },
         [this] { hud->close_game_menu(); }},
        {"premium shop",
         [this] {
             hud->open_shop();
             return hud->node("ShopPanel");
         },
         [this] { hud->close_shop(); }},
        {"mission result",
         [this] {
             hud->show_mission_result({});
             return hud->node("MissionResult");
         },
         [this] { hud->hide_mission_result(); }},
        {"vehicle shop",
         [this] {
             auto* shop = hud->findChild<VehicleShop*>("VehicleShop");
             shop->open_for(garage, VehicleType::BUS);
             return static_cast<QWidget*>(shop);
         },
         [this] { hud->findChild<VehicleShop*>("VehicleShop")->close(); }},
        {"vehicle sheet",
         [this, bus] {
             auto* sheet = hud->findChild<VehicleWindow*>("VehicleSheet");
             sheet->open_for(bus);
             return static_cast<QWidget*>(sheet);
         },
         [this] { hud->findChild<VehicleWindow*>("VehicleSheet")->close(); }},
        {"depot upgrade",
         [this] {
             hud->open_depot_upgrade(garage);
             return static_cast<QWidget*>(hud->upgrade_dialog()->dialog());
         },
         [this] { hud->upgrade_dialog()->dialog()->close(); }},
    };
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const QSize screen : {QSize(1280, 720), QSize(1024, 600)}) {
            make_hud(screen);
            const int bar = hud->node("TopBar")->geometry().bottom();
            for (const View& view : views) {
                SCOPED_TRACE(::testing::Message() << view.name << ", " << locale << ", "
                                                  << screen.width() << "x" << screen.height());
                QWidget* shown = view.open();
                for (int i = 0; i < 3; ++i) QApplication::processEvents();
                ASSERT_NE(shown, nullptr);
                ASSERT_TRUE(shown->isVisible());
                const QRect at = seen(shown);
                EXPECT_GT(at.top(), bar) << "covers the top bar";
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(at))
                    << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
                view.close();
            }
        }
    }
}

// The all-months table on a short screen: its rows scroll down and its month
// columns sideways under one finger that starts on a figure.
TEST_F(WindowRoomTest, TheMonthsTableFollowsAFingerBothWaysOnAShortScreen) {
    state->history.clear();
    for (int m = 1; m <= 12; ++m) {
        auto record = std::make_shared<MonthRecord>(2026, m);
        record->add_income(MonthRecord::TICKETS, 1000 * m);
        state->history.push_back(record);
    }
    make_hud(QSize(1024, 600));
    hud->open_window("months");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto* months = dynamic_cast<MonthsWindow*>(hud->window("months"));
    ASSERT_NE(months, nullptr);
    ASSERT_TRUE(months->isVisible());
    QScrollArea* columns = months->month_scroll();
    QScrollArea* rows = nullptr;
    for (QWidget* up = columns->parentWidget(); up != nullptr && rows == nullptr;
         up = up->parentWidget())
        rows = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(rows, nullptr);
    // The running month's figures change while the table is shown, which
    // builds its cells again.
    state->current_month->add_income(MonthRecord::TICKETS, 2500);
    kit_test::run_frames(0.6);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 40) << "the rows all fit: nothing to drag";
    columns->horizontalScrollBar()->setValue(200);
    rows->verticalScrollBar()->setValue(0);

    kit_test::WindowPointer finger(hud.get());
    finger.press(columns->viewport(), columns->viewport()->rect().center());
    finger.move_by(QPointF(30, -20));
    finger.move_by(QPointF(30, -20));
    finger.release();
    EXPECT_EQ(rows->verticalScrollBar()->value(), 40);
    EXPECT_EQ(columns->horizontalScrollBar()->value(), 140);
    // The figures stay level with their captions.
    EXPECT_EQ(columns->verticalScrollBar()->value(), 0);
}

}  // namespace
