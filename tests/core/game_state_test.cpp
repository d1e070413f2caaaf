/*
 * Tests the calendar, month records, bankruptcy rule and money calls of GameState on the fixture's
 * state object. Clock tests move time with advance_time, given seconds, or advance_to_minute,
 * given a game minute counted from midnight of 1 January 2027, then read fields or the signals
 * they connected. Days turn at 06:00 but months at midnight, so the two are checked apart.
 */
#include <string>
#include <vector>

#include "core/balance.h"
#include "support/game_state_fixture.h"

using GameStateClock = GameStateFixture;

TEST_F(GameStateClock, ResetStartsAtSixOnTheFirstOfJanuary) {
    EXPECT_EQ(state->game_minutes, 360.0);
    EXPECT_EQ(state->_start_unix, 1798761600);
    const DateTime date = state->get_date();
    EXPECT_EQ(date.year, 2027);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.hour, 6);
    EXPECT_EQ(state->money, Balance::START_MONEY);
    EXPECT_EQ(state->current_month->month, 1);
    EXPECT_EQ(state->get_days_elapsed(), 0);
}

TEST_F(GameStateClock, ResetTakesDifficultyMoneyAndClamps) {
    state->reset(0);
    EXPECT_EQ(state->money, 500000);
    state->reset(7);
    EXPECT_EQ(state->difficulty, 2);
    EXPECT_EQ(state->money, 200000);
    // An explicit 0 is a real starting amount and must not be taken for "no amount given".
    state->reset(1, 0);
    EXPECT_EQ(state->money, 0);
}

TEST_F(GameStateClock, DayTurnsAtSixAndEveryDayIsSteppedOnce) {
    // 1799 is 05:59 on 2 January and still belongs to the first game day; at 1800 the day count
    // and the economy day both become 1.
    advance_to_minute(1440 + 359);
    EXPECT_EQ(state->get_days_elapsed(), 0);
    EXPECT_EQ(state->_last_economy_day, 0);
    advance_to_minute(1440 + 360);
    EXPECT_EQ(state->get_days_elapsed(), 1);
    EXPECT_EQ(state->_last_economy_day, 1);

    // 130 seconds from 07:00 are 3120 game minutes: two more day turns in one call.
    advance_to_minute(1440 + 420);
    // Minute 1860 + 3120 = 4980 lies past the turns at 3240 and 4680, so the economy day goes from
    // 1 to 3.
    state->advance_time(130.0);
    EXPECT_EQ(state->_last_economy_day, 3);
}

TEST_F(GameStateClock, MonthTurnsAtMidnightOfTheFirst) {
    std::vector<MonthRecordPtr> ended;
    auto c = state->month_ended.connect([&](const MonthRecordPtr& r) { ended.push_back(r); });
    advance_to_minute(44639.5);
    EXPECT_TRUE(ended.empty());
    advance_to_minute(44640.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->month, 1);
    EXPECT_EQ(state->current_month->month, 2);
    ASSERT_EQ(state->history.size(), 1u);
    EXPECT_EQ(state->history.back(), ended[0]);
}

TEST_F(GameStateClock, OneStepOverTwoBoundariesEndsOneMonth) {
    int ends = 0;
    auto c = state->month_ended.connect([&](const MonthRecordPtr&) { ++ends; });
    // The target lies beyond both 1 February and 1 March. One record closes and the next is opened
    // for the month actually reached.
    advance_to_minute(GameState::minutes_at_date(2027, 3, 2));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(state->current_month->month, 3);
}

