#pragma once

// The interface's one frame beat. Every timed control (repeat buttons, fading
// scroll bars, window refreshes, deferred frees) listens here instead of
// running its own timer, so the whole interface steps together and tests can
// step it by hand without sleeping.

#include <functional>
#include <memory>
#include <vector>

#include "platform/signal.h"

class QTimer;

class FrameClock {
public:
    // A stalled window must not make one giant step.
    static constexpr double MAX_FRAME_SECONDS = 0.25;
    static constexpr int FRAME_MILLISECONDS = 16;

    static FrameClock& shared();

    FrameClock();
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // One frame: first the calls queued for it, then every listener with dt.
    // Calls queued while this frame runs wait for the next one.
    void tick(double dt);
    void call_next_frame(std::function<void()> fn);
    [[nodiscard]] Connection on_frame(std::function<void(double)> fn) {
        return _frame.connect(std::move(fn));
    }

    // The game drives the clock from a timer; tests leave it stopped and tick.
    void set_running(bool running);
    bool running() const;

private:
    Signal<double> _frame;
    std::vector<std::function<void()>> _next_frame;
    struct Driver;
    std::unique_ptr<Driver> _driver;
};
