// Laying the building plots along the roads and planting the park trees.

#include <array>

#include "city/city_model.h"
#include "platform/number_rules.h"
#include "platform/rng.h"
#include "roads/polyline.h"
#include "roads/road_types.h"

void CityModel::_generate_lots() {
    // Emptied before any lot is laid, because _lot_fits() checks a candidate against the lots
    // already in the grid. Contested ground thus goes to the edge that comes first.
    _lot_grid.reset(_map_size);
    for (const auto& edge : _network.edges()) _lay_lots_along(*edge);
}

void CityModel::_lay_lots_along(const RoadEdge& edge) {
    const std::vector<Vec2>& line = edge.trimmed;
    if (line.size() < 2) return;
    const std::vector<double> cumulative = Polyline::cumulative_lengths(line);
    const double length = cumulative.back();
    const double half_width = RoadTypes::total_width(edge.road_type) / 2.0;
    // Right side first, then left; the row next to the road before the one behind it.
    for (const double side : {1.0, -1.0}) {
        for (int row = 0; row < 2; ++row) {
            double u = LOT_MARGIN;
            // Here u is the middle of a plot along the road. On a line of 100 with home plots of
            // 40, a fit at 10 moves on to 53 and then to 96, past the limit of 90, so two plots
            // are laid. A failure at 10 tries 22 next.
            while (u < length - LOT_MARGIN) {
                Lot candidate;
                if (!_try_lot(line, cumulative, u, side, row, half_width, candidate)) {
                    u += LOT_RETRY_STEP;
                    continue;
                }
                auto lot = std::make_unique<Lot>(std::move(candidate));
                lot->id = static_cast<int>(_lots.size());
                lot->seed_value = Lot::seed_of(lot->center);
                lot->district->lots.push_back(lot.get());
                _lot_grid.add(lot.get());
                u += lot->size.x + LOT_GAP;
                // Moving the owner leaves the lot itself where it is, so the pointers already
                // handed to the district and the grid stay valid.
                _lots.push_back(std::move(lot));
            }
        }
    }
}

// Works out one plot at distance u and fills the candidate on the way; a false result may leave it
// partly or wholly filled, and the caller drops it.
bool CityModel::_try_lot(const std::vector<Vec2>& line, const std::vector<double>& cumulative,
                         double u, double side, int row, double half_width, Lot& candidate) const {
    const Vec2 base = Polyline::point_at(line, cumulative, u);
    // The direction comes from two samples 4 to either side. The margin of 10 at both ends keeps
    // them on the line.
    const Vec2 tangent = (Polyline::point_at(line, cumulative, u + TANGENT_SPAN) -
                          Polyline::point_at(line, cumulative, u - TANGENT_SPAN))
                             .normalized();
    if (tangent == Vec2{}) return false;
    // A road heading (1, 0) gives (0, 1) for side 1 and (0, -1) for side -1.
    const Vec2 normal = Vec2{-tangent.y, tangent.x} * side;

    // The district is chosen where a home plot's middle would be, whatever the
    // zone turns out to be, so deeper plots are assigned by the same point.
    const double probe_depth = lot_size(Zone::RESIDENTIAL).y;
    // For a home plot of depth 36 the middle lies 21 beyond the road edge in the first row and 60
    // in the second.
    const Vec2 probe =
        base + normal * (half_width + SETBACK + probe_depth / 2.0 + row * (probe_depth + LOT_GAP));
    District* d = district_at(probe);
    if (d == nullptr || d->zone == Zone::PARK) return false;

    const Vec2 size = lot_size(d->zone);
    const Vec2 center =
        base + normal * (half_width + SETBACK + size.y / 2.0 + row * (size.y + LOT_GAP));
    // An office plot, 50 deep, has its middle at 28 instead of 21, which may already lie in
    // another district; such a plot is given up.
    if (district_at(center) != d) return false;

    candidate.center = center;
    candidate.rotation = tangent.angle();
    candidate.size = size;
    candidate.zone = d->zone;
    // Only building zones take the district's start level.
    candidate.level = is_building_zone(d->zone) ? d->start_level : 1;
    candidate.district = d;
    return _lot_fits(candidate);
}

bool CityModel::_lot_fits(const Lot& lot) const {
    const std::array<Vec2, 4> c = lot.corners();
    const std::array<Vec2, 9> probes{c[0],
                                     c[1],
                                     c[2],
                                     c[3],
                                     lot.center,
                                     (c[0] + c[1]) * 0.5,
                                     (c[1] + c[2]) * 0.5,
                                     (c[2] + c[3]) * 0.5,
                                     (c[3] + c[0]) * 0.5};
    for (const Vec2& p : probes) {
        // Points exactly on the map border pass.
        if (p.x < 0.0 || p.y < 0.0 || p.x > _map_size.x || p.y > _map_size.y) return false;
        if (is_on_road(p)) return false;
    }
    // Side midpoints are not tested against water: a plot may touch a bank.
    if (_in_water(lot.center)) return false;
    for (const Vec2& corner : c) {
        if (_in_water(corner)) return false;
    }
    // The candidate is not in the grid yet, so it cannot collide with itself.
    return !_lot_grid.any_around(lot.center,
                                 [&lot](const Lot& other) { return Lot::overlap(lot, other); });
}

bool CityModel::_in_water(Vec2 point) const {
    for (std::size_t i = 0; i < _waters.size(); ++i) {
        const Rect2& box = _water_bounds[i];
        // The bounding box rules out most far points before the costlier polygon test.
        if (point.x < box.position.x || point.y < box.position.y || point.x > box.end().x ||
            point.y > box.end().y)
            continue;
        if (point_in_polygon(point, _waters[i])) return true;
    }
    return false;
}

void CityModel::_plant_park_trees() {
    // One generator for all parks, with a fixed seed, so the trees stand in
    // the same places on every load; decoration never touches game randomness.
    Rng rng(TREE_SEED);
    const double k = TREE_ROAD_CLEARANCE;
    for (const auto& d : _districts) {
        if (d->zone != Zone::PARK) continue;
        const Rect2 box = d->bounds;
        // Counted from the box, not the polygon: 700 by 100 gives 100 tries, and those that miss
        // the park are not replaced.
        const std::int64_t candidates = truncate_to_int(box.area() / TREE_AREA_PER_CANDIDATE);
        for (std::int64_t i = 0; i < candidates; ++i) {
            // The draws follow a fixed order, and the radius is drawn only for a tree that is
            // kept. Another order or an extra draw would shift the trees that follow.
            const double x = rng.randf_range(box.position.x, box.end().x);
            const double y = rng.randf_range(box.position.y, box.end().y);
            const Vec2 p{x, y};
            if (!d->contains(p)) continue;
            // Tests the trunk and four points 10 away along the axes, which keeps trees clear of
            // the roadside.
            if (is_on_road(p) || is_on_road(p + Vec2{-k, 0.0}) || is_on_road(p + Vec2{k, 0.0}) ||
                is_on_road(p + Vec2{0.0, -k}) || is_on_road(p + Vec2{0.0, k}))
                continue;
            if (_in_water(p)) continue;
            _park_trees.push_back(ParkTree{p, rng.randf_range(TREE_MIN_RADIUS, TREE_MAX_RADIUS)});
        }
    }
}
