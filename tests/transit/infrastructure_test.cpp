/*
 * Tests how tram track, wire and switches are priced, planned, built, removed and saved on a road
 * network. A toggle call either adds an edge or node to the plan, drops it again, or returns a
 * refusal, sometimes with the name of what blocks it. apply_plan then charges the money, turns
 * builds into jobs in pending() and carries out removals at once, and advance() finishes the jobs
 * whose time has come. The network must be built before infra.setup() receives it, as edges and
 * nodes live in the network and infra works on them through pointers. Many tests write edge and
 * node fields directly to get a starting state without paying or waiting.
 */
#include "transit/infrastructure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/support/game_state_fixture.h"
#include "platform/json_fields.h"
#include "roads/road_network.h"
#include "roads/support/road_fixtures.h"

namespace {

// An avenue from west to east with a street leaving it southwards at (150, 0).
std::vector<RoadInput> avenue_with_side_street() {
    // The side street starts on the middle of the avenue, not on one of its ends, so the network
    // splits the avenue there and gives one node of degree 3 with three edges. The save test
    // builds this layout twice and relies on getting the same ids both times.
    return {sampled_road({{0, 0}, {300, 0}}, RoadTypes::AVENUE, "Grand Avenue"),
            sampled_road({{150, 0}, {150, 150}}, RoadTypes::STREET, "Side Street")};
}

using PlanResult = Infrastructure::PlanResult;

// Comparing message keys instead of enum values makes a failed check print readable text.
std::string reason(const PlanResult& result) {
    return std::string(plan_refusal_key(result.refusal));
}
bool ok(const PlanResult& result) { return result.ok(); }

// Puts track down directly, without plan, price, job or any look at the switches nearby. The
// condition fields stay as they were.
void lay_track(RoadEdge& edge, RoadEdge::Track mode) {
    edge.has_track = true;
    edge.track_mode = mode;
}

}  // namespace

// Joins an Infrastructure to the game state of the base fixture and to a network that each test
// builds for itself. The state stays owned by the base, and infra gets a plain pointer.
class InfrastructureTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        infra.set_game_state(state.get());
        // Enough money for any plan in these tests, so apply_plan fails for lack of funds only
        // where a test lowers the amount.
        state->money = 1'000'000;
    }
    void build(const std::vector<RoadInput>& roads) {
        net.build(roads);
        infra.setup(&net);
    }
    // Roads that do not touch become one edge each, numbered in the order they were passed to
    // build(), which is why tests can use 0, 1 and 2. The pointer is dereferenced unchecked, so
    // the id must exist.
    RoadEdge& edge(int id) { return *net.edge(id); }
    // The junction of the avenue and the side street, and its three edges.
    void build_junction() {
        // This helper has to return void because ASSERT_* leaves the enclosing function with a
        // plain return.
        build(avenue_with_side_street());
        junction = nullptr;
        for (const auto& node : net.nodes()) {
            if (node->degree() == 3) junction = node.get();
        }
        ASSERT_NE(junction, nullptr);
        // The road type singles out the side street. Of the two avenue halves, the western one
        // must have both trimmed ends strictly below x = 150; an edge that reaches 150 or more
        // counts as east. If the halves were not told apart, one pointer would stay null and the
        // assertion below would fail.
        for (RoadEdge* e : junction->edges) {
            if (e->road_type == RoadTypes::STREET)
                side = e;
            else if (e->trimmed.front().x < 150 && e->trimmed.back().x < 150)
                west = e;
            else
                east = e;
        }
        ASSERT_TRUE(west && east && side);
    }

    // Declared before infra so that it is destroyed after it, since infra keeps a pointer to the
    // network.
    RoadNetwork net;
    Infrastructure infra;
    RoadNode* junction = nullptr;
    RoadEdge* west = nullptr;
    RoadEdge* east = nullptr;
    RoadEdge* side = nullptr;
};

// ---- Refusals ----

// Each refusal shows its own problem text; a case left out of the key table
// would toast an empty message.
TEST(PlanRefusalTest, EveryRefusalHasItsOwnProblemKeyAndNoneHasNone) {
    EXPECT_TRUE(plan_refusal_key(PlanRefusal::NONE).empty());
    std::set<std::string_view> keys;
    // Walks the enum by number, so it covers exactly the values from ALREADY_BUILT to
    // SWITCH_NOT_HERE. A new refusal must be placed between these two to be checked here, and the
    // numbers must have no gaps.
    for (int i = static_cast<int>(PlanRefusal::ALREADY_BUILT);
         i <= static_cast<int>(PlanRefusal::SWITCH_NOT_HERE); ++i) {
        const std::string_view key = plan_refusal_key(static_cast<PlanRefusal>(i));
        EXPECT_TRUE(key.starts_with("MSG_")) << i;
        // insert() reports false for a key already in the set, which catches two refusals sharing
        // one text.
        EXPECT_TRUE(keys.insert(key).second) << key;
    }
    EXPECT_EQ(plan_refusal_key(PlanRefusal::IN_USE), "MSG_INFRA_IN_USE");
    EXPECT_EQ(plan_refusal_key(PlanRefusal::SWITCH_NOT_HERE), "MSG_SWITCH_NOT_HERE");
}

