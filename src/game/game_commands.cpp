// The player's commands from the sheets and windows: each one is checked
// against the network first (the object may be gone since the sheet showed
// it), asks where money or objects are lost, acts through the network and
// answers with a toast. A refusal the sheet already showed in advance
// (a dimmed button) stays silent here.

#include "core/game_state.h"
#include "game/game.h"
#include "platform/translation.h"
#include "transit/handle.h"
#include "transit/vehicle_models.h"

namespace {

// Matches the message keys purchase_problem() returns, so a renamed key must be changed here too,
// or the shop no longer opens after the refusal.
bool is_premium_shortfall(std::string_view reason) {
    return reason == "MSG_NO_GOLD" || reason == "MSG_NO_DIAMONDS";
}

}  // namespace

// Called once the payment has gone through. The result is ignored: a refused or failed autosave
// does not undo the purchase.
void Game::secure_premium_spend() { write_autosave(); }

bool Game::_is_selected_stop(const Stop* stop) const {
    // The kind is tested first, so a stop handle left in a selection of another kind does not
    // count. A null pointer answers false before it is dereferenced.
    return _selection.kind == Selection::Kind::STOP && stop != nullptr &&
           handle::names(_selection.stop, *stop);
}

bool Game::_is_selected_depot(const Depot* depot) const {
    return _selection.kind == Selection::Kind::DEPOT && depot != nullptr &&
           handle::names(_selection.depot, *depot);
}

// ---- Vehicles ----

void Game::_on_vehicle_maintenance(Bus* bus) {
    // Turns the HUD's raw pointer into a shared one, or an empty one when the network no longer
    // has the vehicle. The shared pointer also keeps the vehicle alive until the toast has used
    // its name.
    std::shared_ptr<Bus> vehicle = _world.network().shared_bus(bus);
    if (!vehicle) return;
    const bool sent = _world.network().send_to_maintenance(*vehicle);
    refresh_selection();
    if (sent) _toast(trf("MSG_VEHICLE_TO_MAINTENANCE", vehicle->display_name()));
}

void Game::_on_vehicle_unassign(Bus* bus) {
    std::shared_ptr<Bus> vehicle = _world.network().shared_bus(bus);
    if (!vehicle) return;
    const bool done = _world.network().unassign(*vehicle);
    // Refreshed whether or not the network agreed; the toast comes on success alone.
    refresh_selection();
    if (done) _toast(trf("MSG_VEHICLE_UNASSIGNED", vehicle->display_name()));
}

void Game::_on_vehicle_assign(Bus* bus, TransitLine* line) {
    TransitNetwork& net = _world.network();
    std::shared_ptr<Bus> vehicle = net.shared_bus(bus);
    std::shared_ptr<TransitLine> target = net.shared_line(line);
    if (!vehicle || !target) return;
    const std::int64_t drivers_before = net.drivers().count;
    const bool done = net.assign_to_line(*vehicle, *target);
    // assign_to_line() reports just success, so the number hired is the difference in the driver
    // count: 12 before and 14 after gives 2. A lower count afterwards is shown as 0.
    const std::int64_t hired = std::max<std::int64_t>(net.drivers().count - drivers_before, 0);
    refresh_selection();
    if (done) _toast(trf("MSG_VEHICLE_ASSIGNED", vehicle->display_name(), hired));
}

void Game::_on_vehicle_sell(Bus* bus) {
    std::shared_ptr<Bus> vehicle = _world.network().shared_bus(bus);
    if (!vehicle) return;
    const std::int64_t price = VehicleModels::sell_price(vehicle->model_id);
    // A weak pointer, so an open question does not keep a vehicle alive that is sold or scrapped
    // in the meantime.
    std::weak_ptr<Bus> target = vehicle;
    _hud.show_confirm(
        trf("CONFIRM_SELL_VEHICLE", vehicle->display_name(), _state.format_money(price)),
        [this, target] { _sell_vehicle(target); });
}

