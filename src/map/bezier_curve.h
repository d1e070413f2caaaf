#pragma once

// A chain of cubic Bezier segments through control points. Each point keeps
// an incoming and an outgoing handle relative to itself; the segment from
// point i to point i + 1 uses point i's outgoing and point i + 1's incoming
// handle. Roads keep their curves editable this way and are sampled evenly
// by arc length when the game needs polylines.

#include <vector>

#include "platform/geometry.h"

struct CurvePoint {
    Vec2 position;
    Vec2 in;   // handle towards the previous point, relative to position
    Vec2 out;  // handle towards the next point, relative to position

    bool operator==(const CurvePoint&) const = default;
};

class BezierCurve {
public:
    std::vector<CurvePoint> points;

    std::size_t segment_count() const { return points.size() < 2 ? 0 : points.size() - 1; }
    // The point at parameter t (0 to 1) of segment i.
    Vec2 point_on_segment(std::size_t segment, double t) const;
    // Arc length of the whole chain (0 with fewer than two points).
    double length() const;
    // Points every `spacing` of arc length from the first control point, then
    // the last control point; the last gap may be shorter. Empty with fewer
    // than two points; only the two ends for a spacing that is not a positive
    // finite number.
    std::vector<Vec2> sample_evenly(double spacing) const;
};
