#pragma once

// Tabs that sit on a body panel, with an accent line on the active one. A tab
// never selects itself: its press toggles it, and the owner then marks every
// tab of its strip from its own current tab, so what is shown always follows
// the owner's state (pressing the active tab leaves it active).

#include <QBoxLayout>

#include "ui/kit/box_style.h"

class KitButton;

class TabStyle {
public:
    TabStyle() = delete;

    static constexpr RgbColor ACTIVE = {1.0, 1.0, 1.0, 0.09};
    static constexpr RgbColor INACTIVE = {0.0, 0.0, 0.0, 0.24};
    static constexpr RgbColor HOVER = {1.0, 1.0, 1.0, 0.03};
    static constexpr RgbColor HOVER_TEXT = {0.9, 0.93, 0.96, 1.0};
    static constexpr double RADIUS = 12.0;
    static constexpr double ACCENT_WIDTH = 3.0;
    static constexpr int ACTIVE_GROW = 6;

    struct Group {
        QBoxLayout* strip = nullptr;  // the caller adds its tab buttons here
        QVBoxLayout* page = nullptr;  // and its page content here
        QBoxLayout* outer = nullptr;
    };

    // Makes the button a tab of a vertical or horizontal strip. Set the
    // button's minimum size first: it is the base the active tab grows from.
    static void setup(KitButton* button, bool vertical = false);
    // Shows the tab active or idle without raising its press signals.
    static void mark(KitButton* button, bool active);
    static BoxStyle body_style(int margin = 10);
    static Group group(QBoxLayout* parent, bool vertical = false, int margin = 10);

    static bool is_vertical(const KitButton* button);
    static QSize base_size(const KitButton* button);
};