// ---- Prices ----

TEST_F(InfrastructureTest, PricesOfAHundredPixelEdgeFollowTheLayoutAndTheDifficulty) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::AVENUE)});
    RoadEdge& e = edge(0);
    // The prices below scale with length, so an exact 100 is needed for the round numbers in the
    // table.
    ASSERT_DOUBLE_EQ(e.length(), 100.0);

    struct Row {
        std::int64_t difficulty;
        RoadEdge::Track mode;
        std::int64_t track_build, track_removal, track_upkeep, wire_upkeep;
    };
    // Double track costs 180 per pixel, so 18000 here, and every single-track layout costs 60
    // percent of that, 10800. Removal is a quarter of the build price: 4500 and 2700. Only upkeep
    // follows the difficulty: 400 for double track becomes 500 at difficulty 2 (times 1.25), and
    // 240 for single track becomes 192 at difficulty 0 (times 0.8).
    const Row rows[] = {
        {1, RoadEdge::DOUBLE, 18000, 4500, 400, 200},
        {1, RoadEdge::FORWARD, 10800, 2700, 240, 200},
        {1, RoadEdge::BOTH, 10800, 2700, 240, 200},
        {2, RoadEdge::DOUBLE, 18000, 4500, 500, 250},
        {0, RoadEdge::BACKWARD, 10800, 2700, 192, 160},
    };
    for (const Row& row : rows) {
        state->difficulty = row.difficulty;
        e.track_mode = row.mode;
        EXPECT_EQ(Infrastructure::track_cost(e, row.mode), row.track_build) << row.mode;
        EXPECT_EQ(Infrastructure::build_cost(e, Infrastructure::TRACK), row.track_build);
        EXPECT_EQ(Infrastructure::removal_cost(e, Infrastructure::TRACK), row.track_removal);
        EXPECT_EQ(infra.maintenance(e, Infrastructure::TRACK), row.track_upkeep);
        // Wire does not depend on the track layout, and its build price not on the difficulty.
        EXPECT_EQ(Infrastructure::build_cost(e, Infrastructure::WIRE), 5000);
        EXPECT_EQ(Infrastructure::removal_cost(e, Infrastructure::WIRE), 1250);
        EXPECT_EQ(infra.maintenance(e, Infrastructure::WIRE), row.wire_upkeep);
    }
    state->difficulty = 2;
    // The same factor applies to switches: 600 times 1.25 is 750.
    EXPECT_EQ(infra.switch_maintenance(), 750);
}

TEST_F(InfrastructureTest, MonthlyUpkeepOfTrackCountsTheSwitches) {
    build_junction();
    lay_track(*west, RoadEdge::DOUBLE);
    lay_track(*east, RoadEdge::DOUBLE);
    west->has_wire = true;
    junction->tram_switch = Infrastructure::CROSSOVER;
    const std::int64_t rails = infra.maintenance(*west, Infrastructure::TRACK) +
                               infra.maintenance(*east, Infrastructure::TRACK);
    // The one switch adds its 600 to the track total, not to the wire total checked next. The side
    // street has no track and adds nothing.
    EXPECT_EQ(infra.monthly_maintenance_of(Infrastructure::TRACK), rails + 600);
    EXPECT_EQ(infra.monthly_maintenance_of(Infrastructure::WIRE),
              infra.maintenance(*west, Infrastructure::WIRE));
    EXPECT_DOUBLE_EQ(infra.total_length(Infrastructure::TRACK), west->length() + east->length());
    EXPECT_EQ(infra.switch_count(), 1);

    // Without a game state and a network the queries must still answer, with zero or null, instead
    // of following a null pointer.
    Infrastructure unset;
    EXPECT_EQ(unset.monthly_maintenance_of(Infrastructure::TRACK), 0);
    EXPECT_EQ(unset.switch_count(), 0);
    EXPECT_EQ(unset.switch_node_near({150, 0}, 100.0), nullptr);
}

// ---- Planning edges ----

TEST_F(InfrastructureTest, OneWayTrackFlipsOnTheOtherSideAndUnplansOnTheSameSide) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET),
           sampled_road({{0, 200}, {100, 200}}, RoadTypes::ONE_WAY)});
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::ONE_WAY);
    RoadEdge& street = edge(0);
    RoadEdge& one_way = edge(1);

    EXPECT_TRUE(ok(infra.toggle_plan(street, true)));
    EXPECT_EQ(infra.planned_mode(street), RoadEdge::FORWARD);
    // The flag tells which side of the road was tapped: true plans FORWARD, false BACKWARD.
    // Tapping the other side replaces the planned direction in place, so the plan still holds one
    // entry, and only a tap that gives the same direction again removes it.
    EXPECT_TRUE(ok(infra.toggle_plan(street, false)));
    EXPECT_EQ(infra.plan().size(), 1u);
    EXPECT_EQ(infra.planned_mode(street), RoadEdge::BACKWARD);
    EXPECT_TRUE(ok(infra.toggle_plan(street, false)));
    EXPECT_TRUE(infra.is_plan_empty());

    // A one-way road has one direction only, whatever side was tapped.
    EXPECT_TRUE(ok(infra.toggle_plan(one_way, false)));
    EXPECT_EQ(infra.planned_mode(one_way), RoadEdge::FORWARD);
    EXPECT_TRUE(ok(infra.toggle_plan(one_way, true)));
    EXPECT_TRUE(infra.is_plan_empty());
}

