/*
 * Holds one month's money as amounts by category name, beside a passenger count, loan movements
 * and a running satisfaction sum. Income and expenses make up the totals and the result, while
 * details only break categories down further. to_dict and from_dict turn the whole record into
 * JSON and back.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json_fields.h"

// The ledger of one calendar month. Shared by reference between the game state,
// the listeners of the month end and the windows, so it lives in a shared_ptr.
class MonthRecord {
public:
    using Amounts = std::map<std::string, std::int64_t, std::less<>>;

    // These texts are the keys of the amount maps and, through them, of the saved JSON. Changing
    // one would separate older saved amounts from their category.
    static constexpr std::string_view TICKETS = "tickets";
    static constexpr std::string_view PASSES = "passes";
    static constexpr std::string_view SALES = "sales";
    static constexpr std::string_view EXCHANGE = "exchange";
    static constexpr std::string_view OPERATIONS = "operations";
    static constexpr std::string_view WAGES = "wages";
    static constexpr std::string_view MAINTENANCE = "maintenance";
    static constexpr std::string_view DEPOTS = "depots";
    static constexpr std::string_view OTHER = "other";
    static constexpr std::string_view INFRA = "infra";
    static constexpr std::string_view CONSTRUCTION = "construction";
    static constexpr std::string_view VEHICLES = "vehicles";
    static constexpr std::string_view INTEREST = "interest";

    // This list decides which map get_amount reads. An income category missing from it would be
    // looked up among the expenses.
    static constexpr std::array<std::string_view, 4> INCOME_CATEGORIES = {TICKETS, PASSES, SALES,
                                                                          EXCHANGE};
    static constexpr std::array<std::string_view, 9> EXPENSE_CATEGORIES = {
        OPERATIONS, WAGES, MAINTENANCE, DEPOTS, INFRA, CONSTRUCTION, VEHICLES, INTEREST, OTHER};

    std::int64_t year = 0;
    std::int64_t month = 0;
    Amounts income;
    Amounts expenses;
    std::int64_t passengers = 0;
    // Loan movements are kept outside income and expenses, so they do not change result().
    std::int64_t loan_in = 0;
    std::int64_t loan_out = 0;
    // Category name, then detail name, then amount.
    std::map<std::string, Amounts, std::less<>> details;
    // The sum of all samples; it only has a meaning together with the count below, so both must
    // change together, as in sample_satisfaction.
    double _satisfaction_sum = 0.0;
    std::int64_t _satisfaction_samples = 0;

    // Explicit, so a plain number is not silently converted into a record for that year.
    explicit MonthRecord(std::int64_t record_year = 0, std::int64_t record_month = 0)
        : year(record_year), month(record_month) {}

    static bool is_income_category(std::string_view category);

    void add_income(std::string_view category, std::int64_t amount);
    void add_expense(std::string_view category, std::int64_t amount);
    void add_detail(std::string_view category, std::string_view detail, std::int64_t amount);
    void record_boarding(std::int64_t count);
    Amounts get_details(std::string_view category) const;
    std::int64_t get_amount(std::string_view category) const;
    std::int64_t total_income() const;
    std::int64_t total_expenses() const;
    std::int64_t result() const;
    void sample_satisfaction(double value);
    double average_satisfaction() const;

    Json to_dict() const;
    static std::shared_ptr<MonthRecord> from_dict(const Json& data);
};

using MonthRecordPtr = std::shared_ptr<MonthRecord>;
