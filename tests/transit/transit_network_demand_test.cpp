/*
 * Checks how refresh_demand() turns stops, lines and the buildings around them into production,
 * destinations and weights. Stops set in empty country have no buildings near them, so distances
 * and shared lines alone decide the result; stops on the kerb of Main Street show the pull of real
 * lots. Tests build stops first, then lines through them, refresh, and read the lists. A later
 * change to the network shows only after another refresh. Some tests call catchment functions
 * directly to fix one input, such as the sharing table or the price factor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "transit/catchment.h"
#include "transit/support/network_fixture.h"

namespace {

// Far below the town, where no lot stands: stops there attract nobody.
constexpr double EMPTY_Y = 5000.0;
// On the kerb of Main Street's eastbound lane, among homes and offices.
constexpr double KERB_Y = 305.5;

class NetworkDemandTest : public NetworkFixture {
protected:
    // A stop standing at the point and on no road: where riders may go
    // depends only on where stops stand and which lines call there.
    Stop* stop_at(Vec2 curb) {
        auto stop = std::make_shared<Stop>();
        stop->curb_point = curb;
        stop->sign_point = curb;
        probe().stops().adopt(stop);
        return stop.get();
    }

    // Links both ways, as the line lists its stops and each stop lists the line. The stops must
    // already be in the network, since shared_stop() looks up their owner. After the move the
    // local pointer is empty, so the line is returned from the end of the list.
    TransitLine* line_through(const std::vector<Stop*>& list) {
        auto line = std::make_shared<TransitLine>(
            VehicleType::BUS, static_cast<std::int64_t>(network->lines().size() + 1));
        for (Stop* stop : list) {
            line->add_stop(network->shared_stop(stop));
            stop->add_line(line);
        }
        probe().lines().adopt(std::move(line));
        return network->lines().back().get();
    }

    // The caller's raw pointer must not be used after this call.
    void take_out(TransitLine* line) { probe().lines().take(line); }

    static std::vector<StopId> ids(const std::vector<Stop*>& list) {
        std::vector<StopId> out;
        for (const Stop* stop : list) out.push_back(stop->id());
        return out;
    }
    // What a stop lists, checking that each handle still reaches its stop.
    static std::vector<StopId> listed(const std::vector<StopLink>& list) {
        std::vector<StopId> out;
        for (const StopLink& link : list) {
            const auto stop = link.stop.lock();
            EXPECT_TRUE(stop && stop->id() == link.id);
            out.push_back(link.id);
        }
        return out;
    }

    // The catchment figures as if no other stop shared the stop's lots.
    double unshared_production(Stop& stop) {
        Stop copy;
        copy.curb_point = stop.curb_point;
        copy.radius = stop.radius;
        catchment::compute(copy, city.get(), {});
        return copy.production_per_day;
    }

    // Builds a sharing table by lot id that claims the same summed ring weight for each lot in
    // reach.
    std::unordered_map<int, double> every_lot_near(const Stop& stop, double summed) {
        std::unordered_map<int, double> table;
        for (const Lot* lot : city->lots_near(stop.curb_point, stop.radius))
            table[lot->id] = summed;
        return table;
    }
};

TEST_F(NetworkDemandTest, AStopWithoutLinesKeepsItsPotentialButGoesNowhere) {
    Stop* stop = stop_at({300.0, KERB_Y});
    // Starts the service clock by hand, so the refresh has something to stop when it finds no
    // destinations.
    stop->set_service_started(true, 0.0);
    network->refresh_demand();
    EXPECT_GT(stop->production_per_day, 0.0);
    // The rings are added up because the test does not depend on how far the homes and offices
    // stand.
    EXPECT_GT(stop->ring_home[0] + stop->ring_home[1] + stop->ring_home[2], 0.0);
    EXPECT_GT(stop->ring_work[0] + stop->ring_work[1] + stop->ring_work[2], 0.0);
    EXPECT_GT(stop->buildings_nearby, 0.0);
    EXPECT_FALSE(stop->is_served());
    EXPECT_FALSE(stop->service_running());
    for (const auto& ring : stop->weights_home) EXPECT_TRUE(ring.empty());
}

TEST_F(NetworkDemandTest, ALotIsSplitOnlyWhenItsRingWeightsAddUpToMoreThanOne) {
    Stop* stop = stop_at({300.0, KERB_Y});
    catchment::compute(*stop, city.get(), {});
    const double alone = stop->production_per_day;
    const double nearby = stop->buildings_nearby;
    const double homes = stop->attraction_home;
    ASSERT_GT(alone, 0.0);

    // A sum of 0.9 is below one, so the lots are not split and production must not rise to alone /
    // 0.9 either.
    catchment::compute(*stop, city.get(), every_lot_near(*stop, 0.9));
    EXPECT_NEAR(stop->production_per_day, alone, 1e-9);

    catchment::compute(*stop, city.get(), every_lot_near(*stop, 1.8));
    // Above one, each lot's share is divided by the sum: at 1.8 a production of 90 would fall to
    // 50.
    EXPECT_NEAR(stop->production_per_day, alone / 1.8, 1e-9);
    EXPECT_NEAR(stop->attraction_home, homes / 1.8, 1e-9);
    // What the stop costs to build follows the buildings, not the share.
    EXPECT_NEAR(stop->buildings_nearby, nearby, 1e-9);
}

TEST_F(NetworkDemandTest, OnlyStopsWithALineShareTheirLots) {
    Stop* a = stop_at({300.0, KERB_Y});
    Stop* b = stop_at({320.0, KERB_Y});
    Stop* potential = stop_at({310.0, KERB_Y});
    line_through({a, b});
    network->refresh_demand();
    // The margin of 1.0 keeps a mere rounding difference from passing as sharing.
    EXPECT_LT(a->production_per_day, unshared_production(*a) - 1.0);
    EXPECT_LT(b->production_per_day, unshared_production(*b) - 1.0);
    // A stop without a line sees its full potential, even though two served stops reach the same
    // lots.
    EXPECT_NEAR(potential->production_per_day, unshared_production(*potential), 1e-9);

    // The stop without a line took nothing from the two served ones.
    const double a_shared = a->production_per_day;
    // The lineless stop was added last, so it is the one at the back. The potential pointer is not
    // used after this.
    probe().stops().take(network->stops().back().get());
    network->refresh_demand();
    EXPECT_NEAR(a->production_per_day, a_shared, 1e-9);
}

TEST_F(NetworkDemandTest, NearDestinationsWeighNothingInTheRingsTheyAreTooCloseFor) {
    Stop* home = stop_at({0.0, EMPTY_Y});
    Stop* at_100 = stop_at({100.0, EMPTY_Y});
    Stop* at_200 = stop_at({200.0, EMPTY_Y});
    Stop* at_512 = stop_at({512.0, EMPTY_Y});
    line_through({home, at_100, at_200, at_512});
    network->refresh_demand();
    // Weights are matched to destinations by position, so the order is settled before any weight
    // is compared.
    ASSERT_EQ(listed(home->destinations()), ids({at_100, at_200, at_512}));

    // Nobody lives or works down there, so every weight is the floor.
    const std::vector<std::vector<float>> expected{
        {0.0F, 0.05F, 0.05F},
        {0.0F, 0.0F, 0.05F},
        {0.0F, 0.0F, 0.05F},
    };
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(home->weights_home[r], expected[r]) << "ring " << r;
        EXPECT_EQ(home->weights_work[r], expected[r]) << "ring " << r;
    }
}

TEST_F(NetworkDemandTest, TripsFromHomesHeadForWorkplacesAndBack) {
    Stop* origin = stop_at({300.0, EMPTY_Y});
    Stop* town = stop_at({300.0, KERB_Y});
    line_through({origin, town});
    network->refresh_demand();
    ASSERT_GT(town->attraction_home, 0.0);
    // If both attractions were equal, swapping the two formulas below would go unnoticed.
    ASSERT_NE(town->attraction_home, town->attraction_work);
    // The main purpose counts in full and the other at a quarter: with 40 work and 20 home, trips
    // from homes weigh 45 and trips from work 30. Weights are stored as float, hence the cast.
    const float to_work = static_cast<float>(town->attraction_work + 0.25 * town->attraction_home);
    const float to_home = static_cast<float>(town->attraction_home + 0.25 * town->attraction_work);
    for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(origin->weights_home[r].size(), 1u);
        EXPECT_FLOAT_EQ(origin->weights_home[r][0], to_work);
        EXPECT_FLOAT_EQ(origin->weights_work[r][0], to_home);
    }
}

TEST_F(NetworkDemandTest, AThirdLineIsReachedByTheShortestChange) {
    // Two lines from the origin; a third line calls at both their far ends.
    Stop* origin = stop_at({0.0, EMPTY_Y});
    Stop* far_change = stop_at({1000.0, EMPTY_Y});
    Stop* near_change = stop_at({600.0, EMPTY_Y});
    Stop* target = stop_at({700.0, EMPTY_Y});
    Stop* beyond = stop_at({1600.0, EMPTY_Y});
    line_through({origin, far_change});
    line_through({origin, near_change});
    line_through({far_change, target, near_change, beyond});
    network->refresh_demand();

    // Direct destinations come first, in the order of the lines, followed by those that need a
    // change.
    EXPECT_EQ(listed(origin->destinations()), ids({far_change, near_change, target, beyond}));
    // Only the two stops behind a change have an entry; direct ones have none.
    ASSERT_EQ(origin->via().size(), 2u);
    // By the near change the way is 600 + 100 = 700, by the far one 1000 + 300 = 1300. The far
    // change is found first, so the shorter way must replace it.
    EXPECT_EQ(origin->via().at(target->id()), near_change->id());
    // 1000 + 600 by the far change, 600 + 1000 by the near one: the first found stays.
    EXPECT_EQ(origin->via().at(beyond->id()), far_change->id());
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(origin->weights_home[r][0], 0.05F) << "direct, ring " << r;
        // Entry 3 is the stop beyond. A change lowers the floor weight from 0.05 to 0.03, a factor
        // of 0.6.
        EXPECT_FLOAT_EQ(origin->weights_home[r][3], 0.03F) << "by a change, ring " << r;
    }
    // The stops of the third line reach the origin by a change too.
    EXPECT_TRUE(beyond->has_destination(origin->id()));
    EXPECT_TRUE(beyond->via().contains(origin->id()));

    // The same network gives the same lists.
    const auto first = listed(origin->destinations());
    network->refresh_demand();
    EXPECT_EQ(listed(origin->destinations()), first);
}

TEST_F(NetworkDemandTest, ALineThroughTheOriginIsNoChange) {
    Stop* origin = stop_at({0.0, EMPTY_Y});
    Stop* b = stop_at({600.0, EMPTY_Y});
    Stop* c = stop_at({1200.0, EMPTY_Y});
    line_through({origin, b});
    line_through({b, origin, c});
    network->refresh_demand();
    // Stop b is on both lines yet listed once, and c is direct because the second line also calls
    // at the origin, so neither needs a change.
    EXPECT_EQ(listed(origin->destinations()), ids({b, c}));
    EXPECT_TRUE(origin->via().empty());
}

TEST_F(NetworkDemandTest, RidersForStopsNoLongerReachableGoHome) {
    Stop* origin = stop_at({0.0, EMPTY_Y});
    Stop* change = stop_at({600.0, EMPTY_Y});
    Stop* target = stop_at({1200.0, EMPTY_Y});
    line_through({origin, change});
    TransitLine* second = line_through({change, target});
    network->refresh_demand();
    ASSERT_TRUE(origin->has_destination(target->id()));
    // Riders are added after the refresh, when both stops are known destinations: two need the
    // second line and one does not.
    origin->add_passenger(target->id());
    origin->add_passenger(target->id());
    origin->add_passenger(change->id());

    take_out(second);
    network->refresh_demand();
    EXPECT_FALSE(origin->has_destination(target->id()));
    EXPECT_EQ(origin->waiting_for(target->id()), 0);
    EXPECT_EQ(origin->waiting_for(change->id()), 1);
    EXPECT_EQ(origin->waiting_total(), 1);
    // Riders sent home this way are removed from the waiting count without being counted as lost.
    EXPECT_EQ(probe().riders().passengers_lost(), 0);
    EXPECT_FALSE(target->is_served());
}

TEST_F(NetworkDemandTest, TheServiceClockRunsWhileAStopHasDestinations) {
    // The first refresh starts the clock at both stops; once their line is gone, the next one
    // stops it.
    Stop* a = stop_at({0.0, EMPTY_Y});
    Stop* b = stop_at({600.0, EMPTY_Y});
    TransitLine* line = line_through({a, b});
    network->refresh_demand();
    EXPECT_TRUE(a->service_running());
    EXPECT_TRUE(b->service_running());
    take_out(line);
    network->refresh_demand();
    EXPECT_FALSE(a->service_running());
    EXPECT_FALSE(a->is_served());
}

TEST_F(NetworkDemandTest, AStopThatLeftTheNetworkIsNoDestination) {
    Stop* a = stop_at({0.0, EMPTY_Y});
    Stop* b = stop_at({600.0, EMPTY_Y});
    Stop* gone = stop_at({1200.0, EMPTY_Y});
    line_through({a, b, gone});
    // Holding the stop keeps its object alive after it leaves the network. The refresh must
    // therefore go by membership, since the line's link to the stop can still be followed.
    const std::shared_ptr<Stop> keep = network->shared_stop(gone);
    probe().stops().take(network->stops().back().get());
    network->refresh_demand();
    EXPECT_EQ(listed(a->destinations()), ids({b}));
}

TEST_F(NetworkDemandTest, DailyDemandFollowsPricesSatisfactionAndPull) {
    Stop* stop = stop_at({300.0, KERB_Y});
    network->refresh_demand();
    state->set_ticket_price(state->ticket_price * 3);
    const double prices = state->price_demand_multiplier();
    // Makes sure the tripled price really lowers demand, so that the price factor can be seen in
    // the figures below.
    ASSERT_LT(prices, 0.9);
    stop->satisfaction = 0.5;
    stop->vehicle_attraction = 1.2;
    const double base = stop->production_per_day;
    // The last argument is the price factor, here neutral. A satisfaction of 0.5 adds no factor of
    // its own to the product.
    EXPECT_NEAR(catchment::demand_per_day(*stop, *state, 1.0), base * 1.0 * 1.2, 1e-9);
    EXPECT_NEAR(network->demand_per_day(*stop), base * prices * 1.2, 1e-9);
    // A factor passed in takes the place of the one from current prices: a base of 100 gives 100 x
    // 0.5 x 1.2 = 60, whatever the ticket costs.
    EXPECT_NEAR(network->demand_per_day(*stop, 0.5), base * 0.5 * 1.2, 1e-9);
}

}  // namespace
