#pragma once

// The game scene's view onto the map: turns the map area's pointer input into
// panning, pinch and wheel zoom, taps and item drags, keeps the view centre
// inside the world rectangle and converts between view and map coordinates.
// It picks nothing itself: taps and item drops go out as map points.

#include <functional>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "view/drag_preview.h"
#include "view/pointer_event.h"

class MapCamera {
public:
    static constexpr double TAP_MAX_MOVE =
        14.0;  // view pixels a press may wander and still be a tap
    static constexpr double MIN_ZOOM = 0.45;
    static constexpr double MAX_ZOOM = 2.0;
    static constexpr double WHEEL_ZOOM_STEP = 1.1;
    static constexpr int MOUSE_POINTER_INDEX = 1000;

    // Fired with the map point of the release when a press stayed a tap.
    Signal<Vec2> tapped;
    // Fired when an item drag ends: the map point of the release when the drag
    // moved, else the infinite point (both coordinates +inf), meaning no drop.
    Signal<Vec2> item_drag_ended;
    // Fired with the map point under the pointer at each move of an item drag,
    // once the pointer has left the tap distance (before that the press may
    // still turn out to be a tap, and the item must not move).
    Signal<Vec2> item_dragged;

    // Answers, for the map point under a press, whether that press grabs an
    // item (the drag then moves the item instead of the view). Empty: never.
    std::function<bool(Vec2)> item_drag_filter;
    // Whether the left mouse button (and the pen) acts as a pointer.
    bool handle_mouse_as_pointer = true;

    // Stores the world rectangle (an empty one turns clamping off), moves the
    // view centre to `start_position` and sets `start_zoom` as it is (not held
    // to the zoom limits), then clamps the centre. A position that is not
    // finite or a zoom that is not a positive finite number is refused and
    // the old value kept; the answer is false then.
    bool setup(const Rect2& bounds, Vec2 start_position, double start_zoom);

    // Size of the view in pixels, set by the widget whenever it is resized.
    void set_view_size(Vec2 size);
    Vec2 view_size() const { return _view_size; }

    void handle_map_input(const PointerEvent& event);

    // Zooms by `factor` keeping the map point under `screen_point` in place;
    // the zoom stays within MIN_ZOOM and MAX_ZOOM. A factor that is not a
    // positive finite number is refused (false).
    bool zoom_at(Vec2 screen_point, double factor);

    Vec2 screen_to_world(Vec2 screen_point) const;
    Vec2 world_to_screen(Vec2 world_point) const;

    Vec2 position() const { return _position; }  // the map point at the view centre
    double zoom() const { return _zoom; }        // view pixels per map pixel
    // The view pixel of the map origin: a painter draws the world after
    // translate(offset) and scale(zoom, zoom), i.e. screen = world * zoom + offset.
    Vec2 offset() const { return _view_size * 0.5 - _position * _zoom; }
    const Rect2& bounds() const { return _bounds; }

    bool is_item_dragging() const { return _item_drag; }

    // The look of the dragged item while it moves, in map points, given by
    // the drag's owner as the moves come in. The camera forgets it the moment
    // the drag ends or is let go, so no picture of a dropped item lingers.
    void set_item_drag_preview(DragPreview preview);
    const DragPreview& item_drag_preview() const { return _item_drag_preview; }
    std::size_t pointers_down() const { return _touches.size(); }

private:
    struct Touch {
        int pointer;
        Vec2 position;
    };

    void _pointer_down(int pointer, Vec2 screen_point);
    void _pointer_up(int pointer, Vec2 screen_point);
    void _pointer_move(int pointer, Vec2 screen_point);
    void _pan_by(Vec2 screen_motion);
    void _cancel();
    void _end_item_drag();
    void _clamp_position();
    Touch* _find(int pointer);

    Vec2 _position;
    double _zoom = 1.0;
    Vec2 _view_size;
    Rect2 _bounds;
    std::vector<Touch> _touches;  // in the order the pointers went down
    bool _tap_candidate = false;
    Vec2 _tap_start;
    bool _item_drag = false;
    bool _item_drag_moved = false;
    DragPreview _item_drag_preview;
};
