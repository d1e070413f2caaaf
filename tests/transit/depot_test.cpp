/*
 * Checks a depot's lots, vehicle list, mechanics, costs, upgrades, yard and saved record. The
 * fixture owns the first lot and the vehicles while the depot refers to both, so tests change them
 * from outside and read the answers back. Time is passed in as minutes, and training, repairs and
 * upgrades move on through calls such as finish_onboarding, progress_repairs and
 * finish_upgrade_if_due. Repair speed follows from the staff: trained mechanics who are not on
 * strike are shared among the vehicles in the workshop. Saved data goes through read_record, which
 * clamps it, and then apply_record.
 */
#include "transit/depot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "city/support/city_fixtures.h"
#include "platform/json_fields.h"
#include "platform/translation.h"
#include "support/scoped_language.h"
#include "transit/bus.h"
#include "transit/stop.h"
#include "transit/transit_line.h"

namespace {

// A garage on one 44 x 40 lot, its gate 25 from the centre and so 5 beyond the lot's edge. The lot
// is declared before the depot because the depot keeps a pointer to it and members are destroyed
// in reverse order.
class DepotTest : public ::testing::Test {
protected:
    Lot first;
    Depot depot;
    // Keeps the vehicles alive. The depot's own list does not, so dropping the entry here destroys
    // the vehicle and frees its place.
    std::vector<std::shared_ptr<Bus>> buses;

    void SetUp() override {
        first.id = 7;
        first.center = {200.0, 100.0};
        first.size = {44.0, 40.0};
        depot.setup(&first, {200.0, 75.0}, DepotKind::GARAGE, "Main Street");
    }

    // A vehicle of this depot: in repair, or running when in traffic, else parked.
    Bus& add(DepotVehicleFacts facts = {}) {
        // Tests fill the facts by position: in repair, approved, in traffic, condition, busy
        // until. Repair wins when the traffic flag is set as well.
        auto bus = std::make_shared<Bus>();
        bus->status = facts.in_repair ? Bus::REPAIR : facts.in_traffic ? Bus::RUNNING : Bus::PARKED;
        bus->repair_approved = facts.repair_approved;
        bus->in_traffic = facts.in_traffic;
        bus->condition = facts.condition;
        bus->busy_until = facts.busy_until;
        depot.add_vehicle(bus);
        buses.push_back(bus);
        return *bus;
    }

    // A vehicle standing in the workshop at the given condition.
    Bus& add_repair(double condition) { return add({true, true, false, condition, 0.0}); }

