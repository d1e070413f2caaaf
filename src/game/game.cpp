/*
 * Carries one played game through its life: it turns the start request into a set-up world,
 * connects the HUD, the camera and the mission tracker to handlers, advances the frame and hands
 * saves to SaveGame. start() must succeed first, because _ready guards the frame, the autosave and
 * the game commands. The game state carries the request from one scene to the next: a load or a
 * mission restart stores a new request there, sets _leaving and then emits a signal to the host.
 * Once _leaving is set, the same guards turn later frames, saves and commands into no-ops.
 */
#include "game/game.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "core/save_game.h"
#include "game/mission_tracker.h"
#include "game/network_mission_world.h"
#include "platform/log.h"
#include "platform/translation.h"

// Builds the members without reading the map or a save; that work waits for start(). _world is
// declared before _save, so it exists when _save is constructed from it. The lambda captures this,
// which is why a Game must stay at one address while _save lives.
Game::Game(GameState& state, Profile& profile, GameHud& hud, std::filesystem::path asset_root,
           std::optional<std::uint64_t> network_seed)
    : _state(state),
      _profile(profile),
      _hud(hud),
      _network_seed(network_seed),
      _world(state, std::move(asset_root)),
      _save(_world, [this](const Rect2& rect, SavedView view) { _restore_view(rect, view); }) {}

// Defined here because the header only forward-declares MissionTracker and NetworkMissionWorld,
// and the unique_ptr members need the complete types to delete them.
Game::~Game() = default;

// ---- Start-up ----

StartRequest Game::_take_start_request() { return std::exchange(_state.start_request, {}); }

// An empty record stands both for a request that is not a load and for a save that could not be
// read. start() tests for emptiness alone, so either case goes on as a new game.
Json Game::_read_requested_save(const StartRequest& request) {
    if (request.action != StartRequest::Action::LOAD) return Json::object();
    Json saved = SaveGame::read(request.slot);
    // An autosave this game cannot read would be overwritten by the next
    // morning's autosave of the new game; keeping it aside leaves it to a
    // newer version of the game.
    if (saved.empty() && request.slot == SaveGame::AUTOSAVE && SaveGame::exists(request.slot)) {
        // A failed move is logged and does not stop the start.
        if (!SaveGame::set_aside(request.slot)) {
            log_warning("Nem sikerült félretenni: " + SaveGame::path(request.slot).string());
        }
    }
    return saved;
}

// Runs before the world is set up. An unknown mission id falls through to the last line and gives
// a free game at the request's difficulty, which mission_game() leaves at normal. A mission row
// without starting money passes -1 to reset().
void Game::_reset_game_state(const StartRequest& request) {
    if (request.mode == StartRequest::Mode::CAMPAIGN) {
        if (const MissionRow* row = Missions::find(request.mission)) {
            _state.reset(row->difficulty, row->start_money.value_or(-1));
            _state.mode = "campaign";
            _state.mission_id = std::string(row->id);
            return;
        }
    }
    // A load that could not be read starts at normal difficulty whatever the
    // request carried; a readable one overwrites the reset anyway.
    const bool load = request.action == StartRequest::Action::LOAD;
    _state.reset(load ? Balance::DIFFICULTY_NORMAL : request.difficulty);
}

// The order matters: the request is taken, the save read and the state reset before the world is
// built, and the save is applied to the finished world. Taking the request leaves a default one in
// the state, so it is used once. After a success a further call returns true and changes nothing.
bool Game::start() {
    if (_ready) return true;
    const StartRequest request = _take_start_request();
    const Json saved = _read_requested_save(request);
    _reset_game_state(request);

    const CityLoadResult loaded = _world.setup(_network_seed);
    if (!loaded.ok) {
        _load_error = loaded.error;
        return false;
    }
    CityModel& city_model = _world.city();
    // The city's own start view comes first; a save applied below can replace it through
    // _restore_view().
    _camera.setup(city_model.get_world_rect(), city_model.camera_start(), START_ZOOM);
    _bubbles = std::make_unique<VehicleBubbles>(_world.network());
    _mission_world = std::make_unique<NetworkMissionWorld>(_world.network(), city_model);

    if (!saved.empty()) SaveGame::apply(_save, saved);
    // Both markers are read after the save is applied. With the values from before it, the first
    // frame of a loaded game would see a new day and hour and would autosave and check the mission
    // at once. At 1510 game minutes the hour marker is floor(25.17) = 25.
    _last_autosave_day = _state.get_days_elapsed();
    _last_mission_hour = static_cast<std::int64_t>(std::floor(_state.game_minutes / 60.0));

    // The HUD learns of the network after its commands are connected and
    // before the network's events can reach it.
    _connect_hud_commands();
    _connect_camera();
    _hud.setup(_world.network());
    _connect_world_events();

    // The pointer refers into saved, which lives until start() returns. SaveGame::apply leaves
    // this section out, so it is restored here, once the network and the city exist.
    const Json* mission_section = read_record(saved, "mission");
    _setup_mission(mission_section ? *mission_section : Json::object());
    // Comes after _setup_mission(), which may turn a game with an unknown mission into a free one;
    // the locks then match the final mode.
    _hud.set_menu_locks(menu_locks());
    _hud.show_tool(Tool::BROWSE, 0);
    _update_marker_scale();  // the map view's first picture is drawn before the first frame
    // Set last, so an event during the set-up cannot write an autosave of a half-restored game.
    _ready = true;
    return true;
}

