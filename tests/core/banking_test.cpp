/*
 * Checks how the bank makes offers, prices and books loans, logs late and negative days, values
 * the company and reads its state back from a save. Most tests run on a fixture with a neutral
 * economy: they set money, history or difficulty on the game state, add a controlled offer or a
 * hand-made loan, call the bank, then read the returned quote or loan, the bank's lists and the
 * current month's record. Monthly and daily steps are mostly called directly, without moving the
 * calendar, so several instalments can land in one month record. Offers and loans draw their ids
 * from one counter, which the tests must respect.
 */
#include "core/banking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/month_record.h"
#include "core/profile.h"
#include "core/support/game_state_fixture.h"

namespace {

// Saved games come back with every number as a real; the readers must turn
// whole-number fields back into integers.
Json as_reals(const Json& v) {
    // Objects and arrays are rebuilt element by element, so whole numbers nested at any depth,
    // such as those in a loan's payment history, are converted as well.
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = as_reals(it.value());
        return out;
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const Json& e : v) out.push_back(as_reals(e));
        return out;
    }
    // A double holds whole numbers exactly only up to 2^53, so a larger value that has to survive
    // this step unchanged must not be stored as a JSON number.
    if (v.is_number_integer()) return Json(static_cast<double>(v.get<std::int64_t>()));
    // Reals, text, booleans and null pass through unchanged.
    return v;
}

// The quotient is compared with its nearest whole number within a tolerance, because steps such as
// 0.05 have no exact binary form and an exact comparison could reject a true multiple.
bool is_multiple_of(double x, double step) {
    const double q = x / step;
    return std::fabs(q - std::round(q)) < 1e-6;
}

// Builds a loan as if it had just been taken: principal equals balance and no month is paid yet.
// Margin and risk keep their defaults, so a test that reprices the loan must set them itself. The
// caller picks the id and the bank's counter is not advanced, so the id must not clash with others
// the test uses.
Loan make_loan(std::int64_t id, std::string bank, std::int64_t balance, double rate,
               std::int64_t months, double fee = 0.0, std::string kind = "fixed") {
    Loan l;
    l.id = id;
    l.bank = std::move(bank);
    l.kind = std::move(kind);
    l.principal = balance;
    l.balance = balance;
    l.months_left = months;
    l.months_total = months;
    l.rate = rate;
    // The payment comes from the bank's own formula, so a test that wants an unusual instalment
    // overwrites it afterwards.
    l.payment = Banking::annuity(static_cast<double>(balance), rate, months);
    l.fee = fee;
    return l;
}

// The month's result is income minus expenses. A zero amount books no entry at all, and the date
// is the same for each record, so tests can rely on the order in the history but not on the dates.
MonthRecordPtr finished_month(std::int64_t income, std::int64_t expenses) {
    auto record = std::make_shared<MonthRecord>(2026, 12);
    if (income > 0) record->add_income("tickets", income);
    if (expenses > 0) record->add_expense("wages", expenses);
    return record;
}

}  // namespace

// Gives each test a fresh game state from the base fixture and a shortcut to its bank.
class BankingTest : public GameStateFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the next line takes the address of a member of
        // the state.
        GameStateFixture::SetUp();
        bank = &state->banking;
        // A neutral economy at the neutral base rate.
        state->economy.growth = 0.025;
        // With this base rate and the 0.5 premium of a company without finished months, an offer
        // margin of 2.5 gives 6 % a year, or 0.5 % a month. Many expected amounts below rest on
        // that.
        state->economy.base_rate = 3.0;
        state->news.clear();
    }

    // An offer under the test's control, 3 % above a base rate of 3.0 after the
    // new-company premium of 0.5, i.e. 6 % a year in total.
    std::int64_t add_offer(std::string bank_id = "DUNAVAR", double margin = 2.5,
                           std::int64_t max_amount = 1000000, std::int64_t min_months = 3,
                           std::int64_t max_months = 36, double fee = 0.01) {
        LoanOffer o;
        // Taking the id from the bank's own counter keeps it apart from the ids that later loans
        // and offers receive.
        o.id = bank->_next_id++;
        o.bank = std::move(bank_id);
        o.margin = margin;
        o.min_months = min_months;
        o.max_months = max_months;
        o.max_amount = max_amount;
        o.fee = fee;
        bank->offers.push_back(o);
        return o.id;
    }

    // Not owned: it points into the state, so it is valid only after SetUp and while that state
    // lives.
    Banking* bank = nullptr;
};

// ---- annuity ---------------------------------------------------------------

TEST(BankingAnnuity, MonthlyPaymentsRoundUp) {
    struct Case {
        double amount, rate;
        std::int64_t months, payment;
    };
    // 1000000 over 12 months without interest is 83333.33 a month and becomes 83334, while 1200000
    // divides evenly and stays at 100000. A negative rate counts as zero, so 500000 over 10 months
    // gives 50000. Zero or negative months give 0 instead of a division by zero.
    const std::vector<Case> cases = {
        {1000000, 6.0, 12, 86067}, {1000000, 0.0, 12, 83334}, {1200000, 0.0, 12, 100000},
        {500000, -1.0, 10, 50000}, {1000000, 6.0, 0, 0},      {1000000, 6.0, -5, 0},
        {250000, 6.0, 24, 11081},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Banking::annuity(c.amount, c.rate, c.months), c.payment)
            << c.amount << " at " << c.rate << " over " << c.months;
}

// ---- offers ----------------------------------------------------------------

