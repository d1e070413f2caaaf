#pragma once

// Shared helpers of the kit's screen tests: the build's asset folder (with
// the fetched fonts), stepping the frame clock, and pointer events sent the
// way the platform delivers them (a press, moves and the release all go to
// the pressed widget, with global positions).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <optional>

#include "platform/file_roots.h"
#include "support/scoped_file_roots.h"
#include "ui/kit/frame_clock.h"

namespace kit_test {

inline std::filesystem::path build_asset_dir() {
    return std::filesystem::path(TEST_GENERATED_DIR).parent_path() / "assets";
}

// The build's assets as the game's asset root while it lives.
class BuildAssets : public test_support::ScopedFileRoots {
public:
    BuildAssets() { set_asset_root(build_asset_dir()); }
};

// Runs the frame clock for `seconds` in frames of `dt`.
inline void run_frames(double seconds, double dt = 1.0 / 60.0) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) FrameClock::shared().tick(dt);
}

// A finger (the primary button) on one widget: the widget that got the press
// keeps every later event, as Qt's implicit grab does.
class Pointer {
public:
    void press(QWidget* target, QPoint local) {
        _target = target;
        _global = target->mapToGlobal(QPointF(local));
        _send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    }
    void move_by(QPointF delta) {
        _global += delta;
        _send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    void release() { _send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); }
    QPointF global() const { return _global; }

private:
    void _send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, _target->mapFromGlobal(_global), _global, button, buttons,
                          Qt::NoModifier);
        event.setTimestamp(++_time);
        QApplication::sendEvent(_target, &event);
    }

    QWidget* _target = nullptr;
    QPointF _global;
    static inline quint64 _time = 1000;
};

// A finger as the platform delivers it: every event goes to the top-level
// window, which finds the widget under a press and keeps it for the moves
// and the release.
class WindowPointer {
public:
    explicit WindowPointer(QWidget* top) : _window(top->windowHandle()), _top(top) {}

    void press(QWidget* over, QPoint local) {
        _at = QPointF(over->mapTo(_top, local));
        _send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    }
    void move_by(QPointF delta) {
        _at += delta;
        _send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    void release() { _send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); }

private:
    void _send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, _at, _top->mapToGlobal(_at), button, buttons, Qt::NoModifier);
        event.setTimestamp(_time += 50);
        QApplication::sendEvent(_window, &event);
    }

    QWindow* _window;
    QWidget* _top;
    QPointF _at;
    static inline quint64 _time = 900000;
};

// Single pointer events at a widget's own position (its centre by default),
// as QTest would send them.
inline void send_mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
    static quint64 time = 500000;
    const QPointF at(local);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    event.setTimestamp(time += 700);  // apart enough never to make a double click
    QApplication::sendEvent(target, &event);
}

inline QPoint centre_of(const QWidget* w) { return w->rect().center(); }

inline void press(QWidget* target, std::optional<QPoint> local = std::nullopt) {
    send_mouse(target, QEvent::MouseButtonPress, local.value_or(centre_of(target)), Qt::LeftButton,
               Qt::LeftButton);
}

inline void release(QWidget* target, std::optional<QPoint> local = std::nullopt) {
    send_mouse(target, QEvent::MouseButtonRelease, local.value_or(centre_of(target)),
               Qt::LeftButton, Qt::NoButton);
}

inline void click(QWidget* target, std::optional<QPoint> local = std::nullopt) {
    press(target, local);
    release(target, local);
}

}  // namespace kit_test
