/*
 * Turns the banks' offers, quotes and loans into the texts, limits and keys that the bank window
 * shows. The functions keep no state: each works from its arguments and constant tables, so the
 * panel can call them on every refresh. Rates shown for offers are the base rate plus the offer's
 * margin, while a loan carries its own rate. The key functions condense loans and schedules into
 * strings that the panel compares with its last ones to decide whether to rebuild widgets. The
 * status helpers share one table and one notion of which instalments are past.
 */
#include "ui/windows/loan_view.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/balance.h"
#include "core/economy.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/windows/finance_view.h"

namespace loan_view {

namespace {

// Margins are floating-point, so two that differ only by rounding count as the same rate.
constexpr double RATE_TOLERANCE = 1e-9;
constexpr int TAB_TEXT_MAX = 28;

// "planned" has to stay last, because status_look falls back to the last entry.
constexpr std::array<StatusLook, 4> STATUSES{{
    {"paid", "LOAN_STATUS_PAID", UiColors::GREEN},
    {"collecting", "LOAN_STATUS_COLLECTING", UiColors::RED},
    {"due", "LOAN_STATUS_DUE", UiColors::ORANGE},
    {"planned", "LOAN_STATUS_PLANNED", UiColors::YELLOW},
}};

// Cut by characters, so a long bank name never splits an accented letter.
std::string elide(const std::string& text, int max_chars) {
    const QString q = QString::fromStdString(text);
    if (q.size() <= max_chars) return text;
    // The ellipsis counts towards the limit: with 28, a text of 30 characters keeps 27 and gains
    // the mark.
    return (q.left(max_chars - 1) + QChar(0x2026)).toStdString();
}

}  // namespace

// Follows the order of the bank table, not of the offers, so buttons keep their order as offers
// come and go. A bank with several offers appears once.
std::vector<std::string> banks_with_offers(const Banking& banking) {
    std::vector<std::string> out;
    for (const Balance::BankRow& bank : Balance::BANKS) {
        const bool offers = std::any_of(banking.offers.begin(), banking.offers.end(),
                                        [&](const LoanOffer& o) { return o.bank == bank.id; });
        if (offers) out.emplace_back(bank.id);
    }
    return out;
}

std::vector<LoanOffer> offers_of(const Banking& banking, std::string_view bank) {
    std::vector<LoanOffer> out;
    for (const LoanOffer& offer : banking.offers)
        if (offer.bank == bank) out.push_back(offer);
    return out;
}

// With a base of 2 and margins of 3 and 5 the range runs from 5 to 7. Equal margins give a single
// rate, and no offers give an empty text.
std::string rate_range(const std::vector<LoanOffer>& offers, double base_rate) {
    if (offers.empty()) return "";
    double low = offers.front().margin, high = offers.front().margin;
    for (const LoanOffer& o : offers) {
        low = std::min(low, o.margin);
        high = std::max(high, o.margin);
    }
    if (std::fabs(high - low) <= RATE_TOLERANCE) return Economy::format_rate(base_rate + low);
    return format("%s\u2013%s", Economy::format_rate(base_rate + low),
                  Economy::format_rate(base_rate + high));
}

bool has_promo(const std::vector<LoanOffer>& offers) {
    return std::any_of(offers.begin(), offers.end(), [](const LoanOffer& o) { return o.promo; });
}

// The line break separates the two caption lines: name above, rates and any promo mark below.
std::string bank_button_text(const Banking& banking, std::string_view bank, double base_rate) {
    const std::vector<LoanOffer> offers = offers_of(banking, bank);
    std::string text = Banking::bank_name(bank) + "\n" + rate_range(offers, base_rate);
    if (has_promo(offers)) text += "  \u00b7 " + tr("LOAN_PROMO");
    return text;
}

std::string kind_text(std::string_view kind) {
    return tr(finance_view::family_key("LOAN_KIND_", kind));
}

std::string offer_tab_text(const LoanOffer& offer, double base_rate) {
    // On a promo offer the promo word takes the place of the kind.
    return format("%s \u00b7 %s", offer.promo ? tr("LOAN_PROMO") : kind_text(offer.kind),
                  Economy::format_rate(base_rate + offer.margin));
}

std::string offer_title(const GameState& state, const LoanOffer& offer) {
    return Banking::bank_name(offer.bank) + "  \u00b7  " +
           trf("LOAN_OFFER_DETAIL", kind_text(offer.kind), offer.min_months, offer.max_months,
               state.format_money(offer.max_amount));
}

std::int64_t amount_upper(const std::optional<LoanOffer>& offer, std::int64_t available) {
    const std::int64_t largest = offer ? offer->max_amount : 0;
    // Never below one LOAN_STEP, even without an offer or with nothing available. std::clamp in
    // clamp_amount needs its upper bound to be no lower than its lower one.
    return std::max(Balance::LOAN_STEP, std::min(largest, available));
}

std::int64_t clamp_amount(std::int64_t amount, const std::optional<LoanOffer>& offer,
                          std::int64_t available) {
    return std::clamp(amount, Balance::LOAN_STEP, amount_upper(offer, available));
}

std::int64_t clamp_months(std::int64_t months, const std::optional<LoanOffer>& offer) {
    const std::int64_t shortest = offer ? offer->min_months : 1;
    // Raised to the shortest term if the offer's maximum is below it, again to keep the clamp's
    // bounds in order. For an offer of 6 to 24 months, 36 becomes 24 and 3 becomes 6; without an
    // offer the range is 1 to 120.
    const std::int64_t longest = offer ? std::max(offer->max_months, shortest) : 120;
    return std::clamp(months, shortest, longest);
}

std::string signed_rate(double value) {
    // The sign is written separately from the absolute value, so a negative rate gets a true minus
    // sign and zero gets a plus.
    return (value < 0.0 ? "\u2212" : "+") + Economy::format_rate(std::fabs(value));
}

std::string rate_part_line(const RatePart& part) {
    // The base rate stands alone, while the other parts are changes to it and carry a sign.
    const std::string rate =
        part.key == "LOAN_RATE_BASE" ? Economy::format_rate(part.value) : signed_rate(part.value);
    // A part with a count passes it before the rate, so its translation must take two values in
    // that order.
    if (part.count) return trf(part.key, *part.count, rate);
    return trf(part.key, rate);
}

std::string rate_parts_text(const LoanQuote& quote) {
    std::string text;
    for (const RatePart& part : quote.parts) {
        if (!text.empty()) text += "\n";
        text += rate_part_line(part);
    }
    return text;
}

std::string total_rate_text(const LoanQuote& quote, std::string_view kind) {
    std::string text = trf("LOAN_RATE_TOTAL", Economy::format_rate(quote.rate));
    if (kind == "variable") text += tr("LOAN_RATE_VARIABLE_NOTE");
    return text;
}

const StatusLook& status_look(std::string_view status) {
    for (const StatusLook& look : STATUSES)
        if (look.status == status) return look;
    // An unknown status is shown as planned.
    return STATUSES.back();
}

bool is_past(std::string_view status) { return status == "paid" || status == "collecting"; }

// The comma after each id keeps lists apart: loans 1 and 12 give "1,12,", loans 11 and 2 give
// "11,2,".
std::string loan_tab_key(const std::vector<Loan>& loans) {
    std::string key;
    for (const Loan& loan : loans) key += std::to_string(loan.id) + ",";
    return key;
}

std::string loan_tab_text(const GameState& state, const Loan& loan) {
    return elide(Banking::bank_name(loan.bank), TAB_TEXT_MAX) + "\n" +
           elide(state.format_money(loan.principal), TAB_TEXT_MAX);
}

std::string loan_details(const GameState& state, const Loan& loan) {
    return trf("LOAN_DETAILS", Banking::bank_name(loan.bank), kind_text(loan.kind),
               Economy::format_rate(loan.rate), state.format_money(loan.principal),
               state.format_money(loan.balance), state.format_money(loan.payment),
               loan.months_left);
}

// A loan 5 with balance 12000 and two rows might give "5|12000|2|due,planned,". The id must come
// first and be followed by the bar, as is_new_schedule reads that prefix.
std::string schedule_key(const Loan& loan, const std::vector<LoanScheduleRow>& rows) {
    std::string statuses;
    for (const LoanScheduleRow& row : rows) statuses += row.status + ",";
    return format("%d|%d|%d|%s", loan.id, loan.balance, static_cast<std::int64_t>(rows.size()),
                  statuses);
}

bool is_new_schedule(const std::string& last_key, std::int64_t loan_id) {
    // The bar belongs to the prefix: without it loan 1 would match a key of loan 12.
    return last_key.empty() || !last_key.starts_with(std::to_string(loan_id) + "|");
}

// Index of the first row that is neither paid nor collecting: paid, paid, due gives 2. If all rows
// are past, or there are none, it equals the row count and is not a valid index.
std::size_t due_index(const std::vector<LoanScheduleRow>& rows) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [](const LoanScheduleRow& r) { return !is_past(r.status); });
    return static_cast<std::size_t>(it - rows.begin());
}

std::string schedule_month(const GameState& state, const LoanScheduleRow& row) {
    return finance_view::year_month(state, row.year, row.month);
}

PrepayFigures prepay_figures(const Loan& loan) {
    PrepayFigures f;
    f.balance = loan.balance;
    f.cost = Banking::prepay_cost(loan);
    // Taken as the difference so that balance and fee add up exactly to the cost: a cost of 1020
    // on a balance of 1000 shows a fee of 20.
    f.fee = f.cost - loan.balance;
    return f;
}

}  // namespace loan_view
