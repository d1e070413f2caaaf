/*
 * Fills a panel whose widgets are handed in through Parts. The builders append controls to one
 * column layout, and clear(), reveal() and lock() then treat what was built as a whole. _wire()
 * ties a button's tap to the scroll area, and _place() puts a control into a row or straight into
 * the column. The pointers in _kept mark what lock() passes over, so they have to be registered
 * before it runs.
 */
#include "ui/hud/sheet_frame.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/hud/hud_look.h"
#include "ui/kit/bbcode.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_widgets.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Full opacity removes the effect instead of setting it to 1.0, since a widget with a graphics
// effect is painted by way of an extra pixmap. setGraphicsEffect() deletes the effect it replaces,
// so repeated calls do not pile up.
void set_opacity(QWidget* widget, double opacity) {
    if (opacity >= 1.0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

}  // namespace

SheetFrame::SheetFrame(Parts parts) : _parts(parts) {
    // A vertical layout already on the widget is reused, because Qt refuses a second layout on the
    // same widget.
    _column = qobject_cast<QVBoxLayout*>(_parts.actions->layout());
    if (_column == nullptr) _column = new QVBoxLayout(_parts.actions);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(ROW_GAP);
}

void SheetFrame::set_title(const std::string& text, std::optional<RgbColor> color) {
    _parts.title->setText(q(text));
    // A colour is set on every call, so a tinted title does not carry over to the next one.
    HudLook::set_text_color(_parts.title, color.value_or(UiColors::WHITE));
}

void SheetFrame::set_body(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        if (!text.empty()) text += "\n";
        text += row;
    }
    _parts.body->setText(q(Bbcode::to_html(InfoLabel::to_bbcode(text))));
}

void SheetFrame::hide_body() { _parts.body->hide(); }

void SheetFrame::show_rename(bool shown) {
    if (_parts.rename_button != nullptr) _parts.rename_button->setVisible(shown);
}

void SheetFrame::_wire(KitButton* button, std::function<void()> action) {
    ScrollStyle::button(button, _parts.scroll, std::move(action));
}

void SheetFrame::_place(QWidget* widget, QBoxLayout* parent) {
    if (parent != nullptr) {
        // The stretch of 1 gives the controls of a row equal shares of its width.
        parent->addWidget(widget, 1);
    } else {
        _column->addWidget(widget);
    }
}

KitButton* SheetFrame::add_action(const std::string& text, std::string_view icon,
                                  std::function<void()> action, bool danger, QBoxLayout* parent) {
    auto* button = new ElidedButton();
    icon_button(text, icon, 0, ACTION_FONT_SIZE, button);
    button->setMinimumHeight(ACTION_HEIGHT);
    // Ignored lets the button become narrower than its text, so a long name cannot widen the
    // column.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (danger) button->set_look(KitTheme::danger_look());
    _wire(button, std::move(action));
    _place(button, parent);
    return button;
}

KitButton* SheetFrame::add_icon_action(std::string_view icon, const std::string& hint,
                                       std::function<void()> action, QBoxLayout* parent,
                                       bool danger) {
    KitButton* button = icon_button("", icon, ACTION_HEIGHT, ACTION_FONT_SIZE);
    button->setToolTip(plain_tooltip(hint));
    button->setMinimumWidth(64);
    if (danger) button->set_look(KitTheme::danger_look());
    _wire(button, std::move(action));
    _place(button, parent);
    return button;
}

QHBoxLayout* SheetFrame::add_row() {
    // The row is a widget and not a bare nested layout: lock() looks at the widgets of the
    // column's items and would skip a layout.
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ROW_GAP);
    _column->addWidget(row);
    return layout;
}

QWidget* SheetFrame::row_widget(QBoxLayout* row) {
    return row != nullptr ? row->parentWidget() : nullptr;
}

InfoLabel* SheetFrame::add_info_label(int font_size, QBoxLayout* parent) {
    auto* label = new InfoLabel(font_size);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _place(label, parent);
    return label;
}

void SheetFrame::set_button_text(KitButton* button, const std::string& text) {
    if (auto* elided = qobject_cast<ElidedButton*>(button)) {
        elided->set_full_text(q(text));
    } else {
        button->setText(q(text));
    }
}

void SheetFrame::add_widget(QWidget* widget) { _column->addWidget(widget); }

void SheetFrame::keep_unlocked(QWidget* widget) { _kept.emplace_back(widget); }

// The body and the rename button are not part of the column, so whatever a sheet did to them
// (hidden, dimmed, shown) is undone here by hand.
void SheetFrame::clear() {
    clear_layout(_column);
    _kept.clear();
    _parts.body->show();
    _parts.body->setText(QString());
    set_opacity(_parts.body, 1.0);
    show_rename(false);
}

void SheetFrame::reveal() {
    for (QWidget* w : _parts.actions->findChildren<QWidget*>()) {
        // Qt sets this attribute once show() or hide() has been called on a widget, so only
        // undecided ones are shown.
        if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
    }
}

// Unlocking restores the opacity but enables no button, so the sheet's own setEnabled() calls
// stand. Only direct items of the column are compared with _kept: to spare a button inside a row,
// register the row's widget.
void SheetFrame::lock(bool locked) {
    const double opacity = locked ? LOCKED_OPACITY : 1.0;
    set_opacity(_parts.body, opacity);
    for (int i = 0; i < _column->count(); ++i) {
        QWidget* child = _column->itemAt(i)->widget();
        if (child == nullptr) continue;
        const bool kept = std::any_of(_kept.begin(), _kept.end(),
                                      [child](const QPointer<QWidget>& k) { return k == child; });
        if (kept) continue;
        set_opacity(child, opacity);
        if (!locked) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(child)) button->setEnabled(false);
        // findChildren() leaves out the child itself, which is why that was handled just before.
        for (auto* inner : child->findChildren<QAbstractButton*>()) inner->setEnabled(false);
    }
}
