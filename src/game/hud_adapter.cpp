/*
 * Translates between the controller's GameHud interface and the Qt HUD with its windows. setup()
 * has to come first: it creates the windows and the tool side, and the calls that depend on them
 * test for them and otherwise leave the panels alone. Previews and plans are written here as rows
 * of text and reach the build panel through _show_preview. In the other direction, choices made in
 * the tool side are emitted again as signals of the HUD, which is also what commands() hands to
 * the controller.
 */
#include "game/hud_adapter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "city/district.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "game/mission_tracker.h"
#include "game/network_mission_world.h"
#include "platform/translation.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_windows.h"
#include "ui/menu/build_panel.h"
#include "ui/menu/mission_panel.h"
#include "ui/menu/mission_result.h"
#include "ui/menu/tool_side.h"

namespace {

// Takes a snapshot, so the panels work on values and have to ask again to see progress. Stars and
// minutes left are computed at the moment of the call.
MissionStatus status_of(const MissionTracker& tracker) {
    MissionStatus status;
    status.mission = tracker.mission;
    status.achieved = tracker.achieved;
    status.stars = tracker.stars();
    status.finished = tracker.finished;
    status.deadline_minutes = tracker.deadline_minutes;
    status.minutes_left = tracker.minutes_left();
    return status;
}

}  // namespace

HudAdapter::HudAdapter(Hud& hud, GameState& state) : _hud(hud), _state(state) {}

HudAdapter::~HudAdapter() {
    // Its action would call into the controller that goes with this adapter.
    _hud.drop_confirm();
}

HudCommands& HudAdapter::commands() { return _hud; }

void HudAdapter::setup(TransitNetwork& network) {
    // Kept so that show_infra_plan can ask which kind is being planned.
    _network = &network;
    _hud.setup(network);
    // The tool side works on the build panel, so the windows have to exist before it is made.
    _windows = std::make_unique<HudWindows>(_hud, _state, network);
    _tool_side = std::make_unique<ToolSide>(*_windows->build_panel(), _state);
    _tool_side->set_infrastructure(network.infrastructure());
    // Looks at _locks each time it is asked, so locks set later apply without connecting anything
    // again.
    _tool_side->set_lock_query([this](std::string_view key) { return _locks.locks(key); });
    _connect_tool_side();
}

void HudAdapter::_connect_tool_side() {
    ToolSide* side = _tool_side.get();
    // The lambdas capture this adapter, which owns the tool side; the connections end when that
    // sender is destroyed.
    QObject::connect(side, &ToolSide::previews_dropped, &_hud, [this] { hide_map_buttons(); });
    QObject::connect(side, &ToolSide::panel_opened, &_hud,
                     [this] { _hud.bring_to_front(_windows->build_panel()); });
    QObject::connect(side, &ToolSide::infra_tab_chosen, &_hud, [this](int kind) {
        // The tool side reports plain numbers, which have to follow the order of
        // Infrastructure::Kind.
        _hud.infra_tab_chosen.emit(static_cast<Infrastructure::Kind>(kind));
    });
    QObject::connect(side, &ToolSide::track_choice_chosen, &_hud, [this](int choice) {
        _hud.track_choice_chosen.emit(static_cast<Infrastructure::TrackChoice>(choice));
    });
    QObject::connect(side, &ToolSide::infra_demolish_chosen, &_hud,
                     [this](bool on) { _hud.infra_demolish_chosen.emit(on); });
}

void HudAdapter::set_menu_locks(const MenuLocks& locks) {
    // The copy answers the tool side's lock query; the HUD is told separately.
    _locks = locks;
    _hud.set_menu_locks(locks);
}

void HudAdapter::show_mission(MissionTracker* tracker, TransitNetwork* network, CityModel* city) {
    // If one of these is missing there is no mission to follow, and the HUD gets an empty query.
    if (tracker == nullptr || network == nullptr || city == nullptr || _windows == nullptr) {
        _hud.show_mission(nullptr);
        return;
    }
    // Owned here because the panel receives only a raw pointer. A further call replaces the
    // object, and setup then hands the panel the new one.
    _mission_world = std::make_unique<NetworkMissionWorld>(*network, *city);
    // The query reads the tracker whenever the panel asks, so the tracker has to live as long as
    // the panel may ask.
    _windows->mission_panel()->setup([tracker] { return status_of(*tracker); },
                                     _mission_world.get());
    _hud.show_mission([tracker] { return static_cast<int>(tracker->achieved_count()); });
}

void HudAdapter::show_toast(const std::string& message, bool important) {
    _hud.show_toast(message, important);
}

