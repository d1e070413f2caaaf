/*
 * Checks how the game state turns its values into text and how it survives saving and loading. The
 * text tests run on a small table of formats, the others on the plain fixture. The save tests feed
 * apply_dict sections that are empty, older, damaged or at the edge of the number range, then read
 * the fields back; several go on to charge, earn or advance the clock, because a value that loads
 * well must also bear the next change. Others compare to_dict before and after a load, which needs
 * saving and reading to agree on ranges and defaults.
 */
#include <algorithm>
#include <limits>

#include "core/balance.h"
#include "platform/translation.h"
#include "support/game_state_fixture.h"
#include "support/scoped_language.h"

namespace {

// A small translation table, so the tests see the formats rather than the keys.
class GameStateText : public GameStateFixture {
protected:
    // The language member is built with the fixture object, before SetUp runs, so its table is
    // ready to be filled here. Texts left out matter too: MONTH_4 is missing on purpose for the
    // date test, which expects the key itself in its place.
    void SetUp() override {
        GameStateFixture::SetUp();
        Translation& t = language.table();
        t.set_text("MONEY_FORMAT", "%s Ft");
        t.set_text("TIME_DAYS_HOURS", "%d d %d h");
        t.set_text("TIME_DAYS", "%d d");
        t.set_text("TIME_HOURS", "%d h");
        t.set_text("TIME_MINUTES", "%d min");
        t.set_text("DATE_FORMAT", "{day} {month} {year}");
        t.set_text("MONTH_SHORT_1", "Jan");
        t.set_text("MONTH_3", "March");
        t.set_locale_name("en_GB");
    }

    // As a member it outlives the test body and TearDown, so the table stays in force for the
    // whole test.
    const test_support::ScopedLanguage language;
};

}  // namespace

TEST_F(GameStateText, MoneyIsGroupedByLocale) {
    EXPECT_EQ(state->format_money(-1234567), "-1,234,567 Ft");
    EXPECT_EQ(state->format_money(999), "999 Ft");
    EXPECT_EQ(state->format_money(1000), "1,000 Ft");
    EXPECT_EQ(state->format_money(90000), "90,000 Ft");
    EXPECT_EQ(state->format_money(-12345), "-12,345 Ft");
    EXPECT_EQ(state->format_money(123456), "123,456 Ft");
    EXPECT_EQ(state->format_money(0), "0 Ft");
    // The smallest 64-bit number has no positive counterpart, so a formatter that simply negated
    // it would overflow.
    EXPECT_EQ(state->format_money(std::numeric_limits<std::int64_t>::min()),
              "-9,223,372,036,854,775,808 Ft");
    EXPECT_EQ(state->format_signed_money(0), "0 Ft");
    EXPECT_EQ(state->format_signed_money(5), "+5 Ft");
    EXPECT_EQ(state->format_signed_money(-5), "-5 Ft");
    // From here to the end of the test this table takes the place of the fixture's, and the
    // grouping changes from commas to spaces with it.
    const test_support::ScopedLanguage hungarian(test_support::shipped_table("hu_HU"));
    EXPECT_EQ(state->format_money(-1234567), "-1 234 567 Ft");
    EXPECT_EQ(state->format_signed_money(1000), "+1 000 Ft");
}

// Part minutes round up, so 59.2 becomes 60 and reads as one hour, and nothing reads as less than
// one minute, not even a negative time. From an hour on the minutes are dropped, so 90 is still "1
// h".
TEST_F(GameStateText, Durations) {
    struct Case {
        double minutes;
        const char* text;
    };
    const Case cases[] = {{0, "1 min"},      {59.2, "1 h"},  {90, "1 h"},     {1440, "1 d"},
                          {1500, "1 d 1 h"}, {-30, "1 min"}, {12.5, "13 min"}};
    for (const Case& c : cases) EXPECT_EQ(state->format_duration(c.minutes), c.text) << c.minutes;
}

