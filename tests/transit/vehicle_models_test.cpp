/*
 * Checks the vehicle catalogue: the fallback for unknown ids, the seasonal sale windows, prices in
 * money, gold or diamonds, and running and repair costs. Lookups and calendar rules need no game
 * state and are plain tests, while payments, price texts and costs run on a fixture with a game
 * state, a player profile and energy prices. Many checks are tables of cases run in a loop, with
 * the case named in the failure message. The payment tests set a balance, try to pay, then compare
 * what was taken with what had to stay untouched.
 */
#include "transit/vehicle_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/energy.h"
#include "core/month_record.h"
#include "core/support/game_state_fixture.h"
#include "platform/translation.h"
#include "support/scoped_language.h"

namespace {

// Sets the calendar date only; whatever else a DateTime holds keeps its default.
DateTime date(std::int64_t year, int month, int day) {
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

// Puts every energy kind at its base price before each test, so energy leaves running costs
// unscaled until a test sets other factors.
class VehicleModelsWallet : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        set_energy_factors(1.0, 1.0, 1.0, 1.0);
    }
    // Today's price of every energy kind as a multiple of its base price.
    void set_energy_factors(double diesel, double petrol, double electricity, double gas) {
        // Factors and kinds are matched by index, so the parameters must follow the order of
        // Energy::KINDS, and KIND_COUNT must not exceed the four values listed here. A new energy
        // kind needs a new parameter.
        const double factors[] = {diesel, petrol, electricity, gas};
        for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
            state->economy.energy.prices[k] = Energy::base_price(Energy::KINDS[k]) * factors[k];
        }
    }
};

}  // namespace

// ---- lookups --------------------------------------------------------------------

TEST(VehicleModels, AnUnknownIdAnswersAsTheStandardBus) {
    EXPECT_FALSE(VehicleModels::exists("bus_rocket"));
    EXPECT_FALSE(VehicleModels::exists(""));
    EXPECT_TRUE(VehicleModels::exists("tram_easter"));
    // Comparing addresses shows that the fallback is the very same catalogue entry, not another
    // one with equal values.
    EXPECT_EQ(&VehicleModels::info("bus_rocket"), &VehicleModels::info("bus_solo"));
    EXPECT_EQ(VehicleModels::type_of("bus_rocket"), VehicleType::BUS);
    EXPECT_EQ(VehicleModels::display_name("bus_rocket"), VehicleModels::display_name("bus_solo"));
    EXPECT_EQ(VehicleModels::sell_price("bus_rocket"), 60000);
    EXPECT_FALSE(VehicleModels::is_special("bus_rocket"));
    EXPECT_TRUE(VehicleModels::available_on("bus_rocket", date(2027, 7, 1)));
}

// The whole lists are compared, so adding, removing or reordering a model in the catalogue means
// updating them here.
TEST(VehicleModels, ModelsOfATypeComeInCatalogueOrderWithTheSpecialsLast) {
    using Ids = std::vector<std::string_view>;
    EXPECT_EQ(VehicleModels::models_for(VehicleType::BUS),
              (Ids{"bus_midi", "bus_solo", "bus_comfort", "bus_articulated", "bus_cng",
                   "bus_christmas", "bus_halloween"}));
    EXPECT_EQ(VehicleModels::models_for(VehicleType::TROLLEY),
              (Ids{"trolley_solo", "trolley_articulated"}));
    EXPECT_EQ(VehicleModels::models_for(VehicleType::TRAM),
              (Ids{"tram_short", "tram_classic", "tram_long", "tram_easter"}));
    for (const VehicleType type : {VehicleType::BUS, VehicleType::TROLLEY, VehicleType::TRAM}) {
        const std::string_view model = VehicleModels::default_for(type);
        // Existence is checked separately because an unknown id answers as a bus: a misspelt
        // default for BUS would still pass the type check below.
        EXPECT_TRUE(VehicleModels::exists(model)) << model;
        EXPECT_EQ(VehicleModels::type_of(model), type) << model;
    }
    EXPECT_EQ(VehicleModels::type_of("trolley_articulated"), VehicleType::TROLLEY);
}

