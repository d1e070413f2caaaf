/*
 * Checks the rules that tell buses, trolley-buses and trams apart: their stops, depots and costs,
 * the lanes they may use, where they may turn, and how trams reverse. Small road networks are
 * built first, then flags such as has_track, track_mode and tram_switch are changed on the live
 * edges and nodes, and the rules are asked again without a rebuild. Some tests call a rule
 * directly, while others pass the rules to find_route() and build_pieces() to see them work
 * together. An empty route means that the type cannot make the trip.
 */
#include "transit/transit_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roads/road_network.h"
#include "roads/support/road_fixtures.h"
#include "roads/support/route_fixtures.h"

namespace {

using Route = std::vector<int>;

// Finds a route the way a transit line asks for one: no congestion, and the type's own rules.
Route transit_route(const RoadNetwork& net, VehicleType type, int from_dir, double from_t,
                    int to_dir, double to_t) {
    // Positions are fractions of the way along a direction. The filter decides which directions
    // are open, the turn rule which may follow each other at a node, and the cost how much turning
    // back weighs against a detour.
    return net.find_route(from_dir, from_t, to_dir, to_t, false, TransitTypes::route_filter(type),
                          TransitTypes::turn_rule(type), TransitTypes::u_turn_cost(type));
}

// The direction must exist, since the pointer is dereferenced unchecked; tests assert that it is
// not negative first. The edge can be changed even through a const network.
RoadEdge& edge_of(const RoadNetwork& net, int dir) { return *net.edge_of_dir(dir); }

// An avenue from (0, 100) to (600, 100) with a street leaving it south at (300, 100): a junction of
// three edges where the west and east halves of the avenue meet.
class AvenueJunction : public ::testing::Test {
protected:
    // Building cuts the avenue in two where the street meets it, so edges are looked up by their
    // coordinates and not by the order of the inputs.
    void SetUp() override {
        net.build(std::vector<RoadInput>{
            sampled_road({{0, 100}, {600, 100}}, RoadTypes::AVENUE, "Long Avenue"),
            sampled_road({{300, 100}, {300, 400}}, RoadTypes::STREET, "South Street"),
        });
        west_in = dir_between(net, {0, 100}, {300, 100});
        east_out = dir_between(net, {300, 100}, {600, 100});
        south_out = dir_between(net, {300, 100}, {300, 400});
        // A failed lookup is negative. These checks must come before edge_of(), which would
        // dereference a missing edge.
        ASSERT_GE(west_in, 0);
        ASSERT_GE(east_out, 0);
        ASSERT_GE(south_out, 0);
        // The junction is the end of the western half in the direction of travel. Taking
        // end_node() with that direction works whichever way the edge itself is stored.
        junction = edge_of(net, west_in).end_node(RoadNetwork::is_forward(west_in));
        ASSERT_EQ(junction->degree(), 3);
    }
    RoadEdge& west() { return edge_of(net, west_in); }
    RoadEdge& east() { return edge_of(net, east_out); }
    RoadEdge& south() { return edge_of(net, south_out); }
    // Sets both halves of what a tram needs: has_track says that the track is finished, and the
    // mode which ways it can be used. Some tests set just one of them to tell the two apart.
    void lay(RoadEdge& e, RoadEdge::Track mode) {
        e.has_track = true;
        e.track_mode = mode;
    }

    RoadNetwork net;
    // -1 means not found, so a SetUp() that stops early leaves no number that could pass for a
    // direction.
    int west_in = -1, east_out = -1, south_out = -1;
    RoadNode* junction = nullptr;
};

}  // namespace

// ---- vocabulary ---------------------------------------------------------------