TEST_F(InfrastructureTest, BuildRefusalsComeInTheirOrder) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET),
           sampled_road({{0, 200}, {100, 200}}, RoadTypes::ROUNDABOUT),
           sampled_road({{0, 400}, {100, 400}}, RoadTypes::AVENUE)});
    RoadEdge& street = edge(0);
    RoadEdge& ring = edge(1);
    RoadEdge& avenue = edge(2);
    lay_track(avenue, RoadEdge::DOUBLE);
    street.has_wire = true;

    // One attempt to plan a build: what is planned, on which edge, and whether a line is reported
    // as using that edge.
    struct Case {
        Infrastructure::Kind kind;
        Infrastructure::TrackChoice choice;
        RoadEdge* edge;
        bool used;
        const char* expected;  // empty: planned
    };
    // The rows fix which refusal wins when several apply. The roundabout with BOTH breaks two
    // rules and must report the median rule first. The avenue in use with DOUBLE must report that
    // it is already built, since nothing would change, and only a real change of layout gets as
    // far as the check for use. Wire ignores the track choice, so it can be planned on the
    // roundabout.
    const Case cases[] = {
        {Infrastructure::TRACK, Infrastructure::BOTH, &ring, false, "MSG_TRACK_BOTH_MEDIAN"},
        {Infrastructure::TRACK, Infrastructure::DOUBLE, &ring, false, "MSG_NO_TRACK_ROUNDABOUT"},
        {Infrastructure::WIRE, Infrastructure::DOUBLE, &ring, false, ""},
        {Infrastructure::TRACK, Infrastructure::BOTH, &street, false, "MSG_TRACK_BOTH_MEDIAN"},
        {Infrastructure::TRACK, Infrastructure::DOUBLE, &avenue, true, "MSG_INFRA_ALREADY_BUILT"},
        {Infrastructure::TRACK, Infrastructure::ONE_WAY, &avenue, true, "MSG_INFRA_IN_USE"},
        {Infrastructure::TRACK, Infrastructure::ONE_WAY, &avenue, false, ""},
        {Infrastructure::WIRE, Infrastructure::DOUBLE, &street, false, "MSG_INFRA_ALREADY_BUILT"},
    };
    for (const Case& c : cases) {
        // Rows share edges and one infra, so each has to start with an empty plan; a leftover
        // entry could turn the next tap into an unplan.
        infra.clear_plan();
        infra.set_plan_kind(c.kind);
        infra.set_track_choice(c.choice);
        // The lambda is wrapped in std::function explicitly because the two branches of the
        // conditional need a common type, and a bare lambda and nullptr have none. Assigning
        // nullptr also clears the hook of the row before.
        infra.in_use =
            c.used
                ? std::function<std::string(const RoadEdge&, Infrastructure::Kind)>(
                      [](const RoadEdge&, Infrastructure::Kind) { return std::string("Line 3"); })
                : nullptr;
        const PlanResult result = infra.toggle_plan(*c.edge, true);
        const std::string expected = c.expected;
        EXPECT_EQ(ok(result), expected.empty()) << expected;
        EXPECT_EQ(reason(result), expected);
        EXPECT_EQ(infra.plan().size(), expected.empty() ? 1u : 0u) << expected;
        // Only a refusal for use carries a name; the other refusals in this table must leave the
        // blocker empty.
        EXPECT_EQ(!result.blocker.empty(), expected == "MSG_INFRA_IN_USE") << expected;
        if (!result.blocker.empty()) {
            EXPECT_EQ(result.blocker, "Line 3");
        }
    }
}

TEST_F(InfrastructureTest, OneWayOverDoubleCostsTheFullSinglePriceAndSavesUpkeep) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    lay_track(edge(0), RoadEdge::DOUBLE);
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::ONE_WAY);
    ASSERT_TRUE(ok(infra.toggle_plan(edge(0), true)));
    // The double track already there earns no credit: the new layout is charged at its own full
    // price, while upkeep changes by the difference, 240 - 400 = -160.
    EXPECT_EQ(infra.plan_cost(), 10800);
    EXPECT_EQ(infra.plan_maintenance_change(), 240 - 400);
    // The pair holds builds first and removals second. Relaying counts as one build, not as a
    // removal plus a build.
    EXPECT_EQ(infra.plan_counts(), (std::pair<std::int64_t, std::int64_t>{1, 0}));
    EXPECT_DOUBLE_EQ(infra.plan_build_length(), 100.0);
}

TEST_F(InfrastructureTest, FlippingBackOntoTheLaidLayoutIsRefusedNotBoughtAgain) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    lay_track(edge(0), RoadEdge::FORWARD);
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::ONE_WAY);
    ASSERT_TRUE(ok(infra.toggle_plan(edge(0), false)));
    EXPECT_EQ(infra.planned_mode(edge(0)), RoadEdge::BACKWARD);
    // The track lies FORWARD and BACKWARD is planned. Flipping asks for FORWARD, which is already
    // there, so the entry must go away as well as the request being refused; otherwise the player
    // would pay 10800 for no change.
    const PlanResult flip = infra.toggle_plan(edge(0), true);
    EXPECT_FALSE(ok(flip));
    EXPECT_EQ(reason(flip), "MSG_INFRA_ALREADY_BUILT");
    EXPECT_TRUE(infra.is_plan_empty());
    EXPECT_EQ(infra.plan_cost(), 0);
}

