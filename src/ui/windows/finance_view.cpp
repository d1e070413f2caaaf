/*
 * Turns the month ledger and the economy into finished texts, colours and chart data, so that a
 * window only has to copy them into its widgets. The functions keep no state between calls: they
 * read what they are given and return new values. Money figures pass through the cell helpers,
 * which share one dash for nothing to show. Charts take the newest entries of a history through
 * last_entries, and labels, values and marks must line up by index, so whatever is skipped or left
 * blank has to be handled the same way in each list.
 */
#include "ui/windows/finance_view.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/balance.h"
#include "core/economy.h"
#include "core/energy.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "platform/translation.h"

namespace finance_view {

namespace {

constexpr const char* NO_DATA = "\u2013";
// Fills the slot of a month without a price, so that the series keeps one value per label; a zero
// would read as a real price.
constexpr double GAP = std::numeric_limits<double>::quiet_NaN();

// The newest `count` entries of a list, oldest first.
template <class T>
std::vector<const T*> last_entries(const std::vector<T>& list, std::size_t count) {
    std::vector<const T*> out;
    // Comparing before subtracting keeps the unsigned result from wrapping. With count 12, a list
    // of 15 starts at index 3 and a list of 5 at index 0. The pointers stay good only while the
    // list is not changed.
    const std::size_t first = list.size() > count ? list.size() - count : 0;
    for (std::size_t i = first; i < list.size(); ++i) out.push_back(&list[i]);
    return out;
}

const Balance::EnergyTypeRow& energy_row(std::size_t kind) {
    // An index past the table gives the last row instead of reading out of bounds.
    return Balance::ENERGY_TYPES[std::min(kind, Balance::ENERGY_TYPES.size() - 1)];
}

std::vector<ChartMark> week_marks(const Economy& economy, std::int64_t day, int index) {
    std::vector<ChartMark> marks;
    for (const FiredEvent& fired : economy.events) {
        // The window is open at the old end: day 70 takes events of days 64 to 70. Points seven
        // days apart therefore never mark the same event twice.
        if (fired.event == nullptr || !(day - 7 < fired.day && fired.day <= day)) continue;
        marks.push_back({index, tr(format("NEWS_%s_SHORT", fired.event->id)),
                         fired.event->good ? UiColors::GREEN : UiColors::DANGER_TEXT});
    }
    return marks;
}

}  // namespace

const DetailGroup* detail_group(std::string_view category) {
    for (const DetailGroup& group : DETAILS)
        if (group.category == category) return &group;
    return nullptr;
}

bool is_expense(std::string_view category) {
    const auto& list = MonthRecord::EXPENSE_CATEGORIES;
    return std::find(list.begin(), list.end(), category) != list.end();
}

Cell amount_cell(const GameState& state, const MonthRecord* record, std::string_view category) {
    if (record == nullptr) return {NO_DATA, UiColors::HINT};
    const std::int64_t amount = record->get_amount(category);
    if (amount == 0) return {NO_DATA, UiColors::HINT};
    const bool expense = is_expense(category);
    // The ledger keeps an expense as a positive amount, so 500 of wages prints as -500.
    const std::string text = state.format_money(expense ? -amount : amount);
    // A negative amount runs against its category's usual direction: an expense of -200 prints as
    // 200, but in the hint colour so that it does not pass for income.
    if (amount < 0) return {text, UiColors::HINT};
    return {text, expense ? UiColors::DANGER_TEXT : INCOME_GREEN};
}

Cell detail_cell(const GameState& state, const MonthRecord* record, std::string_view category,
                 std::string_view detail) {
    // No record, no such detail and a stored zero all leave this at 0 and end as the same dash.
    std::int64_t amount = 0;
    if (record != nullptr) {
        const MonthRecord::Amounts details = record->get_details(category);
        const auto it = details.find(detail);
        if (it != details.end()) amount = it->second;
    }
    return {amount == 0 ? NO_DATA : state.format_money(-amount), UiColors::HINT};
}

Cell signed_cell(const GameState& state, std::optional<std::int64_t> figure) {
    if (!figure) return {NO_DATA, UiColors::HINT};
    return {state.format_signed_money(*figure),
            *figure >= 0 ? POSITIVE_GREEN : UiColors::DANGER_TEXT};
}

Cell months_signed_cell(const GameState& state, std::int64_t figure) {
    if (figure == 0) return {NO_DATA, UiColors::HINT};
    return signed_cell(state, figure);
}

std::optional<std::int64_t> principal_figure(const MonthRecord& record) {
    // Returning none rather than 0 makes signed_cell print a dash; a zero would come out as a
    // green figure.
    if (record.loan_out <= 0) return std::nullopt;
    return -record.loan_out;
}

std::int64_t total_with_loans(const MonthRecord& record) {
    // loan_out is stored as a positive sum: a result of 1000 with 300 repaid gives 700.
    return record.result() - record.loan_out;
}

std::string family_key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (const char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::string detail_caption(std::string_view detail) {
    return "     " + tr(family_key("FIN_DETAIL_", detail));
}

std::string year_month(const GameState& state, std::int64_t year, std::int64_t month) {
    return format("%d. %s", year, state.month_name(month));
}

std::string short_month_caption(std::int64_t month) {
    // Cut by characters, not bytes: Hungarian month names have accents.
    QString caption = QString::fromStdString(tr(format("MONTH_SHORT_%d", month)));
    // Dots go before the cut so that the four places hold letters: "szept." gives "szep".
    caption.remove(u'.');
    return caption.left(4).toStdString();
}

std::string day_label(const GameState& state, std::int64_t day) {
    // A day has 1440 minutes, so day 2 lies 2880 minutes after the start.
    const double minute = static_cast<double>(Balance::START_MINUTE + day * 1440);
    const std::string date = state.format_date_at(minute);
    // A date without a space is returned whole, and one with two words gives the second to its
    // end. In "a bb c" the spaces are at 1 and 4, so two characters from index 2 are taken.
    const std::size_t first = date.find(' ');
    if (first == std::string::npos) return date;
    const std::size_t second = date.find(' ', first + 1);
    return date.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string signed_percent(double value) { return signed_percent(value, formats()); }

std::string signed_percent(double value, const LocaleFormat& format) {
    if (!std::isfinite(value)) value = 0.0;
    // The value is a fraction, rounded to tenths of a percent before the sign is chosen: 0.0153
    // becomes 15 and prints as 1.5 with a plus, while -0.0004 rounds to zero and gets no sign.
    const double tenths = std::round(value * 1000.0);
    // A change too small to print is no change: never "-0.0%" or "+0.0%".
    if (tenths == 0.0) return format.decimal(0.0, 1) + "%";
    const std::string digits = format.decimal(tenths / 10.0, 1) + "%";
    return tenths > 0.0 ? "+" + digits : digits;
}

Cell bankruptcy_line(std::int64_t negative_months) {
    // The warning shows the months left: were the limit 3, one negative month would leave 2.
    if (negative_months > 0) {
        return {trf("FIN_BANKRUPTCY_WARNING", Balance::BANKRUPTCY_MONTHS - negative_months),
                UiColors::DANGER_TEXT};
    }
    return {trf("FIN_BANKRUPTCY_RULE", Balance::BANKRUPTCY_MONTHS), UiColors::HINT};
}

ChartData results_chart(const GameState& state) {
    ChartData data;
    ChartSeries bars;
    bars.color = UiColors::GREEN;
    bars.bars = true;
    bars.negative_color = UiColors::RED;
    for (const MonthRecordPtr* entry : last_entries(state.history, MONTHS_CHARTED)) {
        // An empty entry is left out of labels and values alike, so the two lists keep the same
        // length.
        if (!*entry) continue;
        data.labels.push_back(short_month_caption((*entry)->month));
        bars.values.push_back(static_cast<double>((*entry)->result()));
    }
    data.series.push_back(std::move(bars));
    return data;
}

ChartData gdp_chart(const GameState& state) {
    const Economy& economy = state.economy;
    ChartData data;
    ChartSeries line;
    line.color = UiColors::YELLOW;
    line.width = 2.5;
    const auto weeks = last_entries(economy.gdp_weeks, GDP_WEEKS_SHOWN);
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const std::int64_t day = weeks[i]->day;
        const int index = static_cast<int>(i);
        // Every point gets a label, though only each fourth has text: 52 weeks give captions at 0,
        // 4 and so on to 48, 13 in all. Dropping the blanks would shift the captions against the
        // line.
        data.labels.push_back(i % GDP_CAPTION_EVERY == 0 ? day_label(state, day) : std::string());
        line.values.push_back(weeks[i]->gdp);
        for (ChartMark& mark : week_marks(economy, day, index))
            data.marks.push_back(std::move(mark));
    }
    data.series.push_back(std::move(line));
    return data;
}

std::string gdp_info(const Economy& economy) {
    return trf("FIN_GDP_NOW", round_half_away(economy.gdp),
               signed_percent(economy.gdp_change_year()), signed_percent(economy.growth));
}

ChartData rate_chart(const Economy& economy) {
    ChartData data;
    ChartSeries line;
    line.color = UiColors::BLUE;
    line.width = 3.0;
    line.step = true;
    const auto months =
        last_entries(economy.history, static_cast<std::size_t>(Balance::ECONOMY_HISTORY_MONTHS));
    for (const EconomyMonth* entry : months) {
        data.labels.push_back(short_month_caption(entry->month));
        line.values.push_back(entry->rate);
    }
    data.series.push_back(std::move(line));
    return data;
}

std::vector<std::string> energy_labels(const Energy& energy) {
    std::vector<std::string> labels;
    // Must walk the same entries as energy_series, since one label list serves the bars of all
    // kinds.
    for (const EnergyMonth* entry : last_entries(energy.history, MONTHS_CHARTED))
        labels.push_back(short_month_caption(entry->month));
    return labels;
}

ChartSeries energy_series(const Energy& energy, std::size_t kind) {
    // The clamp comes first because kind indexes both KINDS and the prices of each entry.
    kind = std::min(kind, Energy::KIND_COUNT - 1);
    ChartSeries bars;
    bars.color = energy_color(Energy::KINDS[kind]);
    bars.bars = true;
    for (const EnergyMonth* entry : last_entries(energy.history, MONTHS_CHARTED))
        bars.values.push_back(entry->prices[kind].value_or(GAP));
    return bars;
}

RgbColor energy_color(std::string_view kind) {
    if (kind == "diesel") return UiColors::ORANGE;
    if (kind == "petrol") return UiColors::YELLOW;
    if (kind == "electricity") return UiColors::BLUE;
    if (kind == "gas") return UiColors::GREEN;
    return UiColors::HINT;
}

std::string energy_price_text(const GameState& state, std::size_t kind, double price) {
    // The price is rounded to a whole amount before it is formatted as money.
    return trf("ENERGY_PRICE", state.format_money(round_half_away(price)),
               tr(energy_row(kind).unit));
}

std::string energy_now(const GameState& state, std::size_t kind) {
    const Energy& energy = state.economy.energy;
    // energy_price_text clamps for itself, but KINDS and prices are indexed directly here. The
    // current price goes by index, the forecast by the kind's id.
    kind = std::min(kind, Energy::KIND_COUNT - 1);
    const std::string_view id = Energy::KINDS[kind];
    return trf("ENERGY_NOW", energy_price_text(state, kind, energy.prices[kind]),
               energy_price_text(state, kind, energy.forecast_max(id)));
}

}  // namespace finance_view
