/*
 * Turns a city model into filled painter paths, each stored with its bounding box. build() empties
 * the old shapes, then makes areas, roads and markings, and finally records the fingerprint of the
 * city it used, by which a changed layout can be told from the same one. Strokes of roads,
 * railings, markings and waves all pass through outline(), which bakes their width into the shape;
 * road centrelines are thinned by simplified() beforehand. Waves come from a fixed seed, so the
 * same water gets the same waves at every build.
 */
#include "view/city_geometry.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <bit>
#include <cmath>

#include "city/city_model.h"
#include "platform/number_rules.h"
#include "platform/rng.h"
#include "roads/polyline.h"
#include "roads/road_types.h"
#include "view/road_markings.h"

namespace {

// A running hash in which order counts: the same values added in another order give another
// result. It tells layouts apart and is no cryptographic digest.
class Hasher {
public:
    // Callers cast enums, flags and sizes to this type; a plain int would be ambiguous between
    // this overload and the one for double.
    void add(std::uint64_t v) {
        _h ^= v + 0x9e3779b97f4a7c15ULL + (_h << 6) + (_h >> 2);
        _h *= 0xff51afd7ed558ccdULL;
    }
    // Hashes the exact bits, without tolerance: the slightest shift of a coordinate changes the
    // result, and 0.0 and -0.0 count as different.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(Vec2 p) {
        add(p.x);
        add(p.y);
    }
    void add(std::span<const Vec2> points) {
        // The length goes in first so that the border between lists counts: {A, B} then {C}
        // differs from {A} then {B, C}.
        add(static_cast<std::uint64_t>(points.size()));
        for (const Vec2& p : points) add(p);
    }
    std::uint64_t value() const { return _h; }

private:
    std::uint64_t _h = 0xcbf29ce484222325ULL;
};

QPolygonF to_polygon(std::span<const Vec2> points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Vec2& p : points) polygon.append(QPointF(p.x, p.y));
    return polygon;
}

QPainterPath closed_path(std::span<const Vec2> points) {
    QPainterPath path;
    // Fewer than three points enclose no area and give an empty path.
    if (points.size() < 3) return path;
    path.addPolygon(to_polygon(points));
    path.closeSubpath();
    return path;
}

CityShape shape_of(QPainterPath path) {
    CityShape s;
    // Read before the move below, which takes the path's contents away.
    s.bounds = path.boundingRect();
    s.path = std::move(path);
    return s;
}

CityShape disc(Vec2 centre, double radius) {
    QPainterPath path;
    path.addEllipse(QPointF(centre.x, centre.y), radius, radius);
    return shape_of(std::move(path));
}

// Ramer-Douglas-Peucker: keeps the point farthest from the segment first-last if it lies more than
// the tolerance away, then treats both halves alike. With (0,0), (5,2), (10,0) and a tolerance of
// 1, the middle point is 2 away and stays. Only inner points are marked; the caller marks the
// ends.
void simplify_between(std::span<const Vec2> line, std::size_t first, std::size_t last,
                      double tolerance, std::vector<bool>& keep) {
    // An explicit stack: a long road sampled every few pixels would recurse deeply.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        // Stays negative when no point lies between a and b, so neighbouring points end the
        // splitting.
        double worst = -1.0;
        std::size_t worst_at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d =
                closest_point_on_segment(line[i], line[a], line[b]).distance_to(line[i]);
            if (d > worst) {
                worst = d;
                worst_at = i;
            }
        }
        // worst_at lies strictly between a and b, so both halves are shorter and the loop ends. A
        // point exactly at the tolerance is dropped.
        if (worst > tolerance) {
            keep[worst_at] = true;
            stack.push_back({a, worst_at});
            stack.push_back({worst_at, b});
        }
    }
}

}  // namespace