TEST_F(BankingTest, NeutralEconomyOffersFollowTheBankTable) {
    bank->refresh_offers();
    std::vector<std::string> regular;
    for (const LoanOffer& o : bank->offers) {
        // Promotions depend on the random generator and have terms of their own, so they would
        // disturb both the ranges and the expected order.
        if (o.promo) continue;
        regular.push_back(o.bank + "/" + o.kind);
        EXPECT_TRUE(is_multiple_of(o.margin, 0.05)) << o.margin;
        if (o.bank == "DUNAVAR") {
            EXPECT_EQ(o.min_months, 6);
            EXPECT_EQ(o.max_months, 36);
            EXPECT_EQ(o.max_amount, 1000000);
            EXPECT_DOUBLE_EQ(o.fee, 0.01);
            // Margins are random within a range, so only the bounds are checked, with a small
            // allowance for floating-point error at the ends.
            EXPECT_GE(o.margin, 2.4 - 1e-9);
            EXPECT_LE(o.margin, 3.0 + 1e-9);
        } else if (o.bank == "KAVEN") {
            EXPECT_EQ(o.min_months, 12);
            EXPECT_EQ(o.max_months, 60);
            EXPECT_EQ(o.max_amount, 1000000);
            if (o.kind == "variable") {
                EXPECT_GE(o.margin, 1.3 - 1e-9);
                EXPECT_LE(o.margin, 2.0 + 1e-9);
            }
        } else {
            EXPECT_EQ(o.bank, "MERKUR");
            EXPECT_EQ(o.min_months, 3);
            EXPECT_EQ(o.max_months, 24);
            EXPECT_EQ(o.max_amount, 600000);
        }
    }
    EXPECT_THAT(regular, ::testing::ElementsAre("DUNAVAR/fixed", "KAVEN/variable", "KAVEN/fixed",
                                                "MERKUR/fixed"));
}

TEST_F(BankingTest, EconomyScoreStretchesTermsAndAmounts) {
    struct Case {
        double growth;
        std::vector<std::int64_t> months, amounts;  // DUNAVAR, KAVEN, MERKUR
    };
    // Amounts are the limit x share x (1 +/- 0.25), rounded down to a whole loan step.
    const std::vector<Case> cases = {
        {0.045, {45, 75, 30}, {1200000, 1200000, 700000}},
        {0.080, {45, 75, 30}, {1200000, 1200000, 700000}},
        {0.005, {27, 45, 18}, {700000, 700000, 400000}},
        {0.025, {36, 60, 24}, {1000000, 1000000, 600000}},
    };
    for (const Case& c : cases) {
        state->economy.growth = c.growth;
        // Changed growth reaches the offers only through a renewal, so each case renews before it
        // looks.
        bank->refresh_offers();
        const std::vector<std::string> ids = {"DUNAVAR", "KAVEN", "MERKUR"};
        for (std::size_t b = 0; b < ids.size(); ++b) {
            for (const LoanOffer& o : bank->offers) {
                if (o.bank != ids[b] || o.promo) continue;
                EXPECT_EQ(o.max_months, c.months[b]) << ids[b] << " growth " << c.growth;
                EXPECT_EQ(o.max_amount, c.amounts[b]) << ids[b] << " growth " << c.growth;
            }
        }
    }
}

TEST_F(BankingTest, PromotionalOfferComesLastWithNews) {
    std::vector<NewsItem> items;
    Connection c = bank->news.connect([&](const NewsItem& item) { items.push_back(item); });
    // Scan fixed seeds until the second bank makes a promotion.
    std::optional<LoanOffer> promo;
    // The loop stops right after the renewal that produced the promotion, so the offer list still
    // belongs to that seed when it is examined below.
    for (std::int64_t seed = 1; seed < 500 && !promo; ++seed) {
        // Without this, news from earlier seeds would stay in the list and the count of news
        // against promotions would fail.
        items.clear();
        bank->rng.set_state(seed);
        bank->refresh_offers();
        for (const LoanOffer& o : bank->offers)
            if (o.promo && o.bank == "KAVEN") promo = o;
    }
    ASSERT_TRUE(promo.has_value());
    EXPECT_EQ(promo->kind, "fixed");
    EXPECT_NEAR(promo->margin, 0.7, 1e-9);
    EXPECT_EQ(promo->max_months, 24);
    EXPECT_EQ(promo->min_months, 12);

    // Each bank's promotion follows its own offers.
    for (std::size_t i = 0; i + 1 < bank->offers.size(); ++i)
        if (bank->offers[i].promo) {
            // If the next offer comes from another bank, the promotion was the last of its own
            // bank. The loop ends one short of the list's end, because the last offer has no
            // successor.
            EXPECT_NE(bank->offers[i + 1].bank, bank->offers[i].bank);
        }

    const auto promos =
        std::count_if(bank->offers.begin(), bank->offers.end(), [](auto& o) { return o.promo; });
    // Each promotion in the final renewal must have announced itself exactly once.
    ASSERT_EQ(static_cast<std::size_t>(promos), items.size());
    const std::string kaven = Banking::bank_name("KAVEN");
    // Other banks may have promoted in the same renewal, so the item is found by the bank's name
    // and not by its position.
    const auto kaven_news = std::find_if(items.begin(), items.end(), [&](const NewsItem& item) {
        return item.title_args == std::vector<TextArg>{kaven};
    });
    ASSERT_NE(kaven_news, items.end());
    EXPECT_EQ(kaven_news->title, "NEWS_BANK_PROMO_TITLE");
    EXPECT_EQ(kaven_news->body, "NEWS_BANK_PROMO_BODY");
    EXPECT_EQ(kaven_news->tone, NewsTone::INFO);
    // The announced rate is base plus margin, 3.0 + 0.7 = 3.7, without the company's own 0.5 risk
    // premium. The last argument is the longest term in months.
    EXPECT_EQ(kaven_news->args, (std::vector<TextArg>{kaven, "3.7%", 24}));
}

TEST_F(BankingTest, RenewedOffersNeverReuseIds) {
    bank->refresh_offers();
    // The highest id of the first list is the mark that each id of the second list must exceed, so
    // an id kept from before a renewal can never pick a different, newer offer.
    std::int64_t highest = 0;
    for (const LoanOffer& o : bank->offers) highest = std::max(highest, o.id);
    bank->refresh_offers();
    for (const LoanOffer& o : bank->offers) EXPECT_GT(o.id, highest);
    for (std::size_t i = 1; i < bank->offers.size(); ++i)
        EXPECT_GT(bank->offers[i].id, bank->offers[i - 1].id);
    EXPECT_FALSE(bank->find_offer(1).has_value());
    EXPECT_EQ(bank->find_offer(bank->offers.front().id), bank->offers.front());
}