TEST(VehicleModels, EnergyIsTheModelsOwnOrElseItsTypes) {
    EXPECT_EQ(VehicleModels::energy_of("bus_solo"), "diesel");
    EXPECT_EQ(VehicleModels::energy_of("bus_christmas"), "diesel");
    // The one bus here with an energy of its own; the other buses fall back to the diesel of their
    // type.
    EXPECT_EQ(VehicleModels::energy_of("bus_cng"), "gas");
    EXPECT_EQ(VehicleModels::energy_of("trolley_articulated"), "electricity");
    EXPECT_EQ(VehicleModels::energy_of("tram_easter"), "electricity");
    EXPECT_EQ(VehicleModels::energy_of("nonsense"), "diesel");
}

// The seasonal models are bought with gold or diamonds, yet they still have a sell price and a
// value in money. For example, bus_christmas sells for 60000 and counts as 120000, the same as
// bus_solo.
TEST(VehicleModels, SpecialsAreSoldForMoneyAndValuedAtTwiceThat) {
    struct Case {
        std::string id;
        std::int64_t sell, value;
    };
    const Case cases[] = {
        {"bus_solo", 60000, 120000},      {"tram_long", 270000, 540000},
        {"bus_christmas", 60000, 120000}, {"bus_halloween", 60000, 120000},
        {"tram_easter", 175000, 350000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VehicleModels::sell_price(c.id), c.sell) << c.id;
        EXPECT_EQ(VehicleModels::money_value(c.id), c.value) << c.id;
    }
}

// ---- seasons --------------------------------------------------------------------

TEST(VehicleModelsSeasons, EasterSundayByYear) {
    struct Case {
        std::int64_t year;
        int month, day;
    };
    // Easter moves between March 22 and April 25. The table holds both extremes, 2285 and 2038,
    // along with ordinary years and the century year 2000.
    const Case cases[] = {{2027, 3, 28}, {2025, 4, 20}, {2024, 3, 31}, {2019, 4, 21},
                          {2008, 3, 23}, {2038, 4, 25}, {2285, 3, 22}, {2000, 4, 23}};
    for (const Case& c : cases) {
        EXPECT_EQ(VehicleModels::easter_sunday(c.year), (VehicleModels::MonthDay{c.month, c.day}))
            << c.year;
    }
}

// Day numbers start at 0. March 1 is 31 + 28 = 59 in 2027 and 60 in the leap year 2028, whose last
// day is 365. February 30, 2027 is cut back to February 28, which is 31 + 27 = 58.
TEST(VehicleModelsSeasons, DayNumbersFollowTheRealCalendar) {
    EXPECT_EQ(VehicleModels::day_of_year(2027, 1, 1), 0);
    EXPECT_EQ(VehicleModels::day_of_year(2027, 3, 1), 59);
    EXPECT_EQ(VehicleModels::day_of_year(2028, 3, 1), 60);
    EXPECT_EQ(VehicleModels::day_of_year(2028, 12, 31), 365);
    EXPECT_EQ(VehicleModels::day_of_year(2027, 2, 30), 58);  // past the month's end: its last day
}

