/*
 * Prices track, wire and switches, holds the player's plan and decides tap by tap what may enter
 * it. A tap on an edge goes through toggle_plan, or toggle_removal while demolishing, and a tap on
 * a node through toggle_switch; these check the road graph, the pending works and the in-use
 * callbacks before they change _plan or _switch_plan. A plan entry stores no track layout:
 * planned_mode derives it from _track_choice and the sides in _plan_orient, so these must stay in
 * step. Costs and upkeep changes are worked out from the plan on each request. Nothing here alters
 * an edge or a node.
 */
#include "transit/infrastructure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "roads/road_network.h"
#include "roads/road_node.h"

namespace {

// Everything but DOUBLE is charged the single-track share, so track shared by both directions
// costs the same as one-way track.
double track_share(RoadEdge::Track mode) {
    return mode == RoadEdge::DOUBLE ? 1.0 : Balance::SINGLE_TRACK_SHARE;
}

using PlanResult = Infrastructure::PlanResult;

PlanResult plan_ok() { return {}; }

PlanResult plan_refused(PlanRefusal refusal, std::string blocker = {}) {
    return PlanResult{refusal, std::move(blocker), std::nullopt};
}

// The kind is set even for a removal, where it is NONE; a result without any kind means the tap
// only took a planned switch back.
PlanResult switch_planned(Infrastructure::Switch kind) {
    return PlanResult{PlanRefusal::NONE, {}, kind};
}

}  // namespace

void Infrastructure::setup(RoadNetwork* network) {
    _network = network;
    redraw();
}

// ---- Prices ----

std::int64_t Infrastructure::track_cost(const RoadEdge& edge, RoadEdge::Track mode) {
    // Length is scaled before the one rounding, so the price is a whole amount per edge and a
    // plan's total is the sum of rounded prices.
    return round_half_away(edge.length() * static_cast<double>(Balance::TRACK_COST_PER_PIXEL) *
                           track_share(mode));
}

std::int64_t Infrastructure::build_cost(const RoadEdge& edge, Kind kind) {
    if (kind == TRACK) return track_cost(edge, edge.track_mode);
    return round_half_away(edge.length() * static_cast<double>(Balance::WIRE_COST_PER_PIXEL));
}

// Takes its share of the already rounded build cost. Track is priced by the mode the edge carries
// now, not by the layout chosen in the tool.
std::int64_t Infrastructure::removal_cost(const RoadEdge& edge, Kind kind) {
    return round_half_away(static_cast<double>(build_cost(edge, kind)) *
                           Balance::INFRA_REMOVAL_SHARE);
}

std::int64_t Infrastructure::switch_cost() { return Balance::SWITCH_COST; }

std::int64_t Infrastructure::switch_removal_cost() {
    return round_half_away(static_cast<double>(Balance::SWITCH_COST) *
                           Balance::INFRA_REMOVAL_SHARE);
}

double Infrastructure::cost_multiplier() const {
    return _state != nullptr ? _state->cost_multiplier() : 1.0;
}

std::int64_t Infrastructure::track_maintenance(const RoadEdge& edge, RoadEdge::Track mode) const {
    return round_half_away(edge.length() * Balance::TRACK_MAINTENANCE_PER_PIXEL *
                           track_share(mode) * cost_multiplier());
}

std::int64_t Infrastructure::maintenance(const RoadEdge& edge, Kind kind) const {
    if (kind == TRACK) return track_maintenance(edge, edge.track_mode);
    return round_half_away(edge.length() * Balance::WIRE_MAINTENANCE_PER_PIXEL * cost_multiplier());
}

std::int64_t Infrastructure::switch_maintenance() const {
    return round_half_away(static_cast<double>(Balance::SWITCH_MAINTENANCE) * cost_multiplier());
}

// ---- Queries ----

bool Infrastructure::has(const RoadEdge& edge, Kind kind) {
    // Looks at finished works only: track being re-laid has its flag off until the job ends, so it
    // counts as absent here and in the totals below.
    return kind == WIRE ? edge.has_wire : edge.has_track;
}

