/*
 * Shows a score as a QProgressBar coloured through a style sheet, which set_score writes again
 * when the tint changes. tint_text colours a label through its palette instead.
 */
#include "ui/windows/score_bar.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

QString css_rgba(RgbColor c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(std::lround(c.r * 255.0))
        .arg(std::lround(c.g * 255.0))
        .arg(std::lround(c.b * 255.0))
        .arg(c.a, 0, 'f', 3);
}

}  // namespace

ScoreBar::ScoreBar(int height, QWidget* parent) : QProgressBar(parent) {
    setRange(0, STEPS);
    setTextVisible(false);
    setFixedHeight(height);
    // Comes after setFixedHeight, because the corner radius is worked out from height().
    set_score(0.0, _tint);
}

void ScoreBar::set_score(double value, RgbColor tint) {
    // NaN would pass through std::clamp unchanged, so values that are not finite become 0 first.
    _score = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    setValue(static_cast<int>(std::lround(_score * STEPS)));
    // The constructor passes the tint already stored; without the test for an empty sheet that
    // first call would return here and leave the bar unstyled.
    if (tint == _tint && !styleSheet().isEmpty()) return;
    _tint = tint;
    const int radius = std::max(1, height() / 2);
    setStyleSheet(QStringLiteral("QProgressBar{background:rgba(255,255,255,20);border:none;"
                                 "border-radius:%1px;}"
                                 "QProgressBar::chunk{background:%2;border-radius:%1px;}")
                      .arg(radius)
                      .arg(css_rgba(tint)));
}

void tint_text(QLabel* label, RgbColor color) {
    if (label == nullptr) return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(p);
}
