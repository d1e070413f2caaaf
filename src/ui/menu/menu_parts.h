#pragma once

// Small builders shared by the menu screens and panels: plain-text labels in
// a size and colour, and the bare header button with the cross.

#include <QLabel>
#include <string>

#include "view/city_palette.h"

class KitButton;
struct ButtonLook;

namespace menu_parts {

// A plain-text label: save descriptions and goal lines come from files and
// the player, so they are never read as markup.
QLabel* label(const std::string& text, int pixel_size, RgbColor color, bool wrap = true,
              QWidget* parent = nullptr);
void set_color(QLabel* label, RgbColor color);
// The header's close button: the cross icon on no background.
KitButton* close_button(QWidget* parent = nullptr);
// A kit icon as a fixed-size picture; empty when the file is missing.
QLabel* icon_label(const std::string& icon, int size, QWidget* parent = nullptr);

}  // namespace menu_parts
