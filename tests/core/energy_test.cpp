/*
 * Exercises the energy price model: a reset to base prices, daily steps, economy events, month
 * closings, a warm-up year and the save record. Prices, future paths and forecast errors are
 * parallel lists, one entry per kind, and index_of finds a kind's place in them. A step must leave
 * thirty days ahead in place, so steps and loads of short paths depend on the model's own
 * generator as well as on its lists. Fixed seeds keep the draws repeatable from run to run.
 */
#include "core/energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/balance.h"
#include "platform/json_fields.h"

namespace {

constexpr std::size_t DAYS = 30;

// The source generator ends with this call; later steps, saves and loads work with the rng that
// Energy carries itself. Equal seeds give equal paths.
Energy fresh_energy(std::uint64_t seed = 7) {
    Rng source(seed);
    Energy energy;
    energy.reset(source);
    return energy;
}

// The id must be in the event table, because the result is dereferenced unchecked. index_of asks
// the same of a kind's name.
const Balance::EconomyEventRow& event(std::string_view id) {
    return *Balance::find_economy_events(id);
}

std::size_t index_of(std::string_view kind) { return *Energy::kind_index(kind); }

// Printing and parsing the record puts its numbers through the same text form that a written save
// has.
Json saved_through_text(const Json& record) { return *parse_json(dump_json(record)); }

}  // namespace

TEST(Energy, ResetStartsAtBasePricesWithAFullForecast) {
    Energy energy = fresh_energy();
    for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
        const auto kind = Energy::KINDS[k];
        SCOPED_TRACE(std::string(kind));
        EXPECT_EQ(energy.prices[k], Balance::ENERGY_TYPES[k].base);
        EXPECT_EQ(energy.factor(kind), 1.0);
        EXPECT_EQ(energy.future[k].size(), DAYS);
        EXPECT_EQ(energy.forecast_error[k].size(), DAYS);
    }
    EXPECT_TRUE(energy.history.empty());
    EXPECT_EQ(energy.month_samples(), 0);
}

// Diesel's target is its base of 620 at a growth of 0.025, and one hundredth more growth lifts it
// by six percent to 657.2. Petrol's factor is 704 / 640 = 1.1. A kind outside the table gets the
// neutral factor 1.0 and a base price of 0.0.
TEST(Energy, TargetFollowsGrowthAndFactorIsPriceOverBase) {
    EXPECT_DOUBLE_EQ(Energy::target_price("diesel", 0.025), 620.0);
    EXPECT_NEAR(Energy::target_price("diesel", 0.035), 620.0 * 1.06, 1e-9);
    Energy energy = fresh_energy();
    energy.prices[index_of("petrol")] = 704.0;
    EXPECT_NEAR(energy.factor("petrol"), 1.1, 1e-12);
    EXPECT_EQ(energy.factor("coal"), 1.0);
    EXPECT_EQ(Energy::base_price("coal"), 0.0);
}

TEST(Energy, StepsKeepAMonthAheadAndNeverFallBelowTheFloor) {
    Energy energy = fresh_energy();
    // A collapse far beyond any real cycle drives every target below zero.
    bool reached_floor = false;
    for (int day = 0; day < 600; ++day) {
        energy.advance_day(-1.0);
        for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
            const double floor = Balance::ENERGY_TYPES[k].base * 0.3;
            ASSERT_GE(energy.prices[k], floor);
            ASSERT_EQ(energy.future[k].size(), DAYS);
            ASSERT_EQ(energy.forecast_error[k].size(), DAYS);
            for (double p : energy.future[k]) ASSERT_GE(p, floor);
        }
        // Without this the bounds above could hold while no price came near the floor. Diesel's
        // floor is 620 * 0.3 = 186.
        reached_floor = reached_floor || energy.prices[index_of("diesel")] == 186.0;
    }
    EXPECT_TRUE(reached_floor);
}

// The figures fit a change spread over ten equal daily steps that then stays in full: the gas rise
// of 50 % shows as 5 % tomorrow, 50 % on the tenth day and still 50 % on the last. Rows of 1.0 are
// kinds the event must leave alone.
TEST(Energy, EventsRampIntoTheFuturePathOnly) {
    struct Case {
        const char* event;
        const char* kind;
        double tomorrow, tenth_day, last_day;  // multipliers of the path
    };
    const Case cases[] = {
        {"ENERGY_CRISIS", "gas", 1.05, 1.5, 1.5},
        {"ENERGY_CRISIS", "electricity", 1.025, 1.25, 1.25},
        {"OIL_PRICE_DROP", "diesel", 0.98, 0.8, 0.8},
        {"OIL_PRICE_DROP", "electricity", 1.0, 1.0, 1.0},
        {"CREDIT_CRISIS", "petrol", 1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.kind);
        Energy energy = fresh_energy();
        const std::size_t k = index_of(c.kind);
        const std::vector<double> before = energy.future[k];
        const double today = energy.prices[k];
        energy.apply_event(event(c.event));
        EXPECT_NEAR(energy.future[k][0], before[0] * c.tomorrow, 1e-9);
        EXPECT_NEAR(energy.future[k][9], before[9] * c.tenth_day, 1e-9);
        EXPECT_NEAR(energy.future[k][29], before[29] * c.last_day, 1e-9);
        EXPECT_EQ(energy.prices[k], today);
        EXPECT_EQ(energy.factor(c.kind), today / Balance::ENERGY_TYPES[k].base);
    }
}

