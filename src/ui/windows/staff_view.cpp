/*
 * Works out the staff window's texts, colours and chart data from the figures it is handed,
 * keeping no state of its own, so the functions can be called in any order. wage_chart joins two
 * histories: the economy's months set the time axis, and a group's own records are matched to them
 * by year and month.
 */
#include "ui/windows/staff_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/balance.h"
#include "core/economy.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/staff.h"
#include "transit/transit_network.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"

namespace staff_view {

namespace {

// Stands for a month without a record; a zero would read as a real wage.
constexpr double GAP = std::numeric_limits<double>::quiet_NaN();
constexpr double MARKET_WIDTH = 2.5;
constexpr double OWN_WIDTH = 1.5;

// Searches by date and not by position, so a group's history may have holes or begin later than
// the economy's.
double own_wage_of(const Staff& group, std::int64_t year, std::int64_t month) {
    for (const StaffMonth& m : group.history) {
        if (m.year == year && m.month == month) return static_cast<double>(m.wage);
    }
    return GAP;
}

// The pointers lead into economy.history and hold only as long as that list is left unchanged;
// wage_chart uses them within a single call.
std::vector<const EconomyMonth*> last_months(const Economy& economy) {
    const std::size_t keep = static_cast<std::size_t>(Balance::ECONOMY_HISTORY_MONTHS);
    // The sizes are unsigned, so subtracting from a shorter history would wrap round to a huge
    // start. With 30 months and a limit of 24 the copy starts at 6; with 5 months it starts at 0.
    const std::size_t from = economy.history.size() > keep ? economy.history.size() - keep : 0;
    std::vector<const EconomyMonth*> out;
    for (std::size_t i = from; i < economy.history.size(); ++i) out.push_back(&economy.history[i]);
    return out;
}

}  // namespace

std::string count_line(const Staff& group) {
    const auto training = static_cast<std::int64_t>(group.onboarding.size());
    if (training > 0) return trf("HR_COUNT_ONBOARDING", group.count, training);
    return trf("HR_COUNT", group.count);
}

std::string need_line(StaffKind kind, std::int64_t need) {
    switch (kind) {
        case StaffKind::MECHANICS:
            return trf("HR_NEED_MECHANICS", need, Balance::VEHICLES_PER_MECHANIC);
        case StaffKind::WORKERS:
            return trf("HR_NEED_WORKERS", need);
        case StaffKind::DRIVERS:
            // Drivers leave the switch for the return below, which also gives the function a
            // result for a value outside the enum.
            break;
    }
    return trf("HR_NEED_DRIVERS", need);
}

ColoredText status_line(const Staff& group, std::int64_t need, const GameState& state) {
    if (group.is_on_strike()) {
        // Both figures are in game minutes: a strike until 5000 at minute 4400 has 600 left.
        const double left = group.strike_until - state.game_minutes;
        return {trf("HR_STATUS_STRIKE", state.format_duration(left)), UiColors::DANGER_TEXT};
    }
    if (group.is_warning()) return {tr("HR_STATUS_WARNING"), UiColors::WARNING_TEXT};
    if (group.is_short(need)) return {tr("HR_STATUS_SHORT"), UiColors::DANGER_TEXT};
    return {tr("HR_STATUS_OK"), UiColors::HINT};
}

std::string fleet_line(const TransitNetwork& network) {
    const std::vector<Bus*> fleet = network.bus_list();
    const auto counts = TransitNetwork::fleet_counts(fleet);
    // A spare counts here while it is parked; one with another status is left out of this figure
    // but is still part of the fleet size.
    const auto spares = std::count_if(fleet.begin(), fleet.end(), [](const Bus* bus) {
        return bus->is_spare() && bus->status == Bus::PARKED;
    });
    return trf("STAFF_FLEET", static_cast<std::int64_t>(fleet.size()), counts[Bus::RUNNING],
               counts[Bus::REPAIR], counts[Bus::BROKEN], static_cast<std::int64_t>(spares));
}

std::int64_t monthly_bill(const Staff& group, const TransitNetwork& network) {
    if (group.kind == StaffKind::MECHANICS) return network.mechanics_monthly_wages();
    return group.monthly_wages();
}

WageChart wage_chart(const Economy& economy, const std::array<Staff*, 3>& groups) {
    WageChart chart;
    const std::vector<const EconomyMonth*> months = last_months(economy);
    for (const EconomyMonth* entry : months)
        chart.labels.push_back(finance_view::short_month_caption(entry->month));
    // groups is read by the position of the kind in ALL_STAFF_KINDS, so its entries must be in
    // that same order. A null entry yields a line made of gaps, which keeps two series per kind.
    for (std::size_t k = 0; k < ALL_STAFF_KINDS.size(); ++k) {
        const StaffKind kind = ALL_STAFF_KINDS[k];
        ChartSeries market;
        market.color = UiColors::staff_color(kind);
        market.width = MARKET_WIDTH;
        // Copied before the values are added, so the own wage starts empty and shares the colour
        // of its market line, differing in width and dashes.
        ChartSeries own = market;
        own.width = OWN_WIDTH;
        own.dashed = true;
        for (const EconomyMonth* entry : months) {
            market.values.push_back(static_cast<double>(entry->wage_of(staff_kind_id(kind))));
            own.values.push_back(
                groups[k] == nullptr ? GAP : own_wage_of(*groups[k], entry->year, entry->month));
        }
        chart.series.push_back(std::move(market));
        chart.series.push_back(std::move(own));
    }
    return chart;
}

std::string research_line(const GameState& state) {
    const std::optional<WageResearch> research = state.economy.last_research();
    // Both texts take the wages in the order drivers, workers, mechanics; the research result puts
    // its date in front of them.
    if (!research) {
        const Economy& e = state.economy;
        const auto published = [&](StaffKind kind) {
            return state.format_money(e.last_published(staff_kind_id(kind)));
        };
        return trf("HR_RESEARCH_NONE", published(StaffKind::DRIVERS), published(StaffKind::WORKERS),
                   published(StaffKind::MECHANICS));
    }
    return trf("HR_RESEARCH_RESULT", state.format_date_at(research->minutes),
               state.format_money(research->drivers), state.format_money(research->workers),
               state.format_money(research->mechanics));
}

}  // namespace staff_view
