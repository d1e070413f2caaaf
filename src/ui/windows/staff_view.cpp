#include "ui/windows/staff_view.h"

#include <algorithm>
#include <cctype>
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

constexpr double GAP = std::numeric_limits<double>::quiet_NaN();
constexpr double MARKET_WIDTH = 2.5;
constexpr double OWN_WIDTH = 1.5;

// The market wage of a kind in a month entry: drivers are listed as "wage".
double market_wage_of(const Json& entry, std::string_view kind) {
    const std::string key = kind == "drivers" ? "wage" : std::string(kind);
    const auto it = entry.find(key);
    if (it == entry.end()) return GAP;
    const auto value = json_to_real(*it);
    return value ? *value : GAP;
}

double own_wage_of(const Staff& group, std::int64_t year, std::int64_t month) {
    for (const StaffMonth& m : group.history) {
        if (m.year == year && m.month == month) return static_cast<double>(m.wage);
    }
    return GAP;
}

std::vector<const Json*> last_months(const Economy& economy) {
    const std::size_t keep = static_cast<std::size_t>(Balance::ECONOMY_HISTORY_MONTHS);
    const std::size_t from = economy.history.size() > keep ? economy.history.size() - keep : 0;
    std::vector<const Json*> out;
    for (std::size_t i = from; i < economy.history.size(); ++i) {
        if (economy.history[i].is_object()) out.push_back(&economy.history[i]);
    }
    return out;
}

}  // namespace

std::string_view kind_id(StaffKind kind) {
    return Balance::STAFF_KINDS.at(static_cast<std::size_t>(kind));
}

std::optional<StaffKind> kind_of(std::string_view id) {
    for (std::size_t i = 0; i < Balance::STAFF_KINDS.size(); ++i) {
        if (Balance::STAFF_KINDS[i] == id) return static_cast<StaffKind>(i);
    }
    return std::nullopt;
}

std::string kind_key(std::string_view prefix, std::string_view kind) {
    std::string key(prefix);
    for (char c : kind) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::string count_line(const Staff& group) {
    const auto training = static_cast<std::int64_t>(group.onboarding.size());
    if (training > 0) return trf("HR_COUNT_ONBOARDING", group.count, training);
    return trf("HR_COUNT", group.count);
}

std::string need_line(std::string_view kind, std::int64_t need) {
    if (kind == "mechanics") return trf("HR_NEED_MECHANICS", need, Balance::VEHICLES_PER_MECHANIC);
    if (kind == "workers") return trf("HR_NEED_WORKERS", need);
    return trf("HR_NEED_DRIVERS", need);
}

ColoredText status_line(const Staff& group, std::int64_t need, const GameState& state) {
    if (group.is_on_strike()) {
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
    const auto spares = std::count_if(fleet.begin(), fleet.end(), [](const Bus* bus) {
        return bus->is_spare() && bus->status == Bus::PARKED;
    });
    return trf("STAFF_FLEET", static_cast<std::int64_t>(fleet.size()), counts[Bus::RUNNING],
               counts[Bus::REPAIR], counts[Bus::BROKEN], static_cast<std::int64_t>(spares));
}

std::int64_t monthly_bill(const Staff& group, const TransitNetwork& network) {
    if (group.kind == "mechanics") return network.mechanics_monthly_wages();
    return group.monthly_wages();
}

WageChart wage_chart(const Economy& economy, const std::array<Staff*, 3>& groups) {
    WageChart chart;
    const std::vector<const Json*> months = last_months(economy);
    for (const Json* entry : months)
        chart.labels.push_back(finance_view::short_month_caption(read_int(*entry, "month", 1)));
    for (std::size_t k = 0; k < Balance::STAFF_KINDS.size(); ++k) {
        const std::string_view kind = Balance::STAFF_KINDS[k];
        ChartSeries market;
        market.color = UiColors::staff_color(kind);
        market.width = MARKET_WIDTH;
        ChartSeries own = market;
        own.width = OWN_WIDTH;
        own.dashed = true;
        for (const Json* entry : months) {
            market.values.push_back(market_wage_of(*entry, kind));
            own.values.push_back(groups[k] == nullptr
                                     ? GAP
                                     : own_wage_of(*groups[k], read_int(*entry, "year", 0),
                                                   read_int(*entry, "month", 0)));
        }
        chart.series.push_back(std::move(market));
        chart.series.push_back(std::move(own));
    }
    return chart;
}

std::string research_line(const GameState& state) {
    const Json research = state.economy.last_research();
    if (!research.is_object() || research.empty()) {
        const Economy& e = state.economy;
        return trf("HR_RESEARCH_NONE", state.format_money(e.last_published("drivers")),
                   state.format_money(e.last_published("workers")),
                   state.format_money(e.last_published("mechanics")));
    }
    return trf("HR_RESEARCH_RESULT", state.format_date_at(read_real(research, "minutes", 0.0)),
               state.format_money(read_int(research, "drivers", 0)),
               state.format_money(read_int(research, "workers", 0)),
               state.format_money(read_int(research, "mechanics", 0)));
}

}  // namespace staff_view
