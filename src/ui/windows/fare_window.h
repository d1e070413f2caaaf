#pragma once

// The single-ticket and monthly-pass prices, and what the passengers make of
// them: the demand effect, the share of pass trips, last month's fare income,
// the band of prices they accept now and which factors move that band. The
// steppers raise what the player asked for; the game's commands set the price.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fare_part.h"
#include "platform/signal.h"
#include "ui/kit/game_window.h"

class GameState;
class InfoLabel;
class QLabel;

class TicketPanel final : public GameWindow {
    Q_OBJECT
public:
    // Within this much of 1 a fare factor moves nothing.
    static constexpr double FARE_NEUTRAL = 0.02;

    struct Effect {
        std::string_view key;
        RgbColor color;
    };
    // A factor above 1 raises the price passengers accept, below 1 lowers it.
    static Effect effect_of(double factor);

    // ---- What the player asks for ----
    Signal<std::int64_t> ticket_step_requested;  // price steps, signed
    Signal<std::int64_t> pass_step_requested;    // price steps, signed

    // Ready to show once made; the owner only places it and hides it on `closed`.
    explicit TicketPanel(GameState& state, QWidget* parent = nullptr);

protected:
    double _window_width() const override { return 760.0; }
    void _build_content() override;
    void _refresh() override;

private:
    struct FactorRow {
        QLabel* name = nullptr;
        QLabel* effect = nullptr;
    };

    void _build_prices();
    void _build_fare_card();
    void _refresh_prices();
    void _refresh_effects();
    void _refresh_band();
    void _refresh_factors();

    GameState& _state;
    QLabel* _hint = nullptr;
    Stepper _ticket;
    Stepper _pass;
    InfoLabel* _effect = nullptr;
    QLabel* _last_month = nullptr;
    InfoLabel* _band = nullptr;
    std::array<FactorRow, FARE_FACTORS.size()> _factors;  // in the order of FARE_FACTORS
    QLabel* _fare_hint = nullptr;
};
