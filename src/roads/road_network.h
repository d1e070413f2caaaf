#pragma once

// The road graph of the city: nodes where roads end or meet, edges between
// them, the lanes of every edge, junction signals and a spatial grid of the
// edges. The build is deterministic: the same roads always give the same
// nodes, edges and lanes with ids equal to their positions in creation order,
// and saves refer to them by those ids.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "roads/lane.h"
#include "roads/polyline.h"
#include "roads/road_edge.h"
#include "roads/road_input.h"
#include "roads/road_node.h"
#include "roads/road_types.h"
#include "roads/route_piece.h"
#include "roads/route_search.h"
#include "roads/segment_grid.h"

// One direction of an edge.
struct EdgeDirection {
    RoadEdge* edge = nullptr;
    bool forward = true;
    bool operator==(const EdgeDirection&) const = default;
};

class RoadNetwork {
public:
    static constexpr double SAMPLE_SPACING = 8.0;
    static constexpr double SNAP_DISTANCE = 18.0;
    static constexpr double MERGE_DISTANCE = 14.0;
    static constexpr double GRID_CELL = SegmentGrid::CELL;
    // Route search costs, in simulation seconds.
    static constexpr double LEFT_TURN_COST = 0.8;
    static constexpr double RIGHT_TURN_COST = 0.2;
    static constexpr double U_TURN_COST = 4.0;
    // Coordinates no map comes near; a road reaching beyond them is junk.
    static constexpr double MAX_COORDINATE = 100000.0;

    RoadNetwork() = default;
    RoadNetwork(const RoadNetwork&) = delete;
    RoadNetwork& operator=(const RoadNetwork&) = delete;
    RoadNetwork(RoadNetwork&&) = default;
    RoadNetwork& operator=(RoadNetwork&&) = default;
    ~RoadNetwork() { dispose(); }

    // Builds the graph from the map's roads (in map order) and water polygons
    // (in map order), replacing any earlier graph. Roads with fewer than two
    // points, or with a point that is not finite or lies beyond
    // MAX_COORDINATE, are left out.
    void build(std::span<const RoadInput> roads, std::span<const std::vector<Vec2>> waters = {});
    // Releases the graph and every link between its records.
    void dispose();

    const std::vector<std::unique_ptr<RoadNode>>& nodes() const { return _nodes; }
    const std::vector<std::unique_ptr<RoadEdge>>& edges() const { return _edges; }
    // Build lanes only; junction lanes live in their nodes.
    const std::vector<std::unique_ptr<Lane>>& lanes() const { return _lanes; }

    // Lookups by id (saves carry these): none when out of range.
    RoadNode* node(int id) const;
    RoadEdge* edge(int id) const;
    Lane* lane(int id) const;  // build lanes only
    RoadEdge* edge_of_dir(int dir_id) const;
    static bool is_forward(int dir_id) { return (dir_id & 1) == 0; }
    // The id the next lane made will get.
    int next_lane_id() const { return _next_lane_id; }

    // (edge, segment index of its centre line) by 64-pixel cell.
    const SegmentGrid& edge_grid() const { return _edge_grid; }

    // Directions leaving a node that have road lanes, in the node's edge
    // order, forward before backward; empty for a node not of this network.
    const std::vector<EdgeDirection>& departures(const RoadNode* node) const;
    // Default turn rule: turning back onto the same edge only at a dead end.
    bool can_turn(const RoadNode* node, const RoadEdge* in_edge, bool in_forward,
                  const RoadEdge* out_edge, bool out_forward) const;

    // The junction lane from the end of from_lane to the start of to_lane at
    // from_lane's end node, made once and then served from that node's
    // cache. None when a lane is missing or from_lane arrives at no node.
    Lane* connector(const Lane* from_lane, const Lane* to_lane);
    // A tram's reversal path at from_lane's end node onto to_lane over `run`
    // pixels, cached per run rounded to whole pixels. None as for connector.
    Lane* reversal_arc(const Lane* from_lane, const Lane* to_lane, double run);

    // The road whose centre line passes nearest to a map point, strictly
    // closer than max_distance; of equally near ones the first found wins.
    NearestRoad nearest(Vec2 point, double max_distance) const;

