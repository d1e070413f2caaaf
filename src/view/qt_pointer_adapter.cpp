/*
 * Sorts Qt events by type and rewrites each one as zero or more PointerEvents for the camera.
 * translate() picks the converter; the mouse and tablet converters both build their record with
 * mouse_like() and, where a pen stands behind the event, lay its readings over it with
 * with_pen_readings(). A touch event can yield several records, one for each point that changed;
 * the other kinds yield one at most. The wheel remainder is the sole state kept between calls, so
 * events must arrive in order for from_wheel(), and losing the focus clears it.
 */
#include "view/qt_pointer_adapter.h"
// Before any Qt header: Qt defines `emit` as a macro, which would eat the
// camera signals' emit().
#include <QEvent>
#include <QInputDevice>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <optional>

#include "view/map_camera.h"
#include "view/pen_input_filter.h"

namespace {

Vec2 to_vec(QPointF p) { return {p.x(), p.y()}; }

// Buttons beyond the three named ones, such as back and forward, all become OTHER, so they cannot
// be told apart later.
PointerButton to_button(Qt::MouseButton button) {
    switch (button) {
        case Qt::NoButton:
            return PointerButton::NONE;
        case Qt::LeftButton:
            return PointerButton::LEFT;
        case Qt::RightButton:
            return PointerButton::RIGHT;
        case Qt::MiddleButton:
            return PointerButton::MIDDLE;
        default:
            return PointerButton::OTHER;
    }
}

// An event without a device counts as not from touch, so from_mouse() keeps it unless its source
// marks it as synthesized.
bool is_touch_device(const QInputDevice* device) {
    return device && (device->type() == QInputDevice::DeviceType::TouchScreen ||
                      device->type() == QInputDevice::DeviceType::TouchPad);
}

// The press, move or release of the mouse pointer (the mouse and the pen).
PointerEvent mouse_like(QEvent::Type type, QPointF position, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    PointerEvent e;
    e.pointer = MapCamera::MOUSE_POINTER_INDEX;
    e.position = to_vec(position);
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // Qt sends the second press of a double click as this
        case QEvent::TabletPress:
            e.kind = PointerKind::PRESS;
            e.button = to_button(button);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::TabletRelease:
            e.kind = PointerKind::RELEASE;
            e.button = to_button(button);
            break;
        // A Qt move event names no changed button, so the held buttons are read instead. Left and
        // right held together give LEFT; right alone gives NONE.
        default:
            e.kind = PointerKind::MOVE;
            e.button = buttons.testFlag(Qt::LeftButton) ? PointerButton::LEFT : PointerButton::NONE;
            break;
    }
    return e;
}

// Works on its own copy and replaces only the four readings; kind, pointer number, position and
// button stay as mouse_like() set them.
PointerEvent with_pen_readings(PointerEvent e, const PenEvent& pen) {
    e.pressure = pen.pressure;
    e.tilt = pen.tilt;
    e.velocity = pen.velocity;
    e.pen_inverted = pen.inverted;
    return e;
}

}  // namespace

std::vector<PointerEvent> QtPointerAdapter::translate(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return from_mouse(static_cast<const QMouseEvent&>(event));
        case QEvent::Wheel:
            return from_wheel(static_cast<const QWheelEvent&>(event));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return from_touch(static_cast<const QTouchEvent&>(event));
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return from_tablet(static_cast<const QTabletEvent&>(event));
        case QEvent::NativeGesture:
            return from_native_gesture(static_cast<const QNativeGestureEvent&>(event));
        case QEvent::FocusOut:
        case QEvent::WindowDeactivate: {
            // A partly gathered notch must not outlive the focus: 60 units left from before would
            // otherwise let a later 60 units count as a full step.
            reset();
            PointerEvent e;
            e.kind = PointerKind::FOCUS_LOST;
            return {e};
        }
        default:
            return {};
    }
}

// Focus loss and window deactivation are not listed, although translate() answers them: they
// change what the camera holds but point at nothing. A new input type has to be added both here
// and in translate().
bool QtPointerAdapter::is_pointer_event(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

std::vector<PointerEvent> QtPointerAdapter::from_mouse(const QMouseEvent& event) {
    // A touch reaches the map as touch points; its mouse echo must not count again.
    if (event.source() != Qt::MouseEventNotSynthesized || is_touch_device(event.device()))
        return {};
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            // position() is relative to the widget receiving the event, which gives the view
            // pixels a PointerEvent expects.
            const PointerEvent e =
                mouse_like(event.type(), event.position(), event.button(), event.buttons());
            // The drag made for a pen that reports no button still carries the pen.
            if (const PenEvent* pen = PenInputFilter::injected_pen_event(event))
                return {with_pen_readings(e, *pen)};
            return {e};
        }
        default:
            return {};
    }
}