// A day's error counts by its distance out of thirty days. The last day gives 610 * (1 + 0.1) =
// 671 and the third 640 * (1 + 0.3 * 3 / 30) = 659.2, so 671 wins. With the error taken in full,
// the third day would give 832 and win instead.
TEST(Energy, ForecastMaxWidensTheErrorWithDistance) {
    Energy energy = fresh_energy();
    const std::size_t k = index_of("diesel");
    energy.prices[k] = 600.0;
    energy.future[k].assign(DAYS, 500.0);
    energy.forecast_error[k].assign(DAYS, 0.0);
    EXPECT_EQ(energy.forecast_max("diesel"), 600.0);  // today's price when every day is lower

    energy.future[k][29] = 610.0;
    energy.forecast_error[k][29] = 0.1;  // the whole error on the last day
    energy.future[k][2] = 640.0;
    energy.forecast_error[k][2] = 0.3;  // a tenth of it three days ahead
    EXPECT_NEAR(energy.forecast_max("diesel"), 671.0, 1e-9);

    Energy running = fresh_energy(99);
    for (int day = 0; day < 200; ++day) {
        running.advance_day(0.025);
        for (auto kind : Energy::KINDS) ASSERT_GE(running.forecast_max(kind), running.price(kind));
    }
}

// A month without steps has no samples to average, so today's price, still the base of 620, is
// stored. Otherwise the entry is the mean of the prices after each step since the last closing,
// and the sample count goes back to 0 for the next month.
TEST(Energy, MonthCloseStoresMeanPricesOrTodayWithoutSteps) {
    Energy energy = fresh_energy();
    energy.close_month(2026, 12);
    ASSERT_EQ(energy.history.size(), 1u);
    EXPECT_EQ(energy.history[0].prices[index_of("diesel")], 620.0);

    std::vector<double> gas;
    for (int day = 0; day < 5; ++day) {
        energy.advance_day(0.025);
        gas.push_back(energy.price("gas"));
    }
    energy.close_month(2027, 1);
    double mean = 0.0;
    for (double p : gas) mean += p / 5.0;
    const EnergyMonth& entry = energy.history.back();
    EXPECT_EQ(entry.year, 2027);
    EXPECT_EQ(entry.month, 1);
    ASSERT_TRUE(entry.prices[index_of("gas")]);
    EXPECT_NEAR(*entry.prices[index_of("gas")], mean, 1e-9);
    EXPECT_EQ(energy.month_samples(), 0);
}

// The entries run from the same month a year earlier to the month before the start, so a start in
// March 2027 gives March 2026 to February 2027.
TEST(Energy, WarmUpLabelsTheTwelveMonthsBeforeTheStart) {
    struct Case {
        int year, month;
        int first_year, first_month, last_year, last_month;
    };
    const Case cases[] = {
        {2027, 1, 2026, 1, 2026, 12}, {2027, 3, 2026, 3, 2027, 2}, {2030, 12, 2029, 12, 2030, 11}};
    for (const Case& c : cases) {
        Energy energy = fresh_energy();
        energy.warm_up(c.year, c.month, 0.025);
        ASSERT_EQ(energy.history.size(), 12u);
        EXPECT_EQ(energy.history.front().year, c.first_year);
        EXPECT_EQ(energy.history.front().month, c.first_month);
        EXPECT_EQ(energy.history.back().year, c.last_year);
        EXPECT_EQ(energy.history.back().month, c.last_month);
    }
}

TEST(Energy, SaveRecordRoundTripsAndContinuesTheSameDraws) {
    Energy original = fresh_energy(3);
    for (int day = 0; day < 45; ++day) original.advance_day(0.03);
    original.close_month(2027, 2);
    // A step after the closing leaves a part month behind, so the sums and samples are saved with
    // something in them.
    original.advance_day(0.03);

    Energy loaded = fresh_energy(11);
    loaded.apply_dict(saved_through_text(original.to_dict()));
    EXPECT_EQ(loaded.to_dict(), original.to_dict());

    // Forty steps outlast the thirty saved days, so equal prices at the end also need equal draws
    // after the load.
    for (int day = 0; day < 40; ++day) {
        original.advance_day(0.02);
        loaded.advance_day(0.02);
    }
    EXPECT_EQ(loaded.prices, original.prices);
    EXPECT_EQ(loaded.rng.get_state(), original.rng.get_state());
}

