#pragma once

// The one-line message that tells every outcome and world event. There is one
// toast at a time and no queue: a new message replaces the one on show at once
// and gets its own full time. It counts real time on the frame clock, so a
// paused game still sees its toasts go.

#include <string>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"
#include "view/city_palette.h"

class QGraphicsOpacityEffect;
class QLabel;
class FrameClock;

class ToastPanel : public KitPanel {
    Q_OBJECT
public:
    static constexpr double TOAST_SECONDS = 2.5;
    static constexpr double LONG_TOAST_SECONDS = 5.0;
    static constexpr double FADE_SECONDS = 0.4;
    static constexpr RgbColor COLOR_WARNING = RgbColor::hex(0xffa726);
    static constexpr RgbColor COLOR_NORMAL = RgbColor::hex(0xffffff);

    explicit ToastPanel(FrameClock& clock, QWidget* parent = nullptr);

    // `message` is already translated.
    void show_message(const std::string& message, bool important = false);

    // Takes the width of its text on one line, wrapping only what is wider
    // than `widest`, and the height that needs.
    void fit_width(int widest);

    QLabel* label() const { return _label; }
    double opacity() const;
    bool is_important() const { return _important; }

private:
    void _advance(double dt);
    void _set_opacity(double value);

    QLabel* _label = nullptr;
    QGraphicsOpacityEffect* _fade = nullptr;
    bool _important = false;
    bool _running = false;
    double _elapsed = 0.0;
    double _hold = TOAST_SECONDS;
    Connection _frame;
};
