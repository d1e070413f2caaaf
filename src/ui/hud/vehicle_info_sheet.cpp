/*
 * Builds the panel sheet of one vehicle and sends its button clicks out as signals of the HUD. The
 * sheet holds the vehicle weakly and looks it up again at each use, so one that is sold or removed
 * simply stops answering. Building picks the buttons by whether the vehicle is a spare, and
 * refreshing then updates the title, the rows and the maintenance button. The other buttons keep
 * the state they were built with.
 */
#include "ui/hud/vehicle_info_sheet.h"

#include <QHBoxLayout>
#include <functional>

#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/hud/hud.h"
#include "ui/hud/sheet_format.h"
#include "ui/hud/sheet_frame.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/vehicle_art.h"
#include "ui/windows/fleet_view.h"
#include "ui/windows/fleet_widgets.h"

VehicleInfoSheet::VehicleInfoSheet(SheetContext context, std::weak_ptr<Bus> bus)
    : InfoSheet(context), _bus(std::move(bus)) {}

// The returned pointer does not keep the bus alive, so callers fetch it afresh for each use
// instead of storing it.
Bus* VehicleInfoSheet::_live() const { return network() != nullptr ? _bus.lock().get() : nullptr; }

bool VehicleInfoSheet::alive() const { return _live() != nullptr; }

// Click handlers go through here so that a click on a vehicle that has since gone does nothing.
void VehicleInfoSheet::_with_bus(const std::function<void(Bus&)>& deed) const {
    if (Bus* bus = _live()) deed(*bus);
}

void VehicleInfoSheet::build(SheetFrame& frame) {
    Bus* bus = _live();
    if (bus == nullptr) return;
    auto* art = new VehicleArt();
    art->set_model_id(bus->model_id);
    art->setFixedHeight(ART_HEIGHT);
    frame.add_widget(art);
    if (!bus->is_spare()) {
        _build_line_actions(frame, *bus);
    } else {
        _build_spare_actions(frame, *bus);
    }
    // The depot button comes last because a bus without a depot ends the build here, with its
    // other buttons already in place.
    const std::shared_ptr<Depot> held = bus->depot.lock();
    if (!held) return;
    // Held weakly by the click handler, so an open sheet does not keep a removed depot alive.
    std::weak_ptr<Depot> depot = network()->shared_depot(held.get());
    KitButton* home = frame.add_action(held->display_name(), "depot", [this, depot] {
        if (Depot* d = depot.lock().get()) hud().depot_info_requested.emit(d);
    });
    home->setObjectName("VehicleDepotButton");
}

// Both kinds of sheet call this, each with its own row. The button is remembered because refresh()
// switches it on and off.
void VehicleInfoSheet::_add_maintenance(SheetFrame& frame, QBoxLayout* row) {
    _maintenance = frame.add_action(
        tr("HUD_MAINTENANCE"), "wrench",
        [this] { _with_bus([this](Bus& b) { hud().vehicle_maintenance_pressed.emit(&b); }); },
        false, row);
    _maintenance->setObjectName("VehicleMaintenanceButton");
}

void VehicleInfoSheet::_build_line_actions(SheetFrame& frame, Bus& bus) {
    QHBoxLayout* row = frame.add_row();
    _add_maintenance(frame, row);
    KitButton* unassign = frame.add_action(
        tr("HUD_UNASSIGN"), "to_depot",
        [this] { _with_bus([this](Bus& b) { hud().vehicle_unassign_pressed.emit(&b); }); }, false,
        row);
    unassign->setObjectName("VehicleUnassignButton");
    // When the line is already gone, the sheet keeps the two buttons above and leaves out the link
    // to the line.
    const std::shared_ptr<TransitLine> held = bus.line.lock();
    if (!held) return;
    const TransitLine& line = *held;
    std::weak_ptr<TransitLine> weak = network()->shared_line(&line);
    // One lightened shade of the line's colour serves both icon and text, so the button reads as
    // belonging to that line.
    const RgbColor tint = SheetFormat::lightened(line.color, 0.35);
    KitButton* open = frame.add_action(line.display_name(), "", [this, weak] {
        if (std::shared_ptr<TransitLine> still = weak.lock())
            hud().line_info_requested.emit(still.get());
    });
    open->setObjectName("VehicleLineButton");
    open->setIcon(tinted_icon("line", tint));
    set_button_text_color(open, tint);
}

void VehicleInfoSheet::_build_spare_actions(SheetFrame& frame, Bus& bus) {
    // Whether it may be placed or sold is taken now; the controller checks again.
    const bool available = bus.is_available(state().game_minutes);
    QHBoxLayout* row = nullptr;
    // Offers lines of the vehicle's own type, capped at LINE_BUTTONS.
    for (TransitLine* line : lines_of_type(*network(), bus.type, LINE_BUTTONS)) {
        // Starts a row for the first button and again once a row holds two, so three lines give
        // rows of two and one. With no lines, no row is added.
        if (row == nullptr || row->count() == 2) row = frame.add_row();
        std::weak_ptr<TransitLine> weak = network()->shared_line(line);
        const RgbColor tint = SheetFormat::lightened(line->color, 0.35);
        KitButton* assign = frame.add_action(
            line->display_name(), "",
            [this, weak] {
                // Line and vehicle can each vanish before the click, so both are looked up then.
                // The line stays locked while the signal is sent.
                std::shared_ptr<TransitLine> target = weak.lock();
                if (!target) return;
                _with_bus([this, &target](Bus& b) {
                    hud().vehicle_assign_pressed.emit(&b, target.get());
                });
            },
            false, row);
        assign->setIcon(tinted_icon("to_line", tint));
        set_button_text_color(assign, tint);
        assign->setEnabled(available);
        _assign.push_back(assign);
    }
    QHBoxLayout* last = frame.add_row();
    _add_maintenance(frame, last);
    _sell = frame.add_action(
        state().format_money(VehicleModels::sell_price(bus.model_id)), "sell",
        [this] { _with_bus([this](Bus& b) { hud().vehicle_sell_pressed.emit(&b); }); }, true, last);
    _sell->setObjectName("VehicleSellButton");
    _sell->setToolTip(plain_tooltip(tr("HUD_SELL_VEHICLE")));
    // Selling follows the same availability as the assign buttons, and refresh() does not update
    // it.
    _sell->setEnabled(available);
}

bool VehicleInfoSheet::refresh(SheetFrame& frame) {
    Bus* bus = _live();
    // A vehicle that is gone leaves the title and rows as they were.
    if (bus == nullptr) return true;
    frame.set_title(bus->full_name(), SheetFormat::lightened(bus->body_color(), 0.35));
    frame.set_body(hud().vehicle_rows(*bus));
    // The button is null until build() has made it.
    if (_maintenance != nullptr) _maintenance->setEnabled(maintenance_allowed(*bus));
    return true;
}
