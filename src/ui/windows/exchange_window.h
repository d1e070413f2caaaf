#pragma once

// The exchange: gold into money and diamonds into gold, three tiers each, the
// larger tiers with a bonus. A tier the wallet cannot pay is disabled; the
// HUD shows `message` texts as toasts and answers `shop_requested` by
// showing the premium shop.

#include <QString>
#include <vector>

#include "ui/kit/game_window.h"

class GameState;
class KitButton;
class QLabel;

class ExchangePanel final : public GameWindow {
    Q_OBJECT
public:
    static constexpr int TIER_HEIGHT = 74;
    static constexpr int TIER_FONT_SIZE = 15;
    static constexpr int SHOP_BUTTON_HEIGHT = 52;

    // Ready to show once made.
    explicit ExchangePanel(GameState& state, QWidget* parent = nullptr);
    ~ExchangePanel() override;

    // Exchanges one tier; false, with nothing changed and no message, when the wallet is short.
    bool exchange_gold(std::size_t tier);
    bool exchange_diamonds(std::size_t tier);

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
    KitButton* _tier_button(const std::string& text, std::string_view icon);

    GameState& _state;
    QLabel* _wallet = nullptr;
    std::vector<KitButton*> _gold;
    std::vector<KitButton*> _diamonds;
    KitButton* _shop = nullptr;
};
