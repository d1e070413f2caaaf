/*
 * Turns a vehicle's current state into translated lines of text, in a fixed order, for whoever
 * shows them. The status line is the one with real choices: it depends on the vehicle's status,
 * its depot's repair estimate and the game minute. Nothing is stored between calls, so a caller
 * asks again to see changes.
 */
#include "ui/hud/vehicle_sheet_rows.h"

#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/transit_line.h"
#include "transit/vehicle_models.h"
#include "ui/hud/sheet_format.h"

std::string_view VehicleSheetRows::energy_unit_key(std::string_view model_id) {
    const std::string_view kind = VehicleModels::energy_of(model_id);
    for (const Balance::EnergyTypeRow& row : Balance::ENERGY_TYPES)
        if (row.id == kind) return row.unit;
    // An energy kind missing from the table falls back to the first row's unit, so the table must
    // not be empty.
    return Balance::ENERGY_TYPES.front().unit;
}

std::string VehicleSheetRows::status_text(const Bus& bus, double now, const GameState& state) {
    switch (bus.status) {
        case Bus::RUNNING:
            return tr("STATUS_RUNNING");
        case Bus::BROKEN:
            return tr("STATUS_BROKEN");
        case Bus::REPAIR: {
            // The estimate comes through the bus's own depot link; without a depot the bus is
            // shown as waiting for repair.
            const auto home = bus.depot.lock();
            if (!home) return tr("STATUS_REPAIR_WAIT");
            const double left = home->repair_minutes_left(&bus, now);
            // No mechanic at work gives no estimate at all.
            if (left < 0.0 || !std::isfinite(left)) return tr("STATUS_REPAIR_WAIT");
            return trf("STATUS_REPAIR", state.format_duration(left));
        }
        case Bus::PARKED:
            break;
    }
    // A parked vehicle is still on its way until busy_until has passed. With busy_until at 500, a
    // bus on a line reads as heading to it at minute 480 and as waiting from minute 500 on.
    if (bus.busy_until > now) return tr(!bus.is_spare() ? "STATUS_TO_LINE" : "STATUS_TO_DEPOT");
    return tr(!bus.is_spare() ? "STATUS_WAITING" : "STATUS_SPARE");
}

std::vector<std::string> VehicleSheetRows::rows(const Bus& bus, const TransitNetwork*,
                                                const GameState& state) {
    const Balance::VehicleModelRow& model = bus.model();
    std::vector<std::string> out;
    const auto line = bus.line.lock();
    // A line that no longer exists gives the same text as having none.
    out.push_back(line ? trf("INFO_VEHICLE_LINE", line->display_name()) : tr("INFO_VEHICLE_SPARE"));
    out.push_back(trf("INFO_VEHICLE_STATUS", status_text(bus, state.game_minutes, state)));
    out.push_back(trf("INFO_CONDITION", SheetFormat::percent(bus.condition)));
    out.push_back(trf("INFO_VEHICLE_PASSENGERS", bus.passenger_count(), bus.capacity()));
    out.push_back(trf("INFO_VEHICLE_SATISFACTION", SheetFormat::percent(bus.satisfaction)));
    // Comfort is stored as a share, so 0.85 is shown as 85.
    out.push_back(trf("INFO_VEHICLE_MODEL", model.capacity,
                      static_cast<std::int64_t>(std::lround(model.comfort * 100.0))));
    out.push_back(trf("INFO_VEHICLE_CONSUMPTION", VehicleModels::consumption(bus.model_id),
                      tr(energy_unit_key(bus.model_id)),
                      state.format_money(VehicleModels::operating(bus.model_id, state))));
    out.push_back(trf("INFO_VEHICLE_AGE", bus.age_days(state.get_days_elapsed())));
    out.push_back(trf("INFO_VEHICLE_HISTORY", bus.breakdowns, bus.repairs));
    // Added last, so an ordinary vehicle's list is one row shorter and the other rows keep their
    // places.
    if (VehicleModels::is_special(bus.model_id)) out.push_back(tr("INFO_VEHICLE_SPECIAL"));
    return out;
}