TEST_F(InfrastructureTest, RemovalRefusalsNameTheLineOrDepotAndAPlannedEdgeAlwaysUnplans) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    RoadEdge& e = edge(0);
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_demolish(true);
    EXPECT_EQ(reason(infra.toggle_plan(e)), "MSG_NOTHING_TO_REMOVE");

    lay_track(e, RoadEdge::FORWARD);
    e.has_wire = true;
    // Both hooks answer with the name of whatever blocks the removal, and that name is handed on
    // in result.blocker.
    infra.depot_at = [](const RoadEdge&) { return std::string("Tram depot 1"); };
    PlanResult result = infra.toggle_plan(e);
    EXPECT_EQ(reason(result), "MSG_INFRA_DEPOT");
    EXPECT_EQ(result.blocker, "Tram depot 1");

    // The depot only guards track.
    infra.set_plan_kind(Infrastructure::WIRE);
    ASSERT_TRUE(ok(infra.toggle_plan(e)));
    EXPECT_EQ(infra.plan_cost(), 1250);
    EXPECT_EQ(infra.plan_maintenance_change(), -200);
    EXPECT_EQ(infra.plan_counts(), (std::pair<std::int64_t, std::int64_t>{0, 1}));
    // The hook is told the kind, so a trolley line can hold the wire without holding the track on
    // the same edge. It is set while the wire is already planned, to show that dropping an entry
    // does not ask it.
    infra.in_use = [](const RoadEdge&, Infrastructure::Kind kind) {
        return kind == Infrastructure::WIRE ? std::string("Trolley 7") : std::string();
    };
    EXPECT_TRUE(ok(infra.toggle_plan(e)));  // already planned: simply dropped
    EXPECT_TRUE(infra.is_plan_empty());
    result = infra.toggle_plan(e);
    EXPECT_EQ(reason(result), "MSG_INFRA_IN_USE");
    EXPECT_EQ(result.blocker, "Trolley 7");

    infra.depot_at = nullptr;
    infra.set_plan_kind(Infrastructure::TRACK);
    ASSERT_TRUE(ok(infra.toggle_plan(e)));
    // Removal prices track at its current layout.
    EXPECT_EQ(infra.plan_cost(), 2700);
}

TEST_F(InfrastructureTest, AnEdgeUnderConstructionCannotBePlannedOrPaidAgain) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    // No kind is set here, so the default, wire, is planned.
    ASSERT_TRUE(ok(infra.toggle_plan(edge(0))));
    ASSERT_TRUE(infra.apply_plan());
    const std::int64_t money = state->money;
    EXPECT_EQ(reason(infra.toggle_plan(edge(0))), "MSG_INFRA_BUILDING");
    infra.set_demolish(true);
    // The wire exists only once its job ends, so until then there is nothing to remove and a
    // running job cannot be cancelled through demolition.
    EXPECT_EQ(reason(infra.toggle_plan(edge(0))), "MSG_NOTHING_TO_REMOVE");
    EXPECT_TRUE(infra.is_plan_empty());
    EXPECT_EQ(state->money, money);
}

TEST_F(InfrastructureTest, ChangingAModeDropsThePlanAndSettingItAgainKeepsIt) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::AVENUE)});
    int redraws = 0;
    Connection watch = infra.changed.connect([&redraws] { ++redraws; });
    auto plan_one = [&] {
        // Needed because a second toggle on the same edge would unplan it instead of planning it.
        infra.clear_plan();
        ASSERT_TRUE(ok(infra.toggle_plan(edge(0))));
    };
    infra.set_plan_kind(Infrastructure::TRACK);
    plan_one();
    // These three calls repeat the values already in force, DOUBLE and building being the
    // defaults. Setting a value again must not cost the player the plan.
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::DOUBLE);
    infra.set_demolish(false);
    EXPECT_EQ(infra.plan().size(), 1u);
    infra.set_track_choice(Infrastructure::BOTH);
    EXPECT_TRUE(infra.is_plan_empty());
    plan_one();
    infra.set_plan_kind(Infrastructure::WIRE);
    EXPECT_TRUE(infra.is_plan_empty());
    plan_one();
    infra.set_demolish(true);
    EXPECT_TRUE(infra.is_plan_empty());
    EXPECT_GT(redraws, 0);
}

// ---- Switches ----

