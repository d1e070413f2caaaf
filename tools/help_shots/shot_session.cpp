#include "shot_session.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "game/game.h"
#include "game/game_scene.h"
#include "game/main_window.h"
#include "game_driver.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "shot_writer.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/kit/popup_dialog.h"
#include "ui/menu/main_menu.h"

namespace {

constexpr std::size_t STOP_COUNT = 5;
constexpr double STOP_SPACING = 170.0;
// How far from the middle of the view the line's stops may stand, in map pixels.
constexpr double LINE_REACH = 380.0;
constexpr int BUS_COUNT = 3;
constexpr std::size_t TRACK_EDGES = 3;
constexpr double DAY = 24.0 * 60.0;
constexpr double MORNING = 10.0 * 60.0;
// The stop tool's picture: its panel at the top left and the map beside it.
constexpr QRect STOP_TOOL_AREA(0, 0, 780, 500);
// The widest picture the help shows one to one.
constexpr int PICTURE_WIDTH = 780;
// Real time before a picture: longer than a toast stays, so none is in it.
constexpr double QUIET_SECONDS = 3.5;
// Every window a picture opens, the ones that open over others first.
constexpr const char* WINDOWS[] = {"VehicleShop", "DepotVehicles", "FinancePanel",
                                   "StaffPanel",  "TicketPanel",   "MaintenancePanel"};
// Enough money for the whole company, so no refusal gets in the way.
constexpr std::int64_t COMPANY_MONEY = 2'000'000;

// Where a bus stop goes beside the middle of a road edge: on its right side.
std::optional<Vec2> site_beside(const RoadEdge& edge) {
    if (edge.trimmed.size() < 2) return std::nullopt;
    const Vec2 a = edge.trimmed.front();
    const Vec2 b = edge.trimmed.back();
    return a.lerp(b, 0.5) + Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
}

}  // namespace

ShotSession::ShotSession(GameDriver& driver, ShotWriter& writer)
    : _driver(driver), _writer(writer) {}

bool ShotSession::_fail(const std::string& what) const {
    std::fprintf(stderr, "help_shots: %s\n", what.c_str());
    return false;
}

bool ShotSession::run() {
    return _main_menu() && _start_free_play() && _build_stops() && _build_garage() &&
           _build_line() && _run_buses() && _map_and_sheets() && _depot_windows() &&
           _management_windows() && _track_tool();
}

// ---- Pictures ------------------------------------------------------------------

bool ShotSession::_shoot(const std::string& name, QRect area) {
    // Toasts fade and windows finish their fades first; the game stands still.
    _driver.play(QUIET_SECONDS);
    const QImage picture = _driver.still_picture();
    return _writer.save(name, picture, area) || _fail("no picture " + name);
}

QRect ShotSession::_area_of(const QWidget* widget, int margin) const {
    const QRect box(widget->mapTo(&_driver.window(), QPoint(0, 0)), widget->size());
    return box.adjusted(-margin, -margin, margin, margin);
}

bool ShotSession::_shoot_widget(const QString& name, const std::string& shot, int margin) {
    const QWidget* widget = _driver.shown(name);
    if (widget == nullptr) return _fail(name.toStdString() + " is not shown for " + shot);
    // A popup covers the whole window; the picture is of its panel.
    if (const auto* popup = dynamic_cast<const PopupDialog*>(widget)) widget = popup->panel();
    return _shoot(shot, _area_of(widget, margin));
}

// ---- The main menu and the start -------------------------------------------------

bool ShotSession::_main_menu() {
    if (_driver.menu() == nullptr) return _fail("the game did not open on the main menu");
    return _shoot("main_menu", _driver.window().rect());
}

bool ShotSession::_start_free_play() {
    if (!_driver.click_text("MENU_FREE_PLAY") || !_driver.click_text("MENU_START"))
        return _fail("the free-play start is not on the main menu");
    if (_driver.scene() == nullptr || !_driver.game().is_ready())
        return _fail("the game did not start");
    _driver.play(GameDriver::FRAME);
    _driver.state().money = COMPANY_MONEY;
    // Building waits for the clock; the stop tool's picture comes first.
    return _driver.click_name("PauseButton") || _fail("the pause button is missing");
}

// ---- Building the company ----------------------------------------------------------

