#pragma once

// Touch-friendly scrolling lists. A drag that starts anywhere on a list (a
// label, a card, a button) scrolls it once the pointer has moved more than
// TAP_TOLERANCE; the bars are invisible and only flash while the list moves;
// and a button inside a list fires only when the list did not move under the
// press, so a drag that happens to end on a button runs nothing.
//
// The drag is watched by one application-wide observer that never consumes
// an event: the pressed child still gets its press and release, and children
// added to a list later scroll it without any extra wiring.

#include <QAbstractButton>
#include <QScrollArea>
#include <functional>

#include "view/city_palette.h"

class ScrollStyle {
public:
    ScrollStyle() = delete;

    static constexpr RgbColor BACKGROUND = {1.0, 1.0, 1.0, 0.06};
    static constexpr int TAP_TOLERANCE = 8;
    static constexpr double HIDE_AFTER = 0.9;
    static constexpr double FADE_SECONDS = 0.4;
    static constexpr double RADIUS = 12.0;
    static constexpr int MARGIN = 6;

    // `axes` are the directions a drag moves the list; a list that follows
    // another along one direction (columns beside fixed captions) leaves it
    // out, and the drag moves the next list outside it that way instead.
    static void apply(QScrollArea* list, Qt::Orientations axes = Qt::Horizontal | Qt::Vertical);
    // Wires a button inside a list: `action` runs on its press only when the
    // list's vertical offset moved at most TAP_TOLERANCE since the press-down.
    static void button(QAbstractButton* button, QScrollArea* list, std::function<void()> action);

    // The shown opacity of a list's bar, 0 to 1 (0 for a list without `apply`).
    static double bar_opacity(const QScrollArea* list, Qt::Orientation orientation);
    static bool is_applied(const QScrollArea* list);
    // Whether a drag moves the styled list along `orientation`.
    static bool drags(const QScrollArea* list, Qt::Orientation orientation);
};
