/*
 * Turns the requests raised by the management windows into calls on the player's commands. For
 * each window type, connect_window_requests runs connect_all, which finds the windows of that type
 * below the HUD root and passes each to its connect function. These functions append to one list,
 * which goes back to the caller. The slots hold the commands by reference, so the commands must
 * outlive the connections.
 */
#include "game/window_requests.h"

#include <QWidget>

#include "game/player_commands.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/fare_window.h"
#include "ui/windows/loan_panel.h"
#include "ui/windows/maintenance_window.h"
#include "ui/windows/premium_shop.h"
#include "ui/windows/staff_window.h"

// Each window refreshes itself after raising a request, so only an answer
// that tells the player something more (what came in from the wallet) is
// handed back here. A slot captures its window: the window owns the signal,
// so the slot can never run after the window has gone.

namespace {

using Connections = std::vector<Connection>;

void connect_staff(StaffPanel& w, PlayerCommands& c, Connections& out) {
    out.push_back(w.hire_requested.connect([&c](StaffKind k, std::int64_t n) { c.hire(k, n); }));
    out.push_back(w.fire_requested.connect([&c](StaffKind k, std::int64_t n) { c.fire(k, n); }));
    out.push_back(w.hire_missing_requested.connect([&c](StaffKind k) { c.hire_missing(k); }));
    out.push_back(
        w.wage_step_requested.connect([&c](StaffKind k, std::int64_t s) { c.step_wage(k, s); }));
    // The depot travels as a weak pointer, so the request does not keep it alive; it may already
    // have expired when the command receives it.
    out.push_back(w.mechanics_step_requested.connect(
        [&c](const std::weak_ptr<Depot>& d, std::int64_t s) { c.step_mechanics(d, s); }));
    out.push_back(w.research_requested.connect([&c] { c.buy_research(); }));
}

void connect_maintenance(MaintenancePanel& w, PlayerCommands& c, Connections& out) {
    out.push_back(w.threshold_step_requested.connect(
        [&c](VehicleType t, std::int64_t s) { c.step_service_threshold(t, s); }));
    out.push_back(w.auto_repair_requested.connect([&c](bool on) { c.set_auto_repair(on); }));
    out.push_back(w.plan_step_requested.connect(
        [&c](const std::string& key, std::int64_t s) { c.step_maintenance_plan(key, s); }));
}

void connect_fares(TicketPanel& w, PlayerCommands& c, Connections& out) {
    out.push_back(
        w.ticket_step_requested.connect([&c](std::int64_t s) { c.step_ticket_price(s); }));
    out.push_back(w.pass_step_requested.connect([&c](std::int64_t s) { c.step_pass_price(s); }));
}

void connect_loans(LoanPanel& w, PlayerCommands& c, Connections& out) {
    out.push_back(w.take_requested.connect(
        [&c](std::int64_t offer, std::int64_t amount, std::int64_t months) {
            c.take_loan(offer, amount, months);
        }));
    out.push_back(w.prepay_requested.connect([&c](std::int64_t loan) { c.prepay_loan(loan); }));
}

void connect_exchange(ExchangePanel& w, PlayerCommands& c, Connections& out) {
    // This slot needs the window too: the tier is shown as exchanged only when the command answers
    // ok, and a refused exchange makes no call back to the window.
    out.push_back(w.gold_exchange_requested.connect([&w, &c](std::size_t tier) {
        if (c.exchange_gold(tier).ok) w.show_gold_exchanged(tier);
    }));
    out.push_back(w.diamond_exchange_requested.connect([&w, &c](std::size_t tier) {
        if (c.exchange_diamonds(tier).ok) w.show_diamonds_exchanged(tier);
    }));
}

void connect_shop(ShopPanel& w, PlayerCommands& c, Connections& out) {
    out.push_back(w.gold_pack_requested.connect([&w, &c](std::size_t pack) {
        if (c.take_gold_pack(pack).ok) w.show_gold_received(pack);
    }));
    out.push_back(w.diamond_pack_requested.connect([&w, &c](std::size_t pack) {
        if (c.take_diamond_pack(pack).ok) w.show_diamonds_received(pack);
    }));
}

template <class Window, class Wire>
void connect_all(QWidget& root, PlayerCommands& c, Connections& out, Wire wire) {
    // findChildren searches the whole subtree, not just direct children, and matches subclasses
    // too. Several windows of one type each get their own connections; with none the loop does
    // nothing.
    for (Window* window : root.findChildren<Window*>()) wire(*window, c, out);
}

}  // namespace

// The windows are looked up once, during this call, so one created later stays unconnected.
// Calling again while the first list is held would connect the same signals a second time.
std::vector<Connection> connect_window_requests(QWidget& hud_root, PlayerCommands& commands) {
    Connections out;
    connect_all<StaffPanel>(hud_root, commands, out, connect_staff);
    connect_all<MaintenancePanel>(hud_root, commands, out, connect_maintenance);
    connect_all<TicketPanel>(hud_root, commands, out, connect_fares);
    connect_all<LoanPanel>(hud_root, commands, out, connect_loans);
    connect_all<ExchangePanel>(hud_root, commands, out, connect_exchange);
    connect_all<ShopPanel>(hud_root, commands, out, connect_shop);
    return out;
}
