/*
 * Turns a press into a series of steps: the press emits the first, and clock frames then emit
 * those that have come due. Time held, time of the next step and the holding flag start afresh
 * together at each press.
 */
#include "ui/kit/repeat_button.h"

#include <QGuiApplication>

#include "ui/kit/frame_clock.h"

namespace {
// Sums of frame times drift; a step due at 0.45 s must come at a frame that
// reads 0.4499999.
constexpr double TIME_SLACK = 1e-9;
}  // namespace

RepeatButton::RepeatButton(const QIcon& icon, int /*fast*/, QWidget* parent) : KitButton(parent) {
    setIcon(icon);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::pressed, this, &RepeatButton::_start);
    connect(this, &QAbstractButton::released, this, &RepeatButton::_stop);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) _stop();
            });
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
}

void RepeatButton::_start() {
    _held = 0.0;
    _next_due = FIRST_DELAY;
    _holding = true;
    Q_EMIT step(1);
}

void RepeatButton::_stop() { _holding = false; }

void RepeatButton::_advance(double dt) {
    if (!_holding) return;
    if (!isEnabled() || !isVisible() || !isDown()) {
        _stop();
        return;
    }
    _held += dt;
    // A 0.3 s frame after 0.40 s held reaches 0.70, so it emits the steps due at 0.45 and 0.59 and
    // leaves 0.73 for later. The flag is tested each round because a handler that hides the button
    // stops it through hideEvent.
    while (_holding && _held + TIME_SLACK >= _next_due) {
        _next_due += _held + TIME_SLACK >= FAST_AFTER ? FAST_INTERVAL : REPEAT_INTERVAL;
        Q_EMIT step(1);
    }
}

void RepeatButton::hideEvent(QHideEvent* event) {
    _stop();
    KitButton::hideEvent(event);
}
