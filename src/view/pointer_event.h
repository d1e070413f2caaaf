#pragma once

// One input event of the map area, free of any toolkit type, so the camera's
// gesture logic runs (and is tested) without a screen. The Qt adapter fills
// these from the widget's events; positions are view pixels with (0, 0) at the
// view's top-left corner.

#include "platform/geometry.h"

enum class PointerKind {
    PRESS,        // a touch point or a mouse/pen button went down
    MOVE,         // a touch point, the mouse or the pen moved
    RELEASE,      // a touch point or a mouse/pen button went up
    CANCEL,       // the platform took the touch sequence away
    WHEEL,        // mouse wheel turned by `wheel_steps`
    PINCH,        // a magnify gesture: zoom by `pinch_factor`
    NATIVE_ZOOM,  // the platform's zoom gesture: zoom by 1 + `zoom_delta`
    FOCUS_LOST,   // the view lost the input focus; every press is void
};

enum class PointerButton { NONE, LEFT, RIGHT, MIDDLE, OTHER };

struct PointerEvent {
    PointerKind kind = PointerKind::MOVE;
    int pointer = 0;  // touch point number; mouse and pen use MapCamera::MOUSE_POINTER_INDEX
    Vec2 position;
    // PRESS and RELEASE: the button that changed. MOVE: LEFT while the left
    // button is held, else NONE. Touch events leave it NONE.
    PointerButton button = PointerButton::NONE;
    double wheel_steps = 0.0;   // positive: wheel turned away from the player (zoom in)
    double pinch_factor = 1.0;  // PINCH: the scale change of this step
    double zoom_delta = 0.0;    // NATIVE_ZOOM: the scale change of this step minus one
    bool from_touch = false;    // the event belongs to a touch point rather than the mouse or pen

    // The pen's own readings, from the pen's events and from the left-button
    // events made for a pen that reports no button; the mouse and touch leave
    // them at rest.
    double pressure = 0.0;      // 0 while hovering, up to 1 when pressed hard
    Vec2 tilt;                  // degrees from upright, along x and y
    Vec2 velocity;              // screen pixels per second
    bool pen_inverted = false;  // the eraser end points at the screen

    static PointerEvent touch(PointerKind kind, int pointer, Vec2 position) {
        PointerEvent e;
        e.kind = kind;
        e.pointer = pointer;
        e.position = position;
        e.from_touch = true;
        return e;
    }
};
