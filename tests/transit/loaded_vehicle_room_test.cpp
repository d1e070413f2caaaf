// Loading puts a line's running vehicles back at its stops in turn, the
// first at stop 0, the next at stop 1 and so on round the line. A line with
// more running vehicles than stops then has two of them sent to the same stop
// mark; they must not come back one inside the other. (Found by the ten-year
// soak: two articulated buses standing on the same 52 pixels after every load.)
#include <gtest/gtest.h>

#include <algorithm>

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
        EXPECT_NE(bus->line, nullptr) << "every vehicle keeps its line";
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

}  // namespace
