/*
 * Loads hand-written and played network sections into a fresh town and checks what comes back,
 * what is repaired and what is left out. The usual path is to build a Json section from the small
 * record helpers, pass it to load() or reload(), then inspect the network or the section it writes
 * again. Records refer to each other by their index in the saved lists, so many tests drop a
 * record and check that the later references still reach the right object. Each load starts the
 * town anew, so pointers taken before it must not be used after it; lot ids and road direction ids
 * carry over because the map is the same.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "city/lot.h"
#include "transit/support/network_fixture.h"

namespace {

// Saves a network and loads the section into a fresh network on the same
// town, the way a save slot does after the state, city and infra sections.
class NetworkSaveTest : public NetworkFixture {
protected:
    // The town has to exist before the section is applied, because stops look up their roads and
    // depots their lots in it. Records may be built before this call, as they hold ids and no
    // pointers.
    void load(const Json& section) {
        start(small_town_map());
        network->apply_dict(section);
    }
    // Returns what the loaded network writes, not the input. Comparing the two shows which fields
    // survive and which were corrected on the way in.
    Json reload(const Json& section) {
        load(section);
        return network->to_dict();
    }

    // `nth` picks the piece of a road that crossings divide, and `forward` the direction along it.
    // An unknown road gives -1, a direction that loading skips, so the test then fails on its stop
    // count.
    int dir_of(const std::string& road, int nth = 0, bool forward = true) {
        RoadEdge* edge = edge_of(road, nth);
        return edge != nullptr ? edge->dir_id(forward) : -1;
    }
    // Main Street west of the crossing, eastbound and westbound.
    Json main_stop(double t, bool forward = true) {
        // Price and jitter are given because a record without them gets values filled in, and a
        // comparison with the input would then have nothing fixed to compare.
        return Json{{"dir", dir_of("Main Street", 0, forward)},
                    {"t", t},
                    {"build_cost", 10000},
                    {"jitter", 0.25}};
    }
    // A section as this version writes it: lines numbered per type.
    static Json current(Json section) {
        // Without this key the loader numbers the lines afresh for each type and ignores the saved
        // numbers, so any test that checks a line number needs it.
        section["line_numbering"] = "per_type";
        return section;
    }
    Json two_way_stops() {
        // Lines in the tests refer to these by position: 0 is eastbound at 0.3, 1 westbound at 0.3
        // and 2 eastbound at 0.7. Changing the order changes their routes.
        return Json::array({main_stop(0.3), main_stop(0.3, false), main_stop(0.7)});
    }

    // The lot nearest to the point, of those that can take a garage when the
    // first is true.
    Lot* lot_near(Vec2 point, bool garage_site = true) {
        Lot* best = nullptr;
        std::string refusal;
        for (const auto& lot : city->lots()) {
            // make_on() serves as the test of suitability here: its result is dropped at once, and
            // the refusal text is not read.
            if (garage_site && !probe().depots().make_on(*lot, DepotKind::GARAGE, refusal))
                continue;
            // The strict comparison keeps the earlier lot on a tie, so the choice does not vary
            // between towns built from the same map. With no suitable lot the result is null.
            if (best == nullptr || lot->center.distance_to(point) < best->center.distance_to(point))
                best = lot.get();
        }
        return best;
    }
    Json garage_near(Vec2 point) {
        const Lot* lot = lot_near(point);
        // A missing lot becomes the id -1, which loading skips. The test then fails on its number
        // of depots instead of on a null pointer.
        return Json{{"lot", lot != nullptr ? lot->id : -1}, {"kind", 0}};
    }

    static Json bus(Json fields) {
        // The defaults come first and update() lays the given fields over them, so a caller can
        // replace the model or the condition as well as add keys.
        Json record{{"model", "bus_solo"}, {"condition", 0.9}};
        record.update(fields);
        return record;
    }
    static Json bus_line(std::vector<int> stop_indices, Json fields = Json::object()) {
        Json record{{"type", 0}, {"stops", stop_indices}};
        record.update(fields);
        return record;
    }
};

// ---- Section layout and settings ----

TEST_F(NetworkSaveTest, WritesEveryKeyInItsOrder) {
    const Json saved = network->to_dict();
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved.items()) keys.push_back(key);
    // Vectors compare order as well as content, so a key that is added, dropped or moved fails the
    // test. The list is not alphabetical, which means that Json has to keep the order of
    // insertion.
    const std::vector<std::string> expected{"depots",
                                            "stops",
                                            "lines",
                                            "line_numbering",
                                            "buses",
                                            "staff",
                                            "workers",
                                            "mechanics_staff",
                                            "worker_need",
                                            "passengers_lost",
                                            "next_vehicle",
                                            "plate_counts",
                                            "service_thresholds",
                                            "auto_repair",
                                            "maintenance_plan"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(saved["line_numbering"], "per_type");
    // The thresholds are keyed by the vehicle type written as text. The extra parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(saved["service_thresholds"], (Json{{"0", 0.5}, {"1", 0.5}, {"2", 0.5}}));
    EXPECT_EQ(saved["maintenance_plan"], (Json{{"stops", 1.0}, {"rails", 1.0}, {"wires", 1.0}}));
}

TEST_F(NetworkSaveTest, SectionsWithoutRecordsGiveTheFreshNetwork) {
    advance_to_minute(3.5 * 24.0 * 60.0);
    // An empty object, null, an array, a number and a string: a section that is no object counts
    // as one without keys and must not throw.
    for (const Json& section : {Json::object(), Json(), Json::array(), Json(5), Json("network")}) {
        load(section);
        EXPECT_EQ(thresholds(), (std::array{0.5, 0.5, 0.5})) << section.dump();
        EXPECT_EQ(plan(), (std::array{1.0, 1.0, 1.0}));
        EXPECT_TRUE(network->auto_repair());
        EXPECT_EQ(probe().riders().passengers_lost(), 0);
        EXPECT_EQ(probe().fleet().next_vehicle_number(), 1);
        EXPECT_TRUE(network->stops().empty());
        // The daily work waits for the next 06:00 instead of running at once.
        EXPECT_EQ(probe().last_day(), state->get_days_elapsed());
    }
}

TEST_F(NetworkSaveTest, SettingsAndCountersComeBackAsSaved) {
    set_thresholds({0.3, 0.45, 0.85});
    set_plan({0.5, 1.5, 2.0});
    probe().fleet().restore_auto_repair(false);
    probe().riders().restore_passengers_lost(42);
    probe().fleet().set_next_vehicle_number(17);
    probe().fleet().plate_counts() = {{"B", 5}, {"XM", 2}};
    const Json saved = network->to_dict();

    // Equal sections alone would not notice a setting that is neither written nor read. That is
    // why the values, all different from the defaults, are checked on the network afterwards.
    EXPECT_EQ(reload(saved), saved);
    EXPECT_EQ(thresholds(), (std::array{0.3, 0.45, 0.85}));
    EXPECT_EQ(plan(), (std::array{0.5, 1.5, 2.0}));
    EXPECT_FALSE(network->auto_repair());
    EXPECT_EQ(probe().riders().passengers_lost(), 42);
    EXPECT_EQ(probe().fleet().next_vehicle_number(), 17);
    EXPECT_EQ(probe().fleet().plate_counts(),
              (std::map<std::string, std::int64_t>{{"B", 5}, {"XM", 2}}));
}

TEST_F(NetworkSaveTest, ThresholdsAndPlanStayInTheWindowsRange) {
    struct Case {
        Json thresholds;
        Json plan;
        std::array<double, 3> want_thresholds;
        std::array<double, 3> want_plan;
    };
    // Thresholds are held to 0.2 to 0.9 and the plan to 0 to 2: 5.0 becomes 0.9, -3.0 becomes 0.2
    // and 9.0 becomes 2.0. A key counts only when it is exactly the type number, so " 1" and "1.0"
    // leave type 1 at 0.5. Values that are no numbers, and arrays in place of objects, leave the
    // defaults standing.
    const std::vector<Case> cases{
        {{{"2", 0.7}}, Json(), {0.5, 0.5, 0.7}, {1.0, 1.0, 1.0}},
        {{{"0", 5.0}, {"1", -3.0}}, {{"rails", 0.4}}, {0.9, 0.2, 0.5}, {1.0, 0.4, 1.0}},
        {{{"tram", 0.7},
          {"", 0.3},
          {"7", 0.3},
          {"-1", 0.3},
          {" 1", 0.3},
          {"1.0", 0.3},
          {"1", "x"},
          {"2", nullptr}},
         {{"stops", -1.0}, {"rails", 9.0}, {"wires", "x"}},
         {0.5, 0.5, 0.5},
         {0.0, 2.0, 1.0}},
        {Json::array({0.3}), Json::array({0.3}), {0.5, 0.5, 0.5}, {1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        load(Json{{"service_thresholds", c.thresholds}, {"maintenance_plan", c.plan}});
        EXPECT_EQ(thresholds(), c.want_thresholds) << c.thresholds.dump();
        EXPECT_EQ(plan(), c.want_plan) << c.plan.dump();
    }
}

TEST_F(NetworkSaveTest, WorkersAreHiredOnlyForANeedAboveTheSavedOne) {
    // 26 bus stops are one worker's maintenance work.
    Json stops = Json::array();
    // The positions run from 0.1 to 0.1 + 0.03 × 25 = 0.85, so all of them stay on the one piece
    // of road.
    for (int i = 0; i < 26; ++i) stops.push_back(main_stop(0.1 + 0.03 * i));
    for (const std::int64_t saved_need : {1, 0}) {
        load(Json{{"stops", stops}, {"worker_need", saved_need}});
        ASSERT_EQ(network->workers_needed(), 1);
        // The need is 1 both times. Against a saved need of 1 it is nothing new and nobody is
        // hired; against 0 it has risen by one, so one worker is. The stored need ends at 1 in
        // both cases.
        EXPECT_EQ(network->workers().count, saved_need == 1 ? 0 : 1) << saved_need;
        EXPECT_EQ(probe().staff().last_worker_need(), 1);
    }
}

TEST_F(NetworkSaveTest, StaffGroupsComeBackAndMissingOnesStayFresh) {
    network->drivers().count = 6;
    network->drivers().set_wage(network->drivers().wage + 40);
    network->workers().count = 3;
    network->mechanics().set_wage(network->mechanics().wage + 25);
    const Json drivers = network->drivers().to_dict();
    const Json workers = network->workers().to_dict();
    // Taken as plain values, since load() replaces the network that these groups belong to.
    const std::int64_t mechanics_wage = network->mechanics().wage;
    Json saved = network->to_dict();

    load(saved);
    EXPECT_EQ(network->drivers().to_dict(), drivers);
    EXPECT_EQ(network->workers().to_dict(), workers);
    EXPECT_EQ(network->mechanics().wage, mechanics_wage);

    saved.erase("workers");
    // "staff" holds the drivers. A value of the wrong kind acts like a missing key and resets only
    // that group, while the mechanics keep their wage from their own key.
    saved["staff"] = "not a record";
    load(saved);
    EXPECT_EQ(network->workers().count, 0);
    EXPECT_EQ(network->drivers().count, 0);
    EXPECT_EQ(network->mechanics().wage, mechanics_wage);
}

// ---- Stops ----

TEST_F(NetworkSaveTest, StopsComeBackWithEveryFigure) {
    Json record = main_stop(0.4);
    // The upgrade level has to lie above the level, here 3 over 2, or loading would clear it and
    // the comparison at the end would fail.
    record.update(Json{{"kind", 0},
                       {"level", 2},
                       {"upgrade_level", 3},
                       {"upgrade_start", 100.0},
                       {"upgrade_end", 500.0},
                       {"satisfaction", 0.55},
                       {"daily", 120.5},
                       {"maintenance_rate", 0.09},
                       {"month_passengers", 77},
                       {"last_month_passengers", 3000},
                       {"passenger_history",
                        Json::array({Json{{"year", 2026}, {"month", 12}, {"passengers", 2900}}})},
                       {"condition", 0.8},
                       {"broken_until", 900.0},
                       {"ready_at", 60.0},
                       {"build_started", 10.0}});
    const Json saved = reload(Json{{"stops", Json::array({record})}});

    ASSERT_EQ(network->stops().size(), 1u);
    EXPECT_EQ(network->stops()[0]->item_name, "Stop_0");
    EXPECT_EQ(network->stops()[0]->stop_name, "Main Street");
    // Goes through the keys of the input, so the saved record may hold others besides. The two
    // names above are not in the input: one follows from the index, the other from the road.
    for (const auto& [key, value] : record.items()) EXPECT_EQ(saved["stops"][0][key], value) << key;
}

TEST_F(NetworkSaveTest, AStopRecordFillsWhatItLacks) {
    load(Json{{"stops", Json::array({Json{{"dir", dir_of("Main Street")}, {"daily", 4.25}}})}});
    ASSERT_EQ(network->stops().size(), 1u);
    const Stop& stop = *network->stops()[0];
    EXPECT_DOUBLE_EQ(stop.t, 0.5);
    EXPECT_EQ(stop.last_month_passengers, 128);  // 30 × 4.25, rounded half away
    // The record has no jitter, so loading chooses one and only its range can be checked.
    EXPECT_GE(stop.maintenance_jitter, 0.0);
    EXPECT_LT(stop.maintenance_jitter, 1.0);
    // Older saves did not keep the price: it is estimated as for a new stop.
    EXPECT_GE(stop.build_cost, Balance::STOP_BUILD_BASE);
}

TEST_F(NetworkSaveTest, AStopOnARoadThatIsGoneIsSkipped) {
    // Of these six, 999999 and -4 name no road, and 17 and null are no records, so four are
    // skipped. 1e300 and "east" fall back to direction 0, the first with the default position 0.5,
    // the second with its own 0.6. With the two good stops that makes four.
    const Json bad_dirs =
        Json::array({Json{{"dir", 999999}}, Json{{"dir", -4}}, Json{{"dir", 1e300}},
                     Json{{"dir", "east"}, {"t", 0.6}}, 17, nullptr});
    Json list = Json::array({main_stop(0.3)});
    for (const Json& bad : bad_dirs) list.push_back(bad);
    list.push_back(main_stop(0.7));
    load(Json{{"stops", list}});

    // A "dir" that is no whole number reads as the default direction 0, which exists.
    ASSERT_EQ(network->stops().size(), 4u);
    const std::array<double, 4> t{0.3, 0.5, 0.6, 0.7};
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_DOUBLE_EQ(network->stops()[i]->t, t[i]) << i;
        // Names follow the position among the stops that were kept, so skipped records leave no
        // gap in the numbering.
        EXPECT_EQ(network->stops()[i]->item_name, "Stop_" + std::to_string(i));
    }
}

TEST_F(NetworkSaveTest, StopLevelsAndKindsAreRangeChecked) {
    struct Case {
        Json fields;
        StopKind kind;
        std::int64_t level;
        std::int64_t upgrade_level;
    };
    // An unknown kind becomes a bus stop, and a level out of range becomes 1. An upgrade level is
    // kept only when it fits the level: 2 to 3 stays, while 3 to 2, 2 to 2 and 1 to 9 are cleared
    // to 0.
    const std::vector<Case> cases{
        {{{"kind", 7}, {"level", 3}, {"upgrade_level", 2}}, StopKind::BUS, 3, 0},
        {{{"level", 2}, {"upgrade_level", 3}}, StopKind::BUS, 2, 3},
        {{{"level", 2}, {"upgrade_level", 2}}, StopKind::BUS, 2, 0},
        {{{"level", 1e300}, {"upgrade_level", 9}}, StopKind::BUS, 1, 0},
        {{{"level", -5}, {"upgrade_level", -1e300}}, StopKind::BUS, 1, 0},
    };
    for (const Case& c : cases) {
        Json record = main_stop(0.5);
        record.update(c.fields);
        load(Json{{"stops", Json::array({record})}});
        ASSERT_EQ(network->stops().size(), 1u) << c.fields.dump();
        EXPECT_EQ(network->stops()[0]->kind, c.kind) << c.fields.dump();
        EXPECT_EQ(network->stops()[0]->level, c.level) << c.fields.dump();
        EXPECT_EQ(network->stops()[0]->upgrade_level, c.upgrade_level) << c.fields.dump();
    }
}

TEST_F(NetworkSaveTest, MalformedSectionsLoadAndSaveAgainUnchanged) {
    // Each section mixes wrong kinds of value with numbers far outside the integer range.
    // Converting 1e300 straight to an integer is undefined behaviour in C++, so a new integer
    // field needs a range check before its cast.
    const std::vector<Json> sections{
        {{"depots", 5},
         {"stops", "x"},
         {"lines", Json::array({1, nullptr, "a"})},
         {"buses", {{"a", 1}}}},
        {{"stops",
          Json::array({Json{{"dir", 0},
                            {"t", 1e300},
                            {"kind", -1},
                            {"satisfaction", "x"},
                            {"month_passengers", 1e300},
                            {"passenger_history", Json::array({1, Json{{"year", "x"}}})}}})}},
        {{"stops", two_way_stops()},
         {"lines", Json::array({Json{{"type", 1e300},
                                     {"stops", Json::array({0, 1e300, -1e300, "x", 2})},
                                     {"number", -1e300},
                                     {"color", 12},
                                     {"waypoints", Json::array({5, Json{{"dir", 1e300}}})}}})},
         {"buses",
          Json::array(
              {Json{{"line", 1e300}, {"depot", -1e300}, {"status", 1e300}, {"number", 1e30}},
               Json{{"line", 0}, {"type", 9}, {"model", 5}, {"plate", 3}, {"condition", "x"}}})}},
        {{"depots", Json::array({Json{{"lot", 1e300}}, Json{{"lot", -1}}, Json{{"lot", "x"}}})},
         {"plate_counts", {{"B", 1e300}, {"T", "x"}}},
         {"next_vehicle", 1e300},
         {"worker_need", "x"}},
    };
    for (const Json& section : sections) {
        const Json saved = reload(section);
        ASSERT_TRUE(saved.is_object()) << section.dump();
        // The first load may correct or drop what it reads, so its result is not compared with the
        // input. What it saves must already be in final form, and a second round must change
        // nothing.
        EXPECT_EQ(reload(saved), saved) << section.dump();
    }
}

// ---- Depots ----

TEST_F(NetworkSaveTest, DepotsComeBackOnTheirLots) {
    // Lot ids, not pointers: loading builds the town afresh.
    const int lot = lot_near({300.0, 270.0})->id;
    // Any lot other than the first will do here, so the check for a garage site is switched off.
    const int extra = lot_near({300.0, 200.0}, false)->id;
    ASSERT_NE(lot, extra);
    Json record{{"lot", lot},
                {"lots", Json::array({lot, extra, extra, 999999})},
                {"kind", 0},
                {"number", 3},
                {"level", 2},
                {"mechanics", 4},
                {"mechanics_onboarding", Json::array({10.0, 20.0, 30.0, 40.0, 50.0})},
                {"ready_at", 700.0},
                {"build_started", 40.0},
                {"upgrade_level", 3},
                {"upgrade_start", 800.0},
                {"upgrade_end", 900.0}};
    const Json saved = reload(Json{{"depots", Json::array({record})}});

    ASSERT_EQ(network->depots().size(), 1u);
    const Depot& depot = *network->depots()[0];
    EXPECT_FALSE(depot.preview);
    EXPECT_EQ(depot.lot, city->lot(lot));
    EXPECT_EQ(city->lot(lot)->zone, Zone::DEPOT);
    EXPECT_EQ(city->lot(extra)->zone, Zone::DEPOT);
    // The mechanics group is counted from the depots again.
    EXPECT_EQ(network->mechanics().count, 4);
    EXPECT_EQ(network->mechanics().onboarding.size(), 4u);
    // Brings the input into the corrected form, so that one comparison covers these two lists and
    // all the untouched fields.
    record["lots"] = Json::array({lot, extra});
    record["mechanics_onboarding"] = Json::array({10.0, 20.0, 30.0, 40.0});
    EXPECT_EQ(saved["depots"][0], record);
}

TEST_F(NetworkSaveTest, ADepotRecordWithoutANumberTakesTheSmallestFree) {
    // The first depot holds number 1, so the one without a number gets 2.
    Json first = garage_near({300.0, 270.0});
    first["number"] = 1;
    const Json second = garage_near({800.0, 270.0});
    load(Json{{"depots", Json::array({first, second})}});
    ASSERT_EQ(network->depots().size(), 2u);
    EXPECT_EQ(network->depots()[1]->number, 2);
}

TEST_F(NetworkSaveTest, SkippedDepotsKeepTheirPlaceForTheVehicles) {
    const Json depots =
        Json::array({garage_near({300.0, 270.0}), garage_near({300.0, 270.0}), Json{{"lot", -1}},
                     Json{{"lot", 999999}}, garage_near({900.0, 270.0})});
    Json buses = Json::array();
    // "depot" is an index into the saved list, gaps included. Vehicle 4 names record 4, which is
    // only the second depot after loading; looking it up in the shortened list would find nothing.
    for (int i = 0; i < 5; ++i)
        buses.push_back(
            bus({{"depot", i}, {"status", Bus::PARKED}, {"plate", "P" + std::to_string(i)}}));
    load(Json{{"depots", depots}, {"buses", buses}});

    // The second record stood on the first depot's lot, the next two on no lot.
    ASSERT_EQ(network->depots().size(), 2u);
    ASSERT_EQ(network->buses().size(), 5u);
    EXPECT_EQ(network->buses()[0]->depot.lock().get(), network->depots()[0].get());
    EXPECT_EQ(network->buses()[4]->depot.lock().get(), network->depots()[1].get());
    // Spares whose depot is gone are homed instead of being thrown away: the
    // one from the doubled lot to the depot that stands there.
    EXPECT_EQ(network->buses()[1]->depot.lock().get(), network->depots()[0].get());
    EXPECT_NE(network->buses()[2]->depot.lock().get(), nullptr);
    EXPECT_NE(network->buses()[3]->depot.lock().get(), nullptr);
    EXPECT_EQ(network->depots()[0]->vehicle_count() + network->depots()[1]->vehicle_count(), 5u);
}

TEST_F(NetworkSaveTest, AVehicleOnlyKeepsADepotThatTakesIt) {
    const Json depots = Json::array({garage_near({300.0, 270.0})});
    // Type 2 is a tram and type 1 a trolley-bus. Both ask for the same garage, which takes the
    // trolley-bus but not the tram. As the first record is dropped, the second vehicle ends up at
    // index 0.
    const Json buses = Json::array({bus({{"depot", 0}, {"type", 2}, {"model", "tram_short"}}),
                                    bus({{"depot", 0}, {"type", 1}, {"model", "trolley_solo"}})});
    load(Json{{"depots", depots}, {"buses", buses}});

    // No tram depot takes the tram in, and it has no line: it is left out.
    ASSERT_EQ(network->buses().size(), 1u);
    EXPECT_EQ(network->buses()[0]->type, VehicleType::TROLLEY);
    EXPECT_EQ(network->buses()[0]->depot.lock().get(), network->depots()[0].get());
}

TEST_F(NetworkSaveTest, StatusesComeBackWithoutARepairBill) {
    // Moves the clock off zero, so that a time set to `now` can be told from the default 0.0.
    // `now` is read before the loop calls start(), so the test relies on the clock coming through
    // that unchanged.
    advance_to_minute(2000.0);
    const double now = state->game_minutes;
    struct Case {
        Json fields;
        Bus::Status status;
        double busy_until;
    };
    // A broken vehicle goes into repair that ends now, whatever time was saved, while one already
    // in repair keeps its 2500. A running vehicle without a line is parked and loses its time, and
    // so is one with the unknown status 99.
    const std::vector<Case> cases{
        {{{"status", Bus::BROKEN}, {"busy_until", 5000.0}}, Bus::REPAIR, now},
        {{{"status", Bus::REPAIR}, {"busy_until", 2500.0}}, Bus::REPAIR, 2500.0},
        {{{"status", Bus::REPAIR}}, Bus::REPAIR, now},
        {{{"status", Bus::PARKED}, {"busy_until", 2100.0}}, Bus::PARKED, 2100.0},
        {{{"status", Bus::PARKED}}, Bus::PARKED, 0.0},
        {{{"status", Bus::RUNNING}, {"busy_until", 2100.0}}, Bus::PARKED, 0.0},
        {{{"status", 99}}, Bus::PARKED, 0.0},
    };
    for (const Case& c : cases) {
        Json record = bus(c.fields);
        record["depot"] = 0;
        start(small_town_map());
        // Read after start() and before the section is applied, so a repair charged during loading
        // would show as a difference.
        const std::int64_t money = state->money;
        network->apply_dict(Json{{"depots", Json::array({garage_near({300.0, 270.0})})},
                                 {"buses", Json::array({record})}});
        ASSERT_EQ(network->buses().size(), 1u) << c.fields.dump();
        EXPECT_EQ(network->buses()[0]->status, c.status) << c.fields.dump();
        EXPECT_DOUBLE_EQ(network->buses()[0]->busy_until, c.busy_until) << c.fields.dump();
        EXPECT_EQ(state->money, money) << c.fields.dump();
    }
}

TEST_F(NetworkSaveTest, NumbersAndPlatesNeverRepeat) {
    const Json depots = Json::array({garage_near({300.0, 270.0})});
    // The saved counter of 3 lies behind number 5, so it moves to 6 first. The second vehicle has
    // no number and takes 6, which leaves 7 as the next one.
    const Json buses = Json::array(
        {bus({{"depot", 0}, {"number", 5}, {"plate", "BA-007"}}),
         bus({{"depot", 0}, {"plate", "BB-002"}}), bus({{"depot", 0}, {"number", 2}}),
         bus({{"depot", 0}, {"number", 3}, {"model", "bus_christmas"}, {"plate", "XM-004"}})});
    // An older save without "plate_counts", with a counter behind its vehicles.
    load(Json{{"depots", depots}, {"buses", buses}, {"next_vehicle", 3}});

    ASSERT_EQ(network->buses().size(), 4u);
    EXPECT_EQ(network->buses()[0]->number, 5);
    EXPECT_EQ(network->buses()[1]->number, 6);  // the running counter, past 5
    EXPECT_EQ(network->buses()[2]->number, 2);
    EXPECT_EQ(probe().fleet().next_vehicle_number(), 7);
    // The plate count is worked out from the plates present. BA covers the first PLATE_NUMBERS
    // plates and BB the next, so BB-002 stands for PLATE_NUMBERS + 2 and the vehicle without a
    // plate gets the one after it. The XM series is counted apart and stays at 4.
    EXPECT_EQ(network->buses()[2]->plate, "BB-003");
    EXPECT_EQ(probe().fleet().plate_counts()["B"], Balance::PLATE_NUMBERS + 3);
    EXPECT_EQ(probe().fleet().plate_counts()["XM"], 4);
}

// ---- Lines ----

TEST_F(NetworkSaveTest, LinesComeBackThroughTheStopsThatRemain) {
    Json stops = two_way_stops();
    stops.insert(stops.begin() + 1, Json{{"dir", 999999}});  // saved index 1 is gone
    // Index 1 is the missing stop and 99 was never there. The second 2 and the second 0 are
    // repeats and are dropped, which leaves the saved indices 0, 2 and 3. These are the stops 0, 1
    // and 2 after loading, as the saved line shows.
    const Json line = bus_line({0, 1, 2, 2, 0, 99, 3}, {{"number", 4},
                                                        {"name", "Harbour"},
                                                        {"color", "2e86de"},
                                                        {"spacing", true},
                                                        {"carried", 1234},
                                                        {"income", 56789}});
    const Json saved = reload(current({{"stops", stops}, {"lines", Json::array({line})}}));

    ASSERT_EQ(network->stops().size(), 3u);
    ASSERT_EQ(network->lines().size(), 1u);
    const TransitLine& restored = *network->lines()[0];
    ASSERT_EQ(restored.stops.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(restored.stops[i].stop.lock(), network->stops()[i]);
        // The link has to exist in both directions. A size of 1 also shows that a stop listed
        // twice in the record was told of its line only once.
        const auto& calling = network->stops()[i]->lines();
        ASSERT_EQ(calling.size(), 1u);
        EXPECT_EQ(calling[0].lock(), network->lines()[0]);
    }
    EXPECT_FALSE(restored.pieces().empty());
    const Json& out = saved["lines"][0];
    EXPECT_EQ(out["stops"], Json::array({0, 1, 2}));
    for (const char* key : {"number", "name", "color", "spacing", "carried", "income"})
        EXPECT_EQ(out[key], line[key]) << key;
}

TEST_F(NetworkSaveTest, AWaypointOnARoadThatIsGoneIsDropped) {
    Json line = bus_line({0, 1, 2});
    // Only the waypoint is lost. The line itself must come back, as its three stops are all there.
    line["waypoints"] =
        Json::array({Json{{"after", 0}, {"dir", 999999}, {"t", 0.5}, {"x", 1.0}, {"y", 2.0}}});
    load(current({{"stops", two_way_stops()}, {"lines", Json::array({line})}}));
    ASSERT_EQ(network->lines().size(), 1u);
    EXPECT_TRUE(network->lines()[0]->waypoints.empty());
}

TEST_F(NetworkSaveTest, LinesThatCannotComeBackKeepTheirPlace) {
    const Json lines = Json::array({bus_line({0, 7}),                    // one stop that exists
                                    bus_line({0, 1, 2}, {{"type", 2}}),  // trams at bus stops
                                    bus_line({0, 1, 2}, {{"number", 2}})});
    // "line" is an index into the saved list, so the 2 here must reach the one line that is
    // restored, now at index 0. The other two vehicles cover a lost line with a depot named and
    // without one.
    const Json buses = Json::array({bus({{"line", 2}, {"number", 1}}),
                                    bus({{"line", 0}, {"depot", 0}, {"number", 2}}),
                                    bus({{"line", 1}, {"number", 3}, {"status", Bus::PARKED}})});
    load(current({{"stops", two_way_stops()},
                  {"lines", lines},
                  {"depots", Json::array({garage_near({300.0, 270.0})})},
                  {"buses", buses}}));

    ASSERT_EQ(network->lines().size(), 1u);
    EXPECT_EQ(network->lines()[0]->number, 2);
    ASSERT_EQ(network->buses().size(), 3u);
    EXPECT_EQ(network->buses()[0]->line.lock().get(), network->lines()[0].get());
    // Those whose line is gone come back as spares in a depot.
    EXPECT_TRUE(network->buses()[1]->is_spare());
    EXPECT_EQ(network->buses()[1]->status, Bus::PARKED);
    EXPECT_EQ(network->buses()[1]->depot.lock().get(), network->depots()[0].get());
    EXPECT_TRUE(network->buses()[2]->is_spare());
    EXPECT_EQ(network->buses()[2]->depot.lock().get(), network->depots()[0].get());
}

TEST_F(NetworkSaveTest, AVehicleOfAnotherTypeLeavesTheLine) {
    const Json buses =
        Json::array({bus({{"line", 0}, {"depot", 0}, {"type", 1}, {"model", "trolley_solo"}}),
                     bus({{"line", 0}, {"type", 1}, {"model", "trolley_solo"}})});
    load(current({{"stops", two_way_stops()},
                  {"lines", Json::array({bus_line({0, 1, 2})})},
                  {"depots", Json::array({garage_near({300.0, 270.0})})},
                  {"buses", buses}}));

    ASSERT_EQ(network->buses().size(), 2u);
    for (const auto& b : network->buses()) {
        EXPECT_TRUE(b->is_spare());
        EXPECT_EQ(b->depot.lock().get(), network->depots()[0].get());
    }
    EXPECT_TRUE(network->lines()[0]->buses.empty());
}

TEST_F(NetworkSaveTest, RunningVehiclesRestartAtStopsInTurn) {
    Json buses = Json::array();
    // Vehicle i is due at stop i mod 3, and the parked one uses up its turn. So vehicle 2 goes to
    // stop 2, vehicle 3 comes back to stop 0, and vehicle 4 takes stop 1.
    const std::array<int, 5> statuses{Bus::RUNNING, Bus::PARKED, Bus::RUNNING, Bus::RUNNING,
                                      Bus::RUNNING};
    for (int status : statuses) buses.push_back(bus({{"line", 0}, {"status", status}}));
    load(current({{"stops", two_way_stops()},
                  {"lines", Json::array({bus_line({0, 1, 2})})},
                  {"buses", buses}}));

    ASSERT_EQ(network->buses().size(), 5u);
    // Counting the parked one; the fourth comes round to stop 0 again, finds
    // the first standing there and waits parked on its line (-1: not in traffic).
    const std::array<std::int64_t, 5> stop_at{0, -1, 2, -1, 1};
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const Bus& b = *network->buses()[i];
        if (stop_at[i] < 0) {
            EXPECT_FALSE(b.in_traffic) << i;
            EXPECT_EQ(b.status, Bus::PARKED) << i;
            continue;
        }
        EXPECT_EQ(b.status, Bus::RUNNING) << i;
        EXPECT_TRUE(b.in_traffic) << i;
        EXPECT_EQ(b.stop_index(), stop_at[i]) << i;
        // Riders on board are not restored, so a vehicle restarts empty.
        EXPECT_EQ(b.passenger_count(), 0) << i;
    }
    // The line keeps all five vehicles in saved order, including the two that are not driving.
    ASSERT_EQ(network->lines()[0]->buses.size(), 5u);
    EXPECT_EQ(network->lines()[0]->buses[4].lock(), network->buses()[4]);
}

TEST_F(NetworkSaveTest, WaypointsFollowTheirLegWhenASavedStopIsGone) {
    Json stops = two_way_stops();
    stops.insert(stops.begin() + 1, Json{{"dir", 999999}});
    const int east = dir_of("Main Street", 1);
    const int cross = dir_of("Cross Street");
    Json line = bus_line({0, 1, 2, 3});
    // "after" gives the stop, by its place in the line, at which the leg begins. Leg 1 starts at
    // the missing stop and goes with its waypoint. Leg 2 starts at saved stop 2, which is now stop
    // 1, so its waypoint must carry 1 after loading.
    line["waypoints"] =
        Json::array({Json{{"after", 1}, {"dir", east}, {"t", 0.5}, {"x", 850.0}, {"y", 300.0}},
                     Json{{"after", 2}, {"dir", cross}, {"t", 0.5}, {"x", 600.0}, {"y", 200.0}}});
    load(current({{"stops", stops}, {"lines", Json::array({line})}}));

    // The leg that left the missing stop is gone with it; the next one moves up.
    ASSERT_EQ(network->lines().size(), 1u);
    ASSERT_EQ(network->lines()[0]->waypoints.size(), 1u);
    EXPECT_EQ(network->lines()[0]->waypoints[0].after, 1);
    EXPECT_EQ(network->lines()[0]->waypoints[0].dir, cross);
}

TEST_F(NetworkSaveTest, AVehicleForTheWorkshopWithoutADepotIsHomed) {
    // The three have no usable depot for different reasons: index 5 does not exist, and the other
    // two name none. The garage takes all of them in, and a vehicle of the right type keeps its
    // line while in repair.
    const Json buses = Json::array(
        {bus({{"line", 0}, {"depot", 5}, {"status", Bus::BROKEN}}),
         bus({{"line", 0}, {"status", Bus::REPAIR}, {"type", 1}, {"model", "trolley_solo"}}),
         bus({{"line", 0}, {"status", Bus::REPAIR}})});
    load(current({{"stops", two_way_stops()},
                  {"lines", Json::array({bus_line({0, 1, 2})})},
                  {"depots", Json::array({garage_near({300.0, 270.0})})},
                  {"buses", buses}}));
    ASSERT_EQ(network->buses().size(), 3u);
    const Bus& broken = *network->buses()[0];
    EXPECT_EQ(broken.status, Bus::REPAIR);
    EXPECT_EQ(broken.depot.lock().get(), network->depots()[0].get());
    EXPECT_EQ(broken.line.lock().get(), network->lines()[0].get());
    // The trolley-bus lost its line to the type rule and is a spare in the workshop.
    EXPECT_EQ(network->buses()[1]->status, Bus::REPAIR);
    EXPECT_TRUE(network->buses()[1]->is_spare());
    EXPECT_EQ(network->buses()[2]->depot.lock().get(), network->depots()[0].get());
}

TEST_F(NetworkSaveTest, AVehicleForTheWorkshopRunsWhenNoDepotHasRoom) {
    const Json buses = Json::array(
        {bus({{"line", 0}, {"status", Bus::REPAIR}}), bus({{"line", 0}, {"status", Bus::BROKEN}})});
    // There is no "depots" key, so no workshop can take them. A vehicle that has a line then goes
    // back into service, and the two start at stops 0 and 1 in turn.
    load(current({{"stops", two_way_stops()},
                  {"lines", Json::array({bus_line({0, 1, 2})})},
                  {"buses", buses}}));
    ASSERT_EQ(network->buses().size(), 2u);
    for (const auto& b : network->buses()) {
        EXPECT_EQ(b->status, Bus::RUNNING);
        EXPECT_EQ(b->depot.lock().get(), nullptr);
    }
    EXPECT_EQ(network->buses()[1]->stop_index(), 1);
}

TEST_F(NetworkSaveTest, APlayedNetworkSavesTheSameAfterEveryLoad) {
    // Enough money for every purchase below, so that none of them is refused for lack of funds.
    state->money = 100'000'000;
    Depot* garage =
        network->place_depot(network->depot_candidate(lot_near({300.0, 270.0})->center));
    ASSERT_NE(garage, nullptr);
    // Ends the construction at once, since the vehicles are bought for this garage straight away.
    garage->ready_at = state->game_minutes;
    std::vector<Stop*> line_stops;
    for (const Vec2 p : {Vec2{250.0, 310.0}, Vec2{450.0, 290.0}, Vec2{800.0, 310.0}})
        line_stops.push_back(built_stop(p));
    TransitLine* line = network->create_line(line_stops);
    ASSERT_NE(line, nullptr);
    line->rename("Harbour");
    for (int i = 0; i < 4; ++i) {
        Bus* bought = network->purchase_vehicle(garage, "bus_solo");
        ASSERT_NE(bought, nullptr);
        // The fourth vehicle stays without a line, so the save also holds a spare.
        if (i < 3) {
            ASSERT_TRUE(network->assign_to_line(*bought, *line));
        }
    }
    // Gives the first vehicle time to get into service, so that it breaks down while running.
    run(20.0);
    ASSERT_EQ(network->buses()[0]->status, Bus::RUNNING);
    probe().dispatch().break_down(*network->buses()[0]);
    network->set_maintenance_plan("rails", 1.4);
    const std::int64_t money = state->money;

    const Json first = network->to_dict();
    // From here on `garage`, `line` and the stops point into a network that has been replaced, and
    // only Json and plain numbers are used.
    const Json second = reload(first);
    const Json third = reload(second);
    // Loading turns the broken status into a repair, so the first two saves differ by design. The
    // saves must be stable from the second one on.
    EXPECT_EQ(third, second);
    EXPECT_EQ(state->money, money);
    // Only the vehicles differ from the first save: the broken one is in the workshop now.
    Json first_rest = first;
    Json second_rest = second;
    first_rest.erase("buses");
    second_rest.erase("buses");
    EXPECT_EQ(second_rest, first_rest);
    ASSERT_EQ(second["buses"].size(), 4u);
    EXPECT_EQ(first["buses"][0]["status"], Bus::BROKEN);
    EXPECT_EQ(second["buses"][0]["status"], Bus::REPAIR);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(second["buses"][i], first["buses"][i]) << i;
}

TEST_F(NetworkSaveTest, AnOldSaveNumbersItsLinesPerType) {
    const Json lines = Json::array({bus_line({0, 1, 2}, {{"number", 4}}),
                                    bus_line({0, 1, 2}, {{"type", 1}, {"number", 3}}),
                                    bus_line({2, 1, 0}, {{"number", 2}})});
    Json section{{"stops", two_way_stops()}, {"lines", lines}, {"line_numbering", "per_type"}};
    // The wire the infra section would have restored, for the trolley-bus line.
    const auto load_wired = [&] {
        start(small_town_map());
        // Has to come between the two calls: start() builds new roads without these wires, and the
        // trolley-bus line needs them when the section is applied.
        for (const auto& edge : roads().edges()) edge->has_wire = true;
        network->apply_dict(section);
    };
    load_wired();
    ASSERT_EQ(network->lines().size(), 3u);
    EXPECT_EQ(network->lines()[0]->number, 4);

    // The lambda holds the section by reference, so the second load sees it without the key. The
    // saved numbers 4, 3 and 2 are then ignored, and counting in list order for each type gives
    // the buses 1 and 2 and the trolley-bus 1.
    section.erase("line_numbering");
    load_wired();
    ASSERT_EQ(network->lines().size(), 3u);
    EXPECT_EQ(network->lines()[0]->number, 1);
    EXPECT_EQ(network->lines()[1]->number, 1);
    EXPECT_EQ(network->lines()[2]->number, 2);
}

}  // namespace
