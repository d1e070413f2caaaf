#pragma once

// A vehicle's information rows: its line, what it is doing, condition, load,
// satisfaction, model figures, age and history. The information panel's
// vehicle sheet and the vehicle window show the same rows.

#include <string>
#include <string_view>
#include <vector>

class Bus;
class GameState;
class TransitNetwork;

class VehicleSheetRows {
public:
    VehicleSheetRows() = delete;

    // Without a network the rows still show; only the repair estimate needs it.
    static std::vector<std::string> rows(const Bus& bus, const TransitNetwork* network,
                                         const GameState& state);
    // What the vehicle is doing at this game minute, as shown text.
    static std::string status_text(const Bus& bus, double now_minutes, const GameState& state);
    static std::string_view energy_unit_key(std::string_view model_id);
};
