// Three game years of the game state alone, with loans, costs and fares, at a
// frame rate a phone keeps: every month closes and the books stay consistent.
// The economy, the banks and the fare band draw their seeds whenever the game
// is reset, so the seeds come from a fixed sequence: a failing run is the same
// run again.
#include <cmath>
#include <cstdint>

#include "support/game_state_fixture.h"
#include "support/scoped_seeds.h"

namespace {

constexpr std::uint64_t SEED = 20270101;

class GameStateYears : public GameStateFixture {
protected:
    void SetUp() override {
        RecordProperty("seed", std::to_string(SEED));
        GameStateFixture::SetUp();
        state->reset();
        start_money = state->money;
        connection = state->month_ended.connect(
            [this](const MonthRecordPtr& record) { closed.push_back(record); });
    }

    // A day of a small company: fares in, running costs out, now and then a loan.
    void play_day(std::int64_t day) {
        state->collect_fares(200 + day % 50);
        state->charge(30000 + (day % 7) * 1000, "operations");
        state->charge(12000, "wages", "drivers");
        if (day % 120 == 10 && !state->banking.offers.empty()) {
            const LoanOffer& offer = state->banking.offers.front();
            state->banking.take(offer.id, 200000, offer.min_months);
        }
    }

    // Frames at speed 4 until the first morning of that month, with a day's play each morning.
    void play_until(std::int64_t year, std::int64_t month) {
        const double frame = 1.0 / 60.0 * 4.0;
        const double end = GameState::minutes_at_date(year, month) + 1.0;
        std::int64_t last_day = state->get_days_elapsed();
        while (state->game_minutes < end) {
            state->advance_time(frame);
            if (state->get_days_elapsed() != last_day) {
                last_day = state->get_days_elapsed();
                play_day(last_day);
            }
        }
    }

    test_support::ScopedSeeds seeds{SEED};
    std::int64_t start_money = 0;
    std::vector<MonthRecordPtr> closed;
    Connection connection;
};

}  // namespace

TEST_F(GameStateYears, ThreeYearsCloseEveryMonthAndBalanceTheBooks) {
    play_until(2030, 1);

    ASSERT_EQ(closed.size(), 36u);
    for (std::size_t i = 0; i < closed.size(); ++i) {
        EXPECT_EQ(closed[i]->month, static_cast<std::int64_t>(i % 12 + 1));
        EXPECT_EQ(closed[i]->year, 2027 + static_cast<std::int64_t>(i / 12));
    }
    EXPECT_EQ(state->history.size(), 12u);

    std::int64_t results = 0, loan_net = 0;
    closed.push_back(state->current_month);
    for (const auto& record : closed) {
        results += record->result();
        loan_net += record->loan_in - record->loan_out;
    }
    EXPECT_EQ(state->money - start_money - loan_net, results);
    EXPECT_GT(closed.front()->passengers, 0);

    std::int64_t borrowed = 0, repaid = 0;
    for (const auto& record : closed) {
        borrowed += record->loan_in;
        repaid += record->loan_out;
    }
    EXPECT_GT(borrowed, 0);
    EXPECT_EQ(state->loan(), borrowed - repaid);
    EXPECT_TRUE(std::isfinite(state->economy.gdp));

    const Json saved = parse_json(dump_json(state->to_dict())).value();
    Profile other_profile(folder / "other");
    GameState other(other_profile);
    other.apply_dict(saved);
    EXPECT_EQ(dump_json(other.to_dict()), dump_json(saved));
}

// The run is reproducible: a game made and reset again under the same seeds
// plays the same first months, economy events, bank offers and all.
TEST_F(GameStateYears, AResetUnderTheSameSeedsPlaysTheSameGame) {
    play_until(2027, 4);
    const std::string first = dump_json(state->to_dict());

    connection.disconnect();
    state.reset();
    profile = std::make_unique<Profile>(folder / "again");
    const test_support::ScopedSeeds again(SEED);
    state = std::make_unique<GameState>(*profile);
    state->reset();
    play_until(2027, 4);
    EXPECT_EQ(dump_json(state->to_dict()), first);
}