TEST_F(InfrastructureTest, SwitchFitFollowsTheTrackAtTheNode) {
    build_junction();
    // Layouts of the three edges, whether track is laid on east and side, and the switch expected
    // at the junction. West has track in every row.
    struct Case {
        RoadEdge::Track west, east;
        bool east_laid, side_laid;
        RoadEdge::Track side;
        Infrastructure::Switch fit;
    };
    // A double edge gives a crossover, even when it is the only one with track, but a double edge
    // meeting a BOTH edge gives a merge. Single tracks alone give nothing. Edges without track
    // keep a mode, such as DOUBLE on the side street in the first row, and that mode must not
    // count.
    const Case cases[] = {
        {RoadEdge::DOUBLE, RoadEdge::BOTH, true, false, RoadEdge::DOUBLE, Infrastructure::MERGE},
        {RoadEdge::DOUBLE, RoadEdge::DOUBLE, true, false, RoadEdge::DOUBLE,
         Infrastructure::CROSSOVER},
        {RoadEdge::DOUBLE, RoadEdge::DOUBLE, false, false, RoadEdge::DOUBLE,
         Infrastructure::CROSSOVER},
        {RoadEdge::FORWARD, RoadEdge::BACKWARD, true, true, RoadEdge::FORWARD,
         Infrastructure::NONE},
        {RoadEdge::BOTH, RoadEdge::BOTH, true, false, RoadEdge::DOUBLE, Infrastructure::NONE},
        {RoadEdge::FORWARD, RoadEdge::FORWARD, true, true, RoadEdge::DOUBLE,
         Infrastructure::CROSSOVER},
    };
    for (const Case& c : cases) {
        lay_track(*west, c.west);
        lay_track(*east, c.east);
        east->has_track = c.east_laid;
        lay_track(*side, c.side);
        side->has_track = c.side_laid;
        EXPECT_EQ(infra.switch_fit(*junction), c.fit) << c.west << c.east << c.side;
    }
    for (RoadEdge* e : {west, east, side}) e->has_track = false;
    EXPECT_EQ(infra.switch_fit(*junction), Infrastructure::NONE);
}

TEST_F(InfrastructureTest, ToggleSwitchPlansBuildsAndRemovalsWithItsRefusals) {
    build_junction();
    infra.set_plan_kind(Infrastructure::SWITCH);
    // Three answers to tell apart: -1 when no switch is planned, 0 when a removal is planned, and
    // otherwise the kind of switch to build.
    EXPECT_EQ(infra.planned_switch_kind(), -1);
    EXPECT_EQ(reason(infra.toggle_switch(*junction)), "MSG_SWITCH_NOT_HERE");

    lay_track(*west, RoadEdge::DOUBLE);
    lay_track(*east, RoadEdge::BOTH);
    PlanResult result = infra.toggle_switch(*junction);
    ASSERT_TRUE(ok(result));
    EXPECT_EQ(result.planned_switch, Infrastructure::MERGE);
    EXPECT_EQ(infra.planned_switch_kind(), Infrastructure::MERGE);
    EXPECT_EQ(infra.plan_cost(), 45000);
    EXPECT_EQ(infra.plan_maintenance_change(), 600);
    result = infra.toggle_switch(*junction);
    EXPECT_TRUE(ok(result));
    // No value means that the tap dropped the entry. A planned removal does have a value, NONE, as
    // checked further down.
    EXPECT_FALSE(result.planned_switch.has_value());
    EXPECT_TRUE(infra.is_plan_empty());

    ASSERT_TRUE(ok(infra.toggle_switch(*junction)));
    ASSERT_TRUE(infra.apply_plan());
    EXPECT_TRUE(infra.is_switch_building(*junction));
    EXPECT_EQ(reason(infra.toggle_switch(*junction)), "MSG_SWITCH_BUILDING");
    // One switch is ready within 60 minutes. Until advance() is called with a late enough time,
    // the node keeps its old switch and further taps are refused.
    infra.advance(state->game_minutes + 60.0);
    EXPECT_EQ(junction->tram_switch, Infrastructure::MERGE);
    EXPECT_EQ(reason(infra.toggle_switch(*junction)), "MSG_SWITCH_EXISTS");

    infra.set_demolish(true);
    infra.switch_in_use = [](const RoadNode&) { return std::string("Tram 2"); };
    result = infra.toggle_switch(*junction);
    EXPECT_EQ(reason(result), "MSG_INFRA_IN_USE");
    EXPECT_EQ(result.blocker, "Tram 2");
    infra.switch_in_use = nullptr;
    result = infra.toggle_switch(*junction);
    ASSERT_TRUE(ok(result));
    EXPECT_EQ(result.planned_switch, Infrastructure::NONE);
    EXPECT_EQ(infra.planned_switch_kind(), 0);
    // A quarter of the 45000 build price.
    EXPECT_EQ(infra.plan_cost(), 11250);
    EXPECT_EQ(infra.plan_counts(), (std::pair<std::int64_t, std::int64_t>{0, 1}));

    // A removal takes effect at once, without works.
    ASSERT_TRUE(infra.apply_plan());
    EXPECT_EQ(junction->tram_switch, Infrastructure::NONE);
    EXPECT_TRUE(infra.pending().empty());
    EXPECT_EQ(reason(infra.toggle_switch(*junction)), "MSG_NOTHING_TO_REMOVE");
}

