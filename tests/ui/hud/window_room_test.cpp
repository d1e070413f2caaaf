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
#include "ui/hud/menu_dock.h"
#include "ui/hud/upgrade_dialog.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/popup_dialog.h"
#include "ui/menu/build_panel.h"
#include "ui/windows/loan_panel.h"
#include "ui/windows/months_window.h"
#include "ui/windows/support/fleet_window_fixture.h"
#include "ui/windows/vehicle_sheet.h"
#include "ui/windows/vehicle_shop.h"

namespace {

// The least height a window's content takes at that width.
int least_height(const QLayout& layout, int width) {
    return layout.hasHeightForWidth() ? layout.totalMinimumHeightForWidth(width)
                                      : layout.totalMinimumSize().height();
}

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

    // A loan at the first bank that lends, as the bank window would take it.
    std::int64_t take_loan() {
        if (state->banking.offers.empty()) {
            LoanOffer offer;
            offer.id = 901;
            offer.bank = "KAVEN";
            offer.kind = "fixed";
            offer.margin = 2.0;
            offer.min_months = 6;
            offer.max_months = 36;
            offer.max_amount = 1'000'000;
            state->banking.offers.push_back(offer);
        }
        const LoanOffer& offer = state->banking.offers.front();
        const std::optional<Loan> loan =
            state->banking.take(offer.id, 100'000, std::max<std::int64_t>(offer.min_months, 12));
        EXPECT_TRUE(loan.has_value()) << "the bank lent nothing";
        return loan ? loan->id : -1;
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
                EXPECT_GE(at.height(), least_height(*layout, at.width())) << "content squeezed";
                EXPECT_GE(at.width(), layout->totalMinimumSize().width()) << "content squeezed";
            }
        }
    }
}

// On a small laptop's screen the wide windows stand between the staff chips
// and the menu's column, so neither dock is covered; where there is room they
// keep the middle of the screen.
TEST_F(WindowRoomTest, WideWindowsLeaveBothDocksUncovered) {
    TransitLine& line = add_line(VehicleType::BUS);
    for (const QSize screen : {QSize(1024, 600), QSize(1280, 720), QSize(1920, 1080)}) {
        make_hud(screen);
        std::vector<QRect> docks;
        for (KitButton* chip : hud->node("StatusDock")->findChildren<KitButton*>())
            docks.emplace_back(chip->mapTo(hud.get(), QPoint(0, 0)), chip->size());
        for (const MenuDock::Item& menu : MenuDock::MENUS()) {
            const KitButton* button = hud->menu_dock()->main_button(menu.id);
            ASSERT_NE(button, nullptr);
            docks.emplace_back(button->mapTo(hud.get(), QPoint(0, 0)), button->size());
        }
        ASSERT_GT(docks.size(), 4u);
        for (const char* key : {"news", "exchange", "finance", "satisfaction"}) {
            SCOPED_TRACE(::testing::Message()
                         << key << ", " << screen.width() << "x" << screen.height());
            const QRect at = open(key, line)->geometry();
            for (const QRect& dock : docks) EXPECT_FALSE(at.intersects(dock));
            if (screen.width() >= 1280) {
                EXPECT_LE(std::abs(at.center().x() - screen.width() / 2), 1);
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
        {"loan prepayment",
         [this] {
             auto* loans = hud->findChild<LoanPanel*>("LoanPanel");
             loans->open_prepay(take_loan());
             return static_cast<QWidget*>(loans->prepay_dialog());
         },
         [this] { hud->findChild<LoanPanel*>("LoanPanel")->prepay_dialog()->close(); }},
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
                // A short popup stands in the middle of the room the bar leaves,
                // not of the whole screen, as the windows do.
                if (auto* popup = qobject_cast<PopupDialog*>(shown);
                    popup != nullptr && at.height() < hud->window_room().height() - 40) {
                    EXPECT_NEAR(at.center().y(), hud->window_room().center().y(), 12);
                }
                view.close();
            }
        }
    }
}

// A toast that comes while a window is open leaves the window's title in
// sight, on a big screen and on a short one where the windows reach the bar;
// with nothing open it stands below the top bar, in the middle.
TEST_F(WindowRoomTest, AToastLeavesTheOpenWindowsTitleInSight) {
    TransitLine& line = add_line(VehicleType::BUS);
    buy(garage);
    const std::string message = "Loan taken: 500,000 Ft for 12 months from the bank.";
    for (const QSize screen : {QSize(1920, 1080), QSize(1024, 600)}) {
        make_hud(screen);
        hud->show_toast(message);
        QWidget* toast = hud->node("Toast");
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->y(), hud->node("TopBar")->height() + 24);
        EXPECT_NEAR(toast->geometry().center().x(), screen.width() / 2, 2);
        EXPECT_EQ(toast->findChild<QLabel*>("ToastLabel")->height(),
                  toast->findChild<QLabel*>("ToastLabel")->fontMetrics().height())
            << "a short message keeps to one line";
        for (const char* key : {"finance", "ticket", "news", "months", "vehicles"}) {
            SCOPED_TRACE(::testing::Message()
                         << key << ", " << screen.width() << "x" << screen.height());
            auto* window = dynamic_cast<GameWindow*>(open(key, line));
            ASSERT_NE(window, nullptr);
            hud->show_toast(message);
            const QRect title(window->title_label->mapTo(hud.get(), QPoint(0, 0)),
                              window->title_label->size());
            EXPECT_FALSE(toast->geometry().intersects(title))
                << "toast at " << toast->y() << ", title at " << title.y();
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(toast->geometry()));
        }
    }
}

