// The bank window: rate texts and stepper clamps, the offer chosen at first
// opening and after the banks renew their offers, a refused quote, taking a
// loan, the loans view with its schedule and scrolling, and early repayment
// with and without the bank's fee. Taking and repaying are requests the
// panel raises; the tests answer them at the bank as the game's commands do.
#include "ui/windows/loan_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>

#include "core/balance.h"
#include "core/economy.h"
#include "core/game_state.h"
#include "money_windows_fixture.h"
#include "support/request_log.h"
#include "support/temp_folder.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/loan_view.h"

namespace {

// This is U+2212, not the ASCII hyphen. It is a plain pointer, so an expected text has to start
// from std::string(MINUS) before something can be added to it.
constexpr const char* MINUS = "\u2212";

// Builds an offer in one line. The margin is in percentage points and is added to the base rate,
// while the fee is a fraction of the balance: 0.02 means 2.0%. By default an offer has no fee and
// is no promotion.
LoanOffer offer(std::int64_t id, std::string bank, std::string kind, double margin,
                std::int64_t min_months, std::int64_t max_months, std::int64_t max_amount,
                double fee = 0.0, bool promo = false) {
    LoanOffer o;
    o.id = id;
    o.bank = std::move(bank);
    o.kind = std::move(kind);
    o.margin = margin;
    o.min_months = min_months;
    o.max_months = max_months;
    o.max_amount = max_amount;
    o.fee = fee;
    o.promo = promo;
    return o;
}

// ---- texts and clamps -------------------------------------------------------------

class LoanViewTest : public MoneyWindowFixture {};

TEST_F(LoanViewTest, SignedRatesUseTheTypographicMinusAndPlusForZero) {
    // Unlike finance_view::signed_percent, the value is already in percent, and zero does get a
    // plus. A second decimal is printed only when it is needed: -0.15 keeps both, -0.3 shows one.
    const std::pair<double, std::string> cases[] = {{0.5, "+0.5%"},
                                                    {0.0, "+0.0%"},
                                                    {-0.15, std::string(MINUS) + "0.15%"},
                                                    {-0.3, std::string(MINUS) + "0.3%"}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(loan_view::signed_rate(value), expected);
}

TEST_F(LoanViewTest, RatePartsShowTheBaseRatePlainAndCountsWhereGiven) {
    Translation::current().set_text("LOAN_RATE_BASE", "base %s");
    Translation::current().set_text("LOAN_RATE_MARGIN", "margin %s");
    Translation::current().set_text("LOAN_RISK_PROFIT", "profit %d: %s");
    LoanQuote quote;
    // Each part holds its text key, its value and an optional count. The base rate is a level, so
    // it has no sign; margin and risk parts are changes to it and do. The count 3 fills the %d in
    // front of the rate in the last text.
    quote.parts = {{"LOAN_RATE_BASE", 4.25, std::nullopt},
                   {"LOAN_RATE_MARGIN", 2.4, std::nullopt},
                   {"LOAN_RISK_PROFIT", -0.45, 3}};
    // The parts are joined by line breaks, with none after the last.
    EXPECT_EQ(loan_view::rate_parts_text(quote),
              "base 4.25%\nmargin +2.4%\nprofit 3: " + std::string(MINUS) + "0.45%");
}

TEST_F(LoanViewTest, OnlyVariableOffersCarryTheVariableNote) {
    Translation::current().set_text("LOAN_RATE_TOTAL", "rate %s");
    // The space before the bracket is part of the text, because the note is appended to the rate
    // as it stands.
    Translation::current().set_text("LOAN_RATE_VARIABLE_NOTE", " (variable)");
    LoanQuote quote;
    quote.rate = 7.5;
    // The quote is the same in both calls; the kind alone decides about the note.
    EXPECT_EQ(loan_view::total_rate_text(quote, "variable"), "rate 7.5% (variable)");
    EXPECT_EQ(loan_view::total_rate_text(quote, "fixed"), "rate 7.5%");
}

TEST_F(LoanViewTest, ABanksRateRangeIsOneRateOrLowestToHighest) {
    // Both margins give 4.0 + 2.0 = 6.0, so the bank shows a single rate even though it has two
    // offers.
    const std::vector<LoanOffer> same = {offer(1, "KAVEN", "variable", 2.0, 12, 60, 500000),
                                         offer(2, "KAVEN", "fixed", 2.0, 12, 60, 500000)};
    EXPECT_EQ(loan_view::rate_range(same, 4.0), "6.0%");
    // 4.0 + 1.7 = 5.7 and 4.0 + 2.35 = 6.35. The kinds play no part in the range, just the lowest
    // and the highest rate.
    const std::vector<LoanOffer> spread = {offer(1, "KAVEN", "variable", 1.7, 12, 60, 500000),
                                           offer(2, "KAVEN", "fixed", 2.35, 12, 60, 500000)};
    EXPECT_EQ(loan_view::rate_range(spread, 4.0), "5.7%\u20136.35%");
}

TEST_F(LoanViewTest, AmountsAndTermsStayInTheOffersRanges) {
    const std::optional<LoanOffer> o = offer(1, "DUNAVAR", "fixed", 2.5, 6, 36, 800000);
    struct Case {
        std::int64_t amount, available, expected;
    };
    // The amount is held under both the offer's maximum of 800000 and the credit still available,
    // then raised to at least 100000. That floor wins even with no credit left, so the stepper
    // never shows 0; refusing the loan is left to the quote. 250000 shows that an available credit
    // between two steps is taken as it is, not rounded down.
    const Case amounts[] = {{500000, 1000000, 500000}, {900000, 1000000, 800000},
                            {500000, 300000, 300000},  {500000, 0, 100000},
                            {0, 1000000, 100000},      {500000, 250000, 250000}};
    for (const Case& c : amounts)
        EXPECT_EQ(loan_view::clamp_amount(c.amount, o, c.available), c.expected)
            << c.amount << " " << c.available;
    // Without an offer the amount drops to the floor, however much credit there is.
    EXPECT_EQ(loan_view::clamp_amount(500000, std::nullopt, 1000000), 100000);

    // The offer runs from 6 to 36 months: 12 stays, 2 rises to 6 and 40 falls to 36.
    const std::pair<std::int64_t, std::int64_t> terms[] = {{12, 12}, {2, 6}, {40, 36}};
    for (const auto& [months, expected] : terms)
        EXPECT_EQ(loan_view::clamp_months(months, o), expected);
    // With no offer to set the limits, a term is kept between 1 and 120 months.
    EXPECT_EQ(loan_view::clamp_months(0, std::nullopt), 1);
    EXPECT_EQ(loan_view::clamp_months(200, std::nullopt), 120);
}

TEST_F(LoanViewTest, ScheduleKeysTellLoansApartByTheirWholeId) {
    // An empty key means that no schedule has been shown yet, so any loan is new. Otherwise the
    // part before the first bar is compared as a whole: "12" begins with "1" but is another loan,
    // and the same holds the other way round.
    EXPECT_TRUE(loan_view::is_new_schedule("", 1));
    EXPECT_FALSE(loan_view::is_new_schedule("1|500000|12|due,", 1));
    EXPECT_TRUE(loan_view::is_new_schedule("12|500000|12|due,", 1));
    EXPECT_TRUE(loan_view::is_new_schedule("1|500000|12|due,", 12));
    const std::vector<LoanScheduleRow> rows = {{2027, 1, 1, 1, "paid"},
                                               {2027, 2, 1, 1, "collecting"},
                                               {2027, 3, 1, 1, "due"},
                                               {2027, 4, 1, 1, "planned"}};
    // Paid and collecting rows are passed over, and the first due one is at index 2.
    EXPECT_EQ(loan_view::due_index(rows), 2u);
    // With no due row the result is the number of rows, here 2, so it must not be used as an index
    // without a check.
    EXPECT_EQ(loan_view::due_index({rows[0], rows[1]}), 2u);
}

// ---- the panel --------------------------------------------------------------------

class LoanPanelTest : public MoneyWindowFixture {
protected:
    // The base rate of 4.0 and these four offers carry the figures of the tests below: DUNAVAR
    // 6.5%, KAVEN 5.5% and 6.0%, MERKUR 7.5%. The order matters as well, since banks are numbered
    // by first appearance: bank:0, bank:1 and bank:2.
    void SetUp() override {
        MoneyWindowFixture::SetUp();
        state->economy.base_rate = 4.0;
        state->banking.offers = {offer(101, "DUNAVAR", "fixed", 2.5, 18, 36, 300000, 0.01),
                                 offer(102, "KAVEN", "variable", 1.5, 12, 60, 1000000, 0.02),
                                 offer(103, "KAVEN", "fixed", 2.0, 12, 60, 1000000, 0.02),
                                 offer(104, "MERKUR", "fixed", 3.5, 3, 24, 600000, 0.0)};
        // Built after the offers are in place, so its first opening finds them.
        panel = std::make_unique<LoanPanel>(*state);
        panel->resize(LoanPanel::WIDTH, 780);
        // The panel only asks for a loan. This log notes the request and then answers it at the
        // bank, which is what changes the money and the list of loans.
        takes = std::make_unique<TakeLog>(
            panel->take_requested,
            [this](std::int64_t offer, std::int64_t amount, std::int64_t months) {
                state->banking.take(offer, amount, months);
            });
        prepays = std::make_unique<PrepayLog>(
            panel->prepay_requested, [this](std::int64_t id) { state->banking.prepay(id); });
    }
    void TearDown() override {
        // The logs are attached to the panel's signals, so they go first, then the panel, and the
        // state it was built on goes last with the base.
        takes.reset();
        prepays.reset();
        panel.reset();
        MoneyWindowFixture::TearDown();
    }
    std::string text(const std::string& name) const {
        // The lookups call settle() before they search, so that a test may change the state and
        // read the panel right after.
        settle();
        return text_of(child(panel.get(), name));
    }
    std::string caption(const std::string& button_name) const {
        KitButton* b = button(button_name);
        // A missing button gives a readable text instead of a crash, and the comparison in the
        // test then fails with it in the message.
        return b == nullptr ? "<missing>" : text_of(b->findChild<QLabel*>("caption"));
    }
    QLabel* label(const std::string& name) const {
        settle();
        return child(panel.get(), name);
    }
    KitButton* button(const std::string& name) const {
        settle();
        // Returns null when no button has the name. Tests use that to show that a loan's tab is
        // gone, so this must not become an assertion.
        return child<KitButton>(panel.get(), name);
    }
    // Takes a loan from an offer directly at the bank, as another screen could.
    std::int64_t borrow(std::int64_t offer_id, std::int64_t amount, std::int64_t months) {
        const std::optional<Loan> loan = state->banking.take(offer_id, amount, months);
        // The expectation does not stop the function, so the return below must cope with an empty
        // result; -1 matches none of the ids used here.
        EXPECT_TRUE(loan.has_value());
        return loan ? loan->id : -1;
    }
    std::vector<std::string> dialog_texts() const {
        settle();
        std::vector<std::string> out;
        for (const QLabel* label : panel->prepay_dialog()->findChildren<QLabel*>()) {
            // Lines that do not apply are hidden and not removed. Without this skip the warning
            // about missing money would be found even when the player cannot see it.
            if (label->isHidden()) continue;
            const auto* info = qobject_cast<const InfoLabel*>(label);
            // An InfoLabel is asked for its info(), other labels for their plain text.
            out.push_back(info != nullptr ? info->info() : label->text().toStdString());
        }
        return out;
    }
    // Callers pass either a key such as MSG_NO_MONEY or a line already filled in by trf. The
    // second kind relies on tr handing back a text that it has no entry for. A match inside a
    // longer label is enough.
    bool dialog_says(const std::string& key) const {
        const std::string wanted = ::tr(key);
        for (const std::string& t : dialog_texts())
            if (t.find(wanted) != std::string::npos) return true;
        return false;
    }

    using TakeLog = RequestLog<std::int64_t, std::int64_t, std::int64_t>;
    using PrepayLog = RequestLog<std::int64_t>;

    std::unique_ptr<LoanPanel> panel;
    std::unique_ptr<TakeLog> takes;
    std::unique_ptr<PrepayLog> prepays;
};

TEST_F(LoanPanelTest, TheFirstOpeningClampsTheStartChoicesIntoTheFirstOffer) {
    panel->show();
    EXPECT_EQ(panel->selected_offer(), 101);
    EXPECT_EQ(panel->selected_bank(), "DUNAVAR");
    // The start choices lie outside the first offer, which runs from 18 months and goes up to
    // 300000, so they land exactly on these two limits.
    EXPECT_EQ(panel->months(), 18);
    EXPECT_EQ(panel->amount(), 300000);
    EXPECT_EQ(panel->mode(), "offers");
    EXPECT_TRUE(button("bank:0")->isChecked());
    EXPECT_FALSE(button("bank:1")->isChecked());
    // KAVEN has two offers, 4.0 + 1.5 and 4.0 + 2.0, and shows a range; MERKUR has one and shows a
    // single rate.
    EXPECT_EQ(caption("bank:1"), ::tr("BANK_KAVEN") + "\n5.5%\u20136.0%");
    EXPECT_EQ(caption("bank:2"), ::tr("BANK_MERKUR") + "\n7.5%");
    EXPECT_TRUE(button("take")->isEnabled());
    EXPECT_TRUE(label("reason")->isHidden());
}

TEST_F(LoanPanelTest, TheCloseButtonAsksTheOwnerAndTheChoicesSurviveReopening) {
    panel->show();
    // This offer runs from 3 to 24 months, so the 18 carried over from the first offer stays valid
    // and one step makes it 19.
    panel->select_offer(104);
    panel->step_months(+1);
    int closes = 0;
    QObject::connect(panel.get(), &LoanPanel::closed, [&] { ++closes; });
    button("close")->click();
    EXPECT_EQ(closes, 1);
    // Pressing close emits the signal and nothing more. The panel stays up until its owner hides
    // it, which the test does next.
    EXPECT_TRUE(panel->isVisible());
    panel->hide();
    panel->show();
    // Opening again must not repeat the first opening's choice, which would bring back offer 101
    // and 18 months.
    EXPECT_EQ(panel->selected_offer(), 104);
    EXPECT_EQ(panel->months(), 19);
    EXPECT_EQ(child<InfoLabel>(panel.get(), "term_line")->info(), trf("LOAN_MONTHS", 19));
}

TEST_F(LoanPanelTest, WithoutCreditTheAmountHoldsAtOneStepAndTheQuoteIsRefused) {
    // Uses up the whole credit at the bank before the panel opens.
    borrow(102, state->banking.available_credit(), 24);
    ASSERT_EQ(state->banking.available_credit(), 0);
    panel->show();
    panel->select_bank("MERKUR");
    // The amount rests on the floor of one step although nothing can be borrowed. Stepping up is
    // clamped back to the same value.
    EXPECT_EQ(panel->amount(), Balance::LOAN_STEP);
    panel->step_amount(+1);
    EXPECT_EQ(panel->amount(), Balance::LOAN_STEP);
    EXPECT_FALSE(label("reason")->isHidden());
    // The refusal comes with its reason, and the take button is off for as long as the reason
    // shows.
    EXPECT_EQ(text("reason"), ::tr("LOAN_TOO_MUCH_LIMIT"));
    EXPECT_FALSE(button("take")->isEnabled());
}

TEST_F(LoanPanelTest, TakingALoanKeepsTheAmountUntilTheNextStepClampsIt) {
    panel->show();
    panel->select_bank("KAVEN");
    // Choosing KAVEN selects its first offer, 102, which allows up to 1,000,000. Four steps of
    // 100,000 lead from 300,000 to 700,000.
    for (int i = 0; i < 4; ++i) panel->step_amount(+1);
    ASSERT_EQ(panel->amount(), 700000);
    // Money and credit are noted before the press, since both change with the loan.
    const std::int64_t money = state->money;
    const std::int64_t available = state->banking.available_credit();
    button("take")->click();

    // Exactly one request, with offer, amount and months in this order.
    EXPECT_EQ(takes->seen, (std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>>{
                               {102, 700000, panel->months()}}));
    ASSERT_EQ(state->banking.loans.size(), 1u);
    EXPECT_EQ(state->money, money + 700000);
    EXPECT_EQ(panel->mode(), "offers");
    // The chosen amount is left alone after the loan, even though the remaining credit no longer
    // covers it. The quote is refused instead, and the button goes off.
    EXPECT_EQ(panel->amount(), 700000);
    EXPECT_EQ(button("my_loans")->text().toStdString(), trf("LOAN_MY_LOANS", 1));
    ASSERT_LT(state->banking.available_credit(), 700000);
    EXPECT_EQ(text("reason"), ::tr("LOAN_TOO_MUCH_LIMIT"));
    EXPECT_FALSE(button("take")->isEnabled());

    panel->step_amount(-1);
    // One step down would give 600,000, and the clamp then cuts it to what is left of the credit,
    // the old figure less the 700,000 just borrowed. From there a loan is possible again.
    EXPECT_EQ(panel->amount(), available - 700000);
    EXPECT_TRUE(button("take")->isEnabled());
}

TEST_F(LoanPanelTest, AnUnansweredTakeLeavesTheBanksAlone) {
    // Removes the listener that answers at the bank. The press still raises the request, but
    // nothing is borrowed, which shows that the panel does not touch the bank by itself.
    takes.reset();
    panel->show();
    const std::int64_t money = state->money;
    button("take")->click();
    EXPECT_TRUE(state->banking.loans.empty());
    EXPECT_EQ(state->money, money);
    EXPECT_EQ(button("my_loans")->text().toStdString(), trf("LOAN_MY_LOANS", 0));
}

TEST_F(LoanPanelTest, TheTotalRateNotesVariableOffersAndThePartsAddUp) {
    panel->show();
    panel->select_offer(102);
    // The same offer, amount and term as the panel holds, so its texts can be compared with the
    // bank's own figures and not with fixed numbers.
    const LoanQuote quote =
        state->banking.quote(*state->banking.find_offer(102), panel->amount(), panel->months());
    const auto* total_rate = child<InfoLabel>(panel.get(), "total_rate");
    EXPECT_NE(total_rate->info().find(::tr("LOAN_RATE_VARIABLE_NOTE")), std::string::npos);
    EXPECT_NE(text("rate_parts").find(trf("LOAN_RATE_MARGIN", "+1.5%")), std::string::npos);
    EXPECT_EQ(text("payment"), trf("LOAN_PAYMENT", state->format_money(quote.payment)));
    // The total is the monthly payment times the number of months.
    EXPECT_EQ(text("total"),
              trf("LOAN_TOTAL", state->format_money(quote.payment * panel->months())));

    panel->select_offer(103);
    // The label pointer from above is still used here: changing the offer updates the label and
    // does not replace it.
    EXPECT_EQ(total_rate->info().find(::tr("LOAN_RATE_VARIABLE_NOTE")), std::string::npos);
    // Offer buttons are numbered within the chosen bank, so KAVEN's 102 is offer:0 and 103 is
    // offer:1.
    EXPECT_TRUE(button("offer:1")->isChecked());
    EXPECT_FALSE(button("offer:0")->isChecked());
}

TEST_F(LoanPanelTest, RenewedOffersMoveTheSelectionToTheSameBanksFirstOffer) {
    panel->show();
    panel->select_bank("MERKUR");
    state->banking.refresh_offers();
    // The new offers are read from the bank, as their ids and terms are not known in advance.
    const std::vector<LoanOffer> merkur = loan_view::offers_of(state->banking, "MERKUR");
    ASSERT_FALSE(merkur.empty());
    // Just over half a second, enough for the timed refresh to notice that the selected offer is
    // gone.
    kit_test::run_frames(0.55);
    EXPECT_EQ(panel->selected_offer(), merkur.front().id);
    EXPECT_EQ(panel->selected_bank(), "MERKUR");
    // The old term may not fit the new offer, so it has to be clamped again along with the
    // selection.
    EXPECT_GE(panel->months(), merkur.front().min_months);
    EXPECT_LE(panel->months(), merkur.front().max_months);
}

TEST_F(LoanPanelTest, ABankButtonPressPicksTheBankStandingAtItsPlaceNow) {
    // Keeps one KAVEN and one MERKUR offer, so MERKUR stands at bank:1 to begin with.
    state->banking.offers = {state->banking.offers[1], state->banking.offers[3]};
    panel->show();
    // rfind with position 0 tests whether the caption starts with the name; the rates follow it.
    EXPECT_EQ(caption("bank:1").rfind(::tr("BANK_MERKUR"), 0), 0u);
    // The same number of banks: the buttons stay, their texts and presses follow.
    state->banking.offers = {offer(201, "DUNAVAR", "fixed", 2.5, 6, 36, 300000),
                             offer(202, "KAVEN", "fixed", 2.0, 12, 60, 300000)};
    panel->refresh();
    EXPECT_EQ(caption("bank:1").rfind(::tr("BANK_KAVEN"), 0), 0u);
    // The press must look up the bank that stands second at that moment. A name remembered when
    // the button was made would still select MERKUR, which no longer has an offer.
    button("bank:1")->click();
    EXPECT_EQ(panel->selected_bank(), "KAVEN");
    EXPECT_EQ(panel->selected_offer(), 202);
}

TEST_F(LoanPanelTest, APromotionMarksItsBankAndNamesItsTab) {
    // Added at the end, so it becomes MERKUR's second offer, at 4.0 + 2.2 = 6.2%.
    state->banking.offers.push_back(offer(105, "MERKUR", "fixed", 2.2, 3, 12, 600000, 0.0, true));
    panel->show();
    // The promotion widens the range downwards and adds its word after the rates. The yellow
    // caption is kept to the bank that has one.
    EXPECT_EQ(caption("bank:2"),
              ::tr("BANK_MERKUR") + "\n6.2%\u20137.5%  \u00b7 " + ::tr("LOAN_PROMO"));
    EXPECT_EQ(color_of(button("bank:2")->findChild<QLabel*>("caption")), qcolor(UiColors::YELLOW));
    EXPECT_EQ(color_of(button("bank:1")->findChild<QLabel*>("caption")), qcolor(UiColors::WHITE));
    button("bank:2")->click();
    // On the tab the promotion's word stands in place of the kind, while the ordinary offer beside
    // it still names its kind.
    EXPECT_EQ(button("offer:1")->text().toStdString(), ::tr("LOAN_PROMO") + " \u00b7 6.2%");
    EXPECT_EQ(button("offer:0")->text().toStdString(), ::tr("LOAN_KIND_FIXED") + " \u00b7 7.5%");
}

// Every bank's caption shows whole on its button, a promotion's longer one too,
// in both languages.
TEST_F(LoanPanelTest, EveryBankCaptionShowsWholeOnItsButton) {
    // Gives MERKUR the longest form of the caption, with a range and the promotion's word.
    state->banking.offers.push_back(offer(105, "MERKUR", "fixed", 2.2, 3, 12, 600000, 0.0, true));
    for (const char* locale : {"en", "hu"}) {
        SCOPED_TRACE(locale);
        language.table() = test_support::shipped_table(locale);
        // Set again after each change of table, because the assignment above replaces the texts as
        // a whole.
        language.set("MONEY_FORMAT", "%s Ft");
        // Opening the panel anew and refreshing it brings the captions into the language just set.
        panel->hide();
        panel->show();
        panel->refresh();
        settle();
        for (const char* name : {"bank:0", "bank:1", "bank:2"}) {
            SCOPED_TRACE(name);
            const QLabel* text = button(name)->findChild<QLabel*>("caption");
            ASSERT_NE(text, nullptr);
            // The measuring has to wrap exactly when the label does, otherwise a wrapped caption
            // would be judged as one long line.
            const int flags = text->wordWrap() ? Qt::TextWordWrap : 0;
            // The text is laid out in the label's own width with far more height than it can need.
            // The resulting rectangle therefore shows the height that the wrapped text takes.
            const QRect needed =
                QFontMetrics(text->font())
                    .boundingRect(QRect(0, 0, text->width(), 1000), flags, text->text());
            EXPECT_LE(needed.width(), text->width()) << text->text().toStdString();
            EXPECT_LE(needed.height(), text->height()) << text->text().toStdString();
            // A label large enough for its text could still reach past the button, so its place is
            // checked too.
            EXPECT_TRUE(button(name)->rect().contains(text->geometry()));
        }
    }
}

// ---- the loans view ------------------------------------------------------------------

TEST_F(LoanPanelTest, WithoutLoansTheViewSaysSo) {
    panel->show();
    button("my_loans")->click();
    EXPECT_EQ(panel->mode(), "loans");
    EXPECT_TRUE(button("my_loans")->isChecked());
    EXPECT_FALSE(label("no_loans")->isHidden());
    // The empty message takes the place of the details, and there is no loan tab either.
    EXPECT_FALSE(child<QWidget>(panel.get(), "loan_details")->isVisible());
    EXPECT_EQ(button("loan:0"), nullptr);
    // Pressing a bank is the way back from the loans to the offers.
    button("bank:0")->click();
    EXPECT_EQ(panel->mode(), "offers");
}

TEST_F(LoanPanelTest, AFreshLoanOpensAtTheTopWithItsFirstMonthDue) {
    const std::int64_t id = borrow(103, 400000, 24);
    panel->show();
    panel->show_my_loans();
    // Lets a frame pass, so that the schedule is laid out and its scroll position is set before
    // they are read.
    next_frame();
    EXPECT_EQ(panel->selected_loan(), id);
    EXPECT_TRUE(label("no_loans")->isHidden());
    // Schedule cells are named by row and column: column 0 is the month and column 4 the status.
    EXPECT_EQ(text("schedule:0:4"), ::tr("LOAN_STATUS_DUE"));
    EXPECT_EQ(color_of(label("schedule:0:4")), qcolor(UiColors::ORANGE));
    // The game stands in January, and the first instalment falls in the month after the loan was
    // taken.
    EXPECT_EQ(text("schedule:0:0"), "2027. " + state->month_name(2));
    EXPECT_EQ(text("schedule:1:4"), ::tr("LOAN_STATUS_PLANNED"));
    EXPECT_EQ(panel->schedule_scroll()->verticalScrollBar()->value(), 0);
}

TEST_F(LoanPanelTest, ALateInstalmentIsCollectingUntilTheMoneyIsBack) {
    borrow(103, 400000, 24);
    panel->show();
    panel->show_my_loans();
    // With the balance below zero the instalment is still booked, but its row waits as
    // "collecting" and the next one becomes due.
    state->money = -50000;
    state->banking.pay_installments();
    EXPECT_EQ(text("schedule:0:4"), ::tr("LOAN_STATUS_COLLECTING"));
    // The colour is the usual red made translucent, so the red channel and the alpha are compared
    // and not the whole colour.
    EXPECT_EQ(color_of(label("schedule:0:4")).red(), qcolor(UiColors::RED).red());
    EXPECT_LT(color_of(label("schedule:0:4")).alphaF(), 0.6);
    EXPECT_EQ(text("schedule:1:4"), ::tr("LOAN_STATUS_DUE"));

    // Money is a plain field and setting it tells nobody. The row turns to "paid" at the next
    // timed refresh once the balance is positive.
    state->money = 10000;
    kit_test::run_frames(0.55);
    EXPECT_EQ(text("schedule:0:4"), ::tr("LOAN_STATUS_PAID"));
}

TEST_F(LoanPanelTest, TheDueMonthScrollsToTheTopOnlyForALoanNewToTheView) {
    borrow(103, 400000, 36);
    const std::int64_t second = borrow(104, 200000, 24);
    // Three months are paid on both loans, so the due row is at index 3 in each.
    for (int i = 0; i < 3; ++i) state->banking.pay_installments();
    panel->show();
    panel->show_my_loans();
    next_frame();
    QScrollBar* bar = panel->schedule_scroll()->verticalScrollBar();
    // The bar must be able to reach the due row; on a shorter range the position would be cut and
    // the next check would prove nothing.
    ASSERT_GE(bar->maximum(), 3 * 32);
    // Rows are 32 pixels high, so three paid rows above the due one make 96.
    EXPECT_EQ(bar->value(), 3 * 32);

    // A rebuild of the same loan keeps the place the player scrolled to.
    bar->setValue(10);
    // The fourth payment changes the statuses and with them the schedule, but the loan's id is
    // still the same, so the list must not jump.
    state->banking.pay_installments();
    next_frame();
    EXPECT_EQ(text("schedule:3:4"), ::tr("LOAN_STATUS_PAID"));
    EXPECT_EQ(bar->value(), 10);

    // Another loan is new to the view: its due month comes to the top.
    button("loan:1")->click();
    next_frame();
    EXPECT_EQ(panel->selected_loan(), second);
    EXPECT_TRUE(button("loan:1")->isChecked());
    EXPECT_FALSE(button("loan:0")->isChecked());
    // Four rows are paid by now, 4 * 32 = 128. The shorter loan of 24 months may not scroll that
    // far, hence the smaller of the two.
    EXPECT_EQ(bar->value(), std::min(4 * 32, bar->maximum()));
}

TEST_F(LoanPanelTest, PrepaymentWithTheBanksFeeThroughThePanel) {
    const std::int64_t id = borrow(103, 500000, 24);
    panel->show();
    panel->show_my_loans();
    button("prepay")->click();
    PopupDialog* dialog = panel->prepay_dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->is_open());
    // The fee is 2% of the remaining 500,000, that is 10,000, and the total to pay is 510,000.
    EXPECT_TRUE(dialog_says(trf("LOAN_PREPAY_FEE", "2.0%", "10,000 Ft")));
    EXPECT_TRUE(dialog_says(trf("LOAN_PREPAY_TOTAL", "510,000 Ft")));
    EXPECT_FALSE(dialog_says("MSG_NO_MONEY"));
    ASSERT_TRUE(dialog->confirm_button->isEnabled());

    // Read before confirming, so that the checks below measure the repayment alone.
    const std::int64_t money = state->money;
    const std::int64_t interest = state->current_month->get_amount(MonthRecord::INTEREST);
    dialog->confirm_button->click();
    EXPECT_EQ(prepays->seen, (std::vector<std::tuple<std::int64_t>>{{id}}));
    EXPECT_FALSE(dialog->is_open());
    // The request went through the log to the bank, which removed the loan; the dialog closed with
    // it.
    EXPECT_FALSE(state->banking.find_loan(id).has_value());
    EXPECT_EQ(state->money, money - 510000);
    // The two parts are booked apart: the fee counts as interest and so lowers the month's result,
    // while the 500,000 of principal goes to loan_out.
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::INTEREST), interest + 10000);
    EXPECT_EQ(state->current_month->loan_out, 500000);
    EXPECT_FALSE(label("no_loans")->isHidden());
}

