/*
 * Runs the bank side of the game: draws loan offers, prices them against the company's record,
 * keeps the open loans and collects their instalments. An offer leads to a quote, which sums base
 * rate, margin and risk and applies the limits; take() opens a loan only from a quote that passed.
 * pay_installments() then moves balances and logs late days, advance_day() logs days in the red,
 * and both logs feed back into the risk of later quotes. Offers and loans draw their ids from one
 * counter. Loading has to restore loans, counter and generator before it draws any new offers,
 * because those draws depend on them.
 */
#include "core/banking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/balance.h"
#include "core/economy.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "platform/translation.h"

namespace {

// Bounds for figures read from a save. They lie far beyond anything the game
// produces and keep a hand-edited file from overflowing the money arithmetic
// or planning a schedule of millions of rows.
constexpr std::int64_t SAVED_AMOUNT_MAX = SavedRange::MONEY;
// Also bounds the projection loop in schedule(), which makes one row for each month left.
constexpr std::int64_t SAVED_MONTHS_MAX = 1200;
constexpr double SAVED_RATE_MAX = 1000.0;
constexpr double SAVED_MARGIN_MAX = 1000.0;

constexpr std::int64_t INT_MAX64 = std::numeric_limits<std::int64_t>::max();

// A whole number within [lo, hi]; anything else takes the default.
std::int64_t read_int_within(const Json& rec, std::string_view key, std::int64_t def,
                             std::int64_t lo, std::int64_t hi) {
    const std::int64_t value = read_int(rec, key, def);
    return value < lo || value > hi ? def : value;
}

// The real-number counterpart of read_int_within: a value outside the range is replaced by the
// default, not pulled to the nearest bound. A fee of 1.5 read with the range 0 to 1 becomes the
// default, not 1.
double read_real_within(const Json& rec, std::string_view key, double def, double lo, double hi) {
    const double value = read_real(rec, key, def);
    return value < lo || value > hi ? def : value;
}

// Works in whole steps and drops the remainder: with a step of 1000, an amount of 2750 is 2 steps
// and gives 2000. Steps are clamped at 0 from below, so a negative amount gives 0.
std::int64_t floor_to_loan_step(double x) {
    constexpr double most_steps = static_cast<double>(INT_MAX64 / Balance::LOAN_STEP);
    const double steps =
        std::clamp(std::floor(x / static_cast<double>(Balance::LOAN_STEP)), 0.0, most_steps);
    return truncate_to_int(steps) * Balance::LOAN_STEP;
}

// Integer overload for sums already held in 64 bits, which a double could not represent exactly
// once they are large. Negative sums give 0 here too.
std::int64_t floor_to_loan_step(std::int64_t x) {
    return std::max<std::int64_t>(floor_div(x, Balance::LOAN_STEP) * Balance::LOAN_STEP, 0);
}

// A product that does not fit stops at the limit its sign points to: equal signs give the maximum,
// different signs the minimum. A zero factor cannot overflow, so the sign test never meets one.
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) == (b < 0) ? INT_MAX64 : std::numeric_limits<std::int64_t>::min();
    return out;
}

// Addition can only overflow when both terms have the same sign, so the sign of b alone tells
// which limit was crossed.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : INT_MAX64;
    return out;
}

// The rate is a yearly percentage, so 1200 is 12 months times 100 percent. A balance of 120000 at
// 6.0 gives 120000 * 6 / 1200 = 600.
std::int64_t monthly_interest(std::int64_t balance, double rate) {
    return round_half_away(static_cast<double>(balance) * rate / 1200.0);
}

// The principal part of an instalment; the last one clears the balance.
std::int64_t instalment_principal(std::int64_t balance, std::int64_t payment, std::int64_t interest,
                                  bool last) {
    if (last) return balance;
    // Interest is served first and the rest of the payment reduces the debt. A payment of 500
    // against interest of 600 repays 0, never a negative amount that would make the balance grow;
    // a payment of 900 repays 300. The outer bound stops a payment larger than the debt from
    // taking the balance below zero.
    return std::min(std::max<std::int64_t>(payment - interest, 0), balance);
}

Json int_list(const std::vector<std::int64_t>& values) {
    Json out = Json::array();
    for (std::int64_t v : values) out.push_back(v);
    return out;
}