void Game::_sell_vehicle(const std::weak_ptr<Bus>& target) {
    TransitNetwork& net = _world.network();
    std::shared_ptr<Bus> vehicle = target.lock();
    // The answer comes later; the vehicle may have been sold or scrapped meanwhile.
    if (!vehicle) return;
    // The price and the home depot are read before the sale, so the toast and the selection do not
    // depend on what the sale leaves in the vehicle.
    const std::int64_t price = VehicleModels::sell_price(vehicle->model_id);
    const std::weak_ptr<Depot> home = vehicle->depot;
    if (!net.sell_vehicle(vehicle.get())) return;
    _toast(trf("MSG_BUS_SOLD", _state.format_money(price)));
    // The sold vehicle's sheet has nothing left to show, so the selection moves to the depot it
    // belonged to.
    select(Selection::of_depot(home));
}

// ---- Depots ----

void Game::_on_depot_buy(Depot* depot, const std::string& model_id) {
    TransitNetwork& net = _world.network();
    std::shared_ptr<Depot> target = _world.network().shared_depot(depot);
    if (!target) return;
    // Asked before buying because purchase_vehicle() returns a null pointer without a reason. The
    // text is a message key and is empty when nothing stands in the way.
    const std::string problem = net.purchase_problem(target.get(), model_id);
    if (!problem.empty()) {
        _toast(tr(problem), true);
        if (is_premium_shortfall(problem)) _hud.open_shop();
        return;
    }
    Bus* bought = net.purchase_vehicle(target.get(), model_id);
    // Comes before the null test, so the sheet is brought up to date after a refused purchase too.
    _hud.refresh_info();
    if (bought == nullptr) {
        // Nothing stood in the way a moment ago; the only thing left is the price.
        _toast(tr("MSG_NO_MONEY"), true);
        return;
    }
    _toast(trf("MSG_VEHICLE_BOUGHT", bought->display_name(), target->display_name()));
    // A vehicle bought with ordinary money waits for the next regular autosave; one paid for in
    // another currency is saved at once.
    if (VehicleModels::info(model_id).currency != VehicleModels::CURRENCY_MONEY) {
        secure_premium_spend();
    }
}

void Game::_on_depot_mechanics(Depot* depot, std::int64_t step) {
    std::shared_ptr<Depot> target = _world.network().shared_depot(depot);
    if (!target) return;
    // The step is relative and the network is given the new total: 3 mechanics and a step of -1
    // ask for 2.
    _world.network().set_mechanics(*target, target->mechanics + step);
    _hud.refresh_info();
}

void Game::_on_depot_upgrade(Depot* depot) {
    TransitNetwork& net = _world.network();
    std::shared_ptr<Depot> target = _world.network().shared_depot(depot);
    if (!target) return;
    const bool started = net.upgrade_depot(*target);
    refresh_selection();
    if (started) {
        // Read after the upgrade has started, so the toast gives the time of the upgrade now
        // running.
        const double left = target->upgrade_minutes_left(_state.game_minutes);
        _toast(trf("MSG_DEPOT_UPGRADE_STARTED", target->display_name(), target->upgrade_level,
                   _state.format_duration(left)));
        return;
    }
    // upgrade_depot() gives only success or failure, so the reason is asked for separately. An
    // empty reason means no rule forbids the upgrade, and the refusal is put down to money.
    const std::string reason = net.depot_upgrade_info(*target).reason;
    _toast(tr(reason.empty() ? "MSG_NO_MONEY" : reason), true);
}

void Game::_on_depot_info(Depot* depot) {
    select(Selection::of_depot(_world.network().shared_depot(depot)));
}

// ---- Lines ----

void Game::_on_delete_line(TransitLine* line) {
    std::shared_ptr<TransitLine> target = _world.network().shared_line(line);
    if (!target) return;
    // Counted for the question's text alone; _delete_line() does not use the number, which may
    // have changed by the time of the answer.
    const auto vehicles = static_cast<std::int64_t>(_world.network().line_vehicles(*target).size());
    std::weak_ptr<TransitLine> weak = target;
    _hud.show_confirm(trf("CONFIRM_DELETE_LINE", target->display_name(), vehicles),
                      [this, weak] { _delete_line(weak); });
}

