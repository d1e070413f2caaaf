/*
 * Builds one opening of the shop in open_for() and from then on only updates the state of its
 * cards. The frame clock drives _advance(), which calls refresh() every REFRESH_SECONDS while the
 * shop is open; refresh() looks the depot up again and closes the shop once it is gone. A tap runs
 * _buy(), which sends a cash model straight to _request() and a premium one through
 * _wallet_short() and _confirm() first. Both routes end in _request(), which emits the signal and
 * refreshes the cards. The depot is held weakly throughout, so each step has to cope with its
 * having vanished.
 */
#include "ui/windows/vehicle_shop.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/game_state.h"
#include "core/missions.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/kit/button_style_3d.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/kit/vehicle_art.h"
#include "ui/windows/depot_vehicles_window.h"
#include "ui/windows/fleet_view.h"
#include "ui/windows/fleet_widgets.h"

namespace {

constexpr int HINT_SIZE = 15;
constexpr int SPECIALS_SIZE = 13;
constexpr int GRID_GAP = 12;
constexpr int NAME_SIZE = 19;
constexpr int PRICE_SIZE = 17;
constexpr int INFO_SIZE = 14;
constexpr int BUY_FONT_SIZE = 18;
constexpr int REASON_SIZE = 13;
constexpr int CONFIRM_TEXT_SIZE = 18;
constexpr QSize ART_SIZE(170, 70);
constexpr QSize BUY_SIZE(170, 52);
constexpr RgbColor CARD_BACKGROUND = {1.0, 1.0, 1.0, 0.07};

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Created without a parent: the card's layouts hand the label to the panel, which then owns it.
QLabel* card_label(int size, RgbColor color) {
    QLabel* label = GameWindow::add_label(nullptr, size, color);
    return label;
}

std::string_view currency_icon(std::string_view currency) {
    if (currency == VehicleModels::CURRENCY_GOLD) return "gold";
    if (currency == VehicleModels::CURRENCY_DIAMONDS) return "diamond";
    return "cash";
}

bool is_premium(std::string_view currency) {
    return currency == VehicleModels::CURRENCY_GOLD || currency == VehicleModels::CURRENCY_DIAMONDS;
}

// Upper-cases ASCII letters only, whatever the locale, and passes other characters through:
// "winter" gives "SHOP_SEASON_WINTER".
std::string season_key(std::string_view season) {
    std::string key = "SHOP_SEASON_";
    for (char c : season) key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

}  // namespace

VehicleShop::VehicleShop(QWidget* screen, GameState& state, TransitNetwork* net)
    : PopupDialog(screen, 1000, LAYER), network(net), _state(state) {
    set_help_anchor("vehicles.shop");
    // A child of the screen, not of the shop, on a higher layer (30 against 25) so that the
    // question lies over the cards.
    confirm_dialog = new PopupDialog(screen, 520, CONFIRM_LAYER);
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
}

VehicleShop::~VehicleShop() {
    // The confirmation lives on the screen beside the shop; it goes with it.
    delete confirm_dialog;
}

// Null before the first opening and after the depot is gone. The temporary shared pointer ends
// with this expression, so callers should fetch the depot afresh rather than store the result.
Depot* VehicleShop::depot() const { return _depot.lock().get(); }

// ---- Opening ----

void VehicleShop::open_for(Depot* target, VehicleType type) {
    // Without a network the handle stays empty, and the refresh() at the end closes the shop
    // again.
    _depot = network != nullptr ? network->shared_depot(target) : std::weak_ptr<Depot>();
    vehicle_type = type;
    const Depot* shown = depot();
    // Indexed by the enum's value, so TYPE_KEYS has to keep the order of VehicleType.
    const std::string type_name(
        ::tr(DepotVehiclesWindow::TYPE_KEYS[static_cast<std::size_t>(type)]));
    open(trf("SHOP_VEHICLES_TITLE_OF", type_name,
             shown != nullptr ? shown->display_name() : std::string()));
    set_actions("", "");
    // _fill() takes each grid position from the number of cards so far; cards left from an earlier
    // opening would push the new ones down.
    _cards.clear();
    _hint = add_text("", HINT_SIZE, UiColors::HINT);

    auto* inner = new QWidget();
    _grid = new QGridLayout(inner);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(GRID_GAP);
    _grid->setAlignment(Qt::AlignTop);
    // Has to exist before _fill(), because _make_card() passes it on with every buy button.
    _list = vertical_list(inner);
    _list->setMinimumHeight(LIST_FLOOR);
    _list->setMaximumHeight(LIST_HEIGHT);
    content->addWidget(_list);

    const ShopModels models =
        shop_models(type, network != nullptr ? network->device_date() : local_date_now());
    _fill(models.shown);
    // Cleared first, so that specials_hint() does not return the label of an earlier opening when
    // this one has none.
    _specials = nullptr;
    if (models.specials_hint)
        _specials = add_text(::tr("SHOP_SPECIALS_HINT"), SPECIALS_SIZE, UiColors::HINT);
    // The hint is still blank and no card has been checked yet; this fills both in now instead of
    // after the first countdown.
    refresh();
}

// Lays the cards out in two columns, row by row: the fifth card has index 4 and lands in row 2,
// column 0.
void VehicleShop::_fill(const std::vector<std::string>& models) {
    for (const std::string& model : models) {
        Card card = _make_card(model);
        const int index = static_cast<int>(_cards.size());
        _grid->addWidget(card.panel, index / 2, index % 2);
        _cards.push_back(card);
    }
    _grid->setColumnStretch(0, 1);
    _grid->setColumnStretch(1, 1);
}

// Price, capacity, comfort and running cost are written once here and stay until the next opening;
// refresh() touches only the buy button, the reason and the fade. The returned Card merely points
// at its widgets, which belong to the panel.
VehicleShop::Card VehicleShop::_make_card(const std::string& model) {
    const Balance::VehicleModelRow& row = VehicleModels::info(model);
    Card card;
    card.model = model;
    card.panel = new KitPanel(BoxStyle::flat(CARD_BACKGROUND, 14.0, 12));
    auto* column = new QVBoxLayout(card.panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    auto* art = new VehicleArt();
    art->set_model_id(model);
    art->setFixedSize(ART_SIZE);
    top->addWidget(art, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = card_label(NAME_SIZE, row.season ? UiColors::YELLOW : UiColors::WHITE);
    name->setFont(KitFonts::font(InfoLabel::FONT_VALUE, NAME_SIZE));
    name->setText(qs(VehicleModels::display_name(model)));
    texts->addWidget(name);
    QLabel* price = card_label(PRICE_SIZE, UiColors::YELLOW);
    price->setText(qs(VehicleModels::price_text(model, _state)));
    texts->addWidget(price);
    auto* info = new InfoLabel(INFO_SIZE);
    // Comfort is a share shown as a whole percentage. Rounding matters: 0.29 * 100.0 comes out
    // just under 29, and a plain cast would show 28.
    std::string facts = trf("SHOP_CARD_INFO", static_cast<long long>(row.capacity),
                            static_cast<long long>(std::llround(row.comfort * 100.0)),
                            _state.format_money(VehicleModels::operating(model, _state)));
    if (row.season) facts += "\n" + ::tr(season_key(*row.season));
    info->set_info(facts);
    texts->addWidget(info);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(10);
    card.buy = icon_button(::tr("SHOP_BUY"), currency_icon(row.currency), 0, BUY_FONT_SIZE);
    card.buy->setFixedSize(BUY_SIZE);
    _style_buy(card.buy, row.currency);
    // The model is captured by value, since the tap comes long after this function's argument may
    // be gone.
    ScrollStyle::button(card.buy, _list, [this, model] { _buy(model); });
    bottom->addWidget(card.buy);
    card.reason = card_label(REASON_SIZE, UiColors::DANGER_TEXT);
    bottom->addWidget(card.reason, 1, Qt::AlignVCenter);
    column->addLayout(bottom);

    // The panel owns the effect and deletes it; the card keeps a pointer only to change the
    // opacity, which fades the panel with everything on it.
    card.fade = new QGraphicsOpacityEffect(card.panel);
    card.fade->setOpacity(1.0);
    card.panel->setGraphicsEffect(card.fade);
    return card;
}

// Splits currencies as currency_icon() does: whatever is neither gold nor diamonds gets the
// ordinary confirm look.
void VehicleShop::_style_buy(KitButton* button, std::string_view currency) const {
    if (currency == VehicleModels::CURRENCY_GOLD) {
        ButtonStyle3D::paint(button, GOLD_TOP, GOLD_BOTTOM);
    } else if (currency == VehicleModels::CURRENCY_DIAMONDS) {
        ButtonStyle3D::paint(button, DIAMOND_TOP, DIAMOND_BOTTOM);
    } else {
        button->setObjectName("ConfirmButton");
        button->set_look(KitTheme::confirm_look());
    }
}

// ---- Refresh ----

void VehicleShop::refresh() {
    // Restarted on every call, so a refresh after a purchase also puts off the next timed one.
    _countdown = REFRESH_SECONDS;
    const Depot* shown = depot();
    if (shown == nullptr) {
        close();
        return;
    }
    if (_hint == nullptr) return;
    _hint->setText(qs(trf("SHOP_VEHICLES_HINT", static_cast<long long>(shown->free_capacity()))));
    // Depends on the vehicle type and the game state but not on the model, so one answer serves
    // all cards.
    const bool allowed = Missions::allowed_now(vehicle_type, _state);
    for (Card& card : _cards) _refresh_card(card, shown, allowed);
}

void VehicleShop::_refresh_card(Card& card, const Depot* shown, bool allowed) {
    // A translation key, or empty when the model can be bought; button, fade and reason all follow
    // from this one answer and cannot disagree.
    const std::string problem = card_problem(network, shown, card.model, allowed);
    card.buy->setEnabled(problem.empty());
    card.fade->setOpacity(problem.empty() ? 1.0 : 0.5);
    card.reason->setText(problem.empty() ? QString() : qs(::tr(problem)));
}

void VehicleShop::_advance(double dt) {
    if (!is_open()) return;
    _countdown -= dt;
    // The small tolerance absorbs rounding left by repeated subtraction: ten frames of 0.05 may
    // end a hair above zero, which would otherwise cost another frame.
    if (_countdown <= 1e-9) refresh();
}

// ---- Buying ----

bool VehicleShop::_wallet_short(const Depot* shown, const std::string& model) {
    // Passes true for `allowed` whatever the missions say, as only the two wallet keys count here.
    // Any other problem answers false, and _buy() goes on to the confirmation.
    const std::string problem = card_problem(network, shown, model, true);
    return problem == "MSG_NO_GOLD" || problem == "MSG_NO_DIAMONDS";
}

void VehicleShop::_buy(const std::string& model) {
    const Depot* shown = depot();
    if (shown == nullptr) {
        // With the depot gone, refresh() closes the shop.
        refresh();
        return;
    }
    if (!is_premium(VehicleModels::info(model).currency)) {
        _request(_depot, model);
        return;
    }
    // The card was enabled at the last refresh; the wallet may have run short since.
    if (_wallet_short(shown, model)) {
        Q_EMIT premium_shop_requested();
        refresh();
        return;
    }
    _confirm(model);
}

void VehicleShop::_confirm(const std::string& model) {
    const Balance::VehicleModelRow& row = VehicleModels::info(model);
    // _buy() lets only gold and diamond models through to here, so "not gold" means diamonds for
    // the text, icon and colours below.
    const bool gold = row.currency == VehicleModels::CURRENCY_GOLD;
    // The depot as it was when the question was asked, not whatever the shop shows later.
    const std::weak_ptr<Depot> asked_for = _depot;
    // Becomes null if the shop is destroyed, so a late answer does nothing.
    QPointer<VehicleShop> self(this);
    confirm_dialog->open(::tr("SHOP_CONFIRM_TITLE"), [self, asked_for, model] {
        if (self) self->_request(asked_for, model);
    });
    confirm_dialog->add_text(
        trf(gold ? "SHOP_CONFIRM_GOLD" : "SHOP_CONFIRM_DIAMONDS", static_cast<long long>(row.cost),
            VehicleModels::display_name(model)),
        CONFIRM_TEXT_SIZE);
    confirm_dialog->set_actions(::tr("HUD_CANCEL"), ::tr("SHOP_BUY"),
                                KitIcons::icon(gold ? "gold" : "diamond"));
    ButtonStyle3D::paint(confirm_dialog->confirm_button, gold ? GOLD_TOP : DIAMOND_TOP,
                         gold ? GOLD_BOTTOM : DIAMOND_BOTTOM);
}

// Takes the handle as an argument because a confirmed purchase belongs to the depot saved with the
// question, while a cash purchase uses the current one. If that depot is gone nothing is emitted,
// but the refresh still runs.
void VehicleShop::_request(const std::weak_ptr<Depot>& handle, const std::string& model) {
    if (Depot* target = handle.lock().get()) Q_EMIT buy_requested(target, model);
    refresh();
}