TEST_F(LoanPanelTest, PrepaymentWithoutFeeCostsTheBalance) {
    const std::int64_t first = borrow(103, 300000, 24);
    // MERKUR takes no fee. Its loan was taken second, so its tab is loan:1.
    const std::int64_t second = borrow(104, 200000, 12);
    panel->show();
    panel->show_my_loans();
    button("loan:1")->click();
    ASSERT_EQ(panel->selected_loan(), second);
    button("prepay")->click();
    // The fee line is shown even when the fee is zero.
    EXPECT_TRUE(dialog_says(trf("LOAN_PREPAY_FEE", "0.0%", "0 Ft")));
    EXPECT_TRUE(dialog_says(trf("LOAN_PREPAY_TOTAL", "200,000 Ft")));

    const std::int64_t money = state->money;
    panel->prepay_dialog()->confirm_button->click();
    EXPECT_EQ(prepays->seen, (std::vector<std::tuple<std::int64_t>>{{second}}));
    EXPECT_EQ(state->money, money - 200000);
    // With no fee nothing is booked as interest, and the money falls by the bare balance.
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::INTEREST), 0);
    // The prepaid loan's tab is gone and the first remaining loan is chosen.
    EXPECT_EQ(panel->selected_loan(), first);
    EXPECT_EQ(button("loan:1"), nullptr);
    EXPECT_TRUE(button("loan:0")->isChecked());
}