int Infrastructure::switch_count() const {
    if (_network == nullptr) return 0;
    int count = 0;
    for (const auto& node : _network->nodes()) {
        if (node->tram_switch != NONE) ++count;
    }
    return count;
}

double Infrastructure::total_length(Kind kind) const {
    if (_network == nullptr) return 0.0;
    double total = 0.0;
    for (const auto& edge : _network->edges()) {
        if (has(*edge, kind)) total += edge->length();
    }
    return total;
}

// Adds up amounts rounded edge by edge. The upkeep of the switches is booked under TRACK, so
// asking for WIRE leaves them out.
std::int64_t Infrastructure::monthly_maintenance_of(Kind kind) const {
    if (_network == nullptr) return 0;
    std::int64_t total = 0;
    for (const auto& edge : _network->edges()) {
        if (has(*edge, kind)) total += maintenance(*edge, kind);
    }
    if (kind == TRACK) total += switch_count() * switch_maintenance();
    return total;
}

std::pair<std::int64_t, std::int64_t> Infrastructure::plan_counts() const {
    std::int64_t build = 0;
    std::int64_t remove = 0;
    // Only what apply_plan builds for the kind in hand counts.
    if (_plan_kind != SWITCH) {
        // The conditional picks which counter to raise: two edges to build and one to remove give
        // {2, 1}.
        for (const auto& [edge, is_build] : _plan) ++(is_build ? build : remove);
    } else {
        for (const auto& [node, kind] : _switch_plan) ++(kind != NONE ? build : remove);
    }
    return {build, remove};
}

double Infrastructure::plan_build_length() const {
    double total = 0.0;
    for (const auto& [edge, is_build] : _plan) {
        if (is_build) total += edge->length();
    }
    return total;
}

std::int64_t Infrastructure::plan_cost() const {
    std::int64_t total = 0;
    if (_plan_kind == SWITCH) {
        for (const auto& [node, kind] : _switch_plan)
            total += kind != NONE ? switch_cost() : switch_removal_cost();
        return total;
    }
    for (const auto& [edge, is_build] : _plan) {
        if (is_build) {
            // Track is priced by the layout it will get, as the edge still carries its old mode
            // until the plan is applied.
            total += _plan_kind == TRACK ? track_cost(*edge, planned_mode(*edge))
                                         : build_cost(*edge, WIRE);
        } else {
            total += removal_cost(*edge, _plan_kind);
        }
    }
    return total;
}

std::int64_t Infrastructure::plan_maintenance_change() const {
    std::int64_t total = 0;
    if (_plan_kind == SWITCH) {
        for (const auto& [node, kind] : _switch_plan)
            total += kind != NONE ? switch_maintenance() : -switch_maintenance();
        return total;
    }
    for (const auto& [edge, is_build] : _plan) {
        if (!is_build) {
            total -= maintenance(*edge, _plan_kind);
        } else if (_plan_kind == TRACK) {
            total += track_maintenance(*edge, planned_mode(*edge));
            // Re-laying replaces the old upkeep. If the old layout costs 100 a month and the new
            // one 60, this adds 60 and takes off 100, a change of -40.
            if (edge->has_track) total -= track_maintenance(*edge, edge->track_mode);
        } else {
            total += maintenance(*edge, WIRE);
        }
    }
    return total;
}

int Infrastructure::planned_switch_kind() const {
    return _switch_plan.empty() ? -1 : _switch_plan.front().second;
}

bool Infrastructure::track_present(const RoadEdge& edge) const {
    return edge.has_track || is_building(edge, TRACK);
}

