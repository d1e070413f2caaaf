#pragma once

// A piece of single track that only one tram may use at a time: an edge whose
// single centre track runs both ways, or the node of a tram reversal arc.

#include <cstdint>

struct ZoneKey {
    enum Kind : std::uint8_t { EDGE = 0, NODE = 1 };

    Kind kind = EDGE;
    int id = 0;  // edge id or node id

    static ZoneKey edge(int edge_id) { return {EDGE, edge_id}; }
    static ZoneKey node(int node_id) { return {NODE, node_id}; }

    bool operator==(const ZoneKey&) const = default;
};
