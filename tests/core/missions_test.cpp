/*
 * Checks the campaign's mission table and how its goals are measured, judged and worded. A goal
 * gets its figure from one of two sources: the world, faked here by plain lists, or the game
 * state, whose history the tests fill with finished months. goal_value gives that figure or
 * nothing, goal_reached compares it with the target, and goal_text puts both into a translated
 * text. The last tests hold the table against the real language files and the city map.
 */
#include "core/missions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/mission_world.h"
#include "core/missions_table.h"
#include "core/month_record.h"
#include "platform/file_io.h"
#include "platform/translation.h"
#include "support/game_state_fixture.h"
#include "support/scoped_language.h"

namespace {

// A small network and city: lines with their type and fleet, and districts.
class FakeWorld : public MissionWorld {
public:
    struct Line {
        VehicleType type;
        int vehicles;
    };
    struct Area {
        std::string name;
        double access;
    };

    // Tests fill these lists directly. The fleet is separate from the vehicle numbers of the
    // lines, so a test that needs both must set both, and they need not agree.
    std::vector<Line> lines;
    std::vector<VehicleType> fleet;
    std::vector<Area> districts;

    // A line without vehicles does not count, whatever its type. No type given means any type;
    // that is tested first, so an empty optional is never dereferenced.
    std::int64_t lines_with_vehicles(std::optional<VehicleType> type) const override {
        std::int64_t count = 0;
        for (const Line& line : lines)
            if (line.vehicles > 0 && (!type || line.type == *type)) ++count;
        return count;
    }
    std::int64_t vehicle_count(std::optional<VehicleType> type) const override {
        std::int64_t count = 0;
        for (VehicleType t : fleet)
            if (!type || t == *type) ++count;
        return count;
    }
    // The name must match exactly. The first match wins, and an unknown name gives 0.0 instead of
    // an error.
    double district_access(std::string_view area_name) const override {
        for (const Area& area : districts)
            if (area.name == area_name) return area.access;
        return 0.0;
    }
};

class MissionsTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // Short texts set here keep the expected strings independent of the language files.
        // Amounts are put into MONEY_FORMAT first and then into the goal text, and %% comes out as
        // a single percent sign.
        Translation& t = language.table();
        t.set_text("MONEY_FORMAT", "%s Ft");
        t.set_text("GOAL_PASSENGERS", "Passengers %s/%s");
        t.set_text("GOAL_LINES", "Lines %s/%s");
        t.set_text("GOAL_LINES_TRAM", "Tram lines %s/%s");
        t.set_text("GOAL_VEHICLES", "Vehicles %s/%s");
        t.set_text("GOAL_VEHICLES_BUS", "Buses %s/%s");
        t.set_text("GOAL_SATISFACTION", "Satisfaction %s/%s%%");
        t.set_text("GOAL_ACCESS", "Access %s %s%%/%s%%");
        t.set_text("GOAL_NET_WORTH", "Net worth %s/%s");
        t.set_text("GOAL_PROFIT", "Profit %s/%s");
    }

    // A finished month with that result and, when given, one satisfaction sample.
    void finish_month(std::int64_t result, std::optional<double> satisfaction = std::nullopt) {
        auto month = std::make_shared<MonthRecord>(
            2027, static_cast<std::int64_t>(state->history.size()) + 1);
        // The amount is booked as a positive number on either side, so a loss of 2500 becomes an
        // expense of 2500. A result of 0 goes in as income.
        if (result >= 0)
            month->add_income(MonthRecord::TICKETS, result);
        else
            month->add_expense(MonthRecord::WAGES, -result);
        if (satisfaction) month->sample_satisfaction(*satisfaction);
        // The record goes straight into the history without the clock running or month_ended being
        // sent. The newest month is at the back.
        state->history.push_back(month);
    }

    const test_support::ScopedLanguage language;
    FakeWorld world;
};

// The mission must be in the table, because the found row is used without a null check; an index
// out of range makes at() throw. The reference points into the table itself.
const MissionGoal& goal_of(std::string_view mission, std::size_t index) {
    return Missions::find(mission)->goals.at(index);
}

}  // namespace

TEST_F(MissionsTest, FindGivesTheRowOrNothing) {
    const MissionRow* tram = Missions::find("tram");
    ASSERT_NE(tram, nullptr);
    EXPECT_EQ(tram, &Missions::LIST[3]);
    EXPECT_EQ(tram->start_money, 900000);
    EXPECT_EQ(tram->months, 4);
    EXPECT_EQ(Missions::find("first_line")->start_money, std::nullopt);
    EXPECT_EQ(Missions::find("nowhere"), nullptr);
    EXPECT_EQ(Missions::find(""), nullptr);
}