// Covers the city data that the shapes are made from. Whatever else build() comes to read from the
// city has to be added here as well, or a change in it goes unnoticed.
std::uint64_t CityGeometry::fingerprint(const CityModel& city) {
    Hasher h;
    h.add(city.map_size());
    for (const auto& e : city.network().edges()) {
        h.add(static_cast<std::uint64_t>(e->road_type));
        h.add(static_cast<std::uint64_t>(e->is_bridge));
        h.add(e->centerline);
        h.add(e->trimmed);
    }
    for (const auto& n : city.network().nodes()) {
        h.add(n->position);
        h.add(n->radius);
    }
    for (const auto& w : city.waters()) h.add(w);
    for (const auto& d : city.districts()) h.add(d->polygon);
    // Lots are not outlined here, but a picture of other plots cannot be
    // patched up lot by lot, so their layout counts as well.
    for (const auto& lot : city.lots()) {
        h.add(lot->center);
        h.add(lot->size);
        h.add(lot->rotation);
    }
    return h.value();
}

void CityGeometry::clear() {
    _built = false;
    _fingerprint = 0;
    _world = {};
    _districts.clear();
    _district_tops.clear();
    _waters.clear();
    _waves.clear();
    _sidewalks.clear();
    _railings.clear();
    _asphalt.clear();
    _medians.clear();
    _lane_marks.clear();
}

void CityGeometry::build(const CityModel& city) {
    // The builders below append to their lists, so old shapes have to go first.
    clear();
    _world = city.get_world_rect();
    _build_areas(city);
    _build_roads(city);
    _build_markings(city);
    _fingerprint = fingerprint(city);
    // Set last: if a step throws, the geometry does not pass for built.
    _built = true;
}

void CityGeometry::_build_areas(const CityModel& city) {
    for (const auto& d : city.districts()) {
        QPainterPath path = closed_path(d->polygon);
        path.setFillRule(Qt::OddEvenFill);  // as District::contains decides
        _districts.push_back(shape_of(std::move(path)));
    }
    // Needs the complete list, since each district is cut by the ones after it.
    _build_district_tops();
    for (const auto& water : city.waters()) {
        QPainterPath surface = closed_path(water);
        // Waves are cut by the surface, so they are made before it is moved into _waters. Each
        // water adds one entry to both lists, which keeps their indexes in step.
        _waves.push_back(shape_of(waves_on(water, surface)));
        _waters.push_back(shape_of(std::move(surface)));
    }
}

void CityGeometry::_build_district_tops() {
    // Districts may lie on others (a square's garden under the square); only
    // the districts whose boxes overlap can cover one another.
    for (std::size_t i = 0; i < _districts.size(); ++i) {
        // Collects the districts later in the list, which count as lying on top of this one. The
        // box test spares the slow path subtraction for districts that cannot touch.
        QPainterPath later;
        for (std::size_t j = i + 1; j < _districts.size(); ++j) {
            if (_districts[j].bounds.intersects(_districts[i].bounds))
                later.addPath(_districts[j].path);
        }
        // One entry per district, so _district_tops shares its indexes with _districts.
        _district_tops.push_back(later.isEmpty() ? _districts[i]
                                                 : shape_of(_districts[i].path.subtracted(later)));
    }
}

// Sorts the waves into those well inside the water, stroked together in one go, and those near the
// bank, each cut on its own.
QPainterPath CityGeometry::waves_on(std::span<const Vec2> water, const QPainterPath& surface) {
    std::vector<std::vector<Vec2>> open, at_shore;
    for (const WaterWave& wave : waves_of(water)) {
        std::vector<Vec2> arc = wave_arc(wave);
        (clear_of_shore(arc, water) ? open : at_shore).push_back(std::move(arc));
    }
    QPainterPath waves = outline(open, WAVE_WIDTH, Qt::FlatCap);
    // A wave near the shore would reach over the bank: only its part on the
    // water is kept. Cutting shapes is slow for long shores, so each wave is
    // cut by the water within its own box only (cutting by a box is quick).
    for (const auto& arc : at_shore) {
        const QPainterPath stroke = outline(arc, WAVE_WIDTH, Qt::FlatCap);
        QPainterPath box;
        // Grown by one unit on each side so that the box itself trims nothing off the stroke; only
        // the shore does.
        box.addRect(stroke.boundingRect().adjusted(-1.0, -1.0, 1.0, 1.0));
        waves.addPath(stroke.intersected(surface.intersected(box)));
    }
    return waves;
}

