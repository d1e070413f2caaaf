/*
 * Lays out building lots along a road network by trial placement. sketch_lots() first copies the
 * zone and water polygons and stamps road edges and junction discs into a mask of 4-unit cells,
 * which must be complete before any lot is tried. It then walks both sides of each trimmed edge
 * and keeps the rectangles that fits() accepts. Kept lots are filed in a 64-unit grid that later
 * trials are tested against, so contested ground goes to whichever comes first.
 */
#include "lot_sketch.h"

#include <cmath>
#include <map>

struct SketchDistrict {
    std::vector<Vec2> polygon;
    Rect2 bounds;
    Zone zone;
};

static Vec2 lot_size(Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return {40, 36};
        case Zone::OFFICE:
            return {54, 50};
        case Zone::COMMERCIAL:
            return {46, 42};
        default:
            return {44, 40};
    }
}

struct LotLayout {
    const CityMapData& map;
    std::vector<SketchDistrict> districts;
    std::vector<std::vector<Vec2>> waters;
    std::vector<unsigned char> mask;
    int mask_w = 0, mask_h = 0;
    std::vector<SketchLot> lots;
    std::map<std::pair<int, int>, std::vector<int>> grid;

    int district_at(Vec2 p) const {
        for (std::size_t i = 0; i < districts.size(); ++i) {
            if (districts[i].bounds.has_point(p) && point_in_polygon(p, districts[i].polygon))
                return int(i);
        }
        return -1;
    }
    // Marks the cells whose centre lies within r of the segment; clamping keeps writes inside the
    // mask. Around a point at x = 100 with r = 9, columns 22 to 27 are scanned, but those two stay
    // clear because their centres, 90 and 110, are 10 away.
    void stamp(Vec2 a, Vec2 b, double r) {
        const int x0 = std::max(0, int(std::floor((std::min(a.x, b.x) - r) / 4)));
        const int y0 = std::max(0, int(std::floor((std::min(a.y, b.y) - r) / 4)));
        const int x1 = std::min(mask_w - 1, int(std::floor((std::max(a.x, b.x) + r) / 4)));
        const int y1 = std::min(mask_h - 1, int(std::floor((std::max(a.y, b.y) + r) / 4)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vec2 c{(x + 0.5) * 4, (y + 0.5) * 4};
                if (closest_point_on_segment(c, a, b).distance_to(c) <= r)
                    mask[std::size_t(y) * mask_w + x] = 1;
            }
    }
    bool on_road(Vec2 p) const {
        const int x = int(std::floor(p.x / 4)), y = int(std::floor(p.y / 4));
        if (x < 0 || y < 0 || x >= mask_w || y >= mask_h) return false;
        return mask[std::size_t(y) * mask_w + x] != 0;
    }
    // Separating axis test. Opposite edges are parallel, so two edges of each rectangle suffice.
    // Dividing by the axis length gives map units, and an overlap of 0.5 is let through: spans 0
    // to 40 and 39.6 to 80 count as apart, 0 to 40 and 39 to 80 do not.
    static bool apart(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
        for (const auto* r : {&a, &b}) {
            for (int e = 0; e < 2; ++e) {
                const Vec2 axis = ((*r)[e + 1] - (*r)[e]).orthogonal();
                double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
                for (Vec2 p : a) {
                    amin = std::min(amin, p.dot(axis));
                    amax = std::max(amax, p.dot(axis));
                }
                for (Vec2 p : b) {
                    bmin = std::min(bmin, p.dot(axis));
                    bmax = std::max(bmax, p.dot(axis));
                }
                const double len = axis.length();
                if (amax / len <= bmin / len + 0.5 || bmax / len <= amin / len + 0.5) return true;
            }
        }
        return false;
    }
    bool fits(const std::array<Vec2, 4>& c, Vec2 centre) const {
        std::vector<Vec2> tests(c.begin(), c.end());
        tests.push_back(centre);
        for (int i = 0; i < 4; ++i) tests.push_back((c[i] + c[(i + 1) % 4]) * 0.5);
        for (Vec2 p : tests) {
            // on_road() answers false outside the mask, so the map limits need their own test.
            if (p.x < 0 || p.y < 0 || p.x > map.map_size.x || p.y > map.map_size.y || on_road(p))
                return false;
        }
        for (const auto& w : waters) {
            if (point_in_polygon(centre, w)) return false;
            for (Vec2 p : c)
                if (point_in_polygon(p, w)) return false;
        }
        // Lots are filed by centre, so these nine cells hold every kept lot whose centre is within
        // 64 on both axes.
        const int gx = int(std::floor(centre.x / 64)), gy = int(std::floor(centre.y / 64));
        for (int y = gy - 1; y <= gy + 1; ++y)
            for (int x = gx - 1; x <= gx + 1; ++x) {
                const auto it = grid.find({x, y});
                if (it == grid.end()) continue;
                for (int id : it->second)
                    if (!apart(lots[id].corners, c)) return false;
            }
        return true;
    }
};

std::vector<SketchLot> sketch_lots(const CityMapData& map, const RoadNetwork& net) {
    LotLayout L{map, {}, {}, {}, 0, 0, {}, {}};
    for (const ZoneArea* z : map.zones()) {
        SketchDistrict d{z->map_polygon(), {}, z->zone};
        if (!d.polygon.empty()) {
            d.bounds = Rect2{d.polygon[0], {}};
            for (Vec2 p : d.polygon) d.bounds = d.bounds.expand(p);
        }
        // Pushed even when the polygon is empty, so a district index is also the zone's position
        // in map.zones().
        L.districts.push_back(d);
    }
    for (const WaterArea* w : map.waters()) L.waters.push_back(w->map_polygon());
    // The extra cell takes points exactly on the far border: a width of 400 makes 101 columns, and
    // x = 400 falls in column 100.
    L.mask_w = int(std::ceil(map.map_size.x / 4)) + 1;
    L.mask_h = int(std::ceil(map.map_size.y / 4)) + 1;
    L.mask.assign(std::size_t(L.mask_w) * L.mask_h, 0);
    for (const auto& e : net.edges()) {
        const double r = RoadTypes::total_width(e->road_type) / 2 + 1;
        for (std::size_t i = 0; i + 1 < e->centerline.size(); ++i)
            L.stamp(e->centerline[i], e->centerline[i + 1], r);
    }
    for (const auto& n : net.nodes())
        if (n->radius > 0) L.stamp(n->position, n->position, n->radius + 1);

    for (const auto& e : net.edges()) {
        const auto& t = e->trimmed;
        if (t.size() < 2) continue;
        const auto cum = Polyline::cumulative_lengths(t);
        const double len = cum.back();
        const double h = RoadTypes::total_width(e->road_type) / 2;
        auto P = [&](double u) { return Polyline::point_at(t, cum, std::clamp(u, 0.0, len)); };
        for (int side : {1, -1}) {
            for (int row = 0; row < 2; ++row) {
                // The walk keeps 10 clear at both ends, so an edge of length 20 or less gets no
                // lots.
                double u = 10;
                while (u < len - 10) {
                    const Vec2 dir = (P(u + 4) - P(u - 4)).normalized();
                    bool placed = false;
                    Vec2 size;
                    if (dir != Vec2{}) {
                        const Vec2 n = Vec2{-dir.y, dir.x} * double(side);
                        // Probes 21 beyond the road's edge, or 60 for the back row, which is
                        // exactly where a residential lot would be centred. The zone found there
                        // sets the size.
                        const Vec2 q = P(u) + n * (h + 3 + 18 + row * 39);
                        const int d = L.district_at(q);
                        if (d >= 0 && L.districts[d].zone != Zone::PARK) {
                            size = lot_size(L.districts[d].zone);
                            // The centre for the real depth: office lots, 50 deep, centre 28 and
                            // 81 beyond the road's edge. That may be another district, hence the
                            // second district_at().
                            const Vec2 c = P(u) + n * (h + 3 + size.y / 2 + row * (size.y + 3));
                            const Vec2 a = dir * (size.x / 2),
                                       b = Vec2{-dir.y, dir.x} * (size.y / 2);
                            const std::array<Vec2, 4> corners{c - a - b, c + a - b, c + a + b,
                                                              c - a + b};
                            if (L.district_at(c) == d && L.fits(corners, c)) {
                                const int id = int(L.lots.size());
                                L.lots.push_back({corners, L.districts[d].zone, d});
                                L.grid[{int(std::floor(c.x / 64)), int(std::floor(c.y / 64))}]
                                    .push_back(id);
                                placed = true;
                            }
                        }
                    }
                    // Steps from centre to centre: after a lot 40 wide, 43 leaves a gap of 3 to an
                    // equal one on a straight road.
                    u += placed ? size.x + 3 : 12;
                }
            }
        }
    }
    return L.lots;
}
