/*
 * Checks a transit line from its names and averages through route building to saving and loading.
 * The route tests run on a small road network: stops go onto a line as a direction and a fraction
 * along it, rebuild() turns them into lane pieces, stop marks and a sampled path, and the tests
 * read those back. Helpers count the pieces of a leg and copy a route for comparison, which shows
 * that a refused rebuild leaves the route alone. The name, average and save tests need no roads.
 * Several expected values rest on the block's size, so changing its coordinates affects many
 * tests.
 */
#include "transit/transit_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/translation.h"
#include "roads/lane.h"
#include "roads/support/road_fixtures.h"
#include "support/scoped_language.h"
#include "transit/stop.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

namespace {

// A square block of four streets, driven clockwise by their forward
// directions (north side eastward, east side southward, ...), with a spur
// running east from the north-east corner to a dead end at (360, 0).
std::vector<RoadInput> block_with_spur() {
    // Each side ends on the exact point where the next begins, so the four close into a loop. One
    // lap is 4 x 200 = 800 pixels, the figure behind the length bounds in the route tests.
    return {sampled_road({{0, 0}, {200, 0}}, RoadTypes::STREET, "North"),
            sampled_road({{200, 0}, {200, 200}}, RoadTypes::STREET, "East"),
            sampled_road({{200, 200}, {0, 200}}, RoadTypes::STREET, "South"),
            sampled_road({{0, 200}, {0, 0}}, RoadTypes::STREET, "West"),
            sampled_road({{200, 0}, {360, 0}}, RoadTypes::STREET, "Spur")};
}

// GoogleTest makes a new fixture object for each test, so wire or track laid by one test never
// reaches the next.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override { roads.build(block_with_spur()); }

    RoadEdge& edge(const std::string& name) {
        for (const auto& e : roads.edges()) {
            if (e->road_name == name) return *e;
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, so a reference
        // still has to be returned. The first edge serves for that, which needs a network with at
        // least one edge.
        ADD_FAILURE() << "no road " << name;
        return *roads.edges().front();
    }
    int dir(const std::string& name, bool forward = true) { return edge(name).dir_id(forward); }

    // Sets both flags on each named road, so passing false also removes what was there. Roads not
    // named keep their state, which is how a test leaves the spur without wire.
    void equip(std::initializer_list<const char*> names, bool wire, bool track) {
        for (const char* n : names) {
            edge(n).has_wire = wire;
            edge(n).has_track = track;
        }
    }

    RoadNetwork roads;
};

// A copy of a line's route that outlasts the next rebuild. Lanes compare by address and distances
// exactly, so two snapshots are equal only for routes over the same network, never for like routes
// on two networks.
struct RouteSnapshot {
    std::vector<const Lane*> lanes;
    std::vector<double> from, to;
    std::vector<StopMark> marks;
    std::vector<Vec2> path;
    std::vector<Vec2> reversals;
    bool operator==(const RouteSnapshot&) const = default;
};

// Splits each piece into parallel lists, so entry i of lanes, from and to describes the same
// piece. The piece's reverse flag is not copied; reversals show up through their points instead.
RouteSnapshot snapshot(const TransitLine& line) {
    RouteSnapshot s;
    for (const RoutePiece& p : line.pieces()) {
        s.lanes.push_back(p.lane);
        s.from.push_back(p.from);
        s.to.push_back(p.to);
    }
    s.marks = line.stop_marks();
    s.path = line.path();
    s.reversals = line.reversal_points();
    return s;
}

// Number of pieces of the leg that leaves stop i.
std::size_t leg_pieces(const TransitLine& line, std::size_t i) {
    // A mark holds the index of the piece on which its stop's leg begins, so a leg runs up to the
    // next mark, and the last one to the end of the list. With marks at pieces 0 and 1 and 9
    // pieces in all, leg 0 has 1 piece and leg 1 has 8.
    const auto& marks = line.stop_marks();
    const std::size_t end = i + 1 < marks.size() ? marks[i + 1].piece : line.pieces().size();
    return end - marks[i].piece;
}

}  // namespace

// ---- Names ----