// ---- risk and limits -------------------------------------------------------

TEST_F(BankingTest, NewCompanyHasOnlyTheNewRisk) {
    const std::vector<RatePart> parts = bank->risk_parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].key, "LOAN_RISK_NEW");
    EXPECT_DOUBLE_EQ(parts[0].value, 0.5);
    // The premium for a new company is flat, so it carries no count, unlike the parts for negative
    // days, late instalments and profitable months.
    EXPECT_FALSE(parts[0].count.has_value());
}

TEST_F(BankingTest, NegativeDaysScaleWithTheirShareOfTheLog) {
    struct Case {
        int negative, total;
        double value;
    };
    // The premium is 2.0 times the share of negative days, rounded to a tenth: 45 of 90 gives 1.0,
    // and 10 of 90 gives 0.22, so 0.2. One negative day out of one gives the full 2.0, because the
    // share is taken of the days logged so far and not of 90.
    for (const Case& c :
         {Case{45, 90, 1.0}, Case{10, 90, 0.2}, Case{90, 90, 2.0}, Case{1, 1, 2.0}}) {
        // Each case needs an empty log, or the days of the previous case would count in the share.
        bank->_negative_days.clear();
        for (int day = 0; day < c.total; ++day) {
            // Only money below zero makes a day negative, so a balance of exactly 0 counts as a
            // good day.
            state->money = day < c.negative ? -1 : 0;
            bank->advance_day();
        }
        const std::vector<RatePart> parts = bank->risk_parts();
        // The first part is the new-company premium, since no month is finished; the negative days
        // follow it.
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1].key, "LOAN_RISK_NEGATIVE");
        EXPECT_NEAR(parts[1].value, c.value, 1e-9) << c.negative << "/" << c.total;
        EXPECT_EQ(parts[1].count, c.negative);
    }
}

TEST_F(BankingTest, NegativeDayLogKeepsNinetyDays) {
    state->money = -1;
    for (int day = 0; day < 30; ++day) bank->advance_day();
    state->money = 0;
    for (int day = 0; day < 90; ++day) bank->advance_day();
    // 120 days were logged and the oldest 30 dropped out, which were exactly the negative ones. A
    // share of zero adds no part, so only the new-company premium is left.
    EXPECT_EQ(bank->_negative_days.size(), 90u);
    EXPECT_EQ(bank->risk_parts().size(), 1u);
}

TEST_F(BankingTest, LateInstalmentsOfTheLastYearCountUpToThree) {
    state->game_minutes = 360.0 + 400 * 1440.0;   // day 400
    // Four of these days lie within the last year, but both the count and the premium stop at
    // three, at 1.0 for each late instalment.
    bank->_late_days = {10, 100, 200, 300, 399};  // day 10 is more than a year ago
    std::vector<RatePart> parts = bank->risk_parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].key, "LOAN_RISK_LATE");
    EXPECT_DOUBLE_EQ(parts[1].value, 3.0);
    EXPECT_EQ(parts[1].count, 3);

    bank->_late_days = {10, 399};
    parts = bank->risk_parts();
    EXPECT_EQ(parts[1].count, 1);
    EXPECT_DOUBLE_EQ(parts[1].value, 1.0);
}

TEST_F(BankingTest, ProfitableMonthsLowerTheRisk) {
    // The two loss months come first and the six profitable ones after them, so the count of 6
    // leaves out the losses. With this history the new-company premium is gone too, and the total
    // drops below zero.
    for (int i = 0; i < 8; ++i)
        state->history.push_back(finished_month(i < 2 ? 0 : 1000, i < 2 ? 500 : 0));
    const std::vector<RatePart> parts = bank->risk_parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].key, "LOAN_RISK_PROFIT");
    EXPECT_EQ(parts[0].count, 6);
    EXPECT_NEAR(bank->risk_total(), -0.9, 1e-9);
}

TEST_F(BankingTest, CreditLimitFollowsValueAndRecentResults) {
    struct Case {
        std::int64_t difficulty, money, assets, result;
        std::int64_t limit;
    };
    // The limit is money plus assets plus the recent result, rounded down to a step of 100000 and
    // never below the difficulty's floor. 300000 + 2000000 + 99999 = 2399999 gives 2300000, and
    // one more in the result reaches 2400000. A company deep in debt still gets the floor.
    const std::vector<Case> cases = {
        {1, 300000, 0, 0, 1000000},  // the difficulty's floor
        {0, 300000, 0, 0, 1500000},
        {2, 300000, 0, 0, 600000},
        {1, 300000, 2000000, 0, 2300000},
        {1, 300000, 2000000, 99999, 2300000},
        {1, 300000, 2000000, 100000, 2400000},
        {1, -5000000, 0, 0, 1000000},
    };
    for (const Case& c : cases) {
        state->difficulty = c.difficulty;
        state->money = c.money;
        state->history = {finished_month(0, 0), finished_month(c.result > 0 ? c.result : 0, 0)};
        // The handle lives for one pass of the loop and takes its valuation away with it, so the
        // lambda's reference to the case never outlives the case and the checks after the loop see
        // no assets.
        AssetValueHandle handle = bank->install_asset_value([&c] { return c.assets; });
        EXPECT_EQ(bank->credit_limit(), c.limit)
            << c.money << " + " << c.assets << " + " << c.result;
    }
    // Open loans count against the value and against the available credit.
    state->difficulty = 1;
    state->money = 1500000;
    state->history.clear();
    bank->loans.push_back(make_loan(90, "DUNAVAR", 400000, 6.0, 12));
    // 1500000 in money less the 400000 owed is 1100000, which is also the limit. Taking the same
    // 400000 off that limit again leaves 700000 available.
    EXPECT_EQ(bank->company_value(), 1100000);
    EXPECT_EQ(bank->credit_limit(), 1100000);
    EXPECT_EQ(bank->available_credit(), 700000);
}

