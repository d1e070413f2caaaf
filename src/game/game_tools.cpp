// The map tools, taps and the selection: which tool a build id opens, what a
// confirm or a close does in each tool, what a tap picks in the browse tool,
// the marks of the selected object and the build marks that follow the camera.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "city/city_model.h"
#include "city/district.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "game/game.h"

namespace {

// Runs the map tools and the selection. A build id is looked up in BUILD_CHOICES and becomes a
// set_tool call, which leaves the old tool, takes over the kind and activates the new one; taps,
// drags, confirms and closes then go to active_tool(). Selection changes go through select(),
// which removes the old marks, stores the target and puts up the new marks and the panel. Apart
// from the district, selected objects are held by weak handles that are locked at use.
struct BuildChoice {
    std::string_view id;
    Tool tool;
    int kind;
};

// The number in kind has a meaning only together with its tool, because each tool reads it as a
// different enum.
constexpr std::array<BuildChoice, 9> BUILD_CHOICES{{
    {"stop_bus", Tool::BUILD_STOP, static_cast<int>(StopKind::BUS)},
    {"stop_tram", Tool::BUILD_STOP, static_cast<int>(StopKind::TRAM)},
    {"depot_garage", Tool::BUILD_DEPOT, static_cast<int>(DepotKind::GARAGE)},
    {"depot_tram", Tool::BUILD_DEPOT, static_cast<int>(DepotKind::TRAM_DEPOT)},
    {"line_bus", Tool::BUILD_LINE, static_cast<int>(VehicleType::BUS)},
    {"line_trolley", Tool::BUILD_LINE, static_cast<int>(VehicleType::TROLLEY)},
    {"line_tram", Tool::BUILD_LINE, static_cast<int>(VehicleType::TRAM)},
    {"infra_track", Tool::BUILD_INFRA, Infrastructure::TRACK},
    {"infra_wire", Tool::BUILD_INFRA, Infrastructure::WIRE},
}};

// Given to a stop to take its line colour away.
constexpr std::uint32_t NO_HIGHLIGHT = 0x00000000;
// Fills the top byte, the alpha: a line colour of 0x3366cc becomes 0xff3366cc.
constexpr std::uint32_t OPAQUE = 0xff000000;

}  // namespace

// Turns a reach on the screen into map units, so a tap is equally forgiving at every zoom: 20
// pixels are 10 units at zoom 2 and 40 units at zoom 0.5.
double Game::pick(double screen_pixels) const { return screen_pixels / _camera.zoom(); }

TransitLine* Game::edited_line() const { return _route_tool.line(); }

// ---- Switching tools ----

void Game::set_tool(Tool new_tool, int kind) {
    // Must run before _tool changes, because _leave_tool compares the tool being left with the
    // next one.
    _leave_tool(new_tool);
    _tool = new_tool;
    Infrastructure& infra = _world.infrastructure();
    infra.set_tool_active(_tool == Tool::BUILD_INFRA);
    // A negative kind keeps the one used last. The kind is taken after _tool is set, since
    // _take_tool_kind switches on it.
    if (kind >= 0) _take_tool_kind(kind);

    _world.network().set_pending_stops({}, _line_type);
    _world.network().set_catchments_visible(_tool == Tool::BUILD_STOP);
    infra.clear_plan();
    // Comes after the clearing above, so that nothing the new tool sets up is wiped again.
    active_tool().activate();

    // Build tools start without a selection. Browsing and route editing keep the current one.
    if (_tool != Tool::BROWSE && _tool != Tool::EDIT_ROUTE) select(Selection::none());
    _hud.show_tool(_tool, _shown_kind());
}

void Game::_leave_tool(Tool next) {
    active_tool().deactivate();
    // Forgets the construction being followed, so _update_construction stops reporting it to the
    // panel.
    _building = {};
    // Removal mode belongs to one stay in the track tool: leaving it, or
    // coming in from another tool, starts in build mode; a tab switch keeps it.
    if (_tool != Tool::BUILD_INFRA || next != Tool::BUILD_INFRA)
        _world.infrastructure().set_demolish(false);
}

void Game::_take_tool_kind(int kind) {
    switch (_tool) {
        case Tool::BUILD_STOP:
            // A number that is no valid stop kind leaves the current kind as it was; lines and
            // depots do the same below.
            _stop_kind = TransitTypes::stop_kind_from_number(kind).value_or(_stop_kind);
            break;
        case Tool::BUILD_LINE:
            _line_type = TransitTypes::type_from_number(kind).value_or(_line_type);
            break;
        case Tool::BUILD_DEPOT:
            _depot_kind = TransitTypes::depot_kind_from_number(kind).value_or(_depot_kind);
            break;
        case Tool::BUILD_INFRA:
            // Larger numbers are ignored instead of being cast to a kind that does not exist.
            // Negative ones were already held back by set_tool.
            if (kind <= Infrastructure::SWITCH)
                _world.infrastructure().set_plan_kind(static_cast<Infrastructure::Kind>(kind));
            break;
        default:
            break;
    }
}