TEST(TransitLineNames, CleanNameTable) {
    // The two mixed rows pin the order of the steps: a trailing "vonal" goes first, then a
    // trailing "line", each once. So "7 line vonal" shrinks to "7", while "7 vonal line" loses
    // only "line". The words match in either case but only as whole words, hence "Linear" stays,
    // and a name that is nothing but "vonal" is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" Night vonal ", "Night"},
        {"Line 5", "5"},
        {"line 7 vonal", "7"},
        {"Express Line", "Express"},
        {"7 line vonal", "7"},
        {"7 vonal line", "7 vonal"},
        {"   ", ""},
        {"LINE   9", "9"},
        {"Linear", "Linear"},
        {"vonal", "vonal"},
        {"Árpád vonal", "Árpád"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TransitLine::clean_name(in), out) << "'" << in << "'";
}

TEST(TransitLineNames, DefaultShortNameByTypeAndNumber) {
    // The letter comes from the vehicle type and the number follows without padding. Trolley has
    // T, so tram is V.
    EXPECT_EQ(TransitLine(VehicleType::BUS, 3).default_short_name(), "B3");
    EXPECT_EQ(TransitLine(VehicleType::TROLLEY, 1).default_short_name(), "T1");
    EXPECT_EQ(TransitLine(VehicleType::TRAM, 12).default_short_name(), "V12");
}

TEST(TransitLineNames, RenameTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Line B3", ""},  // just the default short name: nothing custom to keep
        {"B3 vonal", ""},
        {"b3", "b3"},  // case matters
        {"    ", ""},
        {"Night vonal", "Night"},
        {"Ni\ngh\tt", "Ni gh t"},  // typed control characters never reach a label
        {"A\xc2\x85Z", "A Z"},
    };
    for (const auto& [in, out] : cases) {
        TransitLine line(VehicleType::BUS, 3);
        // Starting from a name that is already set proves that an empty result clears it, rather
        // than leaving it as it was.
        line.custom_name = "old";
        line.rename(in);
        EXPECT_EQ(line.custom_name, out) << "'" << in << "'";
    }
}

TEST(TransitLineNames, ShortAndDisplayName) {
    const test_support::ScopedLanguage language;
    // The display name is put together from a translated pattern, so the test sets its own and
    // does not depend on the language in use.
    language.set("LINE_NAME", "%s vonal");
    TransitLine line(VehicleType::TRAM, 4);
    EXPECT_EQ(line.short_name(), "V4");
    EXPECT_EQ(line.display_name(), "V4 vonal");
    line.rename("Castle");
    EXPECT_EQ(line.short_name(), "Castle");
    EXPECT_EQ(line.display_name(), "Castle vonal");
}

// ---- Averages and totals ----

TEST(TransitLineAverages, WithoutVehicles) {
    // With no vehicles there is nothing to divide by, so fixed values come back: comfort depends
    // on the line's type, which is why it is asked of an object, while condition and attraction
    // are static and give a neutral 1.0.
    EXPECT_DOUBLE_EQ(TransitLine(VehicleType::TRAM).average_comfort({}), 0.06);
    EXPECT_DOUBLE_EQ(TransitLine(VehicleType::BUS).average_comfort({}), 0.0);
    EXPECT_DOUBLE_EQ(TransitLine::average_condition({}), 1.0);
    EXPECT_DOUBLE_EQ(TransitLine::average_attraction({}), 1.0);
}

TEST(TransitLineAverages, MeanOverVehicles) {
    const std::vector<TransitLine::VehicleFigures> fleet = {{0.5, "bus_solo"},
                                                            {1.0, "bus_comfort"}};
    const TransitLine line(VehicleType::BUS);
    EXPECT_DOUBLE_EQ(TransitLine::average_condition(fleet), 0.75);
    // Expected comfort and attraction are worked out from the model table, so retuning a model
    // does not break the test. Condition comes from the vehicles themselves: (0.5 + 1.0) / 2 =
    // 0.75.
    const double comfort =
        (VehicleModels::info("bus_solo").comfort + VehicleModels::info("bus_comfort").comfort) / 2;
    EXPECT_DOUBLE_EQ(line.average_comfort(fleet), comfort);
    const double attraction = (VehicleModels::info("bus_solo").attraction +
                               VehicleModels::info("bus_comfort").attraction) /
                              2;
    EXPECT_DOUBLE_EQ(TransitLine::average_attraction(fleet), attraction);
}