TEST_F(BankingTest, PaymentLimitIsAShareOfRecentIncome) {
    // -1 stands for no limit at all, which applies until a month is finished. It must not be
    // confused with the 0 at the end of this test, which is a real limit.
    EXPECT_EQ(bank->payment_limit(), -1);
    // Only the last three months count, so the large first income must have no effect.
    state->history = {finished_month(999999, 0), finished_month(100000, 0),
                      finished_month(200000, 0), finished_month(300001, 0)};
    EXPECT_EQ(bank->payment_limit(), 80000);  // (100000 + 200000 + 300001) / 3 x 0.4 = 80000.13
    state->history = {finished_month(1, 0)};
    // 1 x 0.4 = 0.4 is rounded down to 0.
    EXPECT_EQ(bank->payment_limit(), 0);
}

// ---- quotes ----------------------------------------------------------------

TEST_F(BankingTest, QuoteRefusalsInPriorityOrder) {
    struct Case {
        const char* what;
        bool bankrupt;
        bool small_income;  // a finished month with little income: the payment check bites
        std::int64_t amount, months;
        const char* reason;
    };
    // Offer: up to 800000 over 6..24 months; credit available 1000000.
    const std::vector<Case> cases = {
        {"bankrupt beats everything", true, true, 0, 1, "LOAN_BANKRUPT"},
        {"bankrupt with a fine loan", true, false, 100000, 12, "LOAN_BANKRUPT"},
        {"nothing wished", false, true, 0, 1, "LOAN_TOO_MUCH_OFFER"},
        {"negative amount", false, false, -100000, 12, "LOAN_TOO_MUCH_OFFER"},
        {"above the offer and the credit", false, true, 1100000, 1, "LOAN_TOO_MUCH_OFFER"},
        {"above the offer", false, false, 900000, 12, "LOAN_TOO_MUCH_OFFER"},
        {"payment too high with bad term", false, true, 800000, 3, "LOAN_TOO_MUCH_PAYMENT"},
        {"payment too high", false, true, 800000, 6, "LOAN_TOO_MUCH_PAYMENT"},
        {"term too short", false, false, 100000, 5, "LOAN_BAD_TERM"},
        {"term too long", false, false, 100000, 25, "LOAN_BAD_TERM"},
        {"no payment check without a finished month", false, false, 800000, 6, ""},
        {"payment within the base payment", false, true, 800000, 12, ""},
    };
    // At 6 % a year, 800000 costs roughly 135700 a month over 6 months and 68900 over 12. An
    // income of 1000 would allow only 400, yet the 12-month case passes, so a base payment is
    // granted whatever the income.
    const std::int64_t id = add_offer("DUNAVAR", 2.5, 800000, 6, 24);
    for (const Case& c : cases) {
        state->is_bankrupt = c.bankrupt;
        state->history.clear();
        if (c.small_income) state->history.push_back(finished_month(1000, 0));
        const LoanQuote q = bank->quote(*bank->find_offer(id), c.amount, c.months);
        EXPECT_EQ(q.reason, c.reason) << c.what;
        EXPECT_EQ(q.ok, std::string(c.reason).empty()) << c.what;
        // The payment and total are consistent even in a refused quote.
        EXPECT_EQ(q.total, q.payment * c.months) << c.what;
    }
}

TEST_F(BankingTest, QuoteAboveTheAvailableCredit) {
    // With no money and 700000 owed the company's value is negative, so the limit is the floor of
    // 1000000 and 300000 remains. The offer itself allows 1000000, so the available credit is what
    // refuses 400000; exactly 300000 still passes.
    state->money = 0;
    bank->loans.push_back(make_loan(90, "DUNAVAR", 700000, 6.0, 12));
    const std::int64_t id = add_offer("DUNAVAR", 2.5, 1000000, 6, 24);
    EXPECT_EQ(bank->available_credit(), 300000);
    EXPECT_EQ(bank->quote(*bank->find_offer(id), 400000, 12).reason, "LOAN_TOO_MUCH_LIMIT");
    EXPECT_EQ(bank->quote(*bank->find_offer(id), 300000, 12).reason, "");
}

TEST_F(BankingTest, QuoteAddsUpItsRateParts) {
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    const LoanQuote q = bank->quote(*bank->find_offer(id), 1000000, 12);
    // The order is fixed: the base rate, the offer's margin, then the parts of the company's risk.
    // Their sum is the rate, 3.0 + 2.5 + 0.5 = 6.0.
    ASSERT_EQ(q.parts.size(), 3u);
    EXPECT_EQ(q.parts[0].key, "LOAN_RATE_BASE");
    EXPECT_DOUBLE_EQ(q.parts[0].value, 3.0);
    EXPECT_EQ(q.parts[1].key, "LOAN_RATE_MARGIN");
    EXPECT_DOUBLE_EQ(q.parts[1].value, 2.5);
    EXPECT_EQ(q.parts[2].key, "LOAN_RISK_NEW");
    EXPECT_DOUBLE_EQ(q.rate, 6.0);
    EXPECT_EQ(q.payment, 86067);
    EXPECT_EQ(q.total, 86067 * 12);
    EXPECT_TRUE(q.ok);
}

TEST_F(BankingTest, RateNeverFallsBelowTheFloor) {
    for (int i = 0; i < 6; ++i) state->history.push_back(finished_month(1000000, 0));
    // Six profitable months take 0.9 off, so the sum would be 0.25 + 0.0 - 0.9 = -0.65, which is
    // raised to 0.5. The payment is worked out from the raised rate.
    state->economy.base_rate = 0.25;
    const std::int64_t id = add_offer("DUNAVAR", 0.0);
    const LoanQuote q = bank->quote(*bank->find_offer(id), 100000, 12);
    EXPECT_DOUBLE_EQ(q.rate, 0.5);
    EXPECT_EQ(q.payment, Banking::annuity(100000, 0.5, 12));
}

// ---- taking and paying -----------------------------------------------------

