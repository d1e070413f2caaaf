#pragma once

// The controller of one played game, from the switch to the game scene until
// the player leaves it or the scene is rebuilt: it reads the start request,
// sets the world up, restores a save, runs the frame loop, writes the
// autosave, keeps the map tool and the selection, and turns the HUD's command
// signals and the world's events into network operations and toasts.
//
// The screen that hosts the game owns the controller and its HUD, draws the
// world through the controller's camera and calls `frame` once a frame. A
// rebuild of the scene (a loaded slot, a restarted mission) and the way back
// to the main menu are asked of the host through signals and take effect
// after the current frame; from then on the controller does nothing more.
//
// The operations are grouped in one file each by topic: start-up, the frame
// loop and the game commands (game.cpp); tools, taps and selection
// (game_tools.cpp, with one object per map tool in game/tools/); the
// command handlers (game_commands.cpp); the world's events
// (game_events.cpp); demolishing depots (game_building.cpp).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/start_request.h"
#include "game/game_hud.h"
#include "game/map_tool.h"
#include "game/selection.h"
#include "game/tools/browse_tool.h"
#include "game/tools/depot_tool.h"
#include "game/tools/infra_tool.h"
#include "game/tools/line_tool.h"
#include "game/tools/map_tool.h"
#include "game/tools/route_tool.h"
#include "game/tools/stop_tool.h"
#include "platform/signal.h"
#include "transit/transit_network.h"
#include "view/map_camera.h"
#include "view/vehicle_bubbles.h"
#include "world/world.h"
#include "world/world_save_context.h"

class GameState;
class MissionTracker;
class NetworkMissionWorld;
class Profile;

class Game {
public:
    static constexpr double START_ZOOM = 0.9;

    // Pick distances in screen pixels; divided by the zoom they give map pixels.
    static constexpr double STOP_PICK_DISTANCE = 40.0;
    static constexpr double DEPOT_PICK_MARGIN = 10.0;
    static constexpr double BUS_PICK_DISTANCE = 28.0;
    static constexpr double LINE_PICK_DISTANCE = 20.0;
    static constexpr double WAYPOINT_PICK_DISTANCE = 30.0;
    static constexpr double ROUTE_GRAB_DISTANCE = 26.0;
    static constexpr double INFRA_PICK_DISTANCE = 30.0;
    static constexpr double SWITCH_PICK_FACTOR = 1.5;

    // Stop markers grow when zoomed out, up to twice their size.
    static constexpr double MAX_MARKER_SCALE = 2.0;

    // The scene must be built again from the start request now in the game state.
    Signal<> reload_requested;
    // The player leaves for the main menu.
    Signal<> main_menu_requested;

    // The game state, the profile and the HUD outlive the controller. A seed
    // fixes the network's generators (tests); without one they are random.
    Game(GameState& state, Profile& profile, GameHud& hud, std::filesystem::path asset_root,
         std::optional<std::uint64_t> network_seed = std::nullopt);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    virtual ~Game();

    // ---- Start-up, the frame and the application (game.cpp) ----

    // Takes the start request and starts the game it asks for. False when the
    // map cannot be read (`load_error` says why); the controller then stays idle.
    bool start();
    bool is_ready() const { return _ready; }
    const std::string& load_error() const { return _load_error; }
    // One frame of real time, whatever the game speed.
    void frame(double real_seconds);
    // The drawing scale of stop markers and depot badges for the camera's
    // zoom, followed once a frame: markers keep their screen size when the
    // map is zoomed out, up to MAX_MARKER_SCALE. The scene hands it to the map view.
    double marker_scale() const { return _marker_scale; }

    void close_requested();     // the window is about to close
    void application_paused();  // the application went to the background
    void back_requested();      // the system back button

    // ---- Game commands (game.cpp) ----
    void save_to_slot(std::string_view slot);
    void load_slot(std::string_view slot);
    void leave_to_main_menu();
    void restart_mission();
    // The autosave, unless the company is bankrupt or the scene is being left.
    bool write_autosave();
    // Gold or diamonds were just spent on something in this game: the profile
    // is on disk already, so the game is autosaved too, lest a game killed
    // before the next morning keep the payment and lose what it bought.
    void secure_premium_spend();

