/*
 * Drives a MissionTracker hour by hour: a test sets what the world offers and what time it is,
 * calls check() or fail(), then compares the signals collected, the tracker's flags and the stars
 * stored in the profile. Most of it uses a fake world and a three-goal mission, so progress is set
 * directly, without a transit network. Saved sections go through apply_dict() and to_dict(), with
 * damaged ones fed in from a table. The last tests build lines and vehicles by hand and check the
 * real view of network and city that supplies the same three readings.
 */
#include "game/mission_tracker.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/mission_world.h"
#include "core/missions.h"
#include "core/support/game_state_fixture.h"
#include "game/network_mission_world.h"
#include "transit/support/network_fixture.h"
#include "transit/support/transit_network_probe.h"

namespace {

constexpr double MINUTES_PER_DAY = 24.0 * 60.0;

// What the goals of the test mission read: its first goal wants a line with
// vehicles, the second five vehicles, the third 40 % access in one district.
class FakeWorld : public MissionWorld {
public:
    std::int64_t lines = 0;
    std::int64_t vehicles = 0;
    double access = 0.0;

    // The type filter is ignored here and in vehicle_count, which suits a mission whose goals name
    // no type. Filtering is tested on NetworkMissionWorld below.
    std::int64_t lines_with_vehicles(std::optional<VehicleType>) const override { return lines; }
    std::int64_t vehicle_count(std::optional<VehicleType>) const override { return vehicles; }
    // Any other name reads 0.0, so the access goal can be met only if the tracker passes on the
    // name from the mission row.
    double district_access(std::string_view area_name) const override {
        return area_name == "Testfalva" ? access : 0.0;
    }

    // Sets all three readings on each call, so false takes a reading back to zero. A true puts it
    // exactly on its target (1 line, 5 vehicles, 0.4 access), so a goal must count as reached at
    // equality, not only above it.
    void reach(bool first, bool second, bool third) {
        lines = first ? 1 : 0;
        vehicles = second ? 5 : 0;
        access = third ? 0.4 : 0.0;
    }
};

// The 2 is the length in months, which puts the deadline at the end of February. The goal order
// matters: index 0 is the goal that wins the mission, and the indexes in the completed signal
// follow this list.
const MissionRow TEST_MISSION{"test_mission",
                              "MISSION_TEST",
                              "MISSION_TEST_BRIEF",
                              2,
                              Balance::DIFFICULTY_NORMAL,
                              std::nullopt,
                              Missions::ALL_VEHICLES,
                              {{{Missions::GOAL_LINES, 1.0, std::nullopt, {}},
                                {Missions::GOAL_VEHICLES, 5.0, std::nullopt, {}},
                                {Missions::GOAL_ACCESS, 0.4, std::nullopt, "Testfalva"}}}};

class MissionTrackerTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        make_tracker(&TEST_MISSION);
    }

    // Replaces the tracker, as loading a game would, and listens to the new one. The connections
    // are cleared first, while the tracker they were made on still exists. The collected signals
    // are kept, so a test that calls this twice sees both trackers' signals in the same lists.
    void make_tracker(const MissionRow* row) {
        connections.clear();
        tracker = std::make_unique<MissionTracker>(row, *state, *profile);
        connections.push_back(tracker->goal_completed.connect(
            [this](std::int64_t index) { completed.push_back(index); }));
        connections.push_back(
            tracker->mission_won.connect([this](std::int64_t stars) { won.push_back(stars); }));
        connections.push_back(
            tracker->mission_over.connect([this](std::int64_t stars) { over.push_back(stars); }));
    }

    // The stars on disk, as the next run of the game would read them.
    std::int64_t stars_on_disk() const { return Profile(folder).mission_stars("test_mission"); }

    FakeWorld world;
    std::unique_ptr<MissionTracker> tracker;
    // Declared after the tracker, so destroyed before it.
    std::vector<Connection> connections;
    // Goal indexes from 0, in the order announced; the two lists below hold the star count each
    // signal carried.
    std::vector<std::int64_t> completed;
    std::vector<std::int64_t> won;
    std::vector<std::int64_t> over;
};

