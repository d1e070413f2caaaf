#pragma once

// A whole company built on the shipped map through the commands the build
// tools and the windows use: stops through the stop sites, track and wire
// through the track-and-wire plan, switches at the ends of the tram track,
// lines from stops, garages and a tram depot from depot sites (one garage
// upgraded), vehicles bought at the depots and put on their lines, and staff
// hired. Each line runs along a chain of roads found by walking the road graph
// from a point of the map, so the four lines lie in four parts of the city.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "transit/infrastructure.h"
#include "transit/transit_network.h"
#include "world/world.h"

namespace soak {

// One line of the company as it is asked for.
struct LinePlan {
    VehicleType type = VehicleType::BUS;
    Vec2 near;              // the walk starts at the road node nearest to this point
    std::size_t stops = 5;  // one stop per road of the chain
    std::string model;      // the vehicles bought for it
    int vehicles = 0;
};

// What was built, for the checks and the figures.
struct BuiltNetwork {
    std::vector<TransitLine*> lines;
    std::vector<Depot*> depots;
    std::size_t stops = 0;
    std::size_t vehicles = 0;
};

// Roads one after another, and the nodes at both ends of the run.
struct Chain {
    std::vector<RoadEdge*> edges;
    RoadNode* first_end = nullptr;
    RoadNode* last_end = nullptr;
};

class FullNetworkBuilder {
public:
    // A new depot comes with one mechanic; the company keeps two in each.
    static constexpr std::int64_t MECHANICS_PER_DEPOT = Balance::DEPOT_START_MECHANICS + 1;

    // `frame` advances the world one frame (construction takes game time).
    FullNetworkBuilder(World& world, std::function<void()> frame)
        : _world(world), _frame(std::move(frame)) {}

    // Builds every line of the plan, its depot and its vehicles; a failure to
    // build what was asked is a test failure, not a smaller network.
    BuiltNetwork build(const std::vector<LinePlan>& plans) {
        BuiltNetwork built;
        std::vector<Chain> chains;
        for (const LinePlan& plan : plans) {
            chains.push_back(_chain(plan.near, plan.stops, plan.type));
            EXPECT_EQ(chains.back().edges.size(), plan.stops)
                << "no chain of roads near " << plan.near.x << "," << plan.near.y;
        }
        _lay_infrastructure(plans, chains);
        _wait_until([this] { return _world.infrastructure().pending().empty(); });

        std::vector<std::vector<Stop*>> line_stops;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            line_stops.push_back(
                _place_stops(chains[i].edges, TransitTypes::stop_kind(plans[i].type)));
            EXPECT_EQ(line_stops.back().size(), chains[i].edges.size()) << "line " << i;
            built.stops += line_stops.back().size();
        }
        for (std::size_t i = 0; i < plans.size(); ++i) {
            TransitLine* line = _world.network().create_line(line_stops[i], plans[i].type);
            EXPECT_NE(line, nullptr) << "line " << i << " has no route";
            built.lines.push_back(line);
        }
        _build_depots(plans, chains, built);
        _buy_vehicles(plans, built);
        _hire_staff(built);
        return built;
    }

private:
    World& _world;
    std::function<void()> _frame;
    std::set<const RoadEdge*> _taken;  // roads already in a chain

    RoadNetwork& _roads() { return _world.city().network(); }

    void _wait_until(const std::function<bool()>& done, int max_frames = 200000) {
        for (int i = 0; i < max_frames && !done(); ++i) _frame();
        ASSERT_TRUE(done()) << "construction never finished";
    }

    // A road a line can run along and stop on: two-way, long enough for a
    // stop with room around it, not a bridge or a roundabout.
    static bool _fits(const RoadEdge& edge) {
        return edge.trimmed.size() >= 2 && !edge.is_bridge &&
               edge.road_type != RoadTypes::ROUNDABOUT && !edge.lanes_forward.empty() &&
               !edge.lanes_backward.empty() && edge.from_node != edge.to_node &&
               edge.length() >= 110.0;
    }

    static RoadNode* _far_end(const RoadEdge& edge, const RoadNode* near) {
        return edge.from_node == near ? edge.to_node : edge.from_node;
    }

    // Trolley-buses and buses turn back only at a dead end or a junction of three or more roads.
    static bool _turns(const RoadNode& node) { return node.degree() != 2; }