TEST_F(MissionsTest, CampaignOrderMatchesTheUnlockOrderOfTheProfile) {
    const auto ids = campaign_mission_ids();
    // Equal sizes are required first, so that the loop cannot index past the end of the table.
    ASSERT_EQ(ids.size(), Missions::LIST.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Missions::LIST[i].id, ids[i]) << i;
}

TEST_F(MissionsTest, AllowedVehicleTypes) {
    struct Case {
        const char* mode;
        const char* mission;
        VehicleType type;
        bool allowed;
    };
    // The restriction holds only in campaign mode with a mission that is found in the table. In
    // free play, or with an unknown id, each type asked for is allowed.
    const Case cases[] = {
        {"campaign", "first_line", VehicleType::BUS, true},
        {"campaign", "first_line", VehicleType::TROLLEY, false},
        {"campaign", "first_line", VehicleType::TRAM, false},
        {"campaign", "trolley", VehicleType::BUS, true},
        {"campaign", "trolley", VehicleType::TROLLEY, true},
        {"campaign", "trolley", VehicleType::TRAM, false},
        {"campaign", "tram", VehicleType::TRAM, true},
        {"free", "first_line", VehicleType::TRAM, true},  // a stale id does not lock free play
        {"free", "", VehicleType::TROLLEY, true},
        {"campaign", "lost_mission", VehicleType::TRAM, true},
        {"campaign", "lost_mission", VehicleType::TROLLEY, true},
    };
    for (const Case& c : cases) {
        state->mode = c.mode;
        state->mission_id = c.mission;
        EXPECT_EQ(Missions::allowed_now(c.type, *state), c.allowed)
            << c.mode << " " << c.mission << " " << static_cast<int>(c.type);
    }
}

TEST_F(MissionsTest, LineGoalsCountOnlyLinesWithVehiclesOfTheirType) {
    const MissionGoal& any_lines = goal_of("first_line", 1);   // 2 lines of any type
    const MissionGoal& trolley_lines = goal_of("trolley", 0);  // 1 trolley-bus line
    // Two lines exist but only the bus line has vehicles: the goal for any type stands at 1 of 2,
    // the trolley goal at 0 of 1. One vehicle on the second line completes both.
    world.lines = {{VehicleType::BUS, 3}, {VehicleType::TROLLEY, 0}};
    EXPECT_EQ(Missions::goal_value(any_lines, world, *state), 1.0);
    EXPECT_FALSE(Missions::goal_reached(any_lines, world, *state));
    EXPECT_EQ(Missions::goal_value(trolley_lines, world, *state), 0.0);
    EXPECT_FALSE(Missions::goal_reached(trolley_lines, world, *state));

    world.lines[1].vehicles = 1;
    EXPECT_TRUE(Missions::goal_reached(any_lines, world, *state));
    EXPECT_TRUE(Missions::goal_reached(trolley_lines, world, *state));
}

TEST_F(MissionsTest, MonthFiguresHaveNoValueBeforeTheFirstMonthEnds) {
    const MissionGoal& satisfaction = goal_of("first_line", 2);
    const MissionGoal& profit = goal_of("zuglo", 2);  // target 0: even 0 must not count yet
    for (const MissionGoal* goal : {&satisfaction, &profit}) {
        EXPECT_EQ(Missions::goal_value(*goal, world, *state), std::nullopt) << goal->type;
        EXPECT_FALSE(Missions::goal_reached(*goal, world, *state)) << goal->type;
    }
    // A missing figure is shown as a dash, which keeps it apart from a real 0.
    EXPECT_EQ(Missions::goal_text(satisfaction, &world, *state), "Satisfaction \u2013/80%");
    EXPECT_EQ(Missions::goal_text(profit, &world, *state), "Profit \u2013/0 Ft");

    // A finished month without a single satisfaction sample still has no mean.
    finish_month(0);
    // The same month gives one goal a figure and the other none: a result of 0 is a value, a mean
    // of no samples is not.
    EXPECT_EQ(Missions::goal_value(satisfaction, world, *state), std::nullopt);
    EXPECT_EQ(Missions::goal_value(profit, world, *state), 0.0);
}

