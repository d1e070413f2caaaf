// The network build: crossings, end snaps, nodes, edges, junction discs and
// bridges. Every step walks its inputs in a fixed order because saves name
// nodes, edges and lanes by the ids this order gives them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "roads/road_network.h"

namespace {

struct Cut {
    double distance = 0.0;  // along the road
    Vec2 point;
};

bool is_usable_point(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) &&
           std::abs(p.x) <= RoadNetwork::MAX_COORDINATE &&
           std::abs(p.y) <= RoadNetwork::MAX_COORDINATE;
}

std::int64_t cell_key(GridCell c) {
    return (static_cast<std::int64_t>(c.x) << 32) ^
           static_cast<std::int64_t>(static_cast<std::uint32_t>(c.y));
}

// Whether the bounding boxes of two segments meet, with a margin far wider
// than the end tolerance of the intersection test.
bool boxes_touch(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
    constexpr double margin = 1e-6;
    return std::min(a1.x, a2.x) <= std::max(b1.x, b2.x) + margin &&
           std::min(b1.x, b2.x) <= std::max(a1.x, a2.x) + margin &&
           std::min(a1.y, a2.y) <= std::max(b1.y, b2.y) + margin &&
           std::min(b1.y, b2.y) <= std::max(a1.y, a2.y) + margin;
}

// Cells of the square of half-size `reach` around a point.
std::vector<GridCell> cells_around(Vec2 p, double reach) {
    return SegmentGrid::cells_of_segment(p - Vec2{reach, reach}, p + Vec2{reach, reach});
}

}  // namespace

struct RoadNetwork::BuildRoad {
    std::vector<Vec2> points;
    std::vector<double> cumulative;
    RoadTypes::Type type = RoadTypes::STREET;
    std::string name;
    // Start cut, end cut, then crossings and snaps as found.
    std::vector<Cut> cuts;
    std::vector<int> cut_nodes;  // node id of each cut

    double total_length() const { return cumulative.empty() ? 0.0 : cumulative.back(); }
};

void RoadNetwork::build(std::span<const RoadInput> roads,
                        std::span<const std::vector<Vec2>> waters) {
    dispose();
    _next_lane_id = 0;

    std::vector<BuildRoad> list = _collect_roads(roads);
    SegmentGrid road_grid;
    for (std::size_t r = 0; r < list.size(); ++r) {
        const auto& pts = list[r].points;
        for (std::size_t s = 0; s + 1 < pts.size(); ++s) {
            road_grid.add(static_cast<int>(r), static_cast<int>(s), pts[s], pts[s + 1]);
        }
    }
    _find_crossings(list, road_grid);
    _find_snaps(list, road_grid);
    _cluster_cuts(list);
    _create_edges(list);
    _setup_junctions();
    _create_lanes();
    _mark_bridges(waters);
    _setup_signals();
    _build_edge_grid();
    _collect_departures();
}

std::vector<RoadNetwork::BuildRoad> RoadNetwork::_collect_roads(std::span<const RoadInput> roads) {
    std::vector<BuildRoad> list;
    list.reserve(roads.size());
    for (const RoadInput& input : roads) {
        if (input.points.size() < 2) continue;
        // A point that is not finite or far off any map would break the cell
        // arithmetic (or make giant cell boxes); such a road is not a road.
        if (!std::all_of(input.points.begin(), input.points.end(), is_usable_point)) continue;
        BuildRoad road;
        road.points = input.points;
        road.cumulative = Polyline::cumulative_lengths(road.points);
        road.type = RoadTypes::from_number(input.road_type);
        road.name = input.road_name;
        road.cuts.push_back({0.0, road.points.front()});
        road.cuts.push_back({road.total_length(), road.points.back()});
        list.push_back(std::move(road));
    }
    return list;
}