    RoadNode* _nearest_node(Vec2 point) {
        RoadNode* best = nullptr;
        double best_distance = 1e18;
        for (const auto& node : _roads().nodes()) {
            bool usable = false;
            for (const RoadEdge* e : node->edges)
                usable = usable || (_fits(*e) && !_taken.count(e));
            const double d = node->position.distance_to(point);
            if (usable && d < best_distance) {
                best_distance = d;
                best = node.get();
            }
        }
        return best;
    }

    // A chain of `count` fitting roads from the node nearest to the point,
    // each leaving the previous one's far end and never coming back to a node
    // it passed; for a trolley-bus line both ends must let it turn. The first
    // fitting chain in a depth-first search wins, so the result is fixed.
    Chain _chain(Vec2 near, std::size_t count, VehicleType type) {
        RoadNode* start = _nearest_node(near);
        if (start == nullptr) return {};
        std::vector<RoadEdge*> path;
        std::vector<const RoadNode*> visited{start};
        const bool needs_turns = type == VehicleType::TROLLEY;
        std::function<bool(RoadNode*)> walk = [&](RoadNode* at) {
            if (path.size() == count) return !needs_turns || (_turns(*start) && _turns(*at));
            for (RoadEdge* edge : at->edges) {
                if (!_fits(*edge) || _taken.count(edge)) continue;
                RoadNode* next = _far_end(*edge, at);
                if (std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
                path.push_back(edge);
                visited.push_back(next);
                if (walk(next)) return true;
                path.pop_back();
                visited.pop_back();
            }
            return false;
        };
        if (!walk(start)) return {};
        for (const RoadEdge* e : path) _taken.insert(e);
        return Chain{path, start, const_cast<RoadNode*>(visited.back())};
    }

    // Track or wire over every chain that needs it, then a crossover at both
    // ends of each tram chain so the trams can turn back, each plan confirmed
    // as the track-and-wire tool confirms it.
    void _lay_infrastructure(const std::vector<LinePlan>& plans, const std::vector<Chain>& chains) {
        Infrastructure& infra = _world.infrastructure();
        for (const Infrastructure::Kind kind : {Infrastructure::TRACK, Infrastructure::WIRE}) {
            const VehicleType type =
                kind == Infrastructure::TRACK ? VehicleType::TRAM : VehicleType::TROLLEY;
            infra.set_plan_kind(kind);
            for (std::size_t i = 0; i < plans.size(); ++i) {
                if (plans[i].type != type) continue;
                for (RoadEdge* edge : chains[i].edges) {
                    const Infrastructure::PlanResult result = infra.toggle_plan(*edge);
                    EXPECT_TRUE(result.ok()) << plan_refusal_key(result.refusal);
                }
            }
            if (!infra.is_plan_empty()) {
                EXPECT_TRUE(infra.apply_plan());
            }
        }
        infra.set_plan_kind(Infrastructure::SWITCH);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].type != VehicleType::TRAM || chains[i].edges.empty()) continue;
            for (RoadNode* end : {chains[i].first_end, chains[i].last_end}) {
                const Infrastructure::PlanResult result = infra.toggle_switch(*end);
                EXPECT_TRUE(result.ok()) << plan_refusal_key(result.refusal);
            }
        }
        if (!infra.is_plan_empty()) {
            EXPECT_TRUE(infra.apply_plan());
        }
        infra.set_plan_kind(Infrastructure::WIRE);
    }

    // A stop beside the middle of each road of the chain, on the right-hand
    // side of its forward direction, built and waited for.
    std::vector<Stop*> _place_stops(const std::vector<RoadEdge*>& chain, StopKind kind) {
        std::vector<Stop*> placed;
        for (const RoadEdge* edge : chain) {
            const auto [middle, heading] = _middle_of(*edge);
            StopCandidate candidate =
                _world.network().stop_candidate(middle + Vec2{-heading.y, heading.x} * 6.0, kind);
            EXPECT_TRUE(candidate.ok) << "no stop on road " << edge->id << ": " << candidate.reason;
            if (!candidate.ok) continue;
            Stop* stop = _world.network().place_stop(candidate);
            EXPECT_NE(stop, nullptr);
            if (stop != nullptr) placed.push_back(stop);
        }
        return placed;
    }

    static std::pair<Vec2, Vec2> _middle_of(const RoadEdge& edge) {
        const std::vector<Vec2>& line = edge.trimmed;
        const double half = edge.length() / 2.0;
        double walked = 0.0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double step = line[i].distance_to(line[i + 1]);
            if (walked + step >= half && step > 0.0) {
                return {line[i].lerp(line[i + 1], (half - walked) / step),
                        (line[i + 1] - line[i]).normalized()};
            }
            walked += step;
        }
        return {line.back(), (line.back() - line.front()).normalized()};
    }

    // A depot of the line's kind on the lot nearest to its chain that takes one.
    Depot* _depot_near(const std::vector<RoadEdge*>& chain, DepotKind kind) {
        std::vector<std::pair<double, const Lot*>> lots;
        for (const auto& lot : _world.city().lots()) {
            double nearest = 1e18;
            for (const RoadEdge* edge : chain)
                nearest = std::min(nearest, _middle_of(*edge).first.distance_to(lot->center));
            lots.emplace_back(nearest, lot.get());
        }
        std::stable_sort(lots.begin(), lots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [distance, lot] : lots) {
            DepotCandidate candidate = _world.network().depot_candidate(lot->center, kind);
            if (!candidate.ok) continue;
            return _world.network().place_depot(candidate);
        }
        return nullptr;
    }

    // One depot per line, of the line's kind, near its chain; the garages are
    // upgraded once so each holds its line's fleet and a spare.
    void _build_depots(const std::vector<LinePlan>& plans, const std::vector<Chain>& chains,
                       BuiltNetwork& built) {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            Depot* depot = _depot_near(chains[i].edges, TransitTypes::depot_kind(plans[i].type));
            EXPECT_NE(depot, nullptr) << "no depot site for line " << i;
            built.depots.push_back(depot);
        }
        const double now = _world.state().game_minutes;
        _wait_until([&] {
            for (const Depot* d : built.depots) {
                if (d != nullptr && d->is_building(_world.state().game_minutes)) return false;
            }
            return true;
        });
        for (std::size_t i = 0; i < plans.size(); ++i) {
            Depot* depot = built.depots[i];
            if (depot == nullptr || depot->capacity() >= plans[i].vehicles) continue;
            const DepotUpgradeInfo offer = _world.network().depot_upgrade_info(*depot);
            EXPECT_TRUE(offer.ok) << offer.reason;
            EXPECT_TRUE(_world.network().upgrade_depot(*depot));
        }
        _wait_until([&] {
            for (const Depot* d : built.depots) {
                if (d != nullptr && d->upgrade_level > 0) return false;
            }
            return true;
        });
        EXPECT_GT(_world.state().game_minutes, now);
    }

    void _buy_vehicles(const std::vector<LinePlan>& plans, BuiltNetwork& built) {
        TransitNetwork& network = _world.network();
        for (std::size_t i = 0; i < plans.size(); ++i) {
            Depot* depot = built.depots[i];
            TransitLine* line = built.lines[i];
            if (depot == nullptr || line == nullptr) continue;
            for (int k = 0; k < plans[i].vehicles; ++k) {
                const std::string problem = network.purchase_problem(depot, plans[i].model);
                EXPECT_EQ(problem, "") << plans[i].model;
                Bus* bus = network.purchase_vehicle(depot, plans[i].model);
                EXPECT_NE(bus, nullptr);
                if (bus == nullptr) continue;
                EXPECT_TRUE(network.assign_to_line(*bus, *line));
                ++built.vehicles;
            }
        }
    }

    // Drivers and workers as many as the network asks for, and a second
    // mechanic in every depot.
    void _hire_staff(const BuiltNetwork& built) {
        TransitNetwork& network = _world.network();
        for (const StaffKind kind : {StaffKind::DRIVERS, StaffKind::WORKERS}) {
            Staff& group = network.staff_group(kind);
            group.hire(std::max<std::int64_t>(network.staff_needed(kind) - group.count, 0) + 1);
        }
        for (Depot* depot : built.depots) {
            if (depot != nullptr) network.set_mechanics(*depot, MECHANICS_PER_DEPOT);
        }
    }
};

}  // namespace soak