// Counts the edges at the node that carry double track with a tram lane each way, and those with
// shared track. Two double and one shared edge give MERGE, double ones alone CROSSOVER; shared or
// one-way track alone gives NONE. The callback tells whether an edge has track and sets its mode,
// which lets callers ask about the present state or a planned one.
Infrastructure::Switch Infrastructure::fit_with(const RoadNode& node, const TrackOf& track_of) {
    int doubles = 0;
    int shared = 0;
    for (const RoadEdge* edge : node.edges) {
        RoadEdge::Track mode = RoadEdge::DOUBLE;
        if (!track_of(*edge, mode)) continue;
        if (mode == RoadEdge::BOTH) {
            ++shared;
        } else if (mode == RoadEdge::DOUBLE && edge->tram_lane_of(true, mode) != nullptr &&
                   edge->tram_lane_of(false, mode) != nullptr) {
            ++doubles;
        }
    }
    if (doubles > 0 && shared > 0) return MERGE;
    if (doubles > 0) return CROSSOVER;
    return NONE;
}

// Counts track still under construction as laid, so a switch can be planned at a node before its
// track is finished.
Infrastructure::Switch Infrastructure::switch_fit(const RoadNode& node) const {
    return fit_with(node, [this](const RoadEdge& edge, RoadEdge::Track& mode) {
        mode = edge.track_mode;
        return track_present(edge);
    });
}

RoadNode* Infrastructure::switch_node_near(Vec2 point, double max_distance) const {
    if (_network == nullptr) return nullptr;
    RoadNode* best = nullptr;
    double best_distance = max_distance;
    for (const auto& node : _network->nodes()) {
        const bool has_track =
            std::any_of(node->edges.begin(), node->edges.end(),
                        [this](const RoadEdge* edge) { return track_present(*edge); });
        if (!has_track) continue;
        const double distance = node->position.distance_to(point);
        // The strict comparison leaves out a node at exactly max_distance, and of two equally near
        // nodes the first one wins. It also means that nothing in range returns null.
        if (distance < best_distance) {
            best_distance = distance;
            best = node.get();
        }
    }
    return best;
}

// Only ONE_WAY looks at the stored side. When the street has no lanes that way the other direction
// is taken: side false on a street with forward lanes only gives FORWARD. For an edge without a
// stored side, forward is tried first.
RoadEdge::Track Infrastructure::planned_mode(const RoadEdge& edge) const {
    if (_track_choice == DOUBLE) return RoadEdge::DOUBLE;
    if (_track_choice == BOTH) return RoadEdge::BOTH;
    bool forward = stored_side(edge);
    if (edge.lanes(forward).empty()) forward = !forward;
    return forward ? RoadEdge::FORWARD : RoadEdge::BACKWARD;
}

// ---- Plan bookkeeping ----

bool Infrastructure::stored_side(const RoadEdge& edge) const {
    for (const auto& [e, side] : _plan_orient) {
        if (e == &edge) return side;
    }
    return true;
}

void Infrastructure::set_side(RoadEdge& edge, bool right) {
    // Updates an existing entry in place, so an edge has at most one side and stored_side can stop
    // at the first match.
    for (auto& [e, side] : _plan_orient) {
        if (e == &edge) {
            side = right;
            return;
        }
    }
    _plan_orient.emplace_back(&edge, right);
}

void Infrastructure::drop_side(const RoadEdge& edge) {
    std::erase_if(_plan_orient, [&edge](const auto& entry) { return entry.first == &edge; });
}

int Infrastructure::plan_index(const RoadEdge& edge) const {
    for (std::size_t i = 0; i < _plan.size(); ++i) {
        if (_plan[i].first == &edge) return static_cast<int>(i);
    }
    return -1;
}

int Infrastructure::switch_plan_index(const RoadNode& node) const {
    for (std::size_t i = 0; i < _switch_plan.size(); ++i) {
        if (_switch_plan[i].first == &node) return static_cast<int>(i);
    }
    return -1;
}

std::string Infrastructure::line_using(const RoadEdge& edge, Kind kind) const {
    // Calling an empty std::function would throw, so a callback that is not installed reads as no
    // line in the way.
    return in_use ? in_use(edge, kind) : std::string();
}

// ---- Commands ----

