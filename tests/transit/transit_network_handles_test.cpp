// What a screen or the controller keeps of a stop, line, vehicle or depot is
// a weak handle. The network is the only holder: the moment it takes an
// object out of the game, every handle to it stops locking, and a new object
// is never mistaken for the one that went, wherever it was built.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "transit/handle.h"
#include "transit/support/network_fixture.h"

namespace {

// "High Street" (y 302) running west to east over empty ground.
std::unique_ptr<CityMapData> street_map() {
    return MapBuilder({1200.0, 600.0})
        .road({{100.0, 302.0}, {1100.0, 302.0}}, RoadTypes::STREET, "High Street")
        .zone(box(0, 0, 1200, 600), Zone::EMPTY, 1, "Everywhere")
        .build();
}

class NetworkHandlesTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        start(street_map());
        state->money = 100'000'000;
        garage = network->place_depot(network->depot_candidate({300.0, 262.0}));
        ASSERT_NE(garage, nullptr);
        garage->ready_at = state->game_minutes;
        west = built_stop({350.0, 302.0});
        middle = built_stop({600.0, 302.0});
        east = built_stop({850.0, 302.0});
        ASSERT_TRUE(west != nullptr && middle != nullptr && east != nullptr);
    }

    TransitLine* line_through(const std::vector<Stop*>& stops) {
        TransitLine* line = network->create_line(stops);
        EXPECT_NE(line, nullptr);
        return line;
    }

    Depot* garage = nullptr;
    Stop* west = nullptr;
    Stop* middle = nullptr;
    Stop* east = nullptr;
};

TEST_F(NetworkHandlesTest, EveryKindOfObjectIsHeldByTheNetworkAlone) {
    TransitLine* line = line_through({west, east});
    ASSERT_NE(line, nullptr);
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_NE(bus, nullptr);
    // The depot and line list the vehicle, the line its stops, each stop its
    // lines: none of those links is an owning one.
    EXPECT_EQ(network->shared_stop(west).use_count(), 2);
    EXPECT_EQ(network->shared_line(line).use_count(), 2);
    EXPECT_EQ(network->shared_bus(bus).use_count(), 2);
    EXPECT_EQ(network->shared_depot(garage).use_count(), 2);
    EXPECT_EQ(network->shared_stop(nullptr), nullptr);
}

TEST_F(NetworkHandlesTest, ADeletedLineStopsLockingAtOnceAndItsVehiclesStay) {
    TransitLine* line = line_through({west, east});
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_TRUE(network->assign_to_line(*bus, *line));
    const std::weak_ptr<TransitLine> handle = network->shared_line(line);
    const std::weak_ptr<Bus> vehicle = network->shared_bus(bus);

    network->remove_line(line);
    EXPECT_TRUE(handle.expired());
    ASSERT_FALSE(vehicle.expired());
    EXPECT_EQ(vehicle.lock()->line.lock().get(), nullptr);
    EXPECT_TRUE(west->lines().empty());

    // A line made now, perhaps at the same address, is a new line.
    TransitLine* again = line_through({west, east});
    EXPECT_TRUE(handle.expired());
    EXPECT_NE(network->shared_line(again), nullptr);
}

TEST_F(NetworkHandlesTest, ARemovedStopTakesTheLinesItLeavesTooShortWithIt) {
    TransitLine* pair = line_through({west, east});
    TransitLine* triple = line_through({west, middle, east});
    const std::weak_ptr<Stop> stop = network->shared_stop(east);
    const std::weak_ptr<TransitLine> short_line = network->shared_line(pair);
    const std::weak_ptr<TransitLine> long_line = network->shared_line(triple);

    network->remove_stop(east);
    EXPECT_TRUE(stop.expired());
    EXPECT_TRUE(short_line.expired()) << "two stops less one cannot make a line";
    ASSERT_FALSE(long_line.expired());
    EXPECT_EQ(network->line_stops(*triple), (std::vector<Stop*>{west, middle}));
    EXPECT_EQ(network->lines().size(), 1u);
}