// Bus stop sites beside roads around the middle of the view, clear of every
// panel, each far from the others, in the order of a loop around them.
std::vector<Vec2> ShotSession::_stop_sites(std::size_t count, double spacing) const {
    Game& game = _driver.game();
    const Vec2 middle = game.camera().position();
    std::vector<Vec2> found;
    for (const auto& edge : game.city().network().edges()) {
        const std::optional<Vec2> site = site_beside(*edge);
        if (!site || site->distance_to(middle) > LINE_REACH) continue;
        const Vec2 p = *site;
        const Vec2 buttons = p - Vec2{0.0, 90.0 / game.camera().zoom()};
        if (!_driver.tappable(p) || !_driver.tappable(buttons)) continue;
        const bool far = std::all_of(found.begin(), found.end(),
                                     [&](Vec2 q) { return q.distance_to(p) >= spacing; });
        if (!far || !game.network().stop_candidate(p).ok) continue;
        found.push_back(p);
        if (found.size() == count) break;
    }
    Vec2 centre{0.0, 0.0};
    for (Vec2 p : found) centre = centre + p * (1.0 / static_cast<double>(found.size()));
    std::sort(found.begin(), found.end(), [centre](Vec2 a, Vec2 b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) <
               std::atan2(b.y - centre.y, b.x - centre.x);
    });
    return found;
}

bool ShotSession::_build_stops() {
    if (!_driver.click_name("build") || !_driver.click_name("stop") ||
        !_driver.click_name("stop_bus"))
        return _fail("the bus stop tool is not in the build menu");
    _sites = _stop_sites(STOP_COUNT, STOP_SPACING);
    if (_sites.size() != STOP_COUNT) return _fail("too few stop sites in view");
    for (const Vec2 site : _sites) {
        if (!_driver.tap_map(site) || !_driver.click_name("MapConfirmButton"))
            return _fail("a stop site was refused");
    }
    return _stop_preview();
}

// The stop tool's panel beside a site on show, with its catchment and buttons.
bool ShotSession::_stop_preview() {
    const std::optional<Vec2> site = _site_in(STOP_TOOL_AREA.adjusted(460, 160, -40, -60));
    if (!site) return _fail("no stop site beside the build panel");
    _driver.tap_map(*site);
    if (_driver.shown("BuildPanel") == nullptr) return _fail("the build panel is not shown");
    if (!_shoot("build_stop", STOP_TOOL_AREA)) return false;
    return _driver.click_name("MapCancelButton") || _fail("the map cancel button is missing");
}

// A stop site shown inside a part of the window, away from the stops built.
std::optional<Vec2> ShotSession::_site_in(QRect area) const {
    Game& game = _driver.game();
    for (const auto& edge : game.city().network().edges()) {
        const std::optional<Vec2> site = site_beside(*edge);
        if (!site) continue;
        const Vec2 p = *site;
        if (!area.contains(_driver.window_point(p)) || !_driver.tappable(p)) continue;
        const bool clear =
            std::all_of(game.network().stops().begin(), game.network().stops().end(),
                        [p](const auto& s) { return s->sign_point.distance_to(p) > 120.0; });
        if (clear && game.network().stop_candidate(p).ok) return p;
    }
    return std::nullopt;
}

bool ShotSession::_build_garage() {
    if (!_driver.click_name("build") || !_driver.click_name("depot") ||
        !_driver.click_name("depot_garage"))
        return _fail("the garage tool is not in the build menu");
    Game& game = _driver.game();
    for (const auto& lot : game.city().lots()) {
        if (!_driver.tappable(lot->center) ||
            !game.network().depot_candidate(lot->center, DepotKind::GARAGE).ok)
            continue;
        _driver.tap_map(lot->center);
        _driver.click_name("BuildConfirmButton");
        break;
    }
    if (game.network().depots().empty()) return _fail("no garage could be built in view");
    _depot = game.network().depots().front().get();
    return true;
}

bool ShotSession::_build_line() {
    if (!_driver.click_name("build") || !_driver.click_name("line") ||
        !_driver.click_name("line_bus"))
        return _fail("the bus line tool is not in the build menu");
    for (const auto& stop : _driver.game().network().stops()) _driver.tap_map(stop->sign_point);
    _driver.click_name("BuildConfirmButton");
    if (_driver.game().network().lines().empty()) return _fail("the line was not made");
    _line = _driver.game().network().lines().front().get();
    return true;
}

bool ShotSession::_run_buses() {
    GameState& state = _driver.state();
    _driver.click_name("Speed4Button");
    for (int i = 0; i < 80 && _depot->is_building(state.game_minutes); ++i) _driver.play(0.5);
    if (_depot->is_building(state.game_minutes)) return _fail("the garage was never finished");
    HudCommands& commands = _driver.hud();
    for (int i = 0; i < BUS_COUNT; ++i) commands.depot_buy_pressed.emit(_depot, "bus_solo");
    for (const auto& bus : _driver.game().network().buses())
        commands.vehicle_assign_pressed.emit(bus.get(), _line);
    if (static_cast<int>(_line->buses.size()) != BUS_COUNT)
        return _fail("the buses are not on the line");
    // Service until the next morning: the buses spread along the line, the
    // sheets have riders and money to show, and the map is in daylight.
    const double until = std::ceil(state.game_minutes / DAY) * DAY + MORNING;
    _driver.game().select(Selection::none());
    while (state.game_minutes < until) _driver.play(0.25);
    _driver.click_name("PauseButton");
    _driver.play(GameDriver::FRAME);
    return true;
}

