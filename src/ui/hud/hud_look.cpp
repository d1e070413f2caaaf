/*
 * Supplies the shared colours and box styles of the HUD controls and keeps no state of its own: a
 * call either edits the widget it is given or returns a fresh style value.
 */
#include "ui/hud/hud_look.h"

#include <QPalette>
#include <QWidget>

#include "view/city_palette.h"

void HudLook::set_text_color(QWidget* widget, RgbColor color) {
    // This is a copy, so nothing changes on the widget until setPalette below. Roles not named
    // here keep their colours, and setColor without a group covers the disabled state too.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    p.setColor(QPalette::Text, to_qcolor(color));
    // A label inside a button draws in the button's text role.
    p.setColor(QPalette::ButtonText, to_qcolor(color));
    widget->setPalette(p);
}

QColor HudLook::text_color(const QWidget* widget) {
    // Matches set_text_color as long as the widget's foreground role is one of the three written
    // there.
    return widget->palette().color(widget->foregroundRole());
}

BoxStyle HudLook::bar_box(int margin, double radius) { return BoxStyle::flat(BAR, radius, margin); }

ButtonLook HudLook::bar_button_look() {
    ButtonLook look;
    // Dark enough to read over the brightest parts of the map.
    look.idle = BoxStyle::flat({0.16, 0.22, 0.29, 0.92}, 12.0, 6);
    look.hover = BoxStyle::flat({0.22, 0.29, 0.37, 0.95}, 12.0, 6);
    look.pressed = BoxStyle::flat({0.18, 0.525, 0.871, 0.95}, 12.0, 6);
    look.hover_pressed = BoxStyle::flat({0.22, 0.58, 0.92, 0.95}, 12.0, 6);
    look.disabled = BoxStyle::flat({0.16, 0.22, 0.29, 0.6}, 12.0, 6);
    return look;
}

void HudLook::set_button_text_color(KitButton* button, RgbColor color) {
    // Starting from the current look keeps the button's boxes; only the four text colours are
    // replaced.
    ButtonLook look = button->look();
    look.text_idle = color;
    look.text_hover = color;
    look.text_pressed = color;
    look.text_hover_pressed = color;
    button->set_look(look);
}