// Riders are counted by stop id, never by where a stop lives in memory: a
// stop built right after another was demolished, perhaps in the very memory
// it left, starts with nobody waiting for it, riding to it or changing there,
// even once it joins the line the old one was on.
TEST_F(NetworkHandlesTest, ANewStopInheritsNoRidersOfTheOneThatWent) {
    TransitLine* line = line_through({west, middle, east});
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_TRUE(network->assign_to_line(*bus, *line));
    ASSERT_TRUE(west->has_destination(east->id()));
    for (int i = 0; i < 3; ++i) west->add_passenger(east->id());
    for (int i = 0; i < 2; ++i) west->add_passenger(middle->id());
    bus->add_riders(east->id(), east->id(), 4);
    bus->add_riders(middle->id(), east->id(), 2);  // change at the middle for the east
    bus->add_riders(middle->id(), middle->id(), 1);
    const StopId gone = east->id();

    network->remove_stop(east);
    Stop* fresh = built_stop({850.0, 302.0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->id(), gone);
    EXPECT_FALSE(west->has_destination(fresh->id()));
    ASSERT_TRUE(network->add_stop_to_line(*line, *fresh));
    network->refresh_demand();
    ASSERT_TRUE(west->has_destination(fresh->id()));

    EXPECT_EQ(west->waiting_for(fresh->id()), 0);
    EXPECT_EQ(west->waiting_total(), 2);
    EXPECT_EQ(bus->riders_for(fresh->id()), 0);
    EXPECT_EQ(bus->transfers_for(middle->id(), fresh->id()), 0);
    EXPECT_EQ(bus->riders_for(middle->id()), 1);
    EXPECT_EQ(bus->passenger_count(), 1);
    EXPECT_TRUE(bus->transfers.empty());
    EXPECT_FALSE(west->has_destination(gone));
}

// Even riders in tables the demolition never reached cannot pass to a new
// stop: here the stop leaves the line and the list by the lower layers alone,
// and a new one, built at once where it stood (so most likely in the memory
// it freed), joins the same line.
TEST_F(NetworkHandlesTest, RidersLeftNamingAGoneStopNeverCountForANewOne) {
    TransitLine* line = line_through({west, middle, east});
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_TRUE(network->assign_to_line(*bus, *line));
    for (int i = 0; i < 3; ++i) west->add_passenger(east->id());
    bus->add_riders(middle->id(), east->id(), 2);  // change at the middle for the east
    bus->add_riders(middle->id(), middle->id(), 1);

    ASSERT_TRUE(probe().lines().drop_stop(*line, *east));
    probe().stops().take(east);
    StopCandidate site = network->stop_candidate({850.0, 302.0});
    ASSERT_TRUE(site.stop);
    site.ok = true;
    Stop* fresh = probe().stops().place(site);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(probe().lines().add_stop(*line, *fresh));
    network->refresh_demand();
    ASSERT_TRUE(west->has_destination(fresh->id()));

    EXPECT_EQ(west->waiting_for(fresh->id()), 0);
    EXPECT_EQ(west->waiting_total(), 0);
    EXPECT_EQ(bus->transfers_for(middle->id(), fresh->id()), 0);
    EXPECT_EQ(bus->riders_for(fresh->id()), 0);
}

TEST_F(NetworkHandlesTest, ASoldVehicleAndADemolishedDepotStopLocking) {
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_NE(bus, nullptr);
    const std::weak_ptr<Bus> vehicle = network->shared_bus(bus);
    ASSERT_TRUE(network->sell_vehicle(bus));
    EXPECT_TRUE(vehicle.expired());

    Depot* other = network->place_depot(network->depot_candidate({700.0, 262.0}));
    ASSERT_NE(other, nullptr);
    other->ready_at = state->game_minutes;
    Bus* resident = network->purchase_vehicle(other, "bus_solo");
    ASSERT_NE(resident, nullptr);
    ASSERT_TRUE(resident->is_based_at(*other));
    const std::weak_ptr<Depot> depot = network->shared_depot(other);
    ASSERT_TRUE(network->remove_depot(other));
    EXPECT_TRUE(depot.expired());
    EXPECT_EQ(network->depots().size(), 1u);
    // Its vehicle moved home, and no vehicle is left holding the old depot.
    EXPECT_TRUE(resident->is_based_at(*garage));
    for (const auto& each : network->buses()) EXPECT_FALSE(handle::same(each->depot, depot));
}

// Whatever path takes a line or depot out of the network, a vehicle's handle
// to it stops locking with the last owner: it never reads a freed object.
TEST_F(NetworkHandlesTest, AVehicleNeverLocksALineOrDepotTheNetworkLetGo) {
    TransitLine* line = line_through({west, east});
    Bus* bus = network->purchase_vehicle(garage, "bus_solo");
    ASSERT_TRUE(network->assign_to_line(*bus, *line));
    ASSERT_TRUE(bus->serves(*line));
    line->color = 0x123456;
    ASSERT_EQ(bus->line_color(), 0x123456u);

    probe().lines().take(line);
    EXPECT_TRUE(bus->line.expired());
    EXPECT_TRUE(bus->is_spare());
    EXPECT_FALSE(bus->needs_driver());
    EXPECT_EQ(bus->line_color(), 0xffffffu);

    probe().depots().take(garage);
    EXPECT_TRUE(bus->depot.expired());
    bus->condition = 0.0;
    EXPECT_FALSE(bus->needs_service()) << "no depot to be serviced at";
}

TEST_F(NetworkHandlesTest, AnObjectTheNetworkNeverListedHasNoHandle) {
    const StopCandidate candidate = network->stop_candidate({500.0, 302.0});
    ASSERT_TRUE(candidate.stop);
    network->show_stop_preview(candidate);
    // The preview is drawn but is no stop of the game yet.
    EXPECT_EQ(network->preview_stop(), candidate.stop.get());
    EXPECT_EQ(network->shared_stop(candidate.stop.get()), nullptr);
    const DepotCandidate site = network->depot_candidate({900.0, 262.0});
    ASSERT_TRUE(site.depot);
    EXPECT_EQ(network->shared_depot(site.depot.get()), nullptr);
    EXPECT_EQ(network->purchase_problem(site.depot.get(), "bus_solo"), "MSG_WRONG_DEPOT");
}

}  // namespace