TEST(TransitLineTotals, BoardingsOnlyAdd) {
    TransitLine line;
    line.add_boardings(3, 450);
    line.add_boardings(2, 300);
    // Negative amounts are ignored, so the totals stay at 3 + 2 = 5 passengers and 450 + 300 = 750
    // income.
    line.add_boardings(-5, -100);
    EXPECT_EQ(line.passengers_carried, 5);
    EXPECT_EQ(line.income, 750);
}

// ---- Route ----

TEST_F(LineTest, TwoStopsGiveTwoLegsAndAClosedLoop) {
    TransitLine line(VehicleType::BUS, 1);
    // A null stop with a direction and fraction still makes an entry, so a route can be tested
    // without setting up Stop objects.
    line.add_stop(nullptr, dir("North"), 0.2);
    line.add_stop(nullptr, dir("North"), 0.7);
    ASSERT_TRUE(line.rebuild(roads));

    ASSERT_EQ(line.stop_marks().size(), 2u);
    const RoutePiece& first = line.pieces().front();
    const RoutePiece& last = line.pieces().back();
    // A mark's distance is measured along its piece's lane from the start of the lane, not from
    // the start of the route, so it equals the piece's from.
    EXPECT_EQ(line.stop_marks()[0], (StopMark{0, first.from}));
    EXPECT_NEAR(first.from, 0.2 * first.lane->length(), 1e-9);
    // Further along the same direction: the leg is one piece.
    EXPECT_EQ(line.stop_marks()[1].piece, 1u);
    EXPECT_NEAR(line.stop_marks()[1].distance, 0.7 * first.lane->length(), 1e-9);
    // The way back goes round the block and ends where the first leg begins.
    EXPECT_GT(leg_pieces(line, 1), 4u);
    EXPECT_EQ(last.lane, first.lane);
    // The last piece stops at exactly the distance where the first starts, so the loop has neither
    // a gap nor an overlap.
    EXPECT_DOUBLE_EQ(last.to, first.from);
    // Every piece adds at least its end point to the path, so there can't be fewer points than
    // pieces.
    EXPECT_GE(line.path().size(), line.pieces().size());
    EXPECT_GT(line.route_length(), 600.0);
    EXPECT_LT(line.route_length(), 900.0);
    EXPECT_TRUE(line.reversal_points().empty());
}

TEST_F(LineTest, RealStopsLendTheirPlaceAndAreFoundAgain) {
    auto a = std::make_shared<Stop>();
    auto b = std::make_shared<Stop>();
    auto c = std::make_shared<Stop>();
    ASSERT_TRUE(a->setup(roads, dir("North"), 0.2));
    ASSERT_TRUE(b->setup(roads, dir("South"), 0.5));
    ASSERT_TRUE(c->setup(roads, dir("East"), 0.5));
    TransitLine line(VehicleType::BUS, 1);
    line.add_stop(a);
    line.add_stop(b);
    // Inserting at 1 puts c between a and b, giving the order a, c, b that the indices below
    // expect.
    line.insert_stop(1, c);
    // A null stop given without a place is dropped, so the count stays at three.
    line.add_stop(nullptr);
    ASSERT_EQ(line.stops.size(), 3u);
    EXPECT_EQ(line.stop_index(a.get()), 0);
    EXPECT_EQ(line.stop_index(c.get()), 1);
    EXPECT_EQ(line.stop_index(b.get()), 2);
    EXPECT_EQ(line.stops[2].dir, dir("South"));
    EXPECT_DOUBLE_EQ(line.stops[2].t, 0.5);
    EXPECT_FALSE(line.has_stop(nullptr));
    ASSERT_TRUE(line.rebuild(roads));
    EXPECT_EQ(line.stop_marks().size(), 3u);
    // An entry whose stop has expired matches no stop.
    line.stops[1].stop.reset();
    EXPECT_FALSE(line.has_stop(c.get()));
}

