#pragma once

// The campaign: five missions played in order, each with a deadline, the
// vehicle types it allows and three goals, and the rules that turn a goal into
// its current value, whether it is reached and its line of text. The first goal
// of a mission is the one that wins it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/vehicle_type.h"

class GameState;
class MissionWorld;

struct MissionGoal {
    std::string_view type;  // one of the GOAL_* types of Missions
    double target = 0.0;
    std::optional<VehicleType> vehicle;  // count only this type; none counts every type
    std::string_view district;           // area name of a map district ("access" goals)
};

struct MissionRow {
    std::string_view id;
    std::string_view name;   // translation key of the title
    std::string_view brief;  // translation key of the briefing
    // Time allowed, counted from the game start in January: the mission ends at
    // 00:00 on day 1 of month 1 + months.
    std::int64_t months = 0;
    std::int64_t difficulty = 1;              // index of DIFFICULTIES
    std::optional<std::int64_t> start_money;  // only where the mission overrides the difficulty's
    std::span<const VehicleType> vehicles;    // the vehicle types it allows
    std::array<MissionGoal, 3> goals;
};

class Missions {
public:
    static constexpr VehicleType BUS = VehicleType::BUS;
    static constexpr VehicleType TROLLEY = VehicleType::TROLLEY;
    static constexpr VehicleType TRAM = VehicleType::TRAM;
    static constexpr std::array<VehicleType, 3> ALL_VEHICLES = {BUS, TROLLEY, TRAM};

    static constexpr std::string_view GOAL_PASSENGERS = "passengers";
    static constexpr std::string_view GOAL_LINES = "lines";
    static constexpr std::string_view GOAL_VEHICLES = "vehicles";
    static constexpr std::string_view GOAL_SATISFACTION = "satisfaction";
    static constexpr std::string_view GOAL_ACCESS = "access";
    static constexpr std::string_view GOAL_NET_WORTH = "net_worth";
    static constexpr std::string_view GOAL_PROFIT = "profit";

    // Indexed by vehicle type.
    static constexpr std::array<std::string_view, 3> LINE_GOAL_KEYS = {
        "GOAL_LINES_BUS", "GOAL_LINES_TROLLEY", "GOAL_LINES_TRAM"};
    static constexpr std::array<std::string_view, 3> VEHICLE_GOAL_KEYS = {
        "GOAL_VEHICLES_BUS", "GOAL_VEHICLES_TROLLEY", "GOAL_VEHICLES_TRAM"};

    // Shown for a goal that has no value yet (an en dash).
    static constexpr std::string_view NO_VALUE_TEXT = "\u2013";

    // In campaign order.
    static const std::array<MissionRow, 5> LIST;

    // The mission with that id; nullptr when there is none.
    static const MissionRow* find(std::string_view mission_id);
    // True for an id that no mission has; otherwise whether the mission allows the type.
    static bool vehicle_allowed(std::string_view mission_id, VehicleType type);
    // In a campaign game the rule of its mission; in free play every type.
    static bool allowed_now(VehicleType type, const GameState& state);

    // The goal's current value; none when it cannot be measured yet (a month
    // figure before the first month end), which never reaches a target.
    static std::optional<double> goal_value(const MissionGoal& goal, const MissionWorld& world,
                                            const GameState& state);
    static bool goal_reached(const MissionGoal& goal, const MissionWorld& world,
                             const GameState& state);
    // The goal's line of text. Without a world (the main menu's mission page)
    // every value is 0, except the month figures, which have none.
    static std::string goal_text(const MissionGoal& goal, const MissionWorld* world,
                                 const GameState& state);
};