TEST_F(GameStateText, DatesAndClock) {
    EXPECT_EQ(state->format_date_at(0), "1 Jan 2027");
    // The clock text steps in tens of minutes and rounds down, so 06:17 reads as 06:10.
    advance_to_minute(6 * 60 + 17);
    EXPECT_EQ(state->format_clock(), "1 Jan 2027 06:10");
    EXPECT_EQ(state->month_name(3), "March");
    EXPECT_EQ(state->month_name(4), "MONTH_4");
}

using GameStateNews = GameStateFixture;

// The forty-first item pushes out the oldest, T0, and the unread count stays at the forty still in
// the list. Each item is stamped with the game clock as it is added, which replaces the 5.0 it
// came with.
TEST_F(GameStateNews, KeepsFortyAndCountsUnread) {
    advance_to_minute(1234.5);
    for (int i = 0; i < 41; ++i) {
        NewsItem item;
        item.title = "T" + std::to_string(i);
        item.minutes = 5.0;  // a producer's time is not the clock's
        state->add_news(item);
    }
    ASSERT_EQ(state->news.size(), 40u);
    EXPECT_EQ(state->news.front().title, "T1");
    EXPECT_EQ(state->unread_news, 40);
    EXPECT_EQ(state->news.back().minutes, 1234.5);
    state->mark_news_read();
    EXPECT_EQ(state->unread_news, 0);
}

using GameStateSave = GameStateFixture;

TEST_F(GameStateSave, EmptySectionGivesAFreshGame) {
    state->apply_dict(Json::object());
    EXPECT_EQ(state->difficulty, 1);
    EXPECT_EQ(state->mode, "free");
    EXPECT_EQ(state->game_minutes, 360.0);
    EXPECT_EQ(state->money, Balance::START_MONEY);
    EXPECT_TRUE(state->history.empty());
    EXPECT_TRUE(state->news.empty());
    EXPECT_EQ(state->loan(), 0);
}

// An older section has a bare loan figure in place of a banks record. The entry 5 is not an object
// and is dropped, and the unread count of 99 is then held to the three items left. Arguments that
// are not a list read as none, and a missing tone reads as INFO.
TEST_F(GameStateSave, LegacyLoanAndUnreadClamp) {
    Json data = Json::parse(R"({"loan": 250000.0, "unread_news": 99,
        "news": [{"title": "A"}, {"title": "B", "args": "x"}, 5, {"title": "C"}]})");
    state->apply_dict(data);
    EXPECT_EQ(state->loan(), 250000);
    ASSERT_EQ(state->news.size(), 3u);
    EXPECT_EQ(state->unread_news, 3);
    EXPECT_TRUE(state->news[1].args.empty());
    EXPECT_EQ(state->news[1].tone, NewsTone::INFO);
}

// A save without a banks record whose last months each earned a thousand
// trillion in passes: the offers drawn from those results on loading went
// beyond what a saved offer may hold, and the next save read them back as
// offers of nothing.
TEST_F(GameStateSave, OffersDrawnFromAHugeResultSurviveTheNextSave) {
    Json history = Json::array();
    for (int month = 1; month <= 3; ++month)
        history.push_back({{"year", 2027}, {"month", month}, {"income", {{"passes", 1e15}}}});
    // The text "2" is no banks record, so the offers are drawn from the three months of history
    // that load with it.
    state->apply_dict(Json{{"banking", "2"}, {"money", 17556510}, {"history", std::move(history)}});
    ASSERT_FALSE(state->banking.offers.empty());
    const Json written = state->to_dict();
    state->apply_dict(written);
    EXPECT_EQ(state->to_dict()["banking"], written["banking"]);
    for (const LoanOffer& offer : state->banking.offers) {
        EXPECT_GT(offer.max_amount, 0) << offer.bank;
        EXPECT_LE(offer.max_amount, SavedRange::MONEY) << offer.bank;
    }
}