TEST(TransitTypes, EachTypeHasItsStopDepotEnergyAndRouteCosts) {
    struct Case {
        VehicleType type;
        StopKind stop;
        DepotKind depot;
        std::string energy;
        std::string default_model;
        double u_turn_cost, reverse_run;
    };
    // The last two columns belong together: a type that turns like a road vehicle has a reverse
    // run of 0, while a tram backs up over 60 pixels of track.
    const Case cases[] = {
        {VehicleType::BUS, StopKind::BUS, DepotKind::GARAGE, "diesel", "bus_solo", 4.0, 0.0},
        {VehicleType::TROLLEY, StopKind::BUS, DepotKind::GARAGE, "electricity", "trolley_solo", 4.0,
         0.0},
        // Ten game minutes of reversing at 24 game minutes a second: cheaper than a left turn
        // (0.8).
        {VehicleType::TRAM, StopKind::TRAM, DepotKind::TRAM_DEPOT, "electricity", "tram_classic",
         10.0 / 24.0, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(TransitTypes::stop_kind(c.type), c.stop);
        EXPECT_EQ(TransitTypes::depot_kind(c.type), c.depot);
        EXPECT_EQ(TransitTypes::energy_of(c.type), c.energy);
        EXPECT_EQ(TransitTypes::info(c.type).default_model, c.default_model);
        EXPECT_DOUBLE_EQ(TransitTypes::u_turn_cost(c.type), c.u_turn_cost);
        EXPECT_DOUBLE_EQ(TransitTypes::reverse_run(c.type), c.reverse_run);
    }
    // Ties the tram's cost to the constant in the road network: 10 / 24 is about 0.417 and must
    // stay below the left turn, or routes would begin to prefer detours to reversing.
    EXPECT_LT(TransitTypes::u_turn_cost(VehicleType::TRAM), RoadNetwork::LEFT_TURN_COST);
}

TEST(TransitTypes, DepotsTakeTheColourOfTheirStopKind) {
    // Compared with each other and not with a fixed colour, so the palette can change as long as
    // depot and stop change together.
    EXPECT_EQ(TransitTypes::depot_color(DepotKind::GARAGE),
              TransitTypes::stop_color(StopKind::BUS));
    EXPECT_EQ(TransitTypes::depot_color(DepotKind::TRAM_DEPOT),
              TransitTypes::stop_color(StopKind::TRAM));
    EXPECT_EQ(TransitTypes::depot_info(DepotKind::TRAM_DEPOT).name, "DEPOT_TRAM");
    EXPECT_EQ(TransitTypes::depot_info(DepotKind::GARAGE).cost, 90000);
}

TEST(TransitTypes, NumbersFromOutsideMapOnlyToKnownValues) {
    // Numbers from 0 to 2 are vehicle types, and stops and depots each know 0 and 1. Anything else
    // gives an empty optional, which the caller has to handle.
    EXPECT_EQ(TransitTypes::type_from_number(0), VehicleType::BUS);
    EXPECT_EQ(TransitTypes::type_from_number(2), VehicleType::TRAM);
    EXPECT_FALSE(TransitTypes::type_from_number(3).has_value());
    EXPECT_FALSE(TransitTypes::type_from_number(-1).has_value());
    EXPECT_EQ(TransitTypes::stop_kind_from_number(1), StopKind::TRAM);
    EXPECT_FALSE(TransitTypes::stop_kind_from_number(2).has_value());
    EXPECT_EQ(TransitTypes::depot_kind_from_number(0), DepotKind::GARAGE);
    EXPECT_FALSE(TransitTypes::depot_kind_from_number(-3).has_value());
    // A stray value reads the bus rows instead of running off the end of a table.
    const auto stray = static_cast<VehicleType>(7);
    // The addresses are compared, so it must be the very same table row and not one with equal
    // content.
    EXPECT_EQ(&TransitTypes::info(stray), &TransitTypes::info(VehicleType::BUS));
    EXPECT_EQ(TransitTypes::body_color(stray), TransitTypes::body_color(VehicleType::BUS));
}

// ---- allowed lanes ------------------------------------------------------------

TEST(TransitTypesLanes, TrolleyBusesNeedFinishedWireButNotSoundWire) {
    RoadNetwork net;
    net.build(crossing_streets());
    const int from = dir_between(net, {0, 100}, {100, 100});
    const int to = dir_between(net, {100, 100}, {200, 100});
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // Only the near side gets wire. The bus takes the same trip below, which shows that the
    // missing wire stops the trolley-bus and not the road.
    edge_of(net, from).has_wire = true;
    // The wire on the far side is still being built: its flag is off.
    EXPECT_TRUE(transit_route(net, VehicleType::TROLLEY, from, 0.2, to, 0.8).empty());
    EXPECT_EQ(transit_route(net, VehicleType::BUS, from, 0.2, to, 0.8), (Route{from, to}));

    edge_of(net, to).has_wire = true;  // the job is done
    EXPECT_EQ(transit_route(net, VehicleType::TROLLEY, from, 0.2, to, 0.8), (Route{from, to}));

    // Failed and worn wire still carries trolley-buses; they only slow down there.
    edge_of(net, to).wire_broken_until = 1.0e9;
    edge_of(net, to).wire_condition = 0.05;
    EXPECT_EQ(transit_route(net, VehicleType::TROLLEY, from, 0.2, to, 0.8), (Route{from, to}));
}

TEST(TransitTypesLanes, TramsNeedFinishedTrackWithALaneThatWay) {
    RoadNetwork net;
    net.build(one_way_street());
    RoadEdge& e = *net.edge(0);
    // Track in poor shape and out of service is used on purpose, so the first check fails if
    // either should ever close the lane.
    e.has_track = true;
    e.track_mode = RoadEdge::DOUBLE;
    e.track_broken_until = 1.0e9;  // out of service, still open
    e.track_condition = 0.1;
    // A one-way road has no backward lane, so even double track carries trams forward only.
    EXPECT_TRUE(TransitTypes::can_use(VehicleType::TRAM, e, true));
    // Track and road must both offer a lane that way. Double track would, but the one-way road
    // does not, and the bus is refused for the same reason.
    EXPECT_FALSE(TransitTypes::can_use(VehicleType::TRAM, e, false));
    EXPECT_FALSE(TransitTypes::can_use(VehicleType::BUS, e, false));

    e.has_track = false;  // still being laid
    EXPECT_FALSE(TransitTypes::can_use(VehicleType::TRAM, e, true));
    EXPECT_TRUE(TransitTypes::can_use(VehicleType::BUS, e, true));
    // The edge has no wire, so a trolley-bus is refused where a bus may drive.
    EXPECT_FALSE(TransitTypes::can_use(VehicleType::TROLLEY, e, true));
}

TEST_F(AvenueJunction, OneWaySingleTrackHasNoTramLaneTheOtherWay) {
    // FORWARD is meant along the edge's own direction. The avenue is drawn from west to east, so
    // heading for the junction on this half is the forward way.
    lay(west(), RoadEdge::FORWARD);
    const bool fwd = RoadNetwork::is_forward(west_in);
    EXPECT_TRUE(TransitTypes::can_use(VehicleType::TRAM, west(), fwd));
    EXPECT_FALSE(TransitTypes::can_use(VehicleType::TRAM, west(), !fwd));
    // Shared single track opens the same edge in both directions without a second track.
    lay(west(), RoadEdge::BOTH);
    EXPECT_TRUE(TransitTypes::can_use(VehicleType::TRAM, west(), !fwd));
}

TEST_F(AvenueJunction, TramsRunInTheMedianBusesAtTheCurb) {
    lay(east(), RoadEdge::DOUBLE);
    const bool fwd = RoadNetwork::is_forward(east_out);
    // The picker is asked for a function first, which is then called with an edge and a direction.
    // Double track gives the median lane for that direction.
    EXPECT_EQ(TransitTypes::lane_picker(VehicleType::TRAM)(east(), fwd), east().tram_lane_forward);
    // The last lane in the list is the one at the curb, where the stops are.
    EXPECT_EQ(TransitTypes::lane_picker(VehicleType::BUS)(east(), fwd),
              east().lanes_forward.back());
    EXPECT_EQ(TransitTypes::lane_picker(VehicleType::TROLLEY)(east(), !fwd),
              east().lanes_backward.back());
    lay(east(), RoadEdge::BOTH);
    // Shared track has its own pair of lanes, one for each direction, apart from those of double
    // track.
    EXPECT_EQ(TransitTypes::lane_picker(VehicleType::TRAM)(east(), !fwd),
              east().tram_single_backward);
    // On a street without a median a tram shares the inner road lane.
    lay(south(), RoadEdge::DOUBLE);
    EXPECT_EQ(TransitTypes::lane_picker(VehicleType::TRAM)(south(), true),
              south().innermost_lane(true));
}

// ---- turn rules ---------------------------------------------------------------

TEST(TransitTypesTurns, BusesTurnBackAtDeadEndsAndJunctionsButNotAtBends) {
    RoadNetwork net;
    // Gives one node of each sort: a dead end at (0, 100), a bend at (100, 100) where two roads
    // join, and a junction at (200, 100) where the side street cuts the avenue.
    net.build(std::vector<RoadInput>{
        sampled_road({{0, 100}, {100, 100}}, RoadTypes::STREET, "Short Street"),
        sampled_road({{100, 100}, {300, 100}}, RoadTypes::AVENUE, "Wide Avenue"),
        sampled_road({{200, 100}, {200, 300}}, RoadTypes::STREET, "Side Street"),
    });
    const int street_in = dir_between(net, {0, 100}, {100, 100});
    const int avenue_in = dir_between(net, {100, 100}, {200, 100});
    ASSERT_GE(street_in, 0);
    ASSERT_GE(avenue_in, 0);
    const RoadEdge& street = edge_of(net, street_in);
    const RoadEdge& avenue = edge_of(net, avenue_in);
    const bool s_fwd = RoadNetwork::is_forward(street_in);
    const bool a_fwd = RoadNetwork::is_forward(avenue_in);
    const RoadNode& dead_end = *street.start_node(s_fwd);
    const RoadNode& bend = *street.end_node(s_fwd);  // where the street becomes the avenue
    const RoadNode& junction = *avenue.end_node(a_fwd);
    // The rule depends on the number of roads at a node, so these counts have to hold before any
    // turn is judged.
    ASSERT_EQ(dead_end.degree(), 1);
    ASSERT_EQ(bend.degree(), 2);
    ASSERT_EQ(junction.degree(), 3);

    // The arguments are the node, the edge and direction of arrival, then the edge and direction
    // of departure. Arriving at the dead end means travelling against s_fwd.
    EXPECT_TRUE(TransitTypes::road_can_turn(dead_end, street, !s_fwd, street, s_fwd));
    // At the bend a bus may carry on into the avenue but not go back, even though the node is a
    // real one in the network.
    EXPECT_FALSE(TransitTypes::road_can_turn(bend, street, s_fwd, street, !s_fwd));
    EXPECT_TRUE(TransitTypes::road_can_turn(bend, street, s_fwd, avenue, a_fwd));
    EXPECT_TRUE(TransitTypes::road_can_turn(junction, avenue, a_fwd, avenue, !a_fwd));

    // So a bus that must head back from the street drives on to the junction to turn.
    const int street_back = street_in ^ 1;
    const int avenue_back = avenue_in ^ 1;
    // The shorter route of street_in and street_back would need a turn at the bend, so the route
    // goes through it twice and turns at the junction.
    EXPECT_EQ(transit_route(net, VehicleType::BUS, street_in, 0.3, street_back, 0.6),
              (Route{street_in, avenue_in, avenue_back, street_back}));
    // Without a reversal run the bus turns on the plain junction connector.
    const Route route{street_in, avenue_in, avenue_back, street_back};
    const std::vector<RoutePiece> pieces =
        net.build_pieces(route, 0.3, 0.6, TransitTypes::lane_picker(VehicleType::BUS),
                         TransitTypes::reverse_run(VehicleType::BUS));
    // Four lanes and the three connectors between them. A reverse run of 0 adds no reversing
    // piece.
    ASSERT_EQ(pieces.size(), 7u);
    for (const RoutePiece& p : pieces) EXPECT_FALSE(p.reverse);
}

TEST_F(AvenueJunction, TramsPassBetweenDoubleAndSharedTrackOnlyThroughAMerge) {
    // One passage through the junction: the track modes on both sides, the switch at the node, and
    // whether a tram may pass.
    struct Case {
        RoadEdge::Track in, out;
        int node_switch;
        bool allowed;
    };
    // Double and shared track join only at a merge, in either order, and a crossover does not
    // replace it. One-way single track and equal modes need no switch. The rule looks at modes
    // alone: the BACKWARD row is allowed although no tram lane leads that way, which can_use()
    // rules out on its own.
    const Case cases[] = {
        {RoadEdge::DOUBLE, RoadEdge::BOTH, TransitTypes::SWITCH_NONE, false},
        {RoadEdge::DOUBLE, RoadEdge::BOTH, TransitTypes::SWITCH_CROSSOVER, false},
        {RoadEdge::DOUBLE, RoadEdge::BOTH, TransitTypes::SWITCH_MERGE, true},
        {RoadEdge::BOTH, RoadEdge::DOUBLE, TransitTypes::SWITCH_NONE, false},
        {RoadEdge::BOTH, RoadEdge::DOUBLE, TransitTypes::SWITCH_MERGE, true},
        {RoadEdge::DOUBLE, RoadEdge::DOUBLE, TransitTypes::SWITCH_NONE, true},
        {RoadEdge::BOTH, RoadEdge::BOTH, TransitTypes::SWITCH_NONE, true},
        {RoadEdge::DOUBLE, RoadEdge::FORWARD, TransitTypes::SWITCH_NONE, true},
        {RoadEdge::BACKWARD, RoadEdge::BOTH, TransitTypes::SWITCH_NONE, true},
        {RoadEdge::FORWARD, RoadEdge::DOUBLE, TransitTypes::SWITCH_CROSSOVER, true},
    };
    const bool in_fwd = RoadNetwork::is_forward(west_in);
    const bool out_fwd = RoadNetwork::is_forward(east_out);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out) + " at " +
                     std::to_string(c.node_switch));
        junction->tram_switch = c.node_switch;
        west().track_mode = c.in;
        east().track_mode = c.out;
        // The modes count whether or not the track is finished yet.
        west().has_track = false;
        east().has_track = false;
        EXPECT_EQ(TransitTypes::tram_can_turn(*junction, west(), in_fwd, east(), out_fwd),
                  c.allowed);
    }
}

