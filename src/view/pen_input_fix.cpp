#include "view/pen_input_fix.h"

PenEvent PenEvent::button_event(PenButton button, bool pressed, Vec2 position) {
    PenEvent e;
    e.kind = PenEventKind::BUTTON;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    e.screen_position = position;
    if (pressed && button == PenButton::LEFT) e.buttons = LEFT_MASK;
    if (pressed && button == PenButton::OTHER) e.buttons = OTHER_MASK;
    return e;
}

PenEvent PenEvent::motion(Vec2 position, std::uint32_t buttons, double pressure) {
    PenEvent e;
    e.kind = PenEventKind::MOTION;
    e.buttons = buttons;
    e.position = position;
    e.screen_position = position;
    e.pressure = pressure;
    return e;
}

PenEvent PenEvent::touch(Vec2 position) {
    PenEvent e;
    e.kind = PenEventKind::TOUCH;
    e.position = position;
    e.screen_position = position;
    return e;
}

PenFixResult PenInputFix::handle(const PenEvent& event) {
    // Our own events carry the left button and must reach the controls as they are.
    if (event.injected) return {};
    switch (event.kind) {
        case PenEventKind::BUTTON:
            return _on_button(event);
        case PenEventKind::MOTION:
            return _on_motion(event);
        case PenEventKind::TOUCH:
            return {};
    }
    return {};
}

PenFixResult PenInputFix::_on_button(const PenEvent& event) {
    if (event.button != PenButton::NONE) return {};
    PenFixResult result;
    result.swallow = true;
    // A second "down" while the pen is already down would start a new press
    // in the middle of a drag; only a change of contact is news.
    if (event.pressed != _pen_down) result.inject.push_back(_left_button(event.pressed, event));
    return result;
}

PenFixResult PenInputFix::_on_motion(const PenEvent& event) {
    if (event.buttons != 0) return {};
    PenFixResult result;
    if (event.pressure > 0.0) {
        result.swallow = true;
        if (!_pen_down) result.inject.push_back(_left_button(true, event));
        result.inject.push_back(_left_drag(event));
    } else if (_pen_down) {
        // The pen left the screen without telling; the hover motion itself passes.
        result.inject.push_back(_left_button(false, event));
    }
    return result;
}

PenEvent PenInputFix::_left_button(bool pressed, const PenEvent& from) {
    PenEvent e = PenEvent::button_event(PenButton::LEFT, pressed, from.position);
    e.screen_position = from.screen_position;
    e.injected = true;
    _pen_down = pressed;
    return e;
}

PenEvent PenInputFix::_left_drag(const PenEvent& from) {
    PenEvent e = PenEvent::motion(from.position, PenEvent::LEFT_MASK, from.pressure);
    e.screen_position = from.screen_position;
    // The controls read the drag in screen terms, whatever the window's scale.
    e.relative = from.screen_relative;
    e.screen_relative = from.screen_relative;
    e.velocity = from.screen_velocity;
    e.screen_velocity = from.screen_velocity;
    e.tilt = from.tilt;
    e.inverted = from.inverted;
    e.injected = true;
    return e;
}
