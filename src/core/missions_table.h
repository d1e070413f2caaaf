#pragma once

// The campaign's mission ids in playing order. The profile unlocks missions by
// this order without needing the whole mission table and its goal rules.

#include <array>
#include <span>
#include <string_view>

inline std::span<const std::string_view> campaign_mission_ids() {
    static constexpr std::array<std::string_view, 5> ids = {"first_line", "zuglo", "trolley",
                                                            "tram", "company"};
    return ids;
}
