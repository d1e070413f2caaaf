/*
 * Creates the HUD's windows, panels and popups in one pass from the constructor, hands them over
 * to the HUD and connects their signals. A request from a window then takes one of three ways: it
 * is emitted again as a HUD signal, it calls a HUD method such as open_shop or show_toast, or it
 * opens or refreshes another window made here. The pointers kept as members are what the later
 * steps and the handlers use to reach windows made earlier.
 */
#include "ui/hud/hud_windows.h"

#include "ui/help/help_window.h"
#include "ui/hud/hud.h"
#include "ui/menu/build_panel.h"
#include "ui/menu/mission_panel.h"
#include "ui/menu/mission_result.h"
#include "ui/windows/depot_vehicles_window.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/fare_window.h"
#include "ui/windows/finance_window.h"
#include "ui/windows/loan_panel.h"
#include "ui/windows/maintenance_window.h"
#include "ui/windows/months_window.h"
#include "ui/windows/news_window.h"
#include "ui/windows/premium_shop.h"
#include "ui/windows/satisfaction_window.h"
#include "ui/windows/staff_window.h"
#include "ui/windows/vehicle_picker.h"
#include "ui/windows/vehicle_sheet.h"
#include "ui/windows/vehicle_shop.h"

HudWindows::HudWindows(Hud& hud, GameState& state, TransitNetwork& network)
    : _hud(hud), _state(state), _network(network) {
    _add_panels();
    _add_table_windows();
    _add_fleet_windows();
    // Must come after _add_fleet_windows: it connects to _depot_vehicles, which is still null
    // until that step has run.
    _add_popups();
    _add_shop();
    _add_help();
}

void HudWindows::_add_panels() {
    _build_panel = new BuildPanel();
    _hud.set_build_panel(_build_panel);
    // Qt does not show an explicitly hidden child along with its parent, so the panel stays closed
    // until something shows it.
    _build_panel->hide();
    // Confirm and close are only passed on as HUD signals; neither handler touches the panel
    // itself.
    QObject::connect(_build_panel, &BuildPanel::confirm_pressed, &_hud,
                     [this] { _hud.build_confirmed.emit(); });
    QObject::connect(_build_panel, &BuildPanel::close_pressed, &_hud,
                     [this] { _hud.build_closed.emit(); });

    _mission_panel = new MissionPanel(_state);
    _hud.set_mission_panel(_mission_panel, [this] { _mission_panel->refresh(); });
    QObject::connect(_mission_panel, &MissionPanel::closed, &_hud, [this] {
        // The toggle works both ways, so without this test a close signal from an already hidden
        // panel would open it again. isHidden() looks at the panel's own flag, not at whether its
        // parents are on screen.
        if (!_mission_panel->isHidden()) _hud.toggle_mission_panel();
    });
    _mission_result = new MissionResult(_state);
    _hud.set_mission_result(_mission_result);
    QObject::connect(_mission_result, &MissionResult::continue_pressed, &_hud,
                     [this] { _hud.hide_mission_result(); });
    QObject::connect(_mission_result, &MissionResult::restart_pressed, &_hud,
                     [this] { _hud.restart_mission_pressed.emit(); });
    QObject::connect(_mission_result, &MissionResult::menu_pressed, &_hud,
                     [this] { _hud.main_menu_pressed.emit(); });
}

