// Applying a plan, finishing the works and the "infra" save section.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "transit/infrastructure.h"

namespace {

// Reads an id from a JSON key made of digits only; signs, spaces and empty text are refused. Ten
// digits at most keep the sum far inside 64 bits, and the check against the int limit then refuses
// 2147483648 and above.
std::optional<int> id_from_text(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// Holds ids stored as JSON values to the same range as those read from keys, so the cast to int
// cannot lose anything.
std::optional<int> id_from_json(const Json& value) {
    const auto number = json_to_int(value);
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

// Nothing is sorted here: the ids follow the order of network.edges(). The test is a plain
// function pointer, so only lambdas without captures fit.
Json ascending_ids(const RoadNetwork& network, bool (*test)(const RoadEdge&)) {
    Json ids = Json::array();
    for (const auto& edge : network.edges()) {
        if (test(*edge)) ids.push_back(edge->id);
    }
    return ids;
}

}  // namespace

double Infrastructure::now() const { return _state != nullptr ? _state->game_minutes : 0.0; }

double Infrastructure::build_minutes(double length) {
    // A base time plus a part that grows with length: 250 pixels add 2.5 times the rate per 100
    // pixels.
    return Balance::BUILD_MINUTES_INFRA + length / 100.0 * Balance::BUILD_MINUTES_INFRA_PER_100PX;
}

// Pays first and changes the road graph after that, so a refused payment returns false with the
// plan intact. Removals take effect at once, while everything to build goes into a single job.
bool Infrastructure::apply_plan() {
    if (is_plan_empty() || _state == nullptr) return false;
    if (!_state->spend(plan_cost(), "construction")) return false;
    const double start = now();
    if (_plan_kind == SWITCH) {
        BuildJob job;
        job.kind = SWITCH;
        job.start = start;
        // Switch works take the base time however many switches are in the plan.
        job.ready_at = start + Balance::BUILD_MINUTES_INFRA;
        for (const auto& [node, kind] : _switch_plan) {
            if (kind == NONE) {
                node->tram_switch = NONE;
            } else {
                job.nodes.push_back(node);
                job.switches.push_back(kind);
            }
        }
        // A plan of removals alone leaves no job behind.
        if (!job.nodes.empty()) _pending.push_back(std::move(job));
        _switch_plan.clear();
        _plan.clear();
        _plan_orient.clear();
        redraw();
        return true;
    }
    BuildJob job;
    job.kind = _plan_kind;
    job.start = start;
    double length = 0.0;
    for (const auto& [edge, is_build] : _plan) {
        if (is_build) {
            if (_plan_kind == TRACK) {
                // Track being re-laid is out of use until the works end.
                const RoadEdge::Track mode = planned_mode(*edge);
                // The job does not record the layout, so the mode is written to the edge now.
                // track_present and switch_fit can then judge the pending track by its new mode,
                // and advance only has to turn the flag back on.
                edge->has_track = false;
                edge->track_mode = mode;
            }
            job.edges.push_back(edge);
            length += edge->length();
        } else if (_plan_kind == TRACK) {
            edge->has_track = false;
            // Back to the default mode, which to_dict leaves out of the save.
            edge->track_mode = RoadEdge::DOUBLE;
        } else {
            edge->has_wire = false;
        }
    }
    if (!job.edges.empty()) {
        // All edges finish together after a time based on their summed length: edges of 150 and
        // 250 pixels are timed as 400.
        job.ready_at = start + build_minutes(length);
        _pending.push_back(std::move(job));
    }
    _plan.clear();
    _plan_orient.clear();
    _switch_plan.clear();
    // Must follow the push into _pending, as switch_fit counts track in pending jobs. Run earlier,
    // it would see re-laid track as missing and could drop switches that still fit.
    drop_unfit_switches();
    redraw();
    return true;
}

void Infrastructure::drop_unfit_switches() {
    if (_network == nullptr) return;
    for (const auto& node : _network->nodes()) {
        // A switch of the wrong kind is removed, not converted: a CROSSOVER where only a MERGE
        // fits now becomes NONE.
        if (node->tram_switch != NONE && node->tram_switch != switch_fit(*node))
            node->tram_switch = NONE;
    }
}

void Infrastructure::advance(double now) {
    if (_pending.empty()) return;
    const std::vector<BuildJob> queue = _pending;
    std::vector<BuildJob> left;
    bool finished = false;
    for (const BuildJob& job : queue) {
        // A job due exactly now is finished: with ready_at 500 it stays at 499 and ends at 500.
        // Jobs not yet due keep their order in the queue.
        if (job.ready_at > now) {
            left.push_back(job);
            continue;
        }
        finished = true;
        for (std::size_t i = 0; i < job.nodes.size() && i < job.switches.size(); ++i) {
            job.nodes[i]->tram_switch = job.switches[i];
        }
        for (RoadEdge* edge : job.edges) {
            if (job.kind == WIRE) {
                edge->has_wire = true;
                // New wire and newly laid track start in full condition, which also wipes out the
                // wear of track that was re-laid.
                edge->wire_condition = 1.0;
            } else if (job.kind == TRACK) {
                edge->has_track = true;
                edge->track_condition = 1.0;
            }
        }
    }
    // The queue is replaced before the signal goes out, so listeners no longer find the finished
    // jobs in it.
    _pending = std::move(left);
    if (finished) redraw();
}

// Matches edge and kind together, so wire works on an edge do not count as track works there.
bool Infrastructure::is_building(const RoadEdge& edge, Kind kind) const {
    for (const BuildJob& job : _pending) {
        if (job.kind == kind &&
            std::find(job.edges.begin(), job.edges.end(), &edge) != job.edges.end())
            return true;
    }
    return false;
}

bool Infrastructure::is_switch_building(const RoadNode& node) const {
    for (const BuildJob& job : _pending) {
        if (job.kind == SWITCH &&
            std::find(job.nodes.begin(), job.nodes.end(), &node) != job.nodes.end())
            return true;
    }
    return false;
}

// ---- Save ----

Json Infrastructure::to_dict() const {
    Json data = Json::object();
    Json conditions = Json::object();
    Json modes = Json::object();
    Json switches = Json::object();
    if (_network != nullptr) {
        data["wire"] = ascending_ids(*_network, [](const RoadEdge& e) { return e.has_wire; });
        data["track"] = ascending_ids(*_network, [](const RoadEdge& e) { return e.has_track; });
        for (const auto& edge : _network->edges()) {
            const std::string key = std::to_string(edge->id);
            // Only edges with wear or an outage are written. The order of the four values is
            // fixed, as apply_dict reads them by position.
            if (edge->track_condition < 1.0 || edge->wire_condition < 1.0 ||
                edge->track_broken_until > 0.0 || edge->wire_broken_until > 0.0) {
                conditions[key] = Json::array({edge->track_condition, edge->wire_condition,
                                               edge->track_broken_until, edge->wire_broken_until});
            }
            // Written even when the edge has no finished track, because the layout of track under
            // construction is kept nowhere but on the edge.
            if (edge->track_mode != RoadEdge::DOUBLE)
                modes[key] = static_cast<int>(edge->track_mode);
        }
        for (const auto& node : _network->nodes()) {
            if (node->tram_switch != NONE) switches[std::to_string(node->id)] = node->tram_switch;
        }
    } else {
        // Without a network the lists are still written, only empty.
        data["wire"] = Json::array();
        data["track"] = Json::array();
    }
    data["conditions"] = std::move(conditions);
    data["modes"] = std::move(modes);
    data["switches"] = std::move(switches);
    Json pending = Json::array();
    for (const BuildJob& job : _pending) {
        Json record = Json::object();
        Json edges = Json::array();
        // Jobs hold pointers, which mean nothing in a save, so edges and nodes go out as ids.
        for (const RoadEdge* edge : job.edges) edges.push_back(edge->id);
        record["edges"] = std::move(edges);
        record["kind"] = static_cast<int>(job.kind);
        record["start"] = job.start;
        record["ready_at"] = job.ready_at;
        if (job.kind == SWITCH) {
            Json nodes = Json::array();
            Json kinds = Json::array();
            for (const RoadNode* node : job.nodes) nodes.push_back(node->id);
            for (Switch kind : job.switches) kinds.push_back(static_cast<int>(kind));
            record["nodes"] = std::move(nodes);
            record["switches"] = std::move(kinds);
        }
        pending.push_back(std::move(record));
    }
    data["pending"] = std::move(pending);
    return data;
}

void Infrastructure::apply_dict(const Json& data) {
    _pending.clear();
    // Saved ids can only be resolved through the network; without one the queue and the plan are
    // emptied and the rest is ignored.
    if (_network == nullptr) {
        clear_plan();
        redraw();
        return;
    }
    RoadNetwork& network = *_network;
    auto edge_of = [&network](const Json& value) -> RoadEdge* {
        const auto id = id_from_json(value);
        return id ? network.edge(*id) : nullptr;
    };
    if (const Json* list = read_list(data, "wire")) {
        for (const Json& value : *list) {
            if (RoadEdge* edge = edge_of(value)) edge->has_wire = true;
        }
    }
    if (const Json* list = read_list(data, "track")) {
        for (const Json& value : *list) {
            if (RoadEdge* edge = edge_of(value)) edge->has_track = true;
        }
    }
    if (const Json* record = read_record(data, "conditions")) {
        for (const auto& [key, value] : record->items()) {
            const auto id = id_from_text(key);
            RoadEdge* edge = id ? network.edge(*id) : nullptr;
            // An entry that does not name a known edge or lacks exactly four values is skipped
            // whole, so an edge never gets half a record.
            if (edge == nullptr || !value.is_array() || value.size() != 4) continue;
            std::optional<double> fields[4];
            for (std::size_t i = 0; i < 4; ++i) fields[i] = json_to_real(value[i]);
            if (!fields[0] || !fields[1] || !fields[2] || !fields[3]) continue;
            // A condition outside 0..1 would drive the wear rolls out of their range.
            edge->track_condition = std::clamp(*fields[0], 0.0, 1.0);
            edge->wire_condition = std::clamp(*fields[1], 0.0, 1.0);
            edge->track_broken_until = *fields[2];
            edge->wire_broken_until = *fields[3];
        }
    }
    if (const Json* record = read_record(data, "modes")) {
        for (const auto& [key, value] : record->items()) {
            const auto id = id_from_text(key);
            RoadEdge* edge = id ? network.edge(*id) : nullptr;
            const auto mode = json_to_int(value);
            if (edge == nullptr || !mode) continue;
            // Out-of-range numbers are pulled to the nearest end before the cast: 7 becomes 3 and
            // -1 becomes 0.
            edge->track_mode = static_cast<RoadEdge::Track>(std::clamp<std::int64_t>(*mode, 0, 3));
        }
    }
    if (const Json* record = read_record(data, "switches")) {
        for (const auto& [key, value] : record->items()) {
            const auto id = id_from_text(key);
            RoadNode* node = id ? network.node(*id) : nullptr;
            const auto kind = json_to_int(value);
            if (node == nullptr || !kind) continue;
            node->tram_switch = static_cast<int>(std::clamp<std::int64_t>(*kind, NONE, CROSSOVER));
        }
    }
    for (const Json& record : read_records(data, "pending")) {
        const std::int64_t kind = read_int(record, "kind", WIRE);
        // A job of an unknown kind would finish as nothing, or as track, at random.
        if (kind < WIRE || kind > SWITCH) continue;
        BuildJob job;
        job.kind = static_cast<Kind>(kind);
        job.start = read_real(record, "start", 0.0);
        job.ready_at = read_real(record, "ready_at", 0.0);
        if (const Json* edges = read_list(record, "edges")) {
            for (const Json& value : *edges) {
                // Edges that cannot be resolved are left out while the job itself stays; with none
                // left it simply runs out in advance.
                if (RoadEdge* edge = edge_of(value)) job.edges.push_back(edge);
            }
        }
        if (const Json* nodes = read_list(record, "nodes")) {
            const Json* kinds = read_list(record, "switches");
            for (std::size_t i = 0; i < nodes->size(); ++i) {
                const auto id = id_from_json((*nodes)[i]);
                RoadNode* node = id ? network.node(*id) : nullptr;
                // Node and kind are added together or not at all, which keeps the two vectors in
                // step. Nodes [4, 9] with switches [1] give a job for node 4 only.
                if (node == nullptr || kinds == nullptr || i >= kinds->size()) continue;
                const auto value = json_to_int((*kinds)[i]);
                if (!value) continue;
                job.nodes.push_back(node);
                job.switches.push_back(
                    static_cast<Switch>(std::clamp<std::int64_t>(*value, NONE, CROSSOVER)));
            }
        }
        _pending.push_back(std::move(job));
    }
    // Clears all three lists directly, since clear_plan skips the edge and switch lists when the
    // current kind has nothing planned.
    _plan.clear();
    _switch_plan.clear();
    _plan_orient.clear();
    redraw();
}
