/*
 * Turns a whole road network into one exact text, so that two builds can be compared with a single
 * string check. The helpers walk nodes, edges and lanes in the order the network stores them,
 * which makes a changed order show up as well as a changed value. Junction lanes are requested
 * separately and take new ids from the network as they are made, so their text also depends on
 * what was asked for before.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "roads/road_network.h"
#include "support/road_fixtures.h"

namespace {

// Every id, link and coordinate of a network, exactly (hex floats).
void put(std::string& out, double v) {
    // A decimal format with few digits would hide a difference in the last bit. The longest hex
    // double, such as -0x1.fffffffffffffp+1023 with its space, takes 25 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a ", v);
    out += buf;
}
void put(std::string& out, Vec2 p) {
    put(out, p.x);
    put(out, p.y);
}
void put_lane(std::string& out, const Lane* lane) {
    if (lane == nullptr) {
        out += "- ";
        return;
    }
    out += "L" + std::to_string(lane->id) + " g" + std::to_string(lane->signal_group) + " ";
    out += lane->end_node ? "n" + std::to_string(lane->end_node->id) + " " : "n- ";
    put(out, lane->speed_limit);
    for (const Vec2 p : lane->points()) put(out, p);
    out += "\n";
}

std::string describe(const RoadNetwork& net) {
    std::string out;
    for (const auto& n : net.nodes()) {
        out += "N" + std::to_string(n->id) + " ";
        put(out, n->position);
        put(out, n->radius);
        for (const RoadEdge* e : n->edges) out += "e" + std::to_string(e->id) + " ";
        if (n->traffic_signal) put(out, n->traffic_signal->offset);
        for (const auto& [dir, group] : n->approach_groups)
            out += std::to_string(dir) + "/" + std::to_string(group) + " ";
        out += "\n";
    }
    for (const auto& e : net.edges()) {
        out += "E" + std::to_string(e->id) + " " + std::to_string(e->road_type) + " " +
               e->road_name + " " + std::to_string(e->from_node->id) + ">" +
               std::to_string(e->to_node->id) + (e->is_bridge ? " bridge " : " ");
        for (const Vec2 p : e->centerline) put(out, p);
        // The bar keeps the two point lists apart. Without it, a point moving from the end of one
        // list to the start of the other would leave the text unchanged.
        out += "| ";
        for (const Vec2 p : e->trimmed) put(out, p);
        out += "\n";
        for (const Lane* l : e->lanes_forward) put_lane(out, l);
        for (const Lane* l : e->lanes_backward) put_lane(out, l);
        for (const Lane* l : {e->tram_lane_forward, e->tram_lane_backward, e->tram_single_forward,
                              e->tram_single_backward}) {
            put_lane(out, l);
        }
    }
    for (const auto& l : net.lanes())
        out += std::to_string(l->id) + ":" + std::to_string(l->edge->id) + " ";
    return out;
}

// Every connector of every node, asked for in node order.
std::string make_connectors(RoadNetwork& net) {
    std::string out;
    for (const auto& n : net.nodes()) {
        for (const auto& [dir, group] : n->approach_groups) {
            const RoadEdge* in = net.edge_of_dir(dir);
            for (const EdgeDirection& d : net.departures(n.get())) {
                // The turn rule is not consulted, so turns back onto the arriving edge are
                // requested too.
                put_lane(out, net.connector(in->innermost_lane(RoadNetwork::is_forward(dir)),
                                            d.edge->innermost_lane(d.forward)));
            }
        }
    }
    return out;
}

}  // namespace

// Guards the fixture: if the town lost its signals or bridges, the comparison below would still
// pass but no longer cover them.
TEST(RoadNetworkDeterminism, SmallTownHasEveryFeature) {
    RoadNetwork net;
    net.build(small_town(), small_town_waters());
    int signals = 0, bridges = 0, avenues = 0, roundabouts = 0, one_ways = 0;
    for (const auto& n : net.nodes()) signals += n->traffic_signal.has_value();
    for (const auto& e : net.edges()) {
        bridges += e->is_bridge;
        avenues += e->road_type == RoadTypes::AVENUE;
        roundabouts += e->road_type == RoadTypes::ROUNDABOUT;
        one_ways += e->road_type == RoadTypes::ONE_WAY;
    }
    EXPECT_GT(signals, 2);
    EXPECT_GE(bridges, 2);
    EXPECT_GT(avenues, 2);
    EXPECT_GE(roundabouts, 2);
    EXPECT_GT(one_ways, 1);
}

TEST(RoadNetworkDeterminism, BuildingTwiceGivesIdenticalGraphs) {
    RoadNetwork first;
    first.build(small_town(), small_town_waters());
    RoadNetwork second;
    second.build(small_town(), small_town_waters());
    const std::string a = describe(first);
    EXPECT_EQ(a, describe(second));
    EXPECT_EQ(make_connectors(first), make_connectors(second));

    // Rebuilding a used network starts the counters afresh.
    first.build(small_town(), small_town_waters());
    EXPECT_EQ(describe(first), a);
    // The connectors made above had moved this counter past the build lanes, so equality here
    // needs build to reset it and number lanes from 0 without gaps.
    EXPECT_EQ(first.next_lane_id(), static_cast<int>(first.lanes().size()));
}
