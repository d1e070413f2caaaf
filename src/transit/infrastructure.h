#pragma once

// The player's tram track, trolley-bus wire and tram switches: the planning
// tool behind the track-and-wire tool, its prices and upkeep, and the
// construction queue that turns a confirmed plan into timed works. What is
// finished lives on the road graph itself (flags, track mode, conditions and
// out-of-service times on the edges, the switch on the nodes); this class
// only plans, pays and schedules.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "roads/road_edge.h"
#include "transit/plan_refusal.h"

class GameState;
class RoadNetwork;
class RoadNode;

class Infrastructure {
public:
    // What the tool plans and what a build job lays; saved by number.
    enum Kind : int { WIRE = 0, TRACK = 1, SWITCH = 2 };
    // The tram switch of a road node, kept in RoadNode::tram_switch and saved by number.
    enum Switch : int { NONE = 0, MERGE = 1, CROSSOVER = 2 };
    // Layout of planned track.
    enum TrackChoice : int { DOUBLE = 0, ONE_WAY = 1, BOTH = 2 };

    // What a tap on the plan did: changed the plan, or why it did not.
    struct PlanResult {
        PlanRefusal refusal = PlanRefusal::NONE;
        std::string blocker;  // the line, or the tram depot, in the way (IN_USE, DEPOT)
        std::optional<Switch> planned_switch;  // what a switch tap planned; NONE is a removal
        bool ok() const { return refusal == PlanRefusal::NONE; }
    };

    struct BuildJob {
        std::vector<RoadEdge*> edges;  // empty for a switch job
        Kind kind = WIRE;
        double start = 0.0;            // game minute the job was queued
        double ready_at = 0.0;         // game minute it finishes
        std::vector<RoadNode*> nodes;  // switch jobs only
        std::vector<Switch> switches;  // the kind for each node, same order
    };

    // Installed by the transit network; empty means "no line / no depot".
    // The name of a line using the edge's wire (WIRE) or track (TRACK), empty when none.
    std::function<std::string(const RoadEdge&, Kind)> in_use;
    // The name of a tram line relying on the node's switch, empty when none.
    std::function<std::string(const RoadNode&)> switch_in_use;
    // The name of the tram depot whose gate lies on the edge, empty when none.
    std::function<std::string(const RoadEdge&)> depot_at;

    // Emitted whenever the layer needs drawing again.
    Signal<> changed;

    explicit Infrastructure(GameState* state = nullptr) : _state(state) {}
    Infrastructure(const Infrastructure&) = delete;
    Infrastructure& operator=(const Infrastructure&) = delete;

    void set_game_state(GameState* state) { _state = state; }
    void setup(RoadNetwork* network);
    RoadNetwork* network() const { return _network; }

    // ---- Prices (build and removal prices ignore the difficulty) ----
    static std::int64_t track_cost(const RoadEdge& edge, RoadEdge::Track mode);
    static std::int64_t build_cost(const RoadEdge& edge, Kind kind);
    static std::int64_t removal_cost(const RoadEdge& edge, Kind kind);
    static std::int64_t switch_cost();
    static std::int64_t switch_removal_cost();
    // Monthly upkeep, scaled by the difficulty's cost multiplier (1 without a game state).
    std::int64_t track_maintenance(const RoadEdge& edge, RoadEdge::Track mode) const;
    std::int64_t maintenance(const RoadEdge& edge, Kind kind) const;
    std::int64_t switch_maintenance() const;

    // ---- Queries ----
    static bool has(const RoadEdge& edge, Kind kind);
    int switch_count() const;
    double total_length(Kind kind) const;
    std::int64_t monthly_maintenance_of(Kind kind) const;
    // Empty when nothing of the kind in hand is planned: that is all apply_plan builds.
    bool is_plan_empty() const {
        return _plan_kind == SWITCH ? _switch_plan.empty() : _plan.empty();
    }
    std::pair<std::int64_t, std::int64_t> plan_counts() const;  // (to build, to remove)
    double plan_build_length() const;
    std::int64_t plan_cost() const;
    std::int64_t plan_maintenance_change() const;
    int planned_switch_kind() const;  // the first planned switch, -1 when none
    Switch switch_fit(const RoadNode& node) const;
    RoadNode* switch_node_near(Vec2 point, double max_distance) const;
    RoadEdge::Track planned_mode(const RoadEdge& edge) const;
    // Finished track, or track in a pending job (which already carries its new mode).
    bool track_present(const RoadEdge& edge) const;

    Kind plan_kind() const { return _plan_kind; }
    bool demolish() const { return _demolish; }
    TrackChoice track_choice() const { return _track_choice; }
    bool tool_active() const { return _tool_active; }
    // Planned edges in planning order: true to build, false to remove.
    const std::vector<std::pair<RoadEdge*, bool>>& plan() const { return _plan; }
    // Planned switches in planning order; NONE is a removal.
    const std::vector<std::pair<RoadNode*, Switch>>& switch_plan() const { return _switch_plan; }
    const std::vector<BuildJob>& pending() const { return _pending; }

    // ---- Commands ----
    void set_plan_kind(Kind kind);
    void set_track_choice(TrackChoice choice);
    void set_demolish(bool flag);
    void set_tool_active(bool flag);
    void clear_plan();
    PlanResult toggle_plan(RoadEdge& edge, bool right_side = true);
    PlanResult toggle_switch(RoadNode& node);

    // ---- Works ----
    bool apply_plan();
    static double build_minutes(double length);
    void advance(double now);
    bool is_building(const RoadEdge& edge, Kind kind) const;
    bool is_switch_building(const RoadNode& node) const;

    // ---- The "infra" save section ----
    Json to_dict() const;
    void apply_dict(const Json& data);

private:
    using TrackOf = std::function<bool(const RoadEdge&, RoadEdge::Track&)>;

    void redraw() { changed.emit(); }
    bool stored_side(const RoadEdge& edge) const;
    void set_side(RoadEdge& edge, bool right);
    void drop_side(const RoadEdge& edge);
    int plan_index(const RoadEdge& edge) const;
    int switch_plan_index(const RoadNode& node) const;
    double now() const;
    double cost_multiplier() const;
    std::string line_using(const RoadEdge& edge, Kind kind) const;
    PlanResult toggle_removal(RoadEdge& edge);
    // The switch that fits a node when its edges carry track as track_of tells.
    static Switch fit_with(const RoadNode& node, const TrackOf& track_of);
    // The name of a line whose switch at an end of the edge would be lost if
    // the current plan were applied; empty when none.
    std::string switch_lost_by_plan(const RoadEdge& edge) const;
    void drop_unfit_switches();

    GameState* _state = nullptr;
    RoadNetwork* _network = nullptr;
    Kind _plan_kind = WIRE;
    bool _demolish = false;
    std::vector<std::pair<RoadEdge*, bool>> _plan;
    TrackChoice _track_choice = DOUBLE;
    std::vector<std::pair<RoadEdge*, bool>> _plan_orient;
    std::vector<std::pair<RoadNode*, Switch>> _switch_plan;
    bool _tool_active = false;
    std::vector<BuildJob> _pending;
};