void Game::_delete_line(const std::weak_ptr<TransitLine>& weak) {
    // The answer comes later; the line may have gone meanwhile, and a new one
    // may stand where it was.
    std::shared_ptr<TransitLine> line = weak.lock();
    if (!line) return;
    // Cleared while the line still exists, so the sheet and the marks let go of it before the
    // network removes it.
    select(Selection::none());
    _world.network().remove_line(line.get());
    _toast(tr("MSG_LINE_REMOVED"));
}

void Game::_on_rename_line(TransitLine* line, const std::string& name) {
    std::shared_ptr<TransitLine> target = _world.network().shared_line(line);
    if (!target) return;
    target->rename(name);
    // Selecting the line again shows its sheet with the new name, even when something else was
    // selected before.
    select(Selection::of_line(target));
}

void Game::_on_spacing_toggled(TransitLine* line, bool on) {
    std::shared_ptr<TransitLine> target = _world.network().shared_line(line);
    if (!target) return;
    target->spacing_hold = on;
    _toast(trf(on ? "MSG_SPACING_ON" : "MSG_SPACING_OFF", target->display_name()));
}

void Game::_on_edit_route(TransitLine* line) {
    // The lookup's result is passed on without a test, so _start_route_edit() also receives an
    // empty pointer when the line is gone.
    _start_route_edit(_world.network().shared_line(line));
}

void Game::_on_line_info(TransitLine* line) {
    select(Selection::of_line(_world.network().shared_line(line)));
}

// ---- Stops ----

void Game::_on_delete_stop(Stop* stop) {
    std::shared_ptr<Stop> target = _world.network().shared_stop(stop);
    if (!target) return;
    // This price is for the question; _delete_stop() works it out again. If the multiplier rises
    // while the question is open, the player may be refused at a price higher than the one shown.
    const std::int64_t cost = target->demolition_cost(_state.cost_multiplier());
    std::weak_ptr<Stop> weak = target;
    _hud.show_confirm(trf("CONFIRM_DELETE_STOP", _state.format_money(cost)),
                      [this, weak] { _delete_stop(weak); });
}

void Game::_delete_stop(const std::weak_ptr<Stop>& weak) {
    TransitNetwork& net = _world.network();
    // Empty when the stop went while the question was open; the answer then has no effect and no
    // toast.
    std::shared_ptr<Stop> stop = weak.lock();
    if (!stop) return;
    // Priced again: the cost multiplier or the money may have moved while the player read.
    if (!_state.can_afford(stop->demolition_cost(_state.cost_multiplier()))) {
        _toast(tr("MSG_NO_MONEY"), true);
        return;
    }
    // The selection is dropped after the money test, so a refusal leaves the stop's sheet open,
    // and before the removal, so no sheet shows a removed stop.
    select(Selection::none());
    net.remove_stop(stop.get());
    _toast(tr("MSG_STOP_REMOVED"));
}

void Game::_on_upgrade_stop(Stop* stop) {
    std::shared_ptr<Stop> target = _world.network().shared_stop(stop);
    if (!target) return;
    if (!_world.network().start_stop_upgrade(*target)) {
        _toast(tr("MSG_NO_MONEY"), true);
        return;
    }
    // Another object's sheet may be open, and it is left as it is.
    if (_is_selected_stop(target.get())) refresh_selection();
    _toast(trf("MSG_STOP_UPGRADE_STARTED", tr(Stop::level_info(target->upgrade_level).name)));
}

void Game::_on_speed_up(Stop* stop, bool with_diamonds) {
    std::shared_ptr<Stop> target = _world.network().shared_stop(stop);
    if (!target) return;
    // A false result has two causes: the upgrade is no longer running, or the chosen currency is
    // short. The test of is_upgrading() below tells them apart, so the shop opens for the second
    // alone. After a payment the game is saved at once and no toast is shown from here.
    if (_world.network().speed_up_stop_upgrade(*target, with_diamonds)) {
        secure_premium_spend();
        return;
    }
    // An upgrade that finished on its own in the meantime needs no payment.
    if (!target->is_upgrading()) return;
    _toast(tr(with_diamonds ? "MSG_NO_DIAMONDS" : "MSG_NO_GOLD"), true);
    _hud.open_shop();
}
