/*
 * Fills an info panel for one transit line and keeps its figures current. build() creates the
 * buttons and stores the three that change later; refresh() then writes the title, the text rows,
 * the button counts and the spacing state, so build() has to run first. The line is held weakly
 * and looked up again at each use, because it may be gone while the panel still stands. The button
 * handlers change nothing on the line themselves: they open the vehicle picker or emit signals of
 * the HUD.
 */
#include "ui/hud/line_sheet.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <array>
#include <functional>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/hud/sheet_format.h"
#include "ui/hud/sheet_frame.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/vehicle_picker.h"

namespace {

// The three tables are indexed by the numeric value of VehicleType, so they must keep the same
// order and each needs an entry for every type.
constexpr std::array<const char*, 3> ADD_ICONS = {"bus_add", "trolley_add", "tram_add"};
constexpr std::array<const char*, 3> REMOVE_ICONS = {"bus_remove", "trolley_remove", "tram_remove"};
constexpr std::array<const char*, 3> TYPE_NAMES = {"VEHICLE_BUS", "VEHICLE_TROLLEY",
                                                   "VEHICLE_TRAM"};

std::size_t type_index(VehicleType type) { return static_cast<std::size_t>(type); }

}  // namespace

LineSheet::LineSheet(SheetContext context, std::weak_ptr<TransitLine> line)
    : InfoSheet(context), _line(std::move(line)) {}

// Null when there is no network or the line has expired. The shared pointer from lock() ends with
// this call, so nothing here keeps the line alive: use the result at once and never store it.
TransitLine* LineSheet::_live() const {
    return network() != nullptr ? _line.lock().get() : nullptr;
}

bool LineSheet::alive() const { return _live() != nullptr; }

// Button handlers go through here so that the line is looked up when the button is pressed, not
// when it was built; a press after the line is gone does nothing.
void LineSheet::_with_line(const std::function<void(TransitLine&)>& deed) const {
    if (TransitLine* line = _live()) deed(*line);
}

std::string LineSheet::fleet_text(const std::vector<Bus*>& vehicles) {
    const auto counts = TransitNetwork::fleet_counts(vehicles);
    std::vector<std::string> parts;
    // An empty fleet has no average condition to show, so the part is left out.
    if (!vehicles.empty())
        parts.push_back(trf("FLEET_CONDITION",
                            SheetFormat::percent(TransitNetwork::average_condition_of(vehicles))));
    const std::pair<Bus::Status, const char*> shown[] = {{Bus::BROKEN, "FLEET_BROKEN"},
                                                         {Bus::REPAIR, "FLEET_REPAIR"},
                                                         {Bus::PARKED, "FLEET_PARKED"}};
    for (const auto& [status, key] : shown)
        if (counts[status] > 0) parts.push_back(trf(key, counts[status]));
    std::string text = trf("INFO_BUSES", static_cast<std::int64_t>(vehicles.size()));
    // Without parts the count stands alone, with no empty brackets after it.
    if (parts.empty()) return text;
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return text + " (" + joined + ")";
}

std::string LineSheet::depot_text(const TransitLine& line, const TransitNetwork& network,
                                  const GameState& state) {
    // The depot of the first vehicle whose depot still exists wins; the shared pointer keeps that
    // depot alive while the text is made. Only when no vehicle has one is the network asked which
    // depot would serve the line.
    std::shared_ptr<const Depot> home;
    for (const Bus* bus : network.line_vehicles(line)) {
        if ((home = bus->depot.lock())) break;
    }
    const Depot* depot = home ? home.get() : network.depot_for(line);
    if (depot != nullptr)
        return trf("INFO_DEPOT", depot->display_name(),
                   state.format_money(depot->deadhead_cost_per_day(line, state.cost_multiplier())));
    // From here on no depot was found. A tram line gets a more exact reason: a tram depot exists
    // somewhere but is not linked to this line, or there is none at all.
    if (line.vehicle_type != VehicleType::TRAM) return tr("INFO_NO_DEPOT");
    for (const auto& d : network.depots())
        if (d->kind == DepotKind::TRAM_DEPOT) return tr("INFO_TRAM_DEPOT_NOT_LINKED");
    return tr("INFO_NO_TRAM_DEPOT");
}

