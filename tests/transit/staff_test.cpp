/*
 * Checks a staff group through its whole life: hiring and training, wages, mood, quitting,
 * warnings and strikes, the monthly history and the save record. A test on the StaffTest fixture
 * builds its group there, puts it in a known state through its fields, staff_with or apply_dict,
 * and drives it with advance(days, need, now). The first argument is elapsed time in days and
 * moves mood, quits and monthly sums; the last is the clock in minutes and decides training,
 * warnings, strikes and calm. The tests pass the two separately, so one can stand still while the
 * other moves. Randomness comes from the group's own seeded generator, so results repeat.
 */
#include "transit/staff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/support/game_state_fixture.h"

namespace {

// Minutes in a day. Multiply day counts by it for the clock argument of advance, but not for the
// elapsed-days argument.
constexpr double DAY = 1440.0;

// A group of `people` who have all finished training.
void staff_with(Staff& group, std::int64_t people) {
    // Setting the count directly goes around hire, so no training entries are made. The list must
    // be cleared along with it, because active() leaves out everyone still listed there.
    group.count = people;
    group.onboarding.clear();
}

}  // namespace

// A game state whose market pays exactly the starting wages, so the ratios below are round.
class StaffTest : public GameStateFixture {
protected:
    // The base set-up has to run first, since the lines after it already write through state.
    void SetUp() override {
        GameStateFixture::SetUp();
        state->economy.level = 120000.0;
        state->economy.kind_spread = {};
    }
    // The group gets a plain pointer to the fixture's state, so a later change to the economy
    // shows up in market() at once. The fixed seed makes every draw repeatable; tests that compare
    // or vary draws pass their own.
    std::unique_ptr<Staff> group(StaffKind kind = StaffKind::DRIVERS, std::uint64_t seed = 7) {
        auto g = std::make_unique<Staff>(kind, state.get());
        g->rng = Rng(seed);
        return g;
    }
};

// ---- a new group ----------------------------------------------------------------------------

TEST_F(StaffTest, NewGroupsStartAtTheMarketWageCalmAndEmpty) {
    struct Row {
        StaffKind kind;
        std::int64_t wage;
    };
    // With the level at 120000 and no spread, drivers earn the full level, workers 0.8 of it
    // (96000) and mechanics 0.95 of it (114000).
    for (const Row& row : {Row{StaffKind::DRIVERS, 120000}, Row{StaffKind::WORKERS, 96000},
                           Row{StaffKind::MECHANICS, 114000}}) {
        SCOPED_TRACE(staff_kind_id(row.kind));
        auto g = group(row.kind);
        EXPECT_EQ(g->kind, row.kind);
        EXPECT_EQ(g->wage, row.wage);
        EXPECT_DOUBLE_EQ(g->satisfaction, 0.75);
        EXPECT_EQ(g->count, 0);
        EXPECT_FALSE(g->is_warning());
        EXPECT_FALSE(g->is_on_strike());
        EXPECT_DOUBLE_EQ(g->market(), static_cast<double>(row.wage));
    }
}

TEST_F(StaffTest, MarketFollowsTheEconomyAndFallsBackToTheStartWithoutAState) {
    auto g = group(StaffKind::WORKERS);
    state->economy.level = 150000.0;
    state->economy.kind_spread.workers = 0.05;
    // The kind's spread is added on top of its share of the level: 150000 * 0.8 = 120000, and 5
    // per cent more makes 126000.
    EXPECT_DOUBLE_EQ(g->market(), 150000.0 * 0.8 * 1.05);

    // Built without a state, the group has no economy to ask, so it answers with the mechanics'
    // starting wage.
    Staff detached(StaffKind::MECHANICS);
    EXPECT_DOUBLE_EQ(detached.market(), 114000.0);
}

// The ids are the groups' names in the save and the economy, and the ends of their caption keys.
TEST(StaffKindTest, IdsNameTheGroupsBothWaysAndEndTheirKeys) {
    struct Row {
        StaffKind kind;
        const char* id;
        const char* tab_key;
    };
    for (const Row& row : {Row{StaffKind::DRIVERS, "drivers", "HR_TAB_DRIVERS"},
                           Row{StaffKind::WORKERS, "workers", "HR_TAB_WORKERS"},
                           Row{StaffKind::MECHANICS, "mechanics", "HR_TAB_MECHANICS"}}) {
        EXPECT_EQ(staff_kind_id(row.kind), row.id);
        EXPECT_EQ(staff_kind_of(row.id), row.kind);
        EXPECT_EQ(staff_key("HR_TAB_", row.kind), row.tab_key);
        // The array must list the kinds in the order of their enum values, so that a kind can
        // serve as its own index.
        EXPECT_EQ(ALL_STAFF_KINDS[static_cast<std::size_t>(row.kind)], row.kind);
    }
    // The lookup is exact: an empty id, a different case or an unknown name gives no kind instead
    // of a default one.
    for (const char* id : {"", "market", "Drivers", "conductors"})
        EXPECT_FALSE(staff_kind_of(id).has_value()) << id;
    EXPECT_EQ(Staff(StaffKind::WORKERS).to_dict()["kind"], "workers");
}