// The banks renew their offers while an older or offer-less section is read,
// and a renewal may run a promotion; its news must not join the loaded list,
// or a loaded game would show an item it never had.
TEST_F(GameStateSave, NewsTheBanksPostWhileRestoringIsDropped) {
    // Searches for a generator state whose renewal posts news, since the rest of the test proves
    // nothing without a promotion. The list is cleared on each try so that an earlier item cannot
    // be taken for a new one.
    std::int64_t promo_seed = 0;
    for (std::int64_t seed = 1; seed < 2000 && promo_seed == 0; ++seed) {
        state->news.clear();
        state->banking.rng.set_state(seed);
        state->banking.refresh_offers();
        if (!state->news.empty()) promo_seed = seed;
    }
    ASSERT_NE(promo_seed, 0);
    const Json saved_news = Json::parse(R"([{"title": "SAVED", "minutes": 500.0}])");
    const auto has_promo = [this] {
        const auto& offers = state->banking.offers;
        return std::any_of(offers.begin(), offers.end(),
                           [](const LoanOffer& o) { return o.promo; });
    };

    Json banks = state->banking.to_dict();
    // Empty offers force a renewal while reading, and the saved state makes that renewal draw the
    // promotion found above.
    banks["offers"] = Json::array();
    banks["rng_state"] = std::to_string(promo_seed);
    state->apply_dict(Json{{"banking", banks}, {"news", saved_news}, {"unread_news", 1}});
    EXPECT_TRUE(has_promo()) << "the offers were renewed while reading";
    ASSERT_EQ(state->news.size(), 1u);
    EXPECT_EQ(state->news[0].title, "SAVED");
    EXPECT_EQ(state->unread_news, 1);

    // The older form has no banks record and so no generator state, which means the renewal draws
    // from the state the game holds at that moment. The section also lacks an unread count, so
    // that reads as 0.
    state->banking.rng.set_state(promo_seed);
    state->apply_dict(Json{{"loan", 1000}, {"news", saved_news}});  // the older form
    EXPECT_TRUE(has_promo());
    ASSERT_EQ(state->news.size(), 1u);
    EXPECT_EQ(state->news[0].title, "SAVED");
    EXPECT_EQ(state->unread_news, 0);
}

// Of the six entries two remain: the 0 is raised to the lowest factor and the 5.0 lowered to the
// highest. Since the parts multiply, a factor of 0 let through would make the acceptable price 0,
// which the last check rules out.
TEST_F(GameStateSave, LoadedPricesAndFarePartsAreKeptInRange) {
    Json data = Json::parse(R"({"ticket_price": -500, "pass_price": 1e9,
        "fare_parts": [{"key": "FARE_ECONOMY", "value": 0}, {"key": "FARE_STOPS", "value": "x"},
                       {"key": "FARE_FUEL"}, {"key": "FARE_WAITING", "value": 5.0},
                       {"key": "FARE_WEATHER", "value": 1.1}, 7]})");
    state->apply_dict(data);
    EXPECT_EQ(state->ticket_price, Balance::TICKET_PRICE_MIN);
    EXPECT_EQ(state->pass_price, Balance::PASS_PRICE_MAX);
    EXPECT_EQ(state->fare_parts,
              (std::vector<FarePart>{{FareFactor::ECONOMY, Balance::FARE_FACTOR_MIN},
                                     {FareFactor::WAITING, Balance::FARE_FACTOR_MAX}}));
    EXPECT_GT(state->acceptable_price(), 0.0);
}

TEST_F(GameStateSave, ApplyAnnouncesButKeepsTheSpeed) {
    int scale_signals = 0, money_signals = 0;
    auto a = state->time_scale_changed.connect([&](double) { ++scale_signals; });
    auto b = state->money_changed.connect([&](std::int64_t) { ++money_signals; });
    state->apply_dict(Json{{"money", 42}, {"bankrupt", true}});
    EXPECT_EQ(scale_signals, 0);
    EXPECT_EQ(money_signals, 1);
    EXPECT_TRUE(state->is_bankrupt);
    EXPECT_EQ(state->time_scale, 1.0);
}

