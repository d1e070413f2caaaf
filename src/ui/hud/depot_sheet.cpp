/*
 * Lays out the information sheet of one depot and keeps its figures current. build creates the
 * labels, buttons and type table and stores pointers to them; refresh then writes new values into
 * those same widgets. The depot is held weakly, so both look it up again through _live, and button
 * presses go through _with_depot. The layout depends on whether the depot was upgrading at build
 * time, and refresh returns false as soon as that no longer matches.
 */
#include "ui/hud/depot_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <array>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/hud/sheet_format.h"
#include "ui/hud/sheet_frame.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/depot_vehicles_window.h"
#include "ui/windows/fleet_view.h"
#include "ui/windows/fleet_widgets.h"

namespace {

// The order is shared with the values array in _refresh_table: total, on line, repair, spare. Both
// are indexed by the same r, so a row added or moved here has to be added or moved there too.
constexpr std::array<const char*, 4> ROW_KEYS = {"DEPOT_ROW_TOTAL", "DEPOT_ROW_ON_LINE",
                                                 "DEPOT_ROW_REPAIR", "DEPOT_ROW_SPARE"};
constexpr int TABLE_FONT = 15;

// Made without a parent: the caller puts the label into the grid, whose widget then owns it. An
// alignment passed in only needs its horizontal part.
QLabel* table_label(const std::string& text, RgbColor color, Qt::Alignment align) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TABLE_FONT));
    label->setAlignment(align | Qt::AlignVCenter);
    set_text_color(label, color);
    return label;
}

}  // namespace

DepotSheet::DepotSheet(SheetContext context, std::weak_ptr<Depot> depot)
    : InfoSheet(context), _depot(std::move(depot)) {}

// The temporary shared_ptr ends with this statement, so the raw pointer does not keep the depot
// alive. Callers use it within one call and look it up again the next time. Without a network the
// answer is null even if the depot still exists.
Depot* DepotSheet::_live() const { return network() != nullptr ? _depot.lock().get() : nullptr; }

bool DepotSheet::alive() const { return _live() != nullptr; }

// Looks the depot up when the button is pressed, not when it is built, so a press after the depot
// has gone does nothing.
void DepotSheet::_with_depot(const std::function<void(Depot&)>& deed) const {
    if (Depot* depot = _live()) deed(*depot);
}

std::string DepotSheet::repair_text(const Depot& depot, double now, const GameState& state) {
    if (depot.mechanics <= 0) return tr("INFO_NO_MECHANICS");
    const double per_vehicle = depot.mechanics_per_vehicle(now);
    // Hired but none at work yet (onboarding, a strike): no time can be told.
    if (per_vehicle <= 0.0) return trf("DEPOT_REPAIR_TIME", "\u2013");
    // The early returns above keep the divisor from being zero through per_vehicle. With a
    // threshold of 0.6, a rate of 0.1 and half a mechanic per vehicle, for instance, this gives
    // 0.4 / 0.05 = 8 hours, handed to format_duration as 480 minutes.
    const double hours =
        (1.0 - Balance::SERVICE_THRESHOLD) / (Balance::REPAIR_PER_MECHANIC_HOUR * per_vehicle);
    return trf("DEPOT_REPAIR_TIME", state.format_duration(hours * 60.0));
}