TEST(StaffNeeded, TwoDriversPerVehicle) {
    // The rows are vehicles and the drivers they need: 13 vehicles need 26, and none need nobody.
    for (auto [vehicles, drivers] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}, {1, 2}, {13, 26}})
        EXPECT_EQ(Staff::needed(vehicles), drivers) << vehicles;
}

// ---- hiring, firing and wages ---------------------------------------------------------------

TEST_F(StaffTest, NewHiresTrainForTwoHoursBeforeTheyWork) {
    auto g = group();
    g->hire(3, 1000.0);
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->active(), 0);
    EXPECT_EQ(g->monthly_wages(), 3 * 120000);  // trainees are paid

    // Hired at minute 1000, the three are ready at 1120. Zero elapsed days keep mood and quits out
    // of the test, and the two calls pin the edge: 1119 is too early, 1120 is enough.
    g->advance(0.0, 3, 1119.0);
    EXPECT_EQ(g->active(), 0);
    g->advance(0.0, 3, 1120.0);
    EXPECT_EQ(g->active(), 3);
    EXPECT_TRUE(g->onboarding.empty());
    EXPECT_EQ(g->running_allowed(), 3);
}

TEST_F(StaffTest, HiringWithoutATimeUsesTheGameClockAndNothingForNoAmount) {
    state->game_minutes = 5000.0;
    auto g = group();
    g->hire(0);
    g->hire(-2);
    EXPECT_EQ(g->count, 0);
    g->hire(1);
    g->hire(1, -7.0);
    // A negative time counts as no time given, so both hires start at the clock's 5000 and are
    // ready at 5120. The zero and negative amounts before them left no entries.
    EXPECT_EQ(g->onboarding, (std::vector<double>{5120.0, 5120.0}));
}

TEST_F(StaffTest, HiringStopsAtTheHeadCountLimit) {
    auto g = group();
    g->hire(Staff::COUNT_MAX - 1, 0.0);
    // Only one place is left here, so the huge request must be cut to the free places before it is
    // added; adding it first would overflow the 64-bit count.
    g->hire(std::numeric_limits<std::int64_t>::max(), 0.0);
    EXPECT_EQ(g->count, Staff::COUNT_MAX);
    // Each trainee has an entry of their own, so the head count limit also bounds the size of this
    // list.
    EXPECT_EQ(g->onboarding.size(), static_cast<std::size_t>(Staff::COUNT_MAX));
    g->set_wage(Balance::STAFF_WAGE_MAX);
    // The largest payroll there can be, full head count at the top wage, still has to come out
    // exact.
    EXPECT_EQ(g->monthly_wages(), Staff::COUNT_MAX * Balance::STAFF_WAGE_MAX);
}

TEST_F(StaffTest, FiringSendsTheLatestTraineesFirst) {
    struct Row {
        std::int64_t fire, count, active;
        std::vector<double> trainees;
    };
    const std::vector<Row> rows = {
        {5, 0, 0, {}},       // more than employed
        {1, 3, 2, {420.0}},  // the newest trainee goes
        {2, 2, 2, {}},       // both trainees go, the two at work stay
        {3, 1, 1, {}},       // then one at work
        {0, 4, 2, {420.0, 520.0}},
        {-1, 4, 2, {420.0, 520.0}},
    };
    // Each row starts with four people: two hired at minute 0 and done by 200, and two trainees
    // ready at 420 and 520. Firing one drops the 520 entry; firing three uses up both trainees and
    // then one of the two at work.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fire);
        auto g = group();
        g->hire(2, 0.0);
        g->advance(0.0, 0, 200.0);
        g->hire(1, 300.0);
        g->hire(1, 400.0);
        ASSERT_EQ(g->active(), 2);

        g->fire(row.fire);
        EXPECT_EQ(g->count, row.count);
        EXPECT_EQ(g->active(), row.active);
        EXPECT_EQ(g->onboarding, row.trainees);
    }
}

