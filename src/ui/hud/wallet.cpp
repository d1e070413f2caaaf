/*
 * Builds the row of icons and counts inside the button and keeps the button wide enough for it.
 * The constructor nests an inner row widget in the button's own layout, then calls show_balance
 * with zeros, so texts and minimum width are set from the start. Later balances go through
 * show_balance too, which formats both numbers before it measures the row.
 */
#include "ui/hud/wallet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <string_view>

#include "platform/translation.h"
#include "ui/hud/hud_look.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace {

QLabel* add_icon(QHBoxLayout* row, QWidget* parent, std::string_view icon) {
    auto* label = new QLabel(parent);
    label->setPixmap(KitIcons::icon(icon).pixmap(22, 22));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    return label;
}

QLabel* add_count(QHBoxLayout* row, QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitFonts::font("ui/fonts/lexend/Lexend-SemiBold.ttf", 18));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    HudLook::set_text_color(label, {1.0, 1.0, 1.0, 1.0});
    row->addWidget(label);
    return label;
}

}  // namespace

Wallet::Wallet(QWidget* parent) : KitButton(parent) {
    setObjectName("WalletButton");
    set_look(HudLook::bar_button_look());
    setFocusPolicy(Qt::NoFocus);
    _row = new QWidget(this);
    // Mouse events pass through the row and its labels to the button beneath, so a press on a
    // number counts as a press on the button.
    _row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    add_icon(row, _row, "gold");
    _gold = add_count(row, _row, "GoldLabel");
    row->addSpacing(6);
    add_icon(row, _row, "diamond");
    _diamonds = add_count(row, _row, "DiamondLabel");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(ROW_PADDING / 2, 4, ROW_PADDING / 2, 4);
    outer->addWidget(_row, 0, Qt::AlignCenter);
    show_balance(0, 0);
}

void Wallet::show_balance(std::int64_t gold, std::int64_t diamonds) {
    _gold->setText(QString::fromStdString(short_number(gold)));
    _diamonds->setText(QString::fromStdString(short_number(diamonds)));
    _row->adjustSize();
    // The padding equals the outer layout's two side margins, 11 + 11. A row of 90 gives 112,
    // while one of 60 gives 82 and is held at 100.
    setMinimumWidth(std::max(MIN_WIDTH, _row->minimumSizeHint().width() + ROW_PADDING));
}

std::string Wallet::short_number(std::int64_t value) { return formats().short_count(value); }
