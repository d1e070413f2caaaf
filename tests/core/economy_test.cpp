/*
 * Runs a simulated economy through its daily steps, month closings, events, wage research and save
 * records. The fixture resets it to January 2027 under a fixed seed sequence and collects the news
 * and events it announces, so a test can change public fields, step days and compare results
 * exactly. Warm-up history is already present after the reset, and the expected counts include it.
 * The later tests pass to_dict records, intact, damaged or of an older form, to apply_dict and
 * check which values are restored, limited, replaced or left alone.
 */
#include "core/economy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/balance.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/translation.h"
#include "support/scoped_language.h"
#include "support/scoped_seeds.h"

namespace {

// The lookup is dereferenced unchecked, so the id must exist in the table.
const Balance::EconomyEventRow& event(std::string_view id) {
    return *Balance::find_economy_events(id);
}

// Goes through text as a stored save would, so a number that loses digits or changes its kind on
// the way shows up in the comparison.
Json saved_through_text(const Json& record) { return *parse_json(dump_json(record)); }

// Every generator seeded "at random" gets the next number of a fixed sequence,
// so each test sees the same economy on every run.
class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The members are built before SetUp runs, so the fixed seeds are already in place for
        // this reset.
        economy.reset(2027, 1);
        news_seen = economy.news.connect([this](const NewsItem& item) { news.push_back(item); });
        events_seen = economy.event_happened.connect(
            [this](const Balance::EconomyEventRow& row) { fired.push_back(&row); });
    }
    void step(int days) {
        for (int d = 0; d < days; ++d) economy.advance_day();
    }

    Economy economy;
    // Set after the economy is made, so the sequence starts at the reset of SetUp.
    const test_support::ScopedSeeds seeds{1000};
    std::vector<NewsItem> news;
    // Addresses and not copies, so a test can tell whether the very row it passed in was
    // announced.
    std::vector<const Balance::EconomyEventRow*> fired;
    // Declared last and therefore destroyed first, before the vectors that the handlers write to
    // and before the economy itself.
    Connection news_seen, events_seen;
};

}  // namespace

TEST_F(EconomyTest, ResetWarmsUpAQuietYearBeforeTheStart) {
    // A separate economy, because the listeners must be connected before the reset to prove that
    // the warm-up is silent. The fixture connects its own only afterwards.
    Economy other;
    std::vector<NewsItem> quiet_news;
    Connection c = other.news.connect([&](const NewsItem& item) { quiet_news.push_back(item); });
    int quiet_events = 0;
    Connection e =
        other.event_happened.connect([&](const Balance::EconomyEventRow&) { ++quiet_events; });
    other.reset(2027, 1);

    // Exact comparisons: however the warm-up year went, play starts from the same output index and
    // wage level, and the day count starts at 0.
    EXPECT_EQ(other.gdp, 100.0);
    EXPECT_EQ(other.level, 120000.0);
    EXPECT_EQ(other.market_wage_of("drivers"), 120000.0);
    EXPECT_EQ(other.days(), 0);
    EXPECT_EQ(other.month_samples(), 0);
    EXPECT_TRUE(other.events.empty());
    EXPECT_TRUE(other.research.empty());
    EXPECT_TRUE(quiet_news.empty());
    EXPECT_EQ(quiet_events, 0);

    ASSERT_EQ(other.history.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(other.history[i].year, 2026);
        EXPECT_EQ(other.history[i].month, i + 1);
    }
    // The weekly points of the warm-up carry negative days, from -353 in steps of seven up to -353
    // + 7 * 50 = -3.
    ASSERT_EQ(other.gdp_weeks.size(), 51u);
    for (std::size_t i = 0; i < 51; ++i)
        EXPECT_EQ(other.gdp_weeks[i].day, -353 + 7 * static_cast<int>(i));

    // Quarters are exact in binary, so the remainder can be compared with zero without a
    // tolerance.
    EXPECT_EQ(std::fmod(other.base_rate, 0.25), 0.0);
    EXPECT_GE(other.base_rate, 0.25);
    EXPECT_LE(other.base_rate, 12.0);
    EXPECT_EQ(other.energy.history.size(), 12u);
}