TEST_F(StaffTest, WagesAreWholeThousandsWithinTheLimits) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> rows = {
        {120499, 120000},
        {120500, 121000},
        {-3000, 0},
        {0, 0},
        {499, 0},
        {500, 1000},
        {9998499, 9998000},
        {9998500, 9999000},
        {9999001, 9999000},
        {std::numeric_limits<std::int64_t>::max(), 9999000},
        {std::numeric_limits<std::int64_t>::min(), 0},
    };
    // Wages round to the nearest thousand with halves going up, so 120499 gives 120000 and 120500
    // gives 121000, and the result stays within 0 to 9999000. The 64-bit extremes must be limited
    // before rounding, as adding half a step to the maximum would overflow. One group serves all
    // rows because set_wage does not depend on the wage before.
    auto g = group();
    for (auto [value, wage] : rows) {
        g->set_wage(value);
        EXPECT_EQ(g->wage, wage) << value;
    }
}

// ---- mood -----------------------------------------------------------------------------------

TEST_F(StaffTest, WageRatioAndTargetMood) {
    struct Row {
        const char* what;
        std::int64_t wage, count, trainees, need;
        double ratio, target;
    };
    const std::vector<Row> rows = {
        {"at the market, enough staff", 120000, 10, 0, 10, 1.0, 0.7},
        {"ten per cent above the market", 132000, 10, 0, 10, 1.1, 0.85},
        {"half the need at work", 120000, 10, 5, 10, 1.0, 0.2},
        {"nobody needed", 120000, 10, 0, 0, 1.0, 0.7},
        {"a tenth more staff than needed", 120000, 22, 0, 20, 1.0 / 0.95,
         0.7 + (1.0 / 0.95 - 1.0) * 1.5},
        {"surplus relief is capped", 120000, 60, 0, 20, 1.0 / 0.75, 1.0},
        {"far below the market", 12000, 10, 0, 10, 0.1, 0.0},
        {"nobody employed", 120000, 0, 0, 4, 1.0, 0.0},
    };
    // The target is 0.7 plus 1.5 times the ratio's distance from 1, less the share of the need
    // that is not at work, held to 0..1. Ten per cent over the market gives 0.7 + 0.15 = 0.85;
    // half the need missing gives 0.7 - 0.5 = 0.2. Surplus staff raise the ratio by dividing it by
    // 1 less half the surplus share, with that relief capped at 0.25: 22 people for 20 give 1 /
    // 0.95, and 60 for 20 give 1 / 0.75.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto g = group();
        g->set_wage(row.wage);
        g->count = row.count;
        // A finishing time this far ahead keeps the trainees out of active(); nothing here
        // advances the clock.
        g->onboarding.assign(static_cast<std::size_t>(row.trainees), 1e9);
        EXPECT_NEAR(g->wage_ratio(row.need), row.ratio, 1e-12);
        EXPECT_NEAR(g->target_satisfaction(row.need), row.target, 1e-12);
    }
}

TEST_F(StaffTest, StrikeThresholdRisesWithACutAgainstTheRememberedWage) {
    const std::vector<std::pair<std::int64_t, double>> rows = {
        {120000, 0.2}, {150000, 0.2}, {108000, 0.275}, {96000, 0.35}, {60000, 0.35}};
    // A cut adds three quarters of its share to the base of 0.2, up to 0.35. Ten per cent gives
    // 0.275, twenty reaches the cap, and fifty gives no more; a raise leaves the base as it is.
    for (auto [wage, threshold] : rows) {
        auto g = group();  // remembers the market wage
        g->set_wage(wage);
        EXPECT_NEAR(g->strike_threshold(), threshold, 1e-12) << wage;
    }
    // The cut is measured relative to what was remembered: 1.8 after 2.0 is a tenth.
    auto g = group();
    // The memory is held as a multiple of the market wage, not as money: 216000 on a market of
    // 120000 is the 1.8 compared with 2.0.
    g->apply_dict({{"wage", 216000}, {"wage_memory", 2.0}});
    EXPECT_NEAR(g->strike_threshold(), 0.275, 1e-12);
}

TEST(StaffQuitRate, GrowsSteeplyAsTheMoodFalls) {
    const std::vector<std::pair<double, double>> rows = {
        {1.0, 0.075}, {0.75, 0.171}, {0.5, 0.391}, {0.0, 2.033}, {1.7, 0.075}, {-0.4, 2.033}};
    // The rows fit 0.075 * exp(3.3 * (1 - mood)), so a mood of 0.5 gives about 0.391 quits per
    // head and year. Moods outside 0..1 are held to that range first, which is why 1.7 reads like
    // 1.0 and -0.4 like 0.0.
    for (auto [mood, rate] : rows)
        EXPECT_NEAR(Staff::quit_rate_per_year(mood), rate, 0.001) << mood;
}

