#pragma once

// A place where roads end, meet or change type.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "roads/junction_lane_key.h"
#include "roads/lane.h"
#include "roads/traffic_signal.h"

class RoadEdge;

class RoadNode {
public:
    int id = 0;  // index in the network's node list
    Vec2 position;
    // Edges touching the node in edge creation order; an edge with both ends
    // here is listed once.
    std::vector<RoadEdge*> edges;
    double radius = 0.0;  // junction disc; 0 at road ends and plain joins
    std::optional<TrafficSignal> traffic_signal;
    // (arriving direction id, signal group 0 or 1) in arrival order; signalled nodes only.
    std::vector<std::pair<int, int>> approach_groups;
    // Junction lanes made at this node, owned here. Their ids depend on the
    // order in which they were asked for, so nothing may store them.
    std::map<JunctionLaneKey, std::unique_ptr<Lane>> connectors;
    int tram_switch = 0;  // written and saved by the track-and-wire component; 0 is none

    int degree() const { return static_cast<int>(edges.size()); }
    bool is_dead_end() const { return edges.size() == 1; }
    // True without a signal and for a negative group.
    bool is_green(int group, double sim_seconds) const;
    // Signal group of an arriving direction; -1 when it has none.
    int approach_group(int dir_id) const;
};