void Infrastructure::set_plan_kind(Kind kind) {
    if (kind == _plan_kind) return;
    // Must run before the kind changes: clear_plan asks is_plan_empty, which looks only at the
    // list of the current kind, and would otherwise leave the old plan standing.
    clear_plan();
    _plan_kind = kind;
    redraw();
}

void Infrastructure::set_track_choice(TrackChoice choice) {
    if (choice == _track_choice) return;
    _track_choice = choice;
    // Planned edges do not remember their layout, so a kept plan would silently take on the new
    // choice without passing the checks of toggle_plan.
    clear_plan();
    redraw();
}

void Infrastructure::set_demolish(bool flag) {
    if (flag == _demolish) return;
    // Keeps building and removal apart, since a second tap on a planned edge is read according to
    // the current mode.
    clear_plan();
    _demolish = flag;
    redraw();
}

void Infrastructure::set_tool_active(bool flag) {
    _tool_active = flag;
    redraw();
}

void Infrastructure::clear_plan() {
    // The sides go even when no edge is planned, before the early return that spares a needless
    // redraw.
    _plan_orient.clear();
    if (is_plan_empty()) return;
    _plan.clear();
    _switch_plan.clear();
    redraw();
}

// Expects the edge in question to be in _plan already. Compares the switch at each end with the
// one that would fit afterwards: a CROSSOVER between two double edges no longer fits once one of
// them is planned as shared track, since that calls for a MERGE. It only blocks when a line relies
// on the switch; an unused one may be lost.
std::string Infrastructure::switch_lost_by_plan(const RoadEdge& edge) const {
    if (_plan_kind != TRACK || !switch_in_use) return {};
    // Track as it would lie once the plan is applied.
    const TrackOf planned = [this](const RoadEdge& e, RoadEdge::Track& mode) {
        const int index = plan_index(e);
        if (index >= 0) {
            if (!_plan[static_cast<std::size_t>(index)].second) return false;
            mode = planned_mode(e);
            return true;
        }
        mode = e.track_mode;
        return track_present(e);
    };
    for (const RoadNode* node : {edge.from_node, edge.to_node}) {
        if (node == nullptr || node->tram_switch == NONE) continue;
        if (fit_with(*node, planned) == node->tram_switch) continue;
        std::string line = switch_in_use(*node);
        if (!line.empty()) return line;
    }
    return {};
}

// Adds an edge to the plan, or takes it out on a second tap. Each refusal leaves both the plan and
// the stored side as if the edge had never been added.
PlanResult Infrastructure::toggle_plan(RoadEdge& edge, bool right_side) {
    if (_demolish) return toggle_removal(edge);
    const bool track = _plan_kind == TRACK;
    const int index = plan_index(edge);
    if (index >= 0) {
        const bool both_ways = !edge.lanes(true).empty() && !edge.lanes(false).empty();
        // For one-way track on a street with lanes both ways, a tap on the other side turns the
        // direction round instead of dropping the edge. A street with lanes one way only has
        // nothing to turn, so there the tap drops it.
        if (track && _track_choice == ONE_WAY && both_ways && stored_side(edge) != right_side) {
            set_side(edge, right_side);
            // Flipping back onto the layout already laid would buy the same track again.
            if (edge.has_track && planned_mode(edge) == edge.track_mode) {
                _plan.erase(_plan.begin() + index);
                drop_side(edge);
                redraw();
                return plan_refused(PlanRefusal::ALREADY_BUILT);
            }
            redraw();
            return plan_ok();
        }
        _plan.erase(_plan.begin() + index);
        drop_side(edge);
        redraw();
        return plan_ok();
    }
    if (track && _track_choice == BOTH && !RoadTypes::has_tram_median(edge.road_type)) {
        return plan_refused(PlanRefusal::TRACK_BOTH_MEDIAN);
    }
    // Has to come before the planned_mode call below, which reads this side. The refusals after
    // this point therefore drop it again.
    if (track) set_side(edge, right_side);
    if (has(edge, _plan_kind)) {
        // Wire has no layouts, so existing wire is always refused; existing track may be planned
        // again only with a different mode.
        if (!track || planned_mode(edge) == edge.track_mode) {
            drop_side(edge);
            return plan_refused(PlanRefusal::ALREADY_BUILT);
        }
        // Re-laying takes the track out of use while the works run, so a line on it blocks the
        // change.
        std::string line = line_using(edge, _plan_kind);
        if (!line.empty()) {
            drop_side(edge);
            return plan_refused(PlanRefusal::IN_USE, std::move(line));
        }
    } else {
        // Works still under way would otherwise be paid for a second time.
        if (is_building(edge, _plan_kind)) {
            drop_side(edge);
            return plan_refused(PlanRefusal::BUILDING);
        }
        if (track && edge.road_type == RoadTypes::ROUNDABOUT) {
            drop_side(edge);
            return plan_refused(PlanRefusal::NO_TRACK_ROUNDABOUT);
        }
    }
    // Added first and checked afterwards, because switch_lost_by_plan judges the plan with this
    // edge in it; a refusal takes it off the end again.
    _plan.emplace_back(&edge, true);
    if (std::string line = switch_lost_by_plan(edge); !line.empty()) {
        _plan.pop_back();
        drop_side(edge);
        return plan_refused(PlanRefusal::IN_USE, std::move(line));
    }
    redraw();
    return plan_ok();
}

