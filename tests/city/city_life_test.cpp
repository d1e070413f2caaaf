#include "city/city_life.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/daily_rhythm.h"
#include "platform/number_rules.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "support/life_fixtures.h"
#include "traffic/vehicle.h"

namespace {

class CityLifeTest : public LifeFixture {
protected:
    // Turns every lot except `keep` into empty ground.
    void empty_all_lots_but(const Lot* keep) {
        for (const auto& lot : city.lots()) {
            if (lot.get() != keep) city.set_lot_depot(lot.get(), false);
        }
    }
    double production_of(const District& d) const {
        double sum = 0.0;
        for (const Lot* lot : d.lots) sum += lot->production();
        return sum;
    }
    // The first building lot of a district.
    Lot* first_building(const District& d) const {
        for (Lot* lot : d.lots) {
            if (lot->is_building()) return lot;
        }
        return nullptr;
    }
};

TEST_F(CityLifeTest, ALotKeepsItsBestStopNeverTheSum) {
    transit.ring = [](double distance, double radius) { return distance <= radius ? 0.4 : 0.0; };
    transit.add_stop({500, 350}, 5000, 1.0);         // quality 1: 0.4 for every lot
    transit.add_stop({500, 350}, 5000, 0.0);         // quality 0.5: 0.2
    transit.add_stop({500, 350}, 5000, 1.0, false);  // not served: nothing
    start(homes_and_offices_map());
    for (const auto& d : city.districts()) {
        ASSERT_GT(building_lots(*d), 0) << d->area_name;
        EXPECT_NEAR(d->access, 0.4, 1e-12) << d->area_name;
    }
}

TEST_F(CityLifeTest, AccessIsTheMeanOverBuildingLotsWithUncoveredOnesCountingZero) {
    start(homes_and_offices_map());
    District& homes = district(0);
    Lot* covered = first_building(homes);
    ASSERT_NE(covered, nullptr);
    // A catchment of one pixel reaches only the lot it stands on; satisfaction
    // 0.6 makes its quality 0.8.
    transit.add_stop(covered->center, 1.0, 0.6);
    // Empty ground inside the district does not dilute the mean.
    int emptied = 0;
    for (Lot* lot : homes.lots) {
        if (lot != covered && emptied < 3) {
            city.set_lot_depot(lot, false);
            ++emptied;
        }
    }
    frame(0.01);  // the first advance of a game reruns the daily update
    EXPECT_DOUBLE_EQ(homes.access, 0.8 / building_lots(homes));
    EXPECT_DOUBLE_EQ(district(1).access, 0.0);
}

TEST_F(CityLifeTest, CarTripsShrinkWithAccess) {
    struct Case {
        double weight;     // every lot's coverage
        double car_share;  // car trips per trip
    } cases[] = {{0.0, 1.0}, {0.5, 0.625}, {1.0, 0.25}};
    double weight = 0.0;
    transit.ring = [&weight](double distance, double radius) {
        return distance <= radius ? weight : 0.0;
    };
    transit.add_stop({500, 350}, 5000, 1.0);
    start(homes_and_offices_map());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        weight = c.weight;
        life.sync_after_load();  // recomputes access and trips only
        for (const auto& d : city.districts()) {
            EXPECT_NEAR(d->access, c.weight, 1e-12);
            EXPECT_DOUBLE_EQ(d->trips_per_day, production_of(*d));
            EXPECT_GT(d->trips_per_day, 0.0);
            EXPECT_NEAR(d->car_trips_per_day, d->trips_per_day * c.car_share, 1e-9);
        }
    }
}

TEST_F(CityLifeTest, DistrictWithoutBuildingsHasNoTripsAndSendsNoCars) {
    transit.add_stop({500, 300}, 5000, 1.0);
    start(MapBuilder({1000.0, 600.0})
              .road({{100.0, 302.0}, {900.0, 302.0}}, RoadTypes::STREET, "Main Street")
              .zone(box(0, 0, 1000, 600), Zone::EMPTY, 1, "Waste")
              .build());
    const District& waste = district(0);
    ASSERT_FALSE(waste.lots.empty());
    ASSERT_FALSE(waste.has_buildings());
    for (int i = 0; i < 60; ++i) frame(1.0);
    EXPECT_EQ(waste.access, 0.0);
    EXPECT_EQ(waste.trips_per_day, 0.0);
    EXPECT_EQ(waste.car_trips_per_day, 0.0);
    EXPECT_FALSE(life.car_progress(0).has_value());
    EXPECT_EQ(traffic.vehicle_count(), 0u);
}