TEST_F(InfrastructureTest, SwitchCandidateIsTheNearestNodeWithTrack) {
    build_junction();
    // No edge has track yet, so even a node right at the given point is no candidate.
    EXPECT_EQ(infra.switch_node_near(junction->position, 50.0), nullptr);
    lay_track(*side, RoadEdge::DOUBLE);
    // Which end of the side edge is the junction depends on how the network directed it, so the
    // other end is looked up.
    const RoadNode* south = side->from_node == junction ? side->to_node : side->from_node;
    EXPECT_EQ(infra.switch_node_near({150, 10}, 50.0), junction);
    // The point is 10 from the south end at (150, 150) and 140 from the junction, so only the
    // south end lies within 50.
    EXPECT_EQ(infra.switch_node_near({150, 140}, 50.0), south);
    // The maximum distance is exclusive.
    EXPECT_EQ(infra.switch_node_near(junction->position + Vec2{0, -20}, 20.0), nullptr);
}

// ---- Applying plans and the works ----

TEST_F(InfrastructureTest, APlanBeyondTheMoneyChangesNothing) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    infra.set_plan_kind(Infrastructure::TRACK);
    ASSERT_TRUE(ok(infra.toggle_plan(edge(0))));
    // One short of the 18000 for 100 pixels of double track, the default choice. The plan must
    // survive the failure so that the player can apply it later.
    state->money = 17999;
    EXPECT_FALSE(infra.apply_plan());
    EXPECT_EQ(state->money, 17999);
    EXPECT_EQ(infra.plan().size(), 1u);
    EXPECT_TRUE(infra.pending().empty());
    EXPECT_FALSE(edge(0).has_track);

    infra.clear_plan();
    EXPECT_FALSE(infra.apply_plan());  // an empty plan is not applied
    state->money = 18000;
    ASSERT_TRUE(ok(infra.toggle_plan(edge(0))));
    EXPECT_TRUE(infra.apply_plan());
    // Having exactly the price is enough. The same sum is booked under construction for the
    // current month.
    EXPECT_EQ(state->money, 0);
    EXPECT_EQ(state->current_month->get_amount("construction"), 18000);
}

TEST_F(InfrastructureTest, EdgesOfOnePlanBecomeOneJobTimedByTheirLength) {
    build({sampled_road({{0, 0}, {100, 0}}), sampled_road({{0, 200}, {100, 200}}),
           sampled_road({{0, 400}, {50, 400}})});
    state->game_minutes = 1000.0;
    // Tapped out of id order on purpose: the job must keep the order of the taps, which the
    // comparison of job.edges checks.
    for (int id : {2, 0, 1}) ASSERT_TRUE(ok(infra.toggle_plan(edge(id))));
    // Read before apply_plan, which empties the plan. The lengths add up to 100 + 100 + 50 = 250,
    // which takes 135 minutes, so a job started at 1000 is ready at 1135.
    EXPECT_DOUBLE_EQ(Infrastructure::build_minutes(infra.plan_build_length()), 135.0);
    ASSERT_TRUE(infra.apply_plan());
    ASSERT_EQ(infra.pending().size(), 1u);
    const Infrastructure::BuildJob& job = infra.pending().front();
    EXPECT_EQ(job.kind, Infrastructure::WIRE);
    EXPECT_DOUBLE_EQ(job.start, 1000.0);
    EXPECT_DOUBLE_EQ(job.ready_at, 1135.0);
    EXPECT_EQ(job.edges, (std::vector<RoadEdge*>{&edge(2), &edge(0), &edge(1)}));
    EXPECT_TRUE(infra.is_plan_empty());

    // Worn down by hand so that the last check shows the finished job setting the condition to
    // 1.0, not merely leaving it alone.
    edge(0).wire_condition = 0.3;
    infra.advance(1134.9);
    EXPECT_FALSE(edge(0).has_wire);
    EXPECT_TRUE(infra.is_building(edge(0), Infrastructure::WIRE));
    EXPECT_FALSE(infra.is_building(edge(0), Infrastructure::TRACK));
    // The end time is inclusive: the job is still open at 1134.9 and done at exactly 1135.
    infra.advance(1135.0);
    EXPECT_TRUE(infra.pending().empty());
    for (int id : {0, 1, 2}) EXPECT_TRUE(edge(id).has_wire) << id;
    EXPECT_DOUBLE_EQ(edge(0).wire_condition, 1.0);
}

TEST_F(InfrastructureTest, TwoSwitchesMakeOneJobOfAnHour) {
    build({sampled_road({{0, 0}, {300, 0}}, RoadTypes::AVENUE),
           sampled_road({{100, 0}, {100, 150}}), sampled_road({{200, 0}, {200, 150}})});
    std::vector<RoadNode*> junctions;
    for (const auto& node : net.nodes()) {
        if (node->degree() == 3) junctions.push_back(node.get());
    }
    ASSERT_EQ(junctions.size(), 2u);
    // Double track everywhere makes a crossover the fitting switch at both junctions.
    for (const auto& e : net.edges()) lay_track(*e, RoadEdge::DOUBLE);
    infra.set_plan_kind(Infrastructure::SWITCH);
    state->game_minutes = 500.0;
    for (RoadNode* node : junctions) ASSERT_TRUE(ok(infra.toggle_switch(*node)));
    EXPECT_EQ(infra.plan_cost(), 90000);
    ASSERT_TRUE(infra.apply_plan());
    ASSERT_EQ(infra.pending().size(), 1u);
    // 500 + 60: the hour is for the whole job, so a second switch doubles the price but adds no
    // time.
    EXPECT_DOUBLE_EQ(infra.pending().front().ready_at, 560.0);
    EXPECT_TRUE(infra.pending().front().edges.empty());
    infra.advance(560.0);
    for (RoadNode* node : junctions) EXPECT_EQ(node->tram_switch, Infrastructure::CROSSOVER);
}