    // Mechanics who have all finished training.
    void staff(std::int64_t count) {
        // Training takes 120 minutes, so a crew hired at minute -1000 is due long before minute 0.
        // The count is a total, not a number to add.
        depot.set_mechanic_count(count, -1000.0);
        depot.finish_onboarding(0.0);
    }
};

TEST_F(DepotTest, SetupPlacesTheDepotOnItsFirstLot) {
    // Changed after setup, which shows that rotation is read from the lot and not copied.
    first.rotation = 0.5;
    EXPECT_EQ(depot.lot, &first);
    ASSERT_EQ(depot.lots.size(), 1u);
    EXPECT_EQ(depot.position(), first.center);
    EXPECT_DOUBLE_EQ(depot.rotation(), 0.5);
    EXPECT_EQ(depot.road_name, "Main Street");
    EXPECT_EQ(depot.gate_point, (Vec2{200.0, 75.0}));
}

TEST_F(DepotTest, LevelRowsCapacityAndLotsByKind) {
    struct Row {
        DepotKind kind;
        std::int64_t level;
        std::int64_t asked;
        std::int64_t capacity;  // of the asked row
        std::int64_t lots_needed;
    };
    // An asked level of 0 means the depot's current one, and 5 or 9 is cut to the top level, 4.
    // The lots needed depend on the current level alone: a tram depot at level 2 asked about level
    // 3 shows capacity 16 but needs one lot for its own next step.
    const Row rows[] = {
        {DepotKind::GARAGE, 1, 0, 8, 0},      {DepotKind::GARAGE, 2, 0, 14, 1},
        {DepotKind::GARAGE, 3, 0, 22, 2},     {DepotKind::GARAGE, 4, 0, 32, 0},
        {DepotKind::GARAGE, 4, 5, 32, 0},     {DepotKind::GARAGE, 1, -3, 8, 0},
        {DepotKind::TRAM_DEPOT, 1, 0, 6, 0},  {DepotKind::TRAM_DEPOT, 2, 3, 16, 1},
        {DepotKind::TRAM_DEPOT, 3, 9, 24, 2}, {DepotKind::TRAM_DEPOT, 4, 0, 24, 0},
    };
    for (const Row& row : rows) {
        depot.kind = row.kind;
        depot.level = row.level;
        SCOPED_TRACE(testing::Message()
                     << "kind " << static_cast<int>(row.kind) << " level " << row.level);
        EXPECT_EQ(depot.level_info(row.asked).capacity, row.capacity);
        EXPECT_EQ(depot.lots_needed_for_next(), row.lots_needed);
        EXPECT_EQ(depot.max_level(), 4);
    }
}

TEST_F(DepotTest, FreeCapacityCountsEveryVehicleAndMayGoNegative) {
    // add_vehicle does not enforce the capacity, so the ninth vehicle goes in and free capacity is
    // 8 - 9 = -1.
    for (int i = 0; i < 9; ++i) add();
    EXPECT_EQ(depot.capacity(), 8);
    EXPECT_EQ(depot.free_capacity(), -1);
    // A vehicle that no longer exists does not take a place.
    buses.pop_back();
    EXPECT_EQ(depot.free_capacity(), 0);
}

// A repeated or null vehicle is refused with false and leaves the list as it was, and so is
// removing one that has already gone.
TEST_F(DepotTest, VehicleListKeepsEachVehicleOnce) {
    add();
    EXPECT_FALSE(depot.add_vehicle(buses[0]));
    EXPECT_FALSE(depot.add_vehicle(nullptr));
    EXPECT_EQ(depot.vehicle_count(), 1u);
    EXPECT_TRUE(depot.has_vehicle(buses[0].get()));
    EXPECT_TRUE(depot.remove_vehicle(buses[0].get()));
    EXPECT_FALSE(depot.remove_vehicle(buses[0].get()));
    EXPECT_EQ(depot.vehicle_count(), 0u);
}

TEST_F(DepotTest, AcceptsTheTypesOfItsKind) {
    struct Row {
        DepotKind kind;
        VehicleType type;
        bool accepted;
    };
    const Row rows[] = {
        {DepotKind::GARAGE, VehicleType::BUS, true},
        {DepotKind::GARAGE, VehicleType::TROLLEY, true},
        {DepotKind::GARAGE, VehicleType::TRAM, false},
        {DepotKind::TRAM_DEPOT, VehicleType::TRAM, true},
        {DepotKind::TRAM_DEPOT, VehicleType::BUS, false},
        {DepotKind::TRAM_DEPOT, VehicleType::TROLLEY, false},
    };
    for (const Row& row : rows) {
        depot.kind = row.kind;
        EXPECT_EQ(depot.accepts(row.type), row.accepted) << static_cast<int>(row.type);
    }
}

TEST_F(DepotTest, AverageConditionOfItsVehicles) {
    // -1 marks a depot without vehicles, since 0 would look like a fleet of wrecks. The vehicle
    // out in traffic counts like the parked one: (0.4 + 0.8) / 2 = 0.6.
    EXPECT_DOUBLE_EQ(depot.average_condition(), -1.0);
    add({false, true, false, 0.4, 0.0});
    add({false, true, true, 0.8, 0.0});
    EXPECT_NEAR(depot.average_condition(), 0.6, 1e-12);
}

TEST_F(DepotTest, DisplayNameFillsNumberAndRoadIntoTheKindsTitle) {
    const test_support::ScopedLanguage language;
    language.set("DEPOT_TITLE_GARAGE", "Garage %d, %s");
    language.set("DEPOT_TITLE_TRAM", "Tram depot %d, %s");
    depot.number = 3;
    depot.road_name = "100% Road %d";  // map text goes only into a placeholder
    EXPECT_EQ(depot.display_name(), "Garage 3, 100% Road %d");
    depot.kind = DepotKind::TRAM_DEPOT;
    EXPECT_EQ(depot.display_name(), "Tram depot 3, 100% Road %d");
}

// ---- Mechanics ----

TEST_F(DepotTest, HiringAndFiringMechanicsKeepsTheOnboardingList) {
    struct Row {
        std::int64_t start;  // hired at minute 0
        std::int64_t later;  // hired at minute 60, or fewer
        std::int64_t mechanics;
        std::size_t onboarding;
        std::int64_t working_at_130;  // minute 130: the first hires have started
    };
    // One hired at 0 and two more at 60 leave only the first at work by 130, the others being due
    // at 180. A count of 25 is cut to 20 and -4 to 0. Firing shortens the onboarding list too, so
    // that it does not outgrow the staff.
    const Row rows[] = {
        {3, 3, 3, 3, 3},    {1, 3, 3, 3, 1},  {3, 2, 2, 2, 2},
        {0, 25, 20, 20, 0}, {2, -4, 0, 0, 0}, {2, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        Depot fresh;
        fresh.set_mechanic_count(row.start, 0.0);
        fresh.set_mechanic_count(row.later, 60.0);
        SCOPED_TRACE(testing::Message() << row.start << " then " << row.later);
        EXPECT_EQ(fresh.mechanics, row.mechanics);
        EXPECT_EQ(fresh.mechanics_onboarding.size(), row.onboarding);
        EXPECT_LE(fresh.mechanics_onboarding.size(), static_cast<std::size_t>(fresh.mechanics));
        fresh.finish_onboarding(130.0);
        EXPECT_EQ(fresh.working_mechanics(), row.working_at_130);
    }
}

// Learners go before trained staff: one of the two is dropped and the trained mechanic stays. The
// remaining entry is due at 10 + 120 = 130.
TEST_F(DepotTest, LoweringThreeWithTwoInTrainingToTwoLeavesOneWorking) {
    staff(1);
    depot.set_mechanic_count(3, 10.0);
    ASSERT_EQ(depot.mechanics_onboarding.size(), 2u);
    depot.set_mechanic_count(2, 20.0);
    EXPECT_EQ(depot.mechanics, 2);
    ASSERT_EQ(depot.mechanics_onboarding.size(), 1u);
    EXPECT_DOUBLE_EQ(depot.mechanics_onboarding[0], 130.0);
    EXPECT_EQ(depot.working_mechanics(), 1);
}

// An entry is due at its exact minute, and both entries of 100 go although they do not stand
// together. Those left keep their order, and 4 - 2 = 2 mechanics work.
TEST_F(DepotTest, FinishingOnboardingTakesEveryEntryDueWhateverItsPlace) {
    depot.mechanics = 4;
    depot.mechanics_onboarding = {300.0, 100.0, 200.0, 100.0};
    depot.finish_onboarding(100.0);
    EXPECT_EQ(depot.mechanics_onboarding, (std::vector<double>{300.0, 200.0}));
    EXPECT_EQ(depot.working_mechanics(), 2);
}

TEST_F(DepotTest, MechanicsPerVehicle) {
    struct Row {
        std::int64_t mechanics;
        int in_workshop;
        double per_vehicle;
    };
    // Workers are divided by the vehicles in the workshop, with a limit of 3 each: 4 on one
    // vehicle gives 3, 5 on two gives 2.5. An empty workshop counts as one vehicle, which avoids
    // dividing by zero.
    const Row rows[] = {{4, 1, 3.0}, {2, 4, 0.5}, {6, 2, 3.0}, {5, 2, 2.5},
                        {2, 0, 2.0}, {7, 0, 3.0}, {0, 2, 0.0}};
    for (const Row& row : rows) {
        depot.vehicles.clear();
        buses.clear();
        // Firing everyone first clears the previous row's crew, so this row hires from nothing.
        depot.set_mechanic_count(0, 0.0);
        staff(row.mechanics);
        for (int i = 0; i < row.in_workshop; ++i) add_repair(0.5);
        EXPECT_DOUBLE_EQ(depot.mechanics_per_vehicle(0.0), row.per_vehicle)
            << row.mechanics << " mechanics, " << row.in_workshop << " vehicles";
    }
}

TEST_F(DepotTest, WorkshopTakesOnlyArrivedApprovedRepairs) {
    struct Row {
        DepotVehicleFacts facts;
        bool worked_on;
    };
    const Row rows[] = {
        {{true, true, false, 0.5, 0.0}, true},     // arrived, approved
        {{true, true, false, 0.5, 100.0}, true},   // arrives exactly now
        {{true, true, false, 0.5, 100.5}, false},  // still on its way
        {{true, false, false, 0.5, 0.0}, false},   // waits for approval
        {{false, true, false, 0.5, 0.0}, false},   // parked, not in repair
        {{false, true, true, 0.5, 0.0}, false},    // running
    };
    staff(3);
    for (const Row& row : rows) add(row.facts);
    const auto worked = depot.workshop(100.0);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const bool in = std::find(worked.begin(), worked.end(), buses[i]) != worked.end();
        EXPECT_EQ(in, rows[i].worked_on) << "row " << i;
    }
    depot.progress_repairs(1.0, 100.0);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Two vehicles share three mechanics: 1.5 each, 0.09 an hour.
        EXPECT_NEAR(buses[i]->condition, rows[i].worked_on ? 0.59 : 0.5, 1e-12) << "row " << i;
    }
}

