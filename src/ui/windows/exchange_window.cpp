/*
 * Builds one button per exchange tier once, then on refresh updates only the wallet text and which
 * tiers can be pressed. A press emits the tier's index and refreshes right after, so an exchange
 * carried out during the emit shows at once. The window changes no balance itself: a done exchange
 * comes back through the `show_*_exchanged` methods, which look the tier up in the balance tables
 * and emit a message.
 */
#include "ui/windows/exchange_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/premium_view.h"

namespace {

constexpr int WALLET_SIZE = 17;
constexpr int TIER_SPACING = 10;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ExchangePanel::ExchangePanel(GameState& state, QWidget* parent)
    : GameWindow(parent), _state(state) {
    help_anchor = std::string("premium.exchange");
    ready();
}

ExchangePanel::~ExchangePanel() = default;

void ExchangePanel::_build_content() {
    title_label->setText(qs(::tr("EXCHANGE_TITLE")));
    _wallet = add_label(content, WALLET_SIZE);

    add_label(content, FONT_SIZE, UiColors::YELLOW)->setText(qs(::tr("EXCHANGE_GOLD")));
    QHBoxLayout* gold_row = add_row(content, TIER_SPACING);
    for (std::size_t i = 0; i < Balance::GOLD_EXCHANGE_TIERS.size(); ++i) {
        KitButton* button = _tier_button(gold_tier_lines(_state, i), "gold");
        // The index is captured by value, since the loop variable is gone by the time of a press.
        // It is the position in the tier table as well as in `_gold`.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            gold_exchange_requested.emit(i);
            refresh();
        });
        gold_row->addWidget(button, 1);
        // Pushed in table order; `_refresh` relies on button i standing for tier i.
        _gold.push_back(button);
    }

    add_label(content, FONT_SIZE, UiColors::BLUE.lightened(0.3))
        ->setText(qs(::tr("EXCHANGE_DIAMONDS")));
    QHBoxLayout* diamond_row = add_row(content, TIER_SPACING);
    for (std::size_t i = 0; i < Balance::DIAMOND_EXCHANGE_TIERS.size(); ++i) {
        KitButton* button = _tier_button(diamond_tier_lines(i), "diamond");
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            diamond_exchange_requested.emit(i);
            refresh();
        });
        diamond_row->addWidget(button, 1);
        _diamonds.push_back(button);
    }

    _shop = icon_button(::tr("EXCHANGE_TO_SHOP"), "store", SHOP_BUTTON_HEIGHT, FONT_SIZE);
    connect(_shop, &QAbstractButton::clicked, this, &ExchangePanel::shop_requested);
    content->addWidget(_shop);
}

// The first line also goes to `icon_button`, then `set_lines` sets both. The ignored width hint
// works with the equal stretch given by the callers to make the tiers equally wide.
KitButton* ExchangePanel::_tier_button(const ButtonLines& lines, std::string_view icon) {
    KitButton* button = icon_button(lines.first, icon, TIER_HEIGHT, TIER_FONT_SIZE);
    button->set_lines(qs(lines.first), qs(lines.second));
    // Sharing the row: the bonus line must not widen one tier over the others.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

// An index past the table is dropped without a message. The amount told is the table's `received`
// value, not a difference measured in the wallet.
void ExchangePanel::show_gold_exchanged(std::size_t tier) {
    if (tier >= Balance::GOLD_EXCHANGE_TIERS.size()) return;
    const auto& row = Balance::GOLD_EXCHANGE_TIERS[tier];
    Q_EMIT message(qs(trf("SHOP_GOT_MONEY", _state.format_money(row.received))));
}

void ExchangePanel::show_diamonds_exchanged(std::size_t tier) {
    if (tier >= Balance::DIAMOND_EXCHANGE_TIERS.size()) return;
    const auto& row = Balance::DIAMOND_EXCHANGE_TIERS[tier];
    // Gold is a plain count, so it is widened for `trf` instead of going through `format_money`.
    Q_EMIT message(qs(trf("SHOP_GOT_GOLD", static_cast<long long>(row.received))));
}

void ExchangePanel::_refresh() {
    _wallet->setText(qs(trf("EXCHANGE_WALLET", static_cast<long long>(_state.gold()),
                            static_cast<long long>(_state.diamonds()))));
    for (std::size_t i = 0; i < _gold.size(); ++i) {
        // Having exactly the price is enough: with 10 to pay, a wallet of 10 enables the tier and
        // 9 disables it.
        _gold[i]->setEnabled(_state.gold() >= Balance::GOLD_EXCHANGE_TIERS[i].paid);
    }
    for (std::size_t i = 0; i < _diamonds.size(); ++i) {
        _diamonds[i]->setEnabled(_state.diamonds() >= Balance::DIAMOND_EXCHANGE_TIERS[i].paid);
    }
}
