/*
 * Exercises how a transit network creates, previews, edits, deletes and answers questions about
 * its lines. Tests act through the public calls on network and reach the underlying line, stop and
 * fleet collections through probe(), mostly to plant objects in a chosen state or to ask for the
 * next number and colour. Most of them begin with main_street_line(), which fills the shared
 * members a and b and returns the line joining them. Edits that must be refused are checked by
 * comparing a LineSnapshot taken before the call with one taken after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "roads/lane.h"
#include "transit/bus.h"
#include "transit/support/network_fixture.h"
#include "transit/vehicle_models.h"

namespace {

// The lines calling at a stop, as they are now.
std::vector<TransitLine*> lines_at(const Stop& stop) {
    // A stop holds its lines weakly, so a line that was destroyed without being taken off the stop
    // shows up here as a null entry. It is not filtered out, which makes a comparison with the
    // expected lines fail on leftovers.
    std::vector<TransitLine*> out;
    for (const auto& held : stop.lines()) out.push_back(held.lock().get());
    return out;
}

// What a line drives and what it is made of; equal snapshots mean nothing moved.
struct LineSnapshot {
    // Lanes and stops are compared by address, not by content, so a snapshot is only comparable
    // with another one from the same network.
    std::vector<const Lane*> lanes;
    // Parallel to lanes and reverse: index i in all four describes the same route piece. The
    // doubles are compared exactly, so a route rebuilt from the same input has to give the very
    // same numbers.
    std::vector<double> from, to;
    std::vector<bool> reverse;
    std::vector<Stop*> stops;
    std::vector<Waypoint> waypoints;
    bool operator==(const LineSnapshot&) const = default;
};

// Adds builders for stops, lines and vehicles that skip the usual ways of obtaining them, so a
// test can set up just the state it needs.
class LinesTest : public NetworkFixture {
protected:
    // A finished stop on the nth edge of the road; the stop sites of the
    // network are not needed to test what lines do with stops.
    Stop* stop_on(const std::string& road, int nth, bool forward, double t,
                  StopKind kind = StopKind::BUS) {
        // The local shared pointer ends with this function, so the raw pointer returned is good
        // only as long as the network's stop collection keeps the stop. EXPECT is used because
        // ASSERT cannot be used in a function that returns a value.
        auto stop = std::make_shared<Stop>();
        EXPECT_TRUE(stop->setup(roads(), edge_of(road, nth)->dir_id(forward), t, kind));
        probe().stops().adopt(stop);
        return stop.get();
    }

    // Two stops on Main Street: west half eastward, east half eastward.
    TransitLine* main_street_line(VehicleType type = VehicleType::BUS) {
        // The stop kind follows the vehicle type, since a line is refused when its stops are of
        // another kind.
        const StopKind kind = TransitTypes::stop_kind(type);
        // Each call overwrites a and b, so they refer to the stops of the latest line built this
        // way.
        a = stop_on("Main Street", 0, true, 0.5, kind);
        b = stop_on("Main Street", 1, true, 0.5, kind);
        TransitLine* line = network->create_line({a, b}, type);
        EXPECT_NE(line, nullptr);
        return line;
    }

    // Sets both flags on every edge with this road name; passing false takes existing equipment
    // away. Routes already built are not recomputed by this.
    void equip(const std::string& road, bool wire, bool track) {
        for (const auto& e : roads().edges()) {
            if (e->road_name != road) continue;
            e->has_wire = wire;
            e->has_track = track;
        }
    }

    // Finds a node by position with a tolerance below 1.0 and returns the first match. A miss is
    // recorded as a test failure here, so a changed map is reported with the coordinates that no
    // longer fit.
    RoadNode* node_at(Vec2 point) {
        for (const auto& n : roads().nodes()) {
            if (n->position.distance_to(point) < 1.0) return n.get();
        }
        ADD_FAILURE() << "no node at " << point.x << "," << point.y;
        return nullptr;
    }

    // Track on Main Street with crossovers at both of its ends, so trams turn back there.
    void lay_main_street_track() {
        // Wire goes up along with the track so that the same street can also carry a trolley line,
        // and so that a tram running under wire can be told apart from a line that needs it.
        equip("Main Street", true, true);
        node_at({100.0, 300.0})->tram_switch = Infrastructure::CROSSOVER;
        node_at({1100.0, 300.0})->tram_switch = Infrastructure::CROSSOVER;
    }

    // Links the vehicle and the line in both directions by hand: the bus gets a weak pointer to
    // the line and the line lists the bus. The fleet has to adopt it as well, because the line's
    // entry does not keep a vehicle alive. The line must itself be owned by a shared pointer, or
    // weak_from_this() gives an empty one.
    Bus* add_vehicle(TransitLine& line) {
        auto bus = std::make_shared<Bus>(VehicleModels::default_for(line.vehicle_type));
        bus->line = line.weak_from_this();
        probe().fleet().adopt(bus);
        line.buses.push_back(bus);
        return bus.get();
    }

    // Has no stops and no route, and its number and colour are whatever the caller chose. Adopting
    // it straight into the line book bypasses create_line, which would pick both itself.
    static std::shared_ptr<TransitLine> bare_line(VehicleType type, std::int64_t number,
                                                  std::uint32_t color = 0xffffff) {
        auto line = std::make_shared<TransitLine>(type, number);
        line->color = color;
        return line;
    }

    // Stops are read through line_stops, which leaves out expired entries, while waypoints are
    // copied as stored.
    LineSnapshot snapshot(const TransitLine& line) const {
        LineSnapshot s;
        for (const RoutePiece& p : line.pieces()) {
            s.lanes.push_back(p.lane);
            s.from.push_back(p.from);
            s.to.push_back(p.to);
            s.reverse.push_back(p.reverse);
        }
        s.stops = network->line_stops(line);
        s.waypoints = line.waypoints;
        return s;
    }

    // A point on the curb lane of a direction, a fraction along it.
    Vec2 on_curb(const std::string& road, int nth, bool forward, double t) {
        // The fraction is scaled by the length of the curb lane itself, not of the road edge, so t
        // from 0 to 1 stays on the lane.
        const Lane* lane = edge_of(road, nth)->curb_lane(forward);
        return lane->sample(lane->length() * t);
    }

    // Null until main_street_line() has run; tests that build their own stops leave them so.
    Stop* a = nullptr;
    Stop* b = nullptr;
};

// ---- What other parts of the network read ----

TEST_F(LinesTest, HelpersSkipStopsAndVehiclesThatAreGone) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    Bus* kept = add_vehicle(*line);
    kept->condition = 0.25;
    {
        // The only owning pointers of this bus and of the stop below end with the block, so by the
        // time of the checks the line holds one expired entry in each list.
        auto gone = std::make_shared<Bus>();
        line->buses.push_back(gone);
        auto lost_stop = std::make_shared<Stop>();
        line->stops.push_back({lost_stop, 0, 0.5});
    }
    EXPECT_EQ(network->line_stops(*line), (std::vector<Stop*>{a, b}));
    EXPECT_EQ(network->line_vehicles(*line), std::vector<Bus*>{kept});
    // The dead vehicle must yield no placeholder entry: two buses are listed on the line but just
    // one figure comes back.
    const auto figures = LineBook::vehicle_figures(*line);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].condition, 0.25);
    EXPECT_EQ(figures[0].model, kept->model_id);
}

// ---- Numbers and colours ----

TEST_F(LinesTest, NumbersAreTheSmallestFreeOnePerVehicleType) {
    // Buses hold 1, 2 and 3, so the next is 4; the single tram gives 2; no trolley exists, so that
    // type starts at 1.
    for (std::int64_t n = 1; n <= 3; ++n) probe().lines().adopt(bare_line(VehicleType::BUS, n));
    probe().lines().adopt(bare_line(VehicleType::TRAM, 1));
    EXPECT_EQ(probe().lines().next_number(VehicleType::BUS), 4);
    EXPECT_EQ(probe().lines().next_number(VehicleType::TRAM), 2);
    EXPECT_EQ(probe().lines().next_number(VehicleType::TROLLEY), 1);

    network->remove_line(network->lines()[1].get());  // bus line 2
    EXPECT_EQ(probe().lines().next_number(VehicleType::BUS), 2);
    EXPECT_EQ(probe().lines().next_number(VehicleType::TRAM), 2);
}

// While a colour is free, the lowest unused index wins: with 0, 3 and 2 held, that is 1. Once all
// six are held, the line count modulo six decides: six lines give index 0, seven lines give index
// 1.
TEST_F(LinesTest, ColoursGoToTheFirstFreeOneThenCycleByLineCount) {
    const auto& colors = Balance::LINE_COLORS;
    struct Case {
        const char* name;
        std::vector<std::size_t> taken;  // colour indices held by the lines, in line order
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"no lines", {}, colors[0]},
        {"a gap is filled first in table order", {0, 3, 2}, colors[1]},
        {"a deleted line's colour comes back", {0, 1, 3, 4, 5}, colors[2]},
        {"all six taken: the seventh starts again", {0, 1, 2, 3, 4, 5}, colors[0]},
        {"all six taken by seven lines", {0, 1, 2, 3, 4, 5, 0}, colors[1]},
    };
    for (const Case& c : cases) {
        while (!network->lines().empty()) probe().lines().take(network->lines().back().get());
        // Numbers restart with each case because the loop above has emptied the line book; the
        // colours held are the only thing that differs between cases.
        std::int64_t number = 0;
        for (const std::size_t i : c.taken) {
            probe().lines().adopt(bare_line(VehicleType::BUS, ++number, colors[i]));
        }
        EXPECT_EQ(probe().lines().next_color(), c.expected) << c.name;
    }
}

// Old numbers, including duplicates and a zero, play no part; only type and list position count.
// The three buses at positions 0, 2 and 4 become 1, 2 and 3, and the tram and the trolley each
// become 1 in their own count.
TEST_F(LinesTest, RenumberingCountsEachTypeFromOneInListOrder) {
    probe().lines().adopt(bare_line(VehicleType::BUS, 7));
    probe().lines().adopt(bare_line(VehicleType::TRAM, 7));
    probe().lines().adopt(bare_line(VehicleType::BUS, 7));
    probe().lines().adopt(bare_line(VehicleType::TROLLEY, 0));
    probe().lines().adopt(bare_line(VehicleType::BUS, 1));
    probe().lines().renumber();
    std::vector<std::int64_t> numbers;
    for (const auto& line : network->lines()) numbers.push_back(line->number);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 1, 2, 1, 3}));
}

// ---- Creation and preview ----

TEST_F(LinesTest, CreatedLineIsNumberedColouredRoutedAndKnownToItsStops) {
    TransitLine* first = main_street_line();
    ASSERT_NE(first, nullptr);
    // The same two stops in the other order make a second, separate line; stops may be shared
    // between lines. The vehicle type is left to its default, which the short name B2 below shows
    // to be a bus.
    TransitLine* second = network->create_line({b, a});
    ASSERT_NE(second, nullptr);

    ASSERT_EQ(network->lines().size(), 2u);
    EXPECT_EQ(network->lines()[0].get(), first);
    EXPECT_EQ(first->short_name(), "B1");
    EXPECT_EQ(second->short_name(), "B2");
    EXPECT_EQ(first->color, Balance::LINE_COLORS[0]);
    EXPECT_EQ(second->color, Balance::LINE_COLORS[1]);
    EXPECT_EQ(first->stop_marks().size(), 2u);
    EXPECT_GT(first->route_length(), 0.0);
    // A stop lists its lines in the order they were created, whatever the stop's own position on
    // each line.
    EXPECT_EQ(lines_at(*a), (std::vector<TransitLine*>{first, second}));
    EXPECT_EQ(lines_at(*b), (std::vector<TransitLine*>{first, second}));
}

// Creation and preview must agree on every refusal, so that the tool never draws a path for a line
// that could not be made. Each list breaks a single rule: too few stops, a wrong kind, a repeat, a
// null, or no route for the vehicle.
TEST_F(LinesTest, CreateAndPreviewRefuseWhatCannotBeALine) {
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    Stop* y = stop_on("Main Street", 1, true, 0.6);
    Stop* tram_stop = stop_on("Main Street", 1, false, 0.5, StopKind::TRAM);
    struct Case {
        const char* name;
        std::vector<Stop*> list;
        VehicleType type;
    };
    const std::vector<Case> cases = {
        {"no stops", {}, VehicleType::BUS},
        {"one stop", {x}, VehicleType::BUS},
        {"a tram stop on a bus line", {x, y, tram_stop}, VehicleType::BUS},
        {"bus stops on a tram line", {x, y}, VehicleType::TRAM},
        {"a stop twice", {x, y, x}, VehicleType::BUS},
        {"a missing stop", {x, nullptr}, VehicleType::BUS},
        {"no wire for a trolley-bus", {x, y}, VehicleType::TROLLEY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(network->create_line(c.list, c.type), nullptr) << c.name;
        EXPECT_TRUE(network->route_preview(c.list, c.type).empty()) << c.name;
    }
    // Checked once after all cases, so a trace left by any refused attempt is caught: neither a
    // listed line nor an entry on the stops may remain.
    EXPECT_TRUE(network->lines().empty());
    EXPECT_TRUE(x->lines().empty());
    EXPECT_TRUE(y->lines().empty());
}

TEST_F(LinesTest, AStopOutsideTheNetworkMakesNoLine) {
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    // Set up on a real edge just like the others, so the only thing wrong with it is that the
    // network's stop collection does not hold it.
    Stop loose;
    ASSERT_TRUE(loose.setup(roads(), edge_of("Main Street", 1)->dir_id(true), 0.5));
    EXPECT_EQ(network->create_line({x, &loose}), nullptr);
    EXPECT_TRUE(network->lines().empty());
    EXPECT_TRUE(x->lines().empty());
}

TEST_F(LinesTest, PreviewIsThePathOfTheLineTheStopsWouldMake) {
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    Stop* y = stop_on("Cross Street", 1, true, 0.5);
    // Taken before the line exists, so it cannot be read off the finished line. The later
    // comparison is exact, point by point, which holds only if both come from the same routing.
    const std::vector<Vec2> preview = network->route_preview({x, y}, VehicleType::BUS);
    ASSERT_GE(preview.size(), 2u);
    TransitLine* line = network->create_line({x, y});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(preview, line->path());
}

TEST_F(LinesTest, PendingStopsKeepTheirPreviewAndRedrawIt) {
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    Stop* y = stop_on("Main Street", 1, true, 0.6);
    // The revision is expected to rise by exactly one for each of the three set_pending_stops
    // calls below, including the one that yields no path and the one that clears the list. The
    // reads and route_preview calls in between must not raise it.
    const auto revision = network->layer_revision(TransitNetwork::Layer::PREVIEW);

    network->set_pending_stops({x}, VehicleType::BUS);
    EXPECT_EQ(network->pending_stops(), std::vector<Stop*>{x});
    EXPECT_TRUE(network->pending_path().empty());

    network->set_pending_stops({x, y}, VehicleType::BUS);
    EXPECT_EQ(network->pending_path(), network->route_preview({x, y}, VehicleType::BUS));
    EXPECT_FALSE(network->pending_path().empty());

    network->set_pending_stops({}, VehicleType::BUS);
    EXPECT_TRUE(network->pending_stops().empty());
    EXPECT_TRUE(network->pending_path().empty());
    EXPECT_EQ(network->layer_revision(TransitNetwork::Layer::PREVIEW), revision + 3);
}

TEST_F(LinesTest, DeletingATappedStopTakesItOutOfTheToolsPreview) {
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    // Lies off Main Street on purpose: the path has to turn aside to reach it, so dropping it
    // changes the path and the last check can tell the two apart.
    Stop* y = stop_on("Cross Street", 0, true, 0.5);
    Stop* z = stop_on("Main Street", 1, true, 0.6);
    network->set_pending_stops({x, y, z}, VehicleType::BUS);
    // A copy, because the network's own path is replaced when the stop goes.
    const std::vector<Vec2> with_y = network->pending_path();

    network->remove_stop(y);
    EXPECT_EQ(network->pending_stops(), (std::vector<Stop*>{x, z}));
    EXPECT_EQ(network->pending_path(), network->route_preview({x, z}, VehicleType::BUS));
    EXPECT_NE(network->pending_path(), with_y);
}

// ---- Stops joining and leaving a line ----

TEST_F(LinesTest, ANewStopGoesWhereTheLoopIsShortestNeverBeforeTheFirst) {
    struct Case {
        const char* name;
        int nth;
        bool forward;
        double t;
        std::size_t expected_index;
    };
    // The line runs east along Main Street from a (west half) to b (east
    // half) and back along the other side.
    const std::vector<Case> cases = {
        {"on the way out, between a and b", 0, true, 0.8, 1},
        {"on the way back", 1, false, 0.5, 2},
        // Before a on its own side: the cheapest loop would put it first,
        // but the first stop keeps its place, so it goes last.
        {"just behind the first stop", 0, true, 0.2, 2},
    };
    for (const Case& c : cases) {
        // A fresh network for each case, since the previous one's line already has a third stop.
        // It must come before main_street_line(), which then points a and b at stops of the new
        // network.
        start(small_town_map());
        TransitLine* line = main_street_line();
        ASSERT_NE(line, nullptr);
        Stop* added = stop_on("Main Street", c.nth, c.forward, c.t);
        // Read after the line and the stop were made, so only the change from add_stop_to_line
        // counts.
        const auto lines_before = network->layer_revision(TransitNetwork::Layer::LINES);

        ASSERT_TRUE(network->add_stop_to_line(*line, *added)) << c.name;
        EXPECT_EQ(line->stop_index(added), static_cast<int>(c.expected_index)) << c.name;
        EXPECT_EQ(line->stop_index(a), 0) << c.name;
        EXPECT_EQ(line->stops.size(), 3u) << c.name;
        EXPECT_EQ(line->stop_marks().size(), 3u) << c.name;
        EXPECT_EQ(lines_at(*added), std::vector<TransitLine*>{line}) << c.name;
        EXPECT_GT(network->layer_revision(TransitNetwork::Layer::LINES), lines_before) << c.name;
    }
}

TEST_F(LinesTest, OfEquallyShortLoopsTheEarlierPositionWins) {
    // The twin sits at the same spot as b, so the loops a, twin, b and a, b, twin are equally
    // long. Index 1 is kept over index 2, which means a later position has to be strictly shorter
    // to win.
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    // Beside b: after b or just before it, the loop drives the same lanes.
    Stop* twin = stop_on("Main Street", 1, true, 0.5);
    ASSERT_TRUE(network->add_stop_to_line(*line, *twin));
    EXPECT_EQ(network->line_stops(*line), (std::vector<Stop*>{a, twin, b}));
}

TEST_F(LinesTest, AStopOnTheLineOrOfAnotherKindIsNotAdded) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    Stop* tram_stop = stop_on("Main Street", 0, false, 0.5, StopKind::TRAM);
    // Covers both refusals below, the stop already on the line and the one of another kind; the
    // line must come out of each with the same route.
    const LineSnapshot before = snapshot(*line);
    EXPECT_FALSE(network->add_stop_to_line(*line, *b));
    EXPECT_FALSE(network->add_stop_to_line(*line, *tram_stop));
    EXPECT_EQ(snapshot(*line), before);
    EXPECT_TRUE(tram_stop->lines().empty());
}

TEST_F(LinesTest, RemovingAStopMovesTheWaypointsOfItsLegs) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    Stop* c = stop_on("Main Street", 1, false, 0.5);
    ASSERT_TRUE(network->add_stop_to_line(*line, *c));
    ASSERT_EQ(line->stop_index(c), 2);
    // A detour up the north end of Cross Street on every leg.
    const int north = edge_of("Cross Street", 0)->dir_id(true);
    // With stops a, b, c the legs are 0 from a to b, 1 from b to c and 2 from c back to a. The
    // different y values identify which waypoints survive: removing b drops the one at 200, keeps
    // 160 on leg 0 and moves 240 from leg 2 to leg 1.
    line->waypoints = {{0, north, 0.3, {600.0, 160.0}},
                       {1, north, 0.5, {600.0, 200.0}},
                       {2, north, 0.7, {600.0, 240.0}}};
    // The waypoints were assigned directly, so the route does not know them until it is rebuilt.
    ASSERT_TRUE(probe().lines().rebuild(*line));
    Bus* bus = add_vehicle(*line);
    bus->add_riders(b->id(), b->id(), 3);
    bus->add_riders(c->id(), c->id(), 2);

    ASSERT_TRUE(network->remove_stop_from_line(*line, *b));
    EXPECT_EQ(network->line_stops(*line), (std::vector<Stop*>{a, c}));
    // The leg leaving b is gone; the one arriving at b now ends at c.
    ASSERT_EQ(line->waypoints.size(), 2u);
    EXPECT_EQ(line->waypoints[0].after, 0);
    EXPECT_EQ(line->waypoints[0].point, (Vec2{600.0, 160.0}));
    EXPECT_EQ(line->waypoints[1].after, 1);
    EXPECT_EQ(line->waypoints[1].point, (Vec2{600.0, 240.0}));
    EXPECT_EQ(line->stop_marks().size(), 2u);
    EXPECT_TRUE(b->lines().empty());
    // Riders bound for the stop that left the line cannot get there any more.
    EXPECT_EQ(bus->riders_for(b->id()), 0);
    EXPECT_EQ(bus->riders_for(c->id()), 2);
}

TEST_F(LinesTest, ATwoStopLineKeepsItsStops) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    Stop* elsewhere = stop_on("Grand Avenue", 0, true, 0.5);
    // Both removals below are refused, for different reasons: without a the line would have a
    // single stop, and the other stop was never on it.
    const LineSnapshot before = snapshot(*line);
    EXPECT_FALSE(network->remove_stop_from_line(*line, *a));
    EXPECT_FALSE(network->remove_stop_from_line(*line, *elsewhere));
    EXPECT_EQ(snapshot(*line), before);
    EXPECT_EQ(lines_at(*a), std::vector<TransitLine*>{line});
}

// ---- Waypoints ----

TEST_F(LinesTest, WaypointShiftRulesCopyAndRenumber) {
    // The direction numbers 10 to 13 serve as labels, so the checks can tell which waypoints
    // remain after others are dropped and the rest renumbered.
    const std::vector<Waypoint> list = {
        {0, 10, 0.1, {}}, {1, 11, 0.2, {}}, {1, 12, 0.3, {}}, {2, 13, 0.4, {}}};
    const auto afters = [](const std::vector<Waypoint>& l) {
        std::vector<int> out;
        for (const Waypoint& w : l) out.push_back(w.after);
        return out;
    };
    const auto dirs = [](const std::vector<Waypoint>& l) {
        std::vector<int> out;
        for (const Waypoint& w : l) out.push_back(w.dir);
        return out;
    };
    // Inserting at index i adds one to every after value from i up. At 1, the values 0, 1, 1, 2
    // become 0, 2, 2, 3, so waypoints of the split leg stay with its first half. At 3, the end of
    // the list, nothing shifts, and at 0 everything does.
    EXPECT_EQ(afters(LineBook::waypoints_after_insert(list, 1)), (std::vector<int>{0, 2, 2, 3}));
    EXPECT_EQ(afters(LineBook::waypoints_after_insert(list, 3)), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(afters(LineBook::waypoints_after_insert(list, 0)), (std::vector<int>{1, 2, 2, 3}));

    // Removal drops the waypoints leaving the removed stop and lowers the later ones by one. At
    // index 1, labels 11 and 12 go and 13 moves from 2 to 1; at index 0, label 10 goes and 1, 1, 2
    // become 0, 1 less each: 0, 0, 1.
    const auto removed = LineBook::waypoints_after_removal(list, 1);
    EXPECT_EQ(afters(removed), (std::vector<int>{0, 1}));
    EXPECT_EQ(dirs(removed), (std::vector<int>{10, 13}));
    EXPECT_EQ(afters(LineBook::waypoints_after_removal(list, 0)), (std::vector<int>{0, 0, 1}));
    // Both helpers work on copies, so the list passed in must be unchanged after all the calls.
    EXPECT_EQ(afters(list), (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(LinesTest, AWaypointBendsTheRouteOverTheRoadItWasDroppedOn) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    const LineSnapshot before = snapshot(*line);
    const Vec2 up_cross_street{600.0, 150.0};
    // Makes sure the route is far from this point beforehand; otherwise the check for less than 10
    // after the edit would prove nothing.
    ASSERT_GT(line->distance_to_point(up_cross_street), 100.0);

    // Taken hold of on the way out (a -> b), let go beside Cross Street.
    const Vec2 grab = on_curb("Main Street", 0, true, 0.8);
    // The grab point selects the leg, the drop point selects the road. The drop at x 615 is moved
    // onto the road, so the stored point has x 600.
    ASSERT_TRUE(network->add_waypoint(*line, grab, {615.0, 200.0}));
    ASSERT_EQ(line->waypoints.size(), 1u);
    const Waypoint& w = line->waypoints[0];
    EXPECT_EQ(w.after, 0);
    EXPECT_EQ(roads().edge_of_dir(w.dir), edge_of("Cross Street", 0));
    EXPECT_NEAR(w.point.x, 600.0, 1e-6);
    EXPECT_NEAR(w.point.y, 200.0, 1e-6);
    EXPECT_LT(line->distance_to_point(up_cross_street), 10.0);
    EXPECT_GT(line->route_length(), 0.0);

    // Reach is measured from the stored point (600, 200), not from where the pointer let go. The
    // drop position is 15 away and misses with a radius of 5; (603, 201) is about 3.2 away and
    // hits.
    EXPECT_FALSE(network->remove_waypoint_at(*line, {615.0, 200.0}, 5.0));
    ASSERT_TRUE(network->remove_waypoint_at(*line, {603.0, 201.0}, 5.0));
    EXPECT_TRUE(line->waypoints.empty());
    EXPECT_EQ(snapshot(*line), before);
}

TEST_F(LinesTest, AWaypointOffTheRoadsOrInAJunctionChangesNothing) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    const LineSnapshot before = snapshot(*line);
    const Vec2 grab = on_curb("Main Street", 0, true, 0.8);
    struct Case {
        const char* name;
        Vec2 drop;
    };
    const std::vector<Case> cases = {
        {"between the streets", {300.0, 450.0}},
        {"just beyond reach of Main Street", {300.0, 340.5}},
        {"in the middle of the avenue crossing", {600.0, 600.0}},
    };
    // These two lines pin down why the cases fail: the first point finds no road within the pick
    // radius, the second finds one but with a negative t, which marks the junction. If the radius
    // or the map changes, the test stops here instead of passing for another reason.
    ASSERT_FALSE(roads().nearest({300.0, 340.5}, TransitNetwork::PICK_NEAREST_ROAD));
    ASSERT_LT(roads().nearest({600.0, 600.0}, TransitNetwork::PICK_NEAREST_ROAD).t, 0.0);
    for (const Case& c : cases) {
        EXPECT_FALSE(network->add_waypoint(*line, grab, c.drop)) << c.name;
        EXPECT_EQ(snapshot(*line), before) << c.name;
    }
}

// When the route cannot be built any more, every edit answers false and the
// line keeps its stops, waypoints and the route its vehicles drive.
TEST_F(LinesTest, EditsThatCannotRouteLeaveTheLineAsItWas) {
    equip("Main Street", true, false);
    equip("Cross Street", true, false);
    TransitLine* line = main_street_line(VehicleType::TROLLEY);
    ASSERT_NE(line, nullptr);
    Stop* c = stop_on("Main Street", 1, false, 0.5);
    Stop* d = stop_on("Main Street", 0, false, 0.5);
    ASSERT_TRUE(network->add_stop_to_line(*line, *c));
    ASSERT_TRUE(network->add_waypoint(*line, on_curb("Main Street", 0, true, 0.8), {610.0, 200.0}));
    // Copied while the waypoint exists, so the removal attempt later aims exactly at it.
    const Vec2 bend = line->waypoints.at(0).point;
    // The wire of the west half comes down.
    edge_of("Main Street", 0)->has_wire = false;
    const LineSnapshot before = snapshot(*line);

    struct Case {
        const char* name;
        std::function<bool()> edit;
    };
    // The edits run one after another on the same line, so each has to leave it intact for the
    // next. With three stops on the line, removing b would be allowed by count, so its refusal
    // comes from routing alone.
    const std::vector<Case> cases = {
        {"add a stop", [&] { return network->add_stop_to_line(*line, *d); }},
        {"remove a stop", [&] { return network->remove_stop_from_line(*line, *b); }},
        {"add a waypoint",
         [&] {
             return network->add_waypoint(*line, on_curb("Main Street", 1, true, 0.5),
                                          {600.0, 450.0});
         }},
        {"remove the waypoint", [&] { return network->remove_waypoint_at(*line, bend, 5.0); }},
        {"rebuild", [&] { return probe().lines().rebuild(*line); }},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(k.edit()) << k.name;
        EXPECT_EQ(snapshot(*line), before) << k.name;
    }
    // The stops' own lists must match as well: b still knows the line after the refused removal,
    // and d never learned of it.
    EXPECT_EQ(lines_at(*b), std::vector<TransitLine*>{line});
    EXPECT_TRUE(d->lines().empty());
}

// ---- Deleting ----

TEST_F(LinesTest, ADeletedLineLeavesItsStopsAndItsNumberBehind) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    TransitLine* other = network->create_line({b, a});
    ASSERT_NE(other, nullptr);
    Bus* first = add_vehicle(*line);
    Bus* second = add_vehicle(*line);
    const auto revision = network->layer_revision(TransitNetwork::Layer::LINES);

    network->remove_line(line);
    ASSERT_EQ(network->lines().size(), 1u);
    EXPECT_EQ(network->lines()[0].get(), other);
    EXPECT_EQ(lines_at(*a), std::vector<TransitLine*>{other});
    EXPECT_EQ(lines_at(*b), std::vector<TransitLine*>{other});
    EXPECT_TRUE(first->is_spare());
    EXPECT_TRUE(second->is_spare());
    EXPECT_GT(network->layer_revision(TransitNetwork::Layer::LINES), revision);
    // The remaining line holds number 2 and the second colour, so the deleted line's number 1 and
    // first colour are the lowest free ones again.
    EXPECT_EQ(probe().lines().next_number(VehicleType::BUS), 1);
    EXPECT_EQ(probe().lines().next_color(), Balance::LINE_COLORS[0]);

    network->remove_line(line);  // already gone: nothing happens
    EXPECT_EQ(network->lines().size(), 1u);
}

TEST_F(LinesTest, OnlyListedLinesHaveAHandleAndADeletedOneStopsLockingAtOnce) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(network->shared_line(line), network->lines().front());
    // A real line object that the network does not list; together with the null pointer below it
    // shows that a handle is given only for listed lines.
    const TransitLine outside(VehicleType::BUS, 9);
    EXPECT_EQ(network->shared_line(&outside), nullptr);
    EXPECT_EQ(network->shared_line(nullptr), nullptr);

    // Kept weak so that the test itself does not hold the line alive. The expiry check then shows
    // that no owner is left as soon as remove_line returns.
    const std::weak_ptr<TransitLine> handle = network->shared_line(line);
    network->remove_line(line);
    EXPECT_TRUE(handle.expired());
    EXPECT_EQ(network->shared_line(line), nullptr);
}

TEST_F(LinesTest, DeletingAStopChargesItAndShortensOrEndsItsLines) {
    TransitLine* pair = main_street_line();
    ASSERT_NE(pair, nullptr);
    Stop* c = stop_on("Main Street", 1, false, 0.5);
    TransitLine* triple = network->create_line({a, b, c});
    ASSERT_NE(triple, nullptr);
    a->add_passenger(b->id());
    a->add_passenger(c->id());
    c->add_passenger(b->id());
    Bus* spare_to_be = add_vehicle(*pair);
    Bus* bus = add_vehicle(*triple);
    bus->add_riders(b->id(), b->id(), 4);
    bus->add_riders(c->id(), c->id(), 1);
    // Set by hand so that demolishing the stop has a price; the assertion below confirms that it
    // is above zero and the money check means something.
    b->build_cost = 20000;
    const std::int64_t cost = b->demolition_cost(state->cost_multiplier());
    ASSERT_GT(cost, 0);
    const std::int64_t money = state->money;
    // The id and the cost are taken before the removal because b must not be read afterwards;
    // later only its address is used, to look it up.
    const StopId gone = b->id();

    network->remove_stop(b);
    EXPECT_EQ(state->money, money - cost);
    EXPECT_EQ(probe().stops().index_of(b), -1);
    EXPECT_EQ(network->stops().size(), 2u);
    // The two-stop line cannot do without it; the other drives on without it.
    ASSERT_EQ(network->lines().size(), 1u);
    EXPECT_EQ(network->lines()[0].get(), triple);
    EXPECT_EQ(network->line_stops(*triple), (std::vector<Stop*>{a, c}));
    EXPECT_EQ(triple->stop_marks().size(), 2u);
    EXPECT_EQ(lines_at(*a), std::vector<TransitLine*>{triple});
    EXPECT_TRUE(spare_to_be->is_spare());
    // Nobody waits for or rides to a stop that is gone.
    EXPECT_EQ(a->waiting_for(gone), 0);
    EXPECT_EQ(c->waiting_for(gone), 0);
    EXPECT_EQ(a->waiting_for(c->id()), 1);
    EXPECT_EQ(bus->riders_for(gone), 0);
    EXPECT_EQ(bus->riders_for(c->id()), 1);
}

// ---- Questions ----

TEST_F(LinesTest, DailyCostSumsRunningAndDriversOfEachVehicle) {
    TransitLine* line = main_street_line();
    ASSERT_NE(line, nullptr);
    // Without vehicles a line costs nothing; wages are counted per vehicle, not per line.
    EXPECT_EQ(network->line_daily_cost(*line), 0);
    network->drivers().wage = 3100;  // two drivers: 6200 a month, 206.67 a day
    Bus* first = add_vehicle(*line);
    const std::int64_t running = VehicleModels::operating(first->model_id, *state);
    EXPECT_EQ(network->line_daily_cost(*line), running + 207);
    add_vehicle(*line);
    // Each vehicle's wages are rounded before they are added up: 2 times 207 gives 414, whereas
    // rounding the sum of 413.33 would give 413.
    EXPECT_EQ(network->line_daily_cost(*line), 2 * (running + 207));
}

TEST_F(LinesTest, TrackAndWireAreInUseOnlyByLinesOfTheirVehicleType) {
    lay_main_street_track();
    RoadEdge* west = edge_of("Main Street", 0);
    RoadEdge* avenue = edge_of("Grand Avenue", 0);
    TransitLine* tram = main_street_line(VehicleType::TRAM);
    ASSERT_NE(tram, nullptr);
    EXPECT_EQ(probe().lines().line_using(*west, Infrastructure::TRACK), tram->display_name());
    // A tram under the wire does not keep the wire up.
    EXPECT_EQ(probe().lines().line_using(*west, Infrastructure::WIRE), "");
    EXPECT_EQ(probe().lines().line_using(*avenue, Infrastructure::TRACK), "");

    // Stops of the default kind also serve trolley lines. They are on the opposite side of the
    // street, yet the trolley's loop still uses the same west edge as the tram.
    Stop* x = stop_on("Main Street", 0, false, 0.4);
    Stop* y = stop_on("Main Street", 1, false, 0.6);
    TransitLine* trolley = network->create_line({x, y}, VehicleType::TROLLEY);
    ASSERT_NE(trolley, nullptr);
    EXPECT_EQ(probe().lines().line_using(*west, Infrastructure::WIRE), trolley->display_name());
    // With both lines on one edge, each kind of equipment is still answered with the line of its
    // own vehicle type.
    EXPECT_EQ(probe().lines().line_using(*west, Infrastructure::TRACK), tram->display_name());
    EXPECT_EQ(probe().lines().line_using(*avenue, Infrastructure::WIRE), "");
}

TEST_F(LinesTest, ACrossoverIsInUseOnlyByLinesTurningBackOnIt) {
    lay_main_street_track();
    TransitLine* tram = main_street_line(VehicleType::TRAM);
    ASSERT_NE(tram, nullptr);
    RoadNode* crossing = node_at({600.0, 300.0});
    RoadNode* east_end = node_at({1100.0, 300.0});
    // The line must really turn back somewhere, or the crossover cases below would have nothing to
    // distinguish.
    ASSERT_FALSE(tram->reversal_points().empty());

    struct Case {
        const char* name;
        RoadNode* node;
        int tram_switch;
        bool used;
    };
    const std::vector<Case> cases = {
        {"a merge the line runs through", crossing, Infrastructure::MERGE, true},
        {"a crossover the line runs straight through", crossing, Infrastructure::CROSSOVER, false},
        {"the crossover where the line turns back", east_end, Infrastructure::CROSSOVER, true},
        {"a junction off the line", node_at({600.0, 600.0}), Infrastructure::MERGE, false},
    };
    for (const Case& c : cases) {
        const int kept = c.node->tram_switch;
        // Only the switch on the node changes; the line is not rebuilt, so all cases judge the
        // same route. The checks use EXPECT, so the old switch is put back even after a failure
        // and the next case starts clean.
        c.node->tram_switch = c.tram_switch;
        EXPECT_EQ(probe().lines().line_using_switch(*c.node), c.used ? tram->display_name() : "")
            << c.name;
        c.node->tram_switch = kept;
    }
    // A bus line through the same junction sets no tram switch.
    network->remove_line(tram);
    Stop* x = stop_on("Main Street", 0, true, 0.3);
    Stop* y = stop_on("Main Street", 1, true, 0.7);
    ASSERT_NE(network->create_line({x, y}), nullptr);
    // The same node and switch counted as in use under the tram in the first case, so the
    // different answer comes from the vehicle type.
    crossing->tram_switch = Infrastructure::MERGE;
    EXPECT_EQ(probe().lines().line_using_switch(*crossing), "");
}

TEST_F(LinesTest, TheNearestLineUnderATapWinsAndTheLaterOneOnATie) {
    TransitLine* main = main_street_line();
    ASSERT_NE(main, nullptr);
    Stop* x = stop_on("Grand Avenue", 0, true, 0.5);
    Stop* y = stop_on("Grand Avenue", 1, true, 0.5);
    TransitLine* avenue = network->create_line({x, y});
    ASSERT_NE(avenue, nullptr);

    EXPECT_EQ(network->find_line_at({300.0, 310.0}, 30.0), main);
    EXPECT_EQ(network->find_line_at({300.0, 590.0}, 30.0), avenue);
    // This point is 150 from Main Street at y 300, well beyond the radius of 30, so no line is
    // picked.
    EXPECT_EQ(network->find_line_at({300.0, 450.0}, 30.0), nullptr);

    // Same stops in the same order give the same route, so the distance to the tap is equal and
    // only the position in the list can decide.
    TransitLine* twin = network->create_line({a, b});
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(network->find_line_at({300.0, 310.0}, 30.0), twin);
}

}  // namespace