// Each mechanic restores 0.06 an hour, so three give 0.18 and the missing 0.5 takes 2.78 hours.
// After 2.7 hours the condition is 0.5 + 0.486 = 0.986; the last 0.1 hour would bring 1.004, which
// is cut to 1, and only then is the vehicle returned as finished.
TEST_F(DepotTest, ThreeMechanicsRepairHalfAVehicleInAboutTwoPointEightHours) {
    staff(3);
    Bus& bus = add_repair(0.5);
    EXPECT_NEAR(depot.repair_minutes_left(buses[0].get(), 0.0), 0.5 / 0.18 * 60.0, 1e-9);
    EXPECT_NEAR(depot.default_repair_hours(0.0), 2.7777777777, 1e-6);
    EXPECT_TRUE(depot.progress_repairs(2.7, 0.0).empty());
    EXPECT_NEAR(bus.condition, 0.986, 1e-12);
    const auto done = depot.progress_repairs(0.1, 0.0);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], buses[0]);
    EXPECT_DOUBLE_EQ(bus.condition, 1.0);
}

// Nine mechanics on three vehicles give the full 3 each. In one hour 0.9 and 0.95 pass 1 and are
// returned in the order of the depot's list; 0.2 only reaches 0.38.
TEST_F(DepotTest, FinishedRepairsComeBackInListOrder) {
    staff(9);
    add_repair(0.9);
    add_repair(0.2);
    add_repair(0.95);
    const auto done = depot.progress_repairs(1.0, 0.0);  // 0.18 each
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], buses[0]);
    EXPECT_EQ(done[1], buses[2]);
    EXPECT_NEAR(buses[1]->condition, 0.38, 1e-12);
}