void HudWindows::_add_table_windows() {
    const auto& help = Hud::WINDOW_HELP();
    // These locals let the factories below capture the game state and the network directly instead
    // of this object. Capturing a reference binds to the object behind it, so a factory can still
    // be used after this function has returned.
    GameState& state = _state;
    TransitNetwork& network = _network;
    GameWindow* finance = _hud.add_window(
        "finance", [&state](QWidget* p) { return new FinanceWindow(state, p); }, "FinancePanel",
        help.at("finance"));
    _hud.add_window(
        "ticket", [&state](QWidget* p) { return new TicketPanel(state, p); }, "TicketPanel",
        help.at("ticket"));
    _hud.add_window(
        "maintenance", [&network](QWidget* p) { return new MaintenancePanel(network, p); },
        "MaintenancePanel", help.at("maintenance"));
    _hud.add_window(
        "news", [&state](QWidget* p) { return new NewsPanel(state, p); }, "NewsPanel",
        help.at("news"));
    GameWindow* exchange = _hud.add_window(
        "exchange", [&state](QWidget* p) { return new ExchangePanel(state, p); }, "ExchangePanel",
        help.at("exchange"));
    _hud.add_window(
        "satisfaction",
        [&state, &network](QWidget* p) { return new SatisfactionPanel(state, network, p); },
        "SatisfactionPanel", help.at("satisfaction"));
    _hud.add_window(
        "months", [&state](QWidget* p) { return new MonthsWindow(state, p); }, "MonthsPanel",
        help.at("months"));
    // Unlike the windows above, this one is added without a help entry.
    _hud.add_window(
        "hr", [&state, &network](QWidget* p) { return new StaffPanel(state, network, p); },
        "StaffPanel");
    // Built here directly rather than by a factory, and added through add_panel_window, so its top
    // limit and its closing are wired by hand below.
    auto* loan = new LoanPanel(state);
    _hud.add_panel_window("loan", loan, "LoanPanel");
    // Stored as a function, so the top of the window room is worked out when asked for, not fixed
    // at the value it has during start-up.
    loan->kept_top = [hud = &_hud] { return hud->window_room().top(); };
    // Closing just hides the panel, and the same object serves the next opening.
    QObject::connect(loan, &LoanPanel::closed, loan, &QWidget::hide);

    // static_cast checks nothing at run time; it holds because the "finance" factory above makes a
    // FinanceWindow. Change the factory's type and this cast together, and likewise for "exchange"
    // below. The "months" key has to match the one used in add_window.
    QObject::connect(static_cast<FinanceWindow*>(finance), &FinanceWindow::months_requested, &_hud,
                     [this] { _hud.open_window_over("months"); });
    auto* exchange_panel = static_cast<ExchangePanel*>(exchange);
    QObject::connect(exchange_panel, &ExchangePanel::shop_requested, &_hud,
                     [this] { _hud.open_shop(); });
    QObject::connect(exchange_panel, &ExchangePanel::message, &_hud,
                     [this](const QString& text) { _hud.show_toast(text.toStdString()); });
}

void HudWindows::_add_fleet_windows() {
    TransitNetwork* network = &_network;
    // Kept as a member because the two handlers below bring this window back to the front.
    _picker = static_cast<VehiclePicker*>(_hud.add_window(
        "vehicles", [network](QWidget* p) { return new VehiclePicker(network, p); },
        "VehiclePicker", Hud::WINDOW_HELP().at("vehicles")));
    // The picker is raised after the signal has been emitted, so anything put in front of it
    // during the emit does not stay there. Unassigning keeps the same order.
    QObject::connect(_picker, &VehiclePicker::assign_requested, &_hud,
                     [this](Bus* bus, TransitLine* line) {
                         _hud.vehicle_assign_pressed.emit(bus, line);
                         _hud.bring_to_front(_picker);
                     });
    QObject::connect(_picker, &VehiclePicker::unassign_requested, &_hud, [this](Bus* bus) {
        _hud.vehicle_unassign_pressed.emit(bus);
        _hud.bring_to_front(_picker);
    });
    // The window is only stored here; its signals are connected in _add_popups, once the shop and
    // the sheet they open exist.
    _depot_vehicles = static_cast<DepotVehiclesWindow*>(_hud.add_window(
        "depot_vehicles", [network](QWidget* p) { return new DepotVehiclesWindow(network, p); },
        "DepotVehicles", Hud::WINDOW_HELP().at("depot_vehicles")));
}

