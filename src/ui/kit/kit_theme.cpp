/*
 * Builds the button looks, the panel box and the text defaults of the kit. Most looks come from
 * one helper that derives all states from a top and a bottom colour; the choice look then replaces
 * its pressed boxes, and the bare look is put together by hand.
 */
#include "ui/kit/kit_theme.h"

#include <QPalette>
#include <QWidget>

#include "ui/kit/kit_fonts.h"

namespace {

ButtonLook raised_look(RgbColor top, RgbColor bottom) {
    ButtonLook look;
    look.idle = BoxStyle::raised(ButtonStyle3D::colored(top, bottom));
    look.hover =
        BoxStyle::raised(ButtonStyle3D::colored(top.lightened(0.12), bottom.lightened(0.08)));
    look.pressed = BoxStyle::raised(ButtonStyle3D::colored(top.lightened(0.12), bottom, true));
    look.hover_pressed = look.pressed;
    ButtonStyle3D dull = ButtonStyle3D::colored(top.mixed(RgbColor::hex(0x5a6470), 0.7),
                                                bottom.mixed(RgbColor::hex(0x3a424c), 0.7));
    look.disabled = BoxStyle::raised(dull);
    look.set_text_color(RgbColor::hex(0xffffff));
    return look;
}

}  // namespace

ButtonLook KitTheme::default_look() {
    const ButtonStyle3D plain;
    return raised_look(plain.top_color, plain.bottom_color);
}

ButtonLook KitTheme::danger_look() {
    return raised_look(RgbColor::hex(0xe5534b), RgbColor::hex(0xa83a33));
}

ButtonLook KitTheme::choice_look() {
    ButtonLook look = default_look();
    look.pressed = BoxStyle::raised(
        ButtonStyle3D::colored(RgbColor::hex(0x3d95ea), RgbColor::hex(0x1f64a8), true));
    // hover_pressed is a separate copy, so it must be replaced as well; otherwise a chosen button
    // would lose its blue under the pointer.
    look.hover_pressed = look.pressed;
    return look;
}

ButtonLook KitTheme::confirm_look() {
    return raised_look(RgbColor::hex(0x2ba36b), RgbColor::hex(0x1d7a4f));
}

ButtonLook KitTheme::bare_look() {
    ButtonLook look;
    // The margin is 6 in every state because the button lays out its content by the current box; a
    // different one would make the icon jump on hover.
    look.idle = BoxStyle::empty(QMargins(6, 6, 6, 6));
    look.hover = BoxStyle::flat({1.0, 1.0, 1.0, 0.08}, 10.0, 6);
    look.pressed = BoxStyle::flat({1.0, 1.0, 1.0, 0.14}, 10.0, 6);
    look.hover_pressed = look.pressed;
    look.disabled = look.idle;
    look.set_text_color(RgbColor::hex(0xffffff));
    return look;
}

// Setting a role without a colour group covers the disabled group too, so disabled labels stay
// white. Kit buttons take the font from here but their text colours from their look.
void KitTheme::apply_panel_theme(QWidget* widget) {
    if (widget == nullptr) return;
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, Qt::white);
    }
    widget->setPalette(palette);
    widget->setFont(KitFonts::font(TEXT_FONT, TEXT_SIZE));
}

BoxStyle KitTheme::panel_box(int margin, RgbColor fill) {
    BoxStyle box = BoxStyle::flat(fill, PANEL_RADIUS, margin);
    box.border_width = 1.0;
    box.border_color = PANEL_BORDER;
    return box;
}
