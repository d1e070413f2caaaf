/*
 * Exercises the path of a stop from a tapped point to a built stop. stop_candidate() turns a point
 * and a kind into either a refusal with a reason or a candidate with a preview stop and its
 * figures, show_stop_preview() puts that candidate on show, and place_stop() pays for it and adds
 * it to the network. A candidate is a snapshot, so many tests change money or stops between these
 * steps and expect place_stop() to check again. The last tests cover finding a stop near a point
 * and switching catchments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/month_record.h"
#include "roads/lane.h"
#include "transit/support/network_fixture.h"

namespace {

// The default town's Main Street runs east at y 300; its western edge starts
// at x 100 and its curb lanes are as long as the trimmed line (481 px), so a
// tap at x maps to the fraction (x - 100) / 481 of the eastbound lane.
constexpr double WEST_START = 100.0;
// Both sides lie 10 px from the centre line, well within the 40 px reach of a tap, so in these
// tests y picks the direction and not whether the road is found.
constexpr double SOUTH_SIDE = 310.0;  // right of eastbound traffic
constexpr double NORTH_SIDE = 290.0;

// Roads the default town lacks: a one-way street, a roundabout and a bridge.
std::unique_ptr<CityMapData> odd_roads_map() {
    // The water covers only x 500 to 700 of Bridge Road, while the test taps it at x 300. The
    // refusal expected there therefore applies to the road as a whole and not just to the span
    // above water.
    return MapBuilder({1200.0, 800.0})
        .road({{100.0, 200.0}, {1100.0, 200.0}}, RoadTypes::ONE_WAY, "One Way")
        .road({{100.0, 400.0}, {500.0, 400.0}}, RoadTypes::ROUNDABOUT, "Ring")
        .road({{100.0, 600.0}, {1100.0, 600.0}}, RoadTypes::STREET, "Bridge Road")
        .water(box(500, 550, 700, 650))
        .zone(box(0, 0, 1200, 800), Zone::RESIDENTIAL, 1, "All")
        .build();
}

class NetworkSitesTest : public NetworkFixture {
protected:
    StopCandidate main_street(double x, double y = SOUTH_SIDE, StopKind kind = StopKind::BUS) {
        return network->stop_candidate({x, y}, kind);
    }
};

// One refused tap: name labels a failing row in the output, and reason is the exact message id
// expected.
struct SiteCase {
    const char* name;
    Vec2 point;
    StopKind kind;
    const char* reason;
};

// Every row breaks a rule about the site itself, and such a refusal carries no stop. The first row
// lies 40.5 px from the centre line at y 300. The tram row at x 300 uses a spot where a bus stop
// is accepted, so only the missing track can refuse it.
TEST_F(NetworkSitesTest, RefusesSitesInTheOrderOfItsChecks) {
    const std::vector<SiteCase> cases{
        {"just beyond 40 px of the centre line", {300.0, 340.5}, StopKind::BUS, "MSG_NOT_ROAD"},
        {"far from every road", {300.0, 150.0}, StopKind::BUS, "MSG_NOT_ROAD"},
        {"inside the junction", {600.0, 300.0}, StopKind::BUS, "MSG_STOP_AT_JUNCTION"},
        {"26 px after the lane start",
         {WEST_START + 26.0, SOUTH_SIDE},
         StopKind::BUS,
         "MSG_STOP_AT_JUNCTION"},
        {"9 px before the lane end",
         {WEST_START + 481.0 - 9.0, SOUTH_SIDE},
         StopKind::BUS,
         "MSG_STOP_AT_JUNCTION"},
        {"tram on a street without track",
         {300.0, SOUTH_SIDE},
         StopKind::TRAM,
         "MSG_STOP_NEEDS_TRACK"},
        {"tram on an avenue without track", {300.0, 610.0}, StopKind::TRAM, "MSG_STOP_NEEDS_TRACK"},
    };
    for (const SiteCase& c : cases) {
        const StopCandidate candidate = network->stop_candidate(c.point, c.kind);
        EXPECT_FALSE(candidate.ok) << c.name;
        EXPECT_EQ(candidate.reason, c.reason) << c.name;
        EXPECT_FALSE(candidate.stop) << c.name;
    }
}

// Counterpart of the refused rows: 39 px from the centre line passes where 40.5 fails, 27 px after
// the lane start passes where 26 fails, and 11 px before the lane end passes where 9 fails. A
// change to any of these margins has to keep both tests in step.
TEST_F(NetworkSitesTest, AcceptsSitesJustInsideTheLimits) {
    const std::vector<Vec2> points{
        {300.0, 339.0}, {WEST_START + 27.0, SOUTH_SIDE}, {WEST_START + 481.0 - 11.0, SOUTH_SIDE}};
    for (Vec2 p : points) {
        const StopCandidate candidate = network->stop_candidate(p);
        EXPECT_TRUE(candidate.ok) << p.x << "," << p.y << ": " << candidate.reason;
        EXPECT_TRUE(candidate.stop);
    }
}

TEST_F(NetworkSitesTest, ATramStopKeepsClearOfTheLaneStartByItsLongerVehicle) {
    // Track must be laid first, otherwise the answer would be the missing track and the distance
    // rule would not show. The two taps at 43 and 44 px then enclose the limit.
    edge_of("Main Street")->has_track = true;
    // 0.6 x 62 + 6 = 43.2 px for a tram.
    EXPECT_EQ(main_street(WEST_START + 43.0, SOUTH_SIDE, StopKind::TRAM).reason,
              "MSG_STOP_AT_JUNCTION");
    EXPECT_TRUE(main_street(WEST_START + 44.0, SOUTH_SIDE, StopKind::TRAM).stop);
}

TEST_F(NetworkSitesTest, RoadsThatCannotTakeAStop) {
    start(odd_roads_map());
    EXPECT_EQ(network->stop_candidate({300.0, 410.0}).reason, "MSG_STOP_ROUNDABOUT");
    EXPECT_EQ(network->stop_candidate({300.0, 610.0}).reason, "MSG_STOP_ON_BRIDGE");
}

TEST_F(NetworkSitesTest, TheTappedSideChoosesTheDirection) {
    const RoadEdge* edge = edge_of("Main Street");
    const StopCandidate south = main_street(300.0, SOUTH_SIDE);
    EXPECT_EQ(south.dir, edge->dir_id(true));
    // t runs along the direction of travel. The tap lies 200 px from the western end, so eastbound
    // t is 200 / 481, about 0.416, and westbound t is the rest, about 0.584.
    EXPECT_NEAR(south.t, 200.0 / 481.0, 1e-9);
    const StopCandidate north = main_street(300.0, NORTH_SIDE);
    EXPECT_EQ(north.dir, edge->dir_id(false));
    EXPECT_NEAR(north.t, 1.0 - 200.0 / 481.0, 1e-9);
    ASSERT_TRUE(north.stop);
    EXPECT_LT(north.stop->curb_point.y, 300.0);
}

// A tap at y 190 is on the left of eastbound traffic, where a two-way street would have its other
// direction. With no lane there, the candidate falls back to the forward lane.
TEST_F(NetworkSitesTest, TheLeftSideOfAOneWayStreetTakesItsOnlyDirection) {
    start(odd_roads_map());
    const RoadEdge* edge = edge_of("One Way");
    const StopCandidate candidate = network->stop_candidate({300.0, 190.0});
    ASSERT_TRUE(candidate.stop) << candidate.reason;
    EXPECT_EQ(candidate.dir, edge->dir_id(true));
    // No junction trims this road, so its lane is the full 1000 px and 200 / 1000 gives 0.2.
    EXPECT_NEAR(candidate.t, 0.2, 1e-9);
}

TEST_F(NetworkSitesTest, ARoadWithoutAStopLaneEitherWayIsRefused) {
    start(odd_roads_map());
    RoadEdge* edge = edge_of("One Way");
    // Track laid for the backward direction only, on a road that has none.
    edge->has_track = true;
    edge->track_mode = RoadEdge::BACKWARD;
    // Tapping both sides shows that neither the direction tapped nor the fallback to the other one
    // finds a tram lane: forward has a lane but no track, backward has track but no lane.
    for (double y : {190.0, 210.0}) {
        const StopCandidate candidate = network->stop_candidate({300.0, y}, StopKind::TRAM);
        EXPECT_EQ(candidate.reason, "MSG_STOP_NEEDS_TRACK");
        EXPECT_FALSE(candidate.stop);
    }
}

// The built bus stop is at x 300, so the taps at 260.5 and 339.5 are 39.5 px away and refused,
// while 340.5 is 40.5 px away and accepted. The opposite direction and a tram stop are accepted
// even at the very same x.
TEST_F(NetworkSitesTest, SpacingCountsOnlyStopsOfTheSameKindAndDirection) {
    edge_of("Main Street")->has_track = true;
    ASSERT_NE(built_stop({300.0, SOUTH_SIDE}), nullptr);
    EXPECT_EQ(main_street(339.5).reason, "MSG_STOP_EXISTS");
    EXPECT_EQ(main_street(260.5).reason, "MSG_STOP_EXISTS");
    EXPECT_TRUE(main_street(340.5).ok);
    EXPECT_TRUE(main_street(300.0, NORTH_SIDE).ok);
    EXPECT_TRUE(main_street(300.0, SOUTH_SIDE, StopKind::TRAM).ok);
}

TEST_F(NetworkSitesTest, ACandidateCarriesItsFiguresAndDrawsOneJitter) {
    // This is a copy of the generator, so drawing from it leaves the network's own untouched.
    // Equal states after one randf() on the copy prove that the candidate drew exactly once; a
    // further draw would shift every later random result.
    Rng expected = probe().rng();
    const StopCandidate candidate = main_street(300.0);
    ASSERT_TRUE(candidate.stop);
    const Stop& stop = *candidate.stop;
    EXPECT_TRUE(stop.preview);
    EXPECT_EQ(stop.maintenance_jitter, expected.randf());
    EXPECT_EQ(probe().rng().get_state(), expected.get_state());

    std::int64_t homes = 0;
    std::int64_t workplaces = 0;
    // Counts the lots again, straight from the city and around the stop's own curb point and
    // radius, to compare with the candidate. Offices and shops both count as workplaces.
    for (const Lot* lot : city->lots_near(stop.curb_point, stop.radius)) {
        if (lot->zone == Zone::RESIDENTIAL) ++homes;
        if (lot->zone == Zone::OFFICE || lot->zone == Zone::COMMERCIAL) ++workplaces;
    }
    EXPECT_GT(homes, 0);
    EXPECT_GT(workplaces, 0);
    EXPECT_EQ(candidate.homes, homes);
    EXPECT_EQ(candidate.workplaces, workplaces);

    EXPECT_GT(stop.buildings_nearby, 0.0);
    EXPECT_EQ(candidate.cost, stop.estimate_build_cost());
    EXPECT_EQ(stop.build_cost, candidate.cost);
    EXPECT_EQ(candidate.maintenance, stop.monthly_maintenance(state->cost_multiplier()));
    EXPECT_GT(stop.maintenance_rate, Balance::STOP_MAINTENANCE_RATE_MIN);
    EXPECT_GT(candidate.demand, 0.0);
    EXPECT_DOUBLE_EQ(candidate.demand, catchment::demand_per_day(stop, *state));
    EXPECT_DOUBLE_EQ(stop.daily_passengers, candidate.demand);
    // Asking for a candidate must not add it to the network; only place_stop() does that.
    EXPECT_TRUE(network->stops().empty());
}

TEST_F(NetworkSitesTest, AStopTooDearIsShownButNotBuilt) {
    state->money = 1000;
    const StopCandidate candidate = main_street(300.0);
    EXPECT_FALSE(candidate.ok);
    EXPECT_EQ(candidate.reason, "MSG_NO_MONEY");
    // Unlike a refusal of the site, a lack of money keeps the stop and its figures, so they can
    // still be displayed. ok stays false, and that is enough for place_stop() to refuse.
    ASSERT_TRUE(candidate.stop);
    EXPECT_GT(candidate.cost, 1000);
    EXPECT_GT(candidate.homes, 0);
    EXPECT_EQ(network->place_stop(candidate), nullptr);
    EXPECT_EQ(state->money, 1000);
    EXPECT_TRUE(network->stops().empty());
}

TEST_F(NetworkSitesTest, MoneyLostSinceTheCheckBuildsNothing) {
    const StopCandidate candidate = main_street(300.0);
    ASSERT_TRUE(candidate.ok);
    // The candidate still says ok, but the wallet is now one short of its cost. place_stop() has
    // to look at the money again and must leave the stop a preview when it refuses.
    state->money = candidate.cost - 1;
    EXPECT_EQ(network->place_stop(candidate), nullptr);
    EXPECT_EQ(state->money, candidate.cost - 1);
    EXPECT_TRUE(network->stops().empty());
    EXPECT_TRUE(candidate.stop->preview);
}

TEST_F(NetworkSitesTest, PlacingBuildsTheShownStop) {
    const std::int64_t money = state->money;
    const StopCandidate candidate = main_street(300.0);
    network->show_stop_preview(candidate);
    ASSERT_EQ(network->preview_stop(), candidate.stop.get());
    // Both revisions are read after the preview is shown, so the increases checked below come from
    // place_stop() alone.
    const auto stops_revision = network->layer_revision(TransitNetwork::Layer::STOPS);
    const auto preview_revision = network->layer_revision(TransitNetwork::Layer::PREVIEW);

    Stop* stop = network->place_stop(candidate);
    // The built stop is the very object the candidate holds, not a copy. Its preview flag is
    // therefore cleared for the candidate as well.
    ASSERT_EQ(stop, candidate.stop.get());
    EXPECT_EQ(network->preview_stop(), nullptr);
    EXPECT_FALSE(stop->preview);
    EXPECT_EQ(stop->item_name, "Stop_0");
    EXPECT_EQ(state->money, money - candidate.cost);
    EXPECT_EQ(state->current_month->get_amount("construction"), candidate.cost);
    EXPECT_DOUBLE_EQ(stop->build_started, state->game_minutes);
    EXPECT_DOUBLE_EQ(stop->ready_at, state->game_minutes + Balance::BUILD_MINUTES_STOP);
    EXPECT_TRUE(stop->is_closed(state->game_minutes));
    ASSERT_EQ(network->stops().size(), 1u);
    EXPECT_EQ(network->stops()[0].get(), stop);
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::STOPS), stops_revision);
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::PREVIEW), preview_revision);
}

TEST_F(NetworkSitesTest, ATramStopTakesLongerAndIsNamedByItsPlace) {
    edge_of("Main Street")->has_track = true;
    ASSERT_NE(built_stop({300.0, SOUTH_SIDE}), nullptr);
    const StopCandidate candidate = main_street(300.0, SOUTH_SIDE, StopKind::TRAM);
    Stop* stop = network->place_stop(candidate);
    ASSERT_NE(stop, nullptr);
    // The number is the stop's place in the list, counted from 0 across both kinds: the bus stop
    // took 0, so the tram stop becomes 1.
    EXPECT_EQ(stop->item_name, "Stop_1");
    EXPECT_DOUBLE_EQ(stop->ready_at, state->game_minutes + Balance::BUILD_MINUTES_TRAM_STOP);
}

TEST_F(NetworkSitesTest, ConfirmingTwiceBuildsOnce) {
    const StopCandidate candidate = main_street(300.0);
    network->show_stop_preview(candidate);
    ASSERT_NE(network->place_stop(candidate), nullptr);
    const std::int64_t money = state->money;
    EXPECT_EQ(network->place_stop(candidate), nullptr);
    EXPECT_EQ(state->money, money);
    EXPECT_EQ(network->stops().size(), 1u);
    // Its old record cannot turn the built stop back into a preview either.
    network->show_stop_preview(candidate);
    EXPECT_EQ(network->preview_stop(), nullptr);
}

TEST_F(NetworkSitesTest, TheRecordOfADemolishedStopCannotRaiseItAgain) {
    const StopCandidate candidate = main_street(300.0);
    Stop* placed = network->place_stop(candidate);
    ASSERT_NE(placed, nullptr);
    network->remove_stop(placed);
    // Read after the demolition, so that only a second charge could make the comparison below
    // fail.
    const std::int64_t money = state->money;
    EXPECT_EQ(network->place_stop(candidate), nullptr);
    EXPECT_EQ(state->money, money);
    EXPECT_TRUE(network->stops().empty());
}

// Both candidates are valid when made because neither is built yet. They are 10 px apart, so once
// the first stands the second breaks the spacing rule, which place_stop() must test again.
TEST_F(NetworkSitesTest, TwoCandidatesForOneSiteBuildOnlyTheFirst) {
    const StopCandidate first = main_street(300.0);
    const StopCandidate second = main_street(310.0);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(second.ok);
    ASSERT_NE(network->place_stop(first), nullptr);
    const std::int64_t money = state->money;
    EXPECT_EQ(network->place_stop(second), nullptr);
    EXPECT_EQ(state->money, money);
    EXPECT_EQ(network->stops().size(), 1u);
}

TEST_F(NetworkSitesTest, PreviewComesAndGoes) {
    const auto revision = network->layer_revision(TransitNetwork::Layer::PREVIEW);
    const StopCandidate first = main_street(300.0);
    network->show_stop_preview(first);
    EXPECT_EQ(network->preview_stop(), first.stop.get());
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::PREVIEW), revision);

    const StopCandidate second = main_street(400.0);
    network->show_stop_preview(second);
    EXPECT_EQ(network->preview_stop(), second.stop.get());

    // A refusal clears what was shown and shows nothing.
    network->show_stop_preview(StopCandidate::refusal("MSG_NOT_ROAD"));
    EXPECT_EQ(network->preview_stop(), nullptr);

    // Something has to be on show again before clearing, and the revision is read after that, so
    // the increase belongs to clear_stop_preview().
    network->show_stop_preview(first);
    const auto before_clear = network->layer_revision(TransitNetwork::Layer::PREVIEW);
    network->clear_stop_preview();
    EXPECT_EQ(network->preview_stop(), nullptr);
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::PREVIEW), before_clear);
}

TEST_F(NetworkSitesTest, FindsTheStopNearestByItsSignOrItsCurb) {
    Stop* west = built_stop({300.0, SOUTH_SIDE});
    Stop* east = built_stop({400.0, SOUTH_SIDE});
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    // The curb point lies on the lane, the sign beside it on the sidewalk.
    const Vec2 curb = west->curb_point;
    const Vec2 sign = west->sign_point;
    // The distance may equal the radius: 5 px away is found with a radius of 5.0 and missed with
    // 4.9.
    EXPECT_EQ(network->find_stop_at(curb + Vec2{0.0, -5.0}, 5.0), west);
    EXPECT_EQ(network->find_stop_at(sign + Vec2{0.0, 5.0}, 5.0), west);
    EXPECT_EQ(network->find_stop_at(curb + Vec2{0.0, -5.0}, 4.9), nullptr);
    // From x 360 the stops are 60 and 40 px away, so east wins; from x 340 the distances swap.
    // Both are within reach, so the nearest counts and not the first in the list.
    EXPECT_EQ(network->find_stop_at({360.0, curb.y}, 100.0), east);
    EXPECT_EQ(network->find_stop_at({340.0, curb.y}, 100.0), west);
}

// The stops are adopted directly to get exact coordinates. Both curbs are 100 px from the tap and
// both signs about 112 px, which makes a true tie, and the later entry in the list wins it.
TEST_F(NetworkSitesTest, OfTwoStopsEquallyNearTheLaterOneIsFound) {
    for (double x : {100.0, 300.0}) {
        auto stop = std::make_shared<Stop>();
        stop->curb_point = {x, 0.0};
        stop->sign_point = {x, 50.0};
        probe().stops().adopt(stop);
    }
    EXPECT_EQ(network->find_stop_at({200.0, 0.0}, 100.0), network->stops()[1].get());
    EXPECT_EQ(network->find_stop_at({200.0, 0.0}, 99.0), nullptr);
}

TEST_F(NetworkSitesTest, CatchmentsReachEveryStop) {
    Stop* a = built_stop({300.0, SOUTH_SIDE});
    Stop* b = built_stop({400.0, SOUTH_SIDE});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const StopCandidate preview = main_street(500.0);
    network->show_stop_preview(preview);
    network->set_catchments_visible(true);
    EXPECT_TRUE(a->show_catchment());
    EXPECT_TRUE(b->show_catchment());
    network->set_catchments_visible(false);
    EXPECT_FALSE(a->show_catchment());
    EXPECT_FALSE(b->show_catchment());
}

}  // namespace