TEST_F(LineTest, StopBehindTheFirstSendsTheLegAroundTheBlock) {
    struct Case {
        double first_t, second_t;
        bool one_piece;
    };
    // At 0.7 -> 0.2 the target lies behind and the vehicle can't back up, so the leg goes round
    // the block. Equal fractions count as already there: one piece, not a full lap.
    for (const Case c : {Case{0.2, 0.7, true}, Case{0.7, 0.2, false}, Case{0.5, 0.5, true}}) {
        TransitLine line(VehicleType::BUS, 1);
        line.add_stop(nullptr, dir("North"), c.first_t);
        line.add_stop(nullptr, dir("North"), c.second_t);
        ASSERT_TRUE(line.rebuild(roads));
        EXPECT_EQ(leg_pieces(line, 0) == 1, c.one_piece) << c.first_t << " -> " << c.second_t;
    }
}

TEST_F(LineTest, PathSamplesEveryTenPixelsAndEndsEachPiece) {
    TransitLine line(VehicleType::BUS, 1);
    line.add_stop(nullptr, dir("North"), 0.1);
    line.add_stop(nullptr, dir("North"), 0.9);
    ASSERT_TRUE(line.rebuild(roads));
    std::size_t expected = 0;
    for (const RoutePiece& p : line.pieces()) {
        std::size_t n = 1;  // the end point
        // The strict comparison keeps the end point from being counted twice. A piece from 0 to 25
        // gives 0, 10, 20 and the end, 4 points; one from 0 to 20 gives 0, 10 and the end, 3
        // points. A piece of no length still gives its end point.
        for (double d = p.from; d < p.to; d += TransitLine::PATH_STEP) ++n;
        expected += n;
    }
    EXPECT_EQ(line.path().size(), expected);
    const RoutePiece& first = line.pieces().front();
    EXPECT_EQ(line.path()[0], first.lane->sample(first.from));
    // The first piece covers about 160 pixels, well over one step, so the second path point still
    // lies on the same lane.
    EXPECT_EQ(line.path()[1], first.lane->sample(first.from + 10.0));
}

TEST_F(LineTest, TooFewStopsNeverBuild) {
    for (const int count : {0, 1}) {
        TransitLine line;
        for (int i = 0; i < count; ++i) line.add_stop(nullptr, dir("North"), 0.5);
        EXPECT_FALSE(line.rebuild(roads)) << count;
        EXPECT_TRUE(line.pieces().empty());
        EXPECT_TRUE(line.path().empty());
    }
}

TEST_F(LineTest, TrolleyStopWithoutWireKeepsTheOldRoute) {
    // Only the four sides get wire; the spur stays bare, so a stop there can't be served by a
    // trolley.
    equip({"North", "East", "South", "West"}, true, false);
    TransitLine line(VehicleType::TROLLEY, 1);
    line.add_stop(nullptr, dir("North"), 0.2);
    line.add_stop(nullptr, dir("South"), 0.5);
    ASSERT_TRUE(line.rebuild(roads));
    const RouteSnapshot before = snapshot(line);
    int changes = 0;
    // Connected after the first rebuild, so the count covers only what follows. Adding a stop
    // doesn't signal by itself; the signal comes with a rebuild that succeeds.
    auto conn = line.changed.connect([&] { ++changes; });

    line.add_stop(nullptr, dir("Spur"), 0.5);
    EXPECT_FALSE(line.rebuild(roads));
    EXPECT_EQ(snapshot(line), before);
    EXPECT_EQ(changes, 0);

    // The same stop is fine for a bus.
    line.vehicle_type = VehicleType::BUS;
    EXPECT_TRUE(line.rebuild(roads));
    EXPECT_EQ(line.stop_marks().size(), 3u);
    EXPECT_EQ(changes, 1);
}

TEST_F(LineTest, TrolleyWithoutAnyWireBuildsNothing) {
    TransitLine line(VehicleType::TROLLEY, 1);
    line.add_stop(nullptr, dir("North"), 0.2);
    line.add_stop(nullptr, dir("North"), 0.7);
    // With no earlier route to fall back on, a refused rebuild leaves the line empty, marks
    // included.
    EXPECT_FALSE(line.rebuild(roads));
    EXPECT_TRUE(line.pieces().empty());
    EXPECT_TRUE(line.stop_marks().empty());
}