TEST_F(DepotTest, NobodyRepairsWhileInTrainingOrOnStrike) {
    struct Row {
        bool trained;
        bool strike;
        bool repairs;
    };
    const Row rows[] = {
        {false, false, false}, {true, true, false}, {false, true, false}, {true, false, true}};
    for (const Row& row : rows) {
        depot.mechanics = 0;
        depot.mechanics_onboarding.clear();
        depot.set_mechanic_count(3, 0.0);
        // Training ends when this call removes the entries, not by a later look at the clock. The
        // crew finished here therefore works although the repair below is asked for minute 60.
        if (row.trained) depot.finish_onboarding(120.0);
        depot.mechanics_on_strike = row.strike;
        buses.clear();
        depot.vehicles.clear();
        Bus& bus = add_repair(0.5);
        SCOPED_TRACE(testing::Message() << "trained " << row.trained << " strike " << row.strike);
        depot.progress_repairs(1.0, 60.0);
        EXPECT_EQ(bus.condition > 0.5, row.repairs);
        if (row.repairs) {
            EXPECT_GT(depot.repair_minutes_left(buses[0].get(), 60.0), 0.0);
        } else {
            // With no repair speed there is no end to give, and -1 says so.
            EXPECT_DOUBLE_EQ(depot.repair_minutes_left(buses[0].get(), 60.0), -1.0);
            EXPECT_DOUBLE_EQ(depot.default_repair_hours(60.0), -1.0);
        }
    }
}

// The 30 minutes of travel, 90 - 60, come on top of the repair: two mechanics restore 0.12 an
// hour, so the missing 0.3 takes 150 minutes and the total is 180. Where no repair is under way or
// approved, the answer is -1.
TEST_F(DepotTest, RepairTimeLeftCountsTheTripBackAndWaitsWithoutApproval) {
    staff(2);
    add({true, true, false, 0.7, 90.0});  // still travelling for 30 minutes
    add({true, false, false, 0.7, 0.0});  // approval pending
    add({false, true, false, 0.7, 0.0});  // not in repair at all
    // Nobody is in the workshop yet, so the travelling vehicle would get both.
    EXPECT_NEAR(depot.repair_minutes_left(buses[0].get(), 60.0), 30.0 + 0.3 / 0.12 * 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(depot.repair_minutes_left(buses[1].get(), 60.0), -1.0);
    EXPECT_DOUBLE_EQ(depot.repair_minutes_left(buses[2].get(), 60.0), -1.0);
    EXPECT_DOUBLE_EQ(depot.repair_minutes_left(nullptr, 60.0), -1.0);
}

TEST_F(DepotTest, ARewoundOrBrokenClockRepairsNothing) {
    staff(3);
    Bus& bus = add_repair(0.5);
    // NaN fails every ordered comparison, so a check for hours at or below zero would let it
    // through to spoil the condition. Infinity would finish a repair at once.
    for (double hours : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(depot.progress_repairs(hours, 0.0).empty()) << hours;
        EXPECT_DOUBLE_EQ(bus.condition, 0.5) << hours;
    }
}

// ---- Money ----

TEST_F(DepotTest, MonthlyMaintenanceByKindLevelAndMultiplier) {
    struct Row {
        DepotKind kind;
        std::int64_t level;
        double multiplier;
        std::int64_t maintenance;
        std::int64_t demolition;
    };
    // The figures fit 3000 times level plus one for a garage and double that for a tram depot. The
    // last row pins the order of rounding: 9000 * 0.0625 = 562.5 becomes 563, and demolition is
    // twice the rounded figure, 1126, not twice 562.5.
    const Row rows[] = {
        {DepotKind::GARAGE, 1, 1.0, 6000, 12000},
        {DepotKind::GARAGE, 2, 1.0, 9000, 18000},
        {DepotKind::GARAGE, 3, 1.0, 12000, 24000},
        {DepotKind::GARAGE, 4, 1.0, 15000, 30000},
        {DepotKind::TRAM_DEPOT, 1, 1.0, 12000, 24000},
        {DepotKind::TRAM_DEPOT, 2, 1.0, 18000, 36000},
        {DepotKind::TRAM_DEPOT, 3, 1.0, 24000, 48000},
        {DepotKind::TRAM_DEPOT, 4, 1.0, 30000, 60000},
        {DepotKind::GARAGE, 2, 1.25, 11250, 22500},
        {DepotKind::GARAGE, 2, 0.0625, 563, 1126},
    };
    for (const Row& row : rows) {
        depot.kind = row.kind;
        depot.level = row.level;
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(row.kind) << "/" << row.level << " x" << row.multiplier);
        EXPECT_EQ(depot.monthly_maintenance(row.multiplier), row.maintenance);
        EXPECT_EQ(depot.demolition_cost(row.multiplier), row.demolition);
    }
    depot.kind = DepotKind::GARAGE;
    depot.level = 1;
    EXPECT_EQ(depot.monthly_maintenance(1.0, 3), 12000);  // the upgrade dialog's comparison
    EXPECT_EQ(depot.monthly_maintenance(1.0, 9), 15000);
}

TEST_F(DepotTest, ExpenseDetailByKind) {
    EXPECT_EQ(depot.expense_detail(), "garage");
    depot.kind = DepotKind::TRAM_DEPOT;
    EXPECT_EQ(depot.expense_detail(), "tram");
}

// ---- Distances ----

