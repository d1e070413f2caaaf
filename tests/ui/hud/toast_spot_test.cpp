// Where a toast stands among the windows and panels on show, on a short
// screen (1024 x 600, the top bar 68 high) with a toast 400 x 48.
#include "ui/hud/toast_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QSize SCREEN(1024, 600);
constexpr QSize TOAST(400, 48);
constexpr int TOP = 92;      // below the bar, when nothing is in the way
constexpr int HIGHEST = 76;  // the bar's bottom and its gap
constexpr int X = (1024 - 400) / 2;

struct Case {
    std::string what;
    std::vector<QRect> shown;
    int y;
};

TEST(ToastSpot, KeepsClearOfWhatIsShownOrOfItsTitleRow) {
    const std::vector<Case> cases = {
        {"nothing shown", {}, TOP},
        {"a panel beside the toast's place", {QRect(16, 84, 280, 300)}, TOP},
        // The window's top edge only just reaches the toast: it rises into the gap.
        {"a window just below", {QRect(82, 138, 860, 404)}, 138 - toast_spot::GAP - 48},
        // No room above a window at the bar, but the bottom is clear.
        {"a window at the bar, short", {QRect(100, 76, 820, 400)}, 600 - 16 - 48},
        // Nowhere clear: just below the title row.
        {"a window filling the room", {QRect(100, 76, 820, 524)}, 76 + toast_spot::TITLE_BAND},
        // Below one title the toast meets the next: below that one too.
        {"a popup over the window",
         {QRect(100, 76, 820, 524), QRect(230, 150, 560, 300)},
         150 + toast_spot::TITLE_BAND},
        // A popup well below the first title leaves the toast there.
        {"a lower popup",
         {QRect(100, 76, 820, 524), QRect(230, 260, 560, 200)},
         76 + toast_spot::TITLE_BAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = toast_spot::place(TOAST, SCREEN, TOP, HIGHEST, c.shown);
        EXPECT_EQ(at.x(), X);
        EXPECT_EQ(at.y(), c.y);
    }
}

TEST(ToastSpot, StaysOnAScreenFilledToTheBottom) {
    // Title rows piled down the screen never push the toast off it.
    std::vector<QRect> shown;
    for (int top = 76; top < 600; top += 60) shown.emplace_back(100, top, 820, 600 - top);
    const QPoint at = toast_spot::place(TOAST, SCREEN, TOP, HIGHEST, shown);
    EXPECT_LE(at.y() + TOAST.height(), SCREEN.height());
    EXPECT_GE(at.y(), TOP);
}

}  // namespace