TEST(VehicleModelsSeasons, SalePeriodsIncludeBothEndsAndWrapTheYearEnd) {
    struct Case {
        std::string id;
        DateTime day;
        bool on_sale;
    };
    // Each window is tested on its first and last day and on the days just outside. Christmas runs
    // from December 1 to January 6, so its end has a smaller day number than its start. November
    // 30 of a leap year has day number 334, which is December 1 in a common year, so a start day
    // number fixed for common years would open the sale a day early. The Easter window runs from
    // 14 days before the Sunday to 7 days after it; March 28 falls inside it in 2027 but not in
    // 2025, so the year must be taken into account.
    const Case cases[] = {
        {"bus_christmas", date(2027, 12, 1), true},
        {"bus_christmas", date(2027, 12, 31), true},
        {"bus_christmas", date(2028, 1, 1), true},
        {"bus_christmas", date(2028, 1, 6), true},
        {"bus_christmas", date(2027, 11, 30), false},
        {"bus_christmas", date(2028, 1, 7), false},
        {"bus_christmas", date(2028, 12, 1), true},
        {"bus_christmas", date(2028, 11, 30), false},  // leap year
        {"bus_christmas", date(2027, 7, 15), false},
        {"bus_halloween", date(2027, 10, 15), true},
        {"bus_halloween", date(2027, 11, 5), true},
        {"bus_halloween", date(2027, 10, 14), false},
        {"bus_halloween", date(2027, 11, 6), false},
        {"bus_halloween", date(2027, 12, 25), false},
        // Easter Sunday 2027 is March 28.
        {"tram_easter", date(2027, 3, 14), true},
        {"tram_easter", date(2027, 4, 4), true},
        {"tram_easter", date(2027, 3, 13), false},
        {"tram_easter", date(2027, 4, 5), false},
        // Easter Sunday 2025 is April 20.
        {"tram_easter", date(2025, 4, 6), true},
        {"tram_easter", date(2025, 4, 27), true},
        {"tram_easter", date(2025, 4, 5), false},
        {"tram_easter", date(2025, 4, 28), false},
        {"tram_easter", date(2025, 3, 28), false},
        // Ordinary models are always on sale.
        {"tram_classic", date(2027, 7, 15), true},
        {"bus_cng", date(2027, 12, 25), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.day.year) + "-" + std::to_string(c.day.month) +
                     "-" + std::to_string(c.day.day));
        EXPECT_EQ(VehicleModels::available_on(c.id, c.day), c.on_sale);
    }
}

// ---- price and payment ----------------------------------------------------------

TEST_F(VehicleModelsWallet, GoldModelsTakeGoldAndLeaveTheLedgerAlone) {
    // Plenty of money is at hand, so a refusal can only come from the gold, and a payment wrongly
    // taken from money would show.
    state->money = 1000000;
    const std::int64_t expenses = state->current_month->total_expenses();
    // The wallet takes gold first, then diamonds. With 299 gold the 300 gold bus is one short, and
    // the refused payment must leave the balance as it was.
    profile->set_wallet(299, 5);
    EXPECT_FALSE(VehicleModels::can_afford("bus_christmas", *state));
    EXPECT_FALSE(VehicleModels::pay("bus_christmas", *state));
    EXPECT_EQ(state->gold(), 299);
    EXPECT_TRUE(VehicleModels::can_afford("bus_halloween", *state));  // 250 gold

    profile->set_wallet(300, 5);
    EXPECT_TRUE(VehicleModels::can_afford("bus_christmas", *state));
    EXPECT_TRUE(VehicleModels::pay("bus_christmas", *state));
    EXPECT_EQ(state->gold(), 0);
    EXPECT_EQ(state->diamonds(), 5);
    EXPECT_EQ(state->money, 1000000);
    EXPECT_EQ(state->current_month->total_expenses(), expenses);
}

TEST_F(VehicleModelsWallet, DiamondModelsTakeDiamonds) {
    state->money = 1000000;
    // Ample gold does not make up for the one missing diamond.
    profile->set_wallet(1000, 39);
    EXPECT_FALSE(VehicleModels::can_afford("tram_easter", *state));
    EXPECT_FALSE(VehicleModels::pay("tram_easter", *state));
    EXPECT_EQ(state->diamonds(), 39);
    profile->set_wallet(1000, 40);
    EXPECT_TRUE(VehicleModels::pay("tram_easter", *state));
    EXPECT_EQ(state->diamonds(), 0);
    EXPECT_EQ(state->gold(), 1000);
    EXPECT_EQ(state->money, 1000000);
}

TEST_F(VehicleModelsWallet, MoneyModelsAreBookedAsVehicles) {
    // A full wallet shows that gold and diamonds do not stand in for missing money.
    profile->set_wallet(1000, 1000);
    state->money = 119999;
    EXPECT_FALSE(VehicleModels::can_afford("bus_solo", *state));
    EXPECT_FALSE(VehicleModels::pay("bus_solo", *state));
    EXPECT_EQ(state->money, 119999);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::VEHICLES), 0);

    // Exactly the price is enough and leaves zero. The expense is booked as a positive amount
    // under VEHICLES, unlike gold and diamond purchases, which leave the month's expenses
    // unchanged.
    state->money = 120000;
    EXPECT_TRUE(VehicleModels::can_afford("bus_solo", *state));
    EXPECT_TRUE(VehicleModels::pay("bus_solo", *state));
    EXPECT_EQ(state->money, 0);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::VEHICLES), 120000);
    EXPECT_EQ(state->gold(), 1000);
}

