/*
 * Lays out empty labels and steppers once and fills them from the game state on refresh, keeping
 * no price of its own. A stepper press emits a signed step and then refreshes, so the price shown
 * is the one the state holds after the receivers ran, whether or not they accepted the step. Below
 * the prices come the effect on demand, last month's income, the accepted price bands and a row
 * for each fare factor the state currently lists.
 */
#include "ui/windows/fare_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <vector>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/translation.h"
#include "ui/kit/info_label.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/score_bar.h"

namespace {

constexpr int EFFECT_SIZE = 15;
constexpr int BAND_SIZE = 18;
constexpr int FACTOR_SIZE = 15;
constexpr int FARE_HINT_SIZE = 13;
constexpr int GRID_COLUMN_SPACING = 24;
constexpr RgbColor RAISES = RgbColor::hex(0x7ee0ad);

// Made without a parent, as the grid's layout adopts it. Wrapping is off so that a factor's name
// and effect each stay on one line.
QLabel* factor_label(int font_size, RgbColor color) {
    QLabel* label = GameWindow::add_label(nullptr, font_size, color);
    label->setWordWrap(false);
    return label;
}

// Turns a share into whole percent, rounding halves away from zero: 0.125 gives 12.5 and so 13.
long long whole_percent(double share) { return std::llround(share * 100.0); }

void show_text(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
}

// The factor's value when the network listed it; the last entry wins.
std::optional<double> factor_value(const std::vector<FarePart>& parts, FareFactor factor) {
    // Stays empty when no entry matches, which is what hides that factor's row.
    std::optional<double> value;
    for (const FarePart& part : parts)
        if (part.factor == factor) value = part.value;
    return value;
}

}  // namespace

// Both comparisons are strict and leave a neutral band around 1: 1.05 raises, 0.97 lowers, and
// 1.01 counts as neutral.
TicketPanel::Effect TicketPanel::effect_of(double factor) {
    if (factor > 1.0 + FARE_NEUTRAL) return {"FARE_RAISES", RAISES};
    if (factor < 1.0 - FARE_NEUTRAL) return {"FARE_LOWERS", UiColors::DANGER_TEXT};
    return {"FARE_NEUTRAL", UiColors::HINT};
}

TicketPanel::TicketPanel(GameState& state, QWidget* parent) : GameWindow(parent), _state(state) {
    setObjectName("TicketPanel");
    help_anchor = std::string("passengers.ticket");
    ready();
}

void TicketPanel::_build_content() {
    _hint = add_label(content, HINT_FONT_SIZE, UiColors::HINT);
    _build_prices();
    QVBoxLayout* card = add_card(content);
    _effect = new InfoLabel(EFFECT_SIZE);
    _effect->setObjectName("effect");
    card->addWidget(_effect);
    _last_month = add_label(card, HINT_FONT_SIZE, UiColors::HINT);
    _last_month->setObjectName("last_month");
    _build_fare_card();
    // Takes up the spare height below the cards, so they stay together at the top.
    content->addStretch(1);
}

void TicketPanel::_build_prices() {
    // The caption is left blank here and set on refresh. `m` carries the direction in its sign and
    // is passed on unchanged; the limits are applied only by disabling the buttons in
    // `_refresh_prices`.
    _ticket = add_stepper(content, "", 1, [this](int m) {
        ticket_step_requested.emit(m);
        refresh();
    });
    _pass = add_stepper(content, "", 1, [this](int m) {
        pass_step_requested.emit(m);
        refresh();
    });
    // The two steppers are built alike, so object names are what tells their parts apart in a
    // lookup.
    _ticket.value->setObjectName("ticket_value");
    _ticket.minus->setObjectName("ticket_minus");
    _ticket.plus->setObjectName("ticket_plus");
    _pass.value->setObjectName("pass_value");
    _pass.minus->setObjectName("pass_minus");
    _pass.plus->setObjectName("pass_plus");
}

