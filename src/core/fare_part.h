#pragma once

// The factors of the acceptable ticket price that the transit network works
// out once a game day; the game state multiplies them and saves them.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json_fields.h"

// In the order the network lists them and the ticket window shows them.
enum class FareFactor { ECONOMY, VEHICLES, STOPS, WAITING, FUEL };

inline constexpr std::array<FareFactor, 5> FARE_FACTORS = {FareFactor::ECONOMY,
                                                           FareFactor::VEHICLES, FareFactor::STOPS,
                                                           FareFactor::WAITING, FareFactor::FUEL};

// The factor's translation key, which is also its name in the save.
std::string_view fare_factor_key(FareFactor factor);
std::optional<FareFactor> fare_factor_of(std::string_view key);

struct FarePart {
    FareFactor factor = FareFactor::ECONOMY;
    double value = 1.0;  // above 1 raises the acceptable price, below 1 lowers it

    Json to_json() const;
    // None for a factor this game does not know or without a usable value (it
    // would zero the acceptable price); the value is held to the factor range.
    static std::optional<FarePart> from_json(const Json& entry);
    bool operator==(const FarePart&) const = default;
};