std::vector<PointerEvent> QtPointerAdapter::from_wheel(const QWheelEvent& event) {
    // Only vertical turning zooms. A purely sideways scroll has a y of 0 and returns here without
    // touching the remainder.
    const int units = event.angleDelta().y();
    if (units == 0) return {};
    // Turning back drops what was gathered the other way.
    if ((units > 0) != (_wheel_remainder > 0) && _wheel_remainder != 0) _wheel_remainder = 0;
    _wheel_remainder += units;
    // Integer division cuts toward zero, so both directions behave alike. Three events of 50 units
    // gather 50, 100 and 150: the third yields one step and leaves 30. With -50 each, the third
    // yields -1 and leaves -30.
    const int steps = _wheel_remainder / WHEEL_UNITS_PER_STEP;
    if (steps == 0) return {};
    _wheel_remainder -= steps * WHEEL_UNITS_PER_STEP;
    PointerEvent e;
    e.kind = PointerKind::WHEEL;
    e.pointer = MapCamera::MOUSE_POINTER_INDEX;
    e.position = to_vec(event.position());
    // A fast turn is sent as one event with several steps: 240 units at once give 2, not two
    // events.
    e.wheel_steps = steps;
    return {e};
}

std::vector<PointerEvent> QtPointerAdapter::from_touch(const QTouchEvent& event) {
    // A cancel ends the touch sequence as a whole, so a single record answers it. Its pointer
    // number and position keep their defaults and do not identify a finger.
    if (event.type() == QEvent::TouchCancel) {
        PointerEvent e;
        e.kind = PointerKind::CANCEL;
        e.from_touch = true;
        return {e};
    }
    // Fingers on a touch pad do not point at the view; the pad's scrolling
    // and pinching come as wheel and zoom gesture events instead.
    const QPointingDevice* device = event.pointingDevice();
    if (device && device->type() == QInputDevice::DeviceType::TouchPad) return {};

    std::vector<PointerEvent> out;
    // Qt lists the points that rest as well as those that changed. With two fingers down and one
    // moving, the result holds one MOVE.
    for (const QEventPoint& point : event.points()) {
        // Each case below either sets this or skips the point, so it is never read unset.
        PointerKind kind;
        switch (point.state()) {
            case QEventPoint::State::Pressed:
                kind = PointerKind::PRESS;
                break;
            case QEventPoint::State::Updated:
                kind = PointerKind::MOVE;
                break;
            case QEventPoint::State::Released:
                kind = PointerKind::RELEASE;
                break;
            default:
                continue;  // stationary points carry no news
        }
        // The point's id stays the same from press to release, which lets the receiver match a
        // finger's moves to its press.
        out.push_back(PointerEvent::touch(kind, point.id(), to_vec(point.position())));
    }
    return out;
}

std::vector<PointerEvent> QtPointerAdapter::from_tablet(const QTabletEvent& event) {
    switch (event.type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: {
            const PointerEvent e =
                mouse_like(event.type(), event.position(), event.button(), event.buttons());
            // The pen's readings are taken the same way the pen fix takes them.
            const std::optional<PenEvent> pen = PenInputFilter::to_pen_event(event);
            // If the filter gives no record for this event, the plain pointer event still goes
            // out, with pressure, tilt and velocity at rest.
            return {pen ? with_pen_readings(e, *pen) : e};
        }
        default:
            return {};
    }
}

std::vector<PointerEvent> QtPointerAdapter::from_native_gesture(const QNativeGestureEvent& event) {
    // Other native gestures, such as rotating or panning, are dropped.
    if (event.gestureType() != Qt::ZoomNativeGesture) return {};
    PointerEvent e;
    e.kind = PointerKind::NATIVE_ZOOM;
    e.position = to_vec(event.position());
    // The value is the change in scale, not the scale itself: 0.1 means zooming by 1.1, and a
    // negative value zooms out.
    e.zoom_delta = event.value();
    return {e};
}
