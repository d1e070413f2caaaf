// Where car trips join the roads and which way they drive.

#include <algorithm>

#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/route_search.h"
#include "traffic/traffic_sim.h"

std::optional<TrafficSim::RoadPosition> TrafficSim::road_position(Vec2 point) const {
    if (!_network) return std::nullopt;
    const NearestRoad near = _network->nearest(point, ROAD_REACH);
    // A negative fraction is a place inside a junction, where no trip starts.
    if (!near || near.t < 0.0) return std::nullopt;
    bool forward = near.right_side;
    if (near.edge->lanes(forward).empty()) forward = !forward;
    const double t = std::clamp(near.t, 0.02, 0.98);
    return RoadPosition{near.edge->dir_id(forward), forward ? t : 1.0 - t};
}

std::vector<int> TrafficSim::_car_dirs(const RoadPosition& from, const RoadPosition& to) const {
    return _network->find_route(from.dir, from.t, to.dir, to.t, true);
}

PieceList TrafficSim::_car_pieces(const std::vector<int>& dirs, double from_t, double to_t,
                                  int preferred_lane) const {
    // On an avenue the inner or the curb lane with equal chance; elsewhere the only lane.
    const LanePicker picker = [preferred_lane](const RoadEdge& edge, bool forward) -> Lane* {
        const auto& lanes = edge.lanes(forward);
        if (lanes.empty()) return nullptr;
        const auto last = static_cast<int>(lanes.size()) - 1;
        return lanes[static_cast<std::size_t>(std::min(preferred_lane, last))];
    };
    return _network->build_pieces(dirs, from_t, to_t, picker);
}
