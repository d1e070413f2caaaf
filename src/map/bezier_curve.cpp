#include "map/bezier_curve.h"

#include <algorithm>
#include <cmath>

// Arc length is measured on a fine flattening of each segment: about one
// piece per pixel of control polygon. Samples are placed on that flattening,
// which is exact on straight roads and strays from a curve by well under a
// thousandth of a pixel on the bends a map has.
static constexpr double PIECE_LENGTH = 1.0;
static constexpr int MIN_PIECES = 16;
static constexpr int MAX_PIECES = 4096;

struct ArcEntry {
    double length;  // arc length from the start of the chain
    Vec2 point;
};

Vec2 BezierCurve::point_on_segment(std::size_t segment, double t) const {
    const CurvePoint& a = points[segment];
    const CurvePoint& b = points[segment + 1];
    return cubic_bezier(a.position, a.position + a.out, b.position + b.in, b.position, t);
}

static int pieces_for(const CurvePoint& a, const CurvePoint& b) {
    const Vec2 c0 = a.position + a.out;
    const Vec2 c1 = b.position + b.in;
    const double hull =
        a.position.distance_to(c0) + c0.distance_to(c1) + c1.distance_to(b.position);
    if (!std::isfinite(hull)) return MIN_PIECES;
    return static_cast<int>(
        std::clamp(std::ceil(hull / PIECE_LENGTH), double(MIN_PIECES), double(MAX_PIECES)));
}

static std::vector<ArcEntry> arc_table(const BezierCurve& curve) {
    std::vector<ArcEntry> table;
    if (curve.segment_count() == 0) return table;
    table.push_back({0.0, curve.points.front().position});
    double total = 0.0;
    Vec2 prev = curve.points.front().position;
    for (std::size_t s = 0; s < curve.segment_count(); ++s) {
        const int n = pieces_for(curve.points[s], curve.points[s + 1]);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n;
            const Vec2 p = curve.point_on_segment(s, t);
            total += prev.distance_to(p);
            prev = p;
            table.push_back({total, p});
        }
    }
    return table;
}

double BezierCurve::length() const {
    const auto table = arc_table(*this);
    return table.empty() ? 0.0 : table.back().length;
}

std::vector<Vec2> BezierCurve::sample_evenly(double spacing) const {
    std::vector<Vec2> out;
    if (points.size() < 2) return out;
    const auto table = arc_table(*this);
    const double total = table.back().length;
    out.push_back(points.front().position);
    if (std::isfinite(spacing) && spacing > 0.0 && std::isfinite(total)) {
        // A sample closer than this to the end would only repeat the end point.
        const double end_slack = spacing * 1e-6;
        std::size_t i = 1;
        for (std::size_t k = 1;; ++k) {
            const double d = double(k) * spacing;
            if (d >= total - end_slack) break;
            while (i + 1 < table.size() && table[i].length < d) ++i;
            const ArcEntry& lo = table[i - 1];
            const ArcEntry& hi = table[i];
            const double span = hi.length - lo.length;
            const double f = span > 0.0 ? (d - lo.length) / span : 0.0;
            out.push_back(lo.point.lerp(hi.point, f));
        }
    }
    out.push_back(points.back().position);
    return out;
}