void HudAdapter::show_confirm(const std::string& message, std::function<void()> action) {
    _hud.show_confirm(message, std::move(action));
}

void HudAdapter::show_tool(Tool tool, int kind) {
    // The cast relies on both Tool enums numbering their values alike; a tool added to one needs
    // the same number in the other.
    if (_tool_side) _tool_side->show_tool(static_cast<ToolSide::Tool>(tool), kind);
}

void HudAdapter::refresh_infra_controls(Infrastructure::Kind kind) {
    if (_tool_side) _tool_side->refresh_infra_controls(kind);
}

void HudAdapter::_show_preview(const std::vector<std::string>& rows, std::int64_t cost,
                               bool enabled) {
    if (_windows == nullptr) return;
    BuildPanel* panel = _windows->build_panel();
    std::string info;
    for (const std::string& row : rows) {
        // Callers may pass empty rows, which leave no blank line: "A", "" and "B" become two
        // lines.
        if (row.empty()) continue;
        if (!info.empty()) info += "\n";
        info += row;
    }
    // Progress left from an earlier construction would otherwise stay beside the new preview.
    panel->hide_progress();
    panel->set_info(info);
    panel->set_confirm(trf("BUILD_CONFIRM", _state.format_money(cost)), enabled);
}

void HudAdapter::show_stop_preview(const StopCandidate& candidate) {
    // A candidate without a stop counts as no tram stop, and so shows the ordinary build time.
    const bool tram = candidate.stop && candidate.stop->kind == StopKind::TRAM;
    const double minutes = tram ? Balance::BUILD_MINUTES_TRAM_STOP : Balance::BUILD_MINUTES_STOP;
    std::vector<std::string> rows;
    if (candidate.stop) rows.push_back(candidate.stop->stop_name);
    rows.push_back(trf("PREVIEW_CATCHMENT", candidate.homes, candidate.workplaces));
    rows.push_back(trf("PREVIEW_DEMAND", static_cast<std::int64_t>(std::lround(candidate.demand))));
    rows.push_back(trf("PREVIEW_MAINTENANCE", _state.format_money(candidate.maintenance)));
    rows.push_back(trf("BUILD_TIME", _state.format_duration(minutes)));
    // A refused candidate still shows all its figures. The reason, a translation key, comes last,
    // and the confirm button is disabled.
    if (!candidate.ok) rows.push_back(::tr(candidate.reason));
    _show_preview(rows, candidate.cost, candidate.ok);
}

void HudAdapter::show_depot_preview(const DepotCandidate& candidate) {
    const bool tram = candidate.depot && candidate.depot->kind == DepotKind::TRAM_DEPOT;
    const double minutes = tram ? Balance::BUILD_MINUTES_TRAM_DEPOT : Balance::BUILD_MINUTES_GARAGE;
    const auto money = [this](std::int64_t amount) { return _state.format_money(amount); };
    std::vector<std::string> rows;
    if (candidate.depot) rows.push_back(candidate.depot->display_name());
    rows.push_back(
        trf("PREVIEW_DEPOT_CAPACITY", candidate.capacity, Balance::DEPOT_START_MECHANICS));
    rows.push_back(trf("PRICE_LAND", money(candidate.land)));
    // Demolition and compensation are listed only when they cost something, while land and
    // construction always have a row.
    if (candidate.demolition > 0)
        rows.push_back(trf("PRICE_DEMOLITION", money(candidate.demolition)));
    rows.push_back(trf("PRICE_CONSTRUCTION", money(candidate.construction)));
    if (candidate.compensation > 0)
        rows.push_back(trf("PRICE_COMPENSATION", money(candidate.compensation)));
    rows.push_back(trf("PREVIEW_MAINTENANCE", money(candidate.maintenance)));
    // A negative value means that no deadhead cost is known: -1 shows the text for none, whereas 0
    // is shown as a price.
    rows.push_back(candidate.deadhead >= 0 ? trf("PREVIEW_DEADHEAD", money(candidate.deadhead))
                                           : ::tr("PREVIEW_DEADHEAD_NONE"));
    rows.push_back(trf("BUILD_TIME", _state.format_duration(minutes)));
    if (!candidate.ok) rows.push_back(::tr(candidate.reason));
    _show_preview(rows, candidate.cost, candidate.ok);
}

