#pragma once

// The mean energy prices of one closed month, for the finance window's charts.

#include <array>
#include <cstdint>
#include <optional>

#include "core/balance.h"
#include "platform/json_fields.h"

struct EnergyMonth {
    static constexpr std::size_t KIND_COUNT = Balance::ENERGY_TYPES.size();

    std::int64_t year = 0;
    std::int64_t month = 1;  // 1 ... 12
    // By the kind's row in Balance::ENERGY_TYPES; none where a save lacked the price.
    std::array<std::optional<double>, KIND_COUNT> prices{};

    Json to_json() const;
    static EnergyMonth from_json(const Json& entry);
    bool operator==(const EnergyMonth&) const = default;
};