TEST_F(MissionTrackerTest, DeadlineIsMidnightOfTheFirstDayAfterTheMonths) {
    // Game minute 0 is 00:00 on 1 January 2027; 1 March is 59 days later.
    const MissionTracker first_line(Missions::find("first_line"), *state, *profile);
    // January's 31 days and February's 28 make 59, or 84,960 minutes.
    EXPECT_DOUBLE_EQ(first_line.deadline_minutes, 59 * MINUTES_PER_DAY);
    EXPECT_DOUBLE_EQ(tracker->deadline_minutes, 59 * MINUTES_PER_DAY);
    // The company mission runs for six months: until 1 July.
    const MissionTracker company(Missions::find("company"), *state, *profile);
    // 31 + 28 + 31 + 30 + 31 + 30 = 181 days.
    EXPECT_DOUBLE_EQ(company.deadline_minutes, 181 * MINUTES_PER_DAY);
}

TEST_F(MissionTrackerTest, MinutesLeftCountDownAndStopAtZero) {
    // The deadline counts from minute 0 but the clock starts at START_MINUTE, so a new game has a
    // little less than 59 full days left.
    EXPECT_DOUBLE_EQ(tracker->minutes_left(), 59 * MINUTES_PER_DAY - Balance::START_MINUTE);
    // One day past the deadline; the plain difference would be -1440.
    state->game_minutes = 60 * MINUTES_PER_DAY;
    EXPECT_DOUBLE_EQ(tracker->minutes_left(), 0.0);
}

