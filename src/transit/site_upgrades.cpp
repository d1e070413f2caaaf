#include "transit/site_upgrades.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "transit/depot.h"
#include "transit/depot_sites.h"
#include "transit/network_context.h"
#include "transit/ridership.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"

namespace {

constexpr double MINUTES_PER_DAY = 1440.0;
// Construction marks on the map move on in steps of this many game minutes
// and get a last redraw within this long after the works end.
constexpr double MARK_PERIOD_MINUTES = 30.0;
constexpr double MARK_AFTERGLOW_MINUTES = 60.0;

// A depot grows only into lots of its own row: next to a taken lot, at the
// same distance from the road and turned the same way.
constexpr double NEIGHBOUR_REACH = 24.0;
constexpr double ROW_TOLERANCE = 8.0;
constexpr double ROTATION_TOLERANCE = 0.2;

bool is_taken(const std::vector<Lot*>& taken, const Lot* lot) {
    return std::find(taken.begin(), taken.end(), lot) != taken.end();
}

double rotation_gap(double a, double b) {
    return std::abs(std::remainder(a - b, 2.0 * std::numbers::pi));
}

// The candidate's offset along the taken lot's road when it adjoins the
// taken lot in its row; none otherwise.
std::optional<double> offset_along_row(const Lot& taken, const Lot& candidate) {
    if (rotation_gap(taken.rotation, candidate.rotation) > ROTATION_TOLERANCE) return std::nullopt;
    const Vec2 along{std::cos(taken.rotation), std::sin(taken.rotation)};
    const Vec2 offset = candidate.center - taken.center;
    const double x = offset.dot(along);
    const double y = offset.dot(along.orthogonal());
    if (std::abs(y) > ROW_TOLERANCE) return std::nullopt;
    if (std::abs(x) > (taken.size.x + candidate.size.x) / 2.0 + ROW_TOLERANCE) return std::nullopt;
    return x;
}

}  // namespace

// ---- Depot upgrades ----

DepotUpgradeInfo SiteUpgrades::depot_upgrade_info(const Depot& depot) const {
    DepotUpgradeInfo info;
    if (depot.is_upgrading()) {
        info.reason = "MSG_DEPOT_UPGRADING";
        return info;
    }
    if (depot.level >= depot.max_level()) {
        info.reason = "MSG_DEPOT_MAX_LEVEL";
        return info;
    }
    const Balance::DepotLevelRow& next = depot.level_info(depot.level + 1);
    info.level = depot.level + 1;
    info.capacity = next.capacity;
    const std::int64_t needed = depot.lots_needed_for_next();
    info.lots = _expansion_lots(depot, needed);
    if (static_cast<std::int64_t>(info.lots.size()) < needed) {
        info.reason = "MSG_DEPOT_NO_ROOM";
        info.lots.clear();
        return info;
    }
    for (const Lot* lot : info.lots) {
        const LotPrice price = _depots.lot_price(*lot);
        info.land += price.land;
        info.demolition += price.demolition;
        info.compensation += price.compensation;
    }
    info.cost = next.cost;
    info.total = info.cost + info.land + info.demolition + info.compensation;
    info.minutes = next.minutes;
    info.ok = _context.state.can_afford(info.total);
    if (!info.ok) info.reason = "MSG_NO_MONEY";
    return info;
}

bool SiteUpgrades::upgrade_depot(Depot& depot) {
    const DepotUpgradeInfo info = depot_upgrade_info(depot);
    GameState& state = _context.state;
    if (!info.ok || !state.spend(info.total, MonthRecord::CONSTRUCTION)) return false;
    for (Lot* lot : info.lots) {
        if (_context.city != nullptr) _context.city->set_lot_depot(lot, true);
        depot.annex_lot(lot);
    }
    depot.begin_upgrade(state.game_minutes);
    depot.mark_redraw();
    _context.redraw(NetworkLayer::DEPOTS);
    return true;
}