TEST_F(AvenueJunction, TramRoutesFollowTheSwitchRules) {
    lay(west(), RoadEdge::DOUBLE);
    lay(east(), RoadEdge::BOTH);
    // Both halves have finished track with a lane eastwards, so the turn rule alone is what leaves
    // the route empty.
    EXPECT_TRUE(transit_route(net, VehicleType::TRAM, west_in, 0.2, east_out, 0.8).empty());
    junction->tram_switch = TransitTypes::SWITCH_CROSSOVER;
    EXPECT_TRUE(transit_route(net, VehicleType::TRAM, west_in, 0.2, east_out, 0.8).empty());
    junction->tram_switch = TransitTypes::SWITCH_MERGE;
    EXPECT_EQ(transit_route(net, VehicleType::TRAM, west_in, 0.2, east_out, 0.8),
              (Route{west_in, east_out}));

    // Double track onto one-way single track needs no switch at all.
    junction->tram_switch = TransitTypes::SWITCH_NONE;
    // With the switch taken away again, the changed mode of the eastern half is the one reason why
    // the route opens.
    lay(east(), RoadEdge::FORWARD);
    EXPECT_EQ(transit_route(net, VehicleType::TRAM, west_in, 0.2, east_out, 0.8),
              (Route{west_in, east_out}));
    // A bus ignores track altogether.
    lay(east(), RoadEdge::BOTH);
    EXPECT_EQ(transit_route(net, VehicleType::BUS, west_in, 0.2, east_out, 0.8),
              (Route{west_in, east_out}));
}

