#pragma once

// What the finance and months windows show, worked out from the ledger and
// the economy apart from the widgets: the budget rows, the text and colour of
// every money cell, the captions of the charts and the chart data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/month_record.h"
#include "transit/staff.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/ui_colors.h"

class Economy;
class Energy;
class GameState;
class LocaleFormat;

namespace finance_view {

// Income above zero; figures at or above zero (result, total) are a shade darker.
inline constexpr RgbColor INCOME_GREEN = RgbColor::hex(0x9ff0c5);
inline constexpr RgbColor POSITIVE_GREEN = RgbColor::hex(0x7ee0ad);
inline constexpr int GDP_WEEKS_SHOWN = 52;
inline constexpr int GDP_CAPTION_EVERY = 4;
inline constexpr int MONTHS_CHARTED = 12;

struct BudgetRow {
    std::string_view key;
    std::string_view category;
};

inline constexpr std::array<BudgetRow, 13> ROWS{{
    {"FIN_TICKETS", MonthRecord::TICKETS},
    {"FIN_PASSES", MonthRecord::PASSES},
    {"FIN_SALES", MonthRecord::SALES},
    {"FIN_EXCHANGE", MonthRecord::EXCHANGE},
    {"FIN_OPERATIONS", MonthRecord::OPERATIONS},
    {"FIN_WAGES", MonthRecord::WAGES},
    {"FIN_MAINTENANCE", MonthRecord::MAINTENANCE},
    {"FIN_DEPOTS", MonthRecord::DEPOTS},
    {"FIN_INFRA", MonthRecord::INFRA},
    {"FIN_CONSTRUCTION", MonthRecord::CONSTRUCTION},
    {"FIN_VEHICLES", MonthRecord::VEHICLES},
    {"FIN_INTEREST", MonthRecord::INTEREST},
    {"FIN_OTHER", MonthRecord::OTHER},
}};

// The categories that open into detail rows, with their details in display order.
struct DetailGroup {
    std::string_view category;
    std::array<std::string_view, 3> names;
    std::size_t count;
};

inline constexpr std::array<DetailGroup, 2> DETAILS{{
    {MonthRecord::WAGES,
     {staff_kind_id(StaffKind::DRIVERS), staff_kind_id(StaffKind::WORKERS),
      staff_kind_id(StaffKind::MECHANICS)},
     3},
    {MonthRecord::DEPOTS, {"garage", "tram", ""}, 2},
}};

const DetailGroup* detail_group(std::string_view category);

struct Cell {
    std::string text;
    RgbColor color = UiColors::HINT;
    bool operator==(const Cell&) const = default;
};

bool is_expense(std::string_view category);

// A category's amount in a month: "–" for none or zero, expenses negated.
Cell amount_cell(const GameState& state, const MonthRecord* record, std::string_view category);
// A detail's amount, always an expense, always in the hint colour.
Cell detail_cell(const GameState& state, const MonthRecord* record, std::string_view category,
                 std::string_view detail);
// The finance window's signed figure: none is "–", zero is the formatted zero in green.
Cell signed_cell(const GameState& state, std::optional<std::int64_t> figure);
// The months window's signed figure: zero is "–" like a missing one.
Cell months_signed_cell(const GameState& state, std::int64_t figure);

// The loan principal repaid in the month, negated; none when nothing was repaid.
std::optional<std::int64_t> principal_figure(const MonthRecord& record);
std::int64_t total_with_loans(const MonthRecord& record);

// A translation key of a family: the prefix and the name in capitals
// ("FIN_DETAIL_" and "mechanics" give "FIN_DETAIL_MECHANICS").
std::string family_key(std::string_view prefix, std::string_view name);
// Five spaces and the detail's translated name.
std::string detail_caption(std::string_view detail);
// "2027. January": the caption of a month in the money tables and schedules.
std::string year_month(const GameState& state, std::int64_t year, std::int64_t month);
// A month's column caption: dots dropped, at most four letters.
std::string short_month_caption(std::int64_t month);
// The caption of a game day, the second word of its translated date.
std::string day_label(const GameState& state, std::int64_t day);
// "+1.5%", "-0.3%", "0.0%"; the sign follows the printed figure.
std::string signed_percent(double value);  // in the table's language
std::string signed_percent(double value, const LocaleFormat& format);

Cell bankruptcy_line(std::int64_t negative_months);

struct ChartData {
    std::vector<std::string> labels;
    std::vector<ChartSeries> series;
    std::vector<ChartMark> marks;
};

ChartData results_chart(const GameState& state);
ChartData gdp_chart(const GameState& state);
ChartData rate_chart(const Economy& economy);
std::string gdp_info(const Economy& economy);

std::vector<std::string> energy_labels(const Energy& energy);
ChartSeries energy_series(const Energy& energy, std::size_t kind);
RgbColor energy_color(std::string_view kind);
// "ENERGY_PRICE": the rounded price as money and the kind's unit.
std::string energy_price_text(const GameState& state, std::size_t kind, double price);
std::string energy_now(const GameState& state, std::size_t kind);

}  // namespace finance_view
