#pragma once

// The management windows' door into the game: every change the player asks
// for in the staff, upkeep, fare, bank and premium windows is checked here
// and then done here, so the check and the deed cannot drift apart. The
// rules themselves stay with the models; a command asks them (can the money
// pay, does the quote hold, does the depot still stand) before it acts.
//
// Requests may come from a window that showed an older picture of the game
// (a depot since demolished, an offer since renewed, a wallet since spent),
// so nothing the window saw is taken on trust.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/vehicle_type.h"
#include "platform/signal.h"
#include "ui/windows/staff_view.h"

class Depot;
class GameState;
class Staff;
class TransitNetwork;

// What became of a request: done, or refused. A refusal may carry the reason
// as a translation key; it is empty where the window shows the reason itself
// (a dimmed button, a stepper at its bound).
struct CommandAnswer {
    bool ok = false;
    std::string refusal;

    static CommandAnswer done() { return {true, {}}; }
    static CommandAnswer refused(std::string key = {}) { return {false, std::move(key)}; }
    // Done when the model moved; a setter that clamps refuses silently at its bound.
    static CommandAnswer changed(bool moved) { return {moved, {}}; }
};

class PlayerCommands {
public:
    PlayerCommands(GameState& state, TransitNetwork& network);
    PlayerCommands(const PlayerCommands&) = delete;
    PlayerCommands& operator=(const PlayerCommands&) = delete;

    // Premium currency has left the profile, whose file is written at once,
    // for something that lives only in the running game until it is saved.
    // Whoever owns the game saves it now, so a game killed before its next
    // autosave cannot keep the payment and lose what it bought.
    Signal<> premium_spent_in_game;

    // ---- Staff ----
    // Mechanics are hired and let go per depot, not as a group.
    CommandAnswer hire(StaffKind kind, std::int64_t amount);
    CommandAnswer fire(StaffKind kind, std::int64_t amount);
    CommandAnswer hire_missing(StaffKind kind);
    CommandAnswer step_wage(StaffKind kind, std::int64_t steps);
    CommandAnswer step_mechanics(const std::weak_ptr<Depot>& depot, std::int64_t step);
    CommandAnswer buy_research();

    // ---- Upkeep ----
    CommandAnswer step_service_threshold(VehicleType type, std::int64_t steps);
    CommandAnswer set_auto_repair(bool on);
    CommandAnswer step_maintenance_plan(std::string_view key, std::int64_t steps);

    // ---- Fares ----
    CommandAnswer step_ticket_price(std::int64_t steps);
    CommandAnswer step_pass_price(std::int64_t steps);

    // ---- Banks ----
    CommandAnswer take_loan(std::int64_t offer_id, std::int64_t amount, std::int64_t months);
    CommandAnswer prepay_loan(std::int64_t loan_id);

    // ---- Premium wallet ----
    CommandAnswer exchange_gold(std::size_t tier);
    CommandAnswer exchange_diamonds(std::size_t tier);
    CommandAnswer take_gold_pack(std::size_t pack);
    CommandAnswer take_diamond_pack(std::size_t pack);

private:
    // The group the player manages as a whole, or none for the mechanics.
    Staff* _managed_group(StaffKind kind) const;

    GameState& _state;
    TransitNetwork& _network;
};
