#pragma once

// Follows one campaign mission through a game: tests its three goals once per
// game hour, latches each goal the first time it is reached, tells when the
// mission is won (its first goal) and when it is over (every goal, the
// deadline or bankruptcy), keeps the best stars in the player's profile and
// saves its progress as the "mission" section of a save game.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/missions.h"
#include "platform/json_fields.h"
#include "platform/signal.h"

class GameState;
class MissionWorld;
class Profile;

class MissionTracker {
public:
    static constexpr std::size_t GOAL_COUNT = 3;

    Signal<std::int64_t> goal_completed;  // goal index, 0 to 2
    Signal<std::int64_t> mission_won;     // stars
    Signal<std::int64_t> mission_over;    // stars

    const MissionRow* mission = nullptr;  // none for a tracker made without a mission
    std::array<bool, GOAL_COUNT> achieved{};
    double deadline_minutes = 0.0;  // the game minute at which time runs out
    bool won = false;
    bool finished = false;

    // The game state gives the clock and what the goals read of the company;
    // the profile keeps the stars. Both outlive every game scene.
    MissionTracker(const MissionRow* mission_row, const GameState& state, Profile& profile);
    MissionTracker(const MissionTracker&) = delete;
    MissionTracker& operator=(const MissionTracker&) = delete;

    // 00:00 on day 1 of the month `months` months after the start month.
    static double deadline_for(std::int64_t months);

    std::string_view id() const;
    std::span<const MissionGoal> goals() const;
    // 0 until the first goal is reached, then the number of goals reached.
    std::int64_t stars() const;
    std::int64_t achieved_count() const;
    double minutes_left() const;

    // The hourly goal test, against what the player has built.
    void check(const MissionWorld& world);
    // Ends the mission now (bankruptcy); nothing when it is already over.
    void fail();

    Json to_dict() const;
    void apply_dict(const Json& data);

private:
    const GameState& _state;
    Profile& _profile;

    void _latch_reached_goals(const MissionWorld& world);
    void _reward_first_goal();
    bool _all_goals_reached() const;
    void _finish();
};