// Needs no side handling: sides are stored only while building, and switching to demolition clears
// them.
PlanResult Infrastructure::toggle_removal(RoadEdge& edge) {
    const int index = plan_index(edge);
    if (index >= 0) {
        _plan.erase(_plan.begin() + index);
        redraw();
        return plan_ok();
    }
    if (!has(edge, _plan_kind)) return plan_refused(PlanRefusal::NOTHING_TO_REMOVE);
    if (std::string line = line_using(edge, _plan_kind); !line.empty()) {
        return plan_refused(PlanRefusal::IN_USE, std::move(line));
    }
    // Only track can cut off a tram depot, so wire on the same edge may go.
    if (_plan_kind == TRACK && depot_at) {
        if (std::string depot = depot_at(edge); !depot.empty())
            return plan_refused(PlanRefusal::DEPOT, std::move(depot));
    }
    _plan.emplace_back(&edge, false);
    if (std::string line = switch_lost_by_plan(edge); !line.empty()) {
        _plan.pop_back();
        return plan_refused(PlanRefusal::IN_USE, std::move(line));
    }
    redraw();
    return plan_ok();
}

// A second tap takes the node out of the plan, whichever mode is on. Otherwise demolition plans a
// removal, and building plans the one kind that fits the track; the player does not choose it.
PlanResult Infrastructure::toggle_switch(RoadNode& node) {
    const int index = switch_plan_index(node);
    if (index >= 0) {
        _switch_plan.erase(_switch_plan.begin() + index);
        redraw();
        return plan_ok();
    }
    if (_demolish) {
        if (node.tram_switch == NONE) return plan_refused(PlanRefusal::NOTHING_TO_REMOVE);
        if (switch_in_use) {
            if (std::string line = switch_in_use(node); !line.empty()) {
                return plan_refused(PlanRefusal::IN_USE, std::move(line));
            }
        }
        // NONE marks a removal in _switch_plan; the counts, the costs and apply_plan all read it
        // that way.
        _switch_plan.emplace_back(&node, NONE);
        redraw();
        return switch_planned(NONE);
    }
    if (node.tram_switch != NONE) return plan_refused(PlanRefusal::SWITCH_EXISTS);
    if (is_switch_building(node)) return plan_refused(PlanRefusal::SWITCH_BUILDING);
    const Switch fit = switch_fit(node);
    if (fit == NONE) return plan_refused(PlanRefusal::SWITCH_NOT_HERE);
    // The kind is fixed at this moment and is not worked out again when the plan is applied.
    _switch_plan.emplace_back(&node, fit);
    redraw();
    return switch_planned(fit);
}
