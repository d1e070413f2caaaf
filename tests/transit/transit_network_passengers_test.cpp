/*
 * Generates riders at a single stop and checks how many appear, where they want to go and what
 * becomes of those who find the stop full. A test builds a stop with two destinations, feeds it
 * shares of a day through spawn() or single riders through add_passenger(), then reads the waiting
 * counts and the count of passengers lost. Several tests also compare the state of the random
 * generator, so the number of draws per rider is fixed here too. served_stop() has to run before
 * fill(), which sends its riders to the near stop created there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "transit/support/network_fixture.h"

namespace {

constexpr double MINUTES_PER_DAY = 1440.0;

class NetworkPassengersTest : public NetworkFixture {
protected:
    // A stop with a fixed catchment and two destinations, as the demand
    // refresh would leave it; `near_weight` and `far_weight` weigh them in
    // every ring.
    Stop* served_stop(Vec2 curb, float near_weight = 1.0F, float far_weight = 1.0F) {
        // Both pointers are replaced on each call, so they belong to the stop built last.
        near_stop = add_stop(curb + Vec2{300.0, 0.0});
        far_stop = add_stop(curb + Vec2{600.0, 0.0});
        Stop* stop = add_stop(curb);
        stop->set_destinations({near_stop->link(), far_stop->link()});
        for (std::size_t r = 0; r < 3; ++r) {
            stop->weights_home[r] = {near_weight, far_weight};
            stop->weights_work[r] = {near_weight, far_weight};
        }
        // The rings add up to 10 + 5 + 6 + 3 = 24, the daily production set below. Four of them
        // are above zero, hence the four accumulators in the day test.
        stop->ring_home = {10.0, 5.0, 0.0};
        stop->ring_work = {6.0, 0.0, 3.0};
        stop->production_per_day = 24.0;
        stop->satisfaction = 0.5;
        return stop;
    }

    // The local shared_ptr ends on return, so the raw pointer is good only while the network holds
    // the stop; a new start() ends that.
    Stop* add_stop(Vec2 curb) {
        auto stop = std::make_shared<Stop>();
        stop->curb_point = curb;
        stop->sign_point = curb;
        probe().stops().adopt(stop);
        return stop.get();
    }

    // Generation over one whole game day in one-minute frames.
    void spawn_for_a_day(Stop& stop, double price_demand = 1.0) {
        // Read once, because the loop overwrites the clock. The 1440 shares of 1/1440 add up to
        // one day.
        const double start = state->game_minutes;
        for (double minute = 0.0; minute < MINUTES_PER_DAY; minute += 1.0) {
            state->game_minutes = start + minute;
            probe().riders().spawn(stop, 1.0 / MINUTES_PER_DAY, price_demand);
        }
    }

    void fill(Stop& stop) {
        while (!stop.is_full()) stop.add_passenger(near_stop->id());
    }

    Stop* near_stop = nullptr;
    Stop* far_stop = nullptr;
};

TEST_F(NetworkPassengersTest, ADayBringsTheDailyDemandScaledBySatisfaction) {
    struct Case {
        double satisfaction;
        double price_demand;
        double factor;  // of the production
    };
    // The factor is (0.5 + satisfaction) × price demand: 0.0 gives 0.5, 1.0 gives 1.5, and 0.5 at
    // a price demand of 0.8 gives 0.8.
    for (const Case c :
         {Case{0.0, 1.0, 0.5}, Case{0.5, 1.0, 1.0}, Case{1.0, 1.0, 1.5}, Case{0.5, 0.8, 0.8}}) {
        start(small_town_map());
        Stop* stop = served_stop({0.0, 0.0});
        stop->satisfaction = c.satisfaction;
        spawn_for_a_day(*stop, c.price_demand);
        const double expected = 24.0 * c.factor;
        ASSERT_NEAR(catchment::demand_per_day(*stop, *state, c.price_demand), expected, 1e-9);
        // Each of the four producing accumulators may hold back less than one rider.
        const auto riders = static_cast<double>(stop->waiting_total());
        EXPECT_LE(riders, expected + 0.01) << "satisfaction " << c.satisfaction;
        // At factor 0.5, 12 riders are expected, so more than 8 and at most 12 may wait.
        EXPECT_GT(riders, expected - 4.0) << "satisfaction " << c.satisfaction;
        EXPECT_EQ(probe().riders().passengers_lost(), 0);
    }
}

TEST_F(NetworkPassengersTest, TheStopsPullScalesItsRiders) {
    Stop* stop = served_stop({0.0, 0.0});
    stop->vehicle_attraction = 2.0;
    spawn_for_a_day(*stop);
    // A pull of 2 doubles 24 to 48, less the four fractions held back. Lost riders count as well,
    // since the stop may fill up during the day.
    EXPECT_GT(stop->waiting_total() + probe().riders().passengers_lost(), 44);
}

TEST_F(NetworkPassengersTest, DestinationsFollowTheirWeights) {
    Stop* stop = served_stop({0.0, 0.0}, 1.0F, 3.0F);
    std::int64_t to_near = 0;
    std::int64_t to_far = 0;
    for (int i = 0; i < 4000; ++i) {
        probe().riders().add_passenger(*stop, stop->weights_home[0]);
        to_near += stop->waiting_for(near_stop->id());
        to_far += stop->waiting_for(far_stop->id());
        stop->clear_waiting();
    }
    EXPECT_EQ(to_near + to_far, 4000);
    // The far stop has 3 of 4 weight parts, so 0.75. Over 4000 draws the standard deviation is
    // about 0.007, which leaves 0.03 a margin of four deviations.
    EXPECT_NEAR(static_cast<double>(to_far) / 4000.0, 0.75, 0.03);
}

TEST_F(NetworkPassengersTest, ADestinationOfWeightZeroIsNeverPicked) {
    Stop* stop = served_stop({0.0, 0.0}, 0.0F, 1.0F);
    for (int i = 0; i < 30; ++i) probe().riders().add_passenger(*stop, stop->weights_home[0]);
    EXPECT_EQ(stop->waiting_for(near_stop->id()), 0);
    EXPECT_EQ(stop->waiting_for(far_stop->id()), 30);
}

TEST_F(NetworkPassengersTest, ARingWithOnlyZeroWeightsAddsNobodyAndDrawsNothing) {
    Stop* stop = served_stop({0.0, 0.0}, 0.0F, 0.0F);
    const std::int64_t rng_state = probe().rng().get_state();
    probe().riders().add_passenger(*stop, stop->weights_home[0]);
    probe().riders().add_passenger(*stop, {});
    EXPECT_EQ(stop->waiting_total(), 0);
    EXPECT_EQ(probe().riders().passengers_lost(), 0);
    EXPECT_EQ(probe().rng().get_state(), rng_state);

    // At a full stop they are still turned away, without a car.
    fill(*stop);
    const std::size_t cars = traffic->vehicle_count();
    probe().riders().add_passenger(*stop, stop->weights_home[0]);
    EXPECT_EQ(probe().riders().passengers_lost(), 1);
    EXPECT_EQ(traffic->vehicle_count(), cars);
    EXPECT_EQ(probe().rng().get_state(), rng_state);
}

TEST_F(NetworkPassengersTest, AFullStopTurnsEveryRiderAwaySomeByCar) {
    // On Main Street, so that the cars of those turned away find a road.
    Stop* stop = served_stop({300.0, 305.5});
    fill(*stop);
    const std::int64_t waiting = stop->waiting_total();
    // A copy, so drawing from it leaves the network's generator alone. It must be taken after the
    // setup and before the first rider.
    Rng draws = probe().rng();
    for (int i = 0; i < 40; ++i) probe().riders().add_passenger(*stop, stop->weights_home[0]);
    EXPECT_EQ(probe().riders().passengers_lost(), 40);
    EXPECT_EQ(stop->waiting_total(), waiting);
    EXPECT_GT(traffic->vehicle_count(), 0u);
    EXPECT_GT(stop->lost_share(), 0.8);
    // The destination is drawn first, then the car share: two draws each.
    for (int i = 0; i < 80; ++i) draws.randf();
    EXPECT_EQ(probe().rng().get_state(), draws.get_state());
}

TEST_F(NetworkPassengersTest, ALongFrameAddsSeveralRidersEachWithItsOwnDraw) {
    Stop* stop = served_stop({0.0, 0.0});
    // With one producing ring, all riders come from a single accumulator. One draw each also means
    // that nobody was turned away, which would cost a second draw.
    stop->ring_home = {10.0, 0.0, 0.0};
    stop->ring_work = {};
    Rng draws = probe().rng();
    // Half a day at once; at least a few riders whatever the hour.
    probe().riders().spawn(*stop, 0.5, 1.0);
    const std::int64_t riders = stop->waiting_total();
    EXPECT_GE(riders, 2);
    for (std::int64_t i = 0; i < riders; ++i) draws.randf();
    EXPECT_EQ(probe().rng().get_state(), draws.get_state());
}

TEST_F(NetworkPassengersTest, StopsOutOfServiceOrUnservedProduceNobody) {
    struct Case {
        const char* name;
        void (*make)(Stop&, double now);
    };
    const std::vector<Case> cases{
        {"being built", [](Stop& s, double now) { s.ready_at = now + 60.0; }},
        {"broken", [](Stop& s, double now) { s.broken_until = now + 60.0; }},
        {"ruined", [](Stop& s, double) { s.condition = 0.1; }},
        {"upgrading", [](Stop& s, double) { s.upgrade_level = 2; }},
        {"without destinations", [](Stop& s, double) { s.set_destinations({}); }},
    };
    for (const Case& c : cases) {
        Stop* stop = served_stop({0.0, 0.0});
        c.make(*stop, state->game_minutes);
        probe().riders().spawn(*stop, 0.5, 1.0);
        EXPECT_EQ(stop->waiting_total(), 0) << c.name;
        // Its fractions wait for it to reopen.
        EXPECT_EQ(stop->spawn_home[0], 0.0) << c.name;
    }
}

}  // namespace
