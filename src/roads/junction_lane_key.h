#pragma once

// Where a node keeps a junction lane: a connector by its two lanes, a tram
// reversal arc by its two lanes and its run in whole pixels.

#include <compare>
#include <cstdint>
#include <string>

struct JunctionLaneKey {
    bool reversal = false;
    int from_lane = 0;
    int to_lane = 0;
    std::int64_t run = 0;  // reversal arcs only

    static JunctionLaneKey connector(int from_lane, int to_lane) {
        return {false, from_lane, to_lane, 0};
    }
    static JunctionLaneKey arc(int from_lane, int to_lane, std::int64_t run) {
        return {true, from_lane, to_lane, run};
    }

    auto operator<=>(const JunctionLaneKey&) const = default;
    // "from:to" for a connector, "rfrom:to:run" for a reversal arc.
    std::string text() const;
};