TEST_F(VehicleModelsWallet, PriceTextNamesTheCurrency) {
    const test_support::ScopedLanguage language;
    // The texts are set here so that the expected strings do not depend on the shipped
    // translations.
    Translation& table = language.table();
    table.set_text("PRICE_GOLD", "%d gold");
    table.set_text("PRICE_DIAMONDS", "%d diamonds");
    table.set_text("MONEY_FORMAT", "%s Ft");
    EXPECT_EQ(VehicleModels::price_text("tram_easter", *state), "40 diamonds");
    EXPECT_EQ(VehicleModels::price_text("bus_halloween", *state), "250 gold");
    // The first money price only has to agree with format_money; the next one spells out the text,
    // which also fixes the thousands separator.
    EXPECT_EQ(VehicleModels::price_text("bus_midi", *state), state->format_money(90000));
    EXPECT_EQ(VehicleModels::price_text("bus_solo", *state), "120,000 Ft");
}

// ---- running and repair costs ---------------------------------------------------

TEST_F(VehicleModelsWallet, RunningCostFollowsDifficultyAndTheModelsEnergy) {
    struct Case {
        std::string id;
        std::int64_t difficulty;
        double diesel, gas, electricity;
        std::int64_t cost;
    };
    // The cost is the model's base cost times 0.8, 1 or 1.25 for difficulty 0, 1 or 2, times the
    // price factor of the model's own energy, rounded to the nearest whole number. The trolley
    // case doubles the diesel price to show that it has no effect there.
    const Case cases[] = {
        {"bus_solo", 2, 1.2, 1.0, 1.0, 10500},  // 7000 x 1.25 x 1.2
        {"bus_solo", 1, 1.0, 1.0, 1.0, 7000},
        {"bus_cng", 1, 1.2, 1.0, 1.0, 5500},  // gas, not diesel
        {"bus_cng", 1, 1.0, 1.5, 1.0, 8250},
        {"trolley_solo", 0, 2.0, 1.0, 1.1, 3080},  // 3500 x 0.8 x 1.1
        {"tram_long", 2, 1.0, 1.0, 0.9, 20250},    // 18000 x 1.25 x 0.9
        {"bus_midi", 0, 1.0001, 1.0, 1.0, 4800},   // 4800.48 rounds down
        {"bus_midi", 0, 1.0002, 1.0, 1.0, 4801},   // 4800.96 rounds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " at difficulty " + std::to_string(c.difficulty));
        state->difficulty = c.difficulty;
        // Sets every factor anew, so no price carries over from the previous case; petrol stays at
        // its base price.
        set_energy_factors(c.diesel, 1.0, c.electricity, c.gas);
        EXPECT_EQ(VehicleModels::operating(c.id, *state), c.cost);
    }
}

TEST_F(VehicleModelsWallet, RepairCostFollowsDifficultyOnly) {
    // Energy at three times its base price would show up in the costs if repairs depended on it.
    // With the base of 12000 for bus_solo, the difficulty factors alone give 9600, 12000 and
    // 15000.
    set_energy_factors(3.0, 3.0, 3.0, 3.0);
    struct Case {
        std::string id;
        std::int64_t difficulty;
        std::int64_t cost;
    };
    const Case cases[] = {{"bus_solo", 0, 9600},
                          {"bus_solo", 1, 12000},
                          {"bus_solo", 2, 15000},
                          {"tram_long", 2, 52500},
                          {"bus_midi", 2, 12500}};
    for (const Case& c : cases) {
        state->difficulty = c.difficulty;
        EXPECT_EQ(VehicleModels::repair(c.id, *state), c.cost) << c.id << " " << c.difficulty;
    }
    EXPECT_EQ(VehicleModels::consumption("trolley_solo"), 180);
}
