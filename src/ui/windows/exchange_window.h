#pragma once

// The exchange: gold into money and diamonds into gold, three tiers each, the
// larger tiers with a bonus. A tier the wallet cannot pay is disabled. A press
// raises the exchange the player asked for; the game's commands do it and
// answer a done exchange through `show_*_exchanged`. The HUD shows `message`
// texts as toasts and answers `shop_requested` by showing the premium shop.

#include <QString>
#include <cstddef>
#include <vector>

#include "platform/signal.h"
#include "ui/kit/game_window.h"

class GameState;
class KitButton;
class QLabel;
struct ButtonLines;

class ExchangePanel final : public GameWindow {
    Q_OBJECT
public:
    static constexpr int TIER_HEIGHT = 74;
    static constexpr int TIER_FONT_SIZE = 15;
    static constexpr int SHOP_BUTTON_HEIGHT = 52;

    // Ready to show once made.
    explicit ExchangePanel(GameState& state, QWidget* parent = nullptr);
    ~ExchangePanel() override;

    // ---- What the player asks for ----
    Signal<std::size_t> gold_exchange_requested;     // tier
    Signal<std::size_t> diamond_exchange_requested;  // tier

    // ---- Answers ----
    // A done exchange tells what came in; a refused one says nothing, as its
    // button already showed the wallet was short.
    void show_gold_exchanged(std::size_t tier);
    void show_diamonds_exchanged(std::size_t tier);

    QLabel* wallet_label() const { return _wallet; }
    const std::vector<KitButton*>& gold_buttons() const { return _gold; }
    const std::vector<KitButton*>& diamond_buttons() const { return _diamonds; }
    KitButton* shop_button() const { return _shop; }

Q_SIGNALS:
    void shop_requested();
    void message(const QString& text);

protected:
    double _window_width() const override { return 860.0; }
    void _build_content() override;
    void _refresh() override;

private:
    KitButton* _tier_button(const ButtonLines& lines, std::string_view icon);

    GameState& _state;
    QLabel* _wallet = nullptr;
    std::vector<KitButton*> _gold;
    std::vector<KitButton*> _diamonds;
    KitButton* _shop = nullptr;
};