TEST_F(BankingTest, TwelveMonthLoanPaysBackExactly) {
    // Enough money for all twelve instalments, so that none of them is late.
    state->money = 2000000;
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    int changes = 0;
    Connection c = bank->loans_changed.connect([&] { ++changes; });
    const std::optional<Loan> loan = bank->take(id, 1000000, 12);
    ASSERT_TRUE(loan.has_value());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(loan->payment, 86067);
    EXPECT_DOUBLE_EQ(loan->rate, 6.0);
    EXPECT_DOUBLE_EQ(loan->risk, 0.5);
    EXPECT_EQ(loan->principal, 1000000);
    EXPECT_EQ(state->money, 3000000);
    EXPECT_EQ(state->current_month->loan_in, 1000000);
    ASSERT_TRUE(bank->find_offer(id).has_value());  // the offer stays

    // The plan is made before the first payment, so that it can be compared with the real payments
    // at the end.
    const std::vector<LoanScheduleRow> plan = bank->schedule(*loan);
    ASSERT_EQ(plan.size(), 12u);
    EXPECT_EQ(plan[0].status, "due");
    EXPECT_EQ(plan[1].status, "planned");

    std::vector<LoanPaidRow> paid;
    for (int month = 0; month < 12; ++month) {
        ASSERT_EQ(bank->loans.size(), 1u) << month;
        bank->pay_installments();
        // The last instalment removes the loan together with its history, so the rows are copied
        // while the loan exists. That is why 11 rows are kept and not 12.
        if (!bank->loans.empty()) paid = bank->loans[0].history;
    }
    EXPECT_TRUE(bank->loans.empty());
    ASSERT_EQ(paid.size(), 11u);
    // One month's interest is 1000000 x 6 % / 12 = 5000, and the rest of the payment, 86067 - 5000
    // = 81067, reduces the balance.
    EXPECT_EQ(paid[0].interest, 5000);
    EXPECT_EQ(paid[0].principal, 81067);
    EXPECT_FALSE(paid[0].late);

    // The last instalment clears the rest: 85631 principal and 428 interest.
    std::int64_t principals = 0;
    std::int64_t interest = 0;
    for (const LoanPaidRow& row : paid) {
        principals += row.principal;
        interest += row.interest;
    }
    EXPECT_EQ(1000000 - principals, 85631);
    // The calendar never moved, so all twelve instalments are booked in the same month record. The
    // principal goes to the loan sum and the interest to a category of its own.
    EXPECT_EQ(state->current_month->loan_out, 1000000);
    EXPECT_EQ(state->current_month->get_amount("interest"), interest + 428);
    // The last payment is 85631 + 428 = 86059, slightly less than the regular 86067, because the
    // monthly payments were rounded up.
    EXPECT_EQ(plan[11].principal, 85631);
    EXPECT_EQ(plan[11].interest, 428);
    for (std::size_t i = 0; i < paid.size(); ++i) {
        EXPECT_EQ(plan[i].principal, paid[i].principal) << i;
        EXPECT_EQ(plan[i].interest, paid[i].interest) << i;
    }
}

TEST_F(BankingTest, LateInstalmentIsTakenAnywayAndShowsAsCollecting) {
    state->money = 2000000;
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    ASSERT_TRUE(bank->take(id, 1000000, 12).has_value());
    // Day 30 at the same time of day, as the late log stores day numbers.
    state->game_minutes = 360.0 + 30 * 1440.0;
    state->money = 50000;
    bank->pay_installments();
    // The whole instalment is taken although it is not covered: 50000 - 86067 = -36067.
    EXPECT_EQ(state->money, -36067);
    EXPECT_THAT(bank->_late_days, ::testing::ElementsAre(30));
    const Loan& loan = bank->loans.at(0);
    ASSERT_EQ(loan.history.size(), 1u);
    EXPECT_TRUE(loan.history[0].late);
    EXPECT_EQ(bank->schedule(loan)[0].status, "collecting");
    EXPECT_EQ(bank->schedule(loan)[1].status, "due");
    // The status of a late row follows the present money and not the stored flag alone: once money
    // is back at zero the row shows as paid. The late day stays logged and still raises the risk
    // below.
    state->money = 0;
    EXPECT_EQ(bank->schedule(loan)[0].status, "paid");
    EXPECT_EQ(bank->risk_parts().back().key, "LOAN_RISK_LATE");
}

TEST_F(BankingTest, LateDayLogKeepsTwelveEntries) {
    // All 15 loans are late on the same day and each logs its own entry, so the cap of 12 is
    // reached in one call.
    state->money = -1000000000;
    for (int i = 0; i < 15; ++i)
        bank->loans.push_back(make_loan(100 + i, "DUNAVAR", 100000, 6.0, 12));
    bank->pay_installments();
    EXPECT_EQ(bank->_late_days.size(), 12u);
}

TEST_F(BankingTest, LastMonthPaysTheWholeBalance) {
    Loan loan = make_loan(50, "MERKUR", 500000, 6.0, 1);
    // The regular payment is made far too small on purpose: with one month left it is ignored and
    // the full 500000 is due, plus 500000 x 0.5 % = 2500 interest.
    loan.payment = 1000;
    bank->loans.push_back(loan);
    bank->pay_installments();
    EXPECT_TRUE(bank->loans.empty());
    EXPECT_EQ(state->current_month->loan_out, 500000);
    EXPECT_EQ(state->current_month->get_amount("interest"), 2500);
}

TEST_F(BankingTest, InstalmentsBookedInTheNewMonthAtTheMonthEnd) {
    state->money = 2000000;
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    ASSERT_TRUE(bank->take(id, 1000000, 12).has_value());
    // Here the calendar runs the payment. The new month's record must be opened before the
    // instalments are booked, or the amounts and the date in the loan's history would belong to
    // January.
    advance_to_minute(31 * 1440.0 + 1.0);  // just past midnight of 1 February 2027
    EXPECT_EQ(state->current_month->month, 2);
    EXPECT_EQ(state->current_month->get_amount("interest"), 5000);
    EXPECT_EQ(state->current_month->loan_out, 81067);
    ASSERT_EQ(bank->loans.size(), 1u);
    EXPECT_EQ(bank->loans[0].history.at(0).month, 2);
    EXPECT_EQ(bank->loans[0].history.at(0).year, 2027);
    EXPECT_EQ(state->loan(), 1000000 - 81067);
}

TEST_F(BankingTest, NoLoansNoInstalmentsNoSignal) {
    int changes = 0;
    Connection c = bank->loans_changed.connect([&] { ++changes; });
    const std::int64_t money = state->money;
    bank->pay_installments();
    // Listeners hear nothing when there was nothing to pay.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(state->money, money);
}