void RoadNetwork::_find_crossings(std::vector<BuildRoad>& roads, const SegmentGrid& grid) {
    // Global segment numbers, to remember which pairs were already tested.
    std::vector<std::uint64_t> first_segment(roads.size() + 1, 0);
    for (std::size_t r = 0; r < roads.size(); ++r) {
        first_segment[r + 1] = first_segment[r] + (roads[r].points.size() - 1);
    }
    const std::uint64_t segment_count = first_segment.back();
    std::unordered_set<std::uint64_t> tested;

    for (std::size_t c = 0; c < grid.cells().size(); ++c) {
        const auto& entries = grid.entries_of(c);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const SegmentRef a = entries[i];
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const SegmentRef b = entries[j];
                if (a.owner == b.owner) continue;  // a road never crosses itself
                BuildRoad& ra = roads[static_cast<std::size_t>(a.owner)];
                BuildRoad& rb = roads[static_cast<std::size_t>(b.owner)];
                const auto sa = static_cast<std::size_t>(a.segment);
                const auto sb = static_cast<std::size_t>(b.segment);
                // Segments whose boxes are apart cannot cross here or in any other cell, so
                // skipping them changes nothing and spares the pair bookkeeping.
                if (!boxes_touch(ra.points[sa], ra.points[sa + 1], rb.points[sb],
                                 rb.points[sb + 1]))
                    continue;
                const std::uint64_t ga = first_segment[static_cast<std::size_t>(a.owner)] +
                                         static_cast<std::uint64_t>(a.segment);
                const std::uint64_t gb = first_segment[static_cast<std::size_t>(b.owner)] +
                                         static_cast<std::uint64_t>(b.segment);
                if (!tested.insert(ga * segment_count + gb).second) continue;
                const auto p = segment_intersection(ra.points[sa], ra.points[sa + 1], rb.points[sb],
                                                    rb.points[sb + 1]);
                if (!p) continue;
                ra.cuts.push_back({ra.cumulative[sa] + ra.points[sa].distance_to(*p), *p});
                rb.cuts.push_back({rb.cumulative[sb] + rb.points[sb].distance_to(*p), *p});
            }
        }
    }
}

void RoadNetwork::_find_snaps(std::vector<BuildRoad>& roads, const SegmentGrid& grid) {
    std::vector<int> candidates;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        for (int end = 0; end < 2; ++end) {
            // The sampled end itself, never the moved cut point.
            const Vec2 e = end == 0 ? roads[r].points.front() : roads[r].points.back();
            // Only roads with a segment near the end can be within reach; the
            // extra pixel keeps rounding at cell borders on the safe side.
            candidates.clear();
            for (const GridCell cell : cells_around(e, SNAP_DISTANCE + 1.0)) {
                for (const SegmentRef& ref : grid.at(cell)) candidates.push_back(ref.owner);
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            for (const int o : candidates) {
                if (static_cast<std::size_t>(o) == r) continue;
                BuildRoad& other = roads[static_cast<std::size_t>(o)];
                const PolylinePoint n = Polyline::nearest(other.points, other.cumulative, e);
                if (n.distance > SNAP_DISTANCE) continue;
                other.cuts.push_back({n.along, n.point});
                roads[r].cuts[static_cast<std::size_t>(end)].point =
                    n.point;  // the last road in reach decides
            }
        }
    }
}

void RoadNetwork::_cluster_cuts(std::vector<BuildRoad>& roads) {
    // A cut joins the first node in id order within reach; nodes are bucketed
    // by cell so only nearby ones are looked at.
    std::unordered_map<std::int64_t, std::vector<int>> node_cells;
    for (BuildRoad& road : roads) {
        road.cut_nodes.clear();
        for (const Cut& cut : road.cuts) {
            int found = -1;
            for (const GridCell cell : cells_around(cut.point, MERGE_DISTANCE + 1.0)) {
                const auto it = node_cells.find(cell_key(cell));
                if (it == node_cells.end()) continue;
                for (const int id : it->second) {
                    if ((found < 0 || id < found) &&
                        _nodes[static_cast<std::size_t>(id)]->position.distance_to(cut.point) <=
                            MERGE_DISTANCE) {
                        found = id;
                    }
                }
            }
            if (found < 0) {
                auto n = std::make_unique<RoadNode>();
                n->id = static_cast<int>(_nodes.size());
                n->position = cut.point;  // kept, never averaged
                found = n->id;
                node_cells[cell_key(SegmentGrid::cell_of(cut.point))].push_back(found);
                _nodes.push_back(std::move(n));
            }
            road.cut_nodes.push_back(found);
        }
    }
}

