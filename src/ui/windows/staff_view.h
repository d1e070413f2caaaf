#pragma once

// What the staff window shows of a group, the fleet and the labour market,
// worked out from the game's figures apart from the widgets.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transit/staff.h"
#include "ui/kit/line_chart.h"

class Economy;
class GameState;
class TransitNetwork;

namespace staff_view {

struct ColoredText {
    std::string text;
    RgbColor color;
};

// "HR_COUNT", or "HR_COUNT_ONBOARDING" while members are still in training.
std::string count_line(const Staff& group);
std::string need_line(StaffKind kind, std::int64_t need);
// A strike outranks its announcement, which outranks a shortage.
ColoredText status_line(const Staff& group, std::int64_t need, const GameState& state);
// All vehicles, running, in repair, broken down, and parked spares.
std::string fleet_line(const TransitNetwork& network);
// The monthly wage bill of the group; mechanics are paid per depot.
std::int64_t monthly_bill(const Staff& group, const TransitNetwork& network);

struct WageChart {
    std::vector<std::string> labels;
    std::vector<ChartSeries> series;  // per kind: the market wage, then the own wage
};
// The last months of the economy's history against each group's own wages;
// a month a group has no record of is a gap.
WageChart wage_chart(const Economy& economy, const std::array<Staff*, 3>& groups);

// The newest wage research, or the last published wages before any.
std::string research_line(const GameState& state);

}  // namespace staff_view
