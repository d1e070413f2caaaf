#pragma once

// What the fleet windows (depot vehicles, vehicle picker, vehicle sheet,
// vehicle shop) show, worked out without any widget: counts, colours, sorts,
// filters, change keys and purchase refusals.
//
// Vehicles, depots and lines can vanish while a window shows them (sold,
// demolished, deleted). The windows keep weak handles and lock them before
// every use, never a bare pointer from an earlier frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/calendar.h"
#include "view/city_palette.h"

class Bus;
class Depot;
class GameState;
class TransitLine;
class TransitNetwork;

// ---- Depot vehicles ----

struct FleetBreakdown {
    std::int64_t total = 0;
    std::int64_t on_line = 0;
    std::int64_t repair = 0;
    std::int64_t spare = 0;
};

FleetBreakdown fleet_breakdown(const std::vector<Bus*>& vehicles);
// The depot's vehicles of the type, in the depot's own order.
std::vector<Bus*> vehicles_of_type(const Depot& depot, VehicleType type);
RgbColor vehicle_state_color(const Bus& bus);
// Case-insensitive order in which runs of digits compare as numbers, so that
// "B2" comes before "B10"; works on characters, not bytes.
bool natural_less(std::string_view a, std::string_view b);

// The depot's types in the fixed order bus, trolley-bus, tram.
std::vector<VehicleType> accepted_types(const Depot& depot);
// The first accepted type the depot holds a vehicle of, else the first accepted one.
VehicleType opening_type(const Depot& depot);

// The vehicles a depot window shows for its filters.
std::vector<Bus*> filtered_vehicles(const Depot& depot, VehicleType type, const TransitLine* line,
                                    bool spare_only);
// The distinct lines of the depot's vehicles of the type, by short name.
std::vector<TransitLine*> served_lines(const Depot& depot, VehicleType type);
std::string tiles_key(const std::vector<Bus*>& vehicles);
std::string filter_key(VehicleType type, bool spare_only, const TransitLine* line,
                       const std::vector<TransitLine*>& served);

// ---- Vehicle picker ----

std::vector<Bus*> picker_candidates(const TransitNetwork& network, const TransitLine& line,
                                    bool add_mode);
// The mode and, per vehicle, what its row shows (the depot too: a spare that
// moved to another depot must show the new name).
std::string picker_key(std::string_view mode, const std::vector<Bus*>& vehicles);
// Whether a row's vehicle may still be offered for the choice the row stood for.
bool still_pickable(const Bus& bus, const TransitLine& line, bool add_mode, double now_minutes);

// ---- Vehicle sheet ----

std::string sheet_actions_key(const Bus& bus, double now_minutes);
bool maintenance_allowed(const Bus& bus);
// The first `limit` lines of the network of the type, in the network's order.
std::vector<TransitLine*> lines_of_type(const TransitNetwork& network, VehicleType type,
                                        std::size_t limit);

// ---- Vehicle shop ----

struct ShopModels {
    std::vector<std::string> shown;  // catalogue order
    bool specials_hint = false;      // the type has specials, none on sale today
};
ShopModels shop_models(VehicleType type, const DateTime& today);
// The refusal a card shows ("" for none): the mission lock first, then the network's check.
std::string card_problem(const TransitNetwork* network, const Depot* depot, std::string_view model,
                         bool type_allowed);
