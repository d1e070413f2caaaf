/*
 * Checks the balance constants and tables against each other, so that a changed number that breaks
 * a relation fails here and not in play. Some tests pin exact values or the order of rows, others
 * check only ranges, steps and growth from row to row. The lookup tests tie each find function to
 * the table it searches, and other tests then use those functions to follow ids from one table to
 * another. The tests change nothing, so they can run in any order.
 */
#include "core/balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using namespace Balance;

// Readers divide and compare by these types, so a whole number turned real (or the reverse) is a
// bug.
static_assert(std::is_same_v<decltype(ECONOMY_EVENT_CHANCE_PER_DAY), const double>);
// A const in the asserted type is expected, since decltype of a constant's name keeps its const. A
// change of type stops the build before any test runs.
static_assert(std::is_same_v<decltype(TRIPS_PER_PASS), const std::int64_t>);
// The start minute is split into hour and minute with / and % in the clock test, which needs a
// whole number.
static_assert(std::is_same_v<decltype(START_MINUTE), const std::int64_t>);
static_assert(std::is_same_v<decltype(GAME_MINUTES_PER_SECOND), const double>);
static_assert(std::is_same_v<decltype(MAINTENANCE_PLAN_MIN), const double>);
static_assert(std::is_same_v<decltype(STOP_MAINTENANCE_PER_PASSENGER), const std::int64_t>);

// Tells whether value is a whole number of steps from zero. The small tolerance absorbs binary
// rounding: 0.3 / 0.1 comes out just below 3 and still counts, while 0.25 / 0.1 gives 2.5 and does
// not.
bool on_grid(double value, double step) {
    const double steps = value / step;
    return std::fabs(steps - std::round(steps)) < 1e-9;
}

template <std::size_t N>
double sum(const std::array<double, N>& values) {
    // The start value must be 0.0 and not 0, because accumulate adds in the type of its start
    // value and would otherwise cut off every fraction.
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The first rate of each table is also held in separate constants, and the two must be changed
// together.
TEST(BalanceExchange, FirstTiersAreTheExchangeScalars) {
    EXPECT_EQ(GOLD_EXCHANGE_TIERS[0].paid, GOLD_EXCHANGE_AMOUNT);
    EXPECT_EQ(GOLD_EXCHANGE_TIERS[0].received, GOLD_EXCHANGE_MONEY);
    EXPECT_EQ(DIAMOND_EXCHANGE_TIERS[0].paid, 1);
    EXPECT_EQ(DIAMOND_EXCHANGE_TIERS[0].received, DIAMOND_TO_GOLD);
}

TEST(BalanceExchange, LargerTiersGainOverTheFirstRate) {
    // Both tables must have the same type for this list of pointers to compile.
    for (const auto* tiers : {&GOLD_EXCHANGE_TIERS, &DIAMOND_EXCHANGE_TIERS}) {
        for (std::size_t i = 1; i < tiers->size(); ++i) {
            const ExchangeTier& prev = (*tiers)[i - 1];
            const ExchangeTier& tier = (*tiers)[i];
            EXPECT_GT(tier.paid, prev.paid);
            // received / paid grows: compare cross-multiplied to stay in whole numbers
            EXPECT_GT(tier.received * prev.paid, prev.received * tier.paid) << "tier " << i;
        }
    }
}

TEST(BalanceVehicles, StandardBusRowIsTheBusScalars) {
    const VehicleModelRow* bus = find_vehicle_models("bus_solo");
    // Stops here on a missing row, since the lines below read through the pointer.
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->cost, BUS_COST);
    EXPECT_EQ(bus->operating, BUS_OPERATING_COST_PER_DAY);
    EXPECT_EQ(bus->capacity, BUS_CAPACITY);
    EXPECT_DOUBLE_EQ(bus->speed, BUS_SPEED);
    EXPECT_EQ(bus->currency, "money");
    // Vehicle type 0 must default to this same model, which keeps the single bus constants in step
    // with what that type offers first.
    EXPECT_EQ(VEHICLE_TYPES[0].default_model, bus->id);
}