TEST_F(CityLifeTest, DueCarsOfTheMorningRushJoinTheTraffic) {
    start(homes_and_offices_map());
    advance_to_minute(7 * 60.0);  // the morning rush, before the first frame
    for (int i = 0; i < 60; ++i) frame(1.0 / 15.0);
    EXPECT_GT(traffic.vehicle_count(), 0u);
    for (const Vehicle* car : traffic.vehicles()) EXPECT_EQ(car->kind, Vehicle::CAR);
}

TEST_F(CityLifeTest, ADueCarWithoutDestinationIsDroppedAndItsProgressSpent) {
    start(homes_and_offices_map());
    // One building is left in the whole city, so no building lies 100 to 450
    // pixels from any origin.
    Lot* only = first_building(district(0));
    empty_all_lots_but(only);
    city.set_lot_level(only, 3);
    frame(0.001);
    const std::optional<double> before = life.car_progress(0);
    ASSERT_TRUE(before.has_value());
    ASSERT_FALSE(life.car_progress(1).has_value());  // no buildings, no car trips

    const double dt = 4 * SECONDS_PER_DAY;  // a frame far longer than any real one
    state->advance_time(dt);
    const double factor =
        DailyRhythm::car_factor(DailyRhythm::home_factor(state->game_minutes), true);
    const double due =
        *before + district(0).car_trips_per_day * factor * (dt * 24.0 / 1440.0) / 2.0;
    ASSERT_GE(due, 3.0);
    life.advance(dt);
    EXPECT_EQ(traffic.vehicle_count(), 0u);
    EXPECT_NEAR(*life.car_progress(0), due - std::floor(due), 1e-9);
}

TEST_F(CityLifeTest, AFullRoadNetworkIsTestedBeforeAnyCarIsSought) {
    start(homes_and_offices_map());
    frame(0.001);  // every district draws its first progress
    fill_traffic();
    const std::int64_t draws_before = life.rng().get_state();
    const double before = *life.car_progress(0);
    state->advance_time(30.0);
    life.advance(30.0);
    // Many cars fell due, yet not one origin or destination was drawn.
    EXPECT_EQ(life.rng().get_state(), draws_before);
    EXPECT_LT(*life.car_progress(0), 1.0);
    EXPECT_NE(*life.car_progress(0), before);
    EXPECT_EQ(traffic.vehicle_count(), static_cast<std::size_t>(TrafficSim::MAX_VEHICLES));
}

TEST_F(CityLifeTest, CongestionIsSampledOnlyInTheRushHours) {
    start(homes_and_offices_map());
    for (const auto& edge : city.network().edges()) edge->congestion = 0.8;
    ASSERT_FALSE(life.district_edges(0).empty());
    std::set<int> sampled_hours;
    std::vector<double> peaks;
    double last_peak = district(0).peak_congestion;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        frame(1.0 / 24.0);  // one game minute
        const double peak = district(0).peak_congestion;
        if (peak != last_peak) {
            sampled_hours.insert(
                static_cast<int>(pos_mod(truncate_to_int(state->game_minutes / 60.0), 24)));
            peaks.push_back(peak);
        }
        last_peak = peak;
    }
    EXPECT_THAT(sampled_hours, ::testing::ElementsAre(7, 8, 16, 17, 18));
    ASSERT_EQ(peaks.size(), 5u);
    // Each sample moves the peak 30 % of the way to the mean of the district's roads.
    EXPECT_DOUBLE_EQ(peaks[0], 0.24);
    EXPECT_DOUBLE_EQ(peaks[1], 0.24 + 0.3 * (0.8 - 0.24));
}

TEST_F(CityLifeTest, ADistrictCountsTheRoadsReachingIntoItsBoxGrownBy40) {
    // The district's box runs from (300, 300) to (500, 500); grown, from
    // (260, 260) to (540, 540) with the right and bottom edges outside.
    start(MapBuilder({1000.0, 800.0})
              .road({{100, 400}, {260, 400}}, RoadTypes::STREET, "Ends on the left edge")
              .road({{540, 400}, {700, 400}}, RoadTypes::STREET, "Starts on the right edge")
              .road({{400, 700}, {400, 540}}, RoadTypes::STREET, "Ends on the bottom edge")
              .road({{400, 100}, {400, 260}}, RoadTypes::STREET, "Ends on the top edge")
              .road({{100, 450}, {700, 450}}, RoadTypes::STREET, "Crosses in the middle")
              .road({{500, 650}, {900, 650}}, RoadTypes::STREET, "Far away")
              .zone(box(300, 300, 500, 500), Zone::RESIDENTIAL, 1, "Square")
              .build());
    std::vector<std::string> names;
    for (const RoadEdge* edge : life.district_edges(0)) names.push_back(edge->road_name);
    EXPECT_THAT(names, ::testing::ElementsAre("Ends on the left edge", "Ends on the top edge",
                                              "Crosses in the middle"));
}