void HudWindows::_add_popups() {
    _vehicle_shop = new VehicleShop(&_hud, _state, &_network);
    _vehicle_shop->setObjectName("VehicleShop");
    QObject::connect(_vehicle_shop, &VehicleShop::buy_requested, &_hud,
                     [this](Depot* depot, const std::string& model) {
                         _hud.depot_buy_pressed.emit(depot, model);
                     });
    QObject::connect(_vehicle_shop, &VehicleShop::premium_shop_requested, &_hud,
                     [this] { _hud.open_shop(); });
    // The popups leave the top bar in sight, as the windows do.
    const auto kept_top = [hud = &_hud] { return hud->window_room().top(); };
    _vehicle_shop->kept_top = kept_top;
    // The confirm dialog carries its own limit, so setting the shop's alone would leave the dialog
    // without this one.
    _vehicle_shop->confirm_dialog->kept_top = kept_top;

    _vehicle_sheet = new VehicleWindow(&_hud, &_network);
    _vehicle_sheet->setObjectName("VehicleSheet");
    _vehicle_sheet->kept_top = kept_top;
    // The same rows as the information panel's vehicle sheet.
    _vehicle_sheet->rows_provider = [this](const Bus& bus) { return _hud.vehicle_rows(bus); };
    VehicleWindow* sheet = _vehicle_sheet;
    // Emit first, refresh second: the other way round the sheet would redraw the bus as it was
    // before the request. The unassign and assign handlers follow the same order.
    QObject::connect(sheet, &VehicleWindow::maintenance_requested, &_hud, [this, sheet](Bus* b) {
        _hud.vehicle_maintenance_pressed.emit(b);
        sheet->refresh();
    });
    QObject::connect(sheet, &VehicleWindow::unassign_requested, &_hud, [this, sheet](Bus* b) {
        _hud.vehicle_unassign_pressed.emit(b);
        sheet->refresh();
    });
    QObject::connect(sheet, &VehicleWindow::assign_requested, &_hud,
                     [this, sheet](Bus* b, TransitLine* l) {
                         _hud.vehicle_assign_pressed.emit(b, l);
                         sheet->refresh();
                     });
    QObject::connect(sheet, &VehicleWindow::sell_requested, &_hud,
                     [this](Bus* b) { _hud.vehicle_sell_pressed.emit(b); });
    QObject::connect(sheet, &VehicleWindow::line_requested, &_hud, [this, sheet](TransitLine* l) {
        // Closed before the request goes out, so that the sheet does not stay open over what is
        // shown for the line.
        sheet->close();
        _hud.line_info_requested.emit(l);
    });

    // From the depot's list a chosen vehicle opens the sheet, and a shop request opens the vehicle
    // shop for that depot and vehicle type.
    QObject::connect(_depot_vehicles, &DepotVehiclesWindow::vehicle_chosen, &_hud,
                     [this](Bus* bus) { _vehicle_sheet->open_for(bus); });
    QObject::connect(
        _depot_vehicles, &DepotVehiclesWindow::shop_requested, &_hud,
        [this](Depot* depot, VehicleType type) { _vehicle_shop->open_for(depot, type); });
    QObject::connect(_depot_vehicles, &DepotVehiclesWindow::line_requested, &_hud,
                     [this](TransitLine* line) { _hud.line_info_requested.emit(line); });

    // An action on the panel's object refreshes the fleet windows shown with it.
    _hud.add_info_follower([this] {
        // Each window is tested on its own and skipped while closed. With the depot list and the
        // sheet open but the shop closed, the first and the third are refreshed.
        if (!_depot_vehicles->isHidden()) _depot_vehicles->refresh();
        if (_vehicle_shop->is_open()) _vehicle_shop->refresh();
        if (_vehicle_sheet->is_open()) _vehicle_sheet->refresh();
    });
}

void HudWindows::_add_shop() {
    _shop = new ShopPanel(_state);
    _hud.set_shop_panel(_shop);
    // Closing goes through the HUD, which was given this panel above, rather than hiding the panel
    // directly.
    QObject::connect(_shop, &ShopPanel::closed, &_hud, [this] { _hud.close_shop(); });
    QObject::connect(_shop, &ShopPanel::message, &_hud,
                     [this](const QString& text) { _hud.show_toast(text.toStdString()); });
    QObject::connect(_shop, &ShopPanel::exchange_requested, &_hud, [this] {
        // The counterpart of the exchange window's shop request: the shop is closed first, then
        // the exchange window opens under the key it was added with in _add_table_windows.
        _hud.close_shop();
        _hud.open_window("exchange");
    });
}

void HudWindows::_add_help() {
    _help = new HelpWindow();
    HelpWindow* help = _help;
    // The HUD receives two callbacks along with the window: one opens it at a given topic, the
    // other clears its history. Both capture the window pointer itself, not this object.
    _hud.set_help_window(help,
                         Hud::HelpHooks{[help](const std::string& topic) { help->open(topic); },
                                        [help] { help->clear_history(); }});
    QObject::connect(help, &HelpWindow::closed, &_hud, [this] { _hud.close_help(); });
}
