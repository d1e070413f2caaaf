#pragma once

// Strongly connected parts of the road graph as cars can drive it: the
// vertices are edge directions with road lanes (a one-way road or roundabout
// has only its forward one), and a direction leads on to every direction that
// departs from its end node and that the default turn rule allows.

#include <algorithm>
#include <set>
#include <vector>

#include "roads/road_network.h"

struct DriveComponents {
    std::vector<int> component_of_dir;  // -1 for a direction without lanes
    std::vector<int> sizes;             // directions per component
    int largest = -1;
};

inline DriveComponents drive_components(const RoadNetwork& net) {
    const int dirs = static_cast<int>(net.edges().size()) * 2;
    auto has_lanes = [&](int d) {
        return !net.edge_of_dir(d)->lanes(RoadNetwork::is_forward(d)).empty();
    };
    std::vector<std::vector<int>> next(static_cast<std::size_t>(dirs));
    for (int d = 0; d < dirs; ++d) {
        if (!has_lanes(d)) continue;
        const RoadEdge* e = net.edge_of_dir(d);
        const bool f = RoadNetwork::is_forward(d);
        const RoadNode* end = e->end_node(f);
        for (const EdgeDirection& out : net.departures(end)) {
            if (net.can_turn(end, e, f, out.edge, out.forward))
                next[d].push_back(out.edge->dir_id(out.forward));
        }
    }
    // Tarjan's algorithm without recursion.
    DriveComponents result;
    result.component_of_dir.assign(static_cast<std::size_t>(dirs), -1);
    std::vector<int> index(dirs, -1), low(dirs, 0), stack;
    std::vector<bool> on_stack(dirs, false);
    int counter = 0;
    for (int root = 0; root < dirs; ++root) {
        if (!has_lanes(root) || index[root] >= 0) continue;
        std::vector<std::pair<int, std::size_t>> work{{root, 0}};
        index[root] = low[root] = counter++;
        stack.push_back(root);
        on_stack[root] = true;
        while (!work.empty()) {
            auto& [v, i] = work.back();
            if (i < next[v].size()) {
                const int w = next[v][i++];
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    on_stack[w] = true;
                    work.push_back({w, 0});
                } else if (on_stack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            const int done = v;
            work.pop_back();
            if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
            if (low[done] == index[done]) {
                const int c = static_cast<int>(result.sizes.size());
                int size = 0;
                int w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    on_stack[w] = false;
                    result.component_of_dir[w] = c;
                    ++size;
                } while (w != done);
                result.sizes.push_back(size);
            }
        }
    }
    if (!result.sizes.empty())
        result.largest = static_cast<int>(
            std::max_element(result.sizes.begin(), result.sizes.end()) - result.sizes.begin());
    return result;
}

// Node ids touched by a direction of the component.
inline std::set<int> nodes_of_component(const RoadNetwork& net, const DriveComponents& parts,
                                        int component) {
    std::set<int> out;
    for (std::size_t d = 0; d < parts.component_of_dir.size(); ++d) {
        if (parts.component_of_dir[d] != component) continue;
        const RoadEdge* e = net.edge_of_dir(static_cast<int>(d));
        out.insert(e->from_node->id);
        out.insert(e->to_node->id);
    }
    return out;
}