// ---- The map and the information panel -------------------------------------------

bool ShotSession::_map_and_sheets() {
    Game& game = _driver.game();
    TransitNetwork& network = game.network();
    if (!_shoot("game_screen", _driver.window().rect())) return false;

    // The sheet with the line it shows marked on the map to its left.
    game.select(Selection::of_line(network.lines().front()));
    _driver.play(GameDriver::FRAME);
    const QWidget* sheet = _driver.shown("InfoPanel");
    if (sheet == nullptr) return _fail("the line sheet is not shown");
    QRect area = _area_of(sheet, 12);
    area.setLeft(area.right() - PICTURE_WIDTH + 1);
    if (!_shoot("line_sheet", area)) return false;

    game.select(Selection::of_stop(network.stops().front()));
    _driver.play(GameDriver::FRAME);
    if (!_shoot_widget("InfoPanel", "stop_sheet", 12)) return false;

    game.select(Selection::of_depot(network.depots().front()));
    _driver.play(GameDriver::FRAME);
    return _shoot_widget("InfoPanel", "depot_sheet", 12);
}

bool ShotSession::_depot_windows() {
    if (!_driver.click_name("DepotVehiclesButton"))
        return _fail("the depot sheet has no vehicles button");
    _driver.play(GameDriver::FRAME);
    if (!_shoot_widget("DepotVehicles", "depot_vehicles", 12)) return false;
    if (!_driver.click(_driver.shown_in("DepotVehicles", "ConfirmButton")))
        return _fail("the depot window has no buy button");
    _driver.play(GameDriver::FRAME);
    if (!_shoot_widget("VehicleShop", "vehicle_shop", 12)) return false;
    return _close_windows();
}

bool ShotSession::_management_windows() {
    const std::pair<const char*, const char*> windows[] = {{"finance", "FinancePanel"},
                                                           {"hr", "StaffPanel"},
                                                           {"ticket", "TicketPanel"},
                                                           {"maintenance", "MaintenancePanel"}};
    const char* shots[] = {"finance_window", "staff_window", "fare_window", "maintenance_window"};
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        _driver.hud().open_window(windows[i].first);
        _driver.play(GameDriver::FRAME);
        if (!_shoot_widget(windows[i].second, shots[i], 12) || !_close_windows()) return false;
    }
    return true;
}

bool ShotSession::_track_tool() {
    if (!_driver.click_name("build") || !_driver.click_name("track") ||
        !_driver.click_name("infra_track"))
        return _fail("the track tool is not in the build menu");
    _driver.play(GameDriver::FRAME);
    const QWidget* panel = _driver.shown("BuildPanel");
    if (panel == nullptr) return _fail("the build panel is not shown for track");
    const QRect area = _area_of(panel, 12).adjusted(0, 0, PICTURE_WIDTH - panel->width() - 24, 140);
    // A short plan of joined road edges beside the panel, so it has figures to show.
    const QRect map_part = area.adjusted(panel->width() + 60, 60, -40, -40);
    std::vector<const RoadEdge*> plan;
    for (const auto& edge : _driver.game().city().network().edges()) {
        if (plan.size() == TRACK_EDGES) break;
        if (edge->trimmed.size() < 2 || edge->is_bridge) continue;
        const Vec2 middle = edge->trimmed[edge->trimmed.size() / 2];
        if (!map_part.contains(_driver.window_point(middle)) || !_driver.tappable(middle)) continue;
        const bool joined =
            plan.empty() || std::any_of(plan.begin(), plan.end(), [&](const RoadEdge* e) {
                return e->from_node == edge->from_node || e->from_node == edge->to_node ||
                       e->to_node == edge->from_node || e->to_node == edge->to_node;
            });
        if (!joined) continue;
        _driver.tap_map(middle);
        plan.push_back(edge.get());
    }
    if (plan.empty()) return _fail("no road beside the track tool's panel");
    return _shoot("track_tool", area);
}

bool ShotSession::_close_windows() {
    _driver.game().select(Selection::none());
    for (const char* name : WINDOWS) {
        // The shop stands over the depot's window, so the top one goes first.
        QWidget* close = _driver.shown_in(name, "CloseButton");
        if (close == nullptr) close = _driver.shown_in(name, "close");
        if (close != nullptr) _driver.click(close);
        if (_driver.shown(name) != nullptr) return _fail(std::string(name) + " stays open");
    }
    return true;
}
