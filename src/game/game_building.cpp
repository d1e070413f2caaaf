// Demolishing a depot from its sheet: its vehicles must find room in the
// other depots of its kind, the player confirms the price, and the money is
// checked again when the answer comes.

#include "core/game_state.h"
#include "game/game.h"
#include "platform/translation.h"

void Game::_delete_depot(Depot* depot) {
    std::shared_ptr<Depot> target = _world.network().shared_depot(depot);
    if (!target) return;
    TransitNetwork& net = _world.network();
    if (!net.can_remove_depot(*target)) {
        _toast(trf("MSG_DEPOT_IN_USE", static_cast<std::int64_t>(target->vehicles.size())), true);
        return;
    }
    const std::int64_t cost = target->demolition_cost(_state.cost_multiplier());
    std::weak_ptr<Depot> weak = target;
    _hud.show_confirm(
        trf("CONFIRM_DELETE_DEPOT", target->display_name(), _state.format_money(cost)),
        [this, weak] {
            std::shared_ptr<Depot> gone = weak.lock();
            if (!gone) return;
            if (!_state.can_afford(gone->demolition_cost(_state.cost_multiplier()))) {
                _toast(tr("MSG_NO_MONEY"), true);
                return;
            }
            select(Selection::none());
            _world.network().remove_depot(gone.get());
            _toast(tr("MSG_DEPOT_REMOVED"));
        });
}
