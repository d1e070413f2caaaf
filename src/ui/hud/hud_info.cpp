// The information panel of the HUD: which sheet it shows, its refresh four
// times a second, the side windows it keeps beside itself, the rename button
// and the keys that close it.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "transit/handle.h"
#include "transit/transit_network.h"
#include "ui/hud/depot_sheet.h"
#include "ui/hud/district_sheet.h"
#include "ui/hud/hud.h"
#include "ui/hud/line_sheet.h"
#include "ui/hud/sheet_frame.h"
#include "ui/hud/stop_sheet.h"
#include "ui/hud/upgrade_dialog.h"
#include "ui/hud/vehicle_info_sheet.h"
#include "ui/hud/vehicle_sheet_rows.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/windows/depot_vehicles_window.h"
#include "ui/windows/vehicle_picker.h"

namespace {

constexpr int BESIDE_MIN_LEFT = 8;
constexpr int COLUMN_SLACK = 12;  // below the last control, so it never touches the edge
constexpr int BOTTOM_GAP = 16;    // between the panel and the bottom of the screen

}  // namespace

void Hud::show_line_info(const std::shared_ptr<TransitLine>& line) {
    if (line) _show_sheet(std::make_unique<LineSheet>(SheetContext{*this, _state, _network}, line));
}

void Hud::show_vehicle_info(const std::shared_ptr<Bus>& vehicle) {
    if (vehicle)
        _show_sheet(
            std::make_unique<VehicleInfoSheet>(SheetContext{*this, _state, _network}, vehicle));
}

void Hud::show_stop_info(const std::shared_ptr<Stop>& stop) {
    if (stop) _show_sheet(std::make_unique<StopSheet>(SheetContext{*this, _state, _network}, stop));
}

void Hud::show_depot_info(const std::shared_ptr<Depot>& depot) {
    if (depot)
        _show_sheet(std::make_unique<DepotSheet>(SheetContext{*this, _state, _network}, depot));
}

void Hud::show_district_info(District* district) {
    if (district != nullptr)
        _show_sheet(
            std::make_unique<DistrictSheet>(SheetContext{*this, _state, _network}, district));
}

void Hud::_show_sheet(std::unique_ptr<InfoSheet> sheet) {
    _clear_sheet(sheet.get());
    // The old sheet may be the one whose button asked for this; its controls
    // are already gone from the column and freed later by the event loop.
    _sheet = std::move(sheet);
    _sheet->build(*_sheet_frame);
    _sheet_frame->reveal();
    _info_panel->show();
    bring_to_front(_info_panel);
    // A side window kept for the same object stays in front of the panel.
    for (const char* key : {"vehicles", "depot_vehicles"}) {
        if (GameWindow* side = window(key); side != nullptr && !side->isHidden())
            bring_to_front(side);
    }
    _info_refresh_left = INFO_REFRESH_SECONDS;
    _refresh_info();
    fit_info_actions();
}

void Hud::_clear_sheet(const InfoSheet* next) {
    // A side window stays only while the panel keeps showing its line or depot.
    if (auto* picker = dynamic_cast<VehiclePicker*>(window("vehicles"));
        picker != nullptr && !picker->isHidden()) {
        if (next == nullptr || next->shown_line() == nullptr ||
            !handle::names(handle::of(picker->line()), *next->shown_line()))
            picker->hide();
    }
    if (auto* fleet = dynamic_cast<DepotVehiclesWindow*>(window("depot_vehicles"));
        fleet != nullptr && !fleet->isHidden()) {
        if (next == nullptr || next->shown_depot() == nullptr ||
            !handle::names(handle::of(fleet->depot()), *next->shown_depot()))
            fleet->hide();
    }
    _sheet_frame->clear();
}