TEST_F(StaffTest, MoodAndWageMemoryFollowTheirTargetsOverDays) {
    auto g = group();
    staff_with(*g, 10);
    g->set_wage(60000);  // target 0.7 - 0.75 = 0, ratio 0.5
    g->advance(2.5, 10, 100.0);
    // Mood closes in on its target with a time constant of 2.5 days, so after 2.5 days 1/e of the
    // distance to 0 is left, about 0.276. The wage memory uses 20 days and has only gone from 1.0
    // to about 0.941 on its way to 0.5.
    EXPECT_NEAR(g->satisfaction, 0.75 * std::exp(-1.0), 1e-12);
    EXPECT_NEAR(g->wage_memory(), 1.0 - 0.5 * (1.0 - std::exp(-2.5 / 20.0)), 1e-12);
}

// ---- quitting -------------------------------------------------------------------------------

TEST_F(StaffTest, TheLoyalShareNeverQuits) {
    struct Row {
        std::int64_t count, need, left;
    };
    // The loyal share is a tenth of the need, rounded up and at least one. It follows the need and
    // not the head count: 30 people keep 3 for a need of 30 but 4 for a need of 31, and 20 people
    // keep one even when nobody is needed.
    for (const Row& row : {Row{20, 20, 2}, Row{20, 0, 1}, Row{20, 40, 4}, Row{1, 1, 1},
                           Row{30, 30, 3}, Row{30, 31, 4}}) {
        SCOPED_TRACE(row.count * 100 + row.need);
        auto g = group();
        staff_with(*g, row.count);
        g->set_wage(0);
        g->satisfaction = 0.0;
        std::vector<std::int64_t> reported;
        auto link = g->quit.connect([&](std::int64_t n) { reported.push_back(n); });
        // At mood 0 about two quits per head are expected in a year, so four yearly steps bring
        // every row down to its loyal share, and only that limit stops the quitting.
        std::int64_t total = 0;
        for (int year = 1; year <= 4; ++year)
            total += g->advance(365.0, row.need, year * 365.0 * DAY);
        EXPECT_EQ(g->count, row.left);
        EXPECT_EQ(total, row.count - row.left);
        std::int64_t signalled = 0;
        // One signal can carry several quitters, so its amounts are summed instead of counting how
        // often it fired.
        for (std::int64_t n : reported) signalled += n;
        EXPECT_EQ(signalled, total);
    }
}

TEST_F(StaffTest, NoDrawIsMadeWhenOnlyLoyalPeopleAreLeft) {
    auto g = group();
    staff_with(*g, 1);
    // The generator's state shows whether a draw was made even when nobody leaves. The single
    // person is the loyal share, so nothing is left to chance; with ten people and a need of ten,
    // nine could go and the state must move.
    const std::int64_t before = g->rng.get_state();
    EXPECT_EQ(g->advance(30.0, 1, 1000.0), 0);
    EXPECT_EQ(g->rng.get_state(), before);

    staff_with(*g, 10);
    g->advance(1.0, 10, 2000.0);
    EXPECT_NE(g->rng.get_state(), before);
}

TEST_F(StaffTest, ThePartQuitterLeavesWithTheFractionAsChance) {
    // 100 content people over 73 days: 1.5 expected quits, so one or two leave each time.
    std::int64_t total = 0, ones = 0, twos = 0;
    const int trials = 2000;
    for (int i = 0; i < trials; ++i) {
        auto g = group(StaffKind::DRIVERS, 1000 + i);
        staff_with(*g, 100);
        // Twice the market wage has a target of 1.0, so the mood set below stays there and the
        // rate stays at 0.075: 100 * 0.075 * 73 / 365 = 1.5. One person leaves for certain and a
        // second with a chance of one half.
        g->set_wage(240000);
        g->satisfaction = 1.0;
        const std::int64_t n = g->advance(73.0, 100, 73.0 * DAY);
        ASSERT_TRUE(n == 1 || n == 2) << n;
        (n == 1 ? ones : twos) += 1;
        total += n;
    }
    EXPECT_GT(ones, 0);
    EXPECT_GT(twos, 0);
    // The spread of the mean over 2000 trials is about 0.011, so 0.05 leaves ample room while
    // still catching a wrong chance.
    EXPECT_NEAR(static_cast<double>(total) / trials, 1.5, 0.05);
}

TEST_F(StaffTest, QuitsAreRecordedForSixtyDaysAndCountedByWindow) {
    auto g = group();
    g->quits = {0.0, 10.0 * DAY};
    staff_with(*g, 100);
    g->set_wage(0);
    g->satisfaction = 0.0;
    // One minute past day 60 makes the quit at minute 0 just too old to keep, while the one from
    // day 10 is 50 days old and stays.
    const double now = 60.0 * DAY + 1.0;
    const std::int64_t n = g->advance(30.0, 100, now);
    ASSERT_GT(n, 0);
    EXPECT_EQ(g->quits.size(),
              static_cast<std::size_t>(n) + 1);  // the quit at minute 0 is forgotten
    EXPECT_DOUBLE_EQ(g->quits.front(), 10.0 * DAY);
    // The 50-day-old quit is kept but lies outside the default window; a window of 51 days takes
    // it in. By 31 days later the new quits have left the default window too.
    EXPECT_EQ(g->recent_quits(now), n);
    EXPECT_EQ(g->recent_quits(now, 51.0), n + 1);
    EXPECT_EQ(g->recent_quits(now + 31.0 * DAY), 0);
}

