#pragma once

// Some pens report touching the screen without any button: button events whose
// button is none, and motions with pressure but an empty button mask. Every
// control and the map camera act only on the left button, so such a pen could
// neither tap nor drag. PenInputFix swallows those events and answers with the
// left-button press, drags and release the pen meant. It knows no toolkit: the
// Qt side (PenInputFilter) fills a PenEvent from each input event and carries
// out the answer.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

enum class PenEventKind {
    BUTTON,  // a button went down or up
    MOTION,  // the pointer moved (touching or hovering)
    TOUCH,   // a finger on the screen: never the pen's business
};

enum class PenButton { NONE, LEFT, OTHER };

struct PenEvent {
    static constexpr std::uint32_t LEFT_MASK = 1u;   // the left button is held
    static constexpr std::uint32_t OTHER_MASK = 2u;  // some other button is held

    PenEventKind kind = PenEventKind::MOTION;
    PenButton button = PenButton::NONE;  // BUTTON: the button that changed
    bool pressed = false;                // BUTTON: went down (true) or up
    std::uint32_t buttons = 0;           // the buttons held after the event
    Vec2 position;                       // in the window
    Vec2 screen_position;
    Vec2 relative;  // movement since the last motion, in the window
    Vec2 screen_relative;
    Vec2 velocity;  // pixels per second
    Vec2 screen_velocity;
    double pressure = 0.0;  // 0 while hovering, up to 1 when pressed hard
    Vec2 tilt;              // degrees from upright, along x and y
    bool inverted = false;  // the pen's eraser end points at the screen
    // One of the adapter's own events coming back through the input stream.
    bool injected = false;

    static PenEvent button_event(PenButton button, bool pressed, Vec2 position);
    static PenEvent motion(Vec2 position, std::uint32_t buttons, double pressure);
    static PenEvent touch(Vec2 position);
};

// What to do with one input event: drop it or let it through, and the events
// to put into the input stream in its place (in this order, before it when it
// passes).
struct PenFixResult {
    bool swallow = false;
    std::vector<PenEvent> inject;
};

class PenInputFix {
public:
    PenFixResult handle(const PenEvent& event);

    // An injected left press has not yet been followed by an injected release.
    bool pen_down() const { return _pen_down; }

private:
    PenFixResult _on_button(const PenEvent& event);
    PenFixResult _on_motion(const PenEvent& event);
    // The left press or release; remembers whether the pen is now down.
    PenEvent _left_button(bool pressed, const PenEvent& from);
    static PenEvent _left_drag(const PenEvent& from);

    bool _pen_down = false;
};