// Reached through the callback given to _save in the constructor.
void Game::_restore_view(const Rect2& world_rect, SavedView view) {
    _camera.setup(world_rect, view.position, view.zoom);
}

// The connections are kept in _connections because the lambdas capture this. Handlers that receive
// a vehicle, depot, line or stop pointer look it up in the network before using it, as the object
// may be gone by then.
void Game::_connect_hud_commands() {
    auto& c = _connections;
    HudCommands& hud = _hud.commands();
    c.push_back(
        hud.map_input.connect([this](const PointerEvent& e) { _camera.handle_map_input(e); }));
    c.push_back(hud.build_chosen.connect([this](const std::string& id) { _on_build_chosen(id); }));
    c.push_back(hud.build_confirmed.connect([this] { _on_build_confirmed(); }));
    c.push_back(hud.build_closed.connect([this] { _on_build_closed(); }));
    c.push_back(
        hud.vehicle_maintenance_pressed.connect([this](Bus* b) { _on_vehicle_maintenance(b); }));
    c.push_back(hud.vehicle_unassign_pressed.connect([this](Bus* b) { _on_vehicle_unassign(b); }));
    c.push_back(hud.vehicle_assign_pressed.connect(
        [this](Bus* b, TransitLine* l) { _on_vehicle_assign(b, l); }));
    c.push_back(hud.vehicle_sell_pressed.connect([this](Bus* b) { _on_vehicle_sell(b); }));
    c.push_back(hud.depot_buy_pressed.connect(
        [this](Depot* d, const std::string& model) { _on_depot_buy(d, model); }));
    c.push_back(hud.depot_mechanics_changed.connect(
        [this](Depot* d, std::int64_t step) { _on_depot_mechanics(d, step); }));
    c.push_back(hud.depot_upgrade_pressed.connect([this](Depot* d) { _on_depot_upgrade(d); }));
    c.push_back(hud.depot_info_requested.connect([this](Depot* d) { _on_depot_info(d); }));
    c.push_back(hud.delete_depot_pressed.connect([this](Depot* d) { _delete_depot(d); }));
    c.push_back(hud.delete_line_pressed.connect([this](TransitLine* l) { _on_delete_line(l); }));
    c.push_back(hud.delete_stop_pressed.connect([this](Stop* s) { _on_delete_stop(s); }));
    c.push_back(hud.rename_line_requested.connect(
        [this](TransitLine* l, const std::string& name) { _on_rename_line(l, name); }));
    c.push_back(hud.edit_route_pressed.connect([this](TransitLine* l) { _on_edit_route(l); }));
    c.push_back(hud.line_spacing_toggled.connect(
        [this](TransitLine* l, bool on) { _on_spacing_toggled(l, on); }));
    c.push_back(hud.line_info_requested.connect([this](TransitLine* l) { _on_line_info(l); }));
    c.push_back(hud.upgrade_stop_pressed.connect([this](Stop* s) { _on_upgrade_stop(s); }));
    c.push_back(hud.speed_up_pressed.connect(
        [this](Stop* s, bool diamonds) { _on_speed_up(s, diamonds); }));
    c.push_back(hud.info_closed.connect([this] { select(Selection::none()); }));
    c.push_back(hud.infra_tab_chosen.connect([this](Infrastructure::Kind kind) {
        set_tool(Tool::BUILD_INFRA, static_cast<int>(kind));
    }));
    c.push_back(hud.track_choice_chosen.connect(
        [this](Infrastructure::TrackChoice choice) { infra_tool().choose_track_layout(choice); }));
    c.push_back(
        hud.infra_demolish_chosen.connect([this](bool on) { infra_tool().choose_removal(on); }));
    c.push_back(
        hud.save_slot_pressed.connect([this](const std::string& slot) { save_to_slot(slot); }));
    c.push_back(
        hud.load_slot_pressed.connect([this](const std::string& slot) { load_slot(slot); }));
    c.push_back(hud.main_menu_pressed.connect([this] { leave_to_main_menu(); }));
    c.push_back(hud.restart_mission_pressed.connect([this] { restart_mission(); }));
}

