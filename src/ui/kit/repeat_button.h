#pragma once

// The plus and minus button that keeps stepping while held: once at the
// press, again after FIRST_DELAY, then every REPEAT_INTERVAL, and twice as
// fast once held for FAST_AFTER. It runs on the frame clock, and a long frame
// emits every step that fell into it.
//
// It stops on release and also whenever the press is lost without a release
// (disabled at a bound, hidden, no longer held down, the application left),
// so a stepper on money or staff can never run away.

#include <QIcon>

#include "platform/signal.h"
#include "ui/kit/kit_button.h"

class RepeatButton : public KitButton {
    Q_OBJECT
public:
    static constexpr double FIRST_DELAY = 0.45;
    static constexpr double REPEAT_INTERVAL = 0.14;
    static constexpr double FAST_AFTER = 2.2;
    static constexpr double FAST_INTERVAL = REPEAT_INTERVAL / 2.0;

    // `fast` is accepted from the callers and has no effect: every step
    // carries multiplier 1.
    explicit RepeatButton(const QIcon& icon = QIcon(), int fast = 1, QWidget* parent = nullptr);

    bool holding() const { return _holding; }

Q_SIGNALS:
    void step(int multiplier);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void _start();
    void _stop();
    void _advance(double dt);

    double _held = 0.0;
    double _next_due = 0.0;
    bool _holding = false;
    Connection _frame;
};
