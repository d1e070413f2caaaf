/*
 * Makes the labels, icons and close button of the menus, so that text format, size and colour are
 * set in one place.
 */
#include "ui/menu/menu_parts.h"

#include <QPalette>

#include "ui/kit/kit_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace menu_parts {

QLabel* label(const std::string& text, int pixel_size, RgbColor color, bool wrap, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Plain text keeps Qt from reading markup into a name or a translation.
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromStdString(text));
    l->setWordWrap(wrap);
    QFont font = l->font();
    font.setPixelSize(pixel_size);
    l->setFont(font);
    set_color(l, color);
    return l;
}

void set_color(QLabel* label, RgbColor color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(p);
}

KitButton* close_button(QWidget* parent) { return KitButton::make_close(parent); }

QLabel* icon_label(const std::string& icon, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    const QIcon picture = KitIcons::icon(icon);
    // Without a picture the label stays blank but keeps its fixed size, so the row does not shift.
    if (!picture.isNull()) l->setPixmap(picture.pixmap(size, size));
    return l;
}

}  // namespace menu_parts
