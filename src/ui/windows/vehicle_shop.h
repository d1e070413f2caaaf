#pragma once

// The modal shop in which the player buys vehicles of one type for one depot:
// one card per model with picture, name, price, capacity, comfort, running
// cost and season, and a buy button in the colours of the model's currency.
// Each card says why it cannot be bought right now in the words of the
// network's purchase check. The shop buys nothing itself: it emits
// `buy_requested`, and models paid in gold or diamonds are confirmed first.

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/signal.h"
#include "transit/depot.h"
#include "ui/kit/popup_dialog.h"

class GameState;
class KitButton;
class KitPanel;
class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QScrollArea;
class TransitNetwork;

class VehicleShop final : public PopupDialog {
    Q_OBJECT
public:
    static constexpr double REFRESH_SECONDS = 0.5;
    static constexpr int LAYER = 25;
    static constexpr int CONFIRM_LAYER = 30;
    static constexpr int LIST_HEIGHT = 470;
    // A short screen takes height from the list, down to about one row of cards.
    static constexpr int LIST_FLOOR = 200;
    static constexpr RgbColor GOLD_TOP = RgbColor::hex(0xb07a10);
    static constexpr RgbColor GOLD_BOTTOM = RgbColor::hex(0x6b4708);
    static constexpr RgbColor DIAMOND_TOP = RgbColor::hex(0x2a5fb0);
    static constexpr RgbColor DIAMOND_BOTTOM = RgbColor::hex(0x173a75);

    struct Card {
        std::string model;
        KitPanel* panel = nullptr;
        KitButton* buy = nullptr;
        QLabel* reason = nullptr;
        QGraphicsOpacityEffect* fade = nullptr;
    };

    // `screen` is the widget the shop and its confirmation cover.
    VehicleShop(QWidget* screen, GameState& state, TransitNetwork* network);
    ~VehicleShop() override;

    TransitNetwork* network = nullptr;
    VehicleType vehicle_type = VehicleType::BUS;
    PopupDialog* confirm_dialog = nullptr;

    void open_for(Depot* target, VehicleType type);
    void refresh();
    // The depot shopped for, while the network still has it.
    Depot* depot() const;

    QLabel* hint() const { return _hint; }
    QLabel* specials_hint() const { return _specials; }
    QScrollArea* list() const { return _list; }
    const std::vector<Card>& cards() const { return _cards; }

Q_SIGNALS:
    void buy_requested(Depot* depot, const std::string& model_id);
    // A tap on a premium model the wallet no longer covers: the player wants
    // the premium shop, not a refusal.
    void premium_shop_requested();

private:
    void _fill(const std::vector<std::string>& models);
    Card _make_card(const std::string& model);
    void _style_buy(KitButton* button, std::string_view currency) const;
    void _refresh_card(Card& card, const Depot* shown, bool allowed);
    void _buy(const std::string& model);
    void _confirm(const std::string& model);
    void _request(const std::weak_ptr<Depot>& handle, const std::string& model);
    bool _wallet_short(const Depot* shown, const std::string& model);
    void _advance(double dt);

    GameState& _state;
    std::weak_ptr<Depot> _depot;
    QLabel* _hint = nullptr;
    QLabel* _specials = nullptr;
    QScrollArea* _list = nullptr;
    QGridLayout* _grid = nullptr;
    std::vector<Card> _cards;
    double _countdown = REFRESH_SECONDS;
    Connection _frame;
};
