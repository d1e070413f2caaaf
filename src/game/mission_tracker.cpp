/*
 * Turns the hourly test into lasting flags, stars and signals. A check first latches goals, then
 * rewards the first one, then decides whether the mission ends; fail goes straight to the end. The
 * achieved flags are the source of the star count, while won and finished keep their announcements
 * from being repeated.
 */
#include "game/mission_tracker.h"

#include <algorithm>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/mission_world.h"
#include "core/profile.h"

MissionTracker::MissionTracker(const MissionRow* mission_row, const GameState& state,
                               Profile& profile)
    : mission(mission_row),
      deadline_minutes(deadline_for(mission_row ? mission_row->months : 0)),
      _state(state),
      _profile(profile) {}

// The sum is not folded into years here, so minutes_at_date can be handed a month above 12.
double MissionTracker::deadline_for(std::int64_t months) {
    return GameState::minutes_at_date(Balance::START_YEAR, Balance::START_MONTH + months);
}

std::string_view MissionTracker::id() const { return mission ? mission->id : std::string_view(); }

std::span<const MissionGoal> MissionTracker::goals() const {
    if (!mission) return {};
    return mission->goals;
}

std::int64_t MissionTracker::achieved_count() const {
    return std::count(achieved.begin(), achieved.end(), true);
}

// Goals reached before the first one count later: with only the second and third reached this
// gives 0, and the first then lifts it to 3 at once.
std::int64_t MissionTracker::stars() const { return achieved[0] ? achieved_count() : 0; }

double MissionTracker::minutes_left() const {
    return std::max(deadline_minutes - _state.game_minutes, 0.0);
}

void MissionTracker::check(const MissionWorld& world) {
    if (finished || !mission) return;
    _latch_reached_goals(world);
    // Latching comes before the deadline test, so a goal met in the very check that ends the
    // mission still earns its star. The reward step runs again in later checks, which records
    // stars gained after the win.
    if (achieved[0]) _reward_first_goal();
    if (_all_goals_reached() || _state.game_minutes >= deadline_minutes) _finish();
}

void MissionTracker::fail() {
    if (finished) return;
    _finish();
}

void MissionTracker::_latch_reached_goals(const MissionWorld& world) {
    const std::span<const MissionGoal> list = goals();
    // A mission with fewer than three goals leaves the spare flags unset, so it runs until the
    // deadline or fail.
    for (std::size_t i = 0; i < GOAL_COUNT && i < list.size(); ++i) {
        if (achieved[i] || !Missions::goal_reached(list[i], world, _state)) continue;
        achieved[i] = true;
        goal_completed.emit(static_cast<std::int64_t>(i));
    }
}

void MissionTracker::_reward_first_goal() {
    _profile.record_stars(id(), stars());
    if (won) return;
    won = true;
    // With every goal reached the mission ends in this same test, and the
    // result for the end is the only one the player needs to see.
    if (!_all_goals_reached()) mission_won.emit(stars());
}

bool MissionTracker::_all_goals_reached() const {
    return std::all_of(achieved.begin(), achieved.end(), [](bool flag) { return flag; });
}

void MissionTracker::_finish() {
    // Set before the signal, so a listener that calls check or fail returns at once.
    finished = true;
    if (achieved[0]) _profile.record_stars(id(), stars());
    mission_over.emit(stars());
}

Json MissionTracker::to_dict() const {
    Json flags = Json::array();
    for (bool flag : achieved) flags.push_back(flag);
    Json data = Json::object();
    data["id"] = std::string(id());
    data["achieved"] = std::move(flags);
    data["won"] = won;
    data["finished"] = finished;
    return data;
}

// Raises no signals. Missing or non-boolean flags count as not reached: [true, 1] restores true,
// false, false. The saved id is not compared, so the caller must pair the data with the right
// mission.
void MissionTracker::apply_dict(const Json& data) {
    achieved.fill(false);
    if (const Json* flags = read_list(data, "achieved")) {
        const std::size_t count = std::min(flags->size(), GOAL_COUNT);
        for (std::size_t i = 0; i < count; ++i) {
            const Json& flag = (*flags)[i];
            achieved[i] = flag.is_boolean() && flag.get<bool>();
        }
    }
    won = read_bool(data, "won", false);
    finished = read_bool(data, "finished", false);
}
