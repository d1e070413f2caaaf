// Loading puts a line's running vehicles back at its stops in turn, the
// first at stop 0, the next at stop 1 and so on round the line. A line with
// more running vehicles than stops then has two of them sent to the same stop
// mark; they must not come back one inside the other. (Found by the ten-year
// soak: two articulated buses standing on the same 52 pixels after every load.)
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "city/lot.h"
#include "soak/support/lane_checks.h"
#include "transit/support/network_fixture.h"

namespace {

class LoadedVehicleRoomTest : public NetworkFixture {
protected:
    // Two stops on Main Street, a line over them, a garage, and `running`
    // buses out on the line, saved as the network writes its section.
    Json played_section(int running) {
        state->money = 50'000'000;
        Stop* west = built_stop({300.0, 306.0});
        Stop* east = built_stop({800.0, 306.0});
        EXPECT_TRUE(west && east);
        TransitLine* line = network->create_line({west, east});
        EXPECT_NE(line, nullptr);
        Depot* garage = nullptr;
        for (const auto& lot : city->lots()) {
            DepotCandidate c = network->depot_candidate(lot->center);
            if (c.ok) {
                garage = network->place_depot(c);
                break;
            }
        }
        EXPECT_NE(garage, nullptr);
        if (!line || !garage) return Json::object();
        garage->ready_at = state->game_minutes;
        for (int i = 0; i < running; ++i) {
            Bus* bus = network->purchase_vehicle(garage, "bus_solo");
            EXPECT_NE(bus, nullptr);
            if (bus) {
                EXPECT_TRUE(network->assign_to_line(*bus, *line));
            }
        }
        Json section = network->to_dict();
        for (Json& record : section["buses"]) record["status"] = Bus::RUNNING;
        return section;
    }

    double tightest_gap() const { return soak::tightest_gap(soak::all_lanes(city->network())).gap; }

    // The section loaded into a fresh town, as a load from the menu does.
    void load(const Json& section) {
        start(small_town_map());
        network->apply_dict(section);
    }

    // The first vehicle the load left waiting on its line; none when all started.
    Bus* waiting_vehicle() const {
        for (const auto& bus : network->buses()) {
            if (!bus->in_traffic) return bus.get();
        }
        return nullptr;
    }
};

TEST_F(LoadedVehicleRoomTest, MoreRunningVehiclesThanStopsNeverComeBackInsideOneAnother) {
    const Json section = played_section(3);
    ASSERT_EQ(section["buses"].size(), 3u);
    start(small_town_map());
    network->apply_dict(section);

    ASSERT_EQ(network->buses().size(), 3u);
    EXPECT_GE(tightest_gap(), -soak::OVERLAP_TOLERANCE)
        << "two vehicles came back on the same stretch of lane";
    for (const auto& bus : network->buses()) {
        EXPECT_NE(bus->line.lock().get(), nullptr) << "every vehicle keeps its line";
        // One that found no room waits for the dispatch, not in the road.
        if (!bus->in_traffic) {
            EXPECT_EQ(bus->status, Bus::PARKED);
        }
    }
    // Running on, the line gets all three out without any overlap.
    double tightest = tightest_gap();
    for (int i = 0; i < 1800; ++i) {
        run(1.0 / 30.0);
        tightest = std::min(tightest, tightest_gap());
    }
    EXPECT_GE(tightest, -soak::OVERLAP_TOLERANCE);
    EXPECT_TRUE(std::all_of(network->buses().begin(), network->buses().end(),
                            [](const auto& bus) { return bus->status == Bus::RUNNING; }));
}

// A vehicle that waits for room is still in service: saving the loaded game
// at once gives the bytes it was loaded from, and so does every round after.
TEST_F(LoadedVehicleRoomTest, AVehicleWaitingForRoomSavesAsItWasLoaded) {
    const Json section = played_section(3);
    load(section);
    ASSERT_NE(waiting_vehicle(), nullptr) << "three buses found room at two stops";
    const Json again = network->to_dict();
    EXPECT_EQ(dump_json(again), dump_json(section));

    load(again);
    EXPECT_EQ(dump_json(network->to_dict()), dump_json(again));
}

// Once it leaves that wait for anything but the road, it saves as what it became.
TEST_F(LoadedVehicleRoomTest, AVehicleThatStopsWaitingSavesItsNewStatus) {
    struct Case {
        std::string name;
        std::function<void(Bus&)> act;
        std::int64_t status;
        bool keeps_line;
    };
    const std::vector<Case> cases{
        {"repaired in the workshop",
         [this](Bus& bus) {
             ASSERT_TRUE(network->send_to_maintenance(bus));
             probe().dispatch().finish_repair(bus);
         },
         Bus::PARKED, true},
        {"taken off its line and given it back",
         [this](Bus& bus) {
             const std::shared_ptr<TransitLine> line = bus.line.lock();
             ASSERT_TRUE(line);
             ASSERT_TRUE(network->unassign(bus));
             ASSERT_TRUE(network->assign_to_line(bus, *line));
         },
         Bus::PARKED, true},
        {"made a spare", [this](Bus& bus) { ASSERT_TRUE(network->unassign(bus)); }, Bus::PARKED,
         false},
    };
    const Json section = played_section(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(section);
        Bus* bus = waiting_vehicle();
        ASSERT_NE(bus, nullptr);
        const int index = probe().fleet().index_of(bus);
        c.act(*bus);
        const Json saved = network->to_dict()["buses"][index];
        EXPECT_EQ(read_int(saved, "status", -1), c.status);
        EXPECT_EQ(read_int(saved, "line", -1) >= 0, c.keeps_line);
    }
}

}  // namespace