TEST_F(MissionsTest, SatisfactionIsShownRoundedButJudgedExactly) {
    const MissionGoal& satisfaction = goal_of("first_line", 2);
    // 79.6 is rounded to 80 for the text, but the comparison uses 0.796 < 0.8, so the page can
    // show 80%/80% for a goal still open.
    finish_month(100, 0.796);
    EXPECT_EQ(Missions::goal_text(satisfaction, &world, *state), "Satisfaction 80%/80%");
    EXPECT_FALSE(Missions::goal_reached(satisfaction, world, *state));
    finish_month(100, 0.8);
    EXPECT_TRUE(Missions::goal_reached(satisfaction, world, *state));
}

TEST_F(MissionsTest, ProfitGoalsUseTheLastFinishedMonth) {
    const MissionGoal& break_even = goal_of("zuglo", 2);
    const MissionGoal& big_profit = goal_of("company", 2);
    struct Case {
        std::int64_t result;
        bool even;
        bool big;
    };
    // Each case adds a newer month, and only that one may decide. Targets are inclusive: 0 meets a
    // target of 0, while 99999 misses 100000 by one.
    const Case cases[] = {
        {-1, false, false}, {0, true, false}, {99999, true, false}, {100000, true, true}};
    for (const Case& c : cases) {
        finish_month(c.result);
        EXPECT_EQ(Missions::goal_reached(break_even, world, *state), c.even) << c.result;
        EXPECT_EQ(Missions::goal_reached(big_profit, world, *state), c.big) << c.result;
    }
    finish_month(-2500);
    EXPECT_EQ(Missions::goal_text(big_profit, &world, *state), "Profit -2,500 Ft/100,000 Ft");
}

TEST_F(MissionsTest, AccessGoalsFindTheDistrictByItsAreaName) {
    const MissionGoal& zuglo = goal_of("zuglo", 0);
    const MissionGoal& keleti = goal_of("tram", 1);
    // The first value meets the 40% target exactly; the second is shown as 40% after rounding but
    // falls short.
    world.districts = {{"Zugl\u00f3", 0.4}, {"Keleti lak\u00f3telep", 0.396}};
    EXPECT_TRUE(Missions::goal_reached(zuglo, world, *state));
    EXPECT_FALSE(Missions::goal_reached(keleti, world, *state));
    EXPECT_EQ(Missions::goal_text(keleti, &world, *state), "Access Keleti lak\u00f3telep 40%/40%");

    world.districts = {{"Zuglo", 0.9}};  // not the map's spelling
    EXPECT_EQ(Missions::goal_value(zuglo, world, *state), 0.0);
    EXPECT_EQ(Missions::goal_text(zuglo, &world, *state), "Access Zugl\u00f3 0%/40%");
}