TEST_F(DepotTest, DistanceAndNearestStopOfALine) {
    // A line without stops answers zero throughout, so an index of 0 is no proof that a stop
    // exists.
    TransitLine empty;
    EXPECT_DOUBLE_EQ(depot.distance_to_line(empty), 0.0);
    EXPECT_EQ(depot.nearest_stop_index(empty), 0);
    EXPECT_EQ(depot.deadhead_cost_per_day(empty, 1.0), 0);

    depot.gate_point = {0.0, 0.0};
    auto far = std::make_shared<Stop>();
    far->curb_point = {300.0, 400.0};
    auto near_a = std::make_shared<Stop>();
    near_a->curb_point = {0.0, 101.0};
    auto near_b = std::make_shared<Stop>();
    near_b->curb_point = {101.0, 0.0};
    // The closest of all, at about 1.4, so counting it would change both answers. Its entry stays
    // in the list, though, and the 2 expected below is an index into that full list.
    auto gone = std::make_shared<Stop>();
    gone->curb_point = {1.0, 1.0};
    TransitLine line;
    line.stops = {{far, -1, 0.0}, {gone, -1, 0.0}, {near_a, -1, 0.0}, {near_b, -1, 0.0}};
    gone.reset();  // a removed stop no longer counts
    EXPECT_DOUBLE_EQ(depot.distance_to_line(line), 101.0);
    EXPECT_EQ(depot.nearest_stop_index(line), 2);            // the first of the tie
    EXPECT_EQ(depot.deadhead_cost_per_day(line, 1.0), 152);  // 151.5 rounds away from zero
    // The cost is 1.5 per unit of distance times the multiplier, rounded once at the end: 101 *
    // 1.5 * 2 = 303, where doubling the rounded 152 would give 304.
    EXPECT_EQ(depot.deadhead_cost_per_day(line, 2.0), 303);
}

TEST_F(DepotTest, PointsAroundARotatedLot) {
    struct Row {
        double local_x;
        double local_y;
        double margin;
        bool inside;
    };
    // The lot is 44 x 40: its edges lie at x = +-22 and y = +-20.
    const Row rows[] = {
        {0.0, 0.0, 0.0, true},   {24.0, 0.0, 2.0, true},   {24.0, 0.0, 1.0, false},
        {0.0, -22.0, 2.0, true}, {0.0, -22.0, 1.0, false}, {-22.0, 20.0, 0.0, true},
        {23.0, 21.0, 1.0, true}, {23.0, 21.5, 1.0, false},
    };
    // The margin widens the lot on each axis, and the widened edge itself is inside. So (23, 21)
    // with margin 1 counts although it lies 1.41 from the corner, while 21.5 passes the limit of
    // 21. Turning a point there and back can leave small rounding errors, which must not throw an
    // edge point out.
    for (double rotation : {0.0, 0.3, std::numbers::pi / 2.0, 2.4, -1.1}) {
        first.rotation = rotation;
        for (const Row& row : rows) {
            const Vec2 point = first.center + Vec2{row.local_x, row.local_y}.rotated(rotation);
            EXPECT_EQ(depot.contains_point(point, row.margin), row.inside)
                << "rotation " << rotation << " at " << row.local_x << "," << row.local_y
                << " margin " << row.margin;
        }
    }
}

// The point at x = 260 lies beyond the first lot, which ends at 222, and counts once the second is
// annexed. Annexing a lot the depot already has, its first included, is refused.
TEST_F(DepotTest, AnnexedLotsCountForPoints) {
    Lot second;
    second.id = 8;
    second.center = {250.0, 100.0};
    EXPECT_FALSE(depot.contains_point({260.0, 100.0}));
    EXPECT_TRUE(depot.annex_lot(&second));
    EXPECT_FALSE(depot.annex_lot(&second));
    EXPECT_FALSE(depot.annex_lot(&first));
    EXPECT_TRUE(depot.contains_point({260.0, 100.0}));
}

// ---- Construction and upgrades ----

TEST_F(DepotTest, PlacingStartsConstructionWithOneMechanicInTraining) {
    struct Row {
        DepotKind kind;
        double ready_at;
    };
    // Building takes 720 minutes for a garage and 1080 for a tram depot. At ready_at itself the
    // work is over, so is_building is false and works_progress has no value.
    for (const Row& row : {Row{DepotKind::GARAGE, 1720.0}, Row{DepotKind::TRAM_DEPOT, 2080.0}}) {
        Depot placed;
        placed.setup(&first, {}, row.kind, "");
        placed.preview = true;
        EXPECT_FALSE(placed.works_progress(1000.0).has_value());  // previews show no works
        placed.start_construction(1000.0);
        EXPECT_FALSE(placed.preview);
        EXPECT_DOUBLE_EQ(placed.build_started, 1000.0);
        EXPECT_DOUBLE_EQ(placed.ready_at, row.ready_at);
        EXPECT_EQ(placed.mechanics, 1);
        EXPECT_EQ(placed.working_mechanics(), 0);
        EXPECT_TRUE(placed.is_building(row.ready_at - 0.5));
        EXPECT_FALSE(placed.is_building(row.ready_at));
        EXPECT_DOUBLE_EQ(*placed.works_progress(1000.0 + (row.ready_at - 1000.0) / 4.0), 0.25);
        EXPECT_FALSE(placed.works_progress(row.ready_at).has_value());
    }
}

TEST_F(DepotTest, ConstructionProgressClampsAndSurvivesAnEmptyPeriod) {
    // An empty period is treated as one minute long, which avoids dividing by zero: half a minute
    // in gives 0.5.
    depot.build_started = 100.0;
    depot.ready_at = 100.0;  // a loaded depot with no construction time
    EXPECT_DOUBLE_EQ(depot.construction_progress(100.5), 0.5);
    EXPECT_DOUBLE_EQ(depot.construction_progress(50.0), 0.0);
    EXPECT_DOUBLE_EQ(depot.construction_progress(500.0), 1.0);
}

