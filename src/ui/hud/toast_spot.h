#pragma once

// Where the toast stands. It is read at a glance below the top bar, but what
// is shown there (a window, a popup, the build or information panel) keeps
// its title row in sight: the toast then rises into the gap above it when it
// fits there below the bar, else goes to the bottom of the screen when that
// is clear, and else just below the title rows it would cover.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace toast_spot {

// The height of a window's title row, from its top edge.
constexpr int TITLE_BAND = 72;
// Between the toast and the screen's bottom edge.
constexpr int BOTTOM_MARGIN = 16;
// Between the toast and a frame it stands just above.
constexpr int GAP = 6;

// `top` is where the toast stands when nothing is in the way, `highest` the
// highest it may rise to (below the top bar); `shown` holds the frames of
// what is shown, in the screen's coordinates.
QPoint place(QSize toast, QSize screen, int top, int highest, const std::vector<QRect>& shown);

}  // namespace toast_spot