TEST_F(EconomyTest, WarmUpMonthsRollBackIntoThePreviousYear) {
    struct Case {
        int year, month, first_year, first_month, last_year, last_month;
    };
    // The twelve warm-up months end just before the start month. A start in March 2027 covers
    // March 2026 to February 2027, and a January start ends in December of the year before.
    const Case cases[] = {
        {2027, 3, 2026, 3, 2027, 2}, {2027, 12, 2026, 12, 2027, 11}, {2030, 1, 2029, 1, 2029, 12}};
    for (const Case& c : cases) {
        economy.reset(c.year, c.month);
        EXPECT_EQ(economy.history.front().year, c.first_year);
        EXPECT_EQ(economy.history.front().month, c.first_month);
        EXPECT_EQ(economy.history.back().year, c.last_year);
        EXPECT_EQ(economy.history.back().month, c.last_month);
    }
}

TEST_F(EconomyTest, TheSeventhDayWritesTheFirstWeeklyPoint) {
    step(6);
    EXPECT_EQ(economy.gdp_weeks.size(), 51u);
    step(1);
    ASSERT_EQ(economy.gdp_weeks.size(), 52u);
    EXPECT_EQ(economy.gdp_weeks.back(), (GdpWeek{7, economy.gdp}));
    // Sixty more weeks would make 52 + 60 = 112 points, but the list is held at 104 and drops the
    // oldest.
    step(7 * 60);
    EXPECT_EQ(economy.gdp_weeks.size(), 104u);
}

TEST_F(EconomyTest, EventsApplyAtOnceAndAreAnnounced) {
    struct Case {
        const char* id;
        double rate_before, rate_after;
    };
    // The first two cases end exactly on the limits of the rate, 12.0 and 0.25. The tax cut shows
    // that an event may leave the rate alone.
    const Case cases[] = {{"CREDIT_CRISIS", 11.5, 12.0},
                          {"GOLD_FOUND", 0.5, 0.25},
                          {"STOCK_CRASH", 3.0, 3.75},
                          {"TAX_CUT", 2.0, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& row = event(c.id);
        news.clear();
        fired.clear();
        economy.base_rate = c.rate_before;
        // Read anew for each case, because the economy is not reset in between and the effects of
        // earlier events add up.
        const double growth = economy.growth, event_growth = economy.event_growth(),
                     level = economy.level;
        economy.trigger_event(row);
        EXPECT_EQ(economy.base_rate, c.rate_after);
        // Half of the event's growth takes hold at once, while the full amount goes into
        // event_growth.
        EXPECT_NEAR(economy.growth, growth + row.growth * 0.5, 1e-12);
        EXPECT_NEAR(economy.event_growth(), event_growth + row.growth, 1e-12);
        EXPECT_NEAR(economy.level, level * (1.0 + row.wage), 1e-6);
        EXPECT_EQ(economy.events.back(), (FiredEvent{economy.days(), &row}));
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0], &row);
        ASSERT_EQ(news.size(), 1u);  // the event's own news; no rate news
        EXPECT_EQ(news[0].title, "NEWS_" + std::string(c.id) + "_TITLE");
        EXPECT_EQ(news[0].body, "NEWS_" + std::string(c.id) + "_BODY");
        EXPECT_TRUE(news[0].args.empty());
        EXPECT_EQ(news[0].tone, row.good ? NewsTone::GOOD : NewsTone::BAD);
    }
}