// The reverse of _take_tool_kind: the number uses the enum of the current tool, and is 0 for tools
// without a kind.
int Game::_shown_kind() const {
    switch (_tool) {
        case Tool::BUILD_STOP:
            return static_cast<int>(_stop_kind);
        case Tool::BUILD_LINE:
            return static_cast<int>(_line_type);
        case Tool::BUILD_INFRA:
            return static_cast<int>(_world.infrastructure().plan_kind());
        case Tool::BUILD_DEPOT:
            return static_cast<int>(_depot_kind);
        default:
            return 0;
    }
}

void Game::_on_build_chosen(const std::string& build_id) {
    for (const BuildChoice& choice : BUILD_CHOICES) {
        if (choice.id == build_id) {
            set_tool(choice.tool, choice.kind);
            return;
        }
    }
}

void Game::_on_build_confirmed() { active_tool().confirm(); }

void Game::_on_build_closed() {
    // A tool that returns true has dealt with the close itself and stays open; otherwise the
    // player returns to browsing.
    if (!active_tool().close()) set_tool(Tool::BROWSE);
}

void Game::_start_route_edit(const std::shared_ptr<TransitLine>& line) {
    if (!line) return;
    set_tool(Tool::EDIT_ROUTE);
    route_tool().start(line);
    select(Selection::of_line(line));
    // select has just opened the line's panel. It is hidden again, while the marks on the line and
    // its stops remain.
    _hud.hide_info();
}

// ---- Taps and drags ----

void Game::_on_tapped(Vec2 point) { active_tool().tap(point); }

void Game::_on_item_dragged(Vec2 point) { active_tool().move(point); }

void Game::_on_item_drag_ended(Vec2 point) {
    // A press that never moved far enough comes back from the camera as a tap.
    // The grab itself is kept: the next press takes a new one anyway.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    active_tool().release(point);
}

// ---- Selection ----

void Game::_unmark_selection() {
    // Kept apart from _selection because a selected vehicle marks its line too, and may have
    // changed lines since. This clears the line that was really marked.
    if (auto line = _marked_line.lock()) line->set_selected(false);
    _marked_line.reset();
    switch (_selection.kind) {
        case Selection::Kind::STOP:
            if (auto stop = _selection.stop.lock()) stop->set_selected(false);
            break;
        case Selection::Kind::DEPOT:
            if (auto depot = _selection.depot.lock()) depot->set_selected(false);
            break;
        default:
            break;
    }
    _world.city().set_highlighted(nullptr);
}

void Game::_highlight_line_stops(TransitLine* shown) {
    // Works from the remembered stops and not from the old line, whose stop list may have changed
    // in the meantime.
    for (const auto& weak : _highlighted_stops)
        if (auto stop = weak.lock()) stop->set_line_highlight(NO_HIGHLIGHT);
    _highlighted_stops.clear();
    if (shown == nullptr) return;
    for (const LineStop& entry : shown->stops) {
        std::shared_ptr<Stop> stop = entry.stop.lock();
        if (!stop) continue;
        stop->set_line_highlight(OPAQUE | shown->color);
        _highlighted_stops.push_back(stop);
    }
}

void Game::select(const Selection& target) {
    // Has to come before the assignment, since it reads the old _selection to know what to unmark.
    _unmark_selection();
    _selection = target;
    // A target gone since it was picked selects nothing.
    if (!_selection_exists()) _selection = Selection::none();

    std::shared_ptr<TransitLine> line = _selection.line.lock();
    std::shared_ptr<Bus> vehicle = _selection.vehicle.lock();
    // A deleted line leaves its vehicles as spares, so a vehicle's line, when
    // it has one, is always one the network still runs.
    if (vehicle && !vehicle->is_spare()) line = vehicle->line.lock();
    // Null when there is no line to show, which clears the highlight from the stops.
    TransitLine* shown = line.get();
    _highlight_line_stops(shown);
    if (_bubbles) _bubbles->show_line(shown, vehicle.get());
    _show_selection_sheet();
}