    // ---- Tools and selection (game_tools.cpp) ----
    // A kind of 0 or more is the stop kind, vehicle type, track kind or depot
    // kind of the new tool; -1 keeps the tool's current one.
    void set_tool(Tool new_tool, int kind = -1);
    void select(const Selection& target);
    // Selects the selection again so its sheet and marks follow a change.
    void refresh_selection();

    Tool tool() const { return _tool; }
    StopKind stop_kind() const { return _stop_kind; }
    VehicleType line_type() const { return _line_type; }
    DepotKind depot_kind() const { return _depot_kind; }
    const Selection& selection() const { return _selection; }
    TransitLine* edited_line() const;
    // The build items and menus the current game keeps locked.
    MenuLocks menu_locks() const;

    // ---- The world ----
    World& world() { return _world; }
    GameState& state() { return _state; }
    CityModel& city() { return _world.city(); }
    TrafficSim& traffic() { return _world.traffic(); }
    Infrastructure& infrastructure() { return _world.infrastructure(); }
    TransitNetwork& network() { return _world.network(); }
    CityLife& life() { return _world.city_life(); }
    MapCamera& camera() { return _camera; }
    VehicleBubbles* bubbles() { return _bubbles.get(); }
    MissionTracker* mission() { return _mission.get(); }
    GameHud& hud() { return _hud; }
    // The game as the save slots see it, with the camera's view and the mission's record.
    WorldSaveContext& save_context();

    // ---- Services of the map tools (game_tools.cpp) ----
    // Map pixels for a pick distance in screen pixels at the current zoom.
    double pick(double screen_pixels) const;
    void toast(const std::string& message, bool important = false) {
        _hud.show_toast(message, important);
    }
    // Shows the map buttons over the active tool's candidate, if it has one.
    void update_build_marks();
    // Marks the stops of the shown line again after its stops changed.
    void refresh_line_highlight();

    // What the build panel follows the construction of.
    struct Building {
        enum class Kind { NONE, STOP, DEPOT, JOB };
        Kind kind = Kind::NONE;
        std::weak_ptr<Stop> stop;
        std::weak_ptr<Depot> depot;
        double start = 0.0;  // a track-and-wire job's game minutes
        double ready_at = 0.0;
    };
    // Starts following a construction in the build panel; an empty one stops.
    void follow_construction(const Building& building) { _building = building; }
    bool following_construction() const { return _building.kind != Building::Kind::NONE; }

    // The active tool object, and the route editor and track tool by name.
    MapTool& active_tool() { return *_tools[static_cast<std::size_t>(_tool)]; }
    RouteTool& route_tool() { return _route_tool; }
    InfraTool& infra_tool() { return _infra_tool; }

protected:
    // ---- State of the tools ----
    Tool _tool = Tool::BROWSE;
    StopKind _stop_kind = StopKind::BUS;
    VehicleType _line_type = VehicleType::BUS;
    DepotKind _depot_kind = DepotKind::GARAGE;
    Selection _selection;
    std::vector<std::weak_ptr<Stop>> _highlighted_stops;
    // The line marked selected for a selected line or vehicle: a vehicle taken
    // off its line or sold no longer names the line it marked.
    std::weak_ptr<TransitLine> _marked_line;
    Building _building;
    // One object per tool; _tools lists them in the order of Tool.
    BrowseTool _browse_tool{*this};
    StopTool _stop_tool{*this};
    LineTool _line_tool{*this};
    RouteTool _route_tool{*this};
    InfraTool _infra_tool{*this};
    DepotTool _depot_tool{*this};
    std::array<MapTool*, TOOL_COUNT> _tools{&_browse_tool, &_stop_tool,  &_line_tool,
                                            &_route_tool,  &_infra_tool, &_depot_tool};

