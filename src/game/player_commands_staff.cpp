// The staff and upkeep side of the player's commands.
#include <optional>

#include "core/balance.h"
#include "core/game_state.h"
#include "game/player_commands.h"
#include "transit/depot.h"
#include "transit/staff.h"
#include "transit/transit_network.h"

namespace {

std::string_view id_of(StaffKind kind) { return staff_view::kind_id(kind); }

}  // namespace

Staff* PlayerCommands::_managed_group(StaffKind kind) const {
    if (kind == StaffKind::MECHANICS) return nullptr;
    return &_network.staff_group(id_of(kind));
}

// A window's handle may outlive the depot, and a demolished depot may still
// be held for the rest of its frame: only one the network lists counts.
std::shared_ptr<Depot> PlayerCommands::_standing(const std::weak_ptr<Depot>& depot) const {
    std::shared_ptr<Depot> held = depot.lock();
    if (!held || _network.depot_index(held.get()) < 0) return nullptr;
    return held;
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
    return hire(kind, _network.staff_needed(id_of(kind)) - group->count);
}

CommandAnswer PlayerCommands::step_wage(StaffKind kind, std::int64_t steps) {
    Staff& group = _network.staff_group(id_of(kind));
    const std::int64_t before = group.wage;
    group.set_wage(before + steps * Balance::STAFF_WAGE_STEP);
    return CommandAnswer::changed(group.wage != before);
}

CommandAnswer PlayerCommands::step_mechanics(const std::weak_ptr<Depot>& depot, std::int64_t step) {
    const std::shared_ptr<Depot> target = _standing(depot);
    if (!target) return CommandAnswer::refused();
    const std::int64_t before = target->mechanics;
    _network.set_mechanics(*target, before + step);
    return CommandAnswer::changed(target->mechanics != before);
}

CommandAnswer PlayerCommands::buy_research() {
    if (_state.buy_research().empty()) return CommandAnswer::refused("MSG_NO_MONEY");
    return CommandAnswer::done();
}

// ---- Upkeep ----
// The network snaps and clamps every setting to its steps and bounds.

CommandAnswer PlayerCommands::step_service_threshold(VehicleType type, std::int64_t steps) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= _network.service_thresholds.size()) return CommandAnswer::refused();
    const double before = _network.service_thresholds[index];
    _network.set_service_threshold(
        type, before + static_cast<double>(steps) * Balance::SERVICE_THRESHOLD_STEP);
    return CommandAnswer::changed(_network.service_thresholds[index] != before);
}

// Switching on releases every held repair, so asking for the setting that
// already holds must not do it again.
CommandAnswer PlayerCommands::set_auto_repair(bool on) {
    if (_network.auto_repair == on) return CommandAnswer::refused();
    _network.set_auto_repair(on);
    return CommandAnswer::done();
}

CommandAnswer PlayerCommands::step_maintenance_plan(std::string_view key, std::int64_t steps) {
    const int index = TransitNetwork::plan_index(key);
    if (index < 0) return CommandAnswer::refused();
    const double before = _network.maintenance_plan[static_cast<std::size_t>(index)];
    _network.set_maintenance_plan(
        key, before + static_cast<double>(steps) * Balance::MAINTENANCE_PLAN_STEP);
    return CommandAnswer::changed(_network.maintenance_plan[static_cast<std::size_t>(index)] !=
                                  before);
}
