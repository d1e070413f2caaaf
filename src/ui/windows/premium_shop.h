#pragma once

// The premium shop: free test packs of gold and diamonds, and the way to the
// exchange. It is a panel of the HUD's shop layer; the HUD shows `message`
// texts as toasts, hides the layer on `closed` and opens the exchange window
// on `exchange_requested`. A pack press raises the request; the game's
// commands fill the wallet and answer through `show_*_received`.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"

class GameState;
class KitButton;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;

class ShopPanel final : public KitPanel {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 620;
    static constexpr int TITLE_SIZE = 26;
    static constexpr int HEADING_SIZE = 17;
    static constexpr int NOTE_SIZE = 15;
    static constexpr int PACK_HEIGHT = 64;
    static constexpr int EXCHANGE_HEIGHT = 52;

    // ---- What the player asks for ----
    Signal<std::size_t> gold_pack_requested;     // pack
    Signal<std::size_t> diamond_pack_requested;  // pack

    explicit ShopPanel(GameState& state, QWidget* parent = nullptr);
    ~ShopPanel() override;

    QLabel* balance_label() const { return _balance; }
    const std::vector<KitButton*>& gold_buttons() const { return _gold; }
    const std::vector<KitButton*>& diamond_buttons() const { return _diamonds; }
    KitButton* exchange_button() const { return _exchange; }
    KitButton* close_button() const { return _close; }

    // ---- Answers ----
    // A pack taken says what came in.
    void show_gold_received(std::size_t pack);
    void show_diamonds_received(std::size_t pack);

Q_SIGNALS:
    void message(const QString& text);
    void closed();
    void exchange_requested();

private:
    void _build_header(QVBoxLayout* column);
    QHBoxLayout* _pack_row(QVBoxLayout* column, const char* heading_key);
    KitButton* _pack_button(std::int64_t amount, std::string_view icon);
    void _refresh_balance();

    GameState& _state;
    QLabel* _balance = nullptr;
    std::vector<KitButton*> _gold;
    std::vector<KitButton*> _diamonds;
    KitButton* _exchange = nullptr;
    KitButton* _close = nullptr;
    Connection _premium;
};
