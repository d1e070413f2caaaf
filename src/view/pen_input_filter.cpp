/*
 * Turns a window's tablet, mouse and touch events into PenEvent records, gives each to _fix and
 * carries out the answer: let the event through, swallow it, send mouse events of its own, or both
 * of the last two. Sent events are delivered at once inside _inject, which notes the event and its
 * record in _in_flight and _delivering for that time. eventFilter uses the first to let its own
 * events pass, and injected_pen_event uses the second to tell a control which record lies behind a
 * mouse event.
 */
#include "view/pen_input_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventPoint>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QVector2D>
#include <QWindow>

namespace {

Vec2 to_vec(QPointF p) { return {p.x(), p.y()}; }
Vec2 to_vec(QVector2D v) { return {v.x(), v.y()}; }

PenButton to_pen_button(Qt::MouseButton button) {
    if (button == Qt::NoButton) return PenButton::NONE;
    return button == Qt::LeftButton ? PenButton::LEFT : PenButton::OTHER;
}

// All buttons but the left share one bit: left and right held together give both masks, and right
// with middle gives just OTHER_MASK.
std::uint32_t to_mask(Qt::MouseButtons buttons) {
    std::uint32_t mask = 0;
    if (buttons.testFlag(Qt::LeftButton)) mask |= PenEvent::LEFT_MASK;
    if ((buttons & ~Qt::MouseButtons(Qt::LeftButton)) != Qt::NoButton) mask |= PenEvent::OTHER_MASK;
    return mask;
}

bool is_touch_device(const QInputDevice* device) {
    return device && (device->type() == QInputDevice::DeviceType::TouchScreen ||
                      device->type() == QInputDevice::DeviceType::TouchPad);
}

PenEvent from_tablet(const QTabletEvent& event) {
    PenEvent e;
    const QEventPoint& point = event.points().first();
    // Only a move has a step and a speed; a press or release leaves those fields at their
    // defaults.
    if (event.type() == QEvent::TabletMove) {
        e.kind = PenEventKind::MOTION;
        // The step since the last event of this point: from x 10 to x 12 gives 2.
        e.relative = to_vec(point.position() - point.lastPosition());
        e.screen_relative = to_vec(point.globalPosition() - point.globalLastPosition());
        e.velocity = to_vec(point.velocity());
        e.screen_velocity = e.velocity;
    } else {
        e.kind = PenEventKind::BUTTON;
        e.button = to_pen_button(event.button());
        e.pressed = event.type() == QEvent::TabletPress;
    }
    e.buttons = to_mask(event.buttons());
    e.position = to_vec(event.position());
    e.screen_position = to_vec(event.globalPosition());
    e.pressure = event.pressure();
    e.tilt = {event.xTilt(), event.yTilt()};
    e.inverted = event.pointerType() == QPointingDevice::PointerType::Eraser;
    return e;
}

std::optional<PenEvent> from_mouse_button(const QMouseEvent& event) {
    // Mouse events made up from other input, or coming from a touch device, give no record:
    // touches are recorded from their own events and would otherwise count twice.
    if (event.source() != Qt::MouseEventNotSynthesized || is_touch_device(event.device()))
        return {};
    // Qt sends the second press of a double click as its own event type.
    const bool pressed = event.type() != QEvent::MouseButtonRelease;
    PenEvent e =
        PenEvent::button_event(to_pen_button(event.button()), pressed, to_vec(event.position()));
    // Qt gives the buttons held after the event, so releasing the only button leaves this mask at
    // 0.
    e.buttons = to_mask(event.buttons());
    e.screen_position = to_vec(event.globalPosition());
    return e;
}

}  // namespace

PenInputFilter::PenInputFilter(QObject* parent) : QObject(parent) {}