TEST_F(BankingTest, SameOfferTwiceCountsTheFirstLoan) {
    state->money = 0;
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    const std::optional<Loan> first = bank->take(id, 600000, 12);
    ASSERT_TRUE(first.has_value());
    // The first loan's money is in hand and its balance owed: the value is unchanged.
    EXPECT_EQ(bank->available_credit(), 400000);
    EXPECT_FALSE(bank->take(id, 500000, 12).has_value());
    const std::optional<Loan> second = bank->take(id, 400000, 12);
    ASSERT_TRUE(second.has_value());
    // Both loans come from one offer, so each needs an id of its own for repayment to tell them
    // apart.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(bank->total_payment(), first->payment + second->payment);
    EXPECT_EQ(bank->total_balance(), 1000000);
}

TEST_F(BankingTest, RefusedOrUnknownOfferTakesNothing) {
    const std::int64_t money = state->money;
    int changes = 0;
    Connection c = bank->loans_changed.connect([&] { ++changes; });
    EXPECT_FALSE(bank->take(999999, 100000, 12).has_value());
    const std::int64_t id = add_offer("DUNAVAR", 2.5);
    // The offer exists, but one month is below its minimum of 3. A refusal must leave loans, money
    // and listeners untouched.
    EXPECT_FALSE(bank->take(id, 100000, 1).has_value());
    EXPECT_TRUE(bank->loans.empty());
    EXPECT_EQ(state->money, money);
    EXPECT_EQ(changes, 0);
}

TEST_F(BankingTest, Prepayment) {
    struct Case {
        const char* bank;
        double fee;
        std::int64_t money;
        bool repaid;
        std::int64_t cost, interest;
    };
    // Repaying early costs the balance plus the fee, 500000 + 1 % = 505000, and the fee is booked
    // as interest. Money equal to the cost is enough; one unit less refuses and changes nothing.
    const std::vector<Case> cases = {
        {"DUNAVAR", 0.01, 600000, true, 505000, 5000},
        {"MERKUR", 0.0, 500000, true, 500000, 0},
        {"DUNAVAR", 0.01, 504999, false, 505000, 0},
    };
    for (const Case& c : cases) {
        bank->loans = {make_loan(77, c.bank, 500000, 6.0, 12, c.fee)};
        state->money = c.money;
        // A new record for each case keeps the sums of the previous repayment out of the checks.
        state->current_month = std::make_shared<MonthRecord>(2027, 1);
        EXPECT_EQ(Banking::prepay_cost(bank->loans[0]), c.cost) << c.bank;
        EXPECT_EQ(bank->prepay(77), c.repaid) << c.bank;
        EXPECT_EQ(bank->loans.empty(), c.repaid) << c.bank;
        EXPECT_EQ(state->money, c.repaid ? c.money - c.cost : c.money) << c.bank;
        EXPECT_EQ(state->current_month->get_amount("interest"), c.interest) << c.bank;
        EXPECT_EQ(state->current_month->loan_out, c.repaid ? 500000 : 0) << c.bank;
    }
    EXPECT_FALSE(bank->prepay(12345));
}

TEST_F(BankingTest, VariableLoanIsRepricedAfterItsInstalment) {
    state->money = 5000000;
    Loan variable = make_loan(1, "KAVEN", 1000000, 6.0, 12, 0.02, "variable");
    variable.margin = 2.5;
    variable.risk = 0.5;
    Loan fixed = make_loan(2, "DUNAVAR", 1000000, 6.0, 12, 0.01, "fixed");
    fixed.margin = 2.5;
    bank->loans = {variable, fixed};
    // The hand-made loans use ids 1 and 2, so the counter is moved past them before new offers are
    // drawn.
    bank->_next_id = 3;
    state->economy.base_rate = 3.5;  // raised at the month close
    // The instalment is paid before the month starts, so it still uses the rate stored in the
    // loan: 5000 at 6.0 %, although the base rate has already risen. Calling these two in the
    // other order would charge the new rate for the past month.
    bank->pay_installments();
    EXPECT_EQ(bank->loans[0].history[0].interest, 5000);  // still the old rate
    bank->start_month();
    // The new rate is the current base plus the margin and risk stored in the loan, 3.5 + 2.5 +
    // 0.5 = 6.5. The payment is worked out anew for the remaining balance over the 11 months left;
    // the fixed loan keeps both values.
    EXPECT_DOUBLE_EQ(bank->loans[0].rate, 6.5);
    EXPECT_EQ(bank->loans[0].payment, Banking::annuity(1000000 - 81067, 6.5, 11));
    EXPECT_DOUBLE_EQ(bank->loans[1].rate, 6.0);
    EXPECT_EQ(bank->loans[1].payment, 86067);
    EXPECT_FALSE(bank->offers.empty());
}

TEST_F(BankingTest, ScheduleStartsWithTheNextMonthAcrossTheYearEnd) {
    // In December the next instalment falls in January, so the year has to move on with the month.
    state->current_month = std::make_shared<MonthRecord>(2027, 12);
    const std::vector<LoanScheduleRow> plan =
        bank->schedule(make_loan(1, "DUNAVAR", 300000, 6.0, 3));
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].year, 2028);
    EXPECT_EQ(plan[0].month, 1);
    EXPECT_EQ(plan[2].month, 3);
    EXPECT_EQ(plan[0].principal + plan[1].principal + plan[2].principal, 300000);
}

// ---- older saves -----------------------------------------------------------