TEST_F(StaffTest, TheSameSeedGivesTheSameQuits) {
    auto a = group(StaffKind::WORKERS, 99), b = group(StaffKind::WORKERS, 99);
    for (Staff* g : {a.get(), b.get()}) {
        staff_with(*g, 200);
        g->set_wage(50000);
    }
    for (int day = 1; day <= 40; ++day) {
        ASSERT_EQ(a->advance(1.0, 200, day * DAY), b->advance(1.0, 200, day * DAY)) << day;
    }
    EXPECT_EQ(a->count, b->count);
    // Without this the comparison above would also hold for two groups that nobody ever left.
    EXPECT_LT(a->count, 200);
}

// ---- warnings and strikes -------------------------------------------------------------------

struct SignalCounts {
    int warnings = 0, started = 0, ended = 0;
    Connection a, b, c;
    // The handlers keep this object's address, so it must stay where it was built and not be
    // copied or moved. Signals are counted from here on, so what happened to the group earlier
    // does not show.
    explicit SignalCounts(Staff& g)
        : a(g.strike_warning.connect([this] { ++warnings; })),
          b(g.strike_started.connect([this] { ++started; })),
          c(g.strike_ended.connect([this] { ++ended; })) {}
};

TEST_F(StaffTest, StrikeMachineStepByStep) {
    // Without elapsed time the mood stands still, so each row puts it at a fixed distance from
    // the threshold (0.2 at the market wage) with a given warning age and calm period.
    struct Row {
        const char* what;
        double mood, warned_at, calm_until, now;
        bool warning, strike;
        int warning_signals;
    };
    // A strike needs a warning at least 1440 minutes old and a calm period that is over, and both
    // edges count: at 5000 a warning from 3560 strikes and one from 3561 waits. A warned_at of -1
    // stands for no warning. The warning comes below 0.2 but is withdrawn only above a band of
    // about 0.1, so a mood of 0.29 changes nothing either way.
    const std::vector<Row> rows = {
        {"first dip warns", 0.19, -1.0, 0.0, 5000.0, true, false, 1},
        {"a day-old warning strikes", 0.19, 3560.0, 0.0, 5000.0, false, true, 0},
        {"a younger warning waits", 0.19, 3561.0, 0.0, 5000.0, true, false, 0},
        {"the calm period holds it back", 0.19, 0.0, 5001.0, 5000.0, true, false, 0},
        {"the calm period just over", 0.19, 0.0, 5000.0, 5000.0, false, true, 0},
        {"inside the band the warning stays", 0.29, 4000.0, 0.0, 5000.0, true, false, 0},
        {"inside the band no warning comes", 0.29, -1.0, 0.0, 5000.0, false, false, 0},
        {"well above withdraws it", 0.31, 4000.0, 0.0, 5000.0, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto g = group();
        // The wage memory of 1.0 matches the market wage, so no cut raises the threshold above
        // 0.2. The counter is connected after the restore, so a warning from the record is not
        // counted as a new one.
        g->apply_dict({{"count", 10},
                       {"satisfaction", row.mood},
                       {"warned_at", row.warned_at},
                       {"calm_until", row.calm_until},
                       {"wage_memory", 1.0}});
        SignalCounts seen(*g);
        g->advance(0.0, 10, row.now);
        EXPECT_EQ(g->is_warning(), row.warning);
        EXPECT_EQ(g->is_on_strike(), row.strike);
        EXPECT_EQ(seen.warnings, row.warning_signals);
        EXPECT_EQ(seen.started, row.strike ? 1 : 0);
        EXPECT_EQ(g->strikes, row.strike ? 1 : 0);
        if (row.strike) {
            EXPECT_DOUBLE_EQ(g->strike_until, row.now + DAY);
        }
    }
}

TEST_F(StaffTest, WithoutNeedOrPeopleNoWarningStands) {
    struct Row {
        std::int64_t count, need;
    };
    for (const Row& row : {Row{5, 0}, Row{0, 5}, Row{0, 0}}) {
        SCOPED_TRACE(row.count * 10 + row.need);
        auto g = group();
        g->apply_dict({{"count", row.count}, {"satisfaction", 0.0}, {"warned_at", 0.0}});
        SignalCounts seen(*g);
        // Mood 0 and a warning from minute 0 would lead to a strike on day 1, yet a need or a head
        // count of zero must drop the warning instead.
        for (int day = 1; day <= 3; ++day) g->advance(1.0, row.need, day * DAY);
        EXPECT_FALSE(g->is_warning());
        EXPECT_FALSE(g->is_on_strike());
        EXPECT_EQ(seen.warnings + seen.started, 0);
    }
}

TEST_F(StaffTest, AStrikeLastsADayFreezesTheGroupAndIsFollowedByCalm) {
    // A single driver is the loyal share, so nobody quits and the story stays exact.
    auto g = group();
    staff_with(*g, 1);
    g->set_wage(0);
    g->satisfaction = 0.1;
    SignalCounts seen(*g);

    // Wage 0 keeps the target at 0, and steps of a hundredth of a day hardly move the mood, so the
    // clock alone drives the story. A warning given at minute 0 has to count as a real one.
    g->advance(0.01, 1, 0.0);
    EXPECT_TRUE(g->is_warning());
    g->advance(0.01, 1, DAY - 1.0);
    EXPECT_FALSE(g->is_on_strike());
    g->advance(0.01, 1, DAY);
    ASSERT_TRUE(g->is_on_strike());
    EXPECT_EQ(seen.started, 1);
    EXPECT_EQ(g->running_allowed(), 0);
    EXPECT_FALSE(g->is_warning());

    // The whole record is compared, so mood, wage memory and monthly sums must all stand still
    // halfway through the strike, although half a day is passed in.
    const Json frozen = g->to_dict();
    EXPECT_EQ(g->advance(0.5, 1, 1.5 * DAY), 0);
    EXPECT_EQ(g->to_dict(), frozen);

    g->advance(0.5, 1, 2.0 * DAY);
    EXPECT_FALSE(g->is_on_strike());
    EXPECT_EQ(seen.ended, 1);
    // The end of a strike lifts the mood to at least 0.5, above any threshold, and calm lasts five
    // days from there: day 2 to day 7.
    EXPECT_GE(g->satisfaction, 0.5);
    EXPECT_DOUBLE_EQ(g->calm_until(), 7.0 * DAY);
    EXPECT_EQ(g->running_allowed(), 1);

    // Unhappy again at once: the warning may come during the calm period, the strike may not.
    g->advance(5.0, 1, 2.0 * DAY + 1.0);
    EXPECT_TRUE(g->is_warning());
    EXPECT_EQ(seen.warnings, 2);
    g->advance(0.01, 1, 7.0 * DAY - 1.0);
    EXPECT_FALSE(g->is_on_strike());
    g->advance(0.01, 1, 7.0 * DAY);
    EXPECT_TRUE(g->is_on_strike());
    EXPECT_EQ(g->strikes, 2);
}

TEST_F(StaffTest, AWageRiseBeforeTheNoticeRunsOutAvertsTheStrike) {
    auto g = group();
    staff_with(*g, 1);
    g->set_wage(0);
    g->satisfaction = 0.1;
    SignalCounts seen(*g);
    g->advance(0.01, 1, 0.0);
    ASSERT_TRUE(g->is_warning());

    g->set_wage(240000);
    // Ten days towards a target of 1.0 bring the mood to about 0.98, while the clock at 600 is
    // still inside the 1440 minutes of notice. The later call at day 2 shows that the withdrawn
    // warning leaves nothing behind to strike on.
    g->advance(10.0, 1, 600.0);
    EXPECT_FALSE(g->is_warning());
    g->advance(0.01, 1, 2.0 * DAY);
    EXPECT_FALSE(g->is_on_strike());
    EXPECT_EQ(seen.warnings, 1);
    EXPECT_EQ(seen.started, 0);
}

// ---- month close ----------------------------------------------------------------------------

TEST_F(StaffTest, MonthCloseAveragesByDays) {
    auto g = group();
    g->advance(10.0, 0, 10.0 * DAY);
    const double first = g->satisfaction;
    g->set_wage(150000);
    g->advance(20.0, 0, 30.0 * DAY);
    const double second = g->satisfaction;
    // Each advance adds its days times the wage and the mood it ended with: (120000 * 10 + 150000
    // * 20) / 30 = 140000. Closing also clears the sums, which the second close below relies on.
    g->close_month(2027, 3);

    ASSERT_EQ(g->history.size(), 1u);
    const StaffMonth& m = g->history.back();
    EXPECT_EQ(m.year, 2027);
    EXPECT_EQ(m.month, 3);
    EXPECT_EQ(m.wage, 140000);
    EXPECT_NEAR(m.satisfaction, (first * 10.0 + second * 20.0) / 30.0, 1e-12);

    // Nothing summed since: the month records the wage and mood as they stand.
    g->set_wage(90500);
    g->satisfaction = 0.4;
    g->close_month(2027, 4);
    // With no days summed there is nothing to divide by, so the current values are taken; the wage
    // is 91000 because set_wage rounded 90500 up.
    EXPECT_EQ(g->history.back(), (StaffMonth{2027, 4, 91000, 0.4}));
}

TEST_F(StaffTest, HistoryKeepsTheLatestTwoYears) {
    auto g = group();
    for (int i = 0; i < 30; ++i) g->close_month(2027 + i / 12, 1 + i % 12);
    // Thirty closes run from January 2027 to June 2029; the oldest six are dropped, so the history
    // starts at July 2027.
    ASSERT_EQ(g->history.size(), 24u);
    EXPECT_EQ(g->history.front().year, 2027);
    EXPECT_EQ(g->history.front().month, 7);
    EXPECT_EQ(g->history.back().month, 6);
}

// ---- save record ----------------------------------------------------------------------------

TEST(StaffList, OnlyListsAreLists) {
    EXPECT_EQ(Staff::_list(Json::array({1, 2})), Json::array({1, 2}));
    // An object or a string must not pass as a list, so that readers can loop over the result
    // without checking its type again.
    for (const Json& other : {Json(), Json(3), Json("x"), Json::object({{"a", 1}})})
        EXPECT_EQ(Staff::_list(other), Json::array()) << other.dump();
}

TEST_F(StaffTest, SaveRecordRoundTripsThroughText) {
    auto g = group(StaffKind::WORKERS);
    g->hire(4, 100.0);
    g->advance(0.7, 3, 300.0);
    g->hire(2, 400.0);
    // Far below the workers' market of 96000, so with the mood at 0.1 the next advance warns. The
    // last advance comes 200 minutes later, too soon for a strike, and puts fresh sums of the new
    // month into the record.
    g->set_wage(40000);
    g->satisfaction = 0.1;
    g->advance(0.3, 5, 500.0);  // warns
    g->quits = {12.5, 99.0};
    g->strikes = 3;
    g->close_month(2028, 2);
    g->advance(1.25, 5, 700.0);
    ASSERT_TRUE(g->is_warning());

    const Json saved = g->to_dict();
    auto text = parse_json(dump_json(saved));
    ASSERT_TRUE(text.has_value());
    // Another seed on purpose: the generator is not part of the record, so the two records must
    // match without it.
    auto restored = group(StaffKind::WORKERS, 1);
    restored->apply_dict(*text);
    EXPECT_EQ(restored->to_dict(), saved);
    EXPECT_EQ(restored->history, g->history);
    EXPECT_TRUE(restored->is_warning());
}

TEST_F(StaffTest, SaveRecordHasTheFieldsInOrder) {
    auto g = group();
    std::vector<std::string> keys;
    const Json saved = g->to_dict();
    for (const auto& item : saved.items()) keys.push_back(item.key());
    // The order is not alphabetical, so the test also needs a Json type that keeps fields as they
    // were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "count", "onboarding", "wage", "satisfaction",
                                              "strike_until", "strikes", "quits", "warned_at",
                                              "calm_until", "wage_memory", "history", "month_wage",
                                              "month_satisfaction", "month_weight"}));
}

