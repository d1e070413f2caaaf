#pragma once

#include <cstdint>

#include "platform/json_fields.h"

// The mean satisfaction of one game week, dated by its last day; the game
// state keeps half a year of them for the satisfaction chart.
struct SatisfactionWeek {
    std::int64_t day = 0;
    double value = 0.0;

    Json to_json() const;
    static SatisfactionWeek from_json(const Json& entry);
    bool operator==(const SatisfactionWeek&) const = default;
};