// Locks the handles without testing them. That holds only because select has just replaced a
// vanished target by none, so call it from there.
void Game::_show_selection_sheet() {
    switch (_selection.kind) {
        case Selection::Kind::LINE: {
            std::shared_ptr<TransitLine> line = _selection.line.lock();
            line->set_selected(true);
            _marked_line = line;
            _hud.show_line_info(*line);
            break;
        }
        case Selection::Kind::VEHICLE: {
            std::shared_ptr<Bus> bus = _selection.vehicle.lock();
            // A vehicle marks the line it runs on as well; one without a line marks nothing.
            if (auto line = bus->line.lock()) {
                line->set_selected(true);
                _marked_line = line;
            }
            _hud.show_vehicle_info(*bus);
            break;
        }
        case Selection::Kind::STOP: {
            std::shared_ptr<Stop> stop = _selection.stop.lock();
            stop->set_selected(true);
            _hud.show_stop_info(*stop);
            break;
        }
        case Selection::Kind::DEPOT: {
            std::shared_ptr<Depot> depot = _selection.depot.lock();
            depot->set_selected(true);
            _hud.show_depot_info(*depot);
            break;
        }
        case Selection::Kind::DISTRICT:
            _world.city().set_highlighted(_selection.district);
            _hud.show_district_info(*_selection.district);
            break;
        case Selection::Kind::NONE:
            _hud.hide_info();
            break;
    }
}

// Whether the selected object is still part of the game: its handle still locks.
bool Game::_selection_exists() const {
    switch (_selection.kind) {
        case Selection::Kind::LINE:
            return !_selection.line.expired();
        case Selection::Kind::VEHICLE:
            return !_selection.vehicle.expired();
        case Selection::Kind::STOP:
            return !_selection.stop.expired();
        case Selection::Kind::DEPOT:
            return !_selection.depot.expired();
        case Selection::Kind::DISTRICT:
            // The district is a plain pointer, so null is the only thing that can be tested.
            return _selection.district != nullptr;
        case Selection::Kind::NONE:
            return true;
    }
    return false;
}

void Game::refresh_selection() {
    if (_selection_exists()) {
        // Selecting the same object again rebuilds marks and panel from its current state. A copy
        // is passed because select overwrites _selection while it holds its argument by reference.
        select(Selection(_selection));
    } else {
        select(Selection::none());
    }
}

// ---- Menu locks ----

MenuLocks Game::menu_locks() const {
    const bool trams = Missions::allowed_now(VehicleType::TRAM, _state);
    const bool trolleys = Missions::allowed_now(VehicleType::TROLLEY, _state);
    MenuLocks locks;
    if (!trams) {
        for (MenuLock lock : {MenuLock::STOP_TRAM, MenuLock::DEPOT_TRAM, MenuLock::LINE_TRAM,
                              MenuLock::INFRA_TRACK})
            locks.add(lock);
    }
    if (!trolleys) {
        locks.add(MenuLock::LINE_TROLLEY);
        locks.add(MenuLock::INFRA_WIRE);
    }
    // The track menu leads to tram tracks and trolley wires, so it closes only when both are
    // locked. With trams allowed and trolleys not, just LINE_TROLLEY and INFRA_WIRE are locked.
    if (!trams && !trolleys) locks.add(MenuLock::TRACK_MENU);
    return locks;
}

// ---- Build marks and construction progress ----

void Game::update_build_marks() {
    const std::optional<MapTool::Mark> mark = active_tool().mark();
    // The mark is a point on the map and is converted anew on each call, which keeps the buttons
    // in place while the camera moves. Without a mark the buttons are left as they are.
    if (mark) _hud.show_map_buttons(_camera.world_to_screen(mark->point), mark->enabled);
}

void Game::refresh_line_highlight() { _highlight_line_stops(_selection.line.lock().get()); }

void Game::_update_construction() {
    double start = 0.0;
    double ready = 0.0;
    switch (_building.kind) {
        case Building::Kind::NONE:
            return;
        case Building::Kind::STOP: {
            auto stop = _building.stop.lock();
            // The site disappeared before it was finished, so it is no longer followed.
            if (!stop) {
                _building = {};
                return;
            }
            start = stop->build_started;
            ready = stop->ready_at;
            break;
        }
        case Building::Kind::DEPOT: {
            auto depot = _building.depot.lock();
            if (!depot) {
                _building = {};
                return;
            }
            start = depot->build_started;
            ready = depot->ready_at;
            break;
        }
        case Building::Kind::JOB:
            // A job has no stop or depot to ask, so its times are kept in _building itself.
            start = _building.start;
            ready = _building.ready_at;
            break;
    }
    const double now = _state.game_minutes;
    // Started at 100 and ready at 160, a build stands at 0.5 at minute 130. The lower bound of 1.0
    // avoids a division by zero when both times are equal.
    const double progress = std::clamp((now - start) / std::max(ready - start, 1.0), 0.0, 1.0);
    _hud.show_construction(progress, ready - now, now >= ready);
}