std::optional<PenEvent> PenInputFilter::to_pen_event(const QEvent& event) {
    switch (event.type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return from_tablet(static_cast<const QTabletEvent&>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return from_mouse_button(static_cast<const QMouseEvent&>(event));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            const auto& touch = static_cast<const QPointerEvent&>(event);
            // Only the first finger's place is used; an event without points is recorded at (0,
            // 0).
            const QPointF at =
                touch.points().isEmpty() ? QPointF() : touch.points().first().position();
            return PenEvent::touch(to_vec(at));
        }
        // Other events, plain mouse moves among them, give no record, and the filter lets them
        // pass untouched.
        default:
            return {};
    }
}

const PenEvent* PenInputFilter::injected_pen_event(const QMouseEvent& event) {
    // There is an answer only while _inject is delivering. The pointer refers to the record being
    // sent, so a caller must not keep it beyond its handling of the event.
    if (_delivering == nullptr || event.source() != Qt::MouseEventNotSynthesized) return nullptr;
    // A window hands its controls a copy of the event, not the event itself;
    // the copy keeps the place on the screen and the buttons.
    const QPointF screen_at(_delivering->screen_position.x, _delivering->screen_position.y);
    const bool held = (_delivering->buttons & PenEvent::LEFT_MASK) != 0;
    // Exact comparison works because the sent event was built from this same screen position. A
    // mouse event at that place but with the left button in another state is not taken for the
    // copy.
    if (event.globalPosition() != screen_at || event.buttons().testFlag(Qt::LeftButton) != held)
        return nullptr;
    return _delivering;
}

bool PenInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // The filter's own event comes back through here and must pass, or it would be handled a
    // second time. Objects that are not windows are skipped, which also makes the cast to QWindow
    // below valid.
    if (event == _in_flight || !watched->isWindowType()) return false;
    const std::optional<PenEvent> record = to_pen_event(*event);
    if (!record) return false;
    const PenFixResult result = _fix.handle(*record);
    // Events can be sent without swallowing the original: they are then delivered first, and the
    // original goes on after them.
    if (!result.swallow && result.inject.empty()) return false;

    const auto& pointer = static_cast<const QPointerEvent&>(*event);
    QPointer<QWindow> window = static_cast<QWindow*>(watched);
    for (const PenEvent& injected : result.inject) {
        // A control may close the window in answer to the press.
        if (!window) break;
        _inject(*window, injected, pointer.pointingDevice(), pointer.modifiers());
    }
    if (!result.swallow) return false;
    // Acceptance matters as well as the return value: Qt makes mouse events of its own from a
    // tablet event left unaccepted, and the window would get those too.
    event->accept();
    return true;
}

void PenInputFilter::_inject(QWindow& window, const PenEvent& event, const QPointingDevice* device,
                             Qt::KeyboardModifiers modifiers) {
    // Whatever is not a button event goes out as a move. It names no button, but the held state
    // below still makes it a drag while the left button is down.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (event.kind == PenEventKind::BUTTON) {
        type = event.pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
        // A press or release is sent as the left button, whichever button the record names.
        button = Qt::LeftButton;
    }
    const Qt::MouseButtons held =
        (event.buttons & PenEvent::LEFT_MASK) ? Qt::LeftButton : Qt::NoButton;
    const QPointF at(event.position.x, event.position.y);
    const QPointF screen_at(event.screen_position.x, event.screen_position.y);
    // Left as an ordinary mouse event (not marked as made up by the program):
    // the map drops made-up mouse events, taking them for echoes of a touch.
    QMouseEvent mouse(type, at, at, screen_at, button, held, modifiers,
                      device ? device : QPointingDevice::primaryPointingDevice());
    // Handling an event can lead to another being sent before this one returns. Each call
    // therefore puts back what it found and does not clear it, so the outer delivery is still
    // recognised afterwards.
    const QEvent* outer = _in_flight;
    const PenEvent* outer_pen = _delivering;
    _in_flight = &mouse;
    _delivering = &event;
    // sendEvent returns only after the event was handled, so the local event and the caller's
    // record stay valid for as long as the two members point at them.
    QCoreApplication::sendEvent(&window, &mouse);
    _in_flight = outer;
    _delivering = outer_pen;
}