void Hud::_refresh_info() {
    if (!_sheet || !_sheet->alive()) return;
    if (_sheet->refresh(*_sheet_frame)) {
        // A row more or less in the body moves the column, not the panel's top.
        _place_info_panel();
        return;
    }
    // Its form changed (an upgrade began or ended): the same sheet, built again.
    std::unique_ptr<InfoSheet> same = std::move(_sheet);
    _show_sheet(std::move(same));
}

void Hud::refresh_info() {
    if (_sheet && _sheet->alive() && is_info_shown()) {
        if (_sheet->shown_depot() != nullptr) {
            std::unique_ptr<InfoSheet> same = std::move(_sheet);
            _show_sheet(std::move(same));
        } else {
            _refresh_info();
        }
    }
    for (const auto& follower : _info_followers) follower();
}

void Hud::add_info_follower(std::function<void()> refresh) {
    if (refresh) _info_followers.push_back(std::move(refresh));
}

std::vector<std::string> Hud::vehicle_rows(const Bus& vehicle) const {
    return VehicleSheetRows::rows(vehicle, _network, _state);
}

void Hud::_frame_info(double dt) {
    if (_sheet && !_sheet->alive()) hide_info();
    _info_refresh_left -= dt;
    if (_info_refresh_left <= 0.0) {
        _info_refresh_left = INFO_REFRESH_SECONDS;
        if (_sheet && is_info_shown()) _refresh_info();
        _upgrade->recheck();
    }
    if (!is_info_shown()) return;
    for (const char* key : {"vehicles", "depot_vehicles"}) {
        if (GameWindow* side = window(key); side != nullptr && !side->isHidden())
            _place_beside_info(side);
    }
}

// ---- Side windows ----

void Hud::_place_beside_info(QWidget* side) {
    const QRect room = _windows->room();
    const int width = side->minimumSizeHint().expandedTo(side->minimumSize()).width();
    side->resize(width, _windows->fit_height(side, width, room.height()));
    int x = _info_panel->x() - BESIDE_GAP - side->width();
    // A screen too narrow for both side by side gets the window over the
    // panel whole and drawn opaque, so no half of the panel shows through it
    // or sticks out beside it.
    const bool over = x < BESIDE_MIN_LEFT;
    if (over) x = std::max(BESIDE_MIN_LEFT, _info_panel->geometry().right() + 1 - side->width());
    if (auto* panel = qobject_cast<KitPanel*>(side)) {
        BoxStyle box = panel->box();
        const double alpha = over ? 1.0 : KitTheme::PANEL.a;
        if (box.color.a != alpha) {
            box.color.a = alpha;
            panel->set_box(box);
        }
    }
    // Level with the panel, or higher where the screen is too short for that.
    const int lowest = std::max(room.top(), room.bottom() + 1 - side->height());
    side->move(x, std::clamp(_info_panel->y(), room.top(), lowest));
}

void Hud::open_vehicle_picker(TransitLine* line, std::string_view mode) {
    auto* picker = dynamic_cast<VehiclePicker*>(window("vehicles"));
    if (picker == nullptr || !_is_live_line(line)) return;
    close_windows();
    picker->open_for(line, mode);
    _place_beside_info(picker);
    bring_to_front(picker);
}

void Hud::open_depot_vehicles(Depot* depot) {
    auto* fleet = dynamic_cast<DepotVehiclesWindow*>(window("depot_vehicles"));
    if (fleet == nullptr || depot == nullptr) return;
    close_windows();
    fleet->open_for(depot);
    _place_beside_info(fleet);
    bring_to_front(fleet);
}

void Hud::open_stop_upgrade(Stop* stop) { _upgrade->open_stop(stop); }
void Hud::open_depot_upgrade(Depot* depot) { _upgrade->open_depot(depot); }

// ---- Placing, renaming, keys ----

int Hud::_info_actions_height() const {
    // A sheet of rows only (a district) has no column at all, not an empty
    // strip under its rows.
    const int content = _sheet_frame->actions()->minimumSizeHint().height();
    return content > 0 ? content + COLUMN_SLACK : 0;
}

