#pragma once

// Checks of the bodies on the road lanes shared by the soak runs: that the
// lanes and the traffic simulation agree on who is where, and how close the
// nearest two bodies on any lane come.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "roads/lane.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "traffic/traffic_sim.h"
#include "traffic/vehicle.h"

namespace soak {

// Rounding in the distances; a real overlap is a body length's worth.
constexpr double OVERLAP_TOLERANCE = 0.01;

// Edge lanes and every junction lane made so far.
inline std::vector<const Lane*> all_lanes(const RoadNetwork& network) {
    std::vector<const Lane*> lanes;
    for (const auto& lane : network.lanes()) lanes.push_back(lane.get());
    for (const auto& node : network.nodes()) {
        for (const auto& [key, lane] : node->connectors) lanes.push_back(lane.get());
    }
    return lanes;
}

// The tightest spot between neighbours on one lane: the gap from the rear of
// the body ahead to the front of the one behind (negative when they overlap).
struct Tightest {
    double gap = 1e9;
    std::string where;
};

inline Tightest tightest_gap(const std::vector<const Lane*>& lanes) {
    Tightest worst;
    std::vector<const Vehicle*> bodies;
    for (const Lane* lane : lanes) {
        if (lane->vehicles.size() < 2) continue;
        bodies.assign(lane->vehicles.begin(), lane->vehicles.end());
        std::stable_sort(bodies.begin(), bodies.end(), [](const Vehicle* a, const Vehicle* b) {
            return a->distance > b->distance;
        });
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            const Vehicle* ahead = bodies[i - 1];
            const Vehicle* behind = bodies[i];
            const double gap = ahead->distance - ahead->length - behind->distance;
            if (gap < worst.gap) {
                std::ostringstream text;
                text << "lane " << lane->id << (lane->is_junction_lane() ? " (junction)" : "")
                     << ": kind " << ahead->kind << " front at " << ahead->distance << " length "
                     << ahead->length << ", kind " << behind->kind << " next front at "
                     << behind->distance;
                worst = {gap, text.str()};
            }
        }
    }
    return worst;
}

// Every body is listed once on the lane of its current piece, and the lanes
// list no body that is not in the simulation; lists run front first.
inline ::testing::AssertionResult lanes_agree(const TrafficSim& sim,
                                              const std::vector<const Lane*>& lanes) {
    std::size_t listed = 0;
    for (const Lane* lane : lanes) {
        listed += lane->vehicles.size();
        for (std::size_t i = 1; i < lane->vehicles.size(); ++i) {
            if (lane->vehicles[i - 1]->distance < lane->vehicles[i]->distance) {
                return ::testing::AssertionFailure()
                       << "lane " << lane->id << " is not front first";
            }
        }
    }
    for (const Vehicle* body : sim.vehicles()) {
        const Lane* lane = body->lane();
        if (!lane) return ::testing::AssertionFailure() << "a body has no lane";
        if (std::count(lane->vehicles.begin(), lane->vehicles.end(), body) != 1) {
            return ::testing::AssertionFailure()
                   << "a body is not listed once on lane " << lane->id;
        }
    }
    if (listed != sim.vehicle_count()) {
        return ::testing::AssertionFailure() << listed << " bodies listed on lanes, "
                                             << sim.vehicle_count() << " in the simulation";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace soak