TEST_F(GameStateClock, ThirdNegativeMonthEndMakesBankruptOnce) {
    std::vector<std::string> events;
    auto a = state->month_ended.connect([&](const MonthRecordPtr&) {
        events.push_back(state->is_bankrupt ? "month_ended(bankrupt)" : "month_ended");
    });
    auto b = state->time_scale_changed.connect([&](double scale) {
        events.push_back("scale " + std::to_string(static_cast<int>(scale)));
    });
    auto c = state->bankrupt.connect([&] { events.push_back("bankrupt"); });

    state->charge(state->money + 1, "other");
    for (int month = 2; month <= 5; ++month)
        advance_to_minute(GameState::minutes_at_date(2027, month));

    // Listeners of month_ended run before the bankruptcy is set, so the third still sees
    // is_bankrupt false; the scale drops to 0 before bankrupt is sent. The fourth month end raises
    // the count to 4 without a second bankrupt.
    const std::vector<std::string> expected = {"month_ended", "month_ended",
                                               "month_ended", "scale 0",
                                               "bankrupt",    "month_ended(bankrupt)"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(state->negative_months, 4);
}

TEST_F(GameStateClock, ZeroMoneyAtMonthEndIsNotNegative) {
    state->charge(state->money + 10, "other");
    advance_to_minute(GameState::minutes_at_date(2027, 2));
    EXPECT_EQ(state->negative_months, 1);
    // From -10 this brings the balance to exactly 0, which clears the count at the next month end.
    state->earn(10, "sales");
    ASSERT_EQ(state->money, 0);
    advance_to_minute(GameState::minutes_at_date(2027, 3));
    EXPECT_EQ(state->negative_months, 0);
}

TEST_F(GameStateClock, HistoryKeepsTheTwelveLatestMonths) {
    // Month 15 of 2027 is March 2028, so 14 months close. Keeping 12 drops January and February
    // 2027 and leaves March in front.
    for (int month = 2; month <= 15; ++month)
        advance_to_minute(GameState::minutes_at_date(2027, month));
    ASSERT_EQ(state->history.size(), GameState::HISTORY_LENGTH);
    EXPECT_EQ(state->history.front()->month, 3);
    EXPECT_EQ(state->history.back()->year, 2028);
    EXPECT_EQ(state->history.back()->month, 2);
}

TEST_F(GameStateClock, BrokenFrameTimesAreIgnored) {
    // NaN compares false with any number, so a plain check for negative values would let it
    // through, and a clock that added it would stay NaN.
    state->advance_time(std::nan(""));
    state->advance_time(-3.0);
    EXPECT_EQ(state->game_minutes, 360.0);
    EXPECT_EQ(state->sim_seconds, 0.0);
}

TEST_F(GameStateClock, HourlySamplesAndTheFirstWeeklyPoint) {
    state->satisfaction = 0.5;
    state->advance_time(0.01);
    EXPECT_EQ(state->current_month->_satisfaction_samples, 1);
    advance_to_minute(GameState::minutes_at_date(2027, 1, 9) - 1.0);
    EXPECT_TRUE(state->satisfaction_weeks.empty());
    advance_to_minute(GameState::minutes_at_date(2027, 1, 9));
    ASSERT_EQ(state->satisfaction_weeks.size(), 1u);
    EXPECT_EQ(state->satisfaction_weeks[0], (SatisfactionWeek{7, 0.5}));
}

TEST_F(GameStateClock, NoSamplesWhileNoStopIsServed) {
    // Satisfaction is not set here, unlike in the test above. Samples of zero would pull down a
    // mean that has nothing to measure.
    advance_to_minute(GameState::minutes_at_date(2027, 1, 20));
    EXPECT_EQ(state->current_month->_satisfaction_samples, 0);
    EXPECT_TRUE(state->satisfaction_weeks.empty());
}

TEST_F(GameStateClock, TimeSignalOncePerTenMinuteSlot) {
    int signals = 0;
    auto c = state->time_changed.connect([&](double) { ++signals; });
    state->advance_time(0.1);  // first step always announces
    state->advance_time(0.1);  // still in the 06:00 slot
    EXPECT_EQ(signals, 1);
    // At 24 game minutes a second the two steps end at 362.4 and 364.8; the next slot opens at
    // 370.
    advance_to_minute(370.0);
    EXPECT_EQ(signals, 2);
}

TEST(GameStateCalendar, MinutesAtDate) {
    struct Case {
        std::int64_t year, month, day;
        double minutes;
    };
    // Months outside 1 to 12 roll into neighbouring years: month 0 is December 2026 and month -11
    // is January 2026. March 2028 adds 31 + 29 = 60 days because of the leap day.
    const Case cases[] = {
        {2027, 1, 1, 0.0},         {2027, 2, 1, 44640.0},
        {2027, 0, 1, -44640.0},    {2027, 13, 1, 525600.0},
        {2028, 1, 1, 525600.0},    {2026, 12, 1, -44640.0},
        {2027, -11, 1, -525600.0}, {2028, 3, 1, 525600.0 + 60 * 1440.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameState::minutes_at_date(c.year, c.month, c.day), c.minutes)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

using GameStateMoney = GameStateFixture;

TEST_F(GameStateMoney, SpendChargeAndEarn) {
    int signals = 0;
    auto c = state->money_changed.connect([&](std::int64_t) { ++signals; });
    EXPECT_TRUE(state->spend(0, "construction"));
    EXPECT_EQ(signals, 0);
    // A negative charge must not work as income, so it is dropped.
    state->charge(-5, "other");
    state->earn(0, "tickets");
    EXPECT_EQ(signals, 0);

    EXPECT_FALSE(state->spend(state->money + 1, "construction"));
    EXPECT_TRUE(state->spend(1000, "construction"));
    state->charge(300, "wages", "drivers");
    state->charge(200, "wages");
    state->earn(50, "tickets");
    EXPECT_EQ(signals, 4);
    EXPECT_EQ(state->money, Balance::START_MONEY - 1000 - 500 + 50);
    EXPECT_EQ(state->current_month->get_amount("wages"), 500);
    // The 200 charged without a detail counts in the total of 500 but not under drivers.
    EXPECT_EQ(state->current_month->get_details("wages").at("drivers"), 300);
    EXPECT_EQ(state->current_month->get_amount("construction"), 1000);

    state->charge(state->money + 100, "other");
    EXPECT_EQ(state->money, -100);
    // With -100 in hand even a cost of 0 is refused, though the same call succeeded above.
    EXPECT_FALSE(state->spend(0, "construction"));
}

TEST_F(GameStateMoney, LoanMoneyStaysOutsideTheResult) {
    const std::int64_t before = state->current_month->result();
    state->receive_loan(250000);
    state->pay_loan_principal(0);
    state->pay_loan_principal(1000);
    // The loan moves the balance by 250000 - 1000 but is booked in loan_in and loan_out, so
    // borrowing cannot pass for profit.
    EXPECT_EQ(state->current_month->result(), before);
    EXPECT_EQ(state->current_month->loan_in, 250000);
    EXPECT_EQ(state->current_month->loan_out, 1000);
    EXPECT_EQ(state->money, Balance::START_MONEY + 249000);
}