    // The cheapest sequence of direction ids from one place to another, start
    // first and target last; empty when refused or unreachable. Costs are
    // seconds of driving plus turn penalties. Without a turn rule cars turn
    // back only at dead ends (can_turn). The t values only matter when start
    // and target are the same direction: a target behind the start needs a
    // loop. Both directions must exist and have road lanes. The search works
    // in memory kept by the network, so a callback must not search the same
    // network again.
    std::vector<int> find_route(int from_dir, double from_t, int to_dir, double to_t,
                                bool use_congestion = false, const RouteAllowed& allowed = {},
                                const RouteTurnRule& turn_rule = {},
                                double u_turn_cost = U_TURN_COST) const;
    // The lane pieces a body drives along a route: the picked lane of each
    // direction, joined by connectors, or by reversal arcs of up to
    // reverse_run pixels where a tram turns back onto the same edge. Empty
    // when a direction id is unknown or the picker has no lane for one.
    std::vector<RoutePiece> build_pieces(std::span<const int> dirs, double from_t, double to_t,
                                         const LanePicker& lane_picker, double reverse_run = 0.0);
    // What the search charges for a route: every turn plus the driving time
    // of each direction between the first and the last, summed in the order
    // the search sums them. Infinite for an unknown direction id.
    double route_cost(std::span<const int> dirs, bool use_congestion = false,
                      double u_turn_cost = U_TURN_COST) const;
    // Lane pickers of buses and trolley-buses (the curb lane) and of trams.
    static Lane* curb_lane_picker(const RoadEdge& edge, bool forward);
    static Lane* tram_lane_picker(const RoadEdge& edge, bool forward);

    // Polyline helpers shared with lot layout and drawing.
    static std::vector<Vec2> offset_polyline(std::span<const Vec2> points, double offset) {
        return Polyline::offset(points, offset);
    }
    static std::vector<double> _cumulative_lengths(std::span<const Vec2> points) {
        return Polyline::cumulative_lengths(points);
    }
    static Vec2 _point_at(std::span<const Vec2> points, std::span<const double> cumulative,
                          double distance) {
        return Polyline::point_at(points, cumulative, distance);
    }
    static std::vector<Vec2> _sub_polyline(std::span<const Vec2> points,
                                           std::span<const double> cumulative, double from,
                                           double to) {
        return Polyline::sub_polyline(points, cumulative, from, to);
    }
    static PolylinePoint _nearest_on_polyline(std::span<const Vec2> points,
                                              std::span<const double> cumulative, Vec2 point) {
        return Polyline::nearest(points, cumulative, point);
    }

private:
    struct BuildRoad;

    std::vector<std::unique_ptr<RoadNode>> _nodes;
    std::vector<std::unique_ptr<RoadEdge>> _edges;
    std::vector<std::unique_ptr<Lane>> _lanes;
    int _next_lane_id = 0;
    SegmentGrid _edge_grid;
    std::vector<std::vector<EdgeDirection>> _departures;  // by node id
    // Scratch memory of find_route, reused from search to search.
    mutable RouteSearch _route_search;

    // Build steps, in order.
    static std::vector<BuildRoad> _collect_roads(std::span<const RoadInput> roads);
    // The grid holds (road index, segment index) of every road segment.
    static void _find_crossings(std::vector<BuildRoad>& roads, const SegmentGrid& grid);
    static void _find_snaps(std::vector<BuildRoad>& roads, const SegmentGrid& grid);
    void _cluster_cuts(std::vector<BuildRoad>& roads);
    void _create_edges(const std::vector<BuildRoad>& roads);
    void _setup_junctions();
    void _create_lanes();
    Lane* _make_lane(RoadEdge& edge, bool forward, const std::vector<Vec2>& base, double offset);
    void _mark_bridges(std::span<const std::vector<Vec2>> waters);
    void _setup_signals();
    std::vector<EdgeDirection> _arrivals(const RoadNode& node) const;
    static std::vector<Lane*> _all_lanes(const RoadEdge& edge, bool forward);
    void _build_edge_grid();
    void _collect_departures();

    // Route search helpers.
    static double _fraction_on_trimmed(const RoadEdge& edge, Vec2 point);
    static double _travel_time(const RoadEdge& edge, bool use_congestion);
    double _turn_cost(int from_dir, int to_dir, double u_turn_cost) const;

    std::unique_ptr<Lane> _junction_lane(RoadNode* node, std::vector<Vec2> points,
                                         double speed_limit);
    static std::vector<Vec2> _quadratic(Vec2 p0, Vec2 control, Vec2 p1, int segments);
    static std::vector<Vec2> _cubic(Vec2 p0, Vec2 c0, Vec2 c1, Vec2 p1, int segments);
};