TEST_F(InfrastructureTest, RelaidTrackIsOutOfUseUntilItsJobEnds) {
    build({sampled_road({{0, 0}, {100, 0}}, RoadTypes::STREET)});
    RoadEdge& e = edge(0);
    lay_track(e, RoadEdge::DOUBLE);
    e.track_condition = 0.4;
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::ONE_WAY);
    ASSERT_TRUE(ok(infra.toggle_plan(e, false)));
    ASSERT_TRUE(infra.apply_plan());
    // apply_plan takes the old track out of use and stores the new mode at once. Until the job
    // ends, has_track is false while track_present stays true, so code must choose between asking
    // for usable track and asking for track that is there or being laid.
    EXPECT_FALSE(e.has_track);
    EXPECT_EQ(e.track_mode, RoadEdge::BACKWARD);
    EXPECT_TRUE(infra.track_present(e));
    infra.advance(infra.pending().front().ready_at);
    EXPECT_TRUE(e.has_track);
    EXPECT_EQ(e.track_mode, RoadEdge::BACKWARD);
    EXPECT_DOUBLE_EQ(e.track_condition, 1.0);
}

TEST_F(InfrastructureTest, SwitchesThatNoLongerFitAreDroppedWhenThePlanIsApplied) {
    build_junction();
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_demolish(true);

    // A merge left with double track only now fits a crossover: the merge goes.
    lay_track(*west, RoadEdge::DOUBLE);
    lay_track(*east, RoadEdge::BOTH);
    junction->tram_switch = Infrastructure::MERGE;
    ASSERT_TRUE(ok(infra.toggle_plan(*east)));
    ASSERT_TRUE(infra.apply_plan());
    // Removing the east track leaves only the double track in the west. The merge is dropped, not
    // turned into the crossover that would now fit.
    EXPECT_EQ(junction->tram_switch, Infrastructure::NONE);
    // Removal also puts the mode back to DOUBLE, from BOTH in this case.
    EXPECT_EQ(east->track_mode, RoadEdge::DOUBLE);

    // A crossover keeps its fit while one double edge remains.
    lay_track(*east, RoadEdge::DOUBLE);
    junction->tram_switch = Infrastructure::CROSSOVER;
    ASSERT_TRUE(ok(infra.toggle_plan(*east)));
    ASSERT_TRUE(infra.apply_plan());
    EXPECT_EQ(junction->tram_switch, Infrastructure::CROSSOVER);
}

TEST_F(InfrastructureTest, TrackThatWouldCostALineItsSwitchIsRefused) {
    build_junction();
    lay_track(*west, RoadEdge::DOUBLE);
    lay_track(*east, RoadEdge::DOUBLE);
    junction->tram_switch = Infrastructure::CROSSOVER;
    infra.switch_in_use = [](const RoadNode&) { return std::string("Tram 4"); };
    infra.set_plan_kind(Infrastructure::TRACK);
    infra.set_track_choice(Infrastructure::BOTH);
    // Relaying east as BOTH would leave double track meeting BOTH, where only a merge fits, so
    // Tram 4 would lose its crossover. The edge itself is not reported as used; the refusal comes
    // from the switch at its end.
    const PlanResult result = infra.toggle_plan(*east);
    EXPECT_EQ(reason(result), "MSG_INFRA_IN_USE");
    EXPECT_EQ(result.blocker, "Tram 4");
    EXPECT_TRUE(infra.is_plan_empty());

    // Unused, the same re-lay goes ahead and the crossover is dropped.
    infra.switch_in_use = nullptr;
    ASSERT_TRUE(ok(infra.toggle_plan(*east)));
    ASSERT_TRUE(infra.apply_plan());
    // East has no usable track while it is being relaid, and the west double track alone would
    // still fit a crossover. The check on applying must therefore count the new layout of east, or
    // the switch would wrongly survive the works.
    EXPECT_EQ(junction->tram_switch, Infrastructure::NONE);
}

// ---- Save ----

