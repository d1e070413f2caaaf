#pragma once

// Everything the HUD shows over the map besides its own frame: the
// management windows of the window table, the vehicle picker and the
// depot-vehicles window, the vehicle shop and the vehicle sheet popups, the
// premium shop, the help window, the build panel and the mission panel and
// result. Made once the network exists, put in their places in the HUD and
// wired to each other and to the HUD's command signals, so a window's request
// reaches the controller the same way a press on the map does.

#include <string>
#include <vector>

#include "platform/signal.h"

class BuildPanel;
class DepotVehiclesWindow;
class GameState;
class HelpWindow;
class Hud;
class MissionPanel;
class MissionResult;
class ShopPanel;
class TransitNetwork;
class VehiclePicker;
class VehicleShop;
class VehicleWindow;

class HudWindows {
public:
    // The HUD, the game state and the network outlive this object; the
    // windows belong to the HUD's widgets.
    HudWindows(Hud& hud, GameState& state, TransitNetwork& network);
    HudWindows(const HudWindows&) = delete;
    HudWindows& operator=(const HudWindows&) = delete;

    BuildPanel* build_panel() const { return _build_panel; }
    MissionPanel* mission_panel() const { return _mission_panel; }
    MissionResult* mission_result() const { return _mission_result; }

private:
    void _add_table_windows();
    void _add_fleet_windows();
    void _add_popups();
    void _add_shop();
    void _add_help();
    void _add_panels();

    Hud& _hud;
    GameState& _state;
    TransitNetwork& _network;
    BuildPanel* _build_panel = nullptr;
    MissionPanel* _mission_panel = nullptr;
    MissionResult* _mission_result = nullptr;
    VehiclePicker* _picker = nullptr;
    DepotVehiclesWindow* _depot_vehicles = nullptr;
    VehicleShop* _vehicle_shop = nullptr;
    VehicleWindow* _vehicle_sheet = nullptr;
    ShopPanel* _shop = nullptr;
    HelpWindow* _help = nullptr;
};
