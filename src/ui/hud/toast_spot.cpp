/*
 * Picks the toast's top-left corner by trying the usual spot, then the gap above whatever blocks
 * it, then the bottom of the screen, and takes the first that overlaps no shown frame. When none
 * is clear, it slides the toast down past the title rows. It keeps no state and works purely on
 * the rectangles it is given.
 */
#include "ui/hud/toast_spot.h"

#include <algorithm>

namespace toast_spot {

namespace {

bool is_clear(const QRect& spot, const std::vector<QRect>& shown) {
    return std::none_of(shown.begin(), shown.end(),
                        [&spot](const QRect& frame) { return frame.intersects(spot); });
}

// The title rows the spot covers push it down below them, one after another
// where a lower frame's title comes into its way.
int below_titles(QRect spot, const std::vector<QRect>& shown, int lowest) {
    // Clearing one title can run into another, so the titles are checked again from the new
    // position until nothing moves.
    for (std::size_t round = 0; round <= shown.size(); ++round) {
        int y = spot.top();
        for (const QRect& frame : shown) {
            const QRect title(frame.topLeft(), QSize(frame.width(), TITLE_BAND));
            if (title.intersects(spot)) y = std::max(y, frame.top() + TITLE_BAND);
        }
        y = std::min(y, lowest);
        if (y == spot.top()) break;
        spot.moveTop(y);
    }
    return spot.top();
}

}  // namespace

QPoint place(QSize toast, QSize screen, int top, int highest, const std::vector<QRect>& shown) {
    const int x = std::max(0, (screen.width() - toast.width()) / 2);
    const int bottom = std::max(top, screen.height() - BOTTOM_MARGIN - toast.height());
    const QRect high(QPoint(x, top), toast);
    if (is_clear(high, shown)) return high.topLeft();
    int above = top;
    for (const QRect& frame : shown) {
        // The topmost blocking frame decides: a toast 40 high standing at 60 and a frame whose top
        // is 80 give 80 - 6 - 40 = 34.
        if (frame.intersects(high)) above = std::min(above, frame.top() - GAP - toast.height());
    }
    const QRect raised(QPoint(x, above), toast);
    if (above >= highest && is_clear(raised, shown)) return raised.topLeft();
    const QRect low(QPoint(x, bottom), toast);
    if (is_clear(low, shown)) return low.topLeft();
    return {x, below_titles(high, shown, bottom)};
}

}  // namespace toast_spot
