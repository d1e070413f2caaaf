/*
 * Finds the two route points on either side of a grabbed spot and draws a stroke from one through
 * the pointer to the other. grab fixes the ends and colour once; preview works out only the moving
 * bend.
 */
#include "game/tools/route_drag.h"

#include <memory>

#include "roads/road_network.h"
#include "transit/stop.h"
#include "transit/transit_line.h"

namespace {

std::optional<Vec2> curb_of(const LineStop& entry) {
    std::shared_ptr<Stop> stop = entry.stop.lock();
    if (!stop) return std::nullopt;
    return stop->curb_point;
}

}  // namespace

std::optional<RouteDrag> RouteDrag::grab(const TransitLine& line, Vec2 grab) {
    const int count = static_cast<int>(line.stops.size());
    if (count < 2) return std::nullopt;
    const int leg = line.segment_at(grab);
    if (leg < 0 || leg >= count) return std::nullopt;
    // Starts at the leg's first stop; a waypoint on this leg overrides it, and the last in list
    // order wins.
    std::optional<Vec2> from = curb_of(line.stops[static_cast<std::size_t>(leg)]);
    for (const Waypoint& w : line.waypoints)
        if (w.after == leg) from = w.point;
    // The last leg wraps round: with 4 stops, leg 3 ends at stop (3 + 1) % 4 = 0.
    const std::optional<Vec2> to = curb_of(line.stops[static_cast<std::size_t>((leg + 1) % count)]);
    if (!from || !to) return std::nullopt;
    return RouteDrag(grab, *from, *to, line.color);
}

DragPreview RouteDrag::preview(Vec2 pointer, const RoadNetwork* roads, double pick) const {
    DragPreview shown;
    shown.color = _color;
    shown.handle = pointer;
    if (roads != nullptr) {
        const NearestRoad hit = roads->nearest(pointer, pick);
        shown.fits = hit && hit.t >= 0.0;
        if (shown.fits) shown.handle = hit.point;
    }
    shown.stroke = {_from, shown.handle, _to};
    return shown;
}
