// The staff and upkeep side of the player's commands.
#include <optional>

#include "core/balance.h"
#include "core/game_state.h"
#include "game/player_commands.h"
#include "transit/depot.h"
#include "transit/staff.h"
#include "transit/transit_network.h"

Staff* PlayerCommands::_managed_group(StaffKind kind) const {
    if (kind == StaffKind::MECHANICS) return nullptr;
    return &_network.staff_group(kind);
}

// ---- Staff ----

CommandAnswer PlayerCommands::hire(StaffKind kind, std::int64_t amount) {
    Staff* group = _managed_group(kind);
    if (group == nullptr) return CommandAnswer::refused();
    const std::int64_t before = group->count;
    group->hire(amount);
    return CommandAnswer::changed(group->count != before);
}

CommandAnswer PlayerCommands::fire(StaffKind kind, std::int64_t amount) {
    Staff* group = _managed_group(kind);
    if (group == nullptr) return CommandAnswer::refused();
    const std::int64_t before = group->count;
    group->fire(amount);
    return CommandAnswer::changed(group->count != before);
}

// The need is counted when the player presses, not when the window last looked.
CommandAnswer PlayerCommands::hire_missing(StaffKind kind) {
    const Staff* group = _managed_group(kind);
    if (group == nullptr) return CommandAnswer::refused();
    return hire(kind, _network.staff_needed(kind) - group->count);
}

CommandAnswer PlayerCommands::step_wage(StaffKind kind, std::int64_t steps) {
    Staff& group = _network.staff_group(kind);
    const std::int64_t before = group.wage;
    group.set_wage(before + steps * Balance::STAFF_WAGE_STEP);
    return CommandAnswer::changed(group.wage != before);
}

CommandAnswer PlayerCommands::step_mechanics(const std::weak_ptr<Depot>& depot, std::int64_t step) {
    // A window's handle may outlive the depot: a demolished one no longer locks.
    const std::shared_ptr<Depot> target = depot.lock();
    if (!target) return CommandAnswer::refused();
    const std::int64_t before = target->mechanics;
    _network.set_mechanics(*target, before + step);
    return CommandAnswer::changed(target->mechanics != before);
}

CommandAnswer PlayerCommands::buy_research() {
    if (!_state.buy_research()) return CommandAnswer::refused("MSG_NO_MONEY");
    return CommandAnswer::done();
}

// ---- Upkeep ----
// The network snaps and clamps every setting to its steps and bounds.

CommandAnswer PlayerCommands::step_service_threshold(VehicleType type, std::int64_t steps) {
    if (static_cast<std::size_t>(type) >= TransitTypes::TYPE_COUNT) return CommandAnswer::refused();
    const double before = _network.service_threshold(type);
    _network.set_service_threshold(
        type, before + static_cast<double>(steps) * Balance::SERVICE_THRESHOLD_STEP);
    return CommandAnswer::changed(_network.service_threshold(type) != before);
}

// Switching on releases every held repair, so asking for the setting that
// already holds must not do it again.
CommandAnswer PlayerCommands::set_auto_repair(bool on) {
    if (_network.auto_repair() == on) return CommandAnswer::refused();
    _network.set_auto_repair(on);
    return CommandAnswer::done();
}

CommandAnswer PlayerCommands::step_maintenance_plan(std::string_view key, std::int64_t steps) {
    if (TransitNetwork::plan_index(key) < 0) return CommandAnswer::refused();
    const double before = _network.maintenance_plan(key);
    _network.set_maintenance_plan(
        key, before + static_cast<double>(steps) * Balance::MAINTENANCE_PLAN_STEP);
    return CommandAnswer::changed(_network.maintenance_plan(key) != before);
}