// The game is moved away from its defaults before saving, because a field that was never written
// would otherwise match by chance. Three closed months fill the history, and the extra 777 minutes
// stop the clock in the middle of a day.
TEST_F(GameStateSave, PlayedStateRoundTripsIntoAFreshReset) {
    state->reset(2);
    state->mode = "campaign";
    state->mission_id = "first_line";
    state->set_ticket_price(420);
    state->set_pass_price(11000);
    state->fare_parts = {{FareFactor::ECONOMY, 1.1}, {FareFactor::FUEL, 0.9}};
    state->satisfaction = 0.6;
    state->satisfaction_weeks = {{7, 0.6}, {14, 0.55}};
    for (int month = 2; month <= 4; ++month) {
        state->collect_fares(37);
        state->charge(1000, "wages", "drivers");
        state->receive_loan(500);
        advance_to_minute(GameState::minutes_at_date(2027, month) + 777.0);
    }
    NewsItem item;
    item.title = "X";
    item.body = "Y";
    item.args = {1, "two", 3.5};
    item.title_args = {"Bank"};
    item.tone = NewsTone::GOOD;
    state->add_news(item);
    const Json saved = parse_json(dump_json(state->to_dict())).value();

    // A folder of its own keeps the second profile apart from the fixture's.
    Profile other_profile(folder / "other");
    GameState other(other_profile);
    other.apply_dict(saved);
    EXPECT_EQ(dump_json(other.to_dict()), dump_json(state->to_dict()));
    EXPECT_EQ(other.get_days_elapsed(), other._last_economy_day);
    // The records come back as they were, not only their text.
    EXPECT_EQ(other.satisfaction_weeks, state->satisfaction_weeks);
    EXPECT_EQ(other.fare_parts, state->fare_parts);
    EXPECT_EQ(other.news, state->news);
}

// Hand-edited saves: each record carries a figure at the edge of what JSON
// can hold, and the game must play on from it without wrapping round.
TEST_F(GameStateText, FarOffNewsAndResearchTimesStillReadAsDates) {
    // The times are held to SavedRange::MINUTES on loading, so both far-off dates equal the date
    // at that limit. The year is cut out as the last word of the text, which relies on the
    // fixture's day, month, year format. A time that is not a number reads as minute 0, the first
    // day of the game.
    state->apply_dict(Json::parse(R"({
        "news": [{"title": "A", "minutes": 1e300}, {"title": "B", "minutes": -1e300}],
        "economy": {"gdp": 1.0, "research": [{"minutes": 1e300, "drivers": 300000}]}})"));
    const std::string latest = state->format_date_at(SavedRange::MINUTES);
    const std::int64_t year = std::stoll(latest.substr(latest.rfind(' ') + 1));
    EXPECT_GT(year, 2027);
    EXPECT_LT(year, 30000);
    ASSERT_EQ(state->news.size(), 2u);
    EXPECT_EQ(state->format_date_at(state->news[0].minutes), latest);
    ASSERT_EQ(state->economy.research.size(), 1u);
    EXPECT_EQ(state->format_date_at(state->economy.research[0].minutes), latest);
    // The formatter holds what it is given to the same range.
    EXPECT_EQ(state->format_date_at(1e300), latest);
    EXPECT_EQ(state->format_date_at(-1e300), state->format_date_at(-SavedRange::MINUTES));
    EXPECT_EQ(state->format_date_at(std::numeric_limits<double>::quiet_NaN()), "1 Jan 2027");
}

// Loading holds money to SavedRange::MONEY on either side, which leaves room below the 64-bit
// limit. The range applies to loading alone: the charge takes the lowest balance a million below
// it, and the earning that follows brings it to a million above the loaded value, both without
// wrapping.
TEST_F(GameStateSave, MoneyNearTheSixtyFourBitEdgeKeepsItsSignOnTheNextCharge) {
    struct Case {
        const char* money;
        std::int64_t loaded;
    } cases[] = {
        {"-9223372036854775808", -SavedRange::MONEY},
        {"-9223372036854775807", -SavedRange::MONEY},
        {"9223372036854775807", SavedRange::MONEY},
        {"-9.2e18", -SavedRange::MONEY},
        {"-250000", -250000},
    };
    for (const Case& c : cases) {
        state->reset();
        state->apply_dict(Json::parse(std::string(R"({"money": )") + c.money + "}"));
        EXPECT_EQ(state->money, c.loaded) << c.money;
        state->charge(1'000'000, "wages", "drivers");
        EXPECT_EQ(state->money, c.loaded - 1'000'000) << c.money;
        state->earn(2'000'000, "tickets");
        EXPECT_EQ(state->money, c.loaded + 1'000'000) << c.money;
    }
}