    void _start_route_edit(const std::shared_ptr<TransitLine>& line);
    void _delete_depot(Depot* depot);
    void _toast(const std::string& message, bool important = false) { toast(message, important); }

private:
    // ---- Start-up (game.cpp) ----
    StartRequest _take_start_request();
    Json _read_requested_save(const StartRequest& request);
    void _reset_game_state(const StartRequest& request);
    void _connect_hud_commands();
    void _connect_camera();
    void _connect_world_events();
    void _setup_mission(const Json& saved);
    void _restore_view(const Rect2& world_rect, SavedView view);
    void _sync_save_context();

    // ---- The frame (game.cpp) ----
    void _check_mission_hour();
    void _autosave_on_new_day();
    void _update_marker_scale();
    void _leave_scene();
    void _on_bankrupt();

    // ---- Tools and selection (game_tools.cpp) ----
    void _leave_tool(Tool next);
    void _take_tool_kind(int kind);
    int _shown_kind() const;
    void _on_build_chosen(const std::string& build_id);
    void _on_build_confirmed();
    void _on_build_closed();
    void _on_tapped(Vec2 point);
    void _on_item_dragged(Vec2 point);
    void _on_item_drag_ended(Vec2 point);
    void _unmark_selection();
    void _highlight_line_stops(TransitLine* shown);
    void _show_selection_sheet();
    bool _selection_exists() const;
    void _update_construction();

    // ---- Command handlers (game_commands.cpp) ----
    void _on_vehicle_maintenance(Bus* bus);
    void _on_vehicle_unassign(Bus* bus);
    void _on_vehicle_assign(Bus* bus, TransitLine* line);
    void _on_vehicle_sell(Bus* bus);
    void _sell_vehicle(const std::weak_ptr<Bus>& vehicle);
    void _on_depot_buy(Depot* depot, const std::string& model_id);
    void _on_depot_mechanics(Depot* depot, std::int64_t step);
    void _on_depot_upgrade(Depot* depot);
    void _on_delete_line(TransitLine* line);
    void _delete_line(const std::weak_ptr<TransitLine>& target);
    void _on_delete_stop(Stop* stop);
    void _delete_stop(const std::weak_ptr<Stop>& target);
    void _on_rename_line(TransitLine* line, const std::string& name);
    void _on_spacing_toggled(TransitLine* line, bool on);
    void _on_upgrade_stop(Stop* stop);
    void _on_speed_up(Stop* stop, bool with_diamonds);
    void _on_edit_route(TransitLine* line);
    void _on_line_info(TransitLine* line);
    void _on_depot_info(Depot* depot);
    bool _is_selected_stop(const Stop* stop) const;
    bool _is_selected_depot(const Depot* depot) const;

    // ---- World events (game_events.cpp) ----
    void _on_breakdown(Bus* bus);
    void _on_vehicles_idle(std::int64_t count);
    void _on_vehicle_replaced(Bus* old_bus, Bus* new_bus);
    void _on_infra_failed(const std::string& kind, const std::string& place);
    void _on_stop_ruined(Stop* stop);
    void _on_stop_upgraded(Stop* stop);
    void _on_depot_upgraded(Depot* depot);
    void _on_economy_event(const Balance::EconomyEventRow& event);
    void _on_growth(const std::string& message_key);
    void _on_decay(int count);
    void _connect_staff(Staff& group);

    GameState& _state;
    Profile& _profile;
    GameHud& _hud;
    std::optional<std::uint64_t> _network_seed;
    World _world;
    MapCamera _camera;
    WorldSaveContext _save;
    std::unique_ptr<VehicleBubbles> _bubbles;
    std::unique_ptr<NetworkMissionWorld> _mission_world;
    std::unique_ptr<MissionTracker> _mission;

    bool _ready = false;
    bool _leaving = false;  // a rebuild or the main menu was asked for
    std::string _load_error;
    std::int64_t _last_autosave_day = 0;
    std::int64_t _last_mission_hour = 0;
    double _last_zoom = 0.0;
    double _marker_scale = 1.0;

    // Last, so every link is cut before the world and the tracker go.
    std::vector<Connection> _connections;
};
