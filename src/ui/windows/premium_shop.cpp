/*
 * Builds the shop panel once, in its constructor: header, balance line, a row of buttons per pack
 * table, the exchange button and a note. A pack press emits the index of the pack in its table and
 * leaves the wallet alone. The balance line is rewritten when the state's premium_changed signal
 * fires, and the show_*_received answers turn the same kind of index back into an amount for a
 * message.
 */
#include "ui/windows/premium_shop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/game_window.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/premium_view.h"

namespace {

constexpr int MARGIN = 20;
constexpr int SPACING = 12;
constexpr int PACK_FONT_SIZE = 17;

BoxStyle shop_box() { return KitTheme::panel_box(MARGIN); }

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ShopPanel::ShopPanel(GameState& state, QWidget* parent)
    : KitPanel(shop_box(), parent), _state(state) {
    KitTheme::apply_panel_theme(this);
    setMinimumWidth(MIN_WIDTH);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    column->setSpacing(SPACING);
    _build_header(column);
    _balance = GameWindow::add_label(column, GameWindow::FONT_SIZE);

    QHBoxLayout* gold_row = _pack_row(column, "SHOP_GOLD_PACKS");
    for (std::size_t i = 0; i < Balance::SHOP_GOLD_PACKS.size(); ++i) {
        KitButton* button = _pack_button(Balance::SHOP_GOLD_PACKS[i], "gold");
        // The lambda copies i, so the button keeps its own index after the loop has ended. The
        // index is sent, not the amount, so the receiver has to look it up in the same table.
        connect(button, &QAbstractButton::clicked, this,
                [this, i] { gold_pack_requested.emit(i); });
        gold_row->addWidget(button, 1);
        _gold.push_back(button);
    }
    QHBoxLayout* diamond_row = _pack_row(column, "SHOP_DIAMOND_PACKS");
    for (std::size_t i = 0; i < Balance::SHOP_DIAMOND_PACKS.size(); ++i) {
        KitButton* button = _pack_button(Balance::SHOP_DIAMOND_PACKS[i], "diamond");
        connect(button, &QAbstractButton::clicked, this,
                [this, i] { diamond_pack_requested.emit(i); });
        diamond_row->addWidget(button, 1);
        _diamonds.push_back(button);
    }

    _exchange = icon_button(::tr("EXCHANGE_TITLE"), "money", EXCHANGE_HEIGHT, PACK_FONT_SIZE);
    connect(_exchange, &QAbstractButton::clicked, this, &ShopPanel::exchange_requested);
    column->addWidget(_exchange);

    QLabel* note = GameWindow::add_label(column, NOTE_SIZE, UiColors::HINT);
    note->setText(qs(::tr("SHOP_TEST_NOTE")));

    // Connected after _balance has been made, because the slot writes into that label. The direct
    // call afterwards gives the label its first text without waiting for a change.
    _premium = state.premium_changed.connect([this] { _refresh_balance(); });
    _refresh_balance();
}

ShopPanel::~ShopPanel() = default;

void ShopPanel::_build_header(QVBoxLayout* column) {
    auto* header = GameWindow::add_row(column);
    auto* title = new QLabel(qs(::tr("SHOP_TITLE")), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    header->addWidget(title, 1);
    header->addWidget(HelpButton::make("premium.shop", QSize(48, 48), this), 0, Qt::AlignTop);

    _close = KitButton::make_close(this);
    connect(_close, &QAbstractButton::clicked, this, &ShopPanel::closed);
    header->addWidget(_close, 0, Qt::AlignTop);
}

// Puts the heading into the column first and returns the empty row beneath it, which the caller
// then fills with pack buttons.
QHBoxLayout* ShopPanel::_pack_row(QVBoxLayout* column, const char* heading_key) {
    QLabel* heading = GameWindow::add_label(column, HEADING_SIZE, UiColors::HINT);
    heading->setText(qs(::tr(heading_key)));
    return GameWindow::add_row(column, SPACING);
}

void ShopPanel::_refresh_balance() {
    _balance->setText(qs(trf("SHOP_BALANCE", static_cast<long long>(_state.gold()),
                             static_cast<long long>(_state.diamonds()))));
}

KitButton* ShopPanel::_pack_button(std::int64_t amount, std::string_view icon) {
    const ButtonLines lines = pack_lines(amount);
    // The button is made with the first line, then set_lines gives it both: a pack of 500 shows
    // "500" above and the free-pack note below.
    KitButton* button = icon_button(lines.first, icon, PACK_HEIGHT, PACK_FONT_SIZE);
    button->set_lines(qs(lines.first), qs(lines.second));
    return button;
}

void ShopPanel::show_gold_received(std::size_t pack) {
    // An index past the end of the table is dropped without a message, which keeps the lookup
    // below in range.
    if (pack >= Balance::SHOP_GOLD_PACKS.size()) return;
    Q_EMIT message(
        qs(trf("SHOP_GOT_GOLD", static_cast<long long>(Balance::SHOP_GOLD_PACKS[pack]))));
}

void ShopPanel::show_diamonds_received(std::size_t pack) {
    if (pack >= Balance::SHOP_DIAMOND_PACKS.size()) return;
    Q_EMIT message(
        qs(trf("SHOP_GOT_DIAMONDS", static_cast<long long>(Balance::SHOP_DIAMOND_PACKS[pack]))));
}