// The counters load as SavedRange::COUNT and not as the largest 64-bit number, since one more step
// from there would overflow. Two further days must carry the energy samples past that limit, so it
// binds loading and not counting.
TEST_F(GameStateSave, CountersLoadedAtTheEdgeStillCountOn) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    const Json energy = {{"samples", MAX}};
    const Json economy = {{"gdp", 1.0}, {"month_samples", MAX}, {"energy", energy}};
    state->apply_dict(Json{{"economy", economy},
                           {"banking", {{"next_id", MAX}}},
                           {"week_samples", MAX},
                           {"passengers_delivered", MAX},
                           {"negative_months", MAX}});
    EXPECT_EQ(state->economy.month_samples(), SavedRange::COUNT);
    EXPECT_EQ(state->economy.energy.month_samples(), SavedRange::COUNT);
    EXPECT_EQ(state->passengers_delivered, SavedRange::COUNT);
    EXPECT_EQ(state->negative_months, SavedRange::COUNT);
    // Two game days sample the prices and the wages twice more.
    advance_to_minute(state->game_minutes + 2 * 1440.0);
    EXPECT_GE(state->economy.energy.month_samples(), SavedRange::COUNT + 2);
}

TEST_F(GameStateSave, LedgerAmountsAtTheEdgeStillGiveAMonthsResult) {
    state->apply_dict(Json::parse(R"({
        "current_month": {"year": 2027, "month": 1, "income": {"tickets": 9223372036854775807, "passes": -5},
                          "expenses": {"wages": -9223372036854775808, "fuel": 1e300},
                          "details": {"wages": {"drivers": -9223372036854775808}},
                          "passengers": -3, "satisfaction_sum": 1e300, "satisfaction_samples": 2},
        "history": [{"year": 2026, "month": 12, "income": {"tickets": 9223372036854775807},
                     "expenses": {"wages": 9223372036854775807}}]})"));
    EXPECT_EQ(state->current_month->total_income(), SavedRange::MONEY);
    EXPECT_EQ(state->current_month->total_expenses(), 0);
    EXPECT_EQ(state->current_month->result(), SavedRange::MONEY);
    EXPECT_EQ(state->current_month->get_details("wages").at("drivers"), 0);
    EXPECT_EQ(state->current_month->passengers, 0);
    EXPECT_DOUBLE_EQ(state->current_month->average_satisfaction(), 1.0);
    ASSERT_EQ(state->history.size(), 1u);
    EXPECT_EQ(state->history[0]->result(), 0);
}

// A saved energy price of 1.8e19 made every vehicle's running cost the largest
// whole number, which the next cost added to it overflowed.
TEST_F(GameStateSave, EnergyPricesFarAboveAnyMarketAreHeldToACeiling) {
    // Prices and path days are held to at most a thousand times the base, 620000 for diesel, and
    // the negative electricity price is raised to the floor. The limits work day by day, so the
    // 700.0 behind the 1.8e19 stays as it was saved.
    const Json energy = {{"prices", {{"diesel", 1e300}, {"electricity", -5.0}}},
                         {"future", {{"diesel", {1.8e19, 700.0}}, {"gas", {1e300}}}}};
    state->apply_dict(Json{{"economy", {{"gdp", 1.0}, {"energy", energy}}}});
    const Energy& loaded = state->economy.energy;
    for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
        const double base = Energy::base_price(Energy::KINDS[k]);
        EXPECT_GE(loaded.prices[k], base * Energy::PRICE_FLOOR_SHARE) << Energy::KINDS[k];
        EXPECT_LE(loaded.prices[k], base * 1000.0) << Energy::KINDS[k];
        for (const double day : loaded.future[k]) EXPECT_LE(day, base * 1000.0) << Energy::KINDS[k];
    }
    EXPECT_DOUBLE_EQ(loaded.future[0][1], 700.0) << "a price within the market stays as saved";
    // One step on, the price in force must still respect the ceiling, because running costs follow
    // from this factor.
    advance_to_minute(state->game_minutes + 1440.0);
    EXPECT_LE(state->economy.energy.factor("diesel"), 1000.0);
}
