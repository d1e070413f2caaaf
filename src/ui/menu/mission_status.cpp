/*
 * Counts reached and real goals of a mission, where a null mission simply has none.
 */
#include "ui/menu/mission_status.h"

#include <algorithm>

std::int64_t MissionStatus::achieved_count() const {
    return std::count(achieved.begin(), achieved.end(), true);
}

bool MissionStatus::has_goal(std::size_t index) const {
    // The order matters: the null and range tests protect the element access after them.
    return mission != nullptr && index < mission->goals.size() &&
           !mission->goals[index].type.empty();
}

std::int64_t MissionStatus::goal_count() const {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < achieved.size(); ++i) count += has_goal(i) ? 1 : 0;
    return count;
}