// The order of the pushes is the order of the rows on the panel. The reversal row appears only for
// a line that has reversal points, so later rows have no fixed index.
std::vector<std::string> LineSheet::rows(const TransitLine& line, const TransitNetwork& network,
                                         const GameState& state) {
    const std::vector<Stop*> stops = network.line_stops(line);
    std::vector<std::string> out;
    out.push_back(trf("INFO_TYPE_STOPS", tr(TYPE_NAMES[type_index(line.vehicle_type)]),
                      static_cast<std::int64_t>(stops.size())));
    out.push_back(fleet_text(network.line_vehicles(line)));
    out.push_back(depot_text(line, network, state));
    if (!line.reversal_points().empty())
        out.push_back(trf("INFO_REVERSALS",
                          static_cast<std::int64_t>(line.reversal_points().size()),
                          static_cast<std::int64_t>(std::lround(Balance::TRAM_REVERSE_MINUTES))));
    out.push_back(trf("INFO_SATISFACTION",
                      SheetFormat::percent(TransitNetwork::average_satisfaction(stops))));
    // Sums the people waiting at all stops of the line: stops with 3, 0 and 4 waiting give 7.
    std::int64_t waiting = 0;
    for (const Stop* stop : stops) waiting += stop->waiting_total();
    out.push_back(trf("INFO_WAITING", waiting));
    out.push_back(trf("INFO_CARRIED", line.passengers_carried));
    out.push_back(trf("INFO_INCOME", state.format_money(line.income)));
    out.push_back(trf("INFO_RUNNING_COST", state.format_money(network.line_daily_cost(line))));
    return out;
}

// With the line gone this returns before any button exists and the stored pointers stay as they
// were; refresh() makes the same check before it touches them.
void LineSheet::build(SheetFrame& frame) {
    TransitLine* line = _live();
    if (line == nullptr) return;
    frame.show_rename(true);
    const std::size_t type = type_index(line->vehicle_type);
    QHBoxLayout* fleet = frame.add_row();
    // The add and remove buttons start without text, because their captions carry counts that
    // refresh() fills in.
    _add = frame.add_action(
        "", ADD_ICONS[type],
        [this] {
            _with_line(
                [this](TransitLine& l) { hud().open_vehicle_picker(&l, VehiclePicker::MODE_ADD); });
        },
        false, fleet);
    _add->setObjectName("LineAddVehicles");
    _add->set_look(KitTheme::confirm_look());
    _remove = frame.add_action(
        "", REMOVE_ICONS[type],
        [this] {
            _with_line([this](TransitLine& l) {
                hud().open_vehicle_picker(&l, VehiclePicker::MODE_REMOVE);
            });
        },
        true, fleet);
    _remove->setObjectName("LineRemoveVehicles");

    // The handler only announces the wanted state. The button follows the line's own spacing_hold
    // at the next refresh(), so a request that was not applied is undone on screen.
    _spacing = frame.add_action(tr("LINE_SPACING"), "", [this] {
        const bool on = _spacing->isChecked();
        _with_line([this, on](TransitLine& l) { hud().line_spacing_toggled.emit(&l, on); });
    });
    _spacing->setObjectName("LineSpacingToggle");
    _spacing->set_look(KitTheme::choice_look());
    // Must come before setChecked() below, which Qt ignores on a button that is not checkable.
    _spacing->setCheckable(true);
    _spacing->setToolTip(plain_tooltip(tr("LINE_SPACING_HINT")));
    _spacing->setFont(KitFonts::font(KitTheme::TEXT_FONT, 15));
    {
        // Blocks the button's signals, so that showing the stored state is not taken for a press
        // by the player.
        const QSignalBlocker quiet(_spacing);
        _spacing->setChecked(line->spacing_hold);
    }

    QHBoxLayout* tools = frame.add_row();
    KitButton* route = frame.add_icon_action(
        "route", tr("HUD_EDIT_ROUTE"),
        [this] { _with_line([this](TransitLine& l) { hud().edit_route_pressed.emit(&l); }); },
        tools);
    route->setObjectName("LineEditRoute");
    KitButton* trash = frame.add_icon_action(
        "trash", tr("HUD_DELETE_LINE"),
        [this] { _with_line([this](TransitLine& l) { hud().delete_line_pressed.emit(&l); }); },
        tools, true);
    trash->setObjectName("LineDelete");
}

bool LineSheet::refresh(SheetFrame& frame) {
    TransitLine* line = _live();
    // Without a line the frame keeps what it last showed.
    if (line == nullptr) return true;
    frame.set_title(line->display_name(), SheetFormat::lightened(line->color, 0.35));
    frame.set_body(rows(*line, *network(), state()));
    SheetFrame::set_button_text(
        _add, trf("HUD_ADD_VEHICLES", network()->spare_count(line->vehicle_type)));
    const auto count = static_cast<std::int64_t>(network()->line_vehicles(*line).size());
    SheetFrame::set_button_text(_remove, trf("HUD_REMOVE_VEHICLES", count));
    // With no vehicles on the line there is nothing to take off, so the button is disabled.
    _remove->setEnabled(count > 0);
    const QSignalBlocker quiet(_spacing);
    _spacing->setChecked(line->spacing_hold);
    return true;
}
