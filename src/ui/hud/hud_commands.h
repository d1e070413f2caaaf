#pragma once

// The command signals of the in-game HUD: how a player's press leaves the
// interface for the game controller. Declared once here; the HUD raises them
// and the controller connects to them (through its view of the HUD).
//
// Objects go out as the HUD saw them; they may be gone by the time the
// controller acts, so it checks each against the network first.

#include <cstdint>
#include <string>

#include "platform/signal.h"
#include "transit/infrastructure.h"
#include "view/pointer_event.h"

class Bus;
class Depot;
class Stop;
class TransitLine;

struct HudCommands {
    Signal<PointerEvent> map_input;
    Signal<std::string> build_chosen;  // build id
    Signal<> build_confirmed;
    Signal<> build_closed;
    Signal<Bus*> vehicle_maintenance_pressed;
    Signal<Bus*> vehicle_unassign_pressed;
    Signal<Bus*, TransitLine*> vehicle_assign_pressed;
    Signal<Bus*> vehicle_sell_pressed;
    Signal<Depot*, std::string> depot_buy_pressed;         // model id
    Signal<Depot*, std::int64_t> depot_mechanics_changed;  // +1 or -1
    Signal<Depot*> depot_upgrade_pressed;
    Signal<Depot*> depot_info_requested;
    Signal<Depot*> delete_depot_pressed;
    Signal<TransitLine*> delete_line_pressed;
    Signal<Stop*> delete_stop_pressed;
    Signal<TransitLine*, std::string> rename_line_requested;
    Signal<TransitLine*> edit_route_pressed;
    Signal<TransitLine*, bool> line_spacing_toggled;
    Signal<TransitLine*> line_info_requested;
    Signal<Stop*> upgrade_stop_pressed;
    Signal<Stop*, bool> speed_up_pressed;  // true: pay with diamonds
    Signal<> info_closed;
    Signal<Infrastructure::Kind> infra_tab_chosen;
    Signal<Infrastructure::TrackChoice> track_choice_chosen;
    Signal<bool> infra_demolish_chosen;  // true: removal mode
    Signal<std::string> save_slot_pressed;
    Signal<std::string> load_slot_pressed;
    Signal<> main_menu_pressed;
    Signal<> restart_mission_pressed;
};