TEST_F(BankingTest, LegacyLoanIsAFixedTwoYearLoan) {
    // An existing loan shows that applying the old record replaces the list instead of adding to
    // it.
    bank->loans = {make_loan(5, "MERKUR", 1, 6.0, 1)};
    int changes = 0;
    Connection c = bank->loans_changed.connect([&] { ++changes; });
    bank->apply_legacy_loan(250000);
    ASSERT_EQ(bank->loans.size(), 1u);
    const Loan& loan = bank->loans[0];
    EXPECT_EQ(loan.bank, "DUNAVAR");
    EXPECT_EQ(loan.kind, "fixed");
    EXPECT_EQ(loan.balance, 250000);
    EXPECT_EQ(loan.months_left, 24);
    EXPECT_DOUBLE_EQ(loan.rate, 6.0);
    EXPECT_EQ(loan.payment, Banking::annuity(250000, 6.0, 24));
    EXPECT_DOUBLE_EQ(loan.fee, 0.0);
    EXPECT_FALSE(bank->offers.empty());
    // Loading an old loan does not tell the listeners.
    EXPECT_EQ(changes, 0);

    // Zero means the old game had no debt, which leaves an empty list; a negative amount adds no
    // loan either.
    bank->apply_legacy_loan(0);
    EXPECT_TRUE(bank->loans.empty());
    bank->add_legacy_loan(-5);
    EXPECT_TRUE(bank->loans.empty());
}

// ---- save ------------------------------------------------------------------

TEST_F(BankingTest, SaveRoundTripGivesEqualLoansAndOffers) {
    state->money = 3000000;
    bank->refresh_offers();
    ASSERT_TRUE(bank->take(bank->offers[0].id, 500000, bank->offers[0].min_months).has_value());
    ASSERT_TRUE(bank->take(bank->offers[1].id, 300000, bank->offers[1].max_months).has_value());
    // The low balance makes the payments late and pushes money below zero, so the days that follow
    // fill the negative-day log as well. Otherwise the logs would be compared while empty.
    state->money = 10000;  // the first instalments are late
    bank->pay_installments();
    for (int i = 0; i < 5; ++i) bank->advance_day();

    // The data goes through real text and then loses its whole-number type, so equality below
    // shows that the readers restore integers.
    const Json saved = as_reals(*parse_json(dump_json(bank->to_dict())));

    Profile other_profile(folder / "other");
    // A second game with a folder of its own, so the values can only come from the saved data.
    GameState other(other_profile);
    other.banking.apply_dict(saved);
    EXPECT_EQ(other.banking.offers, bank->offers);
    EXPECT_EQ(other.banking.loans, bank->loans);
    EXPECT_EQ(other.banking._negative_days, bank->_negative_days);
    EXPECT_EQ(other.banking._late_days, bank->_late_days);
    EXPECT_EQ(other.banking._next_id, bank->_next_id);
    EXPECT_EQ(other.banking.rng.get_state(), bank->rng.get_state());
    EXPECT_EQ(other.banking.to_dict(), bank->to_dict());
}

TEST_F(BankingTest, NegativeRngStateRoundTrips) {
    // This value needs more digits than a double can hold, so a state stored as a plain number
    // could come back changed.
    bank->rng.set_state(-1234567890123456789LL);
    Profile other_profile(folder / "other");
    GameState other(other_profile);
    other.banking.apply_dict(bank->to_dict());
    EXPECT_EQ(other.banking.rng.get_state(), -1234567890123456789LL);
}

TEST_F(BankingTest, RecordWithoutCounterOrOffers) {
    bank->_next_id = 50;
    // An empty record does not keep the old counter of 50. The counter must restart before the
    // offers are renewed, so that they get 1 to n and the counter ends at n + 1.
    bank->apply_dict(Json::object());
    ASSERT_FALSE(bank->offers.empty());
    EXPECT_EQ(bank->offers.front().id, 1);  // counter restarted at 1, then fresh offers
    EXPECT_TRUE(bank->loans.empty());
    EXPECT_EQ(bank->_next_id, static_cast<std::int64_t>(bank->offers.size()) + 1);

    // Fields of the wrong type count as missing: no loans, empty logs and freshly drawn offers.
    bank->apply_dict(
        Json::parse(R"({"offers": "none", "loans": 3, "negative_days": {}, "late_days": null})"));
    EXPECT_FALSE(bank->offers.empty());
    EXPECT_TRUE(bank->_negative_days.empty());
    EXPECT_TRUE(bank->_late_days.empty());
}

TEST_F(BankingTest, BadRngStateLeavesTheGenerator) {
    // The state is read only from text holding a whole number that fits 64 bits. Other text, a
    // fraction, a number that is too large and even the plain number 12345 are rejected.
    for (const Json& bad : {Json("abc"), Json("1.5"), Json("99999999999999999999"), Json(""),
                            Json(12345), Json(nullptr), Json::array()}) {
        // A known state is set before each case, so a reader that reset or partly changed the
        // generator would show up.
        bank->rng.set_state(4242);
        Json data = bank->to_dict();
        data["rng_state"] = bad;
        bank->apply_dict(data);
        EXPECT_EQ(bank->rng.get_state(), 4242) << bad.dump();
    }
}