void TicketPanel::_build_fare_card() {
    QVBoxLayout* card = add_card(content);
    _band = new InfoLabel(BAND_SIZE);
    _band->setObjectName("band");
    card->addWidget(_band);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(GRID_COLUMN_SPACING);
    // The name column takes the spare width, which pushes the effects to the right edge.
    grid->setColumnStretch(0, 1);
    for (std::size_t i = 0; i < _factors.size(); ++i) {
        FactorRow& row = _factors[i];
        row.name = factor_label(FACTOR_SIZE, UiColors::HINT);
        row.effect = factor_label(FACTOR_SIZE, UiColors::WHITE);
        InfoLabel::style(row.effect, FACTOR_SIZE);
        const std::string_view key = fare_factor_key(FARE_FACTORS[i]);
        // A `string_view` need not end in a null character, so its length is passed along.
        row.name->setObjectName(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
        row.effect->setObjectName(row.name->objectName() + "_effect");
        grid->addWidget(row.name, static_cast<int>(i), 0);
        grid->addWidget(row.effect, static_cast<int>(i), 1);
    }
    card->addLayout(grid);
    _fare_hint = add_label(card, FARE_HINT_SIZE, UiColors::HINT);
}

// The texts are translated anew here and not in the build step, so a refresh picks up a changed
// language.
void TicketPanel::_refresh() {
    show_text(title_label, ::tr("TICKET_TITLE"));
    // The wage hint speaks of every price in the game, fares included.
    show_text(_hint, ::tr("HR_WAGE_HINT"));
    show_text(_fare_hint, ::tr("FARE_HINT"));
    _refresh_prices();
    _refresh_effects();
    _refresh_band();
    _refresh_factors();
}

void TicketPanel::_refresh_prices() {
    show_text(_ticket.caption, ::tr("TICKET_PRICE"));
    show_text(_pass.caption, ::tr("TICKET_PASS"));
    show_text(_ticket.value, _state.format_money(_state.ticket_price));
    show_text(_pass.value, _state.format_money(_state.pass_price));
    // A button is disabled once its limit is reached: at exactly the minimum, minus is off and
    // plus still works, provided the maximum is higher.
    _ticket.minus->setEnabled(_state.ticket_price > Balance::TICKET_PRICE_MIN);
    _ticket.plus->setEnabled(_state.ticket_price < Balance::TICKET_PRICE_MAX);
    _pass.minus->setEnabled(_state.pass_price > Balance::PASS_PRICE_MIN);
    _pass.plus->setEnabled(_state.pass_price < Balance::PASS_PRICE_MAX);
}

void TicketPanel::_refresh_effects() {
    _effect->set_info(trf("FIN_PRICE_HINT", whole_percent(_state.price_demand_multiplier()),
                          whole_percent(_state.pass_share())));
    // Emptiness is tested first because `back()` on an empty container is undefined. The last
    // entry can itself be unset, which counts as no history too.
    if (_state.history.empty() || !_state.history.back()) {
        show_text(_last_month, ::tr("TICKET_NO_HISTORY"));
        return;
    }
    const MonthRecord& last = *_state.history.back();
    show_text(_last_month, trf("TICKET_LAST_MONTH", last.passengers,
                               _state.format_money(last.get_amount(MonthRecord::TICKETS)),
                               _state.format_money(last.get_amount(MonthRecord::PASSES))));
}

void TicketPanel::_refresh_band() {
    const auto [low, high] = _state.fare_band();
    const auto [pass_low, pass_high] = _state.pass_band();
    // Both bands share one label, the single ticket on the first line and the pass on the second.
    _band->set_info(
        trf("FARE_BAND", _state.format_money(low), _state.format_money(high)) + "\n" +
        trf("FARE_PASS_BAND", _state.format_money(pass_low), _state.format_money(pass_high)));
}

void TicketPanel::_refresh_factors() {
    for (std::size_t i = 0; i < _factors.size(); ++i) {
        const FactorRow& row = _factors[i];
        // Row i belongs to `FARE_FACTORS[i]`, the order used when the grid was built. A factor the
        // state does not list has its row hidden, not removed, so it can return on a later
        // refresh.
        const std::optional<double> value = factor_value(_state.fare_parts, FARE_FACTORS[i]);
        row.name->setVisible(value.has_value());
        row.effect->setVisible(value.has_value());
        // An unlisted factor counts as 1.0, so its hidden row gets the neutral text and the empty
        // optional is never read.
        const Effect effect = effect_of(value.value_or(1.0));
        show_text(row.name, ::tr(fare_factor_key(FARE_FACTORS[i])));
        show_text(row.effect, ::tr(effect.key));
        tint_text(row.effect, effect.color);
    }
}
