#pragma once

// The game's own theme: the dark panels, the dimmer of modal layers and the
// looks of the named button variations. Text on every kit panel is white.

#include <string_view>

#include "ui/kit/kit_button.h"
#include "view/city_palette.h"

class QWidget;

class KitTheme {
public:
    KitTheme() = delete;

    static constexpr RgbColor PANEL = {0.075, 0.11, 0.15, 0.97};
    static constexpr RgbColor PANEL_BORDER = {1.0, 1.0, 1.0, 0.10};
    static constexpr RgbColor CARD = {1.0, 1.0, 1.0, 0.06};
    // "DimmerPanel": covers the screen under a dialog.
    static constexpr RgbColor DIMMER = {0.0, 0.0, 0.0, 0.55};
    static constexpr double PANEL_RADIUS = 16.0;

    // A dark panel with the thin light border, its content inset by `margin`.
    static BoxStyle panel_box(int margin, RgbColor fill = PANEL);

    // The plain raised button.
    static ButtonLook default_look();
    // "DangerButton" (cancel, destructive) and "ConfirmButton".
    static ButtonLook danger_look();
    static ButtonLook confirm_look();
    // A toggle or choice whose chosen state stands out: blue while chosen
    // (or on), the plain raised look otherwise, so the player sees the state
    // and not only a sunk press.
    static ButtonLook choice_look();
    // Header buttons (close, help): no background until hovered.
    static ButtonLook bare_look();

    // The theme's text font, inherited by every label and button below a kit
    // panel that does not pick its own.
    static constexpr std::string_view TEXT_FONT = "ui/fonts/lexend/Lexend-Medium.ttf";
    static constexpr int TEXT_SIZE = 17;

    // White text in the theme font for labels and buttons on dark kit panels.
    static void apply_panel_theme(QWidget* widget);
};