TEST_F(MissionsTest, GoalTextsInTheGame) {
    state->passengers_delivered = 1234;
    // Net worth is the money less the debt: 700000 - 250000 = 450000.
    state->money = 700000;
    state->banking.add_legacy_loan(250000);
    // Three of the four lines have vehicles, two of them trams. The vehicle goals read the fleet
    // instead, which holds three vehicles with one bus, though the lines add up to four.
    world.lines = {{VehicleType::TRAM, 2},
                   {VehicleType::TRAM, 1},
                   {VehicleType::BUS, 1},
                   {VehicleType::BUS, 0}};
    world.fleet = {VehicleType::BUS, VehicleType::TRAM, VehicleType::TRAM};

    struct Case {
        MissionGoal goal;
        const char* text;
    };
    const Case cases[] = {
        {{Missions::GOAL_PASSENGERS, 2000.0, std::nullopt, {}}, "Passengers 1234/2000"},
        {{Missions::GOAL_LINES, 2.0, std::nullopt, {}}, "Lines 3/2"},
        {{Missions::GOAL_LINES, 1.0, VehicleType::TRAM, {}}, "Tram lines 2/1"},
        {{Missions::GOAL_VEHICLES, 12.0, std::nullopt, {}}, "Vehicles 3/12"},
        {{Missions::GOAL_VEHICLES, 6.0, VehicleType::BUS, {}}, "Buses 1/6"},
        {{Missions::GOAL_NET_WORTH, 500000.0, std::nullopt, {}}, "Net worth 450,000 Ft/500,000 Ft"},
        {{"unknown", 1.0, std::nullopt, {}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Missions::goal_text(c.goal, &world, *state), c.text) << c.goal.type;

    // An unknown goal type has the value 0.0 rather than none, so the check for "not reached"
    // below needs a target above 0.
    const MissionGoal unknown{"unknown", 0.0, std::nullopt, {}};
    EXPECT_EQ(Missions::goal_value(unknown, world, *state), 0.0);
    EXPECT_FALSE(
        Missions::goal_reached(MissionGoal{"unknown", 1.0, std::nullopt, {}}, world, *state));
}

TEST_F(MissionsTest, MissionPageShowsGoalsWithoutAWorld) {
    state->passengers_delivered = 999;  // the page shows the goal, not the running game
    // This month would give a profit of 5000 and a satisfaction of 90%. Without a world neither
    // may appear: counts and sums show 0, month figures show the dash.
    finish_month(5000, 0.9);
    const MissionRow& company = *Missions::find("company");
    EXPECT_EQ(Missions::goal_text(company.goals[0], nullptr, *state), "Net worth 0 Ft/500,000 Ft");
    EXPECT_EQ(Missions::goal_text(company.goals[1], nullptr, *state), "Vehicles 0/12");
    EXPECT_EQ(Missions::goal_text(company.goals[2], nullptr, *state), "Profit \u2013/100,000 Ft");
    const MissionRow& first = *Missions::find("first_line");
    EXPECT_EQ(Missions::goal_text(first.goals[0], nullptr, *state), "Passengers 0/300");
    EXPECT_EQ(Missions::goal_text(first.goals[2], nullptr, *state), "Satisfaction \u2013/80%");
}

TEST_F(MissionsTest, EveryGoalOfTheCampaignHasAText) {
    for (const MissionRow& row : Missions::LIST) {
        EXPECT_FALSE(row.vehicles.empty()) << row.id;
        // An unknown goal type yields an empty text, so a type in the table that goal_text does
        // not handle fails here.
        for (const MissionGoal& goal : row.goals)
            EXPECT_THAT(Missions::goal_text(goal, nullptr, *state),
                        ::testing::Not(::testing::IsEmpty()))
                << row.id << " " << goal.type;
    }
}

TEST_F(MissionsTest, EveryTextKeyIsTranslatedInBothLanguages) {
    for (const char* language : {"en.json", "hu.json"}) {
        Translation& t = Translation::current();
        // Emptying the table first means a key found below comes from the file just loaded, not
        // from SetUp or the previous language.
        t.clear();
        ASSERT_TRUE(t.load_file(std::filesystem::path(TEST_SOURCE_ASSET_DIR) / "i18n" / language))
            << language;
        for (const MissionRow& row : Missions::LIST) {
            EXPECT_TRUE(t.has(row.name)) << language << " " << row.name;
            EXPECT_TRUE(t.has(row.brief)) << language << " " << row.brief;
        }
        // These lists are checked in full, so a text is needed even for a vehicle type that no
        // mission asks for.
        for (std::string_view key : Missions::LINE_GOAL_KEYS)
            EXPECT_TRUE(t.has(key)) << language << " " << key;
        for (std::string_view key : Missions::VEHICLE_GOAL_KEYS)
            EXPECT_TRUE(t.has(key)) << language << " " << key;
        // Filled in, no directive left over: the arguments match the texts.
        for (const MissionRow& row : Missions::LIST)
            for (const MissionGoal& goal : row.goals) {
                // The fake world and the history are empty here, so the texts are filled with
                // zeros and dashes; only their form matters.
                const std::string text = Missions::goal_text(goal, &world, *state);
                // A key standing in for its missing text would show up as GOAL_, and a text with
                // more placeholders than arguments would keep a directive.
                EXPECT_EQ(text.find("GOAL_"), std::string::npos) << language << " " << text;
                EXPECT_EQ(text.find("%d"), std::string::npos) << language << " " << text;
                EXPECT_EQ(text.find("%s"), std::string::npos) << language << " " << text;
            }
    }
}

TEST_F(MissionsTest, AccessDistrictsAreAreaNamesOfTheMap) {
    const ReadResult map =
        read_text_file(std::filesystem::path(TEST_SOURCE_ASSET_DIR) / "maps" / "proto_city.json");
    ASSERT_EQ(map.status, ReadStatus::OK);
    for (const MissionRow& row : Missions::LIST) {
        for (const MissionGoal& goal : row.goals) {
            if (goal.type == Missions::GOAL_ACCESS) {
                // The map is searched as plain text. The quotes around the name make it match a
                // whole JSON string and not a part of a longer name.
                EXPECT_NE(map.text.find("\"" + std::string(goal.district) + "\""),
                          std::string::npos)
                    << goal.district;
            }
        }
    }
}