TEST_F(EconomyTest, AnEventRowFromOutsideTheTableIsLoggedAsItsTableRow) {
    // A caller's copy dies with the caller; the log must not point at it.
    Balance::EconomyEventRow copy = event("TAX_CUT");
    economy.trigger_event(copy);
    ASSERT_EQ(economy.events.size(), 1u);
    // The log finds its row by id, so it points into the table although a local copy was passed
    // in.
    EXPECT_EQ(economy.events[0].event, &event("TAX_CUT"));
    Balance::EconomyEventRow unknown = copy;
    // With no table row for this id there is nothing lasting to point at, so the log stays at one
    // entry.
    unknown.id = "METEOR";
    economy.trigger_event(unknown);
    EXPECT_EQ(economy.events.size(), 1u);
    EXPECT_EQ(fired.size(), 2u);  // still announced
}

TEST_F(EconomyTest, EventEffectsHalveInNinetyDays) {
    economy.trigger_event(event("CREDIT_CRISIS"));
    economy.rng.set_state(4);  // a sequence without a further event in these 90 days
    const double g = economy.event_growth(), r = economy.event_rate();
    step(90);
    // A further event would add to the very sums being measured, so the halving can only be
    // checked when none fired.
    ASSERT_EQ(economy.events.size(), 1u) << "a further event fired; pick another state";
    EXPECT_NEAR(economy.event_growth(), g / 2, 1e-12);
    EXPECT_NEAR(economy.event_rate(), r / 2, 1e-12);
}

TEST_F(EconomyTest, LongRunKeepsWagesAndCycleWithinTheirBounds) {
    int wraps = 0;
    for (int day = 0; day < 365 * 20; ++day) {
        const double phase = economy.cycle_phase(), years = economy.cycle_years();
        economy.advance_day();
        // A phase lower than the day before means that a new cycle began. Only then may the cycle
        // length change.
        const bool wrapped = economy.cycle_phase() < phase;
        wraps += wrapped;
        if (!wrapped) {
            ASSERT_EQ(economy.cycle_years(), years);
        }
        ASSERT_GE(economy.cycle_years(), 4.0);
        ASSERT_LT(economy.cycle_years(), 8.0);
        // A day may end up to 3 percent under the floor of 1000, which makes 970 the hard limit.
        ASSERT_GE(economy.level, 1000.0 * 0.97);
        ASSERT_LE(std::abs(economy.kind_spread.workers), 0.05);
        ASSERT_LE(std::abs(economy.kind_spread.mechanics), 0.05);
        ASSERT_TRUE(std::isfinite(economy.gdp));
    }
    // A cycle lasts less than 8 years, so 20 years must contain at least two wraps whatever the
    // starting phase.
    EXPECT_GE(wraps, 2);
}

TEST_F(EconomyTest, WageLevelIsHeldAtItsFloor) {
    Json record = economy.to_dict();
    // Starts right on the floor, with a trend of 1.0 far beneath it. The count below then shows
    // that the floor was really reached, which the lower bound alone would not prove.
    record["level"] = 1000.0;
    record["wage_trend"] = 1.0;
    economy.apply_dict(record, 2027, 1);
    int at_floor = 0;
    for (int day = 0; day < 60; ++day) {
        economy.advance_day();
        ASSERT_GE(economy.level, 1000.0 * 0.97);
        at_floor += economy.level == 1000.0;
    }
    EXPECT_GT(at_floor, 0);
}

TEST_F(EconomyTest, MarketWagesFollowTheKindFactorsAndSpreads) {
    economy.kind_spread = {0.02, -0.01};
    // A wage is the level times the factor of its kind times one plus its spread: 120000 * 0.8 *
    // 1.02 = 97920. Drivers have neither factor nor spread, and an unknown kind also gets the
    // plain level.
    EXPECT_DOUBLE_EQ(economy.market_wage_of("workers"), 120000.0 * 0.8 * 1.02);
    EXPECT_DOUBLE_EQ(economy.market_wage_of("mechanics"), 120000.0 * 0.95 * 0.99);
    EXPECT_EQ(economy.market_wage_of("cleaners"), economy.level);
    EXPECT_EQ(economy.market_wage("drivers"), economy.level);
}

