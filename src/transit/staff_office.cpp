/*
 * Staffs the whole company with three groups: drivers and workers are counted in their own group,
 * while mechanics belong to the depots and their group holds a copy of the totals. sync_mechanics
 * refreshes that copy from the depots, so each change to a depot's mechanics here is followed by
 * it. In a time step the mechanics' group decides on quits and strikes, and the results are
 * carried back to the depots.
 */
#include "transit/staff_office.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/balance.h"
#include "core/game_state.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/network_context.h"

namespace {

// Mechanics already at work; those still in training never quit this way.
std::int64_t trained_mechanics(const Depot& depot) {
    return std::max<std::int64_t>(
        depot.mechanics - static_cast<std::int64_t>(depot.mechanics_onboarding.size()), 0);
}

// The depot with the most trained mechanics, the first on ties; none when nobody is trained.
Depot* depot_with_most_mechanics(const std::vector<std::shared_ptr<Depot>>& depots) {
    Depot* best = nullptr;
    std::int64_t most = 0;
    for (const auto& depot : depots) {
        const std::int64_t trained = trained_mechanics(*depot);
        if (trained > most) {
            most = trained;
            best = depot.get();
        }
    }
    return best;
}

}  // namespace

StaffOffice::StaffOffice(NetworkContext& context, const DepotSites& depots)
    : _context(context), _depots(depots) {
    // Each group keeps a pointer to the state, which must therefore outlive the office. Without it
    // the groups would use the starting market wage and minute 0.
    for (Staff* group : groups()) group->set_game_state(&context.state);
}

Staff& StaffOffice::group(StaffKind kind) {
    switch (kind) {
        case StaffKind::WORKERS:
            return _workers;
        case StaffKind::MECHANICS:
            return _mechanics;
        case StaffKind::DRIVERS:
            break;
    }
    return _drivers;
}

// ---- Drivers ----

void StaffOffice::hire_drivers_if_short(std::int64_t need) {
    const std::int64_t missing = need - _drivers.count;
    // Cleared first, so the figure is 0 after a call that hires nobody.
    _last_drivers_hired = 0;
    if (missing <= 0) return;
    // At most one vehicle's crew is hired per call, however many are missing. Trainees are in the
    // count, so they are not hired for twice.
    _last_drivers_hired = std::min(missing, Balance::DRIVERS_PER_VEHICLE);
    _drivers.hire(_last_drivers_hired, _context.state.game_minutes);
}

void StaffOffice::release_surplus_drivers(std::int64_t need) {
    const std::int64_t surplus = _drivers.count - need;
    const std::int64_t leaving =
        std::min(Balance::DRIVERS_PER_VEHICLE, std::max<std::int64_t>(surplus, 0));
    if (leaving > 0) _drivers.fire(leaving);
}

// ---- Workers ----

void StaffOffice::hire_workers_if_needed(std::int64_t need) {
    // Hires only when the need has risen since the last call. With 4 workers, a need that stays at
    // 5 hires nobody, while a rise to 6 hires 2; people who quit are not replaced at a level need.
    if (need > _last_worker_need && _workers.count < need) _workers.hire(need - _workers.count);
    _last_worker_need = need;
}

// ---- Mechanics ----

std::int64_t StaffOffice::mechanics_needed(std::int64_t vehicles) const {
    const auto& depots = _depots.depots();
    if (depots.empty()) return 0;
    // Division rounded up: at 2 vehicles per mechanic, 5 vehicles need 3. The result below is
    // never less than one mechanic per depot.
    const std::int64_t for_fleet =
        (vehicles + Balance::VEHICLES_PER_MECHANIC - 1) / Balance::VEHICLES_PER_MECHANIC;
    return std::max(static_cast<std::int64_t>(depots.size()), for_fleet);
}

void StaffOffice::set_mechanics(Depot& depot, std::int64_t count) {
    // The crew cannot be changed while the depot is being upgraded.
    if (depot.is_upgrading()) return;
    depot.set_mechanic_count(count, _context.state.game_minutes);
    depot.mark_redraw();
    sync_mechanics();
}

void StaffOffice::sync_mechanics() {
    std::int64_t total = 0;
    std::vector<double> onboarding;
    for (const auto& depot : _depots.depots()) {
        total += depot->mechanics;
        onboarding.insert(onboarding.end(), depot->mechanics_onboarding.begin(),
                          depot->mechanics_onboarding.end());
    }
    // Overwrites the group's own figures, so a change made only in the group lasts no longer than
    // the next sync.
    _mechanics.count = total;
    _mechanics.onboarding = std::move(onboarding);
}

void StaffOffice::remove_mechanics(std::int64_t amount) {
    for (std::int64_t i = 0; i < amount; ++i) {
        // Chosen anew for each person, which evens out the crews: taking 3 from trained crews of 5
        // and 3 leaves 2 and 3. It ends early when only trainees remain.
        Depot* depot = depot_with_most_mechanics(_depots.depots());
        if (depot == nullptr) break;
        --depot->mechanics;
        depot->mark_redraw();
    }
    sync_mechanics();
}

std::int64_t StaffOffice::total_mechanics() const {
    std::int64_t total = 0;
    for (const auto& depot : _depots.depots()) total += depot->mechanics;
    return total;
}

std::int64_t StaffOffice::mechanics_monthly_wages() const {
    return total_mechanics() * _mechanics.wage;
}

// ---- Time ----

void StaffOffice::advance(double game_days, std::int64_t driver_need, std::int64_t worker_need,
                          std::int64_t vehicles) {
    const double now = _context.state.game_minutes;
    _drivers.advance(game_days, driver_need, now);
    _workers.advance(game_days, worker_need, now);
    // Training must end in the depots before the sync, or the group would step with outdated
    // trainees.
    for (const auto& depot : _depots.depots()) depot->finish_onboarding(now);
    sync_mechanics();
    const std::int64_t left = _mechanics.advance(game_days, mechanics_needed(vehicles), now);
    // The group has already lowered its own count; unless the depots lose the same people, the
    // next sync would bring them back.
    if (left > 0) remove_mechanics(left);
    // Read after the step, so a strike that began or ended in it reaches the depots at once.
    const bool on_strike = _mechanics.is_on_strike();
    for (const auto& depot : _depots.depots()) depot->mechanics_on_strike = on_strike;
}

void StaffOffice::close_month(std::int64_t year, std::int64_t month) {
    for (Staff* group : groups()) group->close_month(year, month);
}
