/*
 * Turns an edge's trimmed centre line into map-space shapes, choosing one of three layouts by road
 * type: arrows for one-way roads, a median with its lines for avenues, centre dashes for the rest.
 * add_edge() makes that choice and hands the geometry to dashed() and arrows(), which keep no
 * state and work on any line.
 */
#include "view/road_markings.h"

#include <algorithm>

#include "roads/polyline.h"
#include "roads/road_edge.h"
#include "roads/road_types.h"

RoadMarkingSet RoadMarkings::of_edge(const RoadEdge& edge) {
    RoadMarkingSet out;
    add_edge(edge, out);
    return out;
}

// Appends without clearing, so one set can gather the markings of many edges.
void RoadMarkings::add_edge(const RoadEdge& edge, RoadMarkingSet& out) {
    const std::vector<Vec2>& line = edge.trimmed;
    if (line.size() < 2) return;
    const int type = edge.road_type;
    if (RoadTypes::lanes(type).second == 0) {
        // One direction only: arrows tell the way, and there is no centre line to draw.
        for (const auto& a : arrows(line)) out.arrows.push_back(a);
        return;
    }
    if (RoadTypes::has_tram_median(type)) {
        const double median = RoadTypes::median_width(type);
        out.median_strips.push_back(line);
        // Mirrors the lines to both sides. A median 8 wide gets solid edge lines at offsets 4 and
        // -4, and a dashed separator one lane width further out on each side.
        for (const double side : {1.0, -1.0}) {
            out.thin_lines.push_back(Polyline::offset(line, side * median / 2.0));
            const auto separator =
                Polyline::offset(line, side * (median / 2.0 + RoadTypes::LANE_WIDTH));
            for (auto& d : dashed(separator)) out.thin_lines.push_back(std::move(d));
        }
        return;
    }
    for (auto& d : dashed(line)) out.centre_dashes.push_back(std::move(d));
}

std::vector<std::vector<Vec2>> RoadMarkings::dashed(std::span<const Vec2> line, double dash,
                                                    double gap) {
    std::vector<std::vector<Vec2>> out;
    if (line.size() < 2 || dash <= 0.0 || gap < 0.0) return out;
    const double period = dash + gap;
    double phase = 0.0;  // distance into the current dash-and-gap period
    std::vector<Vec2> current{line.front()};
    // The phase carries over from segment to segment. With dash and gap of 10, segments of 25 and
    // 15 give a dash from 0 to 10 and one from 20 to 30 that includes the corner at 25. A segment
    // of zero length is passed over.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a = line[i], b = line[i + 1];
        const double length = a.distance_to(b);
        double at = 0.0;  // distance along this segment
        while (at < length) {
            const bool in_dash = phase < dash;
            const double to_switch = (in_dash ? dash : period) - phase;
            const double step = std::min(to_switch, length - at);
            at += step;
            phase += step;
            const Vec2 p = a.lerp(b, length > 0.0 ? at / length : 1.0);
            if (in_dash) current.push_back(p);
            // The small tolerance absorbs rounding in the summed steps. Raising the phase to at
            // least `dash` keeps the next turn from seeing a sliver of dash still to draw.
            if (in_dash && phase >= dash - 1e-9) {
                if (current.size() >= 2) out.push_back(std::move(current));
                current.clear();
                phase = std::max(phase, dash);
            }
            if (phase >= period - 1e-9) {
                phase = 0.0;
                current.assign(1, p);  // the next dash starts here
            }
        }
    }
    // A dash cut off by the end of the line is kept at its shorter length; a lone starting point
    // is not.
    if (current.size() >= 2 && phase < dash) out.push_back(std::move(current));
    return out;
}

std::vector<std::array<Vec2, 3>> RoadMarkings::arrows(std::span<const Vec2> line) {
    std::vector<std::array<Vec2, 3>> out;
    if (line.size() < 2) return out;
    const std::vector<double> cumulative = Polyline::cumulative_lengths(line);
    const double length = cumulative.back();
    for (double s = ARROW_FIRST; s < length - ARROW_END_CLEARANCE; s += ARROW_SPACING) {
        const Vec2 behind = Polyline::point_at(line, cumulative, s - ARROW_DIRECTION_SPAN);
        const Vec2 ahead = Polyline::point_at(line, cumulative, s + ARROW_DIRECTION_SPAN);
        const Vec2 dir = (ahead - behind).normalized();
        // Where both samples fall on the same spot there is no direction to show, so that arrow is
        // left out.
        if (dir == Vec2{}) continue;
        const Vec2 normal{-dir.y, dir.x};
        const Vec2 p = Polyline::point_at(line, cumulative, s);
        const Vec2 base = p - dir * ARROW_BACK;
        // At (40, 0) heading along x, the tip is (46, 0) and the base corners are (37, 3.5) and
        // (37, -3.5).
        out.push_back({p + dir * ARROW_TIP, base + normal * ARROW_HALF_WIDTH,
                       base - normal * ARROW_HALF_WIDTH});
    }
    return out;
}