void Game::_connect_camera() {
    _connections.push_back(_camera.tapped.connect([this](Vec2 point) { _on_tapped(point); }));
    _connections.push_back(
        _camera.item_drag_ended.connect([this](Vec2 point) { _on_item_drag_ended(point); }));
    _connections.push_back(
        _camera.item_dragged.connect([this](Vec2 point) { _on_item_dragged(point); }));
    // A function member, not a signal connection, since the camera gets the bool of press() back.
    // The active tool is looked up at the time of the call, so a change of tool needs no new link.
    _camera.item_drag_filter = [this](Vec2 point) { return active_tool().press(point); };
}

void Game::_setup_mission(const Json& saved) {
    _mission.reset();
    if (_state.mode != "campaign") {
        _hud.show_mission(nullptr, &_world.network(), &_world.city());
        return;
    }
    const MissionRow* row = Missions::find(_state.mission_id);
    if (row == nullptr) {
        // The game goes on without a tracker, and later tests of the mode treat it as a free game.
        _state.mode = "free";
        _hud.show_mission(nullptr, &_world.network(), &_world.city());
        return;
    }
    _mission = std::make_unique<MissionTracker>(row, _state, _profile);
    // Restored before the signals are connected, so goals reached in an earlier session cannot
    // raise their toasts again here.
    if (!saved.empty()) _mission->apply_dict(saved);
    MissionTracker& tracker = *_mission;
    // The index counts from 0 and the message from 1: index 0 is announced as goal 1.
    _connections.push_back(tracker.goal_completed.connect(
        [this](std::int64_t index) { _toast(trf("MSG_GOAL_DONE", index + 1), true); }));
    _connections.push_back(tracker.mission_won.connect(
        [this](std::int64_t) { _hud.show_mission_result(*_mission, false); }));
    _connections.push_back(tracker.mission_over.connect(
        [this](std::int64_t) { _hud.show_mission_result(*_mission, true); }));
    _hud.show_mission(_mission.get(), &_world.network(), &_world.city());
}

// ---- The frame ----

void Game::frame(double real_seconds) {
    if (!_ready || _leaving) return;
    // When the scaled time is 0 the world and the mission stand still, but the steps below still
    // run, so the markers and build marks keep following the player. advance() is given the real
    // seconds, not the scaled ones.
    if (World::scaled_frame(real_seconds, _state.time_scale) > 0.0) {
        _world.advance(real_seconds);
        _check_mission_hour();
    }
    // A handler of this frame's events may have asked to leave the scene.
    if (_leaving) return;
    _bubbles->camera_zoom = _camera.zoom();
    // Comes after the world has advanced, so a day that began in this frame is saved in this
    // frame.
    _autosave_on_new_day();
    active_tool().follow_money();
    update_build_marks();
    _update_construction();
    _update_marker_scale();
}

void Game::_check_mission_hour() {
    if (!_mission) return;
    const auto hour = static_cast<std::int64_t>(std::floor(_state.game_minutes / 60.0));
    // The check runs when the whole hour changes: from minute 119.8 to 120.2 the hour goes from 1
    // to 2. A frame that jumps several hours still makes one check.
    if (hour == _last_mission_hour) return;
    _last_mission_hour = hour;
    _mission->check(*_mission_world);
}

void Game::_autosave_on_new_day() {
    const std::int64_t day = _state.get_days_elapsed();
    if (day == _last_autosave_day) return;
    // Noted before the write, so a failed or refused autosave is not tried again in the next frame
    // but on the next change of day.
    _last_autosave_day = day;
    write_autosave();
}

