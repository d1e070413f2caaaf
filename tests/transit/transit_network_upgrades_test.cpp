/*
 * Covers upgrades of depots and stops from the quote to the finished level. Starting an upgrade
 * pays for it, sets upgrade_level to the target and fixes an end time, while level keeps its old
 * value until the works are finished. They finish either in update(), once the game clock reaches
 * the end, or through a paid speed-up for stops. Tests set game_minutes by hand and call update()
 * themselves, so each step of the clock is under their control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "city/lot.h"
#include "core/month_record.h"
#include "transit/support/network_fixture.h"

namespace {

// Game minutes in a day.
constexpr double DAY = 1440.0;

// One street running east with shops west of x 300 and homes east of it.
// The front row south of the street, in lot id order, all adjoining:
//   0 shop (110) 1 shop (159) 2 shop (208) 3 shop (257) | 4 home (306) 5 home (349) ... 8 home
//   (478)
// 4 lies 49 px from 3 and 43 px from 5. The second row behind lies 45 px
// further from the street.
std::unique_ptr<CityMapData> row_street_map() {
    return MapBuilder({800.0, 600.0})
        .road({{100.0, 300.0}, {500.0, 300.0}}, RoadTypes::STREET, "Row Street")
        .zone(box(0, 0, 300, 600), Zone::COMMERCIAL, 1, "West")
        .zone(box(300, 0, 800, 600), Zone::RESIDENTIAL, 1, "East")
        .build();
}

// Runs on the row street, whose known lot order and spacing decide which neighbour a depot should
// annex.
class DepotUpgradeTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        start(row_street_map());
        // Plenty for every upgrade here, so a refusal comes from the rule under test; tests about
        // money set their own amount.
        state->money = 10'000'000;
    }

    Lot* lot(int id) {
        Lot* found = city->lot(id);
        // A function that returns a value cannot use ASSERT_NE, so a missing lot is reported with
        // EXPECT_NE and its id.
        EXPECT_NE(found, nullptr) << "no lot " << id;
        return found;
    }

    // Puts a depot at the wanted level straight into the network without going through the
    // purchase. The lot is marked as depot ground too, as the annexing rules look at that mark.
    // The reference stays usable because the network shares ownership of the depot.
    Depot& depot_on(int lot_id, std::int64_t level = 1) {
        auto depot = std::make_shared<Depot>();
        depot->setup(lot(lot_id), lot(lot_id)->center, DepotKind::GARAGE, "Row Street");
        depot->level = level;
        city->set_lot_depot(lot(lot_id), true);
        probe().depots().adopt(depot);
        return *depot;
    }
};

// Guards the numbers the annexing tests rely on. If the map builder ever spaces lots differently,
// this test fails first and explains the others. The shop also sits 3 px lower than the home, yet
// the two still count as one row.
TEST_F(DepotUpgradeTest, TheLayoutIsTheOneTheTestsExpect) {
    ASSERT_GE(city->lots().size(), 7u);
    EXPECT_NEAR(lot(4)->center.x - lot(3)->center.x, 49.0, 0.5);
    EXPECT_NEAR(lot(5)->center.x - lot(4)->center.x, 43.0, 0.5);
    EXPECT_NEAR(lot(3)->center.y, lot(4)->center.y + 3.0, 0.5);
}

TEST_F(DepotUpgradeTest, ARunningUpgradeIsReportedBeforeTheTopLevel) {
    Depot& depot = depot_on(4, 3);
    // upgrade_level holds the level being built, and 0 means that no works are running.
    depot.upgrade_level = 4;
    EXPECT_EQ(network->depot_upgrade_info(depot).reason, "MSG_DEPOT_UPGRADING");
    depot.upgrade_level = 0;
    depot.level = 4;
    const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    EXPECT_FALSE(info.ok);
    EXPECT_EQ(info.reason, "MSG_DEPOT_MAX_LEVEL");
}

// Only the works are charged for level 2. All three land figures are zero, so the total equals the
// cost of 80000.
TEST_F(DepotUpgradeTest, TheSecondLevelAnnexesNothing) {
    Depot& depot = depot_on(4, 1);
    const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.reason, "");
    EXPECT_EQ(info.level, 2);
    EXPECT_EQ(info.capacity, 14);
    EXPECT_EQ(info.cost, 80000);
    EXPECT_DOUBLE_EQ(info.minutes, 480.0);
    EXPECT_TRUE(info.lots.empty());
    EXPECT_EQ(info.land + info.demolition + info.compensation, 0);
    EXPECT_EQ(info.total, 80000);
}

TEST_F(DepotUpgradeTest, TheNeighbourNearerAlongTheRoadIsAnnexedFirst) {
    Depot& depot = depot_on(4, 2);
    DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    ASSERT_TRUE(info.ok) << info.reason;
    ASSERT_EQ(info.lots.size(), 1u);
    // Home 5 is 43 px away and shop 3 is 49 px away, so 5 is taken although 3 has the lower id.
    EXPECT_EQ(info.lots[0], lot(5));
    LotPrice price = probe().depots().lot_price(*lot(5));
    EXPECT_EQ(info.land, price.land);
    EXPECT_EQ(info.demolition, price.demolition);
    EXPECT_EQ(info.compensation, price.compensation);
    // Works for level 3 cost 150000, and the annexed lot adds its land, demolition and
    // compensation.
    EXPECT_EQ(info.total, 150000 + price.land + price.demolition + price.compensation);

    // With both lots held, the next one may adjoin either of them: the home
    // 43 px beyond the annexed one wins over the shop 49 px before the first.
    depot.annex_lot(lot(5));
    depot.level = 3;
    info = network->depot_upgrade_info(depot);
    ASSERT_EQ(info.lots.size(), 1u);
    EXPECT_EQ(info.lots[0], lot(6));
}

// Lot 5 is the nearer neighbour, so it is chosen as long as it qualifies. When it is turned too
// far or belongs to a depot, the choice falls back to shop 3. The permitted turn lies somewhere
// between 0.15 and 0.3 radians.
TEST_F(DepotUpgradeTest, OnlyLotsOfTheSameRowAndOrientationAdjoin) {
    struct Case {
        const char* what;
        double rotation;
        bool depot_ground;
        int expected;
    };
    const Case cases[] = {
        {"same row", 0.0, false, 5},
        {"slightly turned", 0.15, false, 5},
        {"turned too far", 0.3, false, 3},
        {"facing the other way", std::numbers::pi, false, 3},
        {"another depot's ground", 0.0, true, 3},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh map, as the rotation and the depot mark set on lot 5 would
        // otherwise carry over to the next one.
        start(row_street_map());
        state->money = 10'000'000;
        Depot& depot = depot_on(4, 2);
        lot(5)->rotation = c.rotation;
        if (c.depot_ground) city->set_lot_depot(lot(5), true);
        const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
        ASSERT_EQ(info.lots.size(), 1u) << c.what;
        EXPECT_EQ(info.lots[0], lot(c.expected)) << c.what;
    }
}

TEST_F(DepotUpgradeTest, NoAdjoiningLotMeansNoRoom) {
    // The first lot of the row, with its only neighbour taken by another depot.
    city->set_lot_depot(lot(1), true);
    Depot& depot = depot_on(0, 2);
    const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    EXPECT_FALSE(info.ok);
    EXPECT_EQ(info.reason, "MSG_DEPOT_NO_ROOM");
    // The quote still names the level and capacity that were out of reach, so only ok and reason
    // tell that it failed.
    EXPECT_EQ(info.level, 3);
    EXPECT_EQ(info.capacity, 22);
    EXPECT_TRUE(info.lots.empty());
}

TEST_F(DepotUpgradeTest, ATooDearUpgradeKeepsItsFigures) {
    Depot& depot = depot_on(4, 1);
    // One short of the 80000 needed. The quote keeps its total, and upgrade_depot() must refuse
    // without taking money or starting the works.
    state->money = 79999;
    const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    EXPECT_FALSE(info.ok);
    EXPECT_EQ(info.reason, "MSG_NO_MONEY");
    EXPECT_EQ(info.total, 80000);
    EXPECT_FALSE(network->upgrade_depot(depot));
    EXPECT_EQ(state->money, 79999);
    EXPECT_FALSE(depot.is_upgrading());
}

TEST_F(DepotUpgradeTest, StartingAnnexesPaysAndTimesTheWorks) {
    Depot& depot = depot_on(4, 2);
    depot.ready_at =
        state->game_minutes + 200.0;  // still being built: may be upgraded all the same
    // The quote is taken before the start, because afterwards the lot is annexed and the running
    // works would change the answer.
    const DepotUpgradeInfo info = network->depot_upgrade_info(depot);
    const std::int64_t money = state->money;
    const double now = state->game_minutes;
    ASSERT_TRUE(network->upgrade_depot(depot));
    EXPECT_EQ(state->money, money - info.total);
    EXPECT_EQ(state->current_month->get_amount(MonthRecord::CONSTRUCTION), info.total);
    ASSERT_EQ(depot.lots.size(), 2u);
    EXPECT_EQ(depot.lots[1], lot(5));
    EXPECT_EQ(lot(5)->zone, Zone::DEPOT);
    // The depot works at its old level until the end, which is 720 minutes, or 12 hours, after the
    // start.
    EXPECT_EQ(depot.level, 2);
    EXPECT_EQ(depot.upgrade_level, 3);
    EXPECT_DOUBLE_EQ(depot.upgrade_start, now);
    EXPECT_DOUBLE_EQ(depot.upgrade_end, now + 720.0);
    // A second start is refused while the works run.
    EXPECT_FALSE(network->upgrade_depot(depot));
}

TEST_F(DepotUpgradeTest, TheUpgradeEndsWhenItsTimeIsUp) {
    Depot& depot = depot_on(4, 1);
    ASSERT_TRUE(network->upgrade_depot(depot));
    int announced = 0;
    auto connection = network->depot_upgraded.connect([&](Depot* d) {
        EXPECT_EQ(d, &depot);
        ++announced;
    });
    // One minute early nothing happens, and exactly at the end the upgrade completes. The extra
    // update() shows that a finished upgrade is not announced again.
    state->game_minutes = depot.upgrade_end - 1.0;
    probe().upgrades().update();
    EXPECT_EQ(depot.level, 1);
    state->game_minutes = depot.upgrade_end;
    probe().upgrades().update();
    probe().upgrades().update();
    EXPECT_EQ(depot.level, 2);
    EXPECT_FALSE(depot.is_upgrading());
    EXPECT_EQ(announced, 1);
}

class StopUpgradeTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        state->money = 10'000'000;
    }

    // Adds a finished stop at fraction t of a lane. Adopting it directly skips the price and the
    // spacing rule, which lets the tables below put several stops on the same spot.
    Stop& add_stop(double t = 0.5) {
        auto stop = std::make_shared<Stop>();
        EXPECT_TRUE(stop->setup(roads(), 0, t));
        stop->stop_name = "Main Street";
        stop->ready_at = state->game_minutes;
        probe().stops().adopt(stop);
        return *stop;
    }

    // A stop whose upgrade ends that many minutes from now.
    Stop& upgrading_stop(double minutes_left) {
        // Starts a real upgrade first, so that levels and payment are as in the game, and only
        // then moves the end. The wallet must therefore cover the start.
        Stop& stop = add_stop();
        EXPECT_TRUE(network->start_stop_upgrade(stop));
        stop.upgrade_end = state->game_minutes + minutes_left;
        return stop;
    }
};

TEST_F(StopUpgradeTest, StartingTurnsTheWaitingRidersAway) {
    Stop& stop = add_stop();
    Stop& other = add_stop(0.8);
    for (int i = 0; i < 30; ++i) stop.add_passenger(other.id());
    // Five riders already lost are put in beforehand, so the expected 35 shows that the 30 waiting
    // ones are added to the count and do not replace it.
    probe().riders().restore_passengers_lost(5);
    const std::int64_t money = state->money;
    ASSERT_TRUE(network->start_stop_upgrade(stop));
    EXPECT_EQ(probe().riders().passengers_lost(), 35);
    EXPECT_EQ(stop.waiting_total(), 0);
    EXPECT_EQ(state->money, money - 40000);
    EXPECT_EQ(stop.upgrade_level, 2);
    EXPECT_EQ(stop.level, 1);
    EXPECT_DOUBLE_EQ(stop.upgrade_end - stop.upgrade_start, 2.0 * DAY);
    EXPECT_TRUE(stop.is_closed(state->game_minutes));
}

TEST_F(StopUpgradeTest, WhatMayNotBeUpgradedCostsNothing) {
    struct Case {
        const char* what;
        double condition;
        std::int64_t level;
        std::int64_t money;
        bool upgrading;
    };
    // Each row breaks one rule and is otherwise fit for an upgrade. The last one has too little
    // money for the step from level 2 to 3.
    const Case cases[] = {
        {"ruined", 0.29, 1, 10'000'000, false},
        {"top level", 1.0, 4, 10'000'000, false},
        {"already upgrading", 1.0, 1, 10'000'000, true},
        {"too dear", 1.0, 2, 99'999, false},
    };
    for (const Case& c : cases) {
        Stop& stop = add_stop();
        stop.condition = c.condition;
        stop.level = c.level;
        if (c.upgrading) stop.upgrade_level = 2;
        state->money = c.money;
        EXPECT_FALSE(network->start_stop_upgrade(stop)) << c.what;
        EXPECT_EQ(state->money, c.money) << c.what;
        EXPECT_EQ(stop.upgrade_level, c.upgrading ? 2 : 0) << c.what;
    }
}

TEST_F(StopUpgradeTest, AStopStillBeingBuiltMayBeUpgraded) {
    Stop& stop = add_stop();
    stop.ready_at = state->game_minutes + 300.0;
    EXPECT_TRUE(network->start_stop_upgrade(stop));
}

TEST_F(StopUpgradeTest, TheSpeedUpPriceFollowsTheHoursLeft) {
    struct Case {
        double minutes_left;
        bool diamonds;
        std::int64_t price;
    };
    // Gold costs one per started four hours: 240 minutes cost 1, 246 minutes already 2, and 8 days
    // are 192 hours, so 48. Diamonds cost one per started day: 8 days cost 8 and two hours still
    // cost 1.
    const Case cases[] = {
        {120.0, false, 1}, {120.0, true, 1},     {240.0, false, 1},
        {246.0, false, 2}, {8 * DAY, false, 48}, {8 * DAY, true, 8},
    };
    state->add_gold(1000);
    state->add_diamonds(1000);
    for (const Case& c : cases) {
        Stop& stop = upgrading_stop(c.minutes_left);
        const std::int64_t before = c.diamonds ? state->diamonds() : state->gold();
        ASSERT_TRUE(network->speed_up_stop_upgrade(stop, c.diamonds)) << c.minutes_left;
        const std::int64_t after = c.diamonds ? state->diamonds() : state->gold();
        EXPECT_EQ(before - after, c.price)
            << c.minutes_left << (c.diamonds ? " diamonds" : " gold");
        EXPECT_EQ(stop.level, 2);
        EXPECT_FALSE(stop.is_upgrading());
    }
}

TEST_F(StopUpgradeTest, ASpeedUpTheWalletCannotPayChangesNothing) {
    // Emptying the wallet first makes the balance exact whatever the game starts with. The price
    // for 8 days is 48 gold, so 47 is one short.
    state->spend_gold(state->gold());
    state->add_gold(47);
    Stop& stop = upgrading_stop(8 * DAY);
    EXPECT_FALSE(network->speed_up_stop_upgrade(stop, false));
    EXPECT_EQ(state->gold(), 47);
    EXPECT_TRUE(stop.is_upgrading());
    EXPECT_EQ(stop.level, 1);
}

TEST_F(StopUpgradeTest, ASpeedUpAfterTheEndFinishesForFree) {
    state->spend_gold(state->gold());
    state->spend_diamonds(state->diamonds());
    state->add_gold(5);
    Stop& stop = upgrading_stop(0.0);
    // The end has passed but no update() has run, so the stop still counts as upgrading. The
    // speed-up then completes it, announces it once and takes no gold.
    state->game_minutes += 1.0;
    int announced = 0;
    auto connection = network->stop_upgraded.connect([&](Stop*) { ++announced; });
    EXPECT_TRUE(network->speed_up_stop_upgrade(stop, false));
    EXPECT_EQ(state->gold(), 5);
    EXPECT_EQ(stop.level, 2);
    EXPECT_EQ(announced, 1);
    // Nothing left to speed up.
    EXPECT_FALSE(network->speed_up_stop_upgrade(stop, false));
}

TEST_F(StopUpgradeTest, TheFrameFinishesDueUpgradesAndMovesTheOthersOn) {
    Stop& due = upgrading_stop(60.0);
    Stop& later = upgrading_stop(600.0);
    std::vector<Stop*> announced;
    auto connection = network->stop_upgraded.connect([&](Stop* s) { announced.push_back(s); });
    // Read before the clock moves. The unfinished upgrade must still raise its revision on
    // update(), since its progress has changed although its level has not.
    const std::uint64_t later_before = later.revision();
    state->game_minutes += 60.0;
    probe().upgrades().update();
    EXPECT_EQ(due.level, 2);
    EXPECT_FALSE(due.is_upgrading());
    EXPECT_EQ(later.level, 1);
    EXPECT_TRUE(later.is_upgrading());
    EXPECT_GT(later.revision(), later_before);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], &due);
}

TEST_F(StopUpgradeTest, ConstructionMarksMoveOnEveryHalfHour) {
    // Six o'clock on the current day: whole days are cut off and 360 minutes added. A fixed time
    // on the half hour makes the steps below independent of when the game starts.
    const double six = std::floor(state->game_minutes / DAY) * DAY + 6 * 60.0;
    Stop& building = add_stop();
    Stop& old = add_stop(0.8);
    auto depot = std::make_shared<Depot>();
    // This depot was finished two hours ago, but its upgrade is running, so its mark has to keep
    // moving. The stop ready in 90 minutes moves as well, while the one finished 61 minutes ago
    // stays still.
    depot->ready_at = six - 120.0;
    depot->upgrade_level = 2;
    probe().depots().adopt(depot);
    building.ready_at = six + 90.0;
    old.ready_at = six - 61.0;

    state->game_minutes = six;
    // The first call settles the marks for six o'clock. Revisions are read after it, so only later
    // changes count.
    probe().upgrades().update_construction_marks();
    const std::uint64_t building_before = building.revision();
    const std::uint64_t old_before = old.revision();
    const std::uint64_t depot_before = depot->revision();
    // All three times fall in the same half hour as six o'clock, so nothing may change until 6:30.
    for (double m : {6.0, 15.0, 29.9}) {
        state->game_minutes = six + m;
        probe().upgrades().update_construction_marks();
        EXPECT_EQ(building.revision(), building_before) << m;
    }
    state->game_minutes = six + 30.0;
    probe().upgrades().update_construction_marks();
    EXPECT_GT(building.revision(), building_before);
    EXPECT_GT(depot->revision(), depot_before);
    EXPECT_EQ(old.revision(), old_before);
}

}  // namespace