// begin_upgrade only records the target level and its times, here ending at 1000 + 720 = 1720; the
// level, and with it the capacity, changes in finish_upgrade_if_due. Meanwhile a second upgrade is
// refused and leaves the first alone. At 1180 a quarter has passed and 540 minutes are left.
TEST_F(DepotTest, UpgradeRunsAtTheOldLevelAndFinishesOnTime) {
    depot.level = 2;
    ASSERT_TRUE(depot.can_upgrade());
    ASSERT_TRUE(depot.begin_upgrade(1000.0));
    EXPECT_EQ(depot.upgrade_level, 3);
    EXPECT_DOUBLE_EQ(depot.upgrade_end, 1720.0);
    EXPECT_FALSE(depot.can_upgrade());
    EXPECT_FALSE(depot.begin_upgrade(1100.0));
    EXPECT_EQ(depot.capacity(), 14);  // still the old level's places
    EXPECT_DOUBLE_EQ(depot.upgrade_minutes_left(1180.0), 540.0);
    EXPECT_DOUBLE_EQ(depot.upgrade_progress(1180.0), 0.25);
    EXPECT_DOUBLE_EQ(*depot.works_progress(1180.0), 0.25);
    EXPECT_FALSE(depot.finish_upgrade_if_due(1719.0));
    EXPECT_TRUE(depot.finish_upgrade_if_due(1720.0));
    EXPECT_EQ(depot.level, 3);
    EXPECT_EQ(depot.upgrade_level, 0);
    EXPECT_EQ(depot.capacity(), 22);
    EXPECT_DOUBLE_EQ(depot.upgrade_minutes_left(2000.0), 0.0);
    EXPECT_DOUBLE_EQ(depot.upgrade_progress(2000.0), 0.0);
}

TEST_F(DepotTest, UpgradeProgressEdges) {
    struct Row {
        std::int64_t upgrade_level;
        double start, end, now;
        double progress;
    };
    // Without an upgrade the result is 0 whatever the times say. An end at or before the start
    // also gives 0, unlike construction_progress with its one-minute minimum. Otherwise the share
    // is clamped to 0..1.
    const Row rows[] = {
        {0, 0.0, 100.0, 50.0, 0.0},  {2, 100.0, 100.0, 150.0, 0.0}, {2, 100.0, 50.0, 150.0, 0.0},
        {2, 100.0, 200.0, 0.0, 0.0}, {2, 100.0, 200.0, 900.0, 1.0}, {2, 100.0, 200.0, 175.0, 0.75},
    };
    for (const Row& row : rows) {
        depot.upgrade_level = row.upgrade_level;
        depot.upgrade_start = row.start;
        depot.upgrade_end = row.end;
        EXPECT_DOUBLE_EQ(depot.upgrade_progress(row.now), row.progress)
            << row.start << ".." << row.end << " at " << row.now;
    }
}

TEST_F(DepotTest, NoUpgradeBeyondTheTopLevel) {
    depot.level = 4;
    EXPECT_FALSE(depot.can_upgrade());
    EXPECT_FALSE(depot.begin_upgrade(0.0));
    EXPECT_EQ(depot.upgrade_level, 0);
}

// ---- Yard ----

TEST_F(DepotTest, ATopLevelGarageParksEighteenOfItsThirtyTwo) {
    Lot second, third;
    second.center = {248.0, 100.0};
    third.center = {296.0, 100.0};
    depot.annex_lot(&second);
    depot.annex_lot(&third);
    depot.level = 4;
    add({false, true, true, 1.0, 0.0});  // out on a line: not in the yard
    // Each lot shows six vehicles, so three lots show 18 and the rest are only counted. Vehicles
    // in traffic are skipped, which puts buses[1] first and the one made with i == 4 at place 4.
    // Slots fill lot by lot: place 6 opens the second lot, place 17 is the last slot of the third.
    for (int i = 0; i < 30; ++i) add({i == 4, true, false, 1.0, 0.0});
    add({false, true, true, 1.0, 0.0});
    const auto layout = depot.parked_layout();
    ASSERT_EQ(layout.size(), 18u);
    EXPECT_EQ(layout.front().vehicle.lock(), buses[1]);
    EXPECT_EQ(layout[6].lot_index, 1u);
    EXPECT_EQ(layout[6].slot, 0u);
    EXPECT_EQ(layout[17].lot_index, 2u);
    EXPECT_EQ(layout[17].slot, 5u);
    EXPECT_TRUE(layout[4].in_repair);
    EXPECT_FALSE(layout[5].in_repair);
    EXPECT_EQ(depot.vehicle_count(), 32u);  // the badge counts them all
    EXPECT_EQ(depot.free_capacity(), 0);
}

