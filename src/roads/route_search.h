#pragma once

// The vocabulary of route finding on the road graph (the callbacks a vehicle
// type hands in, the nearest-road answer) and the working memory of the
// search. The memory is kept between searches so that a search allocates
// nothing once its buffers have grown to the size of the network: cars search
// a route every time one is spawned.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry.h"

class Lane;
class RoadEdge;
class RoadNode;

// May a vehicle use this direction of the edge at all?
using RouteAllowed = std::function<bool(const RoadEdge& edge, bool forward)>;
// May a vehicle arriving at `node` on (in_edge, in_forward) leave on (out_edge, out_forward)?
using RouteTurnRule =
    std::function<bool(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                       const RoadEdge& out_edge, bool out_forward)>;
// The lane a vehicle drives in along a direction; none when it has no lane there.
using LanePicker = std::function<Lane*(const RoadEdge& edge, bool forward)>;

// Where on the roads a map point lies. `edge` is none when no road is within reach.
struct NearestRoad {
    RoadEdge* edge = nullptr;
    Vec2 point;               // closest point of the edge's centre line
    double distance = 0.0;    // from the query point to `point`
    bool right_side = false;  // right of (or on) the centre line, taken forward
    // Fraction along the trimmed line, forward; -1 deep inside a junction disc.
    // The backward direction's fraction is 1 - t.
    double t = -1.0;

    bool found() const { return edge != nullptr; }
    explicit operator bool() const { return found(); }
};

// One open entry of the search: a direction id keyed by cost plus estimate.
struct RouteHeapEntry {
    double priority = 0.0;
    int dir = -1;
};

// Per-direction search state and the open list. Entries are valid only for
// the search that wrote them: starting a new search bumps a generation
// counter instead of clearing every slot.
class RouteSearch {
public:
    // Forgets the previous search; makes room for `direction_count` directions.
    void begin(std::size_t direction_count);

    bool has_cost(int dir) const {
        return _slots[static_cast<std::size_t>(dir)].generation == _generation;
    }
    // Only for a direction with has_cost.
    double cost(int dir) const { return _slots[static_cast<std::size_t>(dir)].cost; }
    // -1 for the start.
    int parent(int dir) const { return _slots[static_cast<std::size_t>(dir)].parent; }
    // Records a better cost and the direction it was reached from; the
    // direction then needs expanding again.
    void set_cost(int dir, double cost, int parent);
    // True once the direction has been expanded with its present cost: doing
    // it again would change nothing.
    bool is_settled(int dir) const;
    void mark_settled(int dir) { _slots[static_cast<std::size_t>(dir)].settled = true; }

    // Binary min-heap in a list. Push lifts the entry while its parent's
    // priority is strictly greater; pop moves the last entry to the root and
    // sinks it toward the smaller child (the left one of two equal children)
    // while that child is strictly smaller. These exact rules settle ties, so
    // every machine finds the same route.
    void heap_push(double priority, int dir);
    RouteHeapEntry heap_pop();  // the heap must not be empty
    bool heap_empty() const { return _heap.empty(); }
    std::size_t heap_size() const { return _heap.size(); }

private:
    struct Slot {
        double cost = 0.0;
        int parent = -1;
        std::uint32_t generation = 0;
        bool settled = false;
    };

    std::vector<Slot> _slots;  // by direction id
    std::uint32_t _generation = 0;
    std::vector<RouteHeapEntry> _heap;
};
