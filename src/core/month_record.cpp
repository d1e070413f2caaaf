/*
 * Books amounts under category names, adds them up and carries the month to and from JSON. Every
 * money booking goes through add_to, which creates a missing entry or adds to the one there, and
 * sum_of builds both totals from the same maps. Details are a second level of amounts that the
 * totals do not read. from_dict bounds the saved amounts, so a record read from a file starts
 * within the saved money range.
 */
#include "core/month_record.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Amounts are sums of whole bookings; saturate rather than overflow on absurd saves.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // The builtin returns true when the exact sum does not fit. Two signed numbers only overflow
    // when both have the same sign, so the sign of b alone tells which limit was passed: the
    // maximum plus 1 stays at the maximum, the minimum plus -1 at the minimum.
    if (__builtin_add_overflow(a, b, &out)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

void add_to(MonthRecord::Amounts& amounts, std::string_view key, std::int64_t amount) {
    // The map compares keys with std::less<>, so the lookup takes the view as it is. A std::string
    // is built only for the first booking under a key.
    auto it = amounts.find(key);
    if (it == amounts.end()) {
        amounts.emplace(std::string(key), amount);
    } else {
        it->second = saturating_add(it->second, amount);
    }
}

// An empty map sums to 0. Each step saturates, so a total that reaches the upper limit stays there
// while further positive amounts follow.
std::int64_t sum_of(const MonthRecord::Amounts& amounts) {
    std::int64_t total = 0;
    for (const auto& [key, value] : amounts) total = saturating_add(total, value);
    return total;
}

Json amounts_to_json(const MonthRecord::Amounts& amounts) {
    Json out = Json::object();
    for (const auto& [key, value] : amounts) out[key] = value;
    return out;
}

// Bookings are never negative; held to the saved money range, no sum of a
// month's categories can pass the 64-bit range either.
std::optional<std::int64_t> saved_amount(const Json& value) {
    const std::optional<std::int64_t> amount = json_to_int(value);
    // No value, unlike 0, tells the callers to leave the entry out instead of storing a zero under
    // its name.
    if (!amount) return std::nullopt;
    return std::clamp<std::int64_t>(*amount, 0, SavedRange::MONEY);
}

// Names are not checked against the category lists: an unknown one is kept and counts in the
// totals. Without the record, the map stays as it was.
void read_amounts(const Json& data, std::string_view key, MonthRecord::Amounts& into) {
    const Json* record = read_record(data, key);
    if (!record) return;
    for (const auto& [name, value] : record->items()) {
        if (auto amount = saved_amount(value)) into[name] = *amount;
    }
}

}  // namespace

bool MonthRecord::is_income_category(std::string_view category) {
    return std::find(INCOME_CATEGORIES.begin(), INCOME_CATEGORIES.end(), category) !=
           INCOME_CATEGORIES.end();
}

void MonthRecord::add_income(std::string_view category, std::int64_t amount) {
    add_to(income, category, amount);
}

void MonthRecord::add_expense(std::string_view category, std::int64_t amount) {
    add_to(expenses, category, amount);
}

void MonthRecord::add_detail(std::string_view category, std::string_view detail,
                             std::int64_t amount) {
    // Only the breakdown changes here. The amount must also be booked with add_income or
    // add_expense to show in the totals.
    auto it = details.find(category);
    if (it == details.end()) it = details.emplace(std::string(category), Amounts{}).first;
    add_to(it->second, detail, amount);
}

void MonthRecord::record_boarding(std::int64_t count) {
    // A zero or negative count is ignored, so the number of passengers never falls through this
    // call.
    if (count > 0) passengers = saturating_add(passengers, count);
}

MonthRecord::Amounts MonthRecord::get_details(std::string_view category) const {
    auto it = details.find(category);
    // The caller gets a copy, or an empty map for a category without details; changing it leaves
    // the record as it is.
    return it == details.end() ? Amounts{} : it->second;
}

std::int64_t MonthRecord::get_amount(std::string_view category) const {
    // Whatever is not an income category is looked up among the expenses, so "wages" reads that
    // map, and a name found in neither case gives 0.
    const Amounts& source = is_income_category(category) ? income : expenses;
    auto it = source.find(category);
    return it == source.end() ? 0 : it->second;
}

std::int64_t MonthRecord::total_income() const { return sum_of(income); }

std::int64_t MonthRecord::total_expenses() const { return sum_of(expenses); }

// Loans are not part of the result: with income 500, expenses 700 and a loan_in of 1000 it is
// -200.
std::int64_t MonthRecord::result() const { return total_income() - total_expenses(); }

void MonthRecord::sample_satisfaction(double value) {
    _satisfaction_sum += value;
    ++_satisfaction_samples;
}

double MonthRecord::average_satisfaction() const {
    // Without samples there is nothing to divide by, and -1.0 is returned instead of an average.
    // Samples of 0.5 and 1.0 give 0.75.
    if (_satisfaction_samples <= 0) return -1.0;
    return _satisfaction_sum / static_cast<double>(_satisfaction_samples);
}

Json MonthRecord::to_dict() const {
    Json out = Json::object();
    out["year"] = year;
    out["month"] = month;
    out["income"] = amounts_to_json(income);
    out["expenses"] = amounts_to_json(expenses);
    out["passengers"] = passengers;
    out["loan_in"] = loan_in;
    out["loan_out"] = loan_out;
    Json detail_json = Json::object();
    for (const auto& [category, amounts] : details)
        detail_json[category] = amounts_to_json(amounts);
    out["details"] = detail_json;
    // The sum and the count are saved rather than the average, so sampling can go on in a month
    // that was loaded halfway through.
    out["satisfaction_sum"] = _satisfaction_sum;
    out["satisfaction_samples"] = _satisfaction_samples;
    return out;
}

std::shared_ptr<MonthRecord> MonthRecord::from_dict(const Json& data) {
    auto record =
        std::make_shared<MonthRecord>(read_int(data, "year", 0), read_int(data, "month", 0));
    read_amounts(data, "income", record->income);
    read_amounts(data, "expenses", record->expenses);
    record->passengers = read_count(data, "passengers", 0);
    record->loan_in = std::clamp<std::int64_t>(read_int(data, "loan_in", 0), 0, SavedRange::MONEY);
    record->loan_out =
        std::clamp<std::int64_t>(read_int(data, "loan_out", 0), 0, SavedRange::MONEY);
    if (const Json* detail_json = read_record(data, "details")) {
        for (const auto& [category, amounts] : detail_json->items()) {
            // A category whose value is not an object is skipped, and the others are still read.
            if (!amounts.is_object()) continue;
            for (const auto& [detail, value] : amounts.items()) {
                if (auto amount = saved_amount(value))
                    record->add_detail(category, detail, *amount);
            }
        }
    }
    record->_satisfaction_samples = read_count(data, "satisfaction_samples", 0);
    // Each sample is a satisfaction of at most 1 either way.
    const auto samples = static_cast<double>(record->_satisfaction_samples);
    // The sample count has to be read first because it bounds the sum: 3 samples allow -3 to 3,
    // and 0 samples leave only 0. The average therefore stays within -1 to 1.
    record->_satisfaction_sum = read_real_in(data, "satisfaction_sum", 0.0, -samples, samples);
    return record;
}
