/*
 * Fills one popup with the figures of either a stop's or a depot's next level, and turns its
 * confirm into a command signal instead of upgrading anything itself. Opening for one kind of
 * target remembers it weakly and forgets the other, which is how the later recheck knows what to
 * rebuild. The last verdict on whether the upgrade may go ahead is kept in _ok, and the popup is
 * built again when a fresh verdict differs from it. Nothing opens until a network has been set.
 */
#include "ui/hud/upgrade_dialog.h"

#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_network.h"
#include "ui/hud/hud_commands.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_view.h"

namespace {

std::string whole(std::int64_t v) { return format("%d", v); }

// Rounds instead of truncating, because a share such as 0.29 times 100 lands just under 29 in
// floating point and a plain cast would show +28%.
std::string plus_percent(double share) {
    return format("+%d%%", static_cast<std::int64_t>(std::lround(share * 100.0)));
}

}  // namespace

UpgradeDialog::UpgradeDialog(QWidget* screen, HudCommands& commands, GameState& state)
    : _dialog(new PopupDialog(screen, WIDTH, LAYER)), _commands(commands), _state(state) {
    _dialog->setObjectName("UpgradeDialog");
}

UpgradeDialog::~UpgradeDialog() = default;

bool UpgradeDialog::is_open() const { return _dialog->is_open(); }

// Without a network the target counts as gone, even if something else still holds the stop.
std::shared_ptr<Stop> UpgradeDialog::_live_stop() const {
    return _network != nullptr ? _stop.lock() : nullptr;
}

std::shared_ptr<Depot> UpgradeDialog::_live_depot() const {
    return _network != nullptr ? _depot.lock() : nullptr;
}

void UpgradeDialog::open_stop(Stop* target) {
    if (_network == nullptr || target == nullptr) return;
    std::shared_ptr<Stop> stop = _network->shared_stop(target);
    // The upgrade check has to come before the level lookups below, which read the row at level +
    // 1.
    if (!stop || !stop->can_upgrade()) return;
    _stop = stop;
    _depot.reset();
    const auto& now = Stop::level_info(stop->level);
    const auto& next = Stop::level_info(stop->level + 1);
    // The confirm callback stays with the popup, so it holds the stop weakly: a stop removed
    // meanwhile is not kept alive, and the click then does nothing.
    std::weak_ptr<Stop> weak = stop;
    _dialog->set_help_anchor("stops.levels");
    _dialog->open(trf("STOP_UPGRADE_TITLE", stop->stop_name, tr(next.name)), [this, weak] {
        if (std::shared_ptr<Stop> s = weak.lock()) _commands.upgrade_stop_pressed.emit(s.get());
    });
    // Each row gives a label, the value now, the next value, the difference and whether that
    // change is welcome. The level row leaves the last open, since it is neither gain nor loss.
    // Attraction is a factor around 1.0, so 1.25 is shown as +25%, while satisfaction is already a
    // share and goes in as it is.
    _dialog->add_comparison({
        {tr("DEPOT_UPGRADE_LEVEL"), whole(stop->level), whole(stop->level + 1), "", std::nullopt},
        {tr("STOP_UPGRADE_CAPACITY"), whole(now.capacity), whole(next.capacity),
         "+" + whole(next.capacity - now.capacity), true},
        {tr("STOP_UPGRADE_ATTRACTION"), plus_percent(now.attraction - 1.0),
         plus_percent(next.attraction - 1.0), plus_percent(next.attraction - now.attraction), true},
        {tr("STOP_UPGRADE_SATISFACTION"), plus_percent(now.satisfaction),
         plus_percent(next.satisfaction), plus_percent(next.satisfaction - now.satisfaction), true},
        {tr("STOP_UPGRADE_MAINTENANCE"), _state.format_money(now.maintenance),
         _state.format_money(next.maintenance),
         _state.format_signed_money(next.maintenance - now.maintenance), false},
    });
    // The level table counts days, but the duration text is made from game minutes, so 2 days go
    // in as 2880.
    _dialog->add_text(trf("BUILD_TIME", _state.format_duration(next.days * 1440.0)));
    _dialog->add_text(tr("STOP_UPGRADE_CLOSED"), 15, UiColors::WARNING_TEXT);
    _dialog->add_info(trf("DEPOT_UPGRADE_TOTAL", _state.format_money(next.cost)), 22);
    // Kept so that recheck() can tell when the answer flips.
    _ok = _state.can_afford(next.cost);
    if (!_ok) _dialog->add_text(tr("MSG_NO_MONEY"), 16, UiColors::DANGER_TEXT);
    _dialog->set_actions("", tr("STOP_UPGRADE_BUTTON"), KitIcons::icon("upgrade"));
    _dialog->confirm_button->setEnabled(_ok);
}

