#pragma once

// What the bank window shows, worked out from the banks apart from the
// widgets: the banks with offers and their rate ranges, the texts of the
// offer and of its quote, the clamps of the amount and term steppers, and
// the loans view's tabs, details, schedule key and prepayment figures.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/banking.h"
#include "ui/kit/ui_colors.h"

class GameState;

namespace loan_view {

// ---- banks and offers ----

// The bank ids of the bank table, in its order, that make at least one offer.
std::vector<std::string> banks_with_offers(const Banking& banking);
std::vector<LoanOffer> offers_of(const Banking& banking, std::string_view bank);
// "3.5%" when every offer of the bank costs the same, else "3.5%–4.25%".
std::string rate_range(const std::vector<LoanOffer>& offers, double base_rate);
bool has_promo(const std::vector<LoanOffer>& offers);
std::string bank_button_text(const Banking& banking, std::string_view bank, double base_rate);
std::string offer_tab_text(const LoanOffer& offer, double base_rate);
std::string kind_text(std::string_view kind);
std::string offer_title(const GameState& state, const LoanOffer& offer);

// The highest amount the steppers reach: the offer's largest amount or the
// available credit, whichever is smaller, but never below one step.
std::int64_t amount_upper(const std::optional<LoanOffer>& offer, std::int64_t available);
std::int64_t clamp_amount(std::int64_t amount, const std::optional<LoanOffer>& offer,
                          std::int64_t available);
std::int64_t clamp_months(std::int64_t months, const std::optional<LoanOffer>& offer);

// ---- the quote ----

// "+0.5%", "−0.15%" with the typographic minus; zero counts as "+".
std::string signed_rate(double value);
std::string rate_part_line(const RatePart& part);
std::string rate_parts_text(const LoanQuote& quote);
std::string total_rate_text(const LoanQuote& quote, std::string_view kind);

// ---- my loans ----

struct StatusLook {
    std::string_view status;
    std::string_view key;
    RgbColor color;
};
const StatusLook& status_look(std::string_view status);
bool is_past(std::string_view status);

std::string loan_tab_key(const std::vector<Loan>& loans);
std::string loan_tab_text(const GameState& state, const Loan& loan);
std::string loan_details(const GameState& state, const Loan& loan);
std::string schedule_key(const Loan& loan, const std::vector<LoanScheduleRow>& rows);
// Whether a schedule key belongs to another loan than the last one shown.
bool is_new_schedule(const std::string& last_key, std::int64_t loan_id);
// The first row still to come; the row count when every row is past.
std::size_t due_index(const std::vector<LoanScheduleRow>& rows);
std::string schedule_month(const GameState& state, const LoanScheduleRow& row);

struct PrepayFigures {
    std::int64_t balance = 0;
    std::int64_t fee = 0;
    std::int64_t cost = 0;
};
PrepayFigures prepay_figures(const Loan& loan);

}  // namespace loan_view
