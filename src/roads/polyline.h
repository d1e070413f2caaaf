#pragma once

// Polyline arithmetic shared by the road network build, lanes, lot layout and
// road drawing. Distances are arc lengths from the first point.

#include <limits>
#include <span>
#include <vector>

#include "platform/geometry.h"

// The closest place on a polyline to some point.
struct PolylinePoint {
    double distance = std::numeric_limits<double>::infinity();  // from the query point
    double along = 0.0;                                         // arc length of the place
    Vec2 point;
};

class Polyline {
public:
    // 0 for the first point, then the running sum of segment lengths.
    static std::vector<double> cumulative_lengths(std::span<const Vec2> points);
    static double length(std::span<const Vec2> points);
    // The point at an arc length: on the first segment whose end reaches it;
    // the first point for a negative distance, the last beyond the end.
    static Vec2 point_at(std::span<const Vec2> points, std::span<const double> cumulative,
                         double distance);
    // The stretch between two arc lengths: its two end points plus every input
    // point lying more than half a pixel inside it.
    static std::vector<Vec2> sub_polyline(std::span<const Vec2> points,
                                          std::span<const double> cumulative, double from,
                                          double to);
    // Of equally near segments the first wins. Fewer than two points give an
    // infinite distance at the first point.
    static PolylinePoint nearest(std::span<const Vec2> points, std::span<const double> cumulative,
                                 Vec2 point);
    // Each point moved sideways by `offset` along the right-hand normal (-dy, dx)
    // of its chord (previous point to next point); no mitre correction.
    static std::vector<Vec2> offset(std::span<const Vec2> points, double offset);
    static std::vector<Vec2> reversed(std::span<const Vec2> points);
};