void DepotSheet::build(SheetFrame& frame) {
    Depot* depot = _live();
    if (depot == nullptr) return;
    frame.hide_body();
    _locked = depot->is_upgrading();
    // The lock label is made in this branch alone, so it may be used only while _locked is true;
    // refresh tests the same flag before it writes to it.
    if (_locked) {
        _lock_label = frame.add_info_label(17);
        set_text_color(_lock_label, UiColors::WARNING_TEXT);
        frame.keep_unlocked(_lock_label);
        if (GameWindow* fleet = hud().window("depot_vehicles")) fleet->hide();
    }
    _kind = frame.add_info_label(15);
    QHBoxLayout* level = frame.add_row();
    _level = frame.add_info_label(17, level);
    _upgrade = frame.add_icon_action("upgrade", tr("DEPOT_UPGRADE_BUTTON"), [this] {
        _with_depot([this](Depot& d) { hud().open_depot_upgrade(&d); });
    });
    _upgrade->setObjectName("DepotUpgradeButton");
    _upgrade->set_look(KitTheme::confirm_look());
    _upgrade->setFixedSize(64, 48);
    level->addWidget(_upgrade, 0, Qt::AlignRight);
    _condition = frame.add_info_label(17);
    _maintenance = frame.add_info_label(17);

    QHBoxLayout* staff = frame.add_row();
    _mechanics = frame.add_info_label(17, staff);
    // Both staff buttons only announce a change of -1 or +1. The count shown follows when refresh
    // next reads depot->mechanics.
    _fire = frame.add_icon_action(
        "worker_remove", tr("DEPOT_FIRE_MECHANIC"),
        [this] { _with_depot([this](Depot& d) { hud().depot_mechanics_changed.emit(&d, -1); }); },
        nullptr, true);
    _fire->setObjectName("DepotFireMechanic");
    _hire = frame.add_icon_action("worker_add", tr("DEPOT_HIRE_MECHANIC"), [this] {
        _with_depot([this](Depot& d) { hud().depot_mechanics_changed.emit(&d, 1); });
    });
    _hire->setObjectName("DepotHireMechanic");
    _hire->set_look(KitTheme::confirm_look());
    for (KitButton* b : {_fire, _hire}) {
        b->setFixedSize(64, 48);
        staff->addWidget(b, 0);
    }
    _repair = frame.add_info_label(17);
    _vehicles = frame.add_info_label(17);
    _build_table(frame, *depot);
    _build_bottom(frame, *depot);
}

void DepotSheet::_build_table(SheetFrame& frame, const Depot& depot) {
    _types = accepted_types(depot);
    auto* table = new QWidget();
    table->setObjectName("DepotTypeTable");
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(16);
    // Row 0 holds the type names and column 0 the row names, so type c stands in column c + 1 and
    // row key r in row r + 1.
    for (std::size_t c = 0; c < _types.size(); ++c) {
        // Indexed by the enum's number, so TYPE_KEYS has to follow the order of VehicleType.
        const auto key = DepotVehiclesWindow::TYPE_KEYS[static_cast<std::size_t>(_types[c])];
        grid->addWidget(table_label(tr(key), UiColors::WHITE, Qt::AlignRight), 0,
                        static_cast<int>(c) + 1);
    }
    // Starts again from empty rows, since push_back below would otherwise append to the pointers
    // of an earlier build.
    _cells.assign(ROW_KEYS.size(), {});
    for (std::size_t r = 0; r < ROW_KEYS.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        grid->addWidget(table_label(tr(ROW_KEYS[r]), UiColors::HINT, Qt::AlignLeft), row, 0);
        for (std::size_t c = 0; c < _types.size(); ++c) {
            QLabel* cell = table_label("0", UiColors::WHITE, Qt::AlignRight);
            grid->addWidget(cell, row, static_cast<int>(c) + 1);
            _cells[r].push_back(cell);
        }
    }
    frame.add_widget(table);
}