void Game::_update_marker_scale() {
    const double zoom = _camera.zoom();
    if (std::abs(zoom - _last_zoom) <= 1e-6) return;
    _last_zoom = zoom;
    // Zoom 0.8 gives 1.25. Zoom 0.45 would give 2.22 and is held at 2.0; zoom 2.0 would give 0.5
    // and is raised to 1.0, so markers do not shrink when zoomed in.
    _marker_scale = std::clamp(1.0 / zoom, 1.0, MAX_MARKER_SCALE);
}

// ---- Saving ----

void Game::_sync_save_context() {
    _save.view = SavedView{_camera.position(), _camera.zoom()};
    // Without a tracker the field is cleared, so no older mission record stays in the context.
    _save.mission = _mission ? std::optional<Json>(_mission->to_dict()) : std::nullopt;
}

// The view and the mission record are copied at the moment of the call. Ask again before each
// write instead of keeping the reference, or the save gets an old view.
WorldSaveContext& Game::save_context() {
    _sync_save_context();
    return _save;
}

bool Game::write_autosave() {
    // _on_bankrupt() deletes the autosave; without the bankruptcy test the next new day would
    // write it back.
    if (!_ready || _leaving || _state.is_bankrupt) return false;
    return SaveGame::write(save_context(), SaveGame::AUTOSAVE);
}

// The slot's title: its description up to the first colon.
static std::string slot_title(std::string_view slot, const GameState& state) {
    const std::string description = SaveGame::describe(slot, state);
    // "title: empty" gives "title". Without a colon find() returns npos and substr() keeps the
    // whole text.
    return description.substr(0, description.find(':'));
}

void Game::save_to_slot(std::string_view slot) {
    if (!_ready || _leaving) return;
    // A bankrupt company may still be saved by hand.
    if (SaveGame::write(save_context(), slot)) {
        _toast(trf("MSG_SAVED", slot_title(slot, _state)));
    } else {
        _toast(tr("MSG_SAVE_FAILED"), true);
    }
    _hud.refresh_game_menu();
}

// Checks the save twice, before the question and after the answer. The slot is copied into a
// string because the answer comes after this call has returned, when the view's text may be gone.
void Game::load_slot(std::string_view slot) {
    if (!_ready || _leaving) return;
    // A file this game cannot read would only give a new free game in place
    // of the one being played, so it is refused before anything is asked.
    const std::string name(slot);
    if (SaveGame::read(name).empty()) {
        _toast(tr("MSG_LOAD_FAILED"), true);
        return;
    }
    _hud.show_confirm(trf("CONFIRM_LOAD", SaveGame::describe(slot, _state)), [this, name] {
        if (_leaving) return;
        // The file may have gone or changed while the question was open.
        if (SaveGame::read(name).empty()) {
            _toast(tr("MSG_LOAD_FAILED"), true);
            return;
        }
        // The request must be in the state before the signal, as the next scene starts from it.
        // _leave_scene() also comes before the signal: from then on write_autosave() refuses, so a
        // load of "auto" cannot have its file overwritten by the game being left.
        _state.start_request = StartRequest::load(name);
        _leave_scene();
        reload_requested.emit();
    });
}

void Game::leave_to_main_menu() {
    if (!_ready || _leaving) return;
    // Must come before _leave_scene(), after which write_autosave() refuses. The result is
    // ignored, so a failed write does not keep the player in the game.
    write_autosave();
    _leave_scene();
    main_menu_requested.emit();
}

// Writes no autosave. The new scene starts from the mission's row, not from the progress made
// here.
void Game::restart_mission() {
    if (!_ready || _leaving) return;
    _state.start_request = StartRequest::mission_game(_state.mission_id);
    _leave_scene();
    reload_requested.emit();
}

void Game::_leave_scene() { _leaving = true; }

// Takes away the automatic slot so the bankrupt game cannot be continued from it; the manual slots
// are left alone.
void Game::_on_bankrupt() {
    SaveGame::remove(SaveGame::AUTOSAVE);
    if (_mission) _mission->fail();
}

// ---- The application ----

void Game::close_requested() { write_autosave(); }

// A system may end a background application without further notice, so the game is saved now.
void Game::application_paused() { write_autosave(); }

// An open help window takes the button first; otherwise it opens or closes the game menu.
void Game::back_requested() {
    if (!_ready || _leaving) return;
    if (_hud.is_help_visible()) {
        _hud.close_help();
    } else {
        _hud.toggle_game_menu();
    }
}
