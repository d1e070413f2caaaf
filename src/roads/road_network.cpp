/*
 * Looks up graph records by id, tears the graph down and fills the tables derived from it. The
 * network owns nodes, edges and lanes, while the records link to each other by raw pointers that
 * end with them. An id doubles as an index into its vector, which the lookups and the departure
 * table rely on.
 */
#include "roads/road_network.h"

RoadNode* RoadNetwork::node(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _nodes.size()) return nullptr;
    return _nodes[static_cast<std::size_t>(id)].get();
}

RoadEdge* RoadNetwork::edge(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _edges.size()) return nullptr;
    return _edges[static_cast<std::size_t>(id)].get();
}

Lane* RoadNetwork::lane(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _lanes.size()) return nullptr;
    return _lanes[static_cast<std::size_t>(id)].get();
}

RoadEdge* RoadNetwork::edge_of_dir(int dir_id) const {
    // Division rounds toward zero, so without this check -1 would become edge 0. Directions 6 and
    // 7 both give edge 3.
    if (dir_id < 0) return nullptr;
    return edge(dir_id / 2);
}

void RoadNetwork::dispose() {
    // Bodies and screens may still hold links into the graph for a moment;
    // cut every link between the records before they go.
    for (auto& n : _nodes) {
        n->edges.clear();
        n->connectors.clear();
        n->approach_groups.clear();
    }
    for (auto& e : _edges) {
        e->from_node = nullptr;
        e->to_node = nullptr;
        e->lanes_forward.clear();
        e->lanes_backward.clear();
        e->tram_lane_forward = e->tram_lane_backward = nullptr;
        e->tram_single_forward = e->tram_single_backward = nullptr;
    }
    for (auto& l : _lanes) {
        l->edge = nullptr;
        l->end_node = nullptr;
        l->vehicles.clear();
        l->incoming.clear();
    }
    _lanes.clear();
    _edges.clear();
    _nodes.clear();
    _edge_grid.clear();
    _departures.clear();
}

const std::vector<EdgeDirection>& RoadNetwork::departures(const RoadNode* n) const {
    static const std::vector<EdgeDirection> none;
    // Comparing the pointer as well as the id rejects a node of another network that happens to
    // share an id.
    if (n == nullptr || node(n->id) != n) return none;
    return _departures[static_cast<std::size_t>(n->id)];
}

bool RoadNetwork::can_turn(const RoadNode* n, const RoadEdge* in_edge, bool in_forward,
                           const RoadEdge* out_edge, bool out_forward) const {
    // Only a reversal on the same edge is restricted. Leaving a loop edge and entering it again in
    // the same direction is allowed.
    if (in_edge == out_edge && in_forward != out_forward) return n != nullptr && n->is_dead_end();
    return true;
}

void RoadNetwork::_collect_departures() {
    // Every node gets a list, even an empty one, so departures can index by id. Lanes must exist
    // before this runs, or the lists stay empty.
    _departures.assign(_nodes.size(), {});
    for (const auto& n : _nodes) {
        auto& list = _departures[static_cast<std::size_t>(n->id)];
        for (RoadEdge* e : n->edges) {
            if (e->from_node == n.get() && !e->lanes_forward.empty()) list.push_back({e, true});
            // Not an else branch: a loop edge starts and ends at the same node and can leave it
            // both ways.
            if (e->to_node == n.get() && !e->lanes_backward.empty()) list.push_back({e, false});
        }
    }
}

void RoadNetwork::_build_edge_grid() {
    _edge_grid.clear();
    for (const auto& e : _edges) {
        for (std::size_t s = 0; s + 1 < e->centerline.size(); ++s) {
            _edge_grid.add(e->id, static_cast<int>(s), e->centerline[s], e->centerline[s + 1]);
        }
    }
}
