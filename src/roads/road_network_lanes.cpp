// Lanes of the edges, junction signals, and the junction lanes made on demand.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/number_rules.h"
#include "roads/road_network.h"

namespace {

// Rises from 0 at e0 to 1 at e1, flat at both ends, and holds those values outside the range. The
// two edges must differ, as their distance is the divisor.
double smoothstep(double e0, double e1, double u) {
    const double s = std::clamp((u - e0) / (e1 - e0), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

Vec2 last_point(const Lane& lane) { return lane.points().empty() ? Vec2{} : lane.points().back(); }
Vec2 first_point(const Lane& lane) {
    return lane.points().empty() ? Vec2{} : lane.points().front();
}

// Heading of a lane where it arrives.
double end_heading(const Lane& lane) { return lane.tangent(lane.length()).angle(); }

}  // namespace

// Backward lanes are offset from the reversed line, so a positive offset means right of travel
// both ways and the two directions land on opposite sides of the road. Lanes are pushed by rising
// k, which keeps the innermost one first in each list.
void RoadNetwork::_create_lanes() {
    for (const auto& e : _edges) {
        const std::vector<Vec2> reversed = Polyline::reversed(e->trimmed);
        const auto [f, b] = RoadTypes::lanes(e->road_type);
        for (int k = 0; k < f; ++k) {
            e->lanes_forward.push_back(
                _make_lane(*e, true, e->trimmed, RoadTypes::lane_offset(e->road_type, k, f, b)));
        }
        for (int k = 0; k < b; ++k) {
            e->lanes_backward.push_back(
                _make_lane(*e, false, reversed, RoadTypes::lane_offset(e->road_type, k, b, f)));
        }
        if (RoadTypes::has_tram_median(e->road_type)) {
            e->tram_lane_forward = _make_lane(*e, true, e->trimmed, RoadTypes::tram_lane_offset());
            e->tram_lane_backward = _make_lane(*e, false, reversed, RoadTypes::tram_lane_offset());
            // With offset 0 both single-track lanes lie on the centre line, one running each way
            // over the same ground.
            e->tram_single_forward = _make_lane(*e, true, e->trimmed, 0.0);
            e->tram_single_backward = _make_lane(*e, false, reversed, 0.0);
        }
    }
}

// Ownership goes to _lanes. The raw pointer stays good when that list grows, because only the
// unique_ptr moves, not the lane. Ids follow creation order.
Lane* RoadNetwork::_make_lane(RoadEdge& edge, bool forward, const std::vector<Vec2>& base,
                              double offset) {
    auto lane = std::make_unique<Lane>();
    lane->id = _next_lane_id++;
    lane->edge = &edge;
    lane->forward = forward;
    lane->speed_limit = RoadTypes::speed_limit(edge.road_type);
    lane->end_node = edge.end_node(forward);
    lane->set_points(Polyline::offset(base, offset));
    Lane* raw = lane.get();
    _lanes.push_back(std::move(lane));
    return raw;
}

// The two tests are independent because an edge with both ends at this node is listed once but
// arrives in both directions. A direction without lanes is left out, such as the backward side of
// a one-way road.
std::vector<EdgeDirection> RoadNetwork::_arrivals(const RoadNode& node) const {
    std::vector<EdgeDirection> out;
    for (RoadEdge* e : node.edges) {
        if (e->to_node == &node && !e->lanes_forward.empty()) out.push_back({e, true});
        if (e->from_node == &node && !e->lanes_backward.empty()) out.push_back({e, false});
    }
    return out;
}

// Works on a copy, so adding the tram lanes does not alter the edge's own list.
std::vector<Lane*> RoadNetwork::_all_lanes(const RoadEdge& edge, bool forward) {
    std::vector<Lane*> out = edge.lanes(forward);
    if (Lane* tram = forward ? edge.tram_lane_forward : edge.tram_lane_backward)
        out.push_back(tram);
    if (Lane* single = forward ? edge.tram_single_forward : edge.tram_single_backward)
        out.push_back(single);
    return out;
}

// Must run after _create_lanes, since _arrivals reads the lane lists. Nodes with fewer than three
// edges, or with a roundabout edge, get no signal.
void RoadNetwork::_setup_signals() {
    for (const auto& n : _nodes) {
        if (n->degree() < 3) continue;
        const bool any_unsignalled =
            std::any_of(n->edges.begin(), n->edges.end(),
                        [](const RoadEdge* e) { return !RoadTypes::has_signals(e->road_type); });
        if (any_unsignalled) continue;
        const std::vector<EdgeDirection> arrivals = _arrivals(*n);
        if (arrivals.empty()) continue;

        const double cycle = TrafficSignal::cycle_length();
        // Shifts each node's phase by its id so that junctions do not all switch together. fmod
        // keeps the sign of its first argument, hence the correction below into 0 up to the cycle
        // length.
        double offset = std::fmod(n->id * 1.37, cycle);
        if (offset < 0.0) offset += cycle;
        n->traffic_signal = TrafficSignal(offset);

        // Group 0 is the axis of the first arrival, both ways; group 1 the crossing axis.
        const double reference =
            end_heading(*arrivals.front().edge->innermost_lane(arrivals.front().forward));
        for (const EdgeDirection& arrival : arrivals) {
            const double d =
                end_heading(*arrival.edge->innermost_lane(arrival.forward)) - reference;
            // Folds the heading difference into -90 up to 90 degrees, so opposite approaches count
            // as one axis. A difference of 170 degrees becomes -10 and joins group 0; 100 becomes
            // -80 and joins group 1. Exactly 45 degrees goes to group 1.
            const double r =
                d - std::numbers::pi * std::floor((d + std::numbers::pi / 2.0) / std::numbers::pi);
            const int group = std::abs(r) < std::numbers::pi / 4.0 ? 0 : 1;
            n->approach_groups.emplace_back(arrival.edge->dir_id(arrival.forward), group);
            // Tram lanes take the same group as the road lanes beside them.
            for (Lane* lane : _all_lanes(*arrival.edge, arrival.forward))
                lane->signal_group = group;
        }
    }
}

// The caller must store the result in the node's connectors to keep it alive. Ids come from the
// same counter as edge lanes, so the two kinds never share one.
std::unique_ptr<Lane> RoadNetwork::_junction_lane(RoadNode* node, std::vector<Vec2> points,
                                                  double speed_limit) {
    auto lane = std::make_unique<Lane>();
    lane->id = _next_lane_id++;
    lane->junction = node;
    lane->speed_limit = speed_limit;
    lane->set_points(std::move(points));
    return lane;
}

// Gives segments + 1 points including both ends. The curve leaves p0 toward the control point and
// reaches p1 coming from it. segments must be above 0, as it is a divisor.
std::vector<Vec2> RoadNetwork::_quadratic(Vec2 p0, Vec2 control, Vec2 p1, int segments) {
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1.0 - t;
        out.push_back(p0 * (u * u) + control * (2.0 * u * t) + p1 * (t * t));
    }
    return out;
}

std::vector<Vec2> RoadNetwork::_cubic(Vec2 p0, Vec2 c0, Vec2 c1, Vec2 p1, int segments) {
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i)
        out.push_back(cubic_bezier(p0, c0, c1, p1, static_cast<double>(i) / segments));
    return out;
}

