/*
 * Holds the campaign's table of missions and measures their goals against the running game. A
 * goal's type string decides where its value comes from: the game state for passengers, money and
 * month figures, the mission world for lines, vehicles and district access. goal_reached and
 * goal_text both go through goal_value, so the check and the displayed line rest on the same
 * measurement. A value may be absent, which is kept distinct from 0. Nothing is stored between
 * calls, so a goal that was reached can stop being reached when the figures fall.
 */
#include "core/missions.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/mission_world.h"
#include "platform/number_rules.h"
#include "platform/text_format.h"
#include "platform/translation.h"

// The mission rows only hold spans over these arrays, so the arrays need static storage to outlive
// the table.
static constexpr VehicleType BUSES_ONLY[] = {VehicleType::BUS};
static constexpr VehicleType BUSES_AND_TROLLEYS[] = {VehicleType::BUS, VehicleType::TROLLEY};
static constexpr VehicleType EVERY_TYPE[] = {VehicleType::BUS, VehicleType::TROLLEY,
                                             VehicleType::TRAM};

// The district names must match the area names of the map's zones byte for byte.
const std::array<MissionRow, 5> Missions::LIST = {{
    {"first_line",
     "MISSION_FIRST_LINE",
     "MISSION_FIRST_LINE_BRIEF",
     2,
     Balance::DIFFICULTY_NORMAL,
     std::nullopt,
     BUSES_ONLY,
     {{{GOAL_PASSENGERS, 300.0, std::nullopt, {}},
       {GOAL_LINES, 2.0, std::nullopt, {}},
       {GOAL_SATISFACTION, 0.8, std::nullopt, {}}}}},
    {"zuglo",
     "MISSION_ZUGLO",
     "MISSION_ZUGLO_BRIEF",
     3,
     Balance::DIFFICULTY_NORMAL,
     std::nullopt,
     BUSES_ONLY,
     {{{GOAL_ACCESS, 0.4, std::nullopt, "Zugl\u00f3"},
       {GOAL_PASSENGERS, 2000.0, std::nullopt, {}},
       {GOAL_PROFIT, 0.0, std::nullopt, {}}}}},
    {"trolley",
     "MISSION_TROLLEY",
     "MISSION_TROLLEY_BRIEF",
     3,
     Balance::DIFFICULTY_NORMAL,
     std::nullopt,
     BUSES_AND_TROLLEYS,
     {{{GOAL_LINES, 1.0, VehicleType::TROLLEY, {}},
       {GOAL_VEHICLES, 6.0, std::nullopt, {}},
       {GOAL_SATISFACTION, 0.8, std::nullopt, {}}}}},
    {"tram",
     "MISSION_TRAM",
     "MISSION_TRAM_BRIEF",
     4,
     Balance::DIFFICULTY_NORMAL,
     900000,
     EVERY_TYPE,
     {{{GOAL_LINES, 1.0, VehicleType::TRAM, {}},
       {GOAL_ACCESS, 0.4, std::nullopt, "Keleti lak\u00f3telep"},
       {GOAL_PASSENGERS, 5000.0, std::nullopt, {}}}}},
    {"company",
     "MISSION_COMPANY",
     "MISSION_COMPANY_BRIEF",
     6,
     Balance::DIFFICULTY_NORMAL,
     std::nullopt,
     EVERY_TYPE,
     {{{GOAL_NET_WORTH, 500000.0, std::nullopt, {}},
       {GOAL_VEHICLES, 12.0, std::nullopt, {}},
       {GOAL_PROFIT, 100000.0, std::nullopt, {}}}}},
}};

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed.
const MissionRow* Missions::find(std::string_view mission_id) {
    for (const MissionRow& row : LIST)
        if (row.id == mission_id) return &row;
    return nullptr;
}

bool Missions::vehicle_allowed(std::string_view mission_id, VehicleType type) {
    const MissionRow* row = find(mission_id);
    if (!row) return true;
    return std::find(row->vehicles.begin(), row->vehicles.end(), type) != row->vehicles.end();
}

bool Missions::allowed_now(VehicleType type, const GameState& state) {
    // The mission id counts only in campaign mode; in any other mode an id left in the state
    // restricts nothing.
    if (state.mode != "campaign") return true;
    return vehicle_allowed(state.mission_id, type);
}

// The month figures come from the last finished month, so a new game has none
// until its first month end.
static const MonthRecord* last_finished_month(const GameState& state) {
    // History is kept oldest first, so the back is the latest finished month. The pointer is
    // borrowed from the record held there and shouldn't be kept beyond the call, since a load
    // clears the history.
    if (state.history.empty()) return nullptr;
    return state.history.back().get();
}

static std::optional<double> last_month_satisfaction(const GameState& state) {
    const MonthRecord* month = last_finished_month(state);
    if (!month) return std::nullopt;
    const double mean = month->average_satisfaction();
    if (mean < 0.0) return std::nullopt;  // a month without a single sample
    return mean;
}