// Drops entries from the front. The logs are appended at the back, so the oldest days go first.
void keep_last(std::vector<std::int64_t>& values, std::size_t count) {
    if (values.size() > count)
        values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// ---- records -------------------------------------------------------------

Json LoanOffer::to_dict() const {
    return Json{{"id", id},
                {"bank", bank},
                {"kind", kind},
                {"margin", margin},
                {"min_months", min_months},
                {"max_months", max_months},
                {"max_amount", max_amount},
                {"fee", fee},
                {"promo", promo}};
}

// Each field falls back to its own default, so one bad value does not discard the rest of the
// offer. The fee is a fraction of the balance, hence the range 0 to 1, while a margin is in
// percentage points and may be negative.
LoanOffer LoanOffer::from_dict(const Json& data) {
    LoanOffer o;
    o.id = read_int_within(data, "id", o.id, 0, INT_MAX64);
    o.bank = read_text(data, "bank", o.bank);
    o.kind = read_text(data, "kind", o.kind);
    o.margin = read_real_within(data, "margin", o.margin, -SAVED_MARGIN_MAX, SAVED_MARGIN_MAX);
    o.min_months = read_int_within(data, "min_months", o.min_months, 0, SAVED_MONTHS_MAX);
    o.max_months = read_int_within(data, "max_months", o.max_months, 0, SAVED_MONTHS_MAX);
    o.max_amount = read_int_within(data, "max_amount", o.max_amount, 0, SAVED_AMOUNT_MAX);
    o.fee = read_real_within(data, "fee", o.fee, 0.0, 1.0);
    o.promo = read_bool(data, "promo", o.promo);
    return o;
}

Json LoanPaidRow::to_dict() const {
    return Json{{"year", year},
                {"month", month},
                {"principal", principal},
                {"interest", interest},
                {"late", late}};
}

LoanPaidRow LoanPaidRow::from_dict(const Json& data) {
    LoanPaidRow r;
    r.year = read_int(data, "year", r.year);
    r.month = read_int_within(data, "month", r.month, 1, 12);
    r.principal = read_int_within(data, "principal", r.principal, 0, SAVED_AMOUNT_MAX);
    r.interest = read_int_within(data, "interest", r.interest, 0, SAVED_AMOUNT_MAX);
    r.late = read_bool(data, "late", r.late);
    return r;
}

Json Loan::to_dict() const {
    Json rows = Json::array();
    for (const LoanPaidRow& row : history) rows.push_back(row.to_dict());
    Json out{{"id", id},
             {"bank", bank},
             {"kind", kind},
             {"principal", principal},
             {"balance", balance},
             {"months_left", months_left},
             {"months_total", months_total},
             {"margin", margin},
             {"risk", risk},
             {"rate", rate},
             {"payment", payment},
             {"fee", fee},
             {"day", day}};
    // A loan gets its paid rows with its first instalment.
    if (!history.empty()) out["history"] = std::move(rows);
    return out;
}

// Restores the stored rate and payment as they are instead of working them out again, so a fixed
// loan keeps the terms it was taken on. Risk is kept apart from margin because start_month() needs
// both to reprice a variable loan.
Loan Loan::from_dict(const Json& data) {
    Loan l;
    l.id = read_int_within(data, "id", l.id, 0, INT_MAX64);
    l.bank = read_text(data, "bank", l.bank);
    l.kind = read_text(data, "kind", l.kind);
    l.principal = read_int_within(data, "principal", l.principal, 0, SAVED_AMOUNT_MAX);
    l.balance = read_int_within(data, "balance", l.balance, 0, SAVED_AMOUNT_MAX);
    l.months_left = read_int_within(data, "months_left", l.months_left, 0, SAVED_MONTHS_MAX);
    l.months_total = read_int_within(data, "months_total", l.months_total, 0, SAVED_MONTHS_MAX);
    l.margin = read_real_within(data, "margin", l.margin, -SAVED_MARGIN_MAX, SAVED_MARGIN_MAX);
    l.risk = read_real_within(data, "risk", l.risk, -SAVED_MARGIN_MAX, SAVED_MARGIN_MAX);
    l.rate = read_real_within(data, "rate", l.rate, 0.0, SAVED_RATE_MAX);
    l.payment = read_int_within(data, "payment", l.payment, 0, SAVED_AMOUNT_MAX);
    l.fee = read_real_within(data, "fee", l.fee, 0.0, 1.0);
    l.day = read_int(data, "day", l.day);
    for (const Json& row : read_records(data, "history"))
        l.history.push_back(LoanPaidRow::from_dict(row));
    return l;
}

Json RatePart::to_dict() const {
    Json out{{"key", key}, {"value", value}};
    // The count is written only for parts that have one, such as the number of profitable months;
    // base rate and margin carry none.
    if (count) out["count"] = *count;
    return out;
}

Json LoanQuote::to_dict() const {
    Json list = Json::array();
    for (const RatePart& part : parts) list.push_back(part.to_dict());
    return Json{{"ok", ok},           {"reason", reason},
                {"rate", rate},       {"parts", std::move(list)},
                {"payment", payment}, {"total", total}};
}

// ---- asset valuation handle ----------------------------------------------

struct AssetValueHandle::Slot {
    // Banking holds the slot through a shared pointer and handles refer to it weakly. Once the
    // Banking is gone the lock fails, so a handle that outlives it does not reach this pointer.
    Banking* owner = nullptr;
    std::uint64_t generation = 0;  // grows with every installation and removal
};

AssetValueHandle::AssetValueHandle(AssetValueHandle&& other) noexcept
    : _slot(std::move(other._slot)), _generation(std::exchange(other._generation, 0)) {}

// The handle gives up its own valuation before taking over the other one. Without the
// self-assignment test, release() would clear the very installation being moved.
AssetValueHandle& AssetValueHandle::operator=(AssetValueHandle&& other) noexcept {
    if (this != &other) {
        release();
        _slot = std::move(other._slot);
        _generation = std::exchange(other._generation, 0);
    }
    return *this;
}

AssetValueHandle::~AssetValueHandle() { release(); }

// Removes the valuation only if this handle's installation is still the current one. A handle left
// over from an earlier installation just forgets its slot and leaves the newer function in place.
void AssetValueHandle::release() {
    if (installed()) _slot.lock()->owner->clear_asset_value();
    _slot.reset();
    _generation = 0;
}

// The generation number tells installations apart. If handle A was given generation 1 and a second
// install raised the slot to 2, A no longer matches. The last test covers an installation whose
// function was empty.
bool AssetValueHandle::installed() const {
    auto slot = _slot.lock();
    return slot && slot->generation == _generation && slot->owner->has_asset_value();
}

// ---- Banking: lifecycle ----------------------------------------------------

Banking::Banking(GameState& state)
    : _state(state), _asset_slot(std::make_shared<AssetValueHandle::Slot>()) {
    _asset_slot->owner = this;
    rng.randomize();
}

Banking::~Banking() = default;

// The offers are drawn last because they depend on what is cleared above: loans and valuation
// enter the credit limit, and the counter supplies the ids. They also read money, history,
// difficulty and economy from the game state, so that state must already hold the new game's
// values.
void Banking::reset() {
    rng.randomize();
    loans.clear();
    _negative_days.clear();
    _late_days.clear();
    _next_id = 1;
    // A new game starts before its network exists: a valuation left from the
    // previous game would call into a network that has been torn down.
    clear_asset_value();
    refresh_offers();
}

// Logs one entry per call, 1 for a day in the red and 0 otherwise. The zeros matter too:
// risk_parts() divides the number of ones by the length of the log.
void Banking::advance_day() {
    _negative_days.push_back(_state.money < 0 ? 1 : 0);
    keep_last(_negative_days, NEGATIVE_DAYS_KEPT);
}

// The caller must keep the returned handle for as long as the function may be called. Dropping it
// runs the destructor, which removes the valuation again at once. Installing over an existing
// function replaces it and outdates the earlier handle.
AssetValueHandle Banking::install_asset_value(std::function<std::int64_t()> fn) {
    _asset_value = std::move(fn);
    ++_asset_slot->generation;
    return AssetValueHandle(_asset_slot, _asset_slot->generation);
}

// Raising the generation here outdates the handle of the removed function, so its later release
// does nothing.
void Banking::clear_asset_value() {
    _asset_value = nullptr;
    ++_asset_slot->generation;
}

std::int64_t Banking::asset_value() const { return _asset_value ? _asset_value() : 0; }

std::int64_t Banking::_loan_max() const {
    // The difficulty is used as an array index, so it is held to 0 to 2; a value of 7 reads row 2.
    const auto index = static_cast<std::size_t>(std::clamp<std::int64_t>(_state.difficulty, 0, 2));
    return Balance::DIFFICULTIES[index].loan_max;
}

std::int64_t Banking::_draw_id() { return _next_id++; }

// ---- offers ----------------------------------------------------------------

double Banking::economy_score(double growth) {
    // Maps growth to a score from -1 to 1, with 0 at the base growth. Growth 0.01 above the base
    // scores 0.5, and from 0.02 above it the score stays at 1.
    return std::clamp((growth - Balance::GDP_GROWTH_BASE) / 0.02, -1.0, 1.0);
}

double Banking::economy_score() const { return economy_score(_state.economy.growth); }

std::string Banking::bank_name(std::string_view bank_id) {
    std::string key = "BANK_";
    key += bank_id;
    return tr(key);
}

// Replaces the whole list, and every new offer gets a new id. An id remembered from before the
// refresh is therefore no longer found by take(). Score and limit are worked out once so that the
// banks are all judged on the same figures.
void Banking::refresh_offers() {
    offers.clear();
    const double score = economy_score();
    const std::int64_t limit = credit_limit();
    for (std::size_t i = 0; i < Balance::BANKS.size(); ++i) _add_bank_offers(i, score, limit);
}

void Banking::_add_bank_offers(std::size_t bank_index, double score, std::int64_t limit) {
    const Balance::BankRow& bank = Balance::BANKS[bank_index];
    // A factor around 1 that stretches or shrinks both the longest term and the largest amount
    // with the economy.
    const double terms = 1.0 + Balance::LOAN_ECONOMY_TERMS * score;
    const double term_rounded =
        static_cast<double>(round_half_away(static_cast<double>(bank.months.longest) * terms));
    // Terms are kept to multiples of three months, so 64 becomes 63. The lower bound of shortest +
    // 3 leaves a range to choose from even when the factor shrinks the term a lot.
    const std::int64_t longest =
        std::max(truncate_to_int(nearest_multiple(term_rounded, 3.0)), bank.months.shortest + 3);
    // Held to the amounts a save keeps: a larger offer would read back as an
    // offer of nothing, so the offers made on loading an older save from its
    // results would not survive the next save.
    const std::int64_t amount =
        std::min(floor_to_loan_step(static_cast<double>(limit) * bank.limit_share * terms),
                 floor_to_loan_step(SAVED_AMOUNT_MAX));

    LoanOffer base;
    base.bank = std::string(bank.id);
    base.min_months = bank.months.shortest;
    base.max_months = longest;
    base.max_amount = amount;
    base.fee = bank.fee;

    // One offer per kind of loan the bank sells, each with its own random margin. The margin is
    // rounded to steps of 0.05 after the adjustments, so a result of 2.37 is offered as 2.35.
    for (std::string_view kind : bank.kinds) {
        double margin = rng.randf_range(bank.margin.lowest, bank.margin.highest) -
                        Balance::LOAN_ECONOMY_MARGIN * score;
        if (kind == "variable") margin -= Balance::LOAN_VARIABLE_DISCOUNT;
        LoanOffer offer = base;
        offer.id = _draw_id();
        offer.kind = std::string(kind);
        offer.margin = nearest_multiple(margin, 0.05);
        offers.push_back(std::move(offer));
    }

    // The promotion is an extra offer beside the regular ones. Its margin starts from the bank's
    // lowest instead of a random draw and is held to at least 0.3 before rounding, and its term is
    // capped separately.
    if (rng.randf() < bank.promo_chance) {
        LoanOffer promo = base;
        promo.id = _draw_id();
        promo.kind = "fixed";
        promo.margin = nearest_multiple(std::max(bank.margin.lowest - Balance::LOAN_PROMO_DISCOUNT -
                                                     Balance::LOAN_ECONOMY_MARGIN * score,
                                                 0.3),
                                        0.05);
        promo.max_months = std::min(longest, Balance::LOAN_PROMO_MAX_MONTHS);
        promo.promo = true;
        offers.push_back(promo);
        _post_promo_news(promo);
    }
}

// The rate shown is base plus margin without the company's own risk, so a quote for the same offer
// can differ. This runs while refresh_offers() is still filling the list, so a listener sees only
// the offers added so far.
void Banking::_post_promo_news(const LoanOffer& offer) {
    const std::string name = bank_name(offer.bank);
    NewsItem item;
    item.title = "NEWS_BANK_PROMO_TITLE";
    item.body = "NEWS_BANK_PROMO_BODY";
    item.args = {name, Economy::format_rate(_state.economy.base_rate + offer.margin),
                 offer.max_months};
    item.title_args = {name};
    news.emit(item);
}

// Returns a copy, which stays valid when the offer list is rebuilt.
std::optional<LoanOffer> Banking::find_offer(std::int64_t offer_id) const {
    for (const LoanOffer& offer : offers)
        if (offer.id == offer_id) return offer;
    return std::nullopt;
}

// ---- risk and limits -------------------------------------------------------

std::vector<RatePart> Banking::risk_parts() const {
    std::vector<RatePart> parts;
    const auto& history = _state.history;

    if (history.size() < 3)
        parts.push_back({"LOAN_RISK_NEW", Balance::LOAN_RISK_NEW, std::nullopt});

    // Looks at up to six of the latest months. With two months of history the loop covers both,
    // and with none it does not run. Months without a record are skipped.
    const std::size_t recent = std::min<std::size_t>(history.size(), 6);
    std::int64_t profitable = 0;
    for (std::size_t i = history.size() - recent; i < history.size(); ++i)
        if (history[i] && history[i]->result() > 0) ++profitable;
    if (profitable > 0)
        parts.push_back({"LOAN_RISK_PROFIT",
                         Balance::LOAN_RISK_PROFIT_MONTH * static_cast<double>(profitable),
                         profitable});

    const auto negative =
        static_cast<std::int64_t>(std::count(_negative_days.begin(), _negative_days.end(), 1));
    if (negative > 0) {
        // The weight is scaled by the share of logged days, not their number: 3 negative days out
        // of 30 count for a tenth of the full amount.
        const double share = static_cast<double>(negative) /
                             static_cast<double>(std::max<std::size_t>(_negative_days.size(), 1));
        parts.push_back({"LOAN_RISK_NEGATIVE",
                         nearest_multiple(Balance::LOAN_RISK_NEGATIVE_DAYS * share, 0.05),
                         negative});
    }

    // A late instalment counts for 365 days: one on day 100 still counts on day 465 and drops out
    // on day 466. The log has one entry per late loan, so two loans late on the same day count
    // twice, up to the cap.
    const std::int64_t today = _state.get_days_elapsed();
    const auto late_in_year =
        std::count_if(_late_days.begin(), _late_days.end(),
                      [today](std::int64_t day) { return today - day <= 365; });
    const std::int64_t late = std::min<std::int64_t>(late_in_year, Balance::LOAN_RISK_LATE_MAX);
    if (late > 0)
        parts.push_back(
            {"LOAN_RISK_LATE", Balance::LOAN_RISK_LATE * static_cast<double>(late), late});
    return parts;
}

double Banking::risk_total() const {
    double total = 0.0;
    for (const RatePart& part : risk_parts()) total += part.value;
    return total;
}

// Saturating: a valuation or a loaded sum near the integer limits must not wrap around.
std::int64_t Banking::company_value() const {
    return saturating_add(saturating_add(_state.money, asset_value()), -total_balance());
}

// The limit is company value plus the results of recent months, but never less than the starting
// sum of the difficulty, rounded down to a loan step. A company with losses can therefore still
// borrow up to that sum.
std::int64_t Banking::credit_limit() const {
    const auto& history = _state.history;
    const std::size_t months =
        std::min<std::size_t>(history.size(), Balance::LOAN_LIMIT_RESULT_MONTHS);
    std::int64_t recent = 0;
    for (std::size_t i = history.size() - months; i < history.size(); ++i)
        if (history[i]) recent = saturating_add(recent, history[i]->result());
    return floor_to_loan_step(std::max(saturating_add(company_value(), recent), _loan_max()));
}

// The limit is a ceiling on the total debt, so open balances come off it. When the debt exceeds
// the limit, 0 is left.
std::int64_t Banking::available_credit() const {
    return std::max<std::int64_t>(credit_limit() - total_balance(), 0);
}

std::int64_t Banking::payment_limit() const {
    const auto& history = _state.history;
    // No history means no income to judge by; -1 tells quote() to skip the payment test.
    if (history.empty()) return -1;
    const std::size_t months = std::min<std::size_t>(history.size(), 3);
    double income = 0.0;
    for (std::size_t i = history.size() - months; i < history.size(); ++i)
        if (history[i]) income += static_cast<double>(history[i]->total_income());
    // The mean is taken over the months looked at, including those without a record, which count
    // as zero income. Incomes of 9000, none and 12000 average 7000 before the share is applied.
    return round_half_away(income / static_cast<double>(months) * Balance::LOAN_PAYMENT_SHARE);
}

std::int64_t Banking::total_balance() const {
    std::int64_t total = 0;
    for (const Loan& loan : loans) total += loan.balance;
    return total;
}

std::int64_t Banking::total_payment() const {
    std::int64_t total = 0;
    for (const Loan& loan : loans) total += loan.payment;
    return total;
}

// The equal monthly payment that repays the amount with interest over the term, rounded up to a
// whole unit. For 100000 at 12 percent over 12 months, m is 0.01 and the payment 8885. A rate of
// zero needs its own branch, since the formula would divide zero by zero.
std::int64_t Banking::annuity(double amount, double annual_rate, std::int64_t months) {
    if (months <= 0) return 0;
    const double m = annual_rate / 1200.0;
    const double n = static_cast<double>(months);
    if (m <= 0.0) return truncate_to_int(std::ceil(amount / n));
    return truncate_to_int(std::ceil(amount * m / (1.0 - std::pow(1.0 + m, -n))));
}

// Changes nothing, so it can be called freely while the player tries amounts and terms. Rate,
// payment and total are filled in even when the loan is refused, and the reason then tells why.
LoanQuote Banking::quote(const LoanOffer& offer, std::int64_t amount, std::int64_t months) const {
    LoanQuote q;
    const double base_rate = _state.economy.base_rate;
    q.parts.push_back({"LOAN_RATE_BASE", base_rate, std::nullopt});
    q.parts.push_back({"LOAN_RATE_MARGIN", offer.margin, std::nullopt});
    double risk = 0.0;
    for (RatePart& part : risk_parts()) {
        risk += part.value;
        q.parts.push_back(std::move(part));
    }
    // The minimum applies to the sum, so the listed parts can add up to less than the rate
    // charged.
    q.rate = std::max(base_rate + offer.margin + risk, Balance::LOAN_RATE_MIN);
    q.payment = annuity(static_cast<double>(amount), q.rate, months);

    const std::int64_t limit = payment_limit();
    // Only the first failing test is reported, so the order decides which reason the player sees.
    // The payment test covers the instalments of open loans as well as the new one. Its ceiling is
    // never below the payment on the difficulty's starting sum over 12 months, so a low income
    // does not shut out small loans.
    if (_state.is_bankrupt)
        q.reason = "LOAN_BANKRUPT";
    else if (amount <= 0 || amount > offer.max_amount)
        q.reason = "LOAN_TOO_MUCH_OFFER";
    else if (amount > available_credit())
        q.reason = "LOAN_TOO_MUCH_LIMIT";
    else if (limit != -1 &&
             total_payment() + q.payment >
                 std::max(limit, annuity(static_cast<double>(_loan_max()), q.rate, 12)))
        q.reason = "LOAN_TOO_MUCH_PAYMENT";
    else if (months < offer.min_months || months > offer.max_months)
        q.reason = "LOAN_BAD_TERM";
    q.ok = q.reason.empty();
    // The payment times the term. It is rounded up like the payment, so it can slightly exceed
    // what is finally paid, as the last instalment takes only the remaining balance.
    q.total = saturating_mul(q.payment, months);
    return q;
}

// ---- loans -----------------------------------------------------------------

std::optional<Loan> Banking::take(std::int64_t offer_id, std::int64_t amount, std::int64_t months) {
    const std::optional<LoanOffer> offer = find_offer(offer_id);
    if (!offer) return std::nullopt;
    const LoanQuote q = quote(*offer, amount, months);
    if (!q.ok) return std::nullopt;

    Loan loan;
    loan.id = _draw_id();
    loan.bank = offer->bank;
    loan.kind = offer->kind;
    loan.principal = amount;
    loan.balance = amount;
    loan.months_left = months;
    loan.months_total = months;
    loan.margin = offer->margin;
    // Risk is fixed at signing. Later changes in the company's record do not alter this loan, not
    // even a variable one.
    loan.risk = risk_total();
    loan.rate = q.rate;
    loan.payment = q.payment;
    loan.fee = offer->fee;
    loan.day = _state.get_days_elapsed();
    // The debt is entered before the money arrives, so whoever reacts to the money already finds
    // the loan in the list.
    loans.push_back(loan);
    _state.receive_loan(amount);
    loans_changed.emit();
    return loan;
}

// The fee is a fraction of what is still owed: a balance of 10000 with a fee of 0.01 costs 10100.
std::int64_t Banking::prepay_cost(const Loan& loan) {
    return loan.balance + round_half_away(static_cast<double>(loan.balance) * loan.fee);
}

// Repays a loan in full or not at all: the money must cover balance and fee before anything is
// booked. The two are booked separately, the fee as interest and the balance as principal.
bool Banking::prepay(std::int64_t loan_id) {
    const std::optional<Loan> loan = find_loan(loan_id);
    if (!loan) return false;
    const std::int64_t cost = prepay_cost(*loan);
    if (_state.money < cost) return false;

    const std::int64_t fee = cost - loan->balance;
    if (fee > 0) _state.charge(fee, "interest");
    _state.pay_loan_principal(loan->balance);
    // Found again by id: a listener of the money may have changed the list.
    std::erase_if(loans, [loan_id](const Loan& l) { return l.id == loan_id; });
    loans_changed.emit();
    return true;
}

void Banking::pay_installments() {
    if (loans.empty()) return;
    const std::int64_t today = _state.get_days_elapsed();
    const DateTime date = _state.get_date();
    const std::int64_t year = _state.current_month ? _state.current_month->year : date.year;
    const std::int64_t month = _state.current_month ? _state.current_month->month : date.month;

    // Loans taken by a listener while the money moves wait for the next month.
    const std::size_t count = loans.size();
    for (std::size_t i = 0; i < count && i < loans.size(); ++i) {
        // The reference is used only until the money moves. History, balance and months are
        // updated first, because a listener of the charge may change the list and leave the
        // reference dangling; after that only the local sums are used.
        Loan& loan = loans[i];
        const std::int64_t interest = monthly_interest(loan.balance, loan.rate);
        const std::int64_t principal =
            instalment_principal(loan.balance, loan.payment, interest, loan.months_left <= 1);
        // Money is read afresh for each loan, so earlier instalments of the same run can make a
        // later one late.
        const bool late = _state.money < interest + principal;
        if (late) _late_days.push_back(today);
        loan.history.push_back({year, month, principal, interest, late});
        loan.balance -= principal;
        loan.months_left -= 1;
        // The instalment is taken in full even when the money does not cover it.
        _state.charge(interest, "interest");
        _state.pay_loan_principal(principal);
    }
    // Finished loans are removed after the loop, since erasing inside it would shift the indexes
    // of those still to be paid.
    std::erase_if(loans, [](const Loan& l) { return l.balance <= 0 || l.months_left <= 0; });
    keep_last(_late_days, LATE_DAYS_KEPT);
    loans_changed.emit();
}

// Paid rows come from the loan's history, followed by a projection of the months left. The
// projection uses the present rate and payment, so for a variable loan it holds only until the
// next repricing. A late row shows as collecting only while the company's money is below zero.
std::vector<LoanScheduleRow> Banking::schedule(const Loan& loan) const {
    std::vector<LoanScheduleRow> rows;
    const bool in_debt = _state.money < 0;
    for (const LoanPaidRow& paid : loan.history)
        rows.push_back({paid.year, paid.month, paid.principal, paid.interest,
                        paid.late && in_debt ? "collecting" : "paid"});

    const DateTime date = _state.get_date();
    std::int64_t year = _state.current_month ? _state.current_month->year : date.year;
    std::int64_t month = _state.current_month ? _state.current_month->month : date.month;
    std::int64_t balance = loan.balance;
    for (std::int64_t k = 0; k < loan.months_left; ++k) {
        // Steps to the following month before the row is made, so the first projected row is next
        // month. The year must move first, as it reads the old month: 12 adds one year and then
        // becomes 1, while 5 adds none and becomes 6.
        year += floor_div(month, 12);
        month = pos_mod(month, 12) + 1;
        const std::int64_t interest = monthly_interest(balance, loan.rate);
        const std::int64_t principal =
            instalment_principal(balance, loan.payment, interest, k == loan.months_left - 1);
        rows.push_back({year, month, principal, interest, k == 0 ? "due" : "planned"});
        balance -= principal;
    }
    return rows;
}

std::optional<Loan> Banking::find_loan(std::int64_t loan_id) const {
    for (const Loan& loan : loans)
        if (loan.id == loan_id) return loan;
    return std::nullopt;
}

// Reprices variable loans from the current base rate with the margin and risk stored at signing,
// and spreads the balance over the months left. Fixed loans keep their rate and payment.
void Banking::start_month() {
    const double base_rate = _state.economy.base_rate;
    for (Loan& loan : loans) {
        if (loan.kind != "variable") continue;
        loan.rate = std::max(base_rate + loan.margin + loan.risk, Balance::LOAN_RATE_MIN);
        loan.payment = annuity(static_cast<double>(loan.balance), loan.rate, loan.months_left);
    }
    refresh_offers();
    loans_changed.emit();
}

// Offers are drawn between clearing the loans and adding the new one, so their amounts do not take
// this debt into account.
void Banking::apply_legacy_loan(std::int64_t amount) {
    loans.clear();
    refresh_offers();
    add_legacy_loan(amount);
}

// Enters a debt on set terms: 24 months at the base rate plus 3.0, with no risk part and no
// prepayment fee. Only the debt is recorded; no money is paid out and loans_changed is not
// emitted, unlike in take().
void Banking::add_legacy_loan(std::int64_t amount) {
    if (amount <= 0) return;
    constexpr std::int64_t months = 24;
    constexpr double margin = 3.0;
    Loan loan;
    loan.id = _draw_id();
    loan.bank = "DUNAVAR";
    loan.kind = "fixed";
    loan.principal = amount;
    loan.balance = amount;
    loan.months_left = months;
    loan.months_total = months;
    loan.margin = margin;
    loan.risk = 0.0;
    loan.rate = _state.economy.base_rate + margin;
    loan.payment = annuity(static_cast<double>(amount), loan.rate, months);
    loan.fee = 0.0;
    loan.day = _state.get_days_elapsed();
    loans.push_back(std::move(loan));
}

// ---- save ------------------------------------------------------------------

Json Banking::to_dict() const {
    Json offer_list = Json::array();
    for (const LoanOffer& offer : offers) offer_list.push_back(offer.to_dict());
    Json loan_list = Json::array();
    for (const Loan& loan : loans) loan_list.push_back(loan.to_dict());
    return Json{{"offers", std::move(offer_list)},
                {"loans", std::move(loan_list)},
                {"negative_days", int_list(_negative_days)},
                {"late_days", int_list(_late_days)},
                {"next_id", _next_id},
                {"rng_state", rng.state_text()}};
}

void Banking::apply_dict(const Json& data) {
    offers.clear();
    for (const Json& record : read_records(data, "offers"))
        offers.push_back(LoanOffer::from_dict(record));
    loans.clear();
    for (const Json& record : read_records(data, "loans")) loans.push_back(Loan::from_dict(record));

    // Entries that are not whole numbers of the log's kind are dropped.
    _negative_days.clear();
    if (const Json* list = read_list(data, "negative_days"))
        for (const Json& entry : *list)
            if (auto v = json_to_int(entry); v && (*v == 0 || *v == 1))
                _negative_days.push_back(*v);
    keep_last(_negative_days, NEGATIVE_DAYS_KEPT);
    _late_days.clear();
    if (const Json* list = read_list(data, "late_days"))
        for (const Json& entry : *list)
            if (auto v = json_to_int(entry); v && *v >= 0) _late_days.push_back(*v);
    keep_last(_late_days, LATE_DAYS_KEPT);

    _next_id = std::clamp<std::int64_t>(read_int(data, "next_id", 1), 1, SavedRange::COUNT);
    // Must follow the reading of offers and loans, whose ids it scans, and come before
    // refresh_offers() draws new ones.
    _keep_ids_unique();

    // Text that is not a decimal 64-bit state leaves the generator as it is.
    if (const std::string state = read_text(data, "rng_state", ""); !state.empty())
        rng.set_state_text(state);

    // A record without offers gets new ones at once instead of waiting for the next month. This
    // stands last so that the draw uses the restored loans, counter and generator.
    if (offers.empty()) refresh_offers();
}

// A damaged or older record may hold a counter at or below ids already in
// use; new offers and loans must never share an id with an open loan, or
// prepaying one would repay another.
void Banking::_keep_ids_unique() {
    std::int64_t highest = 0;
    for (const LoanOffer& offer : offers) highest = std::max(highest, offer.id);
    for (const Loan& loan : loans) highest = std::max(highest, loan.id);
    // The counter only ever moves up: with a saved value of 5 and a highest id of 9 it becomes 10,
    // while a saved 20 stays. At the largest integer there is no next id, and adding one would
    // overflow, so the counter is left alone.
    if (highest < INT_MAX64) _next_id = std::max(_next_id, highest + 1);
}