// The order is pinned because a row's position is what vehicle_models_index returns. Adding a
// model means adding it to this list too, and a special one belongs at the end.
TEST(BalanceVehicles, CatalogueOrderWithSpecialsLast) {
    const std::vector<std::string_view> expected{
        "bus_midi",     "bus_solo",     "bus_comfort",         "bus_articulated",
        "bus_cng",      "trolley_solo", "trolley_articulated", "tram_short",
        "tram_classic", "tram_long",    "bus_christmas",       "bus_halloween",
        "tram_easter"};
    // Sizes are compared first, as the loop indexes both lists with the same i.
    ASSERT_EQ(VEHICLE_MODELS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(VEHICLE_MODELS[i].id, expected[i]) << i;

    // With 13 models the specials begin at index 10, bus_christmas. A fourth special needs this 3
    // raised as well.
    const std::size_t first_special = VEHICLE_MODELS.size() - 3;
    for (std::size_t i = 0; i < VEHICLE_MODELS.size(); ++i) {
        const VehicleModelRow& m = VEHICLE_MODELS[i];
        const bool special = i >= first_special;
        // Season, plate and a currency other than money go together: a special has all three and
        // an ordinary model has none.
        EXPECT_EQ(m.season.has_value(), special) << m.id;
        EXPECT_EQ(m.plate.has_value(), special) << m.id;
        EXPECT_EQ(m.currency == "money", !special) << m.id;
    }
}

TEST(BalanceVehicles, CatalogueRowsReferToOtherTables) {
    // The set starts with the general plate letters, so a model's own prefix fails if it repeats
    // one of those or the prefix of an earlier model.
    std::set<std::string_view> plates(PLATE_LETTERS.begin(), PLATE_LETTERS.end());
    for (const VehicleModelRow& m : VEHICLE_MODELS) {
        SCOPED_TRACE(std::string(m.id));
        // The type is used as an index into VEHICLE_TYPES, so it must be at least 0 and below the
        // table's size.
        ASSERT_GE(m.type, 0);
        ASSERT_LT(m.type, static_cast<std::int64_t>(VEHICLE_TYPES.size()));
        EXPECT_TRUE(m.currency == "money" || m.currency == "gold" || m.currency == "diamonds");
        if (m.energy) {
            EXPECT_NE(find_energy_types(*m.energy), nullptr);
        }
        if (m.season) {
            // Easter is accepted by name because it has no row in SEASONS; a season test below
            // holds the table to that.
            EXPECT_TRUE(*m.season == "easter" || find_seasons(*m.season) != nullptr);
        }
        if (m.plate) {
            EXPECT_TRUE(plates.insert(*m.plate).second) << "plate prefix used twice";
        }
        EXPECT_GE(m.segments, 1);
        // money models resell at the general refund share; specials carry their own money price
        if (m.currency == "money") {
            // The comparison is exact, so cost times the refund share must come to a whole number.
            // A cost of 1001 at a share of 0.5 would give 500.5, which no whole sell price can
            // match.
            EXPECT_EQ(static_cast<double>(m.sell), static_cast<double>(m.cost) * BUS_SELL_REFUND);
        }
    }
}

TEST(BalanceVehicles, EachTypeDefaultsToAnOrdinaryModelOfThatType) {
    // The position in VEHICLE_TYPES is the type number, so the default model found by id must
    // carry that same number. A seasonal model may not be a default.
    for (std::size_t type = 0; type < VEHICLE_TYPES.size(); ++type) {
        const VehicleModelRow* model = find_vehicle_models(VEHICLE_TYPES[type].default_model);
        ASSERT_NE(model, nullptr) << type;
        EXPECT_EQ(model->type, static_cast<std::int64_t>(type));
        EXPECT_FALSE(model->season.has_value());
    }
}

TEST(BalanceVehicles, PlateLetterFallsBackToBusLetter) {
    EXPECT_EQ(plate_letter_of(1), PLATE_LETTERS[1]);
    EXPECT_EQ(plate_letter_of(2), PLATE_LETTERS[2]);
    // Type numbers -1 and 3 must give the bus letter, so a caller holding such a number still gets
    // a plate.
    EXPECT_EQ(plate_letter_of(-1), "B");
    EXPECT_EQ(plate_letter_of(3), "B");
}

TEST(BalanceVehicles, ChristmasSeasonWrapsTheYearEndAndHalloweenDoesNot) {
    for (const SeasonRow& s : SEASONS) {
        EXPECT_GE(s.first_month, 1);
        EXPECT_LE(s.first_month, 12);
        EXPECT_GE(s.last_month, 1);
        EXPECT_LE(s.last_month, 12);
    }
    const SeasonRow* christmas = find_seasons("christmas");
    const SeasonRow* halloween = find_seasons("halloween");
    ASSERT_NE(christmas, nullptr);
    ASSERT_NE(halloween, nullptr);
    // A first month after the last one marks a season that runs over the new year: 12 to 1 covers
    // December and January. Code that tests a month against the range must handle both forms.
    EXPECT_GT(christmas->first_month, christmas->last_month);
    EXPECT_LT(halloween->first_month, halloween->last_month);
    EXPECT_EQ(find_seasons("easter"), nullptr);
}

// Pinning the total makes a changed weight show up here, because it shifts the share of all other
// events: a weight of 1.0 is 1 / 10.5 of the total, about 9.5 percent.
TEST(BalanceEconomy, EventWeightsSumToTenAndAHalf) {
    double total = 0.0;
    for (const EconomyEventRow& e : ECONOMY_EVENTS) total += e.weight;
    EXPECT_NEAR(total, 10.5, 1e-12);
}

TEST(BalanceEconomy, OnlyTwoEventsMoveEnergyPricesAndOnlyKnownKinds) {
    int with_energy = 0;
    for (const EconomyEventRow& e : ECONOMY_EVENTS) {
        // An empty list means the event leaves energy prices alone, so it is not counted.
        if (e.energy.empty()) continue;
        ++with_energy;
        std::set<std::string_view> kinds;
        for (const EnergyFactor& f : e.energy) {
            EXPECT_NE(find_energy_types(f.kind), nullptr) << e.id << " " << f.kind;
            // insert reports false for a kind already in the set, so one event cannot list a
            // factor for the same kind twice.
            EXPECT_TRUE(kinds.insert(f.kind).second) << e.id;
            EXPECT_GT(f.factor, 0.0);
            // a crisis raises prices, a good event lowers them
            EXPECT_EQ(f.factor < 1.0, e.good) << e.id << " " << f.kind;
        }
    }
    EXPECT_EQ(with_energy, 2);
}

TEST(BalanceEconomy, EventChanceIsARealFraction) {
    EXPECT_GT(ECONOMY_EVENT_CHANCE_PER_DAY, 0.0);
    // The chance is one in 250, or 0.004 per day. Written as the whole-number division 1 / 250 it
    // would be 0, which the line above catches.
    EXPECT_DOUBLE_EQ(ECONOMY_EVENT_CHANCE_PER_DAY * 250.0, 1.0);
}

TEST(BalanceEconomy, RatesSitOnTheirGrid) {
    // With the neutral rate, both limits and the largest move all on multiples of RATE_STEP, moves
    // by whole steps from neutral can land exactly on either limit.
    EXPECT_TRUE(on_grid(RATE_NEUTRAL, RATE_STEP));
    EXPECT_TRUE(on_grid(RATE_MIN, RATE_STEP));
    EXPECT_TRUE(on_grid(RATE_MAX, RATE_STEP));
    EXPECT_TRUE(on_grid(RATE_MAX_STEP, RATE_STEP));
    EXPECT_LE(RATE_MIN, RATE_NEUTRAL);
    EXPECT_LE(RATE_NEUTRAL, RATE_MAX);
    EXPECT_LE(GDP_CYCLE_YEARS_MIN, GDP_CYCLE_YEARS_MAX);
    EXPECT_LE(ECONOMY_SHOCK_MIN, ECONOMY_SHOCK_MAX);
}

// Every keyed table: each id is found at its own row, in listed order; near misses are refused.
TEST(BalanceLookups, KeyedTablesFindEveryIdAndRefuseUnknownOnes) {
    // The list covers the empty string, wrong letter case and a leading space, so a lookup must
    // match ids exactly, without trimming or folding case.
    const std::vector<std::string_view> unknown{"",        "unknown", "BUS_SOLO", "Diesel",
                                                "dunavar", "l",       " L"};

    for (std::size_t i = 0; i < VEHICLE_MODELS.size(); ++i) {
        // Comparing addresses shows that the lookup returns the row in the table itself and not an
        // equal one elsewhere. If two rows shared an id, at least one of them would fail.
        EXPECT_EQ(find_vehicle_models(VEHICLE_MODELS[i].id), &VEHICLE_MODELS[i]);
        EXPECT_EQ(vehicle_models_index(VEHICLE_MODELS[i].id), i);
    }
    for (std::size_t i = 0; i < ENERGY_TYPES.size(); ++i) {
        EXPECT_EQ(find_energy_types(ENERGY_TYPES[i].id), &ENERGY_TYPES[i]);
        EXPECT_EQ(energy_types_index(ENERGY_TYPES[i].id), i);
    }
    for (std::size_t i = 0; i < BANKS.size(); ++i) {
        EXPECT_EQ(find_banks(BANKS[i].id), &BANKS[i]);
        EXPECT_EQ(banks_index(BANKS[i].id), i);
    }
    for (std::size_t i = 0; i < ECONOMY_EVENTS.size(); ++i) {
        EXPECT_EQ(find_economy_events(ECONOMY_EVENTS[i].id), &ECONOMY_EVENTS[i]);
        EXPECT_EQ(economy_events_index(ECONOMY_EVENTS[i].id), i);
    }
    for (std::size_t i = 0; i < STAFF_KINDS.size(); ++i) {
        EXPECT_EQ(staff_kinds_index(STAFF_KINDS[i]), i);
        // Wage factors are looked up by staff kind but expected at the same index, so the two
        // tables must keep the same order.
        EXPECT_EQ(find_staff_wage_factors(STAFF_KINDS[i]), &STAFF_WAGE_FACTORS[i]);
    }
    for (const SeasonRow& s : SEASONS) EXPECT_EQ(find_seasons(s.id), &s);

    for (std::string_view id : unknown) {
        SCOPED_TRACE(std::string(id));
        // An unknown id must give a null pointer or an empty optional, which callers can tell
        // apart from a valid index of 0.
        EXPECT_EQ(find_vehicle_models(id), nullptr);
        EXPECT_FALSE(vehicle_models_index(id).has_value());
        EXPECT_EQ(find_energy_types(id), nullptr);
        EXPECT_FALSE(energy_types_index(id).has_value());
        EXPECT_EQ(find_banks(id), nullptr);
        EXPECT_FALSE(banks_index(id).has_value());
        EXPECT_EQ(find_economy_events(id), nullptr);
        EXPECT_FALSE(economy_events_index(id).has_value());
        EXPECT_FALSE(staff_kinds_index(id).has_value());
        EXPECT_EQ(find_staff_wage_factors(id), nullptr);
        EXPECT_EQ(find_seasons(id), nullptr);
    }
}

TEST(BalanceLookups, KeyedTablesHaveUniqueIds) {
    // A set drops repeats, so it ends up smaller than the table when two rows share an id. The
    // table needs an id field, which is why STAFF_KINDS, a plain list of names, is left to the
    // staff order test.
    auto unique = [](const auto& table) {
        std::set<std::string_view> ids;
        for (const auto& row : table) ids.insert(row.id);
        return ids.size() == table.size();
    };
    EXPECT_TRUE(unique(VEHICLE_MODELS));
    EXPECT_TRUE(unique(ENERGY_TYPES));
    EXPECT_TRUE(unique(BANKS));
    EXPECT_TRUE(unique(ECONOMY_EVENTS));
    EXPECT_TRUE(unique(SEASONS));
    EXPECT_TRUE(unique(STAFF_WAGE_FACTORS));
}

TEST(BalanceLookups, UnlistedKeysTakeTheTablesDefault) {
    // Workers are the row at index 1, while cleaners have no row and take a factor of 1.0, which
    // leaves a wage unchanged.
    EXPECT_DOUBLE_EQ(staff_wage_factor_of("workers"), STAFF_WAGE_FACTORS[1].factor);
    EXPECT_DOUBLE_EQ(staff_wage_factor_of("cleaners"), 1.0);
}

TEST(BalanceStaff, WageFactorsFollowTheStaffKindOrder) {
    // Equal sizes are required before the loop, which indexes both tables with one counter.
    ASSERT_EQ(STAFF_WAGE_FACTORS.size(), STAFF_KINDS.size());
    for (std::size_t i = 0; i < STAFF_KINDS.size(); ++i)
        EXPECT_EQ(STAFF_WAGE_FACTORS[i].id, STAFF_KINDS[i]);
    // drivers earn the market wage level itself
    EXPECT_DOUBLE_EQ(staff_wage_factor_of("drivers"), 1.0);
}

TEST(BalanceDifficulty, NormalRowHoldsTheStartMoney) {
    // Checked before the constant is used as an index into the table.
    ASSERT_LT(DIFFICULTY_NORMAL, static_cast<std::int64_t>(DIFFICULTIES.size()));
    const DifficultyRow& normal = DIFFICULTIES[static_cast<std::size_t>(DIFFICULTY_NORMAL)];
    EXPECT_EQ(normal.start_money, START_MONEY);
    EXPECT_EQ(normal.name, "DIFFICULTY_NORMAL");
    // The other rows scale costs relative to this one, so the normal row must stay at 1.0.
    EXPECT_DOUBLE_EQ(normal.costs, 1.0);
}

// Each row is compared with the one before it, and equal values fail. A new difficulty therefore
// has to be placed by hardness, with less start money, a smaller loan limit and higher costs than
// its predecessor.
TEST(BalanceDifficulty, RowsGetHarderInOrder) {
    for (std::size_t i = 0; i < DIFFICULTIES.size(); ++i) {
        const DifficultyRow& d = DIFFICULTIES[i];
        EXPECT_EQ(std::string(d.hint), std::string(d.name) + "_HINT");
        // The first row has no predecessor, so only its hint is checked.
        if (i == 0) continue;
        const DifficultyRow& easier = DIFFICULTIES[i - 1];
        EXPECT_LT(d.start_money, easier.start_money);
        EXPECT_LT(d.loan_max, easier.loan_max);
        EXPECT_GT(d.costs, easier.costs);
    }
}

TEST(BalanceRhythm, TripProfilesSumAndPeak) {
    // The sums are pinned so that reshaping a profile cannot quietly change the total of its
    // entries.
    EXPECT_NEAR(sum(HOME_TRIP_PROFILE), 19.75, 1e-9);
    EXPECT_NEAR(sum(WORK_TRIP_PROFILE), 20.7, 1e-9);
    const auto home_peak = std::max_element(HOME_TRIP_PROFILE.begin(), HOME_TRIP_PROFILE.end());
    const auto work_peak = std::max_element(WORK_TRIP_PROFILE.begin(), WORK_TRIP_PROFILE.end());
    // max_element returns the first of equal maxima, so index 7 must be above every earlier entry,
    // though a later one could tie with it.
    EXPECT_EQ(home_peak - HOME_TRIP_PROFILE.begin(), 7);
    EXPECT_EQ(work_peak - WORK_TRIP_PROFILE.begin(), 17);
}

TEST(BalanceStops, RingsGrowOutwardToTheFullRadius) {
    for (std::size_t i = 0; i < STOP_RINGS.size(); ++i) {
        const StopRingRow& r = STOP_RINGS[i];
        EXPECT_GT(r.weight, 0.35);  // the weight reached at the outer edge of the last ring
        // The weight above is checked for the first ring too; the growth checks need a ring before
        // it.
        if (i == 0) continue;
        EXPECT_GT(r.outer_share, STOP_RINGS[i - 1].outer_share);
        EXPECT_LT(r.weight, STOP_RINGS[i - 1].weight);
        EXPECT_GT(r.min_destination_distance, STOP_RINGS[i - 1].min_destination_distance);
    }
    // With shares growing strictly and the last at 1.0, the rings cover the stop's radius without
    // a gap at its edge.
    EXPECT_DOUBLE_EQ(STOP_RINGS.back().outer_share, 1.0);
    EXPECT_LT(STOP_RADIUS, TRAM_STOP_RADIUS);
}

TEST(BalanceStops, LevelOneIsFreeAndEachUpgradeAddsCapacity) {
    EXPECT_EQ(STOP_LEVELS[0].cost, 0);
    EXPECT_DOUBLE_EQ(STOP_LEVELS[0].days, 0.0);
    EXPECT_EQ(STOP_LEVELS[0].maintenance, 0);
    for (std::size_t i = 0; i < STOP_LEVELS.size(); ++i) {
        // Names count from 1 and indexes from 0, so the row at index 0 must be STOP_LEVEL_1.
        EXPECT_EQ(STOP_LEVELS[i].name, "STOP_LEVEL_" + std::to_string(i + 1));
        if (i == 0) continue;
        EXPECT_GT(STOP_LEVELS[i].cost, STOP_LEVELS[i - 1].cost);
        EXPECT_GT(STOP_LEVELS[i].capacity, STOP_LEVELS[i - 1].capacity);
    }
    EXPECT_LE(STOP_MAINTENANCE_RATE_MIN, STOP_MAINTENANCE_RATE_MAX);
}

TEST(BalanceDepots, EveryKindHasFourLevelsStartingFree) {
    // One set of levels is kept per depot type, so adding a type requires adding its levels.
    ASSERT_EQ(DEPOT_LEVELS.size(), DEPOT_TYPES.size());
    for (const auto& levels : DEPOT_LEVELS) {
        EXPECT_EQ(levels[0].cost, 0);
        EXPECT_DOUBLE_EQ(levels[0].minutes, 0.0);
        for (std::size_t i = 1; i < levels.size(); ++i) {
            EXPECT_GT(levels[i].capacity, levels[i - 1].capacity);
            // The lots may stay the same from one level to the next, while capacity has to rise
            // each time.
            EXPECT_GE(levels[i].lots, levels[i - 1].lots);
        }
    }
    EXPECT_LE(DEPOT_START_MECHANICS, MECHANICS_MAX);
    EXPECT_LE(DEPOT_LOCATION_MIN, DEPOT_LOCATION_MAX);
}

TEST(BalanceBanks, TermsAndMarginsAreOrderedRanges) {
    for (const BankRow& b : BANKS) {
        SCOPED_TRACE(std::string(b.id));
        EXPECT_FALSE(b.kinds.empty());
        for (std::string_view kind : b.kinds) EXPECT_TRUE(kind == "fixed" || kind == "variable");
        // Equal ends are allowed, which makes a fixed margin or a single term valid.
        EXPECT_LE(b.margin.lowest, b.margin.highest);
        EXPECT_LE(b.months.shortest, b.months.longest);
        // The share may be the whole, 1.0, but not 0, which would leave a bank with nothing to
        // lend.
        EXPECT_GT(b.limit_share, 0.0);
        EXPECT_LE(b.limit_share, 1.0);
    }
    EXPECT_EQ(find_banks("KAVEN")->kinds.size(), 2u);
}

TEST(BalanceLines, ColoursAreDistinct) {
    // Repeated colours collapse in the set, so one duplicate among the lines makes it smaller than
    // the table.
    const std::set<std::uint32_t> colours(LINE_COLORS.begin(), LINE_COLORS.end());
    EXPECT_EQ(colours.size(), LINE_COLORS.size());
}

TEST(BalancePrices, DefaultsSitWithinTheirRangesOnTheirSteps) {
    EXPECT_LE(TICKET_PRICE_MIN, TICKET_PRICE_DEFAULT);
    EXPECT_LE(TICKET_PRICE_DEFAULT, TICKET_PRICE_MAX);
    // Prices are multiples of their step counted from zero: at a step of 10, 350 passes and 355
    // does not.
    EXPECT_EQ(TICKET_PRICE_DEFAULT % TICKET_PRICE_STEP, 0);
    EXPECT_EQ(TICKET_PRICE_MAX % TICKET_PRICE_STEP, 0);
    EXPECT_LE(PASS_PRICE_MIN, PASS_PRICE_DEFAULT);
    EXPECT_LE(PASS_PRICE_DEFAULT, PASS_PRICE_MAX);
    EXPECT_EQ(PASS_PRICE_DEFAULT % PASS_PRICE_STEP, 0);
    // the band offset is drawn from 5 to the width - 5
    EXPECT_GT(FARE_BAND_WIDTH, 10);
    // The limits lie on either side of 1.0, so the factor can both lower and raise a fare.
    EXPECT_LT(FARE_FACTOR_MIN, 1.0);
    EXPECT_GT(FARE_FACTOR_MAX, 1.0);
}

TEST(BalanceMaintenance, DefaultsSitWithinTheirRangesOnTheirSteps) {
    EXPECT_LE(SERVICE_THRESHOLD_MIN, SERVICE_THRESHOLD);
    EXPECT_LE(SERVICE_THRESHOLD, SERVICE_THRESHOLD_MAX);
    EXPECT_TRUE(on_grid(SERVICE_THRESHOLD, SERVICE_THRESHOLD_STEP));
    EXPECT_TRUE(on_grid(SERVICE_THRESHOLD_MIN, SERVICE_THRESHOLD_STEP));
    EXPECT_TRUE(on_grid(SERVICE_THRESHOLD_MAX, SERVICE_THRESHOLD_STEP));
    // a plan of 1.0 is neutral care and must be reachable
    EXPECT_LE(MAINTENANCE_PLAN_MIN, 1.0);
    EXPECT_GE(MAINTENANCE_PLAN_MAX, 1.0);
    // Plan steps are counted from the minimum, not from zero. With a minimum of 0.5 and a step of
    // 0.25, 1.0 is two steps up and can be reached.
    EXPECT_TRUE(on_grid(1.0 - MAINTENANCE_PLAN_MIN, MAINTENANCE_PLAN_STEP));
    EXPECT_LT(SPARE_MIN_CONDITION, 1.0);
}

TEST(BalanceClock, DayLastsAMinuteAndStartsAtSix) {
    // A day has 1440 game minutes, so lasting 60 seconds means 24 game minutes pass each second.
    EXPECT_DOUBLE_EQ(24.0 * 60.0 / GAME_MINUTES_PER_SECOND, 60.0);
    // Together with the next line this pins START_MINUTE to 360, six o'clock exactly.
    EXPECT_EQ(START_MINUTE / 60, 6);
    EXPECT_EQ(START_MINUTE % 60, 0);
    EXPECT_LE(SAVE_MIN_VERSION, SAVE_VERSION);
    // Weights that add up to 1 make the result an average of the three parts, so it cannot leave
    // the range they span.
    EXPECT_NEAR(SATISFACTION_WEIGHT_WAIT + SATISFACTION_WEIGHT_CROWDING + SATISFACTION_WEIGHT_PRICE,
                1.0, 1e-12);
    EXPECT_LT(SATISFACTION_GOOD_WAIT, SATISFACTION_BAD_WAIT);
}

}  // namespace