TEST_F(LineTest, WaypointBendsItsLegAndAStrayOneIsIgnored) {
    TransitLine plain(VehicleType::BUS, 1);
    plain.add_stop(nullptr, dir("North"), 0.2);
    plain.add_stop(nullptr, dir("North"), 0.7);
    ASSERT_TRUE(plain.rebuild(roads));

    TransitLine stray(VehicleType::BUS, 1);
    stray.add_stop(nullptr, dir("North"), 0.2);
    stray.add_stop(nullptr, dir("North"), 0.7);
    // The first field is the stop whose leg the waypoint bends. Two stops have only legs 0 and 1,
    // so 5 matches none: the route is unchanged, but the waypoint stays in the list.
    stray.waypoints.push_back({5, dir("South"), 0.5, {100, 200}});
    ASSERT_TRUE(stray.rebuild(roads));
    EXPECT_EQ(snapshot(stray), snapshot(plain));
    EXPECT_EQ(stray.waypoints.size(), 1u);

    TransitLine bent(VehicleType::BUS, 1);
    bent.add_stop(nullptr, dir("North"), 0.2);
    bent.add_stop(nullptr, dir("North"), 0.7);
    bent.waypoints.push_back({0, dir("South"), 0.5, {100, 200}});
    ASSERT_TRUE(bent.rebuild(roads));
    ASSERT_EQ(bent.stop_marks().size(), 2u);
    EXPECT_GT(leg_pieces(bent, 0), 1u);
    // Leg 0 now passes the second stop's place, visits the south side and comes round again, so
    // the whole route is about two laps, 1600 pixels against 800, far beyond the margin asked for.
    EXPECT_GT(bent.route_length(), plain.route_length() + 300.0);
    // The stretch from the waypoint on towards the next stop still belongs to stop 0's leg.
    EXPECT_EQ(bent.segment_at({-20, 100}), 0);
    EXPECT_EQ(bent.segment_at({100, 215}), 0);
}

TEST_F(LineTest, SegmentAtFindsTheLegUnderAPoint) {
    TransitLine line(VehicleType::BUS, 1);
    for (const char* side : {"North", "East", "South", "West"})
        line.add_stop(nullptr, dir(side), 0.5);
    ASSERT_TRUE(line.rebuild(roads));
    ASSERT_EQ(line.stop_marks().size(), 4u);
    struct Case {
        Vec2 point;
        int leg;
    };
    // Stops stand at the middle of each side, so each leg turns one corner and gets a point on
    // either side of it, 15 pixels outside the street. Leg 0 runs from (100, 0) by the corner to
    // (200, 100). The last leg wraps from the west side back to the first stop.
    for (const Case c :
         {Case{{150, -15}, 0}, Case{{215, 50}, 0}, Case{{215, 150}, 1}, Case{{150, 215}, 1},
          Case{{50, 215}, 2}, Case{{-15, 150}, 2}, Case{{-15, 50}, 3}, Case{{50, -15}, 3}}) {
        EXPECT_EQ(line.segment_at(c.point), c.leg) << c.point.x << "," << c.point.y;
    }
}

TEST_F(LineTest, LineWithoutRouteAnswersDefaults) {
    TransitLine line;
    // Zero is also a real leg, so this answer alone can't tell a caller that the line has no
    // route; the infinite distance can.
    EXPECT_EQ(line.segment_at({10, 10}), 0);
    EXPECT_TRUE(std::isinf(line.distance_to_point({10, 10})));
    EXPECT_DOUBLE_EQ(line.route_length(), 0.0);
}

TEST_F(LineTest, DistanceToPointMeasuresToThePath) {
    TransitLine line(VehicleType::BUS, 1);
    line.add_stop(nullptr, dir("North"), 0.2);
    line.add_stop(nullptr, dir("South"), 0.5);
    ASSERT_TRUE(line.rebuild(roads));
    EXPECT_NEAR(line.distance_to_point(line.path()[3]), 0.0, 1e-9);
    // The curb lane of the north side runs a few pixels inside the block.
    const double off = line.path()[3].y;
    EXPECT_GT(off, 0.0);
    // The point is 50 pixels above the street's centre line and the lane lies off pixels below it,
    // as y grows downward, so the two add up.
    EXPECT_NEAR(line.distance_to_point({100, -50}), 50.0 + off, 1e-6);
    EXPECT_TRUE(std::isinf(TransitLine().distance_to_point({0, 0})));
}

