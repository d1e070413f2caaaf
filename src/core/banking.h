#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/news_item.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/signal.h"

class GameState;

// One loan offer of a bank, renewed at every month start.
struct LoanOffer {
    std::int64_t id = 0;
    std::string bank;
    std::string kind = "fixed";  // "fixed" or "variable"
    double margin = 0.0;         // percentage points a year above the base rate
    std::int64_t min_months = 0;
    std::int64_t max_months = 0;
    std::int64_t max_amount = 0;
    double fee = 0.0;  // prepayment fee as a fraction of the balance
    bool promo = false;

    Json to_dict() const;
    static LoanOffer from_dict(const Json& data);
    bool operator==(const LoanOffer&) const = default;
};

// One instalment already booked.
struct LoanPaidRow {
    std::int64_t year = 0;
    std::int64_t month = 0;  // the month in whose ledger the instalment was booked
    std::int64_t principal = 0;
    std::int64_t interest = 0;
    bool late = false;  // the money did not cover the instalment when it was taken

    Json to_dict() const;
    static LoanPaidRow from_dict(const Json& data);
    bool operator==(const LoanPaidRow&) const = default;
};

struct Loan {
    std::int64_t id = 0;
    std::string bank;
    std::string kind = "fixed";
    std::int64_t principal = 0;
    std::int64_t balance = 0;
    std::int64_t months_left = 0;
    std::int64_t months_total = 0;
    double margin = 0.0;
    double risk = 0.0;  // the risk total when the loan was taken
    double rate = 0.0;  // current rate, percent a year
    std::int64_t payment = 0;
    double fee = 0.0;
    std::int64_t day = 0;  // elapsed-day number when taken
    std::vector<LoanPaidRow> history;

    Json to_dict() const;
    static Loan from_dict(const Json& data);
    bool operator==(const Loan&) const = default;
};

// One line of a loan's payment plan: booked rows first, then the rows to come.
struct LoanScheduleRow {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t principal = 0;
    std::int64_t interest = 0;
    std::string status;  // "paid", "collecting", "due" or "planned"

    bool operator==(const LoanScheduleRow&) const = default;
};

// A part of a loan rate: the base rate, the margin or a risk premium.
struct RatePart {
    std::string key;                    // translation key
    double value = 0.0;                 // percentage points
    std::optional<std::int64_t> count;  // months, days or instalments behind the part

    Json to_dict() const;
    bool operator==(const RatePart&) const = default;
};

// The price of a wished loan and the first reason why it cannot be taken.
struct LoanQuote {
    bool ok = false;
    std::string reason;  // translation key, empty when ok
    double rate = 0.0;   // percent a year
    std::vector<RatePart> parts;
    std::int64_t payment = 0;  // a month
    std::int64_t total = 0;    // payment x months

    Json to_dict() const;
};

// Scoped installation of the asset valuation: the installer keeps it and the
// valuation is removed when it goes away, so the banks never call into a
// network that no longer exists. Move-only.
class AssetValueHandle {
public:
    AssetValueHandle() = default;
    AssetValueHandle(AssetValueHandle&& other) noexcept;
    AssetValueHandle& operator=(AssetValueHandle&& other) noexcept;
    AssetValueHandle(const AssetValueHandle&) = delete;
    AssetValueHandle& operator=(const AssetValueHandle&) = delete;
    ~AssetValueHandle();

    void release();          // removes the valuation if it is still this one
    bool installed() const;  // this valuation is the one the banks use

private:
    friend class Banking;
    struct Slot;
    AssetValueHandle(std::weak_ptr<Slot> slot, std::uint64_t generation)
        : _slot(std::move(slot)), _generation(generation) {}

    std::weak_ptr<Slot> _slot;
    std::uint64_t _generation = 0;
};

// The company's access to credit: three banks' offers, the risk premium, the
// credit and payment limits, quotes, the open loans and their instalments.
class Banking {
public:
    static constexpr std::size_t NEGATIVE_DAYS_KEPT = 90;
    static constexpr std::size_t LATE_DAYS_KEPT = 12;

    Signal<> loans_changed;
    Signal<const NewsItem&> news;

    std::vector<LoanOffer> offers;
    std::vector<Loan> loans;
    Rng rng;
    std::vector<std::int64_t> _negative_days;  // 1 when the money was below zero at a day's turn
    std::vector<std::int64_t> _late_days;      // day numbers of late instalments
    std::int64_t _next_id = 1;

    explicit Banking(GameState& state);
    Banking(const Banking&) = delete;
    Banking& operator=(const Banking&) = delete;
    ~Banking();

    void reset();
    void advance_day();

    // The only way in for the company's asset valuation: the handle removes it
    // when its owner goes away, so the banks never call into a torn-down network.
    [[nodiscard]] AssetValueHandle install_asset_value(std::function<std::int64_t()> fn);
    void clear_asset_value();
    bool has_asset_value() const { return static_cast<bool>(_asset_value); }
    // The installed valuation's figure; 0 while none is installed.
    std::int64_t asset_value() const;

    // Offers, risk and limits
    static double economy_score(double growth);
    double economy_score() const;
    void refresh_offers();
    static std::string bank_name(std::string_view bank_id);
    std::optional<LoanOffer> find_offer(std::int64_t offer_id) const;
    std::vector<RatePart> risk_parts() const;
    double risk_total() const;
    std::int64_t company_value() const;
    std::int64_t credit_limit() const;
    std::int64_t available_credit() const;
    std::int64_t payment_limit() const;
    std::int64_t total_balance() const;
    std::int64_t total_payment() const;
    static std::int64_t annuity(double amount, double annual_rate, std::int64_t months);
    LoanQuote quote(const LoanOffer& offer, std::int64_t amount, std::int64_t months) const;

    // Loans
    std::optional<Loan> take(std::int64_t offer_id, std::int64_t amount, std::int64_t months);
    static std::int64_t prepay_cost(const Loan& loan);
    bool prepay(std::int64_t loan_id);
    void pay_installments();
    std::vector<LoanScheduleRow> schedule(const Loan& loan) const;
    std::optional<Loan> find_loan(std::int64_t loan_id) const;
    void start_month();
    void apply_legacy_loan(std::int64_t amount);
    void add_legacy_loan(std::int64_t amount);

    Json to_dict() const;
    void apply_dict(const Json& data);

private:
    GameState& _state;
    std::shared_ptr<AssetValueHandle::Slot> _asset_slot;
    std::function<std::int64_t()> _asset_value;

    std::int64_t _loan_max() const;
    std::int64_t _draw_id();
    void _add_bank_offers(std::size_t bank_index, double score, std::int64_t limit);
    void _post_promo_news(const LoanOffer& offer);
    void _keep_ids_unique();
};
