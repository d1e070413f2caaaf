#include <limits>

#include "core/balance.h"
#include "platform/translation.h"
#include "support/game_state_fixture.h"

namespace {

// A small translation table, so the tests see the formats rather than the keys.
class GameStateText : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        Translation& t = Translation::current();
        t.clear();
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
    void TearDown() override {
        Translation::current().clear();
        Translation::current().set_locale_name("en");
        GameStateFixture::TearDown();
    }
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
    EXPECT_EQ(state->format_money(std::numeric_limits<std::int64_t>::min()),
              "-9,223,372,036,854,775,808 Ft");
    EXPECT_EQ(state->format_signed_money(0), "0 Ft");
    EXPECT_EQ(state->format_signed_money(5), "+5 Ft");
    EXPECT_EQ(state->format_signed_money(-5), "-5 Ft");
    Translation::current().set_locale_name("hu_HU");
    EXPECT_EQ(state->format_money(-1234567), "-1 234 567 Ft");
}

TEST_F(GameStateText, Durations) {
    struct Case { double minutes; const char* text; };
    const Case cases[] = {{0, "1 min"},     {59.2, "1 h"},      {90, "1 h"},  {1440, "1 d"},
                          {1500, "1 d 1 h"}, {-30, "1 min"},    {12.5, "13 min"}};
    for (const Case& c : cases) EXPECT_EQ(state->format_duration(c.minutes), c.text) << c.minutes;
}

TEST_F(GameStateText, DatesAndClock) {
    EXPECT_EQ(state->format_date_at(0), "1 Jan 2027");
    advance_to_minute(6 * 60 + 17);
    EXPECT_EQ(state->format_clock(), "1 Jan 2027 06:10");
    EXPECT_EQ(state->month_name(3), "March");
    EXPECT_EQ(state->month_name(4), "MONTH_4");
}

using GameStateNews = GameStateFixture;

TEST_F(GameStateNews, KeepsFortyAndCountsUnread) {
    for (int i = 0; i < 41; ++i) state->add_news(Json{{"title", "T" + std::to_string(i)}});
    ASSERT_EQ(state->news.size(), 40u);
    EXPECT_EQ(state->news.front()["title"], "T1");
    EXPECT_EQ(state->unread_news, 40);
    EXPECT_EQ(state->news.back()["minutes"], state->game_minutes);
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

TEST_F(GameStateSave, LegacyLoanAndUnreadClamp) {
    Json data = Json::parse(R"({"loan": 250000.0, "unread_news": 99,
        "news": [{"title": "A"}, {"title": "B", "args": "x"}, 5, {"title": "C"}]})");
    state->apply_dict(data);
    EXPECT_EQ(state->loan(), 250000);
    ASSERT_EQ(state->news.size(), 3u);
    EXPECT_EQ(state->unread_news, 3);
    EXPECT_EQ(state->news[1]["args"], Json::array());
    EXPECT_EQ(state->news[1]["tone"], "info");
}

TEST_F(GameStateSave, LoadedPricesAndFarePartsAreKeptInRange) {
    Json data = Json::parse(R"({"ticket_price": -500, "pass_price": 1e9,
        "fare_parts": [{"key": "a", "value": 0}, {"key": "b", "value": "x"},
                       {"key": "c"}, {"key": "d", "value": 5.0}, 7]})");
    state->apply_dict(data);
    EXPECT_EQ(state->ticket_price, Balance::TICKET_PRICE_MIN);
    EXPECT_EQ(state->pass_price, Balance::PASS_PRICE_MAX);
    ASSERT_EQ(state->fare_parts.size(), 2u);
    EXPECT_EQ(state->fare_parts[0]["value"], Balance::FARE_FACTOR_MIN);
    EXPECT_EQ(state->fare_parts[1]["value"], Balance::FARE_FACTOR_MAX);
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

TEST_F(GameStateSave, PlayedStateRoundTripsIntoAFreshReset) {
    state->reset(2);
    state->mode = "campaign";
    state->mission_id = "first_line";
    state->set_ticket_price(420);
    state->set_pass_price(11000);
    state->fare_parts = Json::array({{{"key", "economy"}, {"value", 1.1}}});
    state->satisfaction = 0.6;
    for (int month = 2; month <= 4; ++month) {
        state->collect_fares(37);
        state->charge(1000, "wages", "drivers");
        state->receive_loan(500);
        advance_to_minute(GameState::minutes_at_date(2027, month) + 777.0);
    }
    state->add_news(Json{{"title", "X"}, {"body", "Y"}, {"args", {1, 2}}, {"tone", "good"},
                         {"title_args", Json::array()}});
    const Json saved = parse_json(dump_json(state->to_dict())).value();

    Profile other_profile(folder / "other");
    GameState other(other_profile);
    other.apply_dict(saved);
    EXPECT_EQ(dump_json(other.to_dict()), dump_json(state->to_dict()));
    EXPECT_EQ(other.get_days_elapsed(), other._last_economy_day);
}
