/*
 * Gathers the month records for the all-months table and condenses them into a key that is
 * compared to detect changes.
 */
#include "ui/windows/months_view.h"

#include "core/game_state.h"
#include "platform/text_format.h"
#include "ui/windows/finance_view.h"

namespace months_view {

// Null history entries are skipped, so callers may dereference each pointer returned.
std::vector<MonthRecordPtr> records(const GameState& state) {
    std::vector<MonthRecordPtr> out;
    for (const MonthRecordPtr& record : state.history)
        if (record) out.push_back(record);
    if (state.current_month) out.push_back(state.current_month);
    return out;
}

std::string change_key(const std::vector<MonthRecordPtr>& records) {
    std::string key;
    for (const MonthRecordPtr& r : records) {
        // Year 2027, month 1, with 500 earned, 300 spent and 50 repaid adds "2027.1:500:300:50;".
        key += format("%d.%d:%d:%d:%d;", r->year, r->month, r->total_income(), r->total_expenses(),
                      r->loan_out);
    }
    return key;
}

std::string column_header(const GameState& state, const MonthRecord& record) {
    return finance_view::year_month(state, record.year, record.month);
}

}  // namespace months_view