TEST_F(LineTest, TramTurningBackOnceHasOneReversalPoint) {
    for (const bool crossover : {true, false}) {
        // Each case builds its own network, because the switch and track are set on the roads
        // themselves. The fixture's dir() looks only at its own network, so the direction ids are
        // searched for here.
        RoadNetwork net;
        net.build(block_with_spur());
        RoadNode* dead_end = nullptr;
        for (const auto& e : net.edges()) e->has_track = true;
        for (const auto& n : net.nodes()) {
            if (n->is_dead_end()) dead_end = n.get();
        }
        ASSERT_NE(dead_end, nullptr);
        // A tram can't turn round at the end of the spur; it has to reverse, and that takes a
        // crossover. Without one there is no way back to the first stop and the rebuild is
        // refused, though every road has track.
        dead_end->tram_switch =
            crossover ? TransitTypes::SWITCH_CROSSOVER : TransitTypes::SWITCH_NONE;
        int north = -1, spur = -1;
        for (const auto& e : net.edges()) {
            if (e->road_name == "North") north = e->dir_id(true);
            if (e->road_name == "Spur") spur = e->dir_id(true);
        }
        TransitLine line(VehicleType::TRAM, 1);
        line.add_stop(nullptr, north, 0.5);
        line.add_stop(nullptr, spur, 0.5);
        ASSERT_EQ(line.rebuild(net), crossover);
        if (!crossover) continue;
        ASSERT_EQ(line.reversal_points().size(), 1u);
        EXPECT_LT(line.reversal_points()[0].distance_to(dead_end->position), 40.0);
        int reversing = 0;
        for (const RoutePiece& p : line.pieces()) reversing += p.reverse ? 1 : 0;
        EXPECT_EQ(reversing, 1);
    }
}

TEST_F(LineTest, SelectionAndEditingAnnounceThemselves) {
    TransitLine line;
    int changes = 0;
    auto conn = line.changed.connect([&] { ++changes; });
    line.set_selected(true);
    line.set_editing(true);
    EXPECT_TRUE(line.selected());
    EXPECT_TRUE(line.editing());
    // Each setter signals once, hence two for the two calls.
    EXPECT_EQ(changes, 2);
}

// ---- Save ----

TEST(TransitLineSave, RoundTrip) {
    TransitLine line(VehicleType::TROLLEY, 4);
    line.rename("Harbour");
    line.color = 0x2e86de;
    line.spacing_hold = true;
    // Direction 17 belongs to no road here: saving and reading keep the id as a plain number and
    // don't look it up. The fractions are exact in binary, so the waypoint still compares equal
    // after going through text.
    line.waypoints.push_back({1, 17, 0.25, {12.5, -3.0}});
    line.add_boardings(120, 36000);
    // The line has no stops of its own here; to_dict writes the indices it is handed, and they
    // come back in the record rather than on the restored line.
    const std::vector<std::int64_t> stop_indices = {3, 0, 5};
    const Json saved = line.to_dict(stop_indices);

    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"number", "type", "name", "color", "spacing", "stops",
                                              "waypoints", "carried", "income"}));
    EXPECT_EQ(saved["color"], "2e86de");

    // Through text, as a save file has it: numbers may come back as reals.
    const auto reread = parse_json(dump_json(saved));
    ASSERT_TRUE(reread.has_value());
    const LineRecord rec = TransitLine::read_record(*reread);
    EXPECT_EQ(rec.stop_indices, stop_indices);
    TransitLine restored;
    restored.apply_record(rec);
    EXPECT_EQ(restored.number, 4);
    EXPECT_EQ(restored.vehicle_type, VehicleType::TROLLEY);
    EXPECT_EQ(restored.custom_name, "Harbour");
    EXPECT_EQ(restored.color, 0x2e86deu);
    EXPECT_TRUE(restored.spacing_hold);
    EXPECT_EQ(restored.waypoints, line.waypoints);
    EXPECT_EQ(restored.passengers_carried, 120);
    EXPECT_EQ(restored.income, 36000);
}