TEST_F(BankingTest, DamagedLoanFieldsTakeTheirDefaults) {
    // Each bad field falls back alone while its good neighbours are kept. Entries that are not
    // objects are dropped, 3.0 is read as 3, and text, negative or far too large numbers give the
    // default.
    const Json data = Json::parse(R"({
        "offers": [7, {"id": 3.0, "bank": "KAVEN", "kind": "variable", "margin": "wide", "min_months": -4,
                       "max_months": 1e30, "max_amount": 2.5e5, "fee": 5.0, "promo": "yes"}],
        "loans": ["x", {"id": 4, "bank": 9, "principal": 1e300, "balance": -100, "months_left": 6.0,
                        "months_total": "12", "margin": 2.0, "risk": null, "rate": 1e300, "payment": 10000.0,
                        "fee": 0.02, "day": 3.0,
                        "history": [{"year": 2027.0, "month": 13, "principal": 100.0, "interest": "a",
                                     "late": 1}, 5]}],
        "negative_days": [1, 0.0, 2, "1", 1.0, -1],
        "late_days": [3.0, -2, "7", 8],
        "next_id": -3
    })");
    bank->apply_dict(data);

    ASSERT_EQ(bank->offers.size(), 1u);
    const LoanOffer& o = bank->offers[0];
    // Comparing with a default-built object keeps the test right when a default changes.
    const LoanOffer d;
    EXPECT_EQ(o.id, 3);
    EXPECT_EQ(o.bank, "KAVEN");
    EXPECT_EQ(o.kind, "variable");
    EXPECT_DOUBLE_EQ(o.margin, d.margin);
    EXPECT_EQ(o.min_months, d.min_months);
    EXPECT_EQ(o.max_months, d.max_months);
    EXPECT_EQ(o.max_amount, 250000);
    EXPECT_DOUBLE_EQ(o.fee, d.fee);
    EXPECT_EQ(o.promo, d.promo);

    ASSERT_EQ(bank->loans.size(), 1u);
    const Loan& l = bank->loans[0];
    const Loan dl;
    EXPECT_EQ(l.id, 4);
    EXPECT_EQ(l.bank, dl.bank);
    EXPECT_EQ(l.principal, dl.principal);
    EXPECT_EQ(l.balance, dl.balance);
    EXPECT_EQ(l.months_left, 6);
    EXPECT_EQ(l.months_total, dl.months_total);
    EXPECT_DOUBLE_EQ(l.margin, 2.0);
    EXPECT_DOUBLE_EQ(l.risk, dl.risk);
    EXPECT_DOUBLE_EQ(l.rate, dl.rate);
    EXPECT_EQ(l.payment, 10000);
    EXPECT_EQ(l.day, 3);
    ASSERT_EQ(l.history.size(), 1u);
    EXPECT_EQ(l.history[0].year, 2027);
    EXPECT_EQ(l.history[0].month, LoanPaidRow{}.month);
    EXPECT_EQ(l.history[0].principal, 100);
    EXPECT_EQ(l.history[0].interest, 0);
    EXPECT_EQ(l.history[0].late, LoanPaidRow{}.late);

    // Only 0 and 1 are accepted as day marks, as integers or reals; 2, "1" and -1 are skipped and
    // not replaced by a zero, which would change the share of negative days.
    EXPECT_THAT(bank->_negative_days, ::testing::ElementsAre(1, 0, 1));
    EXPECT_THAT(bank->_late_days, ::testing::ElementsAre(3, 8));
    // The counter never falls to an id already in use.
    EXPECT_EQ(bank->_next_id, 5);
}

TEST_F(BankingTest, LoadedCounterBelowOpenIdsIsRaised) {
    Json data = Json::object();
    data["loans"] = Json::array({make_loan(12, "DUNAVAR", 100000, 6.0, 12).to_dict()});
    // The counter is far below the open loan's id. It has to be raised before the missing offers
    // are drawn, or they would start at 2 and a later id would meet the loan's 12.
    data["next_id"] = 2;
    bank->apply_dict(data);
    for (const LoanOffer& o : bank->offers) EXPECT_GT(o.id, 12);
    state->money = 1000000;
    const std::optional<Loan> loan =
        bank->take(bank->offers[0].id, 100000, bank->offers[0].min_months);
    ASSERT_TRUE(loan.has_value());
    EXPECT_NE(loan->id, 12);
}

// ---- asset valuation -------------------------------------------------------

TEST_F(BankingTest, ResetClearsTheAssetValuation) {
    int calls = 0;
    AssetValueHandle handle = bank->install_asset_value([&calls] {
        ++calls;
        return std::int64_t{5000000};
    });
    EXPECT_EQ(bank->company_value(), state->money + 5000000);
    // The check above already asked for the value, so the count restarts to show only calls made
    // during the reset.
    calls = 0;
    // The valuation must be removed before the offers are renewed, since their amounts depend on
    // the credit limit and would otherwise call into the old game's assets.
    state->reset();  // a new game renews offers before any new network exists
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bank->has_asset_value());
    EXPECT_FALSE(handle.installed());
    EXPECT_EQ(bank->asset_value(), 0);
    EXPECT_EQ(bank->credit_limit(), 1000000);
}

TEST_F(BankingTest, HandleRemovesItsValuationOnly) {
    {
        AssetValueHandle handle = bank->install_asset_value([] { return std::int64_t{2000000}; });
        EXPECT_TRUE(handle.installed());
        EXPECT_EQ(bank->credit_limit(), 2300000);
    }
    // Leaving the block destroyed the handle, which took its valuation with it, so the limit falls
    // from 2300000 back to the floor.
    EXPECT_FALSE(bank->has_asset_value());
    EXPECT_EQ(bank->credit_limit(), 1000000);

    AssetValueHandle old_handle = bank->install_asset_value([] { return std::int64_t{1}; });
    AssetValueHandle new_handle = bank->install_asset_value([] { return std::int64_t{700000}; });
    // A second installation replaces the first, so the older handle no longer owns anything and
    // its release must leave the newer valuation in place.
    EXPECT_FALSE(old_handle.installed());
    old_handle.release();
    EXPECT_TRUE(new_handle.installed());
    EXPECT_EQ(bank->asset_value(), 700000);
    EXPECT_EQ(bank->company_value(), state->money + 700000);

    // Moving passes on the ownership: the source no longer counts as installed, and the valuation
    // itself stays in the bank.
    AssetValueHandle moved = std::move(new_handle);
    EXPECT_FALSE(new_handle.installed());
    EXPECT_TRUE(moved.installed());
    bank->clear_asset_value();
    EXPECT_FALSE(moved.installed());
    AssetValueHandle later = bank->install_asset_value([] { return std::int64_t{9}; });
    moved.release();  // a stale handle leaves a later valuation alone
    EXPECT_TRUE(later.installed());
    EXPECT_EQ(bank->asset_value(), 9);
}

TEST_F(BankingTest, HandleOutlivingTheBanksIsHarmless) {
    // A default-built handle owns nothing; it takes over the valuation by assignment inside the
    // block.
    AssetValueHandle handle;
    {
        // Declared before the game state, the profile is destroyed after it.
        Profile other_profile(folder / "other");
        GameState other(other_profile);
        handle = other.banking.install_asset_value([] { return std::int64_t{1}; });
        EXPECT_TRUE(handle.installed());
    }
    // The bank is gone by now, so the handle has to learn of that without reading the destroyed
    // bank, and its release must do nothing.
    EXPECT_FALSE(handle.installed());
    handle.release();
}
