#pragma once

// The looks the HUD's own controls share: label colours set through the
// palette (so they read back the same way), the dark bar behind the top-bar
// groups and the docks' button look.

#include <QColor>

#include "ui/kit/box_style.h"
#include "ui/kit/kit_button.h"

class QLabel;
class QWidget;

class HudLook {
public:
    HudLook() = delete;

    // The translucent dark of the docks' rows and the top bar's groups.
    static constexpr RgbColor BAR = {0.114, 0.169, 0.227, 0.82};

    static void set_text_color(QWidget* widget, RgbColor color);
    static QColor text_color(const QWidget* widget);
    static BoxStyle bar_box(int margin = 9, double radius = 18.0);
    // A flat, dark button of the top bar and the docks.
    static ButtonLook bar_button_look();
    static void set_button_text_color(KitButton* button, RgbColor color);
};