TEST_F(AvenueJunction, TheTurnRuleOfATypeDecidesWhereItTurnsBack) {
    lay(west(), RoadEdge::DOUBLE);
    const bool fwd = RoadNetwork::is_forward(west_in);
    // Three roads meet, so a bus may turn back; double track without a crossover does not let a
    // tram.
    EXPECT_TRUE(TransitTypes::turn_rule(VehicleType::BUS)(*junction, west(), fwd, west(), !fwd));
    EXPECT_TRUE(
        TransitTypes::turn_rule(VehicleType::TROLLEY)(*junction, west(), fwd, west(), !fwd));
    // Trolley-buses follow the road rule like buses, but for a tram the number of roads at the
    // node does not help: double track needs a crossover to reach the other lane.
    EXPECT_FALSE(TransitTypes::turn_rule(VehicleType::TRAM)(*junction, west(), fwd, west(), !fwd));
    junction->tram_switch = TransitTypes::SWITCH_CROSSOVER;
    EXPECT_TRUE(TransitTypes::turn_rule(VehicleType::TRAM)(*junction, west(), fwd, west(), !fwd));
    // Carrying straight on along the same edge is always fine.
    EXPECT_TRUE(TransitTypes::tram_can_turn(*junction, west(), fwd, west(), fwd));
}

