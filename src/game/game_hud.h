#pragma once

// What the game controller needs of the in-game HUD: the command signals the
// HUD raises when the player acts, and the displays the controller fills.
// The HUD lives in the interface layer below the controller, so the screen
// that hosts both hands the controller an adapter over its HUD; tests hand it
// a recording fake.
//
// Objects arrive as the HUD saw them and may have been sold or demolished
// since; the controller checks every one against the network before use.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/map_tool.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "transit/infrastructure.h"
#include "ui/hud/hud_commands.h"
#include "ui/hud/menu_locks.h"
#include "view/pointer_event.h"

class Bus;
class CityModel;
class Depot;
class District;
class MissionTracker;
class Stop;
class TransitLine;
class TransitNetwork;
struct DepotCandidate;
struct StopCandidate;

// The figures of a track, wire or switch plan that the build panel shows.
struct InfraPlanSummary {
    std::pair<std::int64_t, std::int64_t> counts;  // items to build, items to remove
    std::int64_t cost = 0;
    std::int64_t maintenance_change = 0;  // money per month
    double minutes = 0.0;
    std::string first_row;  // already translated; empty for none
};

class GameHud {
public:
    virtual ~GameHud() = default;

    // ---- Command signals ----
    // What the player asked for; declared once, by the HUD.
    virtual HudCommands& commands() = 0;

    // ---- Set-up ----
    virtual void setup(TransitNetwork& network) = 0;
    virtual void set_menu_locks(const MenuLocks& locks) = 0;
    virtual void show_mission(MissionTracker* tracker, TransitNetwork* network,
                              CityModel* city) = 0;

    // ---- Messages ----
    // The message is already translated; an important one is a warning.
    virtual void show_toast(const std::string& message, bool important) = 0;
    void show_toast(const std::string& message) { show_toast(message, false); }
    // Asks the player; the action runs only on yes.
    virtual void show_confirm(const std::string& message, std::function<void()> action) = 0;

    // ---- Tools and build panel ----
    virtual void show_tool(Tool tool, int kind) = 0;
    virtual void refresh_infra_controls(Infrastructure::Kind kind) = 0;
    virtual void show_stop_preview(const StopCandidate& candidate) = 0;
    virtual void show_depot_preview(const DepotCandidate& candidate) = 0;
    virtual void show_infra_plan(const InfraPlanSummary& plan) = 0;
    virtual void show_pending_line_count(std::int64_t count) = 0;
    virtual void show_construction(double progress, double minutes_left, bool done) = 0;
    virtual void show_map_buttons(Vec2 screen_point, bool confirm_enabled) = 0;
    virtual void hide_map_buttons() = 0;

    // ---- Information panel ----
    virtual void show_line_info(TransitLine& line) = 0;
    virtual void show_vehicle_info(Bus& vehicle) = 0;
    virtual void show_stop_info(Stop& stop) = 0;
    virtual void show_depot_info(Depot& depot) = 0;
    virtual void show_district_info(District& district) = 0;
    virtual void hide_info() = 0;
    virtual void refresh_info() = 0;

    // ---- Layers ----
    virtual void open_shop() = 0;
    virtual void refresh_game_menu() = 0;
    virtual void toggle_game_menu() = 0;
    virtual bool is_help_visible() const = 0;
    virtual void close_help() = 0;
    virtual void show_mission_result(MissionTracker& tracker, bool over) = 0;

protected:
    GameHud() = default;
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;
};
