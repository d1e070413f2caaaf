/*
 * Shows one message at a time, holds it and fades it out. show_message() restarts the timing and
 * makes the panel opaque, and the frame clock's callback drives _advance(), which idles unless a
 * message is running. A new message replaces the old one at once. fit_width() measures the text
 * already set, so call it after show_message().
 */
#include "ui/hud/toast_panel.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "ui/hud/hud_look.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"

ToastPanel::ToastPanel(FrameClock& clock, QWidget* parent)
    : KitPanel(BoxStyle::flat({0.06, 0.09, 0.13, 0.92}, 14.0, 0), parent) {
    setObjectName("Toast");
    // A toast only tells; taps go through it to whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 12, 22, 12);
    _label = new QLabel(this);
    _label->setObjectName("ToastLabel");
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _label->setAlignment(Qt::AlignCenter);
    _label->setFont(KitFonts::font(KitTheme::TEXT_FONT, 19));
    HudLook::set_text_color(_label, COLOR_NORMAL);
    row->addWidget(_label);
    _fade = new QGraphicsOpacityEffect(this);
    _fade->setOpacity(1.0);
    setGraphicsEffect(_fade);
    hide();
    _frame = clock.on_frame([this](double dt) { _advance(dt); });
}

void ToastPanel::show_message(const std::string& message, bool important) {
    _label->setText(QString::fromStdString(message));
    _important = important;
    HudLook::set_text_color(_label, important ? COLOR_WARNING : COLOR_NORMAL);
    _hold = important ? LONG_TOAST_SECONDS : TOAST_SECONDS;
    _elapsed = 0.0;
    _running = true;
    _set_opacity(1.0);
    adjustSize();
    show();
    raise();
}

void ToastPanel::fit_width(int widest) {
    setMaximumWidth(widest);
    const QMargins margins = layout()->contentsMargins();
    const int room = std::max(0, widest - margins.left() - margins.right());
    // A wrapping label guesses a narrow width of its own, which would break
    // even a short message in two.
    const int line = _label->fontMetrics().horizontalAdvance(_label->text()) + 2;
    // With a widest of 400 the side margins of 22 leave room for 356: a text 200 long gets a label
    // of 202 and a panel of 246, while one of 900 gets 356 and wraps.
    _label->setMinimumWidth(std::min(line, room));
    layout()->activate();
    const int width = std::min(widest, _label->minimumWidth() + margins.left() + margins.right());
    // heightForWidth() is -1 when the layout has no height that depends on width; the size hint
    // serves then.
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
}

double ToastPanel::opacity() const { return _fade->opacity(); }

void ToastPanel::_set_opacity(double value) { _fade->setOpacity(std::clamp(value, 0.0, 1.0)); }

void ToastPanel::_advance(double dt) {
    if (!_running) return;
    _elapsed += dt;
    if (_elapsed < _hold) return;
    // Runs from 0 to 1 after the hold: a quarter of FADE_SECONDS in, the opacity is 0.75. A long
    // frame that overshoots goes straight to hidden.
    const double fade = (_elapsed - _hold) / FADE_SECONDS;
    if (fade >= 1.0) {
        _running = false;
        _set_opacity(0.0);
        hide();
        return;
    }
    _set_opacity(1.0 - fade);
}