// Errs towards false: a diagonal stretch of shore is tested by its box, so a wave may count as
// near the bank without touching it. That costs only a needless cut in waves_on().
bool CityGeometry::clear_of_shore(std::span<const Vec2> arc, std::span<const Vec2> water) {
    if (arc.empty() || water.size() < 3) return false;
    // The arc's box, grown by half the stroke and a pixel more: when no
    // stretch of shore comes into it, the box lies wholly on one side.
    Rect2 box{arc.front(), Vec2{}};
    for (const Vec2& p : arc) box = box.expand(p);
    box = box.grow(WAVE_WIDTH / 2.0 + 1.0);
    for (std::size_t i = 0; i < water.size(); ++i) {
        // The modulo adds the closing stretch from the last point back to the first.
        const Vec2 a = water[i], b = water[(i + 1) % water.size()];
        const Rect2 side{Vec2{std::min(a.x, b.x), std::min(a.y, b.y)},
                         Vec2{std::abs(a.x - b.x), std::abs(a.y - b.y)}};
        if (side.intersects(box)) return false;
    }
    // No shore crosses the box, so one point answers for the whole arc.
    return point_in_polygon(arc.front(), water);
}

void CityGeometry::_build_roads(const CityModel& city) {
    const RoadNetwork& network = city.network();
    for (const auto& e : network.edges()) {
        const std::vector<Vec2> line = simplified(e->centerline, SIMPLIFY_TOLERANCE);
        // Round ends close the wedge where two roads meet at an angle without
        // a junction disc, and match the road mask that keeps lots off the road.
        _sidewalks.push_back(
            shape_of(outline(line, RoadTypes::total_width(e->road_type), Qt::RoundCap)));
        _asphalt.push_back(
            shape_of(outline(line, RoadTypes::carriageway_width(e->road_type), Qt::RoundCap)));
        if (e->is_bridge) {
            // Measured from the centreline, so each railing runs RAILING_GAP outside the edge of
            // the carriageway, one on either side.
            const double offset = RoadTypes::carriageway_width(e->road_type) / 2.0 + RAILING_GAP;
            const std::vector<std::vector<Vec2>> sides{Polyline::offset(line, offset),
                                                       Polyline::offset(line, -offset)};
            _railings.push_back(shape_of(outline(sides, RAILING_WIDTH, Qt::FlatCap)));
        }
    }
    for (const auto& n : network.nodes()) {
        // Nodes without a radius have no junction disc; the round road ends cover them.
        if (n->radius <= 0.0) continue;
        _sidewalks.push_back(disc(n->position, n->radius));
        // Smaller by the sidewalk's width, which leaves a ring of sidewalk around the junction's
        // asphalt.
        _asphalt.push_back(disc(n->position, n->radius - RoadTypes::SIDEWALK_WIDTH));
    }
}

void CityGeometry::_build_markings(const CityModel& city) {
    for (const auto& e : city.network().edges()) {
        const RoadMarkingSet marks = RoadMarkings::of_edge(*e);
        if (!marks.median_strips.empty()) {
            const double width = RoadTypes::median_width(e->road_type) - RoadMarkings::MEDIAN_INSET;
            _medians.push_back(shape_of(outline(marks.median_strips, width, Qt::FlatCap)));
        }
        // Thin lines, centre dashes and arrows of one edge are gathered into a single shape. Edges
        // without any add nothing, so positions in _lane_marks do not match the network's edges.
        QPainterPath paint = outline(marks.thin_lines, RoadMarkings::THIN_LINE_WIDTH, Qt::FlatCap);
        paint.addPath(outline(marks.centre_dashes, RoadMarkings::CENTRE_LINE_WIDTH, Qt::FlatCap));
        for (const auto& arrow : marks.arrows) {
            paint.addPolygon(to_polygon(arrow));
            paint.closeSubpath();
        }
        if (!paint.isEmpty()) _lane_marks.push_back(shape_of(std::move(paint)));
    }
}