TEST_F(InfrastructureTest, SaveRoundTripRestoresTheNetworkAndAnOverdueJobFinishesAtOnce) {
    build_junction();
    lay_track(*west, RoadEdge::DOUBLE);
    lay_track(*east, RoadEdge::BOTH);
    west->has_wire = true;
    west->track_condition = 0.75;
    east->wire_broken_until = 900.0;
    side->track_mode = RoadEdge::FORWARD;  // a mode without track is kept too
    junction->tram_switch = Infrastructure::MERGE;
    state->game_minutes = 100.0;
    ASSERT_TRUE(ok(infra.toggle_plan(*side)));  // wire
    ASSERT_TRUE(infra.apply_plan());

    // Goes through text and back, so the loaded values are those a written save would give.
    const Json saved = parse_json(dump_json(infra.to_dict())).value();
    // Edge ids are saved in ascending order, whichever half of the avenue got the lower id.
    EXPECT_EQ(saved["track"],
              Json::array({std::min(west->id, east->id), std::max(west->id, east->id)}));

    RoadNetwork fresh;
    fresh.build(avenue_with_side_street());
    Infrastructure loaded(state.get());
    // The network has to be set before loading, because the saved ids are looked up in it.
    loaded.setup(&fresh);
    loaded.apply_dict(saved);
    for (const auto& original : net.edges()) {
        const RoadEdge& copy = *fresh.edge(original->id);
        EXPECT_EQ(copy.has_wire, original->has_wire) << original->id;
        EXPECT_EQ(copy.has_track, original->has_track) << original->id;
        EXPECT_EQ(copy.track_mode, original->track_mode) << original->id;
        EXPECT_DOUBLE_EQ(copy.track_condition, original->track_condition);
        EXPECT_DOUBLE_EQ(copy.wire_broken_until, original->wire_broken_until);
    }
    EXPECT_EQ(fresh.node(junction->id)->tram_switch, Infrastructure::MERGE);
    ASSERT_EQ(loaded.pending().size(), 1u);
    EXPECT_TRUE(loaded.is_building(*fresh.edge(side->id), Infrastructure::WIRE));
    // Saving the loaded state gives the same section again, so nothing is lost or altered by a
    // load, the pending job included.
    EXPECT_EQ(loaded.to_dict(), saved);

    loaded.advance(100.0 + 1e6);
    EXPECT_TRUE(fresh.edge(side->id)->has_wire);
    EXPECT_TRUE(loaded.pending().empty());
}

TEST_F(InfrastructureTest, MalformedSaveEntriesAreSkippedOrClamped) {
    build_junction();
    // Ids run from 0 to the number of edges minus one, so this number is the first id that does
    // not exist.
    const int edges = static_cast<int>(net.edges().size());
    const int w = west->id;
    // Each section mixes usable entries with broken ones, to show that a bad entry is passed over
    // without losing its neighbours. An id written as a floating point number is still accepted,
    // as the east wire shows.
    const Json data = {
        {"wire", {w, edges, -1, "x", 1.0 * east->id}},
        {"track", "not a list"},
        {"conditions",
         {{std::to_string(w), {0.5, 0.25, 10.0}},
          {std::to_string(east->id), {1.7, -0.5, 5.0, 6.0}},
          {std::to_string(edges), {0.1, 0.1, 0.0, 0.0}},
          {"abc", {0.1, 0.1, 0.0, 0.0}}}},
        {"modes", {{std::to_string(w), 7}, {std::to_string(edges + 3), 1}}},
        {"switches", {{std::to_string(junction->id), 5}, {"99999", 1}}},
        {"pending",
         {3,
          {{"edges", {w, edges}}, {"kind", 1}, {"start", 10.0}, {"ready_at", 20.0}},
          {{"edges", {w}}, {"kind", 9}},
          {{"kind", 2}, {"nodes", {junction->id, 9999, junction->id}}, {"switches", {7, 1}}}}},
    };
    infra.apply_dict(data);
    EXPECT_TRUE(west->has_wire);
    EXPECT_TRUE(east->has_wire);
    EXPECT_FALSE(side->has_wire);
    for (const auto& e : net.edges()) EXPECT_FALSE(e->has_track);
    EXPECT_DOUBLE_EQ(west->track_condition, 1.0);  // three values: ignored
    // Of the four values for east, 1.7 is cut to 1.0 and -0.5 raised to 0.0, and the fourth is the
    // time until which the wire is broken.
    EXPECT_DOUBLE_EQ(east->track_condition, 1.0);
    EXPECT_DOUBLE_EQ(east->wire_condition, 0.0);
    EXPECT_DOUBLE_EQ(east->wire_broken_until, 6.0);
    // Numbers beyond the last enum value are brought down to it: mode 7 becomes BOTH and switch 5
    // becomes CROSSOVER.
    EXPECT_EQ(west->track_mode, RoadEdge::BOTH);
    EXPECT_EQ(junction->tram_switch, Infrastructure::CROSSOVER);

    // Of the four pending entries, the bare number and the job with kind 9 are dropped. The switch
    // job stays although it names no times.
    ASSERT_EQ(infra.pending().size(), 2u);
    EXPECT_EQ(infra.pending()[0].edges, (std::vector<RoadEdge*>{west}));
    EXPECT_EQ(infra.pending()[0].kind, Infrastructure::TRACK);
    EXPECT_DOUBLE_EQ(infra.pending()[0].ready_at, 20.0);
    // Nodes and switches are paired by position. The junction takes 7, cut to CROSSOVER, the
    // unknown node 9999 is dropped together with its 1, and the repeated junction, which has no
    // switch left to pair with, adds nothing.
    EXPECT_EQ(infra.pending()[1].nodes, (std::vector<RoadNode*>{junction}));
    EXPECT_EQ(infra.pending()[1].switches,
              (std::vector<Infrastructure::Switch>{Infrastructure::CROSSOVER}));

    // Loading again starts from an empty queue.
    infra.apply_dict(Json::object());
    EXPECT_TRUE(infra.pending().empty());
    EXPECT_TRUE(west->has_wire);  // only what the section names is set
}
