// Nearest road to a map point, the route search over edge directions and the
// lane pieces a body drives along a route.

#include <algorithm>
#include <cmath>
#include <limits>

#include "roads/road_network.h"

namespace {

// Turns whose lanes bend less than this (the cross product of the unit
// tangents) count as going straight on.
constexpr double TURN_THRESHOLD = 0.35;
// A query window wider than this many cells each way is cut down to the
// cells that hold roads at all, so a careless huge distance stays cheap.
constexpr int MAX_REACH = 1 << 12;

// The estimate of the remaining drive is the straight distance at the
// highest speed any road allows.
double fastest_speed() {
    static const double speed = [] {
        double best = 0.0;
        for (int type = 0; type < RoadTypes::TYPE_COUNT; ++type)
            best = std::max(best, RoadTypes::speed_limit(type));
        return best;
    }();
    return speed;
}

struct CellBox {
    int x0, y0, x1, y1;
};

// The occupied cells' bounding box, clipped to the query window.
CellBox clip_to_grid(const SegmentGrid& grid, CellBox window) {
    CellBox used{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const GridCell& c : grid.cells()) {
        used.x0 = std::min(used.x0, c.x);
        used.y0 = std::min(used.y0, c.y);
        used.x1 = std::max(used.x1, c.x);
        used.y1 = std::max(used.y1, c.y);
    }
    return {std::max(window.x0, used.x0), std::max(window.y0, used.y0),
            std::min(window.x1, used.x1), std::min(window.y1, used.y1)};
}

}  // namespace

NearestRoad RoadNetwork::nearest(Vec2 point, double max_distance) const {
    NearestRoad best;
    if (!(max_distance > 0.0) || _edge_grid.empty())
        return best;  // nothing is strictly nearer than 0
    double best_distance = max_distance;
    const GridCell c = SegmentGrid::cell_of(point);
    const double cells = std::ceil(max_distance / GRID_CELL);
    const int reach = cells < MAX_REACH ? static_cast<int>(cells) : MAX_REACH;
    CellBox box{c.x - reach, c.y - reach, c.x + reach, c.y + reach};
    if (reach == MAX_REACH) box = clip_to_grid(_edge_grid, box);

    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            for (const SegmentRef& ref : _edge_grid.at({x, y})) {
                RoadEdge* e = _edges[static_cast<std::size_t>(ref.owner)].get();
                const Vec2 a = e->centerline[static_cast<std::size_t>(ref.segment)];
                const Vec2 b = e->centerline[static_cast<std::size_t>(ref.segment) + 1];
                const Vec2 closest = closest_point_on_segment(point, a, b);
                const double d = point.distance_to(closest);
                if (!(d < best_distance)) continue;
                best_distance = d;
                const Vec2 normal = (b - a).normalized().orthogonal();
                best.edge = e;
                best.point = closest;
                best.distance = d;
                best.right_side = (point - closest).dot(normal) >= 0.0;
            }
        }
    }
    // The fraction depends only on the winner, so it is worked out once.
    if (best.edge != nullptr) best.t = _fraction_on_trimmed(*best.edge, best.point);
    return best;
}

double RoadNetwork::_fraction_on_trimmed(const RoadEdge& edge, Vec2 point) {
    const std::vector<double> cumulative = Polyline::cumulative_lengths(edge.trimmed);
    const double total = cumulative.empty() ? 0.0 : cumulative.back();
    if (total <= 0.0) return -1.0;
    const PolylinePoint near = Polyline::nearest(edge.trimmed, cumulative, point);
    const double fraction = near.along / total;
    // Off the end of the trimmed line and farther than the road is wide: the
    // place lies inside a wider road's junction disc.
    if (near.distance > RoadTypes::total_width(edge.road_type) &&
        (fraction <= 0.001 || fraction >= 0.999)) {
        return -1.0;
    }
    return fraction;
}

double RoadNetwork::_travel_time(const RoadEdge& edge, bool use_congestion) {
    const double time = edge.length() / RoadTypes::speed_limit(edge.road_type);
    return use_congestion ? time * (1.0 + 3.0 * edge.congestion) : time;
}

double RoadNetwork::_turn_cost(int from_dir, int to_dir, double u_turn_cost) const {
    if ((from_dir ^ 1) == to_dir) return u_turn_cost;
    const Lane* in =
        _edges[static_cast<std::size_t>(from_dir / 2)]->innermost_lane(is_forward(from_dir));
    const Lane* out =
        _edges[static_cast<std::size_t>(to_dir / 2)]->innermost_lane(is_forward(to_dir));
    if (in == nullptr || out == nullptr) return 0.0;
    // y grows downward, so a positive cross product turns right.
    const double cross = in->tangent(in->length()).cross(out->tangent(0.0));
    if (cross < -TURN_THRESHOLD) return LEFT_TURN_COST;
    if (cross > TURN_THRESHOLD) return RIGHT_TURN_COST;
    return 0.0;
}