// ---- reversing ----------------------------------------------------------------

TEST(TransitTypesReversing, DoubleTrackEndsTurnTramsBackOnlyAtACrossover) {
    RoadNetwork net;
    // Directions 0 and 1 are the two ways along the single edge, so the trips below go out on 0
    // and must come back on 1.
    net.build(stub_street());
    RoadEdge& e = *net.edge(0);
    e.has_track = true;
    e.track_mode = RoadEdge::DOUBLE;
    const VehicleType tram = VehicleType::TRAM;
    // The track is finished and open both ways, yet no node has a crossover, so there is no way to
    // change lanes.
    EXPECT_TRUE(transit_route(net, tram, 0, 0.3, 1, 0.9).empty());

    // The switch belongs on the node where direction 0 ends, since that is where the tram turns.
    e.to_node->tram_switch = TransitTypes::SWITCH_CROSSOVER;
    const Route route = transit_route(net, tram, 0, 0.3, 1, 0.9);
    ASSERT_EQ(route, (Route{0, 1}));
    const std::vector<RoutePiece> pieces = net.build_pieces(
        route, 0.3, 0.9, TransitTypes::lane_picker(tram), TransitTypes::reverse_run(tram));
    // The lane out, the reversing arc and the lane back. The arc takes the place of the connector
    // a bus would use, and it is the one piece driven in reverse.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(pieces[0].reverse);
    EXPECT_TRUE(pieces[1].reverse);
    // The arc is asked for with the full run of 60, the same value that reverse_run() gives for
    // trams.
    EXPECT_EQ(pieces[1].lane, net.reversal_arc(e.tram_lane(true), e.tram_lane(false), 60.0));
    EXPECT_EQ(pieces[2].lane, e.tram_lane(false));
    EXPECT_DOUBLE_EQ(pieces[2].from, 60.0);  // the arc ran the full 60 pixels into the lane back
    // The edge is 100 pixels long, so the target at 0.9 lies 90 pixels into the lane back.
    EXPECT_DOUBLE_EQ(pieces[2].to, 90.0);

    // Where the trip ends sooner the arc is cut short.
    const std::vector<RoutePiece> shorter = net.build_pieces(
        route, 0.3, 0.4, TransitTypes::lane_picker(tram), TransitTypes::reverse_run(tram));
    ASSERT_EQ(shorter.size(), 3u);
    EXPECT_TRUE(shorter[1].reverse);
    // The target at 0.4 lies 40 pixels in, closer than the 60 of a full run. The arc ends there,
    // so the tram never backs past its destination.
    EXPECT_DOUBLE_EQ(shorter[2].from, 40.0);
}

