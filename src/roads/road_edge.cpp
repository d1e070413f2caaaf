/*
 * Picks the lane for a direction and layout from the edge's own lists and pointers, and caches the
 * length of its trimmed line. Lane lookups may return null, so callers must check.
 */
#include "roads/road_edge.h"

#include "roads/polyline.h"

Lane* RoadEdge::curb_lane(bool forward) const {
    const auto& list = lanes(forward);
    return list.empty() ? nullptr : list.back();
}

Lane* RoadEdge::innermost_lane(bool forward) const {
    const auto& list = lanes(forward);
    return list.empty() ? nullptr : list.front();
}

Lane* RoadEdge::tram_lane_of(bool forward, Track mode) const {
    // A one-way layout has no lane against its direction: FORWARD with forward false gives null.
    if ((mode == FORWARD && !forward) || (mode == BACKWARD && forward)) return nullptr;
    if (RoadTypes::has_tram_median(road_type)) {
        if (mode == BOTH) return forward ? tram_single_forward : tram_single_backward;
        return forward ? tram_lane_forward : tram_lane_backward;
    }
    // Without a median trams share the inner road lane with cars.
    return innermost_lane(forward);
}

bool RoadEdge::is_full_double() const {
    return has_track && track_mode == DOUBLE && tram_lane(true) != nullptr &&
           tram_lane(false) != nullptr;
}

double RoadEdge::length() const {
    // A negative value means not measured yet. Later calls reuse the first result, so trimmed must
    // be final before then.
    if (_length < 0.0) _length = Polyline::length(trimmed);
    return _length;
}
