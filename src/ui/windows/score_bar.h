#pragma once

// The thin bar of a 0-to-1 score (a mood, a satisfaction part): no
// percentage text, a dark track and a fill in the colour the caller gives.

#include <QProgressBar>

#include "view/city_palette.h"

class QLabel;

class ScoreBar : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int STEPS = 1000;

    explicit ScoreBar(int height, QWidget* parent = nullptr);

    // The value is clamped to 0..1.
    void set_score(double value, RgbColor tint);
    double score() const { return _score; }
    RgbColor tint() const { return _tint; }

private:
    double _score = 0.0;
    RgbColor _tint = RgbColor::hex(0xffffff);
};

// A label's text colour; rich text without its own colours follows it too.
void tint_text(QLabel* label, RgbColor color);