void HudAdapter::show_infra_plan(const InfraPlanSummary& plan) {
    const auto [build, remove] = plan.counts;
    const bool any = build != 0 || remove != 0;
    // May be empty; _show_preview then leaves it out.
    std::vector<std::string> rows{plan.first_row};
    if (any) {
        const Infrastructure* infra = _network != nullptr ? _network->infrastructure() : nullptr;
        // Chooses only the wording of the counts. Without a network the general text is used.
        const bool switches = infra != nullptr && infra->plan_kind() == Infrastructure::SWITCH;
        rows.push_back(trf(switches ? "HUD_SWITCH_PLAN" : "HUD_INFRA_PLAN", build, remove));
        rows.push_back(
            trf("HUD_INFRA_MAINTENANCE", _state.format_signed_money(plan.maintenance_change)));
        // A plan that only removes shows no build time.
        if (build > 0) rows.push_back(trf("BUILD_TIME", _state.format_duration(plan.minutes)));
    }
    // Confirming needs something to build or remove and enough money for it. An empty plan stays
    // disabled even at no cost.
    _show_preview(rows, plan.cost, any && _state.can_afford(plan.cost));
}

void HudAdapter::show_pending_line_count(std::int64_t count) {
    if (_tool_side) _tool_side->show_pending_line_count(static_cast<int>(count));
}

void HudAdapter::show_construction(double progress, double minutes_left, bool done) {
    if (_windows == nullptr) return;
    // The site is already being built, so there is nothing left to confirm on the map.
    hide_map_buttons();
    BuildPanel* panel = _windows->build_panel();
    // Shows a full bar whatever progress says: a build whose start and end fall on the same minute
    // arrives here as done with progress 0.
    if (done) {
        panel->show_progress(1.0, ::tr("BUILD_DONE"), true);
        return;
    }
    panel->show_progress(
        progress, trf("BUILD_IN_PROGRESS", _state.format_duration(std::max(0.0, minutes_left))));
}

void HudAdapter::show_map_buttons(Vec2 screen_point, bool confirm_enabled) {
    QWidget* buttons = _hud.map_buttons();
    // Found by its object name; if the button were renamed, it would silently keep its last
    // enabled state.
    if (auto* confirm = buttons->findChild<QWidget*>("MapConfirmButton")) {
        confirm->setEnabled(confirm_enabled);
    }
    buttons->show();
    // Must precede the placing below, which uses the width and height of the buttons.
    buttons->adjustSize();
    // Centred on the point, its bottom a little above it, so the finger
    // that placed the candidate does not cover the buttons.
    const int x = static_cast<int>(std::lround(screen_point.x)) - buttons->width() / 2;
    // With buttons 120 wide and 40 high and the point at 400, 300, x is 340 and y is 260 less the
    // lift.
    const int y =
        static_cast<int>(std::lround(screen_point.y)) - MAP_BUTTONS_LIFT - buttons->height();
    buttons->move(x, y);
}

void HudAdapter::hide_map_buttons() { _hud.map_buttons()->hide(); }

// The panel keeps what it shows weakly, so it is handed the network's own
// handles; an object the network no longer lists shows nothing.
void HudAdapter::show_line_info(TransitLine& line) {
    if (TransitNetwork* net = _hud.network()) _hud.show_line_info(net->shared_line(&line));
}
void HudAdapter::show_vehicle_info(Bus& vehicle) {
    if (TransitNetwork* net = _hud.network()) _hud.show_vehicle_info(net->shared_bus(&vehicle));
}
void HudAdapter::show_stop_info(Stop& stop) {
    if (TransitNetwork* net = _hud.network()) _hud.show_stop_info(net->shared_stop(&stop));
}
void HudAdapter::show_depot_info(Depot& depot) {
    TransitNetwork* net = _hud.network();
    if (net == nullptr) return;
    // The handle is tested here, so for a depot the network no longer lists the HUD is not called
    // at all.
    if (std::shared_ptr<Depot> held = net->shared_depot(&depot)) _hud.show_depot_info(held);
}
void HudAdapter::show_district_info(District& district) { _hud.show_district_info(&district); }
void HudAdapter::hide_info() { _hud.hide_info(); }
void HudAdapter::refresh_info() { _hud.refresh_info(); }

void HudAdapter::open_shop() { _hud.open_shop(); }
void HudAdapter::refresh_game_menu() { _hud.refresh_game_menu(); }
void HudAdapter::toggle_game_menu() { _hud.toggle_game_menu(); }
bool HudAdapter::is_help_visible() const { return _hud.is_help_visible(); }
void HudAdapter::close_help() { _hud.close_help(); }

void HudAdapter::show_mission_result(MissionTracker& tracker, bool over) {
    if (_windows == nullptr) return;
    MissionResult* result = _windows->mission_result();
    // The status is read when the HUD runs this action, not now. The tracker is captured by
    // reference and has to live until then.
    _hud.show_mission_result(
        [result, &tracker, over] { result->show_result(status_of(tracker), over); });
}