std::vector<int> RoadNetwork::find_route(int from_dir, double from_t, int to_dir, double to_t,
                                         bool use_congestion, const RouteAllowed& allowed,
                                         const RouteTurnRule& turn_rule, double u_turn_cost) const {
    std::vector<int> route;
    const RoadEdge* start_edge = edge_of_dir(from_dir);
    const RoadEdge* target_edge = edge_of_dir(to_dir);
    if (start_edge == nullptr || target_edge == nullptr) return route;
    const bool start_forward = is_forward(from_dir);
    const bool target_forward = is_forward(to_dir);
    if (start_edge->lanes(start_forward).empty() || target_edge->lanes(target_forward).empty())
        return route;
    if (allowed && (!allowed(*start_edge, start_forward) || !allowed(*target_edge, target_forward)))
        return route;
    if (from_dir == to_dir && to_t >= from_t) {
        route.push_back(from_dir);
        return route;
    }
    const RoadNode* target_node = target_edge->start_node(target_forward);
    if (target_node == nullptr) return route;
    const Vec2 target_point = target_node->position;
    const double speed = fastest_speed();
    // A negative cost would let the search chase ever cheaper loops forever.
    const double u_turn = u_turn_cost < 0.0 ? 0.0 : u_turn_cost;

    RouteSearch& search = _route_search;
    search.begin(_edges.size() * 2);
    search.set_cost(from_dir, 0.0, -1);
    search.heap_push(0.0, from_dir);
    double goal_cost = std::numeric_limits<double>::infinity();
    int goal_parent = -1;

    while (!search.heap_empty()) {
        const RouteHeapEntry top = search.heap_pop();
        if (top.priority >= goal_cost) break;
        const int cur = top.dir;
        // A direction popped again without a cheaper cost would only repeat
        // its last expansion, which cannot improve anything.
        if (search.is_settled(cur)) continue;
        search.mark_settled(cur);

        const RoadEdge& cur_edge = *_edges[static_cast<std::size_t>(cur / 2)];
        const bool cur_forward = is_forward(cur);
        const RoadNode* node = cur_edge.end_node(cur_forward);
        const double cur_cost = search.cost(cur);
        for (const EdgeDirection& out : departures(node)) {
            if (turn_rule) {
                if (!turn_rule(*node, cur_edge, cur_forward, *out.edge, out.forward)) continue;
            } else if (!can_turn(node, &cur_edge, cur_forward, out.edge, out.forward)) {
                continue;
            }
            if (allowed && !allowed(*out.edge, out.forward)) continue;
            const int next = out.edge->dir_id(out.forward);
            double cost = cur_cost + _turn_cost(cur, next, u_turn);
            if (next == to_dir) {
                // Arriving is enough: where on the target the trip ends does not matter here.
                if (cost < goal_cost) {
                    goal_cost = cost;
                    goal_parent = cur;
                }
                continue;
            }
            cost += _travel_time(*out.edge, use_congestion);
            if (!search.has_cost(next) || cost < search.cost(next)) {
                search.set_cost(next, cost, cur);
                const Vec2 end = out.edge->end_node(out.forward)->position;
                search.heap_push(cost + end.distance_to(target_point) / speed, next);
            }
        }
    }

    if (goal_parent < 0) return route;
    // Parents form a tree rooted at the start; the step limit only guards it.
    const std::size_t limit = _edges.size() * 2 + 1;
    for (int dir = goal_parent; dir >= 0 && route.size() <= limit; dir = search.parent(dir))
        route.push_back(dir);
    if (route.back() != from_dir) return {};
    std::reverse(route.begin(), route.end());
    route.push_back(to_dir);
    return route;
}

std::vector<RoutePiece> RoadNetwork::build_pieces(std::span<const int> dirs, double from_t,
                                                  double to_t, const LanePicker& lane_picker,
                                                  double reverse_run) {
    std::vector<RoutePiece> pieces;
    if (!lane_picker) return pieces;
    pieces.reserve(dirs.size() * 2);
    const Lane* previous = nullptr;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const RoadEdge* e = edge_of_dir(dirs[i]);
        if (e == nullptr) return {};
        Lane* lane = lane_picker(*e, is_forward(dirs[i]));
        // A vehicle with no lane somewhere on its route cannot drive it at all.
        if (lane == nullptr) return {};
        const double length = lane->length();
        double start = i == 0 ? from_t * length : 0.0;
        const double finish = i + 1 == dirs.size() ? to_t * length : length;

        if (previous != nullptr) {
            if (reverse_run > 0.0 && previous->edge == lane->edge &&
                previous->forward != lane->forward) {
                const double run =
                    std::min({reverse_run, 0.9 * previous->length(), 0.9 * length, finish});
                const double arc_run = std::max(run, 1.0);
                Lane* arc = reversal_arc(previous, lane, arc_run);
                if (arc == nullptr) return {};
                pieces.push_back({arc, 0.0, arc->length(), true});
                // The arc already carried the tram `arc_run` pixels into the lane.
                start = std::min(arc_run, finish);
            } else {
                Lane* link = connector(previous, lane);
                if (link == nullptr) return {};
                pieces.push_back({link, 0.0, link->length(), false});
            }
        }
        pieces.push_back({lane, start, finish, false});
        previous = lane;
    }
    return pieces;
}

double RoadNetwork::route_cost(std::span<const int> dirs, bool use_congestion,
                               double u_turn_cost) const {
    const double u_turn = u_turn_cost < 0.0 ? 0.0 : u_turn_cost;  // as the search has it
    double cost = 0.0;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const RoadEdge* e = edge_of_dir(dirs[i]);
        if (e == nullptr) return std::numeric_limits<double>::infinity();
        if (i == 0) continue;
        cost = cost + _turn_cost(dirs[i - 1], dirs[i], u_turn);
        if (i + 1 < dirs.size()) cost += _travel_time(*e, use_congestion);
    }
    return cost;
}

Lane* RoadNetwork::curb_lane_picker(const RoadEdge& edge, bool forward) {
    return edge.curb_lane(forward);
}

Lane* RoadNetwork::tram_lane_picker(const RoadEdge& edge, bool forward) {
    return edge.tram_lane(forward);
}