TEST(TransitLineSave, LenientReading) {
    const auto rec = [](const char* text) {
        const auto j = parse_json(text);
        EXPECT_TRUE(j.has_value()) << text;
        // EXPECT doesn't stop the test, so text that fails to parse is read as an empty object and
        // the remaining cases still run.
        return TransitLine::read_record(j.value_or(Json::object()));
    };
    const LineRecord empty = rec("{}");
    EXPECT_FALSE(empty.number.has_value());
    EXPECT_EQ(empty.vehicle_type, VehicleType::BUS);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.color, 0xffffffu);
    EXPECT_FALSE(empty.spacing_hold);
    EXPECT_TRUE(empty.stop_indices.empty());
    EXPECT_TRUE(empty.waypoints.empty());
    EXPECT_EQ(empty.passengers_carried, 0);

    EXPECT_EQ(rec(R"({"number": 3.0, "type": 2.0})").number, 3);
    EXPECT_EQ(rec(R"({"number": 3.0, "type": 2.0})").vehicle_type, VehicleType::TRAM);
    // Numbers start at 1 and must be numeric, so 0 and the text "7" both leave the number unset.
    // An unknown type falls back to bus instead.
    EXPECT_FALSE(rec(R"({"number": 0})").number.has_value());
    EXPECT_FALSE(rec(R"({"number": "7"})").number.has_value());
    EXPECT_EQ(rec(R"({"type": 9})").vehicle_type, VehicleType::BUS);

    // A colour is exactly six hex digits in either case, with an optional leading #. A wrong
    // length, other letters or a bare number gives white.
    const std::vector<std::pair<const char*, std::uint32_t>> colours = {
        {R"({"color": "00acc1"})", 0x00acc1}, {R"({"color": "#E53935"})", 0xe53935},
        {R"({"color": "zzzzzz"})", 0xffffff}, {R"({"color": "abc"})", 0xffffff},
        {R"({"color": 255})", 0xffffff},      {R"({"color": "8e24aa80"})", 0xffffff},
    };
    for (const auto& [text, colour] : colours) EXPECT_EQ(rec(text).color, colour) << text;

    // Entries that aren't numbers are skipped and fractions are cut off: 2, 3.0 and 1.5 become 2,
    // 3 and 1. The rest of the list survives a bad entry.
    EXPECT_EQ(rec(R"({"stops": [2, "x", 3.0, null, 1.5]})").stop_indices,
              (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_TRUE(rec(R"({"stops": 4})").stop_indices.empty());

    const LineRecord bends =
        rec(R"({"waypoints": [7, {}, {"after": 2.0, "dir": 9, "t": 1.7, "x": 4, "y": 5}]})");
    // The 7 is no object and is dropped, while an empty object is kept with defaults, t being 0.5.
    // In the last one t 1.7 is limited to 1.0, the end of the road.
    ASSERT_EQ(bends.waypoints.size(), 2u);
    EXPECT_EQ(bends.waypoints[0], (Waypoint{0, 0, 0.5, {0, 0}}));
    EXPECT_EQ(bends.waypoints[1], (Waypoint{2, 9, 1.0, {4, 5}}));
}

TEST(TransitLineSave, SavedNameGoesThroughRename) {
    const auto j = parse_json(R"({"number": 3, "type": 0, "name": " Line B3 "})");
    ASSERT_TRUE(j.has_value());
    TransitLine line;
    // The cleaned name is compared with the default short name, which is made from type and
    // number, so the record's type and number have to be in place before its name is applied. Here
    // " Line B3 " becomes "B3", the default, and no custom name remains.
    line.apply_record(TransitLine::read_record(*j));
    EXPECT_EQ(line.custom_name, "");
    EXPECT_EQ(line.short_name(), "B3");
}

TEST(TransitLineSave, ColourText) {
    EXPECT_EQ(TransitLine::color_text(0xf28c28), "f28c28");
    // Leading zeros have to be written out, since the reader accepts only six digits; "acc1" would
    // come back as white.
    EXPECT_EQ(TransitLine::color_text(0x00acc1), "00acc1");
    EXPECT_EQ(TransitLine::parse_color(TransitLine::color_text(0x0000ff)), 0x0000ffu);
}