// Missing prices are drawn on from the last saved one, 609, while missing errors are filled with
// zeros. The order matters: with the state restored first, both games would draw the same days,
// and those draws would move the state off -42.
TEST(Energy, ShortSavedPathsAreDrawnOutBeforeTheGeneratorIsRestored) {
    Json record = fresh_energy().to_dict();
    Json& path = record["future"]["diesel"];
    path = Json::array();
    for (int i = 0; i < 10; ++i) path.push_back(600.0 + i);
    record["forecast_error"]["petrol"] = Json::array({0.01, 0.02, 0.03});
    record["rng_state"] = "-42";

    Energy a = fresh_energy(1), b = fresh_energy(2);
    a.apply_dict(record);
    b.apply_dict(record);
    const std::size_t diesel = index_of("diesel"), petrol = index_of("petrol");
    ASSERT_EQ(a.future[diesel].size(), DAYS);
    ASSERT_EQ(a.forecast_error[diesel].size(), DAYS);
    EXPECT_EQ(a.future[diesel][9], 609.0);
    EXPECT_NEAR(a.future[diesel][10], 609.0,
                609.0 * 0.05);  // the added days continue the saved path
    // The added days come from each game's generator as it was before the load ...
    EXPECT_NE(a.future[diesel][10], b.future[diesel][10]);
    // ... and the saved state is restored afterwards.
    EXPECT_EQ(a.rng.get_state(), -42);
    EXPECT_EQ(b.rng.get_state(), -42);

    ASSERT_EQ(a.forecast_error[petrol].size(), DAYS);
    EXPECT_EQ(a.forecast_error[petrol][2], 0.03);
    for (std::size_t i = 3; i < DAYS; ++i) EXPECT_EQ(a.forecast_error[petrol][i], 0.0);
}

// Each damaged value is repaired or dropped by itself, and the rest of the record still loads.
// History entries that are not objects are dropped, month 14 is held to 12, and a missing year and
// month read as 0 and 1. Unreadable sums and a negative sample count become zero.
TEST(Energy, DamagedSaveValuesAreReadLeniently) {
    Json record = fresh_energy().to_dict();
    record["prices"]["diesel"] = -50.0;    // below the floor
    record["prices"]["petrol"] = "cheap";  // not a number: base price
    record["future"]["gas"] = Json::array({10.0, nullptr, 400.0});
    record["history"] = Json::array({Json{{"year", 2026.0}, {"month", 14}, {"gas", "dear"}}, 5, "x",
                                     Json{{"diesel", 1.0}, {"petrol", 700}}});
    record["sums"] = "none";
    record["samples"] = -3;

    Energy energy = fresh_energy();
    energy.apply_dict(record);
    EXPECT_EQ(energy.price("diesel"), 186.0);
    EXPECT_EQ(energy.price("petrol"), 640.0);
    const auto& gas = energy.future[index_of("gas")];
    ASSERT_EQ(gas.size(), DAYS);
    EXPECT_EQ(gas[0], 96.0);  // 30 % of 320
    EXPECT_EQ(gas[1], 96.0);  // an unreadable day repeats the day before
    EXPECT_EQ(gas[2], 400.0);
    ASSERT_EQ(energy.history.size(), 2u);
    EXPECT_EQ(energy.history[0], (EnergyMonth{2026, 12, {}}));  // an unreadable price is none
    EXPECT_EQ(energy.history[1], (EnergyMonth{0, 1, {1.0, 700.0, std::nullopt, std::nullopt}}));
    // A price the save lacked stays out of the next save too.
    EXPECT_EQ(energy.to_dict()["history"][1],
              (Json{{"year", 0}, {"month", 1}, {"diesel", 1.0}, {"petrol", 700.0}}));
    EXPECT_EQ(energy.month_sum(0), 0.0);
    EXPECT_EQ(energy.month_samples(), 0);
}

// The state must be text that is, as a whole, a signed 64-bit decimal. The smallest such number
// passes, twenty nines are too large, and 77 is refused because it is a number and not text.
TEST(Energy, OnlyADecimalRngStateIsRestored) {
    struct Case {
        Json state;
        bool restored;
    };
    const Case cases[] = {{"-9223372036854775808", true},
                          {"12345", true},
                          {"12x", false},
                          {"1.5", false},
                          {"", false},
                          {"99999999999999999999", false},
                          {77, false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.dump());
        Energy energy = fresh_energy();
        Json record = energy.to_dict();
        record["rng_state"] = c.state;
        // Set after the record is made, so that 555 remains wherever the state is refused. The
        // record's paths are full, so loading has no days to draw that would move it.
        energy.rng.set_state(555);
        energy.apply_dict(record);
        if (c.restored)
            EXPECT_EQ(energy.rng.state_text(), c.state.get<std::string>());
        else
            EXPECT_EQ(energy.rng.get_state(), 555);
    }
}
