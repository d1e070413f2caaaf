/*
 * Keeps the view as a map point at its centre plus a zoom, and changes both from pointer events.
 * Mouse and touch presses share one list of pointers that are down, and its length decides what a
 * move means: one pointer taps, pans or drags an item, two or more pan and zoom together. A press
 * opens a possible tap or item drag, moves settle which it is, and the release of the last pointer
 * reports the result. Changes to the view centre end in _clamp_position().
 */
#include "view/map_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool is_finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The zoom is a divisor in screen_to_world(), so zero, negative, infinite and NaN values must not
// get into it.
bool is_valid_scale(double s) { return std::isfinite(s) && s > 0.0; }

Vec2 infinite_point() {
    const double inf = std::numeric_limits<double>::infinity();
    return {inf, inf};
}

}  // namespace

// Position and zoom are judged separately: a refused zoom still leaves the new bounds and position
// in force. A kept old position is clamped to the new bounds too.
bool MapCamera::setup(const Rect2& bounds, Vec2 start_position, double start_zoom) {
    bool accepted = true;
    _bounds = bounds;
    if (is_finite(start_position))
        _position = start_position;
    else
        accepted = false;
    if (is_valid_scale(start_zoom))
        _zoom = start_zoom;
    else
        accepted = false;
    _clamp_position();
    return accepted;
}

void MapCamera::set_view_size(Vec2 size) {
    if (!is_finite(size)) return;
    _view_size = {std::max(size.x, 0.0), std::max(size.y, 0.0)};
}

// The mouse joins the touch path under its own pointer index. Pinch and native zoom factors go on
// unchecked because zoom_at() refuses bad ones.
void MapCamera::handle_map_input(const PointerEvent& event) {
    switch (event.kind) {
        case PointerKind::PRESS:
            if (event.from_touch)
                _pointer_down(event.pointer, event.position);
            else if (event.button == PointerButton::LEFT && handle_mouse_as_pointer)
                _pointer_down(MOUSE_POINTER_INDEX, event.position);
            break;
        case PointerKind::RELEASE:
            if (event.from_touch)
                _pointer_up(event.pointer, event.position);
            else if (event.button == PointerButton::LEFT && handle_mouse_as_pointer)
                _pointer_up(MOUSE_POINTER_INDEX, event.position);
            break;
        case PointerKind::MOVE:
            if (event.from_touch)
                _pointer_move(event.pointer, event.position);
            else if (event.button == PointerButton::LEFT && handle_mouse_as_pointer)
                _pointer_move(MOUSE_POINTER_INDEX, event.position);
            break;
        case PointerKind::WHEEL:
            if (event.wheel_steps != 0.0 && std::isfinite(event.wheel_steps))
                zoom_at(event.position, std::pow(WHEEL_ZOOM_STEP, event.wheel_steps));
            break;
        case PointerKind::PINCH:
            zoom_at(event.position, event.pinch_factor);
            break;
        case PointerKind::NATIVE_ZOOM:
            // The delta is relative: 0.05 becomes a factor of 1.05. A delta of -1 or less gives no
            // positive factor and is refused.
            zoom_at(event.position, 1.0 + event.zoom_delta);
            break;
        case PointerKind::CANCEL:
        case PointerKind::FOCUS_LOST:
            _cancel();
            break;
    }
}

bool MapCamera::zoom_at(Vec2 screen_point, double factor) {
    if (!is_valid_scale(factor) || !is_finite(screen_point)) return false;
    // Must be read before the zoom changes. In an 800x600 view centred on map point (0, 0) at zoom
    // 1, pixel (600, 300) shows (200, 0); at zoom 2 it would show (100, 0), so the centre moves by
    // (100, 0) and the pixel shows (200, 0) again. Using the clamped zoom means that nothing
    // drifts at a zoom limit. Clamping the centre afterwards can still shift the point near the
    // world's edge.
    const Vec2 before = screen_to_world(screen_point);
    _zoom = std::clamp(_zoom * factor, MIN_ZOOM, MAX_ZOOM);
    _position += before - screen_to_world(screen_point);
    _clamp_position();
    return true;
}

Vec2 MapCamera::screen_to_world(Vec2 screen_point) const {
    return _position + (screen_point - _view_size * 0.5) / _zoom;
}

Vec2 MapCamera::world_to_screen(Vec2 world_point) const {
    return (world_point - _position) * _zoom + _view_size * 0.5;
}

void MapCamera::_pointer_down(int pointer, Vec2 screen_point) {
    // A press of a pointer we think is already down (its release went
    // elsewhere) just moves it; it never counts twice.
    if (Touch* touch = _find(pointer))
        touch->position = screen_point;
    else
        _touches.push_back({pointer, screen_point});
    // A second finger rules out a tap, and lifting it does not bring the tap back; that takes a
    // new press that leaves one pointer down.
    _tap_candidate = _touches.size() == 1;
    _tap_start = screen_point;
    // A second finger turns a grab into a pinch: the item stays where it was
    // and its moving picture goes; the fingers move the view.
    _end_item_drag();
    if (_touches.size() == 1 && item_drag_filter && item_drag_filter(screen_to_world(screen_point)))
        _item_drag = true;
}

