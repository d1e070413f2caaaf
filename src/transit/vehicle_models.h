#pragma once

// The one door to the vehicle catalogue: for a model id, its row, type, name,
// price and payment, running and repair costs, energy, resale and book value,
// and whether a seasonal special can be bought on a day. Seasons follow the
// real calendar of the device, not the game clock: the Christmas bus is on sale
// in the player's December whatever month the game is in.
//
// An id that is not in the catalogue answers as "bus_solo" everywhere; only
// exists() tells the two apart, so loaders can swap such an id for a default.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/vehicle_type.h"
#include "platform/calendar.h"

class GameState;

class VehicleModels {
public:
    static constexpr std::string_view FALLBACK_MODEL = "bus_solo";
    static constexpr std::string_view CURRENCY_MONEY = "money";
    static constexpr std::string_view CURRENCY_GOLD = "gold";
    static constexpr std::string_view CURRENCY_DIAMONDS = "diamonds";
    static constexpr std::string_view SEASON_EASTER = "easter";

    // A calendar day of some year.
    struct MonthDay {
        int month = 1;
        int day = 1;
        bool operator==(const MonthDay&) const = default;
    };

    VehicleModels() = delete;

    static bool exists(std::string_view id);
    static const Balance::VehicleModelRow& info(std::string_view id);
    static VehicleType type_of(std::string_view id);
    static std::string_view default_for(VehicleType type);
    // Every model of the type, specials included, in catalogue order.
    static std::vector<std::string_view> models_for(VehicleType type);
    static std::string display_name(std::string_view id);
    static bool is_special(std::string_view id);

    // Whether the model can be bought on the device's date given; only year,
    // month and day are read.
    static bool available_on(std::string_view id, const DateTime& date);

    static std::string price_text(std::string_view id, const GameState& state);
    static bool can_afford(std::string_view id, const GameState& state);
    // Takes the price in the model's currency; false, with nothing taken, when short.
    static bool pay(std::string_view id, GameState& state);

    // Running cost per game day in money at today's energy price.
    static std::int64_t operating(std::string_view id, const GameState& state);
    static std::string_view energy_of(std::string_view id);
    static std::int64_t consumption(std::string_view id);
    // Money cost of a repair from condition 0.
    static std::int64_t repair(std::string_view id, const GameState& state);
    static std::int64_t sell_price(std::string_view id);
    // Book value of a new vehicle in money; the company value starts from it.
    static std::int64_t money_value(std::string_view id);

    // Calendar helpers of the seasons.
    // Easter Sunday of a Gregorian year.
    static MonthDay easter_sunday(std::int64_t year);
    // Day-of-year index, January 1 being 0; a day past the month's end counts as its last day.
    static int day_of_year(std::int64_t year, int month, int day);

private:
    static bool _in_season(std::string_view season, const DateTime& date);
    static bool _pays_money(const Balance::VehicleModelRow& row);
};
