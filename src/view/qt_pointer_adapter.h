#pragma once

// Turns the Qt input events of the map widget into the camera's PointerEvents.
// Touch points keep their own numbers; the mouse and the pen share the mouse
// pointer number. Mouse events that Qt or the system made up from a touch are
// dropped, since the touch itself arrives too and must count once.

#include <vector>

#include "view/pointer_event.h"

class QEvent;
class QMouseEvent;
class QWheelEvent;
class QTouchEvent;
class QTabletEvent;
class QNativeGestureEvent;

class QtPointerAdapter {
public:
    static constexpr int WHEEL_UNITS_PER_STEP = 120;  // Qt's angle delta of one wheel notch

    // Any event the map widget receives; empty for events of no interest.
    std::vector<PointerEvent> translate(const QEvent& event);

    // Mouse, wheel, touch, tablet and native gesture events: what the camera reads.
    static bool is_pointer_event(const QEvent& event);
    static std::vector<PointerEvent> from_mouse(const QMouseEvent& event);
    // Fine-grained wheels send fractions of a notch: they are gathered until a
    // whole step is reached, so every step zooms by the same amount.
    std::vector<PointerEvent> from_wheel(const QWheelEvent& event);
    static std::vector<PointerEvent> from_touch(const QTouchEvent& event);
    static std::vector<PointerEvent> from_tablet(const QTabletEvent& event);
    static std::vector<PointerEvent> from_native_gesture(const QNativeGestureEvent& event);

    // Forgets the part of a wheel notch gathered so far.
    void reset() { _wheel_remainder = 0; }

private:
    int _wheel_remainder = 0;
};