TEST_F(AvenueJunction, ASharedSingleTrackTurnsTramsBackOnlyAtItsStubEnd) {
    lay(east(), RoadEdge::BOTH);
    // Flipping the lowest bit turns the way out of the junction into the way in along the same
    // edge.
    const int east_back = east_out ^ 1;  // heading west, into the junction
    // Nothing else at the junction has track: the shared track ends there.
    EXPECT_TRUE(TransitTypes::can_reverse(*junction, east()));
    EXPECT_EQ(transit_route(net, VehicleType::TRAM, east_back, 0.2, east_out, 0.8),
              (Route{east_back, east_out}));

    // Unfinished track elsewhere does not count.
    south().track_mode = RoadEdge::DOUBLE;
    EXPECT_TRUE(TransitTypes::can_reverse(*junction, east()));

    lay(south(), RoadEdge::DOUBLE);  // finished track now meets the node
    // Once other track meets the node it is a place to pass through and no longer an end, and both
    // the rule and the route search must refuse the reversal.
    EXPECT_FALSE(TransitTypes::can_reverse(*junction, east()));
    EXPECT_TRUE(transit_route(net, VehicleType::TRAM, east_back, 0.2, east_out, 0.8).empty());
}

TEST_F(AvenueJunction, OneWaySingleTrackNeverTurnsTramsBack) {
    // Both one-way modes are tried with the crossover set and no other track at the node, the
    // conditions that let the other modes reverse. One-way track has no lane to go back on, so
    // neither helps.
    for (const RoadEdge::Track mode : {RoadEdge::FORWARD, RoadEdge::BACKWARD}) {
        SCOPED_TRACE(static_cast<int>(mode));
        lay(east(), mode);
        junction->tram_switch = TransitTypes::SWITCH_CROSSOVER;
        EXPECT_FALSE(TransitTypes::can_reverse(*junction, east()));
    }
}
