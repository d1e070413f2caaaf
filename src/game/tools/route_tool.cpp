/*
 * Turns presses, drags and taps into changes of one line, held weakly and checked again at each
 * use. A drag needs a successful press before move and release do anything. A tap tries removing a
 * waypoint, then toggling a nearby stop, then proposing a new stop through _site. While a site is
 * on show, confirm and close act on it first.
 */
#include "game/tools/route_tool.h"

#include <algorithm>

#include "game/game.h"
#include "platform/translation.h"

void RouteTool::start(const std::shared_ptr<TransitLine>& line) {
    _line = line;
    // Only deactivate clears this flag, so it must run before another line is started.
    if (line) line->set_editing(true);
}

// The lock ends on return, so the pointer is for use within the call and must not be stored.
TransitLine* RouteTool::line() const { return _line.lock().get(); }

void RouteTool::deactivate() {
    _site.cancel();
    // Must come before _line is reset, since line() reads it.
    if (TransitLine* edited = line()) edited->set_editing(false);
    _line.reset();
    _drag.reset();
}

std::optional<Vec2> RouteTool::grab_point() const {
    if (!_drag) return std::nullopt;
    return _drag->grab_point();
}

bool RouteTool::press(Vec2 point) {
    // Dropped first, so a failed press leaves no old drag for release to apply.
    _drag.reset();
    TransitLine* edited = line();
    if (edited == nullptr ||
        edited->distance_to_point(point) > _game.pick(Game::ROUTE_GRAB_DISTANCE))
        return false;
    _drag = RouteDrag::grab(*edited, point);
    return _drag.has_value();
}

void RouteTool::move(Vec2 point) {
    if (!_drag || line() == nullptr) return;
    TransitNetwork& net = _game.network();
    _game.camera().set_item_drag_preview(
        _drag->preview(point, net.roads(), TransitNetwork::PICK_NEAREST_ROAD));
}

void RouteTool::release(Vec2 point) {
    TransitLine* edited = line();
    if (edited == nullptr || !_drag) return;
    // Copied out before the reset destroys the drag.
    const Vec2 grab = _drag->grab_point();
    _drag.reset();
    const bool changed = _game.network().add_waypoint(*edited, grab, point);
    _game.toast(::tr(changed ? "MSG_ROUTE_CHANGED" : "MSG_NO_ROUTE"));
}

void RouteTool::tap(Vec2 point) {
    TransitLine* edited = line();
    if (edited == nullptr) return;
    TransitNetwork& net = _game.network();
    // Waypoints are tried first, so one wins over a stop that is also in reach.
    if (net.remove_waypoint_at(*edited, point, _game.pick(Game::WAYPOINT_PICK_DISTANCE))) {
        _game.toast(::tr("MSG_WAYPOINT_REMOVED"));
        return;
    }
    Stop* nearby = net.find_stop_at(point, _game.pick(Game::STOP_PICK_DISTANCE));
    if (nearby != nullptr && !_new_stop_fits_better(point, *nearby)) {
        // Drops any proposed site, so a later confirm does not place it.
        _site.cancel();
        _toggle(*nearby);
        return;
    }
    if (_site.preview(point, TransitTypes::stop_kind(edited->vehicle_type)))
        _game.update_build_marks();
}

// A new stop wins over the one nearby when one can be built at the tap and
// the tap lies nearer its curb than to the existing stop.
bool RouteTool::_new_stop_fits_better(Vec2 point, const Stop& nearby) const {
    // The caller has already checked that the line exists.
    const TransitLine* edited = line();
    const StopCandidate trial =
        _game.network().stop_candidate(point, TransitTypes::stop_kind(edited->vehicle_type));
    if (!trial.stop || !trial.ok) return false;
    const double to_nearby =
        std::min(point.distance_to(nearby.sign_point), point.distance_to(nearby.curb_point));
    // With the old sign 6 away, its curb 9 and the new curb 5, min(6, 9) = 6 and 5 < 6, so the new
    // stop wins. A tie goes to the existing stop.
    return point.distance_to(trial.stop->curb_point) < to_nearby;
}

void RouteTool::_toggle(Stop& stop) {
    TransitLine* edited = line();
    if (edited == nullptr) return;
    TransitNetwork& net = _game.network();
    if (stop.kind != TransitTypes::stop_kind(edited->vehicle_type)) {
        _game.toast(::tr("MSG_WRONG_STOP_KIND"));
        return;
    }
    if (edited->has_stop(&stop)) {
        // A line keeps at least two stops: three may drop to two, but two stay.
        if (edited->stops.size() <= 2) {
            _game.toast(::tr("MSG_LINE_NEEDS_TWO"));
            return;
        }
        if (net.remove_stop_from_line(*edited, stop)) {
            _game.toast(trf("MSG_STOP_LEFT_LINE", edited->display_name()));
        } else {
            _game.toast(::tr("MSG_NO_ROUTE"));
        }
    } else if (net.add_stop_to_line(*edited, stop)) {
        _game.toast(trf("MSG_STOP_JOINED_LINE", edited->display_name()));
    } else {
        _game.toast(::tr("MSG_NO_ROUTE"));
    }
    _game.refresh_line_highlight();
}

void RouteTool::_confirm_new_stop() {
    Stop* placed = _site.place();
    if (placed == nullptr) return;
    // The stop is already placed, so it remains on the map even if _toggle finds no route and it
    // does not join the line.
    _toggle(*placed);
    _game.hud().show_tool(Tool::EDIT_ROUTE, 0);
}

void RouteTool::confirm() {
    // With a site on show this only places the stop; finishing the edit takes another confirm.
    if (_site.has_site()) {
        _confirm_new_stop();
        return;
    }
    // Locked before the tool switch, because deactivate resets _line.
    const std::shared_ptr<TransitLine> edited = _line.lock();
    _game.set_tool(Tool::BROWSE);
    if (edited) _game.select(Selection::of_line(edited));
}

bool RouteTool::close() {
    if (!_site.has_site()) return false;
    _site.cancel();
    _game.hud().show_tool(Tool::EDIT_ROUTE, 0);
    return true;
}