TEST_F(CityLifeTest, TheFirstAdvanceOfANewGameRerunsTheDailyUpdate) {
    start(homes_and_offices_map());
    EXPECT_EQ(life.last_day(), -1);
    EXPECT_EQ(life.last_hour(), -1);
    EXPECT_EQ(district(0).access, 0.0);
    transit.add_stop({500, 350}, 5000, 1.0);  // the network opens its first stop
    frame(0.01);
    EXPECT_EQ(life.last_day(), 0);
    EXPECT_EQ(life.last_hour(), 6);
    EXPECT_DOUBLE_EQ(district(0).access, 1.0);
}

TEST_F(CityLifeTest, NothingRunsRightAfterLoadingUntilTheNextHourOrDay) {
    start(homes_and_offices_map());
    fill_traffic();
    run_to_day(95);                                 // past the grace period
    advance_to_minute(state->game_minutes + 90.0);  // 07:30, in the rush
    frame(0.01);
    for (const auto& edge : city.network().edges()) edge->congestion = 1.0;
    transit.add_stop({500, 350}, 5000, 1.0);
    // What a save brings back.
    district(0).health = 0.5;
    district(0).peak_congestion = 0.1;
    life.sync_after_load();
    EXPECT_DOUBLE_EQ(district(0).access, 1.0);  // access and trips follow the city
    EXPECT_DOUBLE_EQ(district(0).car_trips_per_day, 0.25 * district(0).trips_per_day);
    for (int i = 0; i < 20; ++i) frame(1.0 / 24.0);  // 20 game minutes of the same hour
    EXPECT_EQ(district(0).health, 0.5);
    EXPECT_EQ(district(0).peak_congestion, 0.1);
    advance_to_minute(state->game_minutes + 30.0);  // into 08:00
    frame(0.01);
    EXPECT_GT(district(0).peak_congestion, 0.1);
    EXPECT_EQ(district(0).health, 0.5);  // the next daily update is tomorrow at 06:00
    run_to_day(state->get_days_elapsed() + 1);
    EXPECT_NE(district(0).health, 0.5);
}

TEST_F(CityLifeTest, NoFrameTimeMeansNothingHappens) {
    start(homes_and_offices_map());
    for (double dt : {0.0, -1.0, std::nan("")}) life.advance(dt);
    EXPECT_EQ(life.last_day(), -1);
    EXPECT_FALSE(life.car_progress(0).has_value());
    EXPECT_EQ(traffic.vehicle_count(), 0u);
}

TEST_F(CityLifeTest, TheMonthTurnNeverReachesACityLifeThatIsGone) {
    const std::size_t listeners = state->month_ended.listener_count();
    city.load_map(homes_and_offices_map());
    traffic.setup(city.network(), state.get());
    {
        CityLife gone;
        gone.setup(*state, city, transit, traffic);
        gone.setup(*state, city, transit, traffic);  // a second set-up still listens once
        EXPECT_EQ(state->month_ended.listener_count(), listeners + 1);
    }
    EXPECT_EQ(state->month_ended.listener_count(), listeners);
    advance_to_minute(GameState::minutes_at_date(2027, 2, 1) +
                      1.0);  // the sanitizer would catch a dead call
    EXPECT_EQ(state->current_month->month, 2);
}

TEST_F(CityLifeTest, ClearedCityLifeStopsListeningAndForgetsItsRoads) {
    start(homes_and_offices_map());
    const std::size_t listening = state->month_ended.listener_count();
    frame(0.01);
    ASSERT_TRUE(life.car_progress(0).has_value());
    life.clear();
    EXPECT_EQ(state->month_ended.listener_count(), listening - 1);
    EXPECT_FALSE(life.car_progress(0).has_value());
    EXPECT_TRUE(life.district_edges(0).empty());
    life.advance(1.0);  // harmless without a city
    life.apply_growth(2027, 2);
    EXPECT_FALSE(life.is_set_up());
}

}  // namespace
