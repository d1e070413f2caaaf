#pragma once

// What the all-months window shows: every month the game still holds, the
// running one last, and the key that tells when the table must be rebuilt.

#include <string>
#include <vector>

#include "core/month_record.h"

class GameState;

namespace months_view {

// The finished months, oldest first, then the running month.
std::vector<MonthRecordPtr> records(const GameState& state);
// Follows the months shown, their income and expense totals and the loan
// principal repaid, so a prepayment without fee shows up too.
std::string change_key(const std::vector<MonthRecordPtr>& records);
// "2027. January".
std::string column_header(const GameState& state, const MonthRecord& record);

}  // namespace months_view
