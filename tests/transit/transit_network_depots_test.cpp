/*
 * Checks how depot sites are chosen, priced, built, looked up and removed on small hand-made maps.
 * A test starts a map, taps a point and gets a candidate record, which place_depot() turns into a
 * real depot or refuses, leaving money and lots as they were. Most tests go through the public
 * network calls and use probe() where a rule sits in an inner component. The helpers skip the slow
 * parts of the game: they lay track by setting flags and finish buildings by moving their ready
 * time. Lots, edges and depots are handed around as raw pointers owned by the city, the road graph
 * or the network, so they must be fetched again after start() loads another map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "city/lot.h"
#include "core/month_record.h"
#include "transit/support/network_fixture.h"

namespace {

// One straight street (or avenue) west to east at ROAD_Y through a single
// zone. Its front rows of lots stand at ROAD_Y -/+ 40 for a street.
constexpr double ROAD_Y = 302.0;
std::unique_ptr<CityMapData> one_road_map(Zone zone, int level = 1, int road = RoadTypes::STREET) {
    // The street runs from x 100 to 1100, so a stop at fraction t stands at about x 100 + 1000 *
    // t: 0.2 is near x 300 and 0.9 near x 1000. Tests choose their stops and taps by this sum.
    return MapBuilder({1200.0, 600.0})
        .road({{100.0, ROAD_Y}, {1100.0, ROAD_Y}}, road, "High Street")
        .zone(box(0, 0, 1200, 600), zone, level, "Everywhere")
        .build();
}

// Two avenues that never meet: "North Avenue" at y 200 and "South Avenue" at y 500.
std::unique_ptr<CityMapData> two_avenues_map() {
    // The avenues share no point, so track on one can't lead to the other. That makes "near but
    // unreachable" possible: a depot beside the northern avenue may be close to a line on the
    // southern one and still have no rails to it.
    return MapBuilder({1200.0, 700.0})
        .road({{100.0, 200.0}, {1100.0, 200.0}}, RoadTypes::AVENUE, "North Avenue")
        .road({{100.0, 500.0}, {1100.0, 500.0}}, RoadTypes::AVENUE, "South Avenue")
        .zone(box(0, 0, 1200, 700), Zone::EMPTY, 1, "Everywhere")
        .build();
}

// Adds depot, vehicle and line helpers to the shared network fixture. They put objects straight
// into the network's components, so a test controls exactly which vehicles and lines exist.
class NetworkDepotsTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        // Enough for several depots at about 100,000 to 250,000 apiece, so a refusal for lack of
        // money appears just where a test lowers this sum itself.
        state->money = 10'000'000;
    }

    // The lot whose centre is nearest to the point.
    Lot* lot_near(Vec2 point) {
        Lot* best = nullptr;
        for (const auto& lot : city->lots()) {
            // The strict comparison keeps the first of two equally near lots, so the choice is
            // repeatable. The result is null only for a city without lots.
            if (best == nullptr ||
                lot->center.distance_to(point) < best->center.distance_to(point)) {
                best = lot.get();
            }
        }
        return best;
    }

    // Flags the edges of the named road directly, without paying or building. Depot checks read
    // the flag at the moment of the call, so track laid after a refused check counts in the next
    // one.
    void lay_track(const std::string& road) {
        for (const auto& e : roads().edges()) {
            if (e->road_name == road) e->has_track = true;
        }
    }

    // A depot on the lot at the point, built and ready.
    Depot* built_depot(Vec2 point, DepotKind kind = DepotKind::GARAGE) {
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. A
        // refused candidate therefore still goes on to place_depot(), which returns null, and
        // callers that depend on the depot assert on it.
        const DepotCandidate c = network->depot_candidate(point, kind);
        EXPECT_TRUE(c.ok) << "no depot site at " << point.x << "," << point.y << ": " << c.reason;
        Depot* depot = network->place_depot(c);
        // Ends the building time at once; otherwise a garage would stay under construction for 720
        // game minutes.
        if (depot != nullptr) depot->ready_at = state->game_minutes;
        return depot;
    }

    // A vehicle of the network living at the depot.
    Bus& add_vehicle(Depot* depot, std::string_view model = "bus_solo") {
        probe().fleet().adopt(std::make_shared<Bus>(model));
        // adopt() appends, so the new vehicle is the last in the list. Its home is then set
        // through the fleet component, which keeps the vehicle's depot pointer and the depot's own
        // vehicle list in step.
        Bus& bus = *network->buses().back();
        probe().fleet().set_home_depot(bus, depot);
        return bus;
    }

    // A line of the type through stops at the given road directions and fractions.
    TransitLine& add_line(VehicleType type, const std::vector<std::pair<int, double>>& places) {
        auto line = std::make_shared<TransitLine>(type, 1);
        // Trolleys share the bus kind of stop; trams alone need their own.
        const StopKind kind = type == VehicleType::TRAM ? StopKind::TRAM : StopKind::BUS;
        for (const auto& [dir, t] : places) {
            auto stop = std::make_shared<Stop>();
            EXPECT_TRUE(stop->setup(roads(), dir, t, kind));
            probe().stops().adopt(stop);
            line->add_stop(stop);
        }
        probe().lines().adopt(std::move(line));
        // The local pointer was moved away, so the line is read back from the network. The
        // reference stays valid when further lines are added, because the list holds pointers and
        // not the lines themselves.
        return *network->lines().back();
    }

    int dir_of(const std::string& road, bool forward = true) {
        return edge_of(road)->dir_id(forward);
    }
};

// ---- Picking the lot ----

TEST_F(NetworkDepotsTest, ATapInsideALotPicksItOverANearerCentre) {
    // With centres 47 apart, the tap at +30 lies inside the first lot, whose half width becomes
    // 35, but just 17 from the neighbour's centre. A rule of nearest centre alone would pick the
    // neighbour, so this proves that containment is tried first.
    start(one_road_map(Zone::EMPTY));
    Lot* inside = lot_near({400.0, 262.0});
    Lot* neighbour = lot_near(inside->center + Vec2{47.0, 0.0});
    ASSERT_NE(inside, neighbour);
    // Stretch the first lot and shrink its neighbour: the tap lies inside the
    // first, yet nearer to the neighbour's centre.
    inside->size.x = 70.0;
    neighbour->size = {10.0, 10.0};
    const Vec2 tap = inside->center + Vec2{30.0, 0.0};
    // Guards the setup: if the map's lot spacing changed, the test could pass without the conflict
    // it is about.
    ASSERT_LT(tap.distance_to(neighbour->center), tap.distance_to(inside->center));
    EXPECT_EQ(probe().depots().lot_at(tap), inside);
}

TEST_F(NetworkDepotsTest, ATapOutsideEveryLotTakesTheNearestCentreWithin30) {
    start(one_road_map(Zone::EMPTY));
    Lot* front = lot_near({400.0, 262.0});
    // The front row ends 3 pixels short of the sidewalk south of it.
    struct Case {
        double below;  // map pixels south of the lot centre
        bool picks;
    };
    // The 30 pixel limit is exclusive: 29.9 still picks the lot and 30.0 picks nothing. All four
    // points lie beyond the lot's south edge, so none is a hit by containment.
    for (const Case c :
         {Case{25.0, true}, Case{29.9, true}, Case{30.0, false}, Case{40.0, false}}) {
        const Vec2 tap = front->center + Vec2{0.0, c.below};
        EXPECT_EQ(probe().depots().lot_at(tap), c.picks ? front : nullptr) << c.below;
    }
    // 40 south of a front lot's centre is the middle of the street. The full site check passes the
    // failed pick on as its own reason.
    EXPECT_EQ(network->depot_candidate(front->center + Vec2{0.0, 40.0}).reason,
              "MSG_DEPOT_NEEDS_LOT");
}

TEST_F(NetworkDepotsTest, TheGapToTheRoadMayBeUpTo25Pixels) {
    struct Case {
        int road;
        double gap;
        std::string reason;
    };
    // The limit is inclusive: 25.0 is accepted and 25.5 refused. An empty reason stands for an
    // accepted site.
    const Case cases[] = {
        {RoadTypes::STREET, 3.0, ""},  // the front row as laid out
        {RoadTypes::STREET, 25.0, ""},
        {RoadTypes::STREET, 25.5, "MSG_DEPOT_NO_ROAD"},
        {RoadTypes::AVENUE, 25.0, ""},  // the widest road at the limit is still found
        {RoadTypes::AVENUE, 26.0, "MSG_DEPOT_NO_ROAD"},
    };
    for (const Case& c : cases) {
        // Loads a fresh map for each case, so the lot moved by the case before doesn't linger.
        start(one_road_map(Zone::EMPTY, 1, c.road));
        Lot* lot = lot_near({400.0, 250.0});
        // The gap is measured from edge to edge. From the road's centre line northwards come half
        // the road width, the gap and half the lot depth, and their sum is the distance to the
        // lot's centre. A limit applied to centre distances would fail the avenue at 25, as it is
        // wider than the street.
        lot->center.y = ROAD_Y - (RoadTypes::total_width(c.road) / 2.0 + lot->size.y / 2.0 + c.gap);
        const DepotCandidate candidate = network->depot_candidate(lot->center);
        EXPECT_EQ(candidate.reason, c.reason) << "road " << c.road << " gap " << c.gap;
        // Refusals about the site itself carry no preview depot. Lack of money is different:
        // ASiteTooDearKeepsItsPreviewDepot shows a refused record that has one.
        EXPECT_EQ(candidate.depot != nullptr, c.reason.empty());
        if (candidate.depot) {
            EXPECT_EQ(candidate.depot->lot, lot);
            EXPECT_TRUE(candidate.depot->preview);
            // The gate lies on the road's centre line, not at its kerb; the tolerance allows for
            // rounding in the projection.
            EXPECT_NEAR(candidate.depot->gate_point.y, ROAD_Y, 1e-9);
            EXPECT_EQ(candidate.depot->road_name, "High Street");
            EXPECT_EQ(candidate.depot->edge, edge_of("High Street"));
        }
    }
}

TEST_F(NetworkDepotsTest, ASecondRowLotHasNoRoad) {
    start(one_road_map(Zone::EMPTY));
    Lot* back = lot_near({400.0, 219.0});
    // Makes sure the lookup really found the second row: front lots stand 40 from the road's
    // centre, so anything beyond 60 lies behind them.
    ASSERT_LT(back->center.y, ROAD_Y - 60.0);
    EXPECT_EQ(network->depot_candidate(back->center).reason, "MSG_DEPOT_NO_ROAD");
}

TEST_F(NetworkDepotsTest, ATramDepotNeedsTrackAtItsGateAndAGarageDoesNot) {
    start(one_road_map(Zone::EMPTY));
    // The point is copied out of the lot, so both kinds of depot are checked at the very same
    // place before and after the track is laid.
    const Vec2 tap = lot_near({400.0, 262.0})->center;
    EXPECT_EQ(network->depot_candidate(tap, DepotKind::TRAM_DEPOT).reason, "MSG_DEPOT_NEEDS_TRACK");
    EXPECT_TRUE(network->depot_candidate(tap, DepotKind::GARAGE).depot);
    lay_track("High Street");
    const DepotCandidate tram = network->depot_candidate(tap, DepotKind::TRAM_DEPOT);
    ASSERT_TRUE(tram.depot);
    EXPECT_EQ(tram.depot->kind, DepotKind::TRAM_DEPOT);
}

TEST_F(NetworkDepotsTest, DepotGroundTakesNoSecondDepot) {
    start(one_road_map(Zone::EMPTY));
    const Vec2 tap = lot_near({400.0, 262.0})->center;
    ASSERT_NE(built_depot(tap), nullptr);
    // The tap does hit a lot beside a road, so neither of those refusals applies; the lot being
    // depot ground is what stops it.
    EXPECT_EQ(network->depot_candidate(tap).reason, "MSG_DEPOT_EXISTS");
}

// ---- Prices ----

TEST_F(NetworkDepotsTest, SitePricesFollowTheZoneAndTheNeighbourhood) {
    struct Case {
        Zone zone;
        DepotKind kind;
        std::int64_t land, demolition, compensation, construction;
    };
    // Level-1 buildings all round give a location factor of 1.5; empty ground 0.6.
    const Case cases[] = {
        {Zone::EMPTY, DepotKind::GARAGE, 4800, 0, 0, 90000},
        {Zone::RESIDENTIAL, DepotKind::GARAGE, 12000, 4000, 27000, 90000},
        {Zone::OFFICE, DepotKind::GARAGE, 12000, 4000, 67500, 90000},
        {Zone::COMMERCIAL, DepotKind::GARAGE, 12000, 4000, 48600, 90000},
        {Zone::EMPTY, DepotKind::TRAM_DEPOT, 4800, 0, 0, 220000},
    };
    for (const Case& c : cases) {
        start(one_road_map(c.zone));
        // Needed by the tram depot row; garages ignore track, so it can be laid in all cases.
        lay_track("High Street");
        const Vec2 tap = lot_near({600.0, 250.0})->center;
        const DepotCandidate candidate = network->depot_candidate(tap, c.kind);
        ASSERT_TRUE(candidate.ok) << candidate.reason;
        EXPECT_EQ(candidate.land, c.land);
        EXPECT_EQ(candidate.demolition, c.demolition);
        EXPECT_EQ(candidate.compensation, c.compensation);
        EXPECT_EQ(candidate.construction, c.construction);
        EXPECT_EQ(candidate.cost, c.construction + c.land + c.demolition + c.compensation);
    }
}

TEST_F(NetworkDepotsTest, AnEmptyGarageSiteCosts94800WithLevelOneFigures) {
    start(one_road_map(Zone::EMPTY));
    const DepotCandidate c = network->depot_candidate(lot_near({600.0, 262.0})->center);
    // 90000 for construction plus 4800 for land; empty ground adds neither demolition nor
    // compensation.
    EXPECT_EQ(c.cost, 94800);
    EXPECT_EQ(c.maintenance, 6000);
    EXPECT_EQ(c.capacity, 8);
    // -1 marks "nothing to measure", which keeps it apart from a real cost of 0.
    EXPECT_EQ(c.deadhead, -1);  // no line yet
    // The number is given to the preview already, before anything is placed.
    EXPECT_EQ(c.depot->number, 1);
}

TEST_F(NetworkDepotsTest, LocationFactorWithoutLotsNearbyIsTheFloor) {
    // The point is far from any lot, so there is nothing to average; the factor must fall back to
    // the minimum instead of dividing by zero.
    EXPECT_DOUBLE_EQ(probe().depots().location_factor({-1000.0, -1000.0}),
                     Balance::DEPOT_LOCATION_MIN);
}

TEST_F(NetworkDepotsTest, ASiteTooDearKeepsItsPreviewDepot) {
    start(one_road_map(Zone::EMPTY));
    // One short of the 94800 this site costs.
    state->money = 94799;
    const DepotCandidate c = network->depot_candidate(lot_near({600.0, 262.0})->center);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.reason, "MSG_NO_MONEY");
    // The record keeps its depot so that the site can still be shown with its price. Code that
    // wants to know whether a candidate may be built must therefore test ok, not depot.
    EXPECT_TRUE(c.depot);
    EXPECT_EQ(network->place_depot(c), nullptr);
    EXPECT_EQ(state->money, 94799);
}

TEST_F(NetworkDepotsTest, DeadheadIsTheSmallestOverLinesOfAcceptedTypes) {
    start(one_road_map(Zone::EMPTY));
    const Vec2 tap = lot_near({300.0, 262.0})->center;
    const int dir = dir_of("High Street");
    // Stops at 0.8 stand near x 900, far from the tap at x 300, while those at 0.2 are right
    // beside it. The near line is a trolley line, which shows that a garage counts more than
    // buses.
    TransitLine& far = add_line(VehicleType::BUS, {{dir, 0.8}, {dir, 0.9}});
    TransitLine& near = add_line(VehicleType::TROLLEY, {{dir, 0.2}, {dir, 0.3}});
    add_line(VehicleType::TRAM, {{dir, 0.21}});  // a garage takes no trams
    const DepotCandidate c = network->depot_candidate(tap);
    ASSERT_TRUE(c.depot);
    // Computed from the preview depot with the network's own cost multiplier, so the test fixes
    // the choice of line and not the formula.
    const std::int64_t expected =
        std::min(c.depot->deadhead_cost_per_day(far, state->cost_multiplier()),
                 c.depot->deadhead_cost_per_day(near, state->cost_multiplier()));
    EXPECT_EQ(c.deadhead, expected);
    EXPECT_GT(c.deadhead, 0);
}

// ---- Placing ----

TEST_F(NetworkDepotsTest, PlacingPaysBuildsAndTurnsTheLotIntoDepotGround) {
    start(one_road_map(Zone::RESIDENTIAL));
    // Moves the clock on, so the start and finish times below can't match by being left at their
    // starting value.
    advance_to_minute(state->game_minutes + 100.0);
    const double now = state->game_minutes;
    const std::int64_t money = state->money;
    const DepotCandidate c = network->depot_candidate(lot_near({600.0, 262.0})->center);
    // Shown first because placing must also take the preview away. The revision is read after this
    // call, so a change caused by the preview isn't mistaken for one caused by placing.
    network->show_depot_preview(c);
    ASSERT_EQ(network->preview_depot(), c.depot.get());
    const auto depots_revision = network->layer_revision(TransitNetwork::Layer::DEPOTS);

    Depot* depot = network->place_depot(c);
    // The previewed object itself becomes the depot; no second one is made. Pointers taken from
    // the candidate stay good after placing.
    ASSERT_EQ(depot, c.depot.get());
    EXPECT_EQ(network->preview_depot(), nullptr);
    EXPECT_FALSE(depot->preview);
    ASSERT_EQ(network->depots().size(), 1u);
    EXPECT_EQ(network->depots().front().get(), depot);
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::DEPOTS), depots_revision);
    EXPECT_EQ(state->money, money - c.cost);
    // The whole price is booked as construction, including land, demolition and compensation.
    EXPECT_EQ(state->current_month->expenses["construction"], c.cost);
    EXPECT_EQ(depot->lot->zone, Zone::DEPOT);
    EXPECT_EQ(depot->lot->level, 1);
    EXPECT_DOUBLE_EQ(depot->build_started, now);
    // 720 minutes are half a game day.
    EXPECT_DOUBLE_EQ(depot->ready_at, now + 720.0);
    EXPECT_EQ(depot->mechanics, 1);
    ASSERT_EQ(depot->mechanics_onboarding.size(), 1u);
    // The list holds the minute at which a mechanic's training ends, one entry per person still in
    // training. The first mechanic comes with the depot and finishes after 120 minutes, long
    // before the building does.
    EXPECT_DOUBLE_EQ(depot->mechanics_onboarding.front(), now + 120.0);
}

TEST_F(NetworkDepotsTest, ATramDepotTakes1080MinutesToBuild) {
    start(one_road_map(Zone::EMPTY));
    lay_track("High Street");
    Depot* depot = network->place_depot(
        network->depot_candidate(lot_near({600.0, 262.0})->center, DepotKind::TRAM_DEPOT));
    ASSERT_NE(depot, nullptr);
    // Measured against build_started and not the clock, so the start time of the map doesn't
    // matter.
    EXPECT_DOUBLE_EQ(depot->ready_at - depot->build_started, 1080.0);
}

TEST_F(NetworkDepotsTest, PlacingRefusesWithoutChangeWhenTheRecordNoLongerHolds) {
    start(one_road_map(Zone::EMPTY));
    Lot* lot = lot_near({600.0, 262.0});

    // Confirmed twice: built and paid once.
    const DepotCandidate twice = network->depot_candidate(lot->center);
    // The same record is offered again below, as a double click on the confirm button would do.
    ASSERT_NE(network->place_depot(twice), nullptr);
    std::int64_t money = state->money;
    EXPECT_EQ(network->place_depot(twice), nullptr);
    EXPECT_EQ(network->depots().size(), 1u);
    EXPECT_EQ(state->money, money);

    // A depot built and torn down again is not rebuilt from its old record.
    Depot* placed = network->depots().front().get();
    ASSERT_TRUE(network->remove_depot(placed));
    const std::int64_t after_removal = state->money;
    // Removal has turned the lot back into empty ground, so looking at the lot alone would let
    // this through. The record has to be recognised as used, which is why the fresh check further
    // down succeeds on the same lot.
    EXPECT_EQ(network->place_depot(twice), nullptr);
    EXPECT_TRUE(network->depots().empty());
    EXPECT_EQ(state->money, after_removal);
    ASSERT_NE(network->place_depot(network->depot_candidate(lot->center)), nullptr);
    money = state->money;

    // The lot became depot ground after the check (an upgrade annexed it).
    Lot* other = lot_near({400.0, 262.0});
    const DepotCandidate annexed = network->depot_candidate(other->center);
    ASSERT_TRUE(annexed.ok);
    // Changes the lot without touching the record, so placing must read the lot's zone again and
    // can't rely on ok from the earlier check.
    city->set_lot_depot(other, true);
    EXPECT_EQ(network->place_depot(annexed), nullptr);
    EXPECT_EQ(state->money, money);

    // The money ran short after the check.
    Lot* third = lot_near({800.0, 262.0});
    const DepotCandidate dear = network->depot_candidate(third->center);
    ASSERT_TRUE(dear.ok);
    // The record still says ok with its old price; the balance has to be compared again at the
    // moment of placing. A refusal must come before the lot is changed, hence the check that the
    // zone is still empty.
    state->money = dear.cost - 1;
    EXPECT_EQ(network->place_depot(dear), nullptr);
    EXPECT_EQ(state->money, dear.cost - 1);
    EXPECT_EQ(third->zone, Zone::EMPTY);
    // The one depot is the fresh one on the first lot; neither refused record added another.
    EXPECT_EQ(network->depots().size(), 1u);
}

TEST_F(NetworkDepotsTest, DepotsTakeTheSmallestFreeNumberOfTheirKind) {
    start(one_road_map(Zone::EMPTY));
    lay_track("High Street");
    Depot* first = built_depot(lot_near({300.0, 262.0})->center);
    Depot* second = built_depot(lot_near({500.0, 262.0})->center);
    Depot* tram = built_depot(lot_near({700.0, 262.0})->center, DepotKind::TRAM_DEPOT);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(tram, nullptr);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 2);
    // Each kind counts from 1 by itself, so two garages don't push the tram depot to 3.
    EXPECT_EQ(tram->number, 1);
    ASSERT_TRUE(network->remove_depot(first));
    const DepotCandidate again = network->depot_candidate(lot_near({900.0, 262.0})->center);
    // With number 2 still in use the freed 1 is taken again. A count of garages plus one would
    // give 2, a duplicate.
    EXPECT_EQ(again.depot->number, 1);
    EXPECT_EQ(network->place_depot(again)->number, 1);
}

TEST_F(NetworkDepotsTest, APreviewIsShownClearedAndReplaced) {
    start(one_road_map(Zone::EMPTY));
    const DepotCandidate a = network->depot_candidate(lot_near({300.0, 262.0})->center);
    const DepotCandidate b = network->depot_candidate(lot_near({500.0, 262.0})->center);
    // Read before the first preview, because the last check wants a rise over the whole run of
    // showing and clearing.
    const auto revision = network->layer_revision(TransitNetwork::Layer::PREVIEW);
    network->show_depot_preview(a);
    EXPECT_EQ(network->preview_depot(), a.depot.get());
    network->show_depot_preview(b);
    EXPECT_EQ(network->preview_depot(), b.depot.get());
    // A refusal has no depot to show, so passing one clears the preview just as
    // clear_depot_preview() does.
    network->show_depot_preview(DepotCandidate::refusal("MSG_DEPOT_NEEDS_LOT"));
    EXPECT_EQ(network->preview_depot(), nullptr);
    network->show_depot_preview(a);
    network->clear_depot_preview();
    EXPECT_EQ(network->preview_depot(), nullptr);
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::PREVIEW), revision);
}

// ---- Lookups ----

TEST_F(NetworkDepotsTest, LookupsByPointAndByTrackEdge) {
    start(one_road_map(Zone::EMPTY));
    lay_track("High Street");
    Depot* garage = built_depot(lot_near({300.0, 262.0})->center);
    Depot* tram = built_depot(lot_near({700.0, 262.0})->center, DepotKind::TRAM_DEPOT);
    ASSERT_NE(tram, nullptr);
    EXPECT_EQ(network->find_depot_at(garage->lot->center), garage);
    // 22 south of the centre is just outside the lot, in the 3 pixel strip before the sidewalk.
    // The optional margin of 3 widens the hit area enough to catch it.
    EXPECT_EQ(network->find_depot_at(tram->lot->center + Vec2{0.0, 22.0}), nullptr);
    EXPECT_EQ(network->find_depot_at(tram->lot->center + Vec2{0.0, 22.0}, 3.0), tram);
    // The track-and-wire component asks before lifting track at a tram depot's gate.
    EXPECT_EQ(probe().depots().tram_depot_at(*tram->edge), tram->display_name());
    EXPECT_EQ(infra->depot_at(*tram->edge), tram->display_name());
    ASSERT_TRUE(network->remove_depot(tram));
    // The garage stands on the same street, so its edge is the one the tram depot used. A garage
    // doesn't count here: with the tram depot gone the answer is an empty name.
    EXPECT_EQ(probe().depots().tram_depot_at(*garage->edge), "");
}

TEST_F(NetworkDepotsTest, DepotForTakesTheNearestWithRoomOfTheType) {
    start(one_road_map(Zone::EMPTY));
    const int dir = dir_of("High Street");
    // The stops are near x 550 and x 650, which puts the depots at x 550, 750 and 200 in rising
    // distance from the line. The assertions below hold that order fast.
    TransitLine& line = add_line(VehicleType::BUS, {{dir, 0.45}, {dir, 0.55}});
    Depot* far = built_depot(lot_near({200.0, 262.0})->center);
    Depot* near = built_depot(lot_near({750.0, 262.0})->center);
    Depot* building = built_depot(lot_near({550.0, 262.0})->center);
    ASSERT_NE(building, nullptr);
    ASSERT_LT(building->distance_to_line(line), near->distance_to_line(line));
    ASSERT_LT(near->distance_to_line(line), far->distance_to_line(line));
    building->ready_at = state->game_minutes + 500.0;  // still being built: it qualifies
    EXPECT_EQ(network->depot_for(line), building);
    // The second argument is a depot to leave out, as needed when that one is being removed.
    EXPECT_EQ(probe().depots().depot_for(line, building), near);
    // Eight vehicles fill a garage of the first level, so the next nearest with a free place is
    // chosen, though it is farther away.
    for (int i = 0; i < 8; ++i) add_vehicle(near);
    EXPECT_EQ(probe().depots().depot_for(line, building), far);
    // A garage doesn't take trams whatever its distance or room, so there is no home to offer.
    EXPECT_EQ(network->depot_for(add_line(VehicleType::TRAM, {{dir, 0.5}})), nullptr);
}

TEST_F(NetworkDepotsTest, ATramDepotMustReachTheLineByTrack) {
    start(two_avenues_map());
    lay_track("North Avenue");
    lay_track("South Avenue");
    // Ahead of the middle of the avenue, so trams need no crossover to get there.
    const int south = dir_of("South Avenue");
    TransitLine& trams = add_line(VehicleType::TRAM, {{south, 0.7}, {south, 0.8}});
    TransitLine& buses = add_line(VehicleType::BUS, {{south, 0.7}, {south, 0.8}});
    // Just north of the line, but on the other avenue.
    Depot* cut_off = built_depot(lot_near({800.0, 267.0})->center, DepotKind::TRAM_DEPOT);
    Depot* along = built_depot(lot_near({150.0, 433.0})->center, DepotKind::TRAM_DEPOT);
    // Its gate is on the avenue the bus line doesn't touch, so a route check would turn it down.
    Depot* garage = built_depot(lot_near({800.0, 133.0})->center);
    ASSERT_NE(cut_off, nullptr);
    ASSERT_NE(along, nullptr);
    ASSERT_NE(garage, nullptr);
    ASSERT_LT(cut_off->distance_to_line(trams), along->distance_to_line(trams));
    EXPECT_FALSE(probe().depots().reaches(*cut_off, trams));
    EXPECT_TRUE(probe().depots().reaches(*along, trams));
    EXPECT_EQ(network->depot_for(trams), along);
    // Buses are never asked for a route.
    EXPECT_TRUE(probe().depots().reaches(*garage, buses));
    EXPECT_EQ(network->depot_for(buses), garage);
}

// ---- Removal ----

TEST_F(NetworkDepotsTest, RemovalNeedsRoomAtTheOtherDepotsOfTheKind) {
    start(one_road_map(Zone::EMPTY));
    lay_track("High Street");
    Depot* full = built_depot(lot_near({300.0, 262.0})->center);
    Depot* other = built_depot(lot_near({600.0, 262.0})->center);
    built_depot(lot_near({900.0, 262.0})->center,
                DepotKind::TRAM_DEPOT);  // 6 places of the wrong kind
    // Five vehicles need a new home and the other garage has 8 - 4 = 4 places, one too few.
    // Counting the tram depot's 6 places would wrongly allow the removal.
    for (int i = 0; i < 5; ++i) add_vehicle(full);
    std::vector<Bus*> others;
    for (int i = 0; i < 4; ++i) others.push_back(&add_vehicle(other));
    const std::int64_t money = state->money;
    EXPECT_FALSE(network->can_remove_depot(*full));
    EXPECT_FALSE(network->remove_depot(full));
    // A refused removal must leave everything alone: depots, homes and money.
    EXPECT_EQ(network->depots().size(), 3u);
    EXPECT_EQ(full->vehicle_count(), 5u);
    EXPECT_EQ(state->money, money);

    // Taking one vehicle out of the other garage gives 5 free places for 5 vehicles: an exact fit
    // is enough.
    probe().fleet().set_home_depot(*others.back(), nullptr);
    EXPECT_TRUE(network->can_remove_depot(*full));
}

TEST_F(NetworkDepotsTest, RemovalRehomesTheVehiclesAndChargesEvenIntoDebt) {
    start(one_road_map(Zone::EMPTY));
    const int dir = dir_of("High Street");
    TransitLine& line = add_line(VehicleType::BUS, {{dir, 0.9}, {dir, 0.95}});
    Depot* removed = built_depot(lot_near({500.0, 262.0})->center);
    Depot* beside = built_depot(lot_near({400.0, 262.0})->center);
    Depot* by_line = built_depot(lot_near({1000.0, 262.0})->center);
    Lot* lot = removed->lot;
    Bus& spare = add_vehicle(removed);
    Bus& lined = add_vehicle(removed, "trolley_solo");
    // Sets just the vehicle's side of the link, which is what rehoming looks at to find its line.
    // The line's type is changed to match the trolley.
    lined.line = line.weak_from_this();
    line.vehicle_type = VehicleType::TROLLEY;
    // Shows that removal, unlike placing, isn't refused for lack of money.
    state->money = 0;
    // Asked for beforehand, while the depot still stands.
    const std::int64_t demolition = removed->demolition_cost(state->cost_multiplier());
    // The three depots placed above are already booked here, so the check below adds the
    // demolition to this sum.
    const std::int64_t built = state->current_month->expenses["construction"];

    ASSERT_TRUE(network->remove_depot(removed));
    // Without a line, distance between gates decides: 100 to the garage at x 400 against 500 to
    // the one at x 1000. The vehicle with a line goes by its stops near x 1000 instead.
    EXPECT_EQ(spare.depot.lock().get(), beside);   // nearest gate to the removed one
    EXPECT_EQ(lined.depot.lock().get(), by_line);  // the best depot for its line
    EXPECT_TRUE(beside->has_vehicle(&spare));
    EXPECT_TRUE(by_line->has_vehicle(&lined));
    EXPECT_EQ(network->depots().size(), 2u);
    EXPECT_EQ(probe().depots().index_of(removed), -1);
    EXPECT_EQ(demolition, 12000);
    EXPECT_EQ(state->money, -demolition);
    EXPECT_EQ(state->current_month->expenses["construction"], built + demolition);
    EXPECT_EQ(lot->zone, Zone::EMPTY);
    EXPECT_EQ(lot->level, 1);
    EXPECT_FALSE(network->remove_depot(removed));  // already gone
}

TEST_F(NetworkDepotsTest, ATramNoOtherDepotReachesStillGetsAHome) {
    start(two_avenues_map());
    lay_track("North Avenue");
    lay_track("South Avenue");
    const int south = dir_of("South Avenue");
    TransitLine& trams = add_line(VehicleType::TRAM, {{south, 0.7}, {south, 0.8}});
    Depot* home = built_depot(lot_near({150.0, 433.0})->center, DepotKind::TRAM_DEPOT);
    Depot* cut_off = built_depot(lot_near({800.0, 267.0})->center, DepotKind::TRAM_DEPOT);
    ASSERT_NE(cut_off, nullptr);
    Bus& tram = add_vehicle(home, "tram_short");
    tram.line = trams.weak_from_this();
    // Proves that the normal choice finds nothing, so the new home below must come from the
    // fallback to a depot with room that can't reach the line.
    ASSERT_EQ(probe().depots().depot_for(trams, home), nullptr);
    ASSERT_TRUE(network->remove_depot(home));
    // Left homeless it could never be repaired or saved again.
    EXPECT_EQ(tram.depot.lock().get(), cut_off);
    EXPECT_TRUE(cut_off->has_vehicle(&tram));
}

// ---- Mechanics and homes ----

TEST_F(NetworkDepotsTest, MechanicsChangeOnlyOutsideAnUpgrade) {
    start(one_road_map(Zone::EMPTY));
    Depot* depot = built_depot(lot_near({600.0, 262.0})->center);
    network->set_mechanics(*depot, 3);
    EXPECT_EQ(depot->mechanics, 3);
    // The mechanic hired with the depot is still in training, as the clock hasn't moved, so all
    // three are listed.
    EXPECT_EQ(depot->mechanics_onboarding.size(), 3u);
    // A level above 0 marks an upgrade under way; the request for 5 is then ignored without an
    // error.
    depot->upgrade_level = 2;
    network->set_mechanics(*depot, 5);
    EXPECT_EQ(depot->mechanics, 3);
}

TEST_F(NetworkDepotsTest, AHomeDepotMoveUpdatesBothLists) {
    start(one_road_map(Zone::EMPTY));
    Depot* a = built_depot(lot_near({300.0, 262.0})->center);
    Depot* b = built_depot(lot_near({600.0, 262.0})->center);
    Bus& bus = add_vehicle(a);
    ASSERT_EQ(bus.depot.lock().get(), a);
    // Read after the vehicle moved in, so the rise seen later comes from the move alone. Both
    // depots must change revision, the one left as well as the one joined.
    const std::uint64_t a_before = a->revision();
    const std::uint64_t b_before = b->revision();
    probe().fleet().set_home_depot(bus, b);
    EXPECT_EQ(bus.depot.lock().get(), b);
    EXPECT_FALSE(a->has_vehicle(&bus));
    EXPECT_TRUE(b->has_vehicle(&bus));
    EXPECT_GT(a->revision(), a_before);
    EXPECT_GT(b->revision(), b_before);
    // Null makes the vehicle homeless; its old depot must drop it too, or the place would stay
    // taken.
    probe().fleet().set_home_depot(bus, nullptr);
    EXPECT_EQ(bus.depot.lock().get(), nullptr);
    EXPECT_EQ(b->vehicle_count(), 0u);
}

}  // namespace