TEST_F(StaffTest, LenientRestoreOfDamagedRecords) {
    struct Row {
        const char* what;
        Json record;
        std::int64_t count, wage;
        double mood;
        std::vector<double> onboarding;
    };
    // The group before each restore: 4 people, the market wage, mood 0.75.
    const std::vector<Row> rows = {
        {"older drivers' key", {{"drivers", 5}}, 5, 120000, 0.75, {}},
        {"count wins over the older key", {{"count", 3}, {"drivers", 9}}, 3, 120000, 0.75, {}},
        {"whole reals are whole numbers", {{"count", 7.0}, {"wage", 99000.0}}, 7, 99000, 0.75, {}},
        {"negative count", {{"count", -4}}, 0, 120000, 0.75, {}},
        {"count beyond reason", {{"count", 9e15}}, Staff::COUNT_MAX, 120000, 0.75, {}},
        {"count not a number", {{"count", "many"}}, 4, 120000, 0.75, {}},
        {"count beyond 64 bits", {{"count", 1e30}}, 4, 120000, 0.75, {}},
        {"wage off the step", {{"wage", 120500}}, 4, 121000, 0.75, {}},
        {"negative wage", {{"wage", -1}}, 4, 0, 0.75, {}},
        {"wage as text", {{"wage", "120000"}}, 4, 120000, 0.75, {}},
        {"mood above one", {{"satisfaction", 3}}, 4, 120000, 1.0, {}},
        {"mood below zero", {{"satisfaction", -2.5}}, 4, 120000, 0.0, {}},
        {"training not a list", {{"onboarding", 5}}, 4, 120000, 0.75, {}},
        {"odd training entries",
         {{"onboarding", {100, "x", nullptr, 200.5}}},
         4,
         120000,
         0.75,
         {100.0, 200.5}},
        {"more trainees than people",
         {{"count", 2}, {"onboarding", {100, 200, 300}}},
         2,
         120000,
         0.75,
         {100.0, 200.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto g = group();
        staff_with(*g, 4);
        // A value that cannot be read leaves the group's own in place, while one that can be read
        // is brought into range. So 9e15 becomes the head count limit, but 1e30 fits no 64-bit
        // number and the count stays 4. Text is not converted, even when it spells a number.
        g->apply_dict(row.record);
        EXPECT_EQ(g->count, row.count);
        EXPECT_EQ(g->wage, row.wage);
        EXPECT_DOUBLE_EQ(g->satisfaction, row.mood);
        EXPECT_EQ(g->onboarding, row.onboarding);
        // Holds because the training list is cut to the head count, keeping its first entries: 2
        // people with 100, 200 and 300 keep 100 and 200.
        EXPECT_GE(g->active(), 0);
    }
}

TEST_F(StaffTest, RestoreResetsMissingStrikeFieldsAndDerivesTheWageMemory) {
    auto g = group();
    staff_with(*g, 3);
    g->apply_dict({{"strike_until", 9000.0}, {"warned_at", 10.0}, {"strikes", 2}});
    ASSERT_TRUE(g->is_on_strike());

    // Unlike count and wage, strike fields absent from a record go back to their defaults, so an
    // earlier strike cannot survive a load. The missing wage memory is taken from the loaded wage,
    // 60000 / 120000 = 0.5, so the group does not see a fresh pay cut.
    g->apply_dict({{"wage", 60000}, {"quits", "none"}, {"month_weight", "x"}});
    EXPECT_FALSE(g->is_on_strike());
    EXPECT_FALSE(g->is_warning());
    EXPECT_EQ(g->strikes, 0);
    EXPECT_DOUBLE_EQ(g->calm_until(), 0.0);
    EXPECT_DOUBLE_EQ(g->wage_memory(), 0.5);
    EXPECT_TRUE(g->quits.empty());
    EXPECT_EQ(g->to_dict()["month_weight"], 0.0);
}

TEST_F(StaffTest, RestoreReadsHistoryRecordsLeniently) {
    // Entries that are not records are skipped, and a record with gaps gets defaults: year 0,
    // month 1, wage 0 and mood 0.
    Json months = Json::array(
        {1, {{"year", 2030}}, "x", {{"month", 4.0}, {"wage", 99000.0}, {"satisfaction", 0.5}}});
    auto g = group();
    // This month must be gone after the restore, since a loaded history replaces the old one
    // instead of adding to it.
    g->close_month(2027, 1);
    g->apply_dict({{"history", months}});
    EXPECT_EQ(g->history, (std::vector<StaffMonth>{{2030, 1, 0, 0.0}, {0, 4, 99000, 0.5}}));

    Json many = Json::array();
    for (int i = 1; i <= 30; ++i) many.push_back({{"year", 2000 + i}, {"month", 1}});
    g->apply_dict({{"history", many}});
    ASSERT_EQ(g->history.size(), 24u);
    // The years run from 2001 to 2030, and the latest 24 begin with 2007.
    EXPECT_EQ(g->history.front().year, 2007);

    g->apply_dict({{"history", {{"year", 1}}}});  // a record, not a list
    EXPECT_TRUE(g->history.empty());
}

TEST_F(StaffTest, RestoreKeepsTheKindAndTheGenerator) {
    auto g = group(StaffKind::MECHANICS, 42);
    const std::int64_t seed_state = g->rng.get_state();
    // The record's kind is ignored, so a group cannot turn into another. A rng_state is ignored as
    // well, whether it reads as a number or not.
    g->apply_dict({{"kind", "drivers"}, {"rng_state", "not a number"}, {"count", 2}});
    EXPECT_EQ(g->kind, StaffKind::MECHANICS);
    EXPECT_EQ(g->rng.get_state(), seed_state);
    g->apply_dict({{"rng_state", "12345"}});
    EXPECT_EQ(g->rng.get_state(), seed_state);
    EXPECT_FALSE(g->to_dict().contains("rng_state"));

    const Json before = g->to_dict();
    // Anything but a record is refused as a whole. It must not count as a record with every field
    // missing, which would reset the strike fields.
    for (const Json& junk : {Json(), Json(5), Json::array({1, 2}), Json("staff")}) {
        g->apply_dict(junk);
        EXPECT_EQ(g->to_dict(), before) << junk.dump();
    }
}