// Builds the lane on the first request for a pair and returns the same one afterwards.
Lane* RoadNetwork::connector(const Lane* from_lane, const Lane* to_lane) {
    if (from_lane == nullptr || to_lane == nullptr || from_lane->end_node == nullptr)
        return nullptr;
    RoadNode* node = from_lane->end_node;
    const JunctionLaneKey key = JunctionLaneKey::connector(from_lane->id, to_lane->id);
    if (const auto it = node->connectors.find(key); it != node->connectors.end())
        return it->second.get();

    const Vec2 s = last_point(*from_lane);
    const Vec2 t = first_point(*to_lane);
    const Vec2 a = from_lane->tangent(from_lane->length());
    const Vec2 b = to_lane->tangent(0.0);
    // Cosine of the turn: 1 is straight on, 0 a right angle, -1 straight back. The limits below
    // fall at about 154 degrees for turning back and 18 degrees for nearly straight.
    const double alignment = a.dot(b);

    std::vector<Vec2> points;
    // For two level, opposite lane ends the control points 18 pixels out carry the curve 13.5
    // pixels beyond them at its middle.
    if (alignment < -0.9) {
        // Turning back: swing out beyond both lane ends.
        points = _cubic(s, s + a * 18.0, t - b * 18.0, t, 10);
    } else {
        Vec2 control = (s + t) * 0.5;  // a nearly straight run stays a straight line
        if (alignment < 0.95) {
            const auto x = line_intersection(s, a, t, -b);
            // The crossing point serves only if it lies ahead of the arriving lane and behind the
            // start of the leaving one. Otherwise the curve would set off or arrive against the
            // direction of travel, so the midpoint stays.
            if (x && (*x - s).dot(a) > 0.0 && (t - *x).dot(b) > 0.0) control = *x;
        }
        points = _quadratic(s, control, t, 8);
    }
    // From a street (115) into an avenue (140) this gives 0.8 * 115 = 92.
    auto lane = _junction_lane(node, std::move(points),
                               0.8 * std::min(from_lane->speed_limit, to_lane->speed_limit));
    Lane* raw = lane.get();
    node->connectors.emplace(key, std::move(lane));
    return raw;
}

// The run is rounded in the key, so runs that round alike share the arc built for the first of
// them.
Lane* RoadNetwork::reversal_arc(const Lane* from_lane, const Lane* to_lane, double run) {
    if (from_lane == nullptr || to_lane == nullptr || from_lane->end_node == nullptr)
        return nullptr;
    RoadNode* node = from_lane->end_node;
    const JunctionLaneKey key =
        JunctionLaneKey::arc(from_lane->id, to_lane->id, round_half_away(run));
    if (const auto it = node->connectors.find(key); it != node->connectors.end())
        return it->second.get();

    // Starts at the end of the arriving lane, backs along it, swings across and
    // ends `run` pixels into the leaving lane.
    std::vector<Vec2> points;
    points.reserve(13);
    for (int i = 0; i <= 12; ++i) {
        const double u = i / 12.0;
        // Both samples move together: back retreats from the lane end while ahead advances into
        // the leaving lane. The blend stays 0 until u = 0.3, so with a run of 20 the point at u =
        // 0.25 is still on the arriving lane, 5 pixels back. At u = 1 it lies fully on the leaving
        // lane, where build_pieces takes over.
        const Vec2 back = from_lane->sample(from_lane->length() - u * run);
        const Vec2 ahead = to_lane->sample(u * run);
        points.push_back(back + (ahead - back) * smoothstep(0.3, 1.0, u));
    }
    auto lane = _junction_lane(node, std::move(points),
                               0.4 * std::min(from_lane->speed_limit, to_lane->speed_limit));
    // Taken before the move below, which leaves lane empty.
    Lane* raw = lane.get();
    node->connectors.emplace(key, std::move(lane));
    return raw;
}