TEST_F(DepotTest, YardSlotsLieBetweenHallAndRoad) {
    for (double rotation : {0.0, 1.0}) {
        first.rotation = rotation;
        // The gate lies 25 pixels out on the lot's negative local y.
        depot.gate_point = first.center + Vec2{0.0, -25.0}.rotated(rotation);
        EXPECT_DOUBLE_EQ(depot.road_side(), -1.0);
        for (std::size_t slot = 0; slot < Depot::PARKED_PER_LOT; ++slot) {
            const Vec2 local =
                (depot.parking_slot_center(0, slot) - first.center).rotated(-rotation);
            // The strip runs from the road edge at -20 to -20 + 16.8 = -3.2, so its middle is
            // -11.6.
            EXPECT_NEAR(local.y, -40.0 * 0.29, 1e-9);  // middle of the 42 % yard strip
            EXPECT_LT(std::abs(local.x), 22.0 - 3.0);
        }
        const Vec2 a = (depot.parking_slot_center(0, 0) - first.center).rotated(-rotation);
        const Vec2 b = (depot.parking_slot_center(0, 1) - first.center).rotated(-rotation);
        // Six slots share the lot's width of 44 less 3 at either side.
        EXPECT_NEAR(b.x - a.x, 38.0 / 6.0, 1e-9);
    }
    depot.gate_point = first.center + Vec2{0.0, 25.0}.rotated(1.0);
    EXPECT_DOUBLE_EQ(depot.road_side(), 1.0);
}

// Setting the same selection again leaves the revision alone, so a reader comparing revisions sees
// no change where there was none.
TEST_F(DepotTest, SelectionMovesTheRevisionOnlyWhenItChanges) {
    const std::uint64_t before = depot.revision();
    depot.set_selected(false);
    EXPECT_EQ(depot.revision(), before);
    depot.set_selected(true);
    EXPECT_TRUE(depot.selected());
    EXPECT_GT(depot.revision(), before);
}

// ---- Save record ----

TEST_F(DepotTest, RecordRoundTrip) {
    Lot second;
    second.id = 9;
    depot.annex_lot(&second);
    depot.kind = DepotKind::TRAM_DEPOT;
    depot.number = 2;
    depot.level = 2;
    // Three hired at 500 are due at 620. The tram upgrade begun at 600 takes 1080 minutes and so
    // ends at 1680.
    depot.set_mechanic_count(3, 500.0);
    depot.ready_at = 1580.0;
    depot.build_started = 500.0;
    depot.begin_upgrade(600.0);

    const auto parsed = parse_json(dump_json(depot.to_dict()));
    ASSERT_TRUE(parsed.has_value());
    const DepotRecord record = Depot::read_record(*parsed);
    EXPECT_EQ(record.lot, 7);
    EXPECT_EQ(record.lots, (std::vector<int>{7, 9}));
    EXPECT_EQ(record.kind, DepotKind::TRAM_DEPOT);
    EXPECT_EQ(record.number, 2);
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.mechanics, 3);
    EXPECT_EQ(record.mechanics_onboarding, (std::vector<double>{620.0, 620.0, 620.0}));
    EXPECT_DOUBLE_EQ(record.ready_at, 1580.0);
    EXPECT_DOUBLE_EQ(record.build_started, 500.0);
    EXPECT_EQ(record.upgrade_level, 3);
    EXPECT_DOUBLE_EQ(record.upgrade_start, 600.0);
    EXPECT_DOUBLE_EQ(record.upgrade_end, 1680.0);
}

// A root that is not an object and fields of the wrong type read just like missing ones. number
// stays unset, which keeps "none given" apart from a real number.
TEST(DepotRecordTest, MissingAndBadFieldsReadAsDefaults) {
    for (const char* text : {"{}", "[]", "7", R"({"lot": "x", "lots": 5, "kind": 9, "number": "two",
        "level": "high", "mechanics": null, "mechanics_onboarding": {"a": 1}, "ready_at": "soon"})"}) {
        const auto parsed = parse_json(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        const DepotRecord record = Depot::read_record(*parsed);
        SCOPED_TRACE(text);
        EXPECT_EQ(record.lot, -1);
        EXPECT_TRUE(record.lots.empty());
        EXPECT_EQ(record.kind, DepotKind::GARAGE);
        EXPECT_FALSE(record.number.has_value());
        EXPECT_EQ(record.level, 1);
        EXPECT_EQ(record.mechanics, 1);
        EXPECT_TRUE(record.mechanics_onboarding.empty());
        EXPECT_DOUBLE_EQ(record.ready_at, 0.0);
        EXPECT_EQ(record.upgrade_level, 0);
    }
}

TEST(DepotRecordTest, ValuesAreClampedAndCleaned) {
    // Lots keep what can be read as an id: 5.0 becomes 5 and 6.5 is cut to 6, while -1, the
    // string, null and 1e30, too large for an int, are dropped. A number of 0 counts as none, and
    // level and mechanics are cut to 4 and 20.
    const auto parsed =
        parse_json(R"({"lot": 3.0, "lots": [3, -1, "4", 5.0, 6.5, null, 1e30], "kind": 1,
        "number": 0, "level": 9, "mechanics": 45, "mechanics_onboarding": [10, "x", 20.5],
        "upgrade_level": 7})");
    ASSERT_TRUE(parsed.has_value());
    const DepotRecord record = Depot::read_record(*parsed);
    EXPECT_EQ(record.lot, 3);
    EXPECT_EQ(record.lots, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(record.kind, DepotKind::TRAM_DEPOT);
    EXPECT_FALSE(record.number.has_value());
    EXPECT_EQ(record.level, 4);
    EXPECT_EQ(record.mechanics, 20);
    EXPECT_EQ(record.mechanics_onboarding, (std::vector<double>{10.0, 20.5}));
    EXPECT_EQ(record.upgrade_level, 0);  // nothing above the top level
}

