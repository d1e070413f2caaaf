/*
 * Quotes, starts and finishes the upgrades of depots and stops, and keeps their marks on the map
 * moving while works go on. A depot upgrade is priced by a query that changes nothing; the order
 * then takes a fresh quote, pays, annexes the lots and starts the clock. A stop upgrade needs no
 * land, so it pays and notes its target level and end time directly on the stop. The update
 * methods compare those times with the game clock and report finished works by signal, and paying
 * to speed up a stop ends in the same finishing step.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "core/month_record.h"
#include "transit/transit_network.h"

namespace {

constexpr double MINUTES_PER_DAY = 1440.0;
// Construction marks on the map move on in steps of this many game minutes
// and get a last redraw within this long after the works end.
constexpr double MARK_PERIOD_MINUTES = 30.0;
constexpr double MARK_AFTERGLOW_MINUTES = 60.0;

// A depot grows only into lots of its own row: next to a taken lot, at the
// same distance from the road and turned the same way.
constexpr double NEIGHBOUR_REACH = 24.0;
// Used both across the row, as the largest sideways shift, and along it, as the largest gap
// between two lots.
constexpr double ROW_TOLERANCE = 8.0;
// In radians, about 11 degrees.
constexpr double ROTATION_TOLERANCE = 0.2;

bool is_taken(const std::vector<Lot*>& taken, const Lot* lot) {
    return std::find(taken.begin(), taken.end(), lot) != taken.end();
}

// The remainder folds the difference into half a turn either way, so angles on both sides of zero
// still compare as close: 0.1 and 6.2 differ by about 0.18, not 6.1.
double rotation_gap(double a, double b) {
    return std::abs(std::remainder(a - b, 2.0 * std::numbers::pi));
}

// The candidate's offset along the taken lot's road when it adjoins the
// taken lot in its row; none otherwise.
std::optional<double> offset_along_row(const Lot& taken, const Lot& candidate) {
    if (rotation_gap(taken.rotation, candidate.rotation) > ROTATION_TOLERANCE) return std::nullopt;
    const Vec2 along{std::cos(taken.rotation), std::sin(taken.rotation)};
    const Vec2 offset = candidate.center - taken.center;
    // x runs along the taken lot's own axis and y across it. Only their sizes are tested, so it
    // does not matter to which side the orthogonal points.
    const double x = offset.dot(along);
    const double y = offset.dot(along.orthogonal());
    if (std::abs(y) > ROW_TOLERANCE) return std::nullopt;
    // Two lots that touch have their centres half of each width apart. With widths 20 and 30 that
    // is 25, so centres up to 33 apart still count as adjoining.
    if (std::abs(x) > (taken.size.x + candidate.size.x) / 2.0 + ROW_TOLERANCE) return std::nullopt;
    return x;
}

}  // namespace

// ---- Depot upgrades ----

DepotUpgradeInfo TransitNetwork::depot_upgrade_info(const Depot& depot) const {
    DepotUpgradeInfo info;
    if (depot.is_upgrading()) {
        info.reason = "MSG_DEPOT_UPGRADING";
        return info;
    }
    // This test has to come before the row of the next level is looked up below.
    if (depot.level >= depot.max_level()) {
        info.reason = "MSG_DEPOT_MAX_LEVEL";
        return info;
    }
    const Balance::DepotLevelRow& next = depot.level_info(depot.level + 1);
    info.level = depot.level + 1;
    info.capacity = next.capacity;
    const std::int64_t needed = depot.lots_needed_for_next();
    info.lots = _expansion_lots(depot, needed);
    // Part of the needed land is no use, so a short list is emptied before it is returned. Level
    // and capacity stay filled in, while the costs are not worked out.
    if (static_cast<std::int64_t>(info.lots.size()) < needed) {
        info.reason = "MSG_DEPOT_NO_ROOM";
        info.lots.clear();
        return info;
    }
    for (const Lot* lot : info.lots) {
        const LotPrice price = lot_price(*lot);
        info.land += price.land;
        info.demolition += price.demolition;
        info.compensation += price.compensation;
    }
    info.cost = next.cost;
    info.total = info.cost + info.land + info.demolition + info.compensation;
    info.minutes = next.minutes;
    // When only money is lacking, the lots and all the figures stay in the answer, so the price
    // can still be shown beside the reason.
    info.ok = _state.can_afford(info.total);
    if (!info.ok) info.reason = "MSG_NO_MONEY";
    return info;
}

// The quote is worked out anew here, so lots or prices that changed since an earlier quote are
// taken into account. Nothing is annexed unless the payment goes through.
bool TransitNetwork::upgrade_depot(Depot& depot) {
    const DepotUpgradeInfo info = depot_upgrade_info(depot);
    if (!info.ok || !_state.spend(info.total, MonthRecord::CONSTRUCTION)) return false;
    for (Lot* lot : info.lots) {
        if (_city != nullptr) _city->set_lot_depot(lot, true);
        depot.annex_lot(lot);
    }
    // The level is not raised here; _update_depot_upgrades asks the depot later whether its works
    // are due.
    depot.begin_upgrade(_state.game_minutes);
    depot.mark_redraw();
    redraw_layer(Layer::DEPOTS);
    // Annexed lots no longer send or draw riders.
    refresh_demand();
    return true;
}

// Picks greedily, one lot per round: the one nearest along the row to any lot already taken. The
// result may hold fewer than count lots, and the caller has to check its size.
std::vector<Lot*> TransitNetwork::_expansion_lots(const Depot& depot, std::int64_t count) const {
    std::vector<Lot*> chosen;
    if (_city == nullptr) return chosen;
    // A copy, so that the search can grow from the lots it has just chosen without touching the
    // depot itself.
    std::vector<Lot*> taken = depot.lots;
    while (static_cast<std::int64_t>(chosen.size()) < count) {
        Lot* best = nullptr;
        double best_x = 0.0;
        for (const Lot* from : taken) {
            for (Lot* candidate : _city->lots_near(from->center, from->size.x + NEIGHBOUR_REACH)) {
                if (is_taken(taken, candidate) || candidate->zone == "D") continue;
                const std::optional<double> x = offset_along_row(*from, *candidate);
                // The strict comparison keeps the first of equally near lots. With offsets of 20
                // and -18 the second wins, and the next round also searches from that lot.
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

void TransitNetwork::_update_depot_upgrades() {
    const double now = _state.game_minutes;
    for (std::size_t i = 0; i < depots.size(); ++i) {
        Depot* depot = depots[i].get();
        if (depot->finish_upgrade_if_due(now)) depot_upgraded.emit(depot);
    }
}

// ---- Stop upgrades ----

bool TransitNetwork::start_stop_upgrade(Stop& stop) {
    // Comes first, since the next level's row is read right after it.
    if (!stop.can_upgrade()) return false;
    const Balance::StopLevelRow& next = Stop::level_info(stop.level + 1);
    if (!_state.spend(next.cost, MonthRecord::CONSTRUCTION)) return false;
    // The works close the stop: whoever waits there gives up.
    passengers_lost += stop.clear_waiting();
    const double now = _state.game_minutes;
    // The target is kept apart from the level, so the stop counts as its old level until the works
    // finish. Two days of works begun at minute 1000 end at minute 3880.
    stop.upgrade_level = stop.level + 1;
    stop.upgrade_start = now;
    stop.upgrade_end = now + next.days * MINUTES_PER_DAY;
    stop.mark_redraw();
    return true;
}

// Returns false when no works are running or the payment fails, and in both cases the stop is left
// as it was.
bool TransitNetwork::speed_up_stop_upgrade(Stop& stop, bool with_diamonds) {
    if (!stop.is_upgrading()) return false;
    const double now = _state.game_minutes;
    // Works whose time is already up only wait for this frame's update;
    // charging the minimum unit for them would sell nothing.
    if (stop.upgrade_minutes_left(now) > 0.0) {
        const bool paid = with_diamonds ? _state.spend_diamonds(stop.speedup_diamond_cost(now))
                                        : _state.spend_gold(stop.speedup_gold_cost(now));
        if (!paid) return false;
    }
    _finish_stop_upgrade(stop);
    return true;
}

void TransitNetwork::_update_stop_upgrades() {
    const double now = _state.game_minutes;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Stop& stop = *stops[i];
        if (!stop.is_upgrading()) continue;
        if (stop.upgrade_end <= now) {
            _finish_stop_upgrade(stop);
        } else {
            stop.mark_redraw();  // the progress ring moves on
        }
    }
}

void TransitNetwork::_finish_stop_upgrade(Stop& stop) {
    // The level must be copied before the target is cleared, or the stop would drop to level 0.
    // The signal goes out last, so handlers see the new level and the reopened stop.
    stop.level = stop.upgrade_level;
    stop.upgrade_level = 0;
    stop.reopen(_state.sim_seconds);
    stop.mark_redraw();
    stop_upgraded.emit(&stop);
}

// ---- Construction marks ----

void TransitNetwork::_update_construction_marks() {
    const double now = _state.game_minutes;
    // Minutes 90 to just under 120 all give period 3, so marks are redrawn once when the period
    // changes and not at every call. _last_mark_hour holds this half-hour number.
    const auto period = static_cast<std::int64_t>(std::floor(now / MARK_PERIOD_MINUTES));
    if (period == _last_mark_hour) return;
    _last_mark_hour = period;
    const double recent = now - MARK_AFTERGLOW_MINUTES;
    for (const auto& stop : stops) {
        // This covers stops not ready yet as well as those finished within the last hour: at
        // minute 600 a stop ready at 545 is redrawn, one ready at 540 is not.
        if (stop->ready_at > recent) stop->mark_redraw();
    }
    for (const auto& depot : depots) {
        // Depots under upgrade are redrawn whatever their ready time. Stops under upgrade are
        // redrawn in _update_stop_upgrades instead.
        if (depot->ready_at > recent || depot->is_upgrading()) depot->mark_redraw();
    }
}