// Scatters random points over the polygon's bounding box and keeps those on the water, so a lake
// filling half its box keeps about half the tries. The number of tries grows with the box's area.
std::vector<WaterWave> CityGeometry::waves_of(std::span<const Vec2> polygon) {
    std::vector<WaterWave> waves;
    if (polygon.size() < 3) return waves;
    Rect2 box{polygon.front(), Vec2{}};
    for (const Vec2& p : polygon) box = box.expand(p);
    // Seeded afresh for each polygon, so its waves do not depend on the other waters or on how
    // often the city is built.
    Rng rng(WAVE_SEED);
    const std::int64_t tries = truncate_to_int(box.area() / WAVE_AREA_PER_TRY);
    for (std::int64_t i = 0; i < tries; ++i) {
        const double x = rng.randf_range(box.position.x, box.end().x);
        const double y = rng.randf_range(box.position.y, box.end().y);
        if (!point_in_polygon(Vec2{x, y}, polygon)) continue;
        // The radius is drawn only for points that are kept. Changing the number or order of draws
        // would move every wave after it.
        waves.push_back(WaterWave{Vec2{x, y}, rng.randf_range(WAVE_MIN_RADIUS, WAVE_MAX_RADIUS)});
    }
    return waves;
}

std::vector<Vec2> CityGeometry::wave_arc(const WaterWave& wave) {
    std::vector<Vec2> points;
    points.reserve(WAVE_POINTS);
    for (int i = 0; i < WAVE_POINTS; ++i) {
        // Dividing by WAVE_POINTS - 1 puts the first point exactly at WAVE_FROM and the last at
        // WAVE_TO.
        const double a = WAVE_FROM + (WAVE_TO - WAVE_FROM) * i / (WAVE_POINTS - 1);
        points.push_back(wave.centre + Vec2{std::cos(a), std::sin(a)} * wave.radius);
    }
    return points;
}

QPainterPath CityGeometry::outline(std::span<const Vec2> line, double width, Qt::PenCapStyle cap) {
    // The other overload wants a span of vectors, so the line is copied into one and passed as a
    // list of one.
    const std::vector<Vec2> copy(line.begin(), line.end());
    return outline(std::span<const std::vector<Vec2>>(&copy, 1), width, cap);
}

QPainterPath CityGeometry::outline(std::span<const std::vector<Vec2>> lines, double width,
                                   Qt::PenCapStyle cap) {
    QPainterPath centre;
    for (const auto& line : lines) {
        // A lone point has no direction to stroke. Each remaining line starts with its own moveTo,
        // so separate lines are not joined up.
        if (line.size() < 2) continue;
        centre.moveTo(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i) centre.lineTo(line[i].x, line[i].y);
    }
    if (centre.isEmpty()) return {};
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The result is an area to fill, not a line to stroke, so its bounding box already includes
    // the width.
    return stroker.createStroke(centre);
}

std::vector<Vec2> CityGeometry::simplified(std::span<const Vec2> line, double tolerance) {
    // Nothing to thin out, and for an empty line size() - 1 below would wrap around.
    if (line.size() < 3) return {line.begin(), line.end()};
    std::vector<bool> keep(line.size(), false);
    // The ends always stay, so simplified roads still meet at their nodes.
    keep.front() = keep.back() = true;
    simplify_between(line, 0, line.size() - 1, tolerance, keep);
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (keep[i]) out.push_back(line[i]);
    }
    return out;
}
