/*
 * Edits the plan held by Infrastructure through taps and panel choices, and shows its figures
 * again after each. _show_summary caches those figures and whether the money covers them.
 * follow_money compares against the cached affordability, and confirm compares the cached figures
 * with fresh ones before it applies the plan.
 */
#include "game/tools/infra_tool.h"

#include "core/balance.h"
#include "core/game_state.h"
#include "game/game.h"
#include "platform/translation.h"
#include "roads/road_network.h"

namespace {

// Indexed by planned_switch_kind(), so the order must match the switch kinds of Infrastructure,
// and the bound tested in summary() must stay within the table.
constexpr const char* SWITCH_KIND_KEYS[] = {"SWITCH_REMOVE", "SWITCH_MERGE", "SWITCH_CROSSOVER"};

// A field added to the summary must be compared here too, or confirm would miss its change.
bool same_figures(const InfraPlanSummary& a, const InfraPlanSummary& b) {
    return a.counts == b.counts && a.cost == b.cost &&
           a.maintenance_change == b.maintenance_change && a.minutes == b.minutes &&
           a.first_row == b.first_row;
}

}  // namespace

InfraPlanSummary InfraTool::summary() const {
    const Infrastructure& infra = _game.infrastructure();
    InfraPlanSummary plan;
    plan.counts = infra.plan_counts();
    plan.cost = infra.plan_cost();
    plan.maintenance_change = infra.plan_maintenance_change();
    const bool switches = infra.plan_kind() == Infrastructure::SWITCH;
    // Switch plans take a flat time; other plans take a time worked out from the planned length.
    plan.minutes = switches ? Balance::BUILD_MINUTES_INFRA
                            : Infrastructure::build_minutes(infra.plan_build_length());
    const int kind = infra.planned_switch_kind();
    if (switches && kind >= 0 && kind <= Infrastructure::CROSSOVER)
        plan.first_row = trf("SWITCH_KIND", ::tr(SWITCH_KIND_KEYS[kind]));
    return plan;
}

void InfraTool::_show_summary() {
    _game.follow_construction({});
    // Figures and affordability are cached together, so later comparisons refer to what the panel
    // shows.
    _shown = summary();
    _shown_affordable = _game.state().can_afford(_shown->cost);
    _game.hud().show_infra_plan(*_shown);
}

void InfraTool::follow_money() {
    // A plan the player could not pay a moment ago becomes payable after a
    // loan or the month's fares, and the other way round; the works under
    // way keep their progress on show instead.
    if (!_shown || _game.following_construction()) return;
    const bool affordable = _game.state().can_afford(_shown->cost);
    // This runs every frame, so the panel is redrawn only when affordability flips.
    if (affordable == _shown_affordable) return;
    _shown_affordable = affordable;
    _game.hud().show_infra_plan(*_shown);
}

void InfraTool::tap(Vec2 point) {
    if (_game.infrastructure().plan_kind() == Infrastructure::SWITCH) {
        _tap_switch(point);
    } else {
        _tap_edge(point);
    }
    // Runs after a miss or a refusal too, so the figures confirm compares against are fresh after
    // each tap.
    _show_summary();
}

void InfraTool::_tap_switch(Vec2 point) {
    const double reach = _game.pick(Game::INFRA_PICK_DISTANCE * Game::SWITCH_PICK_FACTOR);
    RoadNode* node = _game.infrastructure().switch_node_near(point, reach);
    if (node == nullptr) {
        _game.toast(::tr("MSG_SWITCH_NOT_HERE"));
        return;
    }
    _show_refusal(_game.infrastructure().toggle_switch(*node));
}

void InfraTool::_tap_edge(Vec2 point) {
    const NearestRoad hit =
        _game.city().network().nearest(point, _game.pick(Game::INFRA_PICK_DISTANCE));
    // Must come before hit.edge is dereferenced below.
    if (!hit) {
        _game.toast(::tr("MSG_NO_ROAD_HERE"));
        return;
    }
    _show_refusal(_game.infrastructure().toggle_plan(*hit.edge, hit.right_side));
}

void InfraTool::_show_refusal(const Infrastructure::PlanResult& result) {
    if (result.ok()) return;
    const std::string_view reason = plan_refusal_key(result.refusal);
    _game.toast(result.blocker.empty() ? ::tr(reason) : trf(reason, result.blocker));
}

void InfraTool::choose_track_layout(Infrastructure::TrackChoice choice) {
    // Stored first, because the figures shown at the end are read back from the plan.
    _game.infrastructure().set_track_choice(choice);
    _game.hud().refresh_infra_controls(_game.infrastructure().plan_kind());
    _show_summary();
}

void InfraTool::choose_removal(bool on) {
    _game.infrastructure().set_demolish(on);
    _game.hud().refresh_infra_controls(_game.infrastructure().plan_kind());
    _show_summary();
}

void InfraTool::confirm() {
    Infrastructure& infra = _game.infrastructure();
    if (infra.is_plan_empty()) {
        _game.toast(::tr("MSG_INFRA_PLAN_EMPTY"));
        return;
    }
    // Figures that moved since they were shown are shown again first.
    if (!_shown || !same_figures(*_shown, summary())) {
        // Caches the new figures, so a second confirm goes through unless they move again. A first
        // confirm with nothing shown yet also lands here.
        _show_summary();
        _game.toast(::tr("MSG_INFRA_PLAN_CHANGED"), true);
        return;
    }
    if (!infra.apply_plan()) {
        _game.toast(::tr("MSG_NO_MONEY"), true);
        _show_summary();
        return;
    }
    _game.toast(::tr("MSG_INFRA_BUILT"));
    // Must come before the new job is followed below: _show_summary hands over an empty Building
    // and would undo it.
    _show_summary();
    // The check guards back(), which is undefined on an empty list.
    if (!infra.pending().empty()) {
        Game::Building building;
        building.kind = Game::Building::Kind::JOB;
        building.start = infra.pending().back().start;
        building.ready_at = infra.pending().back().ready_at;
        _game.follow_construction(building);
    }
}