TEST_F(MissionTrackerTest, AllGoalsInOneHourEndTheMissionWithoutAWinResult) {
    world.reach(true, true, true);
    tracker->check(world);

    EXPECT_EQ(completed, (std::vector<std::int64_t>{0, 1, 2}));
    // With nothing left to play for, the mission_won signal is skipped and mission_over alone
    // carries the result. The won flag is still set, so a save shows the mission as won.
    EXPECT_TRUE(won.empty());
    EXPECT_EQ(over, (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(tracker->won);
    EXPECT_TRUE(tracker->finished);
    EXPECT_EQ(stars_on_disk(), 3);
}

TEST_F(MissionTrackerTest, FirstGoalWinsOnceAndTheMissionRunsOnToTheDeadline) {
    world.reach(true, false, false);
    tracker->check(world);
    EXPECT_EQ(won, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(over.empty());
    EXPECT_EQ(stars_on_disk(), 1);

    // The second goal falls after the win: it is announced and raises the stored stars from 1 to
    // 2, but mission_won stays at its single signal.
    world.reach(true, true, false);
    tracker->check(world);
    EXPECT_EQ(completed, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(won.size(), 1u) << "the win shows once";
    EXPECT_EQ(stars_on_disk(), 2) << "stars are recorded at every test after the win";

    // Nothing in the world changes here; time alone ends the mission, with the stars held at that
    // moment.
    state->game_minutes = tracker->deadline_minutes;
    tracker->check(world);
    EXPECT_EQ(over, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(won.size(), 1u);
}

TEST_F(MissionTrackerTest, ReachedGoalsStayLatchedAndAnnounceOnce) {
    world.reach(false, true, false);
    tracker->check(world);
    // The vehicles are gone again. An achieved goal is not tested back to false, and the two
    // further checks must not announce it a second time.
    world.reach(false, false, false);
    tracker->check(world);
    tracker->check(world);

    EXPECT_EQ(completed, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(tracker->achieved[1]);
}

TEST_F(MissionTrackerTest, LaterGoalsWithoutTheFirstEarnNoStars) {
    world.reach(false, true, true);
    tracker->check(world);
    // Two goals are achieved, yet stars() is 0: without the first goal the others are worth
    // nothing.
    EXPECT_EQ(tracker->stars(), 0);
    EXPECT_TRUE(won.empty());

    state->game_minutes = tracker->deadline_minutes;
    tracker->check(world);
    EXPECT_EQ(over, (std::vector<std::int64_t>{0}));
    // The profile must have no entry at all, not an entry of 0, so an unwon mission leaves no
    // trace there.
    EXPECT_EQ(profile->stars.count("test_mission"), 0u);
}

TEST_F(MissionTrackerTest, BankruptcyBeforeTheFirstGoalEndsWithNoStarsAndLeavesTheProfile) {
    world.reach(false, true, false);
    tracker->check(world);
    tracker->fail();

    EXPECT_EQ(over, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(tracker->finished);
    EXPECT_EQ(profile->stars.count("test_mission"), 0u);
    // Reading through a fresh Profile also shows that a mission without an entry counts as 0
    // stars.
    EXPECT_EQ(stars_on_disk(), 0);

    // Over is over: neither a second failure nor a goal test says anything.
    tracker->fail();
    world.reach(true, true, true);
    tracker->check(world);
    EXPECT_EQ(over.size(), 1u);
    EXPECT_EQ(completed, (std::vector<std::int64_t>{1}));
}

TEST_F(MissionTrackerTest, BankruptcyAfterTheWinKeepsTheStarsEarned) {
    world.reach(true, false, false);
    tracker->check(world);
    tracker->fail();
    // Bankruptcy ends the run but reports the star already earned, where the same call before the
    // first goal reports 0.
    EXPECT_EQ(over, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(stars_on_disk(), 1);
}

TEST_F(MissionTrackerTest, TheMissionEndsAtTheFirstTestAtOrAfterMidnightOfTheDeadline) {
    state->game_minutes = tracker->deadline_minutes - 1.0;  // 23:59 on the last day
    tracker->check(world);
    EXPECT_FALSE(tracker->finished);
    EXPECT_TRUE(over.empty());

    state->game_minutes = tracker->deadline_minutes;
    tracker->check(world);
    EXPECT_TRUE(tracker->finished);
    EXPECT_EQ(over, (std::vector<std::int64_t>{0}));

    // An hour later the mission is long finished, so the check must not send mission_over again.
    state->game_minutes += 60.0;
    tracker->check(world);
    EXPECT_EQ(over.size(), 1u);
}

TEST_F(MissionTrackerTest, GoalsReachedInTheDeadlineHourStillCount) {
    // Half a minute past midnight, at the first check since the deadline. Goals are tested before
    // the clock, so both count. As the third is still open, the same check sends mission_won and
    // then ends the mission, each with 2 stars.
    state->game_minutes = tracker->deadline_minutes + 0.5;
    world.reach(true, true, false);
    tracker->check(world);
    EXPECT_EQ(won, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(over, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(stars_on_disk(), 2);
}

TEST_F(MissionTrackerTest, StarsInTheProfileNeverFallOnAReplay) {
    // A best of 3 from an earlier run. This run earns 1, and mission_over reports that 1, while
    // the profile keeps the higher number.
    profile->record_stars("test_mission", 3);
    world.reach(true, false, false);
    tracker->check(world);
    tracker->fail();
    EXPECT_EQ(over, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(stars_on_disk(), 3);
}

TEST_F(MissionTrackerTest, ALoadedFinishedMissionTestsNothingAndStaysSilent) {
    tracker->apply_dict(Json::parse(R"({"id": "test_mission", "achieved": [true, false, false],
                                        "won": true, "finished": true})"));
    // Goals two and three would now be met, so silence shows that the finished flag stops the
    // check before any goal is read. The empty profile shows that loading records no stars either.
    world.reach(true, true, true);
    tracker->check(world);
    tracker->fail();

    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(won.empty());
    EXPECT_TRUE(over.empty());
    EXPECT_EQ(tracker->achieved, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(profile->stars.count("test_mission"), 0u);
}

TEST_F(MissionTrackerTest, ALoadedWonMissionDoesNotShowTheWinAgain) {
    tracker->apply_dict(Json::parse(R"({"achieved": [true, false, false], "won": true})"));
    world.reach(true, true, false);
    tracker->check(world);
    EXPECT_TRUE(won.empty());
    // Goal 0 came from the save and isn't announced again; goal 1 is new and is. The stars reach
    // the disk although no win was shown in this run.
    EXPECT_EQ(completed, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(stars_on_disk(), 2);
}

TEST_F(MissionTrackerTest, SaveSectionRoundTrips) {
    // Goals one and three leave a gap in the middle, so a save that kept only a number of goals
    // would not pass.
    world.reach(true, false, true);
    tracker->check(world);
    const Json saved = tracker->to_dict();
    EXPECT_EQ(saved, Json::parse(R"({"id": "test_mission", "achieved": [true, false, true],
                                     "won": true, "finished": false})"));
    // Key order is part of the file the player may read.
    EXPECT_EQ(saved.dump(),
              R"({"id":"test_mission","achieved":[true,false,true],"won":true,"finished":false})");

    // A fresh tracker, so the equality below can only come from what apply_dict read.
    make_tracker(&TEST_MISSION);
    tracker->apply_dict(saved);
    EXPECT_EQ(tracker->to_dict(), saved);
}

// One damaged or partial save section as JSON text, and the state a tracker must have after
// reading it. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct ApplyCase {
    const char* name;
    const char* saved;
    std::array<bool, 3> achieved;
    bool won;
    bool finished;
};

class MissionTrackerApplyTest : public MissionTrackerTest,
                                public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(MissionTrackerApplyTest, ReadsWhatItCanAndDefaultsTheRest) {
    const ApplyCase& c = GetParam();
    // A tracker with progress of its own, so defaults must really be applied.
    tracker->achieved = {true, true, true};
    tracker->won = true;
    tracker->finished = true;

    // The text must be valid JSON even where the section is useless; "null" has to give an
    // optional that holds a null value, not an empty one.
    const std::optional<Json> saved = parse_json(c.saved);
    ASSERT_TRUE(saved.has_value());
    tracker->apply_dict(*saved);
    EXPECT_EQ(tracker->achieved, c.achieved);
    EXPECT_EQ(tracker->won, c.won);
    EXPECT_EQ(tracker->finished, c.finished);
}

// Each flag is read by itself and counts only if it is a JSON boolean. In NonFlagEntries, 1 and
// "true" become false while the real true in third place survives. A short list is filled up with
// false, a fourth entry is ignored, and an id of another mission does not reject the section.
INSTANTIATE_TEST_SUITE_P(
    SavedSections, MissionTrackerApplyTest,
    ::testing::Values(
        ApplyCase{
            "ShortList", R"({"achieved": [true], "won": true})", {true, false, false}, true, false},
        ApplyCase{"LongList",
                  R"({"achieved": [true, true, true, true], "finished": true})",
                  {true, true, true},
                  false,
                  true},
        ApplyCase{"NonFlagEntries",
                  R"({"achieved": [1, "true", true], "won": 1})",
                  {false, false, true},
                  false,
                  false},
        ApplyCase{"AchievedNotAList",
                  R"({"achieved": {"0": true}, "finished": "yes"})",
                  {false, false, false},
                  false,
                  false},
        ApplyCase{"OtherMissionId",
                  R"({"id": "zuglo", "achieved": [false, true]})",
                  {false, true, false},
                  false,
                  false},
        ApplyCase{"EmptyRecord", "{}", {false, false, false}, false, false},
        ApplyCase{"NotARecord", "[true, true, true]", {false, false, false}, false, false},
        ApplyCase{"Null", "null", {false, false, false}, false, false}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(MissionTrackerTest, ATrackerWithoutAMissionNeverTests) {
    make_tracker(nullptr);
    EXPECT_EQ(tracker->id(), "");
    EXPECT_TRUE(tracker->goals().empty());
    world.reach(true, true, true);
    // Far past any deadline the test mission would have, so not even time may end a tracker
    // without a row.
    state->game_minutes = 365 * MINUTES_PER_DAY;
    tracker->check(world);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(over.empty());
    EXPECT_FALSE(tracker->finished);
    EXPECT_EQ(tracker->to_dict()["id"], "");
}

// The tracker reads the player's network and city through this view.
class NetworkMissionWorldTest : public NetworkFixture {
protected:
    // Puts the line straight into the network's list, with no stops or route. Ids count up from 1,
    // and the network's shared pointer keeps the returned reference valid.
    TransitLine& add_line(VehicleType type) {
        TransitNetworkProbe(*network).lines().adopt(std::make_shared<TransitLine>(
            type, static_cast<std::int64_t>(network->lines().size() + 1)));
        return *network->lines().back();
    }
    // Links both directions by hand, bus to line and line to bus. weak_from_this() needs a line
    // already owned by a shared pointer, which add_line provides. With a null line the bus belongs
    // to the fleet only.
    Bus& add_vehicle(VehicleType type, TransitLine* line) {
        auto bus = std::make_shared<Bus>();
        bus->type = type;
        TransitNetworkProbe(*network).fleet().adopt(bus);
        if (line != nullptr) {
            bus->line = line->weak_from_this();
            line->buses.push_back(bus);
        }
        return *bus;
    }
};

TEST_F(NetworkMissionWorldTest, CountsLinesThatHaveVehiclesByType) {
    TransitLine& bus_line = add_line(VehicleType::BUS);
    add_line(VehicleType::TRAM);  // no vehicle yet
    TransitLine& trolley_line = add_line(VehicleType::TROLLEY);
    add_vehicle(VehicleType::BUS, &bus_line);
    add_vehicle(VehicleType::BUS, &bus_line);
    add_vehicle(VehicleType::TROLLEY, &trolley_line);
    add_vehicle(VehicleType::BUS, nullptr);  // a spare in the depot

    const NetworkMissionWorld world(*network, *city);
    // The bus and trolley lines count and the empty tram line doesn't. Two vehicles on one line
    // still make one line, while vehicle_count takes in the spare too: three buses and a trolley
    // give 4.
    EXPECT_EQ(world.lines_with_vehicles(std::nullopt), 2);
    EXPECT_EQ(world.lines_with_vehicles(VehicleType::BUS), 1);
    EXPECT_EQ(world.lines_with_vehicles(VehicleType::TROLLEY), 1);
    EXPECT_EQ(world.lines_with_vehicles(VehicleType::TRAM), 0);
    EXPECT_EQ(world.vehicle_count(std::nullopt), 4);
    EXPECT_EQ(world.vehicle_count(VehicleType::BUS), 3);
    EXPECT_EQ(world.vehicle_count(VehicleType::TRAM), 0);
}

TEST_F(NetworkMissionWorldTest, ALineWhoseVehiclesAreGoneDoesNotCount) {
    TransitLine& line = add_line(VehicleType::BUS);
    add_vehicle(VehicleType::BUS, &line);
    // add_vehicle handed back only a reference, so this test holds no owner that would keep the
    // bus alive. The line's list still has its entry, and a count by list size would give 1.
    TransitNetworkProbe(*network).fleet().clear_links(
        nullptr);  // the line keeps an expired reference
    const NetworkMissionWorld world(*network, *city);
    EXPECT_EQ(world.lines_with_vehicles(std::nullopt), 0);
}

TEST_F(NetworkMissionWorldTest, ReadsTheAccessOfTheNamedDistrict) {
    District* middle = city->district_named("Middle");
    ASSERT_NE(middle, nullptr);
    middle->access = 0.45;
    const NetworkMissionWorld world(*network, *city);
    EXPECT_DOUBLE_EQ(world.district_access("Middle"), 0.45);
    // An unknown district reads as no access and is not an error.
    EXPECT_DOUBLE_EQ(world.district_access("Nowhere"), 0.0);
}

}  // namespace