void MapCamera::_pointer_up(int pointer, Vec2 screen_point) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [pointer](const Touch& t) { return t.pointer == pointer; });
    // A release without a known press, such as one following a cancel, is ignored. While other
    // pointers remain down, nothing is reported.
    if (it == _touches.end()) return;
    _touches.erase(it);
    if (!_touches.empty()) return;

    if (_item_drag) {
        // Copied first because _end_item_drag() clears it. The drag is ended before the signal so
        // that listeners already see no drag running.
        const bool moved = _item_drag_moved;
        _end_item_drag();
        if (moved) {
            _tap_candidate = false;
            item_drag_ended.emit(screen_to_world(screen_point));
            return;
        }
        // A grab that never moved reports no drop and then goes on to count as a tap, so both
        // signals fire, in this order.
        item_drag_ended.emit(infinite_point());
    }
    if (_tap_candidate) {
        _tap_candidate = false;
        tapped.emit(screen_to_world(screen_point));
    }
}

void MapCamera::_pointer_move(int pointer, Vec2 screen_point) {
    // A pointer that never went down on the map (a drag coming in from a
    // panel, or a press lost to a cancel) must not become a phantom finger.
    Touch* touch = _find(pointer);
    if (!touch) return;
    // The copy and the motion need the old position, so both come before it is overwritten.
    const std::vector<Touch> before = _touches;
    const Vec2 motion = screen_point - touch->position;
    touch->position = screen_point;

    if (_item_drag && _touches.size() == 1) {
        // Once set, the flag stays for the whole drag, even if the pointer returns to where it
        // started.
        if (screen_point.distance_to(_tap_start) >= TAP_MAX_MOVE) _item_drag_moved = true;
        if (_item_drag_moved) item_dragged.emit(screen_to_world(screen_point));
        return;
    }
    if (_touches.size() == 1) {
        // Small moves are dropped but their position is stored, so panning starts without a jump:
        // after a press at 0 and moves to 10 and 16, the view pans by 6, not 16.
        if (_tap_candidate && screen_point.distance_to(_tap_start) < TAP_MAX_MOVE) return;
        _tap_candidate = false;
        _pan_by(motion);
        return;
    }
    _tap_candidate = false;
    // At least two pointers are down here. Only the two oldest steer the view; a move of a third
    // leaves the midpoint and the distance unchanged.
    const Vec2 old_a = before[0].position, old_b = before[1].position;
    const Vec2 new_a = _touches[0].position, new_b = _touches[1].position;
    const double old_distance = old_a.distance_to(old_b);
    const double new_distance = new_a.distance_to(new_b);
    const Vec2 old_mid = (old_a + old_b) * 0.5;
    const Vec2 new_mid = (new_a + new_b) * 0.5;
    // Pan by the midpoint's motion at the old zoom first, then zoom about the new midpoint, so the
    // map point between the fingers follows them. Fingers going from 100 to 150 apart give a
    // factor of 1.5.
    _position -= (new_mid - old_mid) / _zoom;
    // Fingers almost on one spot would divide by nearly zero, so such a move only pans. The clamp
    // below covers that case, as zoom_at() then does not run.
    if (old_distance > 1.0) zoom_at(new_mid, new_distance / old_distance);
    _clamp_position();
}

void MapCamera::_pan_by(Vec2 screen_motion) {
    // The map follows the finger, so the centre moves the other way: 30 view pixels to the right
    // at zoom 2 shift it 15 map units left.
    _position -= screen_motion / _zoom;
    _clamp_position();
}

void MapCamera::_cancel() {
    // The platform took the pointers away: forget every press. A grabbed item
    // is let go without a drop so its owner can put it back.
    const bool was_item_drag = _item_drag;
    _touches.clear();
    _tap_candidate = false;
    _end_item_drag();
    if (was_item_drag) item_drag_ended.emit(infinite_point());
}

// Resets the drag state without emitting anything; telling the owner is left to the caller.
// Harmless when no drag is running.
void MapCamera::_end_item_drag() {
    _item_drag = false;
    _item_drag_moved = false;
    _item_drag_preview = {};
}

void MapCamera::set_item_drag_preview(DragPreview preview) {
    // A late answer to a move after the drag ended must not bring the picture back.
    if (_item_drag) _item_drag_preview = std::move(preview);
}

// Limits the view's centre, not its edges, so at the border up to half the view can show what lies
// beyond the world.
void MapCamera::_clamp_position() {
    if (!_bounds.has_area()) return;
    const Vec2 lo = _bounds.position, hi = _bounds.end();
    _position.x = std::clamp(_position.x, lo.x, hi.x);
    _position.y = std::clamp(_position.y, lo.y, hi.y);
}

// The result points into _touches and holds only until a pointer is added or removed.
MapCamera::Touch* MapCamera::_find(int pointer) {
    for (Touch& t : _touches)
        if (t.pointer == pointer) return &t;
    return nullptr;
}
