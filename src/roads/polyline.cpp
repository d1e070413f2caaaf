/*
 * Measures polylines and derives places, stretches and shifted copies from them, keeping nothing
 * between calls. A caller makes the cumulative table once with cumulative_lengths and passes it
 * together with the same points to the lookups. Those read both lists by the same index and stop
 * at the end of the shorter one.
 */
#include "roads/polyline.h"

#include <algorithm>

// Gives one entry per point, so (0,0), (3,4), (3,10) yields 0, 5, 11. No points give an empty
// table, which has no last entry to read as the total.
std::vector<double> Polyline::cumulative_lengths(std::span<const Vec2> points) {
    std::vector<double> cumulative;
    cumulative.reserve(points.size());
    double total = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) total += points[i - 1].distance_to(points[i]);
        cumulative.push_back(total);
    }
    return cumulative;
}

double Polyline::length(std::span<const Vec2> points) {
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) total += points[i - 1].distance_to(points[i]);
    return total;
}

Vec2 Polyline::point_at(std::span<const Vec2> points, std::span<const double> cumulative,
                        double distance) {
    const std::size_t n = std::min(points.size(), cumulative.size());
    if (n == 0) return points.empty() ? Vec2{} : points.front();
    // A single point must return here, because the search below needs a second entry and end - 1
    // would wrap if end were 0.
    if (n == 1 || distance < 0.0) return points.front();
    if (distance > cumulative[n - 1]) return points[n - 1];
    // First segment i (points i to i + 1) whose end lies at or beyond the distance.
    const auto it = std::lower_bound(cumulative.begin() + 1,
                                     cumulative.begin() + static_cast<std::ptrdiff_t>(n), distance);
    // With the table 0, 5, 11 and distance 8, the search stops at index 2, so i is 1 and the
    // fraction is (8 - 5) / 6 = 0.5.
    const std::size_t end =
        std::min<std::size_t>(static_cast<std::size_t>(it - cumulative.begin()), n - 1);
    const std::size_t i = end - 1;
    const double segment = cumulative[end] - cumulative[i];
    // Repeated points make a segment of length zero; taking fraction 0 avoids dividing by it.
    const double fraction =
        segment > 0.0 ? std::clamp((distance - cumulative[i]) / segment, 0.0, 1.0) : 0.0;
    if (fraction >= 1.0) return points[end];  // exact, so cut ends meet their nodes
    return points[i].lerp(points[end], fraction);
}

std::vector<Vec2> Polyline::sub_polyline(std::span<const Vec2> points,
                                         std::span<const double> cumulative, double from,
                                         double to) {
    std::vector<Vec2> out;
    out.push_back(point_at(points, cumulative, from));
    const std::size_t n = std::min(points.size(), cumulative.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The margin keeps near-duplicates of the two end points out. With from = 4.8, a point at
        // 5 is dropped since it is not beyond 5.3.
        if (cumulative[i] > from + 0.5 && cumulative[i] < to - 0.5) out.push_back(points[i]);
    }
    out.push_back(point_at(points, cumulative, to));
    return out;
}

PolylinePoint Polyline::nearest(std::span<const Vec2> points, std::span<const double> cumulative,
                                Vec2 point) {
    PolylinePoint best;
    if (!points.empty()) best.point = points.front();
    const std::size_t n = std::min(points.size(), cumulative.size());
    // Written as i + 1 < n because n - 1 would wrap for an empty list.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec2 closest = closest_point_on_segment(point, points[i], points[i + 1]);
        const double d = closest.distance_to(point);
        if (d < best.distance) {
            best.distance = d;
            best.along = cumulative[i] + points[i].distance_to(closest);
            best.point = closest;
        }
    }
    return best;
}

std::vector<Vec2> Polyline::offset(std::span<const Vec2> points, double offset) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // An end point stands in for its missing neighbour, so its chord is just the first or last
        // segment.
        const Vec2 previous = points[i == 0 ? 0 : i - 1];
        const Vec2 next = points[i + 1 < n ? i + 1 : n - 1];
        const Vec2 chord = next - previous;
        const double len = chord.length();
        // The neighbours coincide, so there is no direction to shift in. Keeping the point unmoved
        // leaves the output with as many points as the input.
        if (len <= 0.0) {
            out.push_back(points[i]);
            continue;
        }
        const Vec2 dir = chord / len;
        out.push_back(points[i] + Vec2{-dir.y, dir.x} * offset);
    }
    return out;
}

std::vector<Vec2> Polyline::reversed(std::span<const Vec2> points) {
    return std::vector<Vec2>(points.rbegin(), points.rend());
}