static std::optional<double> last_month_profit(const GameState& state) {
    const MonthRecord* month = last_finished_month(state);
    // No value rather than 0 matters here: the "zuglo" mission asks for a profit of at least 0, so
    // a 0 would count as reached before the first month had ended.
    if (!month) return std::nullopt;
    return static_cast<double>(month->result());
}

std::optional<double> Missions::goal_value(const MissionGoal& goal, const MissionWorld& world,
                                           const GameState& state) {
    // Counts over the whole game, unlike the satisfaction and profit goals, which look at one
    // month.
    if (goal.type == GOAL_PASSENGERS) return static_cast<double>(state.passengers_delivered);
    if (goal.type == GOAL_LINES)
        return static_cast<double>(world.lines_with_vehicles(goal.vehicle));
    if (goal.type == GOAL_VEHICLES) return static_cast<double>(world.vehicle_count(goal.vehicle));
    if (goal.type == GOAL_SATISFACTION) return last_month_satisfaction(state);
    if (goal.type == GOAL_ACCESS) return world.district_access(goal.district);
    // Each side is converted before the subtraction, so extreme amounts can't overflow the 64-bit
    // integers.
    if (goal.type == GOAL_NET_WORTH)
        return static_cast<double>(state.money) - static_cast<double>(state.loan());
    if (goal.type == GOAL_PROFIT) return last_month_profit(state);
    return 0.0;
}

bool Missions::goal_reached(const MissionGoal& goal, const MissionWorld& world,
                            const GameState& state) {
    const std::optional<double> value = goal_value(goal, world, state);
    // A missing value never reaches a target, not even one of 0 or below. The comparison uses the
    // unrounded value, so a satisfaction of 0.796 doesn't meet a target of 0.8; meeting the target
    // exactly is enough.
    return value.has_value() && *value >= goal.target;
}

// Picks the text key for a goal limited to one vehicle type. The enum's number is the index, so
// the key arrays must follow the order of VehicleType. A goal without a type, or with a number
// outside the array, gets the plain key.
static std::string_view typed_key(std::string_view plain_key,
                                  const std::array<std::string_view, 3>& keys,
                                  std::optional<VehicleType> type) {
    if (!type) return plain_key;
    const auto index = static_cast<std::size_t>(*type);
    return index < keys.size() ? keys[index] : plain_key;
}

// Turns a share into whole percent: 0.4 gives 40.
static std::int64_t percent(double fraction) { return round_half_away(fraction * 100.0); }

std::string Missions::goal_text(const MissionGoal& goal, const MissionWorld* world,
                                const GameState& state) {
    std::optional<double> value;
    if (world) {
        // goal_value needs a world reference even for goals that read only the state, so without a
        // world it isn't called for any goal.
        value = goal_value(goal, *world, state);
    } else if (goal.type != GOAL_PROFIT && goal.type != GOAL_SATISFACTION) {
        value = 0.0;
    }
    // The 0 for a missing value is only a filler; the satisfaction and profit branches test the
    // optional itself before showing a number.
    const std::int64_t whole_value = value ? round_half_away(*value) : 0;
    const std::int64_t whole_target = round_half_away(goal.target);

    if (goal.type == GOAL_PASSENGERS) return trf("GOAL_PASSENGERS", whole_value, whole_target);
    if (goal.type == GOAL_LINES)
        return trf(typed_key("GOAL_LINES", LINE_GOAL_KEYS, goal.vehicle), whole_value,
                   whole_target);
    if (goal.type == GOAL_VEHICLES)
        return trf(typed_key("GOAL_VEHICLES", VEHICLE_GOAL_KEYS, goal.vehicle), whole_value,
                   whole_target);
    if (goal.type == GOAL_SATISFACTION) {
        // Passed as text because it can be either a percentage or the dash.
        const std::string shown =
            value ? int_text(percent(*value)) + "%" : std::string(NO_VALUE_TEXT);
        return trf("GOAL_SATISFACTION", shown, percent(goal.target));
    }
    // Takes the raw value and not whole_value: rounding a share between 0 and 1 first would turn
    // 0.4 into 0 and show 0% instead of 40%.
    if (goal.type == GOAL_ACCESS)
        return trf("GOAL_ACCESS", goal.district, percent(value.value_or(0.0)),
                   percent(goal.target));
    if (goal.type == GOAL_NET_WORTH)
        return trf("GOAL_NET_WORTH", state.format_money(whole_value),
                   state.format_money(whole_target));
    if (goal.type == GOAL_PROFIT) {
        // A loss or a profit of exactly 0 is still shown as money; only a missing month gives the
        // dash.
        const std::string shown =
            value ? state.format_money(whole_value) : std::string(NO_VALUE_TEXT);
        return trf("GOAL_PROFIT", shown, state.format_money(whole_target));
    }
    // An unknown goal type gives an empty line, matching the 0 that goal_value returns for it.
    return {};
}
