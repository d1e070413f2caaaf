/*
 * Runs the queued one-time calls and then the listeners at each tick, which comes either from the
 * timer in `Driver` or straight from a caller.
 */
#include "ui/kit/frame_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>

struct FrameClock::Driver {
    QTimer timer;
    QElapsedTimer elapsed;
};

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

FrameClock::FrameClock() = default;
// Defined here because `unique_ptr` needs the complete `Driver` to delete it.
FrameClock::~FrameClock() = default;

void FrameClock::tick(double dt) {
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    std::vector<std::function<void()>> due;
    // Emptied before the loop, so a callback can queue more without changing the vector being
    // walked.
    due.swap(_next_frame);
    for (auto& fn : due) fn();
    _frame.emit(dt);
}

void FrameClock::call_next_frame(std::function<void()> fn) {
    if (fn) _next_frame.push_back(std::move(fn));
}

void FrameClock::set_running(bool running) {
    if (!running) {
        _driver.reset();
        return;
    }
    if (_driver) return;
    _driver = std::make_unique<Driver>();
    _driver->elapsed.start();
    QObject::connect(&_driver->timer, &QTimer::timeout, [this] {
        const double dt = _driver->elapsed.restart() / 1000.0;
        // A stall of 2 s reaches the listeners as 0.25 s.
        tick(std::min(dt, MAX_FRAME_SECONDS));
    });
    _driver->timer.start(FRAME_MILLISECONDS);
}

bool FrameClock::running() const { return _driver != nullptr; }