void RoadNetwork::_create_edges(const std::vector<BuildRoad>& roads) {
    struct Split {
        double distance;
        int node;
    };
    for (const BuildRoad& road : roads) {
        std::vector<Split> pairs;
        pairs.reserve(road.cuts.size());
        for (std::size_t i = 0; i < road.cuts.size(); ++i)
            pairs.push_back({road.cuts[i].distance, road.cut_nodes[i]});
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Split& a, const Split& b) { return a.distance < b.distance; });

        // Several cuts that fell on one node make a single split point.
        std::vector<Split> kept;
        for (const Split& s : pairs) {
            if (!kept.empty() && s.node == kept.back().node &&
                s.distance - kept.back().distance < 2.0 * MERGE_DISTANCE) {
                continue;
            }
            kept.push_back(s);
        }

        for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
            const Split& a = kept[i];
            const Split& b = kept[i + 1];
            if (b.distance - a.distance < 4.0)
                continue;  // too short to be a road; the nodes stay unjoined
            RoadNode* from = _nodes[static_cast<std::size_t>(a.node)].get();
            RoadNode* to = _nodes[static_cast<std::size_t>(b.node)].get();
            auto e = std::make_unique<RoadEdge>();
            e->id = static_cast<int>(_edges.size());
            e->road_type = road.type;
            e->road_name = road.name;
            e->from_node = from;
            e->to_node = to;
            e->centerline =
                Polyline::sub_polyline(road.points, road.cumulative, a.distance, b.distance);
            e->centerline.front() = from->position;
            e->centerline.back() = to->position;
            from->edges.push_back(e.get());
            if (to != from) to->edges.push_back(e.get());
            _edges.push_back(std::move(e));
        }
    }
}

void RoadNetwork::_setup_junctions() {
    for (const auto& n : _nodes) {
        const bool junction = n->degree() >= 3 || (n->degree() == 2 && n->edges[0]->road_type !=
                                                                           n->edges[1]->road_type);
        if (!junction) {
            n->radius = 0.0;
            continue;
        }
        double widest = 0.0;
        for (const RoadEdge* e : n->edges)
            widest = std::max(widest, RoadTypes::total_width(e->road_type));
        n->radius = widest / 2.0 + 2.0;
    }

    // Cut the discs off both ends, leaving at least 10 pixels of road where the
    // edge is that long.
    for (const auto& e : _edges) {
        const std::vector<double> cumulative = Polyline::cumulative_lengths(e->centerline);
        const double total = cumulative.empty() ? 0.0 : cumulative.back();
        double start_trim = e->from_node->radius;
        double end_trim = e->to_node->radius;
        const double available = total - 10.0;
        if (start_trim + end_trim > available) {
            const double scale = std::max(available, 0.0) / std::max(start_trim + end_trim, 0.001);
            start_trim *= scale;
            end_trim *= scale;
        }
        e->trimmed =
            Polyline::sub_polyline(e->centerline, cumulative, start_trim, total - end_trim);
        e->length();  // fills the cache; the trimmed line is final
    }
}

void RoadNetwork::_mark_bridges(std::span<const std::vector<Vec2>> waters) {
    for (const auto& e : _edges) {
        const std::vector<double> cumulative = Polyline::cumulative_lengths(e->centerline);
        const double total = cumulative.empty() ? 0.0 : cumulative.back();
        e->is_bridge = false;
        for (const double fraction : {0.25, 0.5, 0.75}) {
            const Vec2 probe = Polyline::point_at(e->centerline, cumulative, total * fraction);
            for (const auto& water : waters) {
                if (point_in_polygon(probe, water)) e->is_bridge = true;
            }
        }
    }
}