std::vector<Lot*> SiteUpgrades::_expansion_lots(const Depot& depot, std::int64_t count) const {
    std::vector<Lot*> chosen;
    const CityModel* city = _context.city;
    if (city == nullptr) return chosen;
    std::vector<Lot*> taken = depot.lots;
    while (static_cast<std::int64_t>(chosen.size()) < count) {
        Lot* best = nullptr;
        double best_x = 0.0;
        for (const Lot* from : taken) {
            for (Lot* candidate : city->lots_near(from->center, from->size.x + NEIGHBOUR_REACH)) {
                if (is_taken(taken, candidate) || candidate->zone == Zone::DEPOT) continue;
                const std::optional<double> x = offset_along_row(*from, *candidate);
                if (x && (best == nullptr || std::abs(*x) < best_x)) {
                    best = candidate;
                    best_x = std::abs(*x);
                }
            }
        }
        if (best == nullptr) break;
        chosen.push_back(best);
        taken.push_back(best);
    }
    return chosen;
}

// ---- Stop upgrades ----

bool SiteUpgrades::start_stop_upgrade(Stop& stop) {
    if (!stop.can_upgrade()) return false;
    const Balance::StopLevelRow& next = Stop::level_info(stop.level + 1);
    GameState& state = _context.state;
    if (!state.spend(next.cost, MonthRecord::CONSTRUCTION)) return false;
    // The works close the stop: whoever waits there gives up.
    _riders.add_lost(stop.clear_waiting());
    const double now = state.game_minutes;
    stop.upgrade_level = stop.level + 1;
    stop.upgrade_start = now;
    stop.upgrade_end = now + next.days * MINUTES_PER_DAY;
    stop.mark_redraw();
    return true;
}

bool SiteUpgrades::speed_up_stop_upgrade(Stop& stop, bool with_diamonds) {
    if (!stop.is_upgrading()) return false;
    GameState& state = _context.state;
    const double now = state.game_minutes;
    // Works whose time is already up only wait for this frame's update;
    // charging the minimum unit for them would sell nothing.
    if (stop.upgrade_minutes_left(now) > 0.0) {
        const bool paid = with_diamonds ? state.spend_diamonds(stop.speedup_diamond_cost(now))
                                        : state.spend_gold(stop.speedup_gold_cost(now));
        if (!paid) return false;
    }
    _finish_stop_upgrade(stop);
    return true;
}

// Stops first, then depots, each list by position: the announcements reach
// the controller, and the lists must not shift under the loops.
void SiteUpgrades::update() {
    const double now = _context.state.game_minutes;
    const auto& stops = _stops.stops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Stop& stop = *stops[i];
        if (!stop.is_upgrading()) continue;
        if (stop.upgrade_end <= now) {
            _finish_stop_upgrade(stop);
        } else {
            stop.mark_redraw();  // the progress ring moves on
        }
    }
    const auto& depots = _depots.depots();
    for (std::size_t i = 0; i < depots.size(); ++i) {
        Depot* depot = depots[i].get();
        if (depot->finish_upgrade_if_due(now)) _depot_upgraded.emit(depot);
    }
}

void SiteUpgrades::_finish_stop_upgrade(Stop& stop) {
    stop.level = stop.upgrade_level;
    stop.upgrade_level = 0;
    stop.reopen(_context.state.sim_seconds);
    stop.mark_redraw();
    _stop_upgraded.emit(&stop);
}

// ---- Construction marks ----

void SiteUpgrades::update_construction_marks() {
    const double now = _context.state.game_minutes;
    const auto period = static_cast<std::int64_t>(std::floor(now / MARK_PERIOD_MINUTES));
    if (period == _last_mark_period) return;
    _last_mark_period = period;
    const double recent = now - MARK_AFTERGLOW_MINUTES;
    for (const auto& stop : _stops.stops()) {
        if (stop->ready_at > recent) stop->mark_redraw();
    }
    for (const auto& depot : _depots.depots()) {
        if (depot->ready_at > recent || depot->is_upgrading()) depot->mark_redraw();
    }
}