void Hud::fit_info_actions() {
    _info_scroll->setVisible(_info_actions_height() > 0);
    _info_scroll->setMinimumHeight(_info_actions_height());
    _place_info_panel();
    // The rows' wrapped height is known only once the layout has run.
    QTimer::singleShot(0, this, [this] { _settle_info_actions(); });
}

void Hud::_settle_info_actions() {
    if (!is_info_shown()) return;
    // Everything but the column: header, rows, margins and gaps.
    const int used = _info_panel_height() - _info_scroll->minimumHeight();
    const int available = height() - _info_panel->y() - used - BOTTOM_GAP;
    _info_scroll->setMinimumHeight(
        std::clamp(_info_actions_height(), 0, std::max(available, SCROLL_MIN_HEIGHT)));
    _place_info_panel();
}

// Header, wrapped rows and the column as high as the fit made it; the
// column's own size hint would ask for all of its content.
int Hud::_info_panel_height() const {
    const QLayout* column = _info_panel->layout();
    const QMargins margins = column->contentsMargins();
    const int gap = column->spacing();
    int height = margins.top() + _info_header->sizeHint().height() + margins.bottom();
    const QLabel* body = _sheet_frame->body();
    if (!body->isHidden()) height += gap + body->height();
    if (!_info_scroll->isHidden()) height += gap + _info_scroll->minimumHeight();
    return height;
}

void Hud::_place_info_panel() {
    // A wrapped label would claim the height it needs when narrowest; the
    // rows get exactly what they need at the panel's width.
    QLabel* body = _sheet_frame->body();
    const QMargins margins = _info_panel->layout()->contentsMargins();
    body->setMinimumHeight(0);
    body->setMaximumHeight(QWIDGETSIZE_MAX);
    // A label with nothing to wrap has no height for a width (it answers -1).
    const int needed = body->heightForWidth(INFO_WIDTH - margins.left() - margins.right());
    body->setFixedHeight(needed >= 0 ? needed : std::max(0, body->sizeHint().height()));
    const int wanted = _info_panel_height();
    // Below the help button; a short screen lifts it up to the top bar (the
    // button stands beside it, over the menu dock's column) as far as its
    // whole column then shows without scrolling.
    const int whole = wanted - _info_scroll->minimumHeight() + _info_actions_height();
    const int highest = _top_bar->geometry().bottom() + 1 + WindowRegistry::BAR_GAP;
    const int top =
        std::clamp(height() - BOTTOM_GAP - whole, std::min(highest, INFO_TOP), INFO_TOP);
    // Left of the menu dock's column, so the dock stays in reach, and with room
    // on its left for the side windows it opens.
    const int right = width() - MenuDock::MARGIN - MenuDock::BUTTON_WIDTH - MenuDock::GAP;
    _info_panel->setGeometry(right - INFO_WIDTH, top, INFO_WIDTH,
                             std::min(wanted, std::max(0, height() - top)));
    // The goals keep clear of the panel where the screen has room for both.
    _place_mission_panel();
}

bool Hud::_is_live_line(const TransitLine* line) const {
    return _network != nullptr && _network->shared_line(line) != nullptr;
}

void Hud::_start_rename() {
    if (!_sheet) return;
    auto* line = const_cast<TransitLine*>(_sheet->shown_line());
    if (_is_live_line(line)) open_rename(line, line->short_name());
}

bool Hud::eventFilter(QObject* watched, QEvent* event) {
    // The build panel grows and shrinks with its tool's contents.
    if (watched == _build_panel &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide)) {
        _place_build_panel();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !is_info_shown() || !isVisible()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Back) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr || target->window() != QWidget::window()) return false;
    // A layer over the panel takes the key first.
    if (is_help_visible() || is_game_menu_visible() || is_confirm_shown() ||
        !_rename_layer->isHidden() || _upgrade->is_open()) {
        return false;
    }
    close_info();
    return true;
}