// The onboarding list is cut to the number of mechanics, since there cannot be more learners than
// staff. An upgrade is kept only when its target is exactly one above the level.
TEST(DepotRecordTest, OnboardingBeyondTheMechanicsAndStrayUpgradesAreDropped) {
    struct Row {
        const char* text;
        std::size_t onboarding;
        std::int64_t upgrade_level;
    };
    const Row rows[] = {
        {R"({"mechanics": 2, "mechanics_onboarding": [1, 2, 3]})", 2, 0},
        {R"({"mechanics": 0, "mechanics_onboarding": [1]})", 0, 0},
        {R"({"level": 2, "upgrade_level": 3})", 0, 3},
        {R"({"level": 3, "upgrade_level": 2})", 0, 0},  // would move the depot down
        {R"({"level": 1, "upgrade_level": 4})", 0, 0},  // would skip levels
        {R"({"level": 4, "upgrade_level": 4})", 0, 0},
    };
    for (const Row& row : rows) {
        const auto parsed = parse_json(row.text);
        ASSERT_TRUE(parsed.has_value());
        const DepotRecord record = Depot::read_record(*parsed);
        EXPECT_EQ(record.mechanics_onboarding.size(), row.onboarding) << row.text;
        EXPECT_EQ(record.upgrade_level, row.upgrade_level) << row.text;
    }
}

TEST(DepotRecordTest, AppliedToADepotOnItsCity) {
    CityModel city;
    load(city, straight_street_map());
    ASSERT_GE(city.lots().size(), 4u);
    const auto parsed =
        parse_json(R"({"lot": 1, "lots": [1, 2, 2, 99999, 3], "kind": 0, "number": 4,
        "level": 2, "mechanics": 3, "mechanics_onboarding": [500], "ready_at": 720, "build_started": 0,
        "upgrade_level": 3, "upgrade_start": 100, "upgrade_end": 820})");
    ASSERT_TRUE(parsed.has_value());
    DepotRecord record = Depot::read_record(*parsed);
    ASSERT_TRUE(record.is_restorable(city));

    Depot depot;
    Lot* first = city.lot(record.lot);
    city.set_lot_depot(first, true);  // the network's placement
    depot.setup(first, first->center, record.kind, "Main Street");
    // setup has already placed lot 1, so it is not added again. The repeated 2 and the unknown
    // 99999 are skipped, which leaves three lots. One of the three mechanics is in training until
    // 500, so two work.
    depot.apply_record(record, city);
    ASSERT_EQ(depot.lots.size(), 3u);
    EXPECT_EQ(depot.lots[1], city.lot(2));
    EXPECT_EQ(depot.lots[2], city.lot(3));
    EXPECT_EQ(city.lot(2)->zone, Zone::DEPOT);
    EXPECT_EQ(city.lot(3)->zone, Zone::DEPOT);
    EXPECT_EQ(depot.number, 4);
    EXPECT_EQ(depot.level, 2);
    EXPECT_EQ(depot.mechanics, 3);
    EXPECT_EQ(depot.working_mechanics(), 2);
    EXPECT_EQ(depot.upgrade_level, 3);
    EXPECT_DOUBLE_EQ(depot.upgrade_end, 820.0);

    depot.release_lots(city);
    for (int id : {1, 2, 3}) EXPECT_EQ(city.lot(id)->zone, Zone::EMPTY) << id;

    // A record whose own lot is not in the city cannot be restored, whereas an unknown id among
    // the further lots was merely skipped.
    for (int bad : {-1, 99999}) {
        record.lot = bad;
        EXPECT_FALSE(record.is_restorable(city)) << bad;
    }
}

// ---- Real vehicles ----

TEST(DepotBusTest, TheWorkshopReadsAndRepairsRealVehicles) {
    Lot lot;
    Depot depot;
    depot.setup(&lot, {0.0, -25.0}, DepotKind::GARAGE, "");
    depot.set_mechanic_count(3, -200.0);
    depot.finish_onboarding(0.0);
    auto worked = std::make_shared<Bus>();
    worked->status = Bus::REPAIR;
    worked->condition = 0.5;
    auto travelling = std::make_shared<Bus>();
    travelling->status = Bus::REPAIR;
    travelling->condition = 0.5;
    // Still on its way until minute 30, so at minute 0 it gets no share of the mechanics: the
    // other gains the full 3 * 0.06 = 0.18.
    travelling->busy_until = 30.0;
    auto running = std::make_shared<Bus>();
    running->status = Bus::RUNNING;
    running->in_traffic = true;
    running->condition = 0.3;
    for (const auto& bus : {worked, travelling, running}) depot.add_vehicle(bus);

    EXPECT_NEAR(depot.average_condition(), 1.3 / 3.0, 1e-12);
    // The travelling vehicle already has a place in the yard, as it is not in traffic; the running
    // one is left out.
    EXPECT_EQ(depot.parked_layout().size(), 2u);
    EXPECT_TRUE(depot.progress_repairs(1.0, 0.0).empty());
    EXPECT_NEAR(worked->condition, 0.68, 1e-12);  // all three mechanics on the one that arrived
    EXPECT_DOUBLE_EQ(travelling->condition, 0.5);
    EXPECT_DOUBLE_EQ(running->condition, 0.3);
    worked->repair_approved = false;
    EXPECT_DOUBLE_EQ(depot.repair_minutes_left(worked.get(), 0.0), -1.0);
}

}  // namespace
