#pragma once

// A campaign mission's progress as the screens show it. The mission tracker
// lives in the game layer above the screens, so the game hands its figures
// over in this record: the mission panel asks a source for a fresh one at
// each refresh, the result takes the one of its verdict.

#include <array>
#include <cstdint>
#include <functional>

#include "core/missions.h"

struct MissionStatus {
    const MissionRow* mission = nullptr;
    std::array<bool, 3> achieved{};
    std::int64_t stars = 0;  // 0 until the first goal is reached
    bool finished = false;
    double deadline_minutes = 0.0;
    double minutes_left = 0.0;

    std::int64_t achieved_count() const;
    // The goals the mission really has (a goal without a type is none).
    std::int64_t goal_count() const;
    bool has_goal(std::size_t index) const;
};

// Reads the tracker now; an empty source means the game has no mission.
using MissionStatusSource = std::function<MissionStatus()>;