TEST_F(LoanPanelTest, TheDialogFollowsTheMoneyAndItsLoan) {
    const std::int64_t id = borrow(103, 500000, 24);
    panel->show();
    panel->show_my_loans();
    // Opens the dialog by the loan's id, without going through the button.
    panel->open_prepay(id);
    PopupDialog* dialog = panel->prepay_dialog();

    // Less than the 510,000 needed. The dialog stays open, but the warning appears and the confirm
    // button goes off at the next refresh.
    state->money = 100000;
    kit_test::run_frames(0.55);
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(dialog_says("MSG_NO_MONEY"));
    EXPECT_FALSE(dialog->confirm_button->isEnabled());
    // Calling confirm() directly must be refused as well; a disabled button alone does not cover
    // other ways to confirm.
    dialog->confirm();
    EXPECT_TRUE(state->banking.find_loan(id).has_value());

    state->money = 2000000;
    kit_test::run_frames(0.55);
    EXPECT_FALSE(dialog_says("MSG_NO_MONEY"));
    EXPECT_TRUE(dialog->confirm_button->isEnabled());

    // An instalment lowers the balance: the figures follow it.
    state->banking.pay_installments();
    // A copy of the loan after the payment, so its balance is the lowered one that the dialog has
    // to show.
    const Loan loan = *state->banking.find_loan(id);
    EXPECT_TRUE(dialog_says(trf("LOAN_PREPAY_PRINCIPAL", state->format_money(loan.balance))));

    // Repaid elsewhere: the dialog goes with the loan.
    ASSERT_TRUE(state->banking.prepay(id));
    EXPECT_FALSE(dialog->is_open());
    EXPECT_FALSE(label("no_loans")->isHidden());
    // Asking for a loan that no longer exists leaves the dialog closed.
    panel->open_prepay(id);
    EXPECT_FALSE(dialog->is_open());
}

// Run by hand with --gtest_also_run_disabled_tests and TEST_SHOT_DIR set to look at
// both views.
TEST_F(LoanPanelTest, DISABLED_Screenshots) {
    // One loan with two paid months and a promotion give both views something of each kind to
    // show.
    borrow(103, 400000, 24);
    state->banking.offers.push_back(offer(105, "MERKUR", "fixed", 2.2, 3, 12, 600000, 0.0, true));
    for (int i = 0; i < 2; ++i) state->banking.pay_installments();
    panel->show();
    panel->select_bank("KAVEN");
    next_frame();
    const QString dir = QString::fromStdString(test_support::shot_folder().string());
    EXPECT_TRUE(panel->grab().save(dir + "/loan_offers.png"));
    panel->show_my_loans();
    next_frame();
    EXPECT_TRUE(panel->grab().save(dir + "/loan_mine.png"));
    button("prepay")->click();
    next_frame();
    EXPECT_TRUE(panel->grab().save(dir + "/loan_prepay.png"));
}

}  // namespace