void UpgradeDialog::open_depot(Depot* target) {
    if (_network == nullptr || target == nullptr) return;
    std::shared_ptr<Depot> depot = _network->shared_depot(target);
    // A depot that is already upgrading is turned away here, so a second order cannot be started
    // from this dialog.
    if (!depot || !depot->can_upgrade() || depot->is_upgrading()) return;
    _depot = depot;
    _stop.reset();
    // The network works out price, capacity and permission together, so the refusal below can have
    // a reason other than money.
    const DepotUpgradeInfo info = _network->depot_upgrade_info(*depot);
    const double mult = _state.cost_multiplier();
    std::weak_ptr<Depot> weak = depot;
    _dialog->set_help_anchor("depots.upgrade");
    _dialog->open(trf("DEPOT_UPGRADE_TITLE", depot->display_name(), info.level), [this, weak] {
        if (std::shared_ptr<Depot> d = weak.lock()) _commands.depot_upgrade_pressed.emit(d.get());
    });
    // Both upkeep figures use the same cost multiplier, so their difference comes from the level
    // alone.
    const std::int64_t upkeep_now = depot->monthly_maintenance(mult);
    const std::int64_t upkeep_next = depot->monthly_maintenance(mult, info.level);
    std::vector<PopupDialog::ComparisonRow> rows{
        {tr("DEPOT_UPGRADE_LEVEL"), whole(depot->level), whole(depot->level + 1), "", std::nullopt},
        {tr("DEPOT_UPGRADE_CAPACITY"), whole(depot->capacity()), whole(info.capacity),
         "+" + whole(info.capacity - depot->capacity()), true},
        {tr("DEPOT_UPGRADE_MAINTENANCE"), _state.format_money(upkeep_now),
         _state.format_money(upkeep_next), _state.format_signed_money(upkeep_next - upkeep_now),
         upkeep_next <= upkeep_now},
    };
    // The lots row appears just when the next level needs more land: 2 lots with 1 more needed
    // shows 2, 3 and +1.
    const std::int64_t lots_now = static_cast<std::int64_t>(depot->lots.size());
    const std::int64_t lots_next = lots_now + depot->lots_needed_for_next();
    if (lots_next > lots_now)
        rows.push_back({tr("DEPOT_UPGRADE_LOTS"), whole(lots_now), whole(lots_next),
                        "+" + whole(lots_next - lots_now), std::nullopt});
    _dialog->add_comparison(rows);
    // With a total of zero the whole price block is left out, build time included. Inside it,
    // land, demolition and compensation show up when they cost something, while construction is
    // listed regardless.
    if (info.total > 0) {
        if (info.land > 0) _dialog->add_info(trf("PRICE_LAND", _state.format_money(info.land)));
        if (info.demolition > 0)
            _dialog->add_info(trf("PRICE_DEMOLITION", _state.format_money(info.demolition)));
        _dialog->add_info(trf("PRICE_CONSTRUCTION", _state.format_money(info.cost)));
        if (info.compensation > 0)
            _dialog->add_info(trf("PRICE_COMPENSATION", _state.format_money(info.compensation)));
        _dialog->add_info(trf("BUILD_TIME", _state.format_duration(info.minutes)));
        _dialog->add_info(trf("DEPOT_UPGRADE_TOTAL", _state.format_money(info.total)), 22);
    }
    _ok = info.ok;
    // A refusal without a reason of its own is told as a lack of money.
    if (!_ok)
        _dialog->add_text(tr(info.reason.empty() ? "MSG_NO_MONEY" : info.reason), 16,
                          UiColors::DANGER_TEXT);
    _dialog->set_actions("", tr("DEPOT_UPGRADE_BUTTON"), KitIcons::icon("upgrade"));
    _dialog->confirm_button->setEnabled(_ok);
}

// Compares a fresh verdict with the one on show and reopens the dialog when they differ, so an
// unchanged answer does not rebuild the popup. The depot is looked at first; opening for a stop
// resets it, so at most one of the two branches has a target.
void UpgradeDialog::recheck() {
    if (!is_open() || _network == nullptr) return;
    if (std::shared_ptr<Depot> depot = _live_depot()) {
        if (_network->depot_upgrade_info(*depot).ok != _ok) open_depot(depot.get());
        return;
    }
    // The stop may have reached its top level while the dialog was open, and then there is no next
    // row to price.
    if (std::shared_ptr<Stop> stop = _live_stop(); stop && stop->can_upgrade()) {
        if (_state.can_afford(Stop::level_info(stop->level + 1).cost) != _ok) open_stop(stop.get());
    }
}