// The vehicle picker and the depot's vehicles window stand beside the
// information panel where the screen has room for both; a narrower screen
// gets the window over the whole panel and opaque, never over half of it
// with the panel's texts showing through.
TEST_F(WindowRoomTest, SideWindowsStandBesideTheInfoPanelOrCoverItWhole) {
    TransitLine& line = add_line(VehicleType::BUS);
    buy(garage);
    for (const QSize screen : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600)}) {
        make_hud(screen);
        for (const char* key : {"vehicles", "depot_vehicles"}) {
            SCOPED_TRACE(::testing::Message()
                         << key << ", " << screen.width() << "x" << screen.height());
            if (std::string(key) == "vehicles") {
                hud->show_line_info(network->shared_line(&line));
            } else {
                hud->show_depot_info(network->depots().front());
            }
            auto* window = qobject_cast<KitPanel*>(open(key, line));
            ASSERT_NE(window, nullptr);
            kit_test::run_frames(0.1);
            const QRect panel = hud->node("InfoPanel")->geometry();
            ASSERT_TRUE(hud->node("InfoPanel")->isVisible());
            const QRect at = window->geometry();
            EXPECT_GE(at.left(), 8);
            if (screen.width() >= 1280) {
                EXPECT_FALSE(at.intersects(panel)) << "room enough beside the panel";
            }
            if (at.intersects(panel)) {
                EXPECT_LE(at.left(), panel.left());
                EXPECT_GE(at.right(), panel.right()) << "half of the panel sticks out";
                EXPECT_DOUBLE_EQ(window->box().color.a, 1.0) << "the panel shows through";
                // The panel's sheet built again after an action (a purchase)
                // leaves the window in front.
                hud->refresh_info();
                QApplication::processEvents();
                QWidget* top = hud->childAt(at.intersected(panel).center());
                EXPECT_TRUE(top == window || window->isAncestorOf(top)) << "the panel came over it";
            } else {
                EXPECT_LT(window->box().color.a, 1.0) << "the window's own look";
            }
        }
    }
}

// A stop's preview fills the build panel with its figures; on a short screen
// the panel then stands beside the staff chips and the news button instead of
// over them, and grows back to its corner when there is room.
TEST_F(WindowRoomTest, TheBuildPanelLeavesTheStatusDockInSight) {
    for (const QSize screen : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(::testing::Message() << screen.width() << "x" << screen.height());
        make_hud(screen);
        auto* panel = qobject_cast<BuildPanel*>(hud->build_panel());
        ASSERT_NE(panel, nullptr);
        panel->open("bus", ::tr("STOP_NEW_BUS"), ::tr("HUD_STOP_HINT"));
        panel->set_info(
            "Malom utca\nReaches 7 homes and 8 workplaces\nExpected passengers: 29 a "
            "day\nUpkeep: 896 Ft a month\nBuild time: 2 h");
        panel->set_confirm("Build: 10,690 Ft", true);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const QRect at = panel->geometry();
        EXPECT_GT(at.top(), hud->node("TopBar")->geometry().bottom()) << "covers the top bar";
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(at));
        QWidget* dock = hud->node("StatusDock");
        for (KitButton* chip : dock->findChildren<KitButton*>()) {
            const QRect chip_at(chip->mapTo(hud.get(), QPoint(0, 0)), chip->size());
            EXPECT_FALSE(at.intersects(chip_at)) << chip->objectName().toStdString();
        }
        // A tall screen keeps the panel in its corner.
        if (screen.height() >= 720) {
            EXPECT_EQ(at.left(), Hud::MARGIN);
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

// A side window stands wholly on the screen beside the panel, whatever the
// screen: a short one (a 2600 x 1500 screen at double scale is 1300 x 750)
// gets it shorter, its list scrolling, never running off the bottom.
TEST_F(WindowRoomTest, SideWindowsStayWhollyOnTheScreen) {
    // A depot serving many lines: its filter row wraps into several.
    TransitLine& line = add_line(VehicleType::BUS);
    for (int i = 0; i < 11 && garage->free_capacity() > 0; ++i)
        lined(add_line(VehicleType::BUS, "", 0.05 * i, 0.05 * i + 0.4));
    while (network->purchase_vehicle(garage, "bus_solo") != nullptr) {
    }
    for (const char* locale : {"en", "hu"})
        for (const QSize screen :
             {QSize(1920, 1080), QSize(1300, 750), QSize(1280, 720), QSize(1024, 600)}) {
            language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
            make_hud(screen);
            for (const char* key : {"vehicles", "depot_vehicles"}) {
                SCOPED_TRACE(::testing::Message() << key << ", " << locale << ", " << screen.width()
                                                  << "x" << screen.height());
                if (std::string(key) == "vehicles") {
                    hud->show_line_info(network->shared_line(&line));
                } else {
                    hud->show_depot_info(network->depots().front());
                }
                QWidget* window = open(key, line);
                ASSERT_NE(window, nullptr);
                kit_test::run_frames(0.5);
                const QRect at = window->geometry();
                EXPECT_TRUE(hud->window_room().contains(at))
                    << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in "
                    << hud->window_room().height();
                const QLayout* layout = window->layout();
                ASSERT_NE(layout, nullptr);
                EXPECT_GE(at.height(), least_height(*layout, at.width())) << "content squeezed";
            }
        }
}

}  // namespace