TEST_F(EconomyTest, MonthCloseMovesTheBaseRateByAtMostHalfAPoint) {
    struct Case {
        double growth, rate_before, rate_after;
        const char* title;  // nullptr: no news
        const char* old_text;
        const char* new_text;
    };
    // The targets fit 5 - 80 * growth, so growth of 0.025 gives 5 - 2 = 3.0. The rate moves
    // towards its target by at most 0.5 and stays on quarters from 0.25 to 12.0. In the last case
    // a half point would give 12.25, so the cap decides.
    const Case cases[] = {
        {0.025, 3.0, 3.0, nullptr, "", ""},                              // target equals the rate
        {0.0, 3.0, 3.5, "NEWS_RATE_UP_TITLE", "3.0%", "3.5%"},           // target 5.0
        {0.05, 3.0, 2.5, "NEWS_RATE_DOWN_TITLE", "3.0%", "2.5%"},        // target 1.0
        {0.028125, 3.0, 2.75, "NEWS_RATE_DOWN_TITLE", "3.0%", "2.75%"},  // target 2.75
        {0.06125, 0.5, 0.25, "NEWS_RATE_DOWN_TITLE", "0.5%",
         "0.25%"},  // target 0.1 snaps to 0, clamps to 0.25
        {0.06125, 0.25, 0.25, nullptr, "", ""},
        {-0.5, 11.75, 12.0, "NEWS_RATE_UP_TITLE", "11.75%", "12.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.growth);
        news.clear();
        // Set right before the closing, with no daily step in between that could change the
        // growth.
        economy.growth = c.growth;
        economy.base_rate = c.rate_before;
        economy.close_month(2027, 1);
        EXPECT_EQ(economy.base_rate, c.rate_after);
        // The month's entry records the rate after the move, not the one that applied during the
        // month.
        EXPECT_EQ(economy.history.back().rate, c.rate_after);
        if (!c.title) {
            EXPECT_TRUE(news.empty());
            continue;
        }
        ASSERT_EQ(news.size(), 1u);
        EXPECT_EQ(news[0].title, c.title);
        EXPECT_EQ(news[0].body, "NEWS_RATE_BODY");
        EXPECT_EQ(news[0].args, (std::vector<TextArg>{c.old_text, c.new_text}));
        // A higher rate is bad news and a lower one good; an unchanged rate was already handled
        // above and sends none.
        EXPECT_EQ(news[0].tone, c.rate_after > c.rate_before ? NewsTone::BAD : NewsTone::GOOD);
    }
}

TEST_F(EconomyTest, MonthEntriesHoldTheMeanMarketWages) {
    economy.kind_spread = {0.01, -0.02};
    economy.close_month(2027, 1);  // no daily step this month: today's wages
    const EconomyMonth quiet = economy.history.back();
    EXPECT_EQ(quiet.drivers, 120000);
    EXPECT_EQ(quiet.workers, std::llround(120000 * 0.8 * 1.01));
    EXPECT_EQ(quiet.mechanics, std::llround(120000 * 0.95 * 0.98));
    EXPECT_EQ(economy.last_published(), 120000);
    EXPECT_EQ(economy.last_published("workers"), quiet.workers);
    EXPECT_EQ(economy.last_published("mechanics"), quiet.mechanics);
    // An unknown kind has no published wage and gives 0, unlike market_wage_of, which falls back
    // to the level.
    EXPECT_EQ(economy.last_published("cleaners"), 0);

    double sum = 0.0;
    for (int day = 0; day < 4; ++day) {
        economy.advance_day();
        // Added after the step, because the economy's own samples are taken from the wages at the
        // end of the day.
        sum += economy.market_wage_of("mechanics");
    }
    economy.close_month(2027, 2);
    EXPECT_EQ(economy.history.back().mechanics, std::llround(sum / 4));
    // Closing also clears the samples and sums; otherwise this month's wages would leak into the
    // next mean.
    EXPECT_EQ(economy.month_samples(), 0);
    EXPECT_EQ(economy.month_sum("drivers"), 0.0);
}

TEST_F(EconomyTest, HistoryKeepsTwoYears) {
    const EconomyMonth second = economy.history[1];
    // Twelve warm-up months plus 13 make 25 entries, one over the limit of 24. Only the oldest
    // goes, and the former second entry becomes the first.
    for (int i = 0; i < 13; ++i) economy.close_month(2027, 1 + i % 12);
    ASSERT_EQ(economy.history.size(), 24u);
    EXPECT_EQ(economy.history.front(), second);
    economy.history.clear();
    // An empty history gives 0 and is not an error.
    EXPECT_EQ(economy.last_published(), 0);
}

TEST_F(EconomyTest, ResearchRoundsToThousandsAndKeepsTwelve) {
    economy.level = 123456.7;
    economy.kind_spread = {};
    const WageResearch snapshot = economy.do_research(90.0);
    // Rounded to the nearest thousand after the kind factor: workers get 123456.7 * 0.8 =
    // 98765.36, so 99000, and mechanics 117283.9, so 117000.
    EXPECT_EQ(snapshot, (WageResearch{90.0, 123000, 99000, 117000}));
    EXPECT_EQ(economy.last_research(), snapshot);
    for (int i = 1; i <= 12; ++i) economy.do_research(90.0 + i);
    // The snapshot at 90 and the twelve after it make 13, so the one at 90 has been dropped and
    // the list starts at 91.
    ASSERT_EQ(economy.research.size(), 12u);
    EXPECT_EQ(economy.research.front().minutes, 91.0);
    EXPECT_EQ(economy.last_research()->minutes, 102.0);
    economy.research.clear();
    EXPECT_FALSE(economy.last_research());
}

TEST_F(EconomyTest, OutputChangeComparesWithAYearBefore) {
    struct Case {
        int points;
        double expected;  // with gdp 120 and weekly values 1, 2, 3, ...
    };
    // With fewer than two points there is nothing to compare and the current growth is returned.
    // Otherwise the base is the point 52 before the newest, or the oldest if there are fewer. With
    // 60 points that is index 59 - 52 = 7, whose value is 8.
    const Case cases[] = {
        {0, 0.031}, {1, 0.031}, {2, 120.0 / 1 - 1}, {53, 120.0 / 1 - 1}, {60, 120.0 / 8 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        economy.growth = 0.031;
        economy.gdp = 120.0;
        economy.gdp_weeks.clear();
        for (int i = 0; i < c.points; ++i) economy.gdp_weeks.push_back({i * 7, i + 1.0});
        EXPECT_DOUBLE_EQ(economy.gdp_change_year(), c.expected);
    }
}

TEST_F(EconomyTest, RatesAreWrittenWithOneOrTwoDecimals) {
    struct Case {
        const char* locale;
        double rate;
        const char* text;
    };
    // One decimal is always written and a second only when needed, so 3.0 keeps its zero and 3.25
    // both digits. The decimal sign follows the language, and "hu_HU" formats like "hu".
    const Case cases[] = {{"en", 3.0, "3.0%"},   {"en", 3.25, "3.25%"}, {"en", 0.5, "0.5%"},
                          {"en", 12.0, "12.0%"}, {"en", 3.4, "3.4%"},   {"en", 2.5, "2.5%"},
                          {"en", 2.75, "2.75%"}, {"en", 0.0, "0.0%"},   {"hu_HU", 3.0, "3,0%"},
                          {"hu", 3.25, "3,25%"}};
    for (const Case& c : cases) {
        const LocaleFormat format = test_support::shipped_table(c.locale).formats();
        EXPECT_EQ(Economy::format_rate(c.rate, format), c.text) << c.locale << " " << c.rate;
    }
}

TEST_F(EconomyTest, SaveRecordRoundTripsIntoAFreshGame) {
    // The extra 11 days leave a half-filled month, and the research and the event fill the
    // remaining lists, so the record has no part that is merely at its starting value.
    step(200);
    economy.close_month(2027, 7);
    step(11);
    economy.do_research(5000.0);
    economy.trigger_event(event("ENERGY_CRISIS"));
    const Json saved = economy.to_dict();

    Economy loaded;
    // This reset takes a later seed of the sequence, so the new economy has a history of its own
    // that the load must replace completely.
    loaded.reset(2027, 1);
    loaded.apply_dict(saved_through_text(saved), 2027, 8);
    EXPECT_EQ(loaded.to_dict(), saved);
    EXPECT_EQ(loaded.level, economy.level);
    EXPECT_EQ(loaded.kind_spread, economy.kind_spread);
    EXPECT_EQ(loaded.history, economy.history);
    EXPECT_EQ(loaded.gdp_weeks, economy.gdp_weeks);
    EXPECT_EQ(loaded.research, economy.research);
    EXPECT_EQ(loaded.events, economy.events);
    EXPECT_EQ(loaded.days(), economy.days());
    EXPECT_EQ(loaded.month_sum("workers"), economy.month_sum("workers"));
    EXPECT_EQ(loaded.energy.prices, economy.energy.prices);
}

TEST_F(EconomyTest, ALoadedGameContinuesTheSameDraws) {
    step(50);
    const Json saved = saved_through_text(economy.to_dict());
    // The original plays on from the moment of the save, and the loaded copy below plays the same
    // 300 days. They can only agree if the record holds all state that affects a daily step,
    // including the generator.
    step(300);

    Economy loaded;
    loaded.reset(2027, 1);
    loaded.apply_dict(saved, 2027, 3);
    for (int d = 0; d < 300; ++d) loaded.advance_day();
    EXPECT_EQ(loaded.to_dict(), economy.to_dict());
}

TEST_F(EconomyTest, SavedMonthEntriesAreNormalised) {
    Json record = economy.to_dict();
    record["base_rate"] = 4.5;
    // Gaps are filled from what is there: a missing rate takes the record's base rate, and missing
    // wages follow the drivers' wage, 100000 * 0.8 = 80000 and 100000 * 0.95 = 95000. The entry
    // that is not an object is skipped, month 15 becomes 12 and a missing year 0.
    record["history"] =
        Json::array({Json{{"year", 2026.0}, {"month", 3.0}, {"wage", 100000.0}}, "junk",
                     Json{{"wage", 50000}, {"workers", 41000}, {"rate", 2.0}, {"month", 15}}});
    economy.apply_dict(record, 2027, 1);
    ASSERT_EQ(economy.history.size(), 2u);
    EXPECT_EQ(economy.history[0], (EconomyMonth{2026, 3, 4.5, 100000, 80000, 95000}));
    EXPECT_EQ(economy.history[1], (EconomyMonth{0, 12, 2.0, 50000, 41000, 47500}));
    // Written back in whole numbers and in the entry's own key order.
    EXPECT_EQ(
        dump_json(economy.to_dict()["history"][0]),
        R"({"year":2026,"month":3,"rate":4.5,"wage":100000,"workers":80000,"mechanics":95000})");
}

TEST_F(EconomyTest, DamagedSaveValuesAreReadLeniently) {
    struct Case {
        const char* key;
        Json value;
        double (*read)(const Economy&);
        double expected;  // NAN: the value the economy had before the load
    };
    const auto growth = [](const Economy& e) { return e.growth; };
    const auto rate = [](const Economy& e) { return e.base_rate; };
    const auto level = [](const Economy& e) { return e.level; };
    const auto gdp = [](const Economy& e) { return e.gdp; };
    const auto years = [](const Economy& e) { return e.cycle_years(); };
    const auto workers = [](const Economy& e) { return e.kind_spread.workers; };
    const auto samples = [](const Economy& e) { return static_cast<double>(e.month_samples()); };
    // A number out of range is moved to the nearest limit, and a rate of 3.3 also to the nearest
    // quarter. A value of the wrong kind leaves the economy as it was, and so does a negative
    // output index.
    const Case cases[] = {
        {"growth", 5.0, growth, 0.5},
        {"growth", -3.0, growth, -0.5},
        {"growth", "fast", growth, NAN},
        {"base_rate", 0.1, rate, 0.25},
        {"base_rate", 99.0, rate, 12.0},
        {"base_rate", 3.3, rate, 3.25},
        {"level", -5.0, level, 1000.0},
        {"level", nullptr, level, NAN},
        {"gdp", -1.0, gdp, NAN},
        {"gdp", "big", gdp, NAN},
        {"cycle_years", 0.0, years, 4.0},
        {"kind_spread", Json{{"workers", 0.5}}, workers, 0.05},
        {"kind_spread", "wide", workers, NAN},
        {"month_samples", -4, samples, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // Set to values other than zero, so that keeping the old spread can be told apart from
        // clearing it.
        economy.kind_spread = {0.01, 0.02};
        Json record = economy.to_dict();
        record[c.key] = c.value;
        const double before = c.read(economy);
        economy.apply_dict(record, 2027, 1);
        EXPECT_EQ(c.read(economy), std::isnan(c.expected) ? before : c.expected);
    }

    Json record = economy.to_dict();
    record["growth"] = -3.0;
    record["event_growth"] = -40.0;  // would drag growth far below -100 % a year
    economy.apply_dict(record, 2027, 1);
    step(400);
    EXPECT_TRUE(std::isfinite(economy.gdp));
    EXPECT_GT(economy.gdp, 0.0);
}

TEST_F(EconomyTest, RecordPartsMissingOrOfTheWrongKind) {
    step(20);
    Json record = economy.to_dict();
    record.erase("kind_spread");
    record["month_sums"] = "lost";
    record["research"] = "none";
    record["events"] = Json::array({1, Json{{"day", 3}, {"id", "TAX_CUT"}}});
    record["gdp_weeks"] = Json::array({Json{{"day", 7}}, Json{{"gdp", 101.5}}});
    // Set after the record was taken, so the zeros expected below can only come from the load. A
    // missing section clears the spreads, whereas one of the wrong kind keeps them.
    economy.kind_spread = {0.03, 0.03};
    economy.apply_dict(record, 2027, 1);
    EXPECT_EQ(economy.kind_spread, (Economy::KindSpread{0.0, 0.0}));
    EXPECT_EQ(economy.month_sum("drivers"), 0.0);
    EXPECT_EQ(economy.month_samples(), 20);
    EXPECT_TRUE(economy.research.empty());
    // The bare number 1 is skipped without losing the valid event after it.
    EXPECT_EQ(economy.events, (std::vector<FiredEvent>{{3, &event("TAX_CUT")}}));
    // A point without its output value has nothing to chart; one without a day sits at day 0.
    EXPECT_EQ(economy.gdp_weeks, (std::vector<GdpWeek>{{0, 101.5}}));
}

TEST_F(EconomyTest, OnlyADecimalRngStateIsRestored) {
    struct Case {
        Json state;
        bool restored;
    };
    // The state must be text holding a whole decimal number. The number 42 is refused although the
    // text "42" is accepted.
    const Case cases[] = {
        {"-1234567890123", true}, {"42", true}, {"abc", false}, {"4.2", false}, {42, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.dump());
        Json record = economy.to_dict();
        record["rng_state"] = c.state;
        // A marker set after the record was made. If it is still there after the load, the
        // generator was left untouched.
        economy.rng.set_state(777);
        economy.apply_dict(record, 2027, 1);
        if (c.restored)
            EXPECT_EQ(economy.rng.state_text(), c.state.get<std::string>());
        else
            EXPECT_EQ(economy.rng.get_state(), 777);
    }
}

TEST_F(EconomyTest, AMissingEnergySectionIsWarmedUpToTheLoadedDate) {
    Json record = economy.to_dict();
    record.erase("energy");
    record["growth"] = 0.04;
    // Neither economy was reset, so the energy history can only come from the load. Twelve months
    // before May 2028 run from May 2027 to April 2028.
    Economy a, b;
    a.apply_dict(record, 2028, 5);
    b.apply_dict(record, 2028, 5);
    ASSERT_EQ(a.energy.history.size(), 12u);
    EXPECT_EQ(a.energy.history.front().year, 2027);
    EXPECT_EQ(a.energy.history.front().month, 5);
    EXPECT_EQ(a.energy.history.back().month, 4);
    // Seeded from the restored economy generator, so every load draws alike.
    EXPECT_EQ(a.energy.to_dict(), b.energy.to_dict());
    // Seeding the energy prices must also leave both economy generators in the same state, or the
    // two games would drift apart later.
    EXPECT_EQ(a.rng.get_state(), b.rng.get_state());
}

TEST_F(EconomyTest, OlderRecordWithoutOutputIndex) {
    struct Case {
        Json market_wage;
        double level;
    };
    // The level comes from the old "market_wage": 0 and negative values are raised to the floor of
    // 1000, while a missing or unreadable one gives the usual 120000.
    const Case cases[] = {{150000.0, 150000.0},
                          {Json(), 120000.0},
                          {0.0, 1000.0},
                          {-5000.0, 1000.0},
                          {"x", 120000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.market_wage.dump());
        Json old = Json::object();
        if (!c.market_wage.is_null()) old["market_wage"] = c.market_wage;
        economy.apply_dict(old, 2027, 4);
        EXPECT_EQ(economy.level, c.level);
        EXPECT_EQ(economy.gdp, 100.0);
        EXPECT_EQ(economy.days(), 0);
        ASSERT_EQ(economy.history.size(), 12u);  // the warmed-up year before the loaded date
        EXPECT_EQ(economy.history.back().month, 3);
        EXPECT_EQ(economy.gdp_weeks.front().day, -353);
    }
}

TEST_F(EconomyTest, OlderRecordKeepsItsDaysAndWageHistory) {
    // A constant seed makes both resets alike, so the trend's scaling shows.
    Rng::set_seed_source([] { return 4242u; });
    // A plain reset to the same date, used as the reference for what the load has to fill in
    // itself.
    Economy fresh;
    fresh.reset(2027, 6);
    const Json old{
        {"market_wage", 150000.0},
        {"days", 40},
        {"history", Json::array({Json{{"year", 2027}, {"month", 5}, {"wage", 100000.0}}, "bad"})}};
    economy.apply_dict(saved_through_text(old), 2027, 6);
    EXPECT_EQ(economy.level, 150000.0);
    // The trend is scaled along with the level: 150000 / 120000 = 1.25.
    EXPECT_DOUBLE_EQ(economy.wage_trend(), fresh.wage_trend() * 1.25);
    EXPECT_EQ(economy.days(), 40);
    // The warmed-up points move with the saved day count, so they still end just before the
    // present: -353 + 40 = -313 and -3 + 40 = 37.
    EXPECT_EQ(economy.gdp_weeks.front().day, -313);
    EXPECT_EQ(economy.gdp_weeks.back().day, 37);
    // The saved history replaces the twelve warmed-up months even though only one of its entries
    // is usable.
    ASSERT_EQ(economy.history.size(), 1u);
    EXPECT_EQ(economy.history[0], (EconomyMonth{2027, 5, economy.base_rate, 100000, 80000, 95000}));
    EXPECT_EQ(economy.base_rate, fresh.base_rate);
    EXPECT_EQ(economy.energy.to_dict(), fresh.energy.to_dict());
}