void DepotSheet::_build_bottom(SheetFrame& frame, const Depot& depot) {
    const bool tram = depot.kind == DepotKind::TRAM_DEPOT;
    QHBoxLayout* row = frame.add_row();
    KitButton* fleet = frame.add_action(
        tr(tram ? "DEPOT_VEHICLES_BUTTON_TRAM" : "DEPOT_VEHICLES_BUTTON"),
        tram ? "depot_tram" : "depot_bus",
        [this] { _with_depot([this](Depot& d) { hud().open_depot_vehicles(&d); }); }, false, row);
    fleet->setObjectName("DepotVehiclesButton");
    fleet->setFont(KitFonts::font(KitTheme::TEXT_FONT, 15));
    const std::int64_t cost = depot.demolition_cost(state().cost_multiplier());
    _delete = frame.add_icon_action(
        "trash", trf("HUD_DELETE_DEPOT_COST", state().format_money(cost)),
        [this] { _with_depot([this](Depot& d) { hud().delete_depot_pressed.emit(&d); }); }, row,
        true);
    _delete->setObjectName("DepotDeleteButton");
    _delete->setFixedWidth(64);
}

bool DepotSheet::refresh(SheetFrame& frame) {
    Depot* depot = _live();
    // True although nothing was written: a lost depot is reported by alive, not by asking for a
    // new layout.
    if (depot == nullptr) return true;
    frame.set_title(depot->display_name(), SheetFormat::lightened(depot->type_color(), 0.3));
    // Leaves before any row is touched, because the rows belong to the layout for the other state.
    if (depot->is_upgrading() != _locked) return false;
    const double now = state().game_minutes;
    if (_locked)
        _lock_label->set_info(trf("DEPOT_UPGRADING", depot->upgrade_level,
                                  state().format_duration(depot->upgrade_minutes_left(now))));
    _kind->set_info(
        tr(depot->kind == DepotKind::TRAM_DEPOT ? "DEPOT_KIND_TRAM" : "DEPOT_KIND_GARAGE"));
    set_text_color(_kind, UiColors::HINT);
    const bool top = depot->level >= depot->max_level();
    _level->set_info(trf(top ? "DEPOT_LEVEL_MAX" : "DEPOT_LEVEL", depot->level));
    _upgrade->setVisible(!top);
    // An empty depot has no average to show, so it gets a dash. The colour is set back to white as
    // well, or the label would keep the mood colour from when there were vehicles.
    if (depot->vehicle_count() == 0) {
        _condition->set_info(trf("INFO_CONDITION", "\u2013"));
        set_text_color(_condition, UiColors::WHITE);
    } else {
        const double average = depot->average_condition();
        _condition->set_info(trf("INFO_CONDITION", SheetFormat::percent(average)));
        set_text_color(_condition, UiColors::mood_color(average));
    }
    _maintenance->set_info(trf("INFO_MAINTENANCE", state().format_money(depot->monthly_maintenance(
                                                       state().cost_multiplier()))));
    _mechanics->set_info(trf("DEPOT_MECHANICS", depot->mechanics));
    _fire->setEnabled(depot->mechanics > 0);
    _hire->setEnabled(depot->mechanics < Balance::MECHANICS_MAX);
    _repair->set_info(repair_text(*depot, now, state()));
    set_text_color(_repair, depot->mechanics <= 0 ? UiColors::DANGER_TEXT : UiColors::WHITE);
    _vehicles->set_info(trf("DEPOT_VEHICLES", static_cast<std::int64_t>(depot->vehicle_count()),
                            depot->capacity()));
    const std::int64_t cost = depot->demolition_cost(state().cost_multiplier());
    _delete->setEnabled(network()->can_remove_depot(*depot) && state().can_afford(cost));
    _refresh_table(*depot);
    // Applied last, after the setEnabled calls above have set the buttons from the figures.
    frame.lock(_locked);
    return true;
}

void DepotSheet::_refresh_table(const Depot& depot) {
    for (std::size_t c = 0; c < _types.size(); ++c) {
        // Counted once for each type, then spread down that type's column.
        const FleetBreakdown counts = fleet_breakdown(vehicles_of_type(depot, _types[c]));
        const std::int64_t values[] = {counts.total, counts.on_line, counts.repair, counts.spare};
        for (std::size_t r = 0; r < ROW_KEYS.size(); ++r)
            _cells[r][c]->setText(QString::number(values[r]));
    }
}
