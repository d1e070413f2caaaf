#pragma once

// The books a long run keeps checking: money against the ledger, riders
// against what became of them, and saved records against non-numbers and
// against one another.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/game_state.h"
#include "core/month_record.h"
#include "platform/json_fields.h"
#include "transit/bus.h"

namespace soak {

// The path of the first number in the record that is not finite; none when all are.
inline std::optional<std::string> first_non_finite(const Json& value,
                                                   const std::string& path = "") {
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return path.empty() ? "/" : path;
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            if (auto found = first_non_finite(item, path + "/" + key)) return found;
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (auto found = first_non_finite(value[i], path + "/" + std::to_string(i)))
                return found;
        }
    }
    return std::nullopt;
}

// Where two records first differ, with both values; none when they are equal.
inline std::optional<std::string> first_difference(const Json& a, const Json& b,
                                                   const std::string& path = "") {
    if (a.type() == b.type() && a.is_object()) {
        for (const auto& [key, item] : a.items()) {
            if (!b.contains(key)) return path + "/" + key + " only in the first";
            if (auto found = first_difference(item, b.at(key), path + "/" + key)) return found;
        }
        for (const auto& [key, item] : b.items()) {
            if (!a.contains(key)) return path + "/" + key + " only in the second";
        }
        return std::nullopt;
    }
    if (a.type() == b.type() && a.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (auto found = first_difference(a[i], b[i], path + "/" + std::to_string(i)))
                return found;
        }
        return std::nullopt;
    }
    if (a == b) return std::nullopt;
    const auto shown = [](const Json& v) {
        const std::string text = dump_json(v);
        return text.size() > 200 ? text.substr(0, 200) + "..." : text;
    };
    return (path.empty() ? "/" : path) + ": " + shown(a) + " then " + shown(b);
}

// A vehicle's riders add up: everyone who boarded got off one of the allowed
// ways or is still on board, the counts on board are positive, every change
// record belongs to a hop on board and holds no more riders than that hop,
// and a vehicle out of traffic carries nobody.
inline ::testing::AssertionResult riders_accounted(const Bus& bus) {
    const RiderTally& t = bus.rider_tally;
    const auto fail = [&bus]() {
        return ::testing::AssertionFailure() << bus.display_name() << ": ";
    };
    if (t.boarded < 0 || t.delivered < 0 || t.changed < 0 || t.handed_back < 0)
        return fail() << "a negative count";
    for (std::size_t i = 0; i < RiderTally::LOSS_COUNT; ++i) {
        if (t.lost[i] < 0) return fail() << "negative losses of kind " << i;
    }
    const std::int64_t on_board = bus.passenger_count();
    if (t.boarded != t.off_board() + on_board) {
        return fail() << t.boarded << " boarded, " << t.delivered << " delivered, " << t.changed
                      << " changed, " << t.handed_back << " handed back, " << t.lost_total()
                      << " lost, " << on_board << " on board";
    }
    for (const auto& [hop, count] : bus.onboard) {
        if (hop == NO_STOP || count <= 0) return fail() << "an empty or unnamed hop on board";
    }
    for (const auto& [hop, record] : bus.transfers) {
        std::int64_t changing = 0;
        for (const auto& [destination, n] : record) {
            if (destination == NO_STOP || n <= 0) return fail() << "an empty change record";
            changing += n;
        }
        if (changing > bus.riders_for(hop)) {
            return fail() << changing << " riders change at a hop with " << bus.riders_for(hop)
                          << " on board";
        }
    }
    if (!bus.in_traffic && (on_board != 0 || !bus.transfers.empty())) {
        return fail() << on_board << " riders on board out of traffic";
    }
    return ::testing::AssertionSuccess();
}

// Money moves only through the ledger: between two looks, the change of
// money less the loan money taken and repaid is what the months' records
// booked as income less expenses in that time. A look is taken at every month
// turn; the month that just closed is then the last one in the history.
class LedgerWatch {
public:
    void look(const GameState& state) {
        _money = state.money;
        _year = state.current_month->year;
        _month = state.current_month->month;
        _result = state.current_month->result();
        _loan_net = loan_net(*state.current_month);
    }

    // After the month turned: the rest of the closed month and the new month
    // so far explain every change of money since the last look.
    ::testing::AssertionResult month_turned(const GameState& state) {
        if (state.history.empty()) return ::testing::AssertionFailure() << "no closed month";
        const MonthRecord& closed = *state.history.back();
        if (closed.year != _year || closed.month != _month) {
            return ::testing::AssertionFailure() << "closed " << closed.year << "-" << closed.month
                                                 << ", watched " << _year << "-" << _month;
        }
        const MonthRecord& open = *state.current_month;
        const std::int64_t booked = closed.result() - _result + open.result();
        const std::int64_t loans = loan_net(closed) - _loan_net + loan_net(open);
        const std::int64_t moved = state.money - _money;
        income += closed.total_income();
        expenses += closed.total_expenses();
        borrowed += closed.loan_in;
        repaid += closed.loan_out;
        look(state);
        if (moved - loans != booked) {
            return ::testing::AssertionFailure()
                   << closed.year << "-" << closed.month << ": money moved by " << moved
                   << ", loans " << loans << ", the ledger booked " << booked;
        }
        return ::testing::AssertionSuccess();
    }

    // Totals of the closed months looked at.
    std::int64_t income = 0;
    std::int64_t expenses = 0;
    std::int64_t borrowed = 0;
    std::int64_t repaid = 0;

private:
    static std::int64_t loan_net(const MonthRecord& record) {
        return record.loan_in - record.loan_out;
    }

    std::int64_t _money = 0;
    std::int64_t _year = 0;
    std::int64_t _month = 0;
    std::int64_t _result = 0;
    std::int64_t _loan_net = 0;
};

}  // namespace soak
