// Draws a map file the way the map editor previews it, to check a map by eye:
//   map_preview <map.json> <out.png> [scale] [--junctions] [--network] [--region x y w h] [--lots]
// Zone areas are filled by zone, water in blue, roads as their full width in
// grey with the carriageway darker and arrows on one-way roads, every name on
// top. --junctions marks where roads cross (yellow), road ends that join
// another road (green), dead ends (red) and crossings at a shallow angle or
// too close to another junction (magenta), as the road network build will
// find them. --network runs the real road network build and draws its
// junction discs (orange), bridges (cyan), edges too short for any building
// lot (magenta) and dead-end nodes (red), and prints its figures. --lots
// sketches the building lots the city will lay out along the roads.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "map/map_file.h"
#include "roads/road_network.h"
#include "roads/road_types.h"

static QColor rgba(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

static QColor zone_colour(Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return rgba(0.85, 0.45, 0.3, 0.35);
        case Zone::OFFICE:
            return rgba(0.4, 0.5, 0.75, 0.35);
        case Zone::COMMERCIAL:
            return rgba(0.9, 0.7, 0.2, 0.35);
        case Zone::PARK:
            return rgba(0.3, 0.7, 0.3, 0.35);
        case Zone::EMPTY:
        case Zone::DEPOT:
            return rgba(0.7, 0.8, 0.5, 0.25);
    }
    return rgba(1, 0, 1);
}

static QPolygonF polygon_of(const std::vector<Vec2>& pts) {
    QPolygonF poly;
    for (Vec2 p : pts) poly << QPointF(p.x, p.y);
    return poly;
}

static QPainterPath path_of(const std::vector<Vec2>& pts) {
    QPainterPath path;
    if (pts.empty()) return path;
    path.moveTo(pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x, pts[i].y);
    return path;
}

// Text with a dark outline so it reads on any ground; position in image pixels.
static void draw_label(QPainter& p, QPointF at, double angle_deg, const QString& text,
                       const QFont& font, QColor colour) {
    p.save();
    p.translate(at);
    p.rotate(angle_deg);
    QPainterPath path;
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    // Centres the text on the origin: it starts half its width to the left, and the baseline drops
    // by about half the ascent.
    path.addText(-w / 2, QFontMetricsF(font).ascent() / 2 - 1, font, text);
    // The outline goes first, so the fill drawn over it hides the inner half and leaves 1.5 pixels
    // showing around the glyphs.
    p.setPen(QPen(QColor(20, 20, 24, 220), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// Area centroid from shoelace sums, where a is twice the signed area, so either winding works. For
// the square (0,0), (10,0), (10,10), (0,10), a is 200 and cx is 3000, giving 3000 / 600 = 5. A
// polygon with next to no area falls back to its first point, an empty one to a default Vec2.
static Vec2 centroid(const std::vector<Vec2>& poly) {
    double a = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        const double c = p.cross(q);
        a += c;
        cx += (p.x + q.x) * c;
        cy += (p.y + q.y) * c;
    }
    if (std::fabs(a) < 1e-9) return poly.empty() ? Vec2{} : poly[0];
    return {cx / (3 * a), cy / (3 * a)};
}

struct Junctions {
    std::vector<Vec2> crossings, joined_ends, dead_ends, suspicious;
};

// A light copy of what the network build looks for: segment crossings
// between different roads and road ends within snapping reach of another road.
static Junctions find_junctions(const std::vector<std::vector<Vec2>>& lines) {
    static constexpr double SNAP = 18.0, SHALLOW = 25.0 * std::numbers::pi / 180.0, CLOSE = 40.0;
    Junctions j;
    // A crossing is entered once for each of its two roads, so that the last loop can compare
    // junctions along a single road.
    std::vector<std::pair<Vec2, std::size_t>> all_points;  // junction point, road
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            for (std::size_t i = 0; i + 1 < lines[a].size(); ++i) {
                for (std::size_t k = 0; k + 1 < lines[b].size(); ++k) {
                    const auto x = segment_intersection(lines[a][i], lines[a][i + 1], lines[b][k],
                                                        lines[b][k + 1]);
                    if (!x) continue;
                    const Vec2 da = (lines[a][i + 1] - lines[a][i]).normalized();
                    const Vec2 db = (lines[b][k + 1] - lines[b][k]).normalized();
                    // The cross product of unit vectors is the sine of the angle between them, and
                    // its absolute value folds the angle into 0 to 90 degrees: headings 170 apart
                    // count as 10. The min() keeps rounding from passing asin() a value above 1,
                    // which would give NaN.
                    const double angle = std::asin(std::min(1.0, std::fabs(da.cross(db))));
                    // Ends meeting end to end are joins, not crossings.
                    const bool at_end = x->distance_to(lines[a].front()) < 1 ||
                                        x->distance_to(lines[a].back()) < 1 ||
                                        x->distance_to(lines[b].front()) < 1 ||
                                        x->distance_to(lines[b].back()) < 1;
                    if (!at_end && angle < SHALLOW) j.suspicious.push_back(*x);
                    j.crossings.push_back(*x);
                    all_points.push_back({*x, a});
                    all_points.push_back({*x, b});
                }
            }
        }
    }
    // Every line must have at least one point here, since front() and back() are undefined on an
    // empty vector.
    for (std::size_t r = 0; r < lines.size(); ++r) {
        for (Vec2 end : {lines[r].front(), lines[r].back()}) {
            bool joined = false;
            for (std::size_t o = 0; o < lines.size() && !joined; ++o) {
                if (o == r) continue;
                for (std::size_t i = 0; i + 1 < lines[o].size(); ++i) {
                    if (closest_point_on_segment(end, lines[o][i], lines[o][i + 1])
                            .distance_to(end) <= SNAP) {
                        joined = true;
                        break;
                    }
                }
            }
            // A closed loop's ends meet each other.
            if (!joined && lines[r].front().distance_to(lines[r].back()) < 14) joined = true;
            (joined ? j.joined_ends : j.dead_ends).push_back(end);
            // Dead ends stay out of the list, so they cannot make a nearby junction suspicious.
            if (joined) all_points.push_back({end, r});
        }
    }
    // Two distinct junctions on one road closer than a junction disc or two.
    for (std::size_t i = 0; i < all_points.size(); ++i) {
        // Distances are straight lines, not lengths along the road. Points up to 3 apart are taken
        // as the same junction found twice. The first point is added once for each close partner:
        // junctions at 0, 20 and 40 on a straight road report 0 and 20, as 40 is not below CLOSE.
        for (std::size_t k = i + 1; k < all_points.size(); ++k) {
            if (all_points[i].second != all_points[k].second) continue;
            const double d = all_points[i].first.distance_to(all_points[k].first);
            if (d > 3 && d < CLOSE) j.suspicious.push_back(all_points[i].first);
        }
    }
    return j;
}

static double polyline_length(const std::vector<Vec2>& pts) {
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) total += pts[i - 1].distance_to(pts[i]);
    return total;
}

// Expects the painter in map coordinates, so pen widths and radii scale with the image. Counts are
// gathered while drawing and printed at the end.
static void draw_network(QPainter& p, const RoadNetwork& net) {
    int bridges = 0, short_edges = 0, dead_ends = 0, junctions = 0, signalled = 0;
    p.setBrush(Qt::NoBrush);
    for (const auto& edge : net.edges()) {
        const double len = polyline_length(edge->trimmed);
        if (edge->is_bridge) {
            ++bridges;
            p.setPen(QPen(QColor(0, 230, 255), 6));
            p.drawPath(path_of(edge->centerline));
            std::printf("  bridge: edge %d %s\n", edge->id, edge->road_name.c_str());
        }
        // The same limit as in sketch_lots(), whose walk runs from 10 to length - 10 and so takes
        // no step at 20. The trimmed length decides, but the whole centreline is drawn, as the
        // trimmed part may be too short to see.
        if (len <= 20) {
            ++short_edges;
            p.setPen(QPen(QColor(255, 0, 255), 8));
            p.drawPath(path_of(edge->centerline));
            std::printf("  short edge %d %s: %.1f of %.1f\n", edge->id, edge->road_name.c_str(),
                        len, polyline_length(edge->centerline));
        }
    }
    for (const auto& node : net.nodes()) {
        if (node->radius > 0) {
            ++junctions;
            p.setPen(QPen(QColor(255, 150, 0), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(node->position.x, node->position.y), node->radius, node->radius);
        }
        if (node->traffic_signal) ++signalled;
        if (node->is_dead_end()) {
            ++dead_ends;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 40, 40));
            p.drawEllipse(QPointF(node->position.x, node->position.y), 7, 7);
        }
    }
    std::printf(
        "network: %zu nodes (%d junctions, %d with signalled, %d dead ends), %zu edges, %d "
        "bridges, "
        "%d edges too short for lots, %zu lanes\n",
        net.nodes().size(), junctions, signalled, dead_ends, net.edges().size(), bridges,
        short_edges, net.lanes().size());
}

// The lots exactly as the game lays them.
static void draw_lots(QPainter& p, const CityModel& city) {
    // The counts below rely on district ids being positions in zones().
    const auto zones = city.map()->zones();
    std::vector<int> per_district(zones.size(), 0);
    p.setPen(QPen(QColor(20, 20, 20, 160), 1));
    for (const auto& lot : city.lots()) {
        QColor c = zone_colour(lot->zone);
        c.setAlphaF(0.95f);
        p.setBrush(c);
        QPolygonF poly;
        for (Vec2 v : lot->corners()) poly << QPointF(v.x, v.y);
        p.drawPolygon(poly);
        // A lot without a district is drawn and is in the total, but in none of the rows below.
        if (lot->district) ++per_district[std::size_t(lot->district->id)];
    }
    std::printf("%zu lots\n", city.lots().size());
    for (std::size_t i = 0; i < zones.size(); ++i)
        std::printf("  %-20s %s%d  %d lots\n", zones[i]->area_name.c_str(),
                    std::string(zones[i]->zone_code()).c_str(), zones[i]->level, per_district[i]);
}

// Returns 2 for bad arguments, 1 when loading or saving fails and 0 on success. Layers are painted
// back to front: zones, water, roads, arrows, map border, optional overlays, names.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: map_preview <map.json> <out.png> [scale] [--junctions] [--network] "
                     "[--region x y w h] [--lots]\n");
        return 2;
    }
    double scale = 0.5;
    bool junctions = false;
    bool network = false;
    bool lots = false;
    std::optional<Rect2> region;
    // Whatever is not a known option is read as the scale. An unknown word, or --region with fewer
    // than four arguments after it, therefore becomes 0 through atof() and is refused below unless
    // a later number replaces it.
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--junctions")
            junctions = true;
        else if (arg == "--network")
            network = true;
        else if (arg == "--lots")
            lots = true;
        else if (arg == "--region" && i + 4 < argc) {
            region = Rect2{{std::atof(argv[i + 1]), std::atof(argv[i + 2])},
                           {std::atof(argv[i + 3]), std::atof(argv[i + 4])}};
            i += 4;
        } else
            scale = std::atof(argv[i]);
    }
    // Written as a negated range so that NaN, which fails these comparisons, is refused too.
    // Exactly 0.01 is refused, 8 is accepted.
    if (!(scale > 0.01 && scale <= 8.0)) {
        std::fprintf(stderr, "scale must be between 0.01 and 8\n");
        return 2;
    }
    const MapLoadResult loaded = MapFile::load(argv[1]);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 1;
    }
    const CityMapData& map = *loaded.map;

    // Text needs the font system, which needs an application object.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform variable has to be set before this constructor, which picks the platform
    // plugin; offscreen works without a display.
    QGuiApplication app(argc, argv);

    const Rect2 view = region.value_or(map.world_rect());
    const int margin = region ? 0 : 20;
    // A view of 1000 by 800 at scale 0.5 gives 540 by 440 pixels with the margin, 500 by 400
    // without.
    QImage image(int(std::ceil(view.size.x * scale)) + 2 * margin,
                 int(std::ceil(view.size.y * scale)) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    // Puts the view's corner at the margin. For a region starting at x = 200 with scale 0.5 this
    // is -100, so map x 200 lands on pixel 200 * 0.5 - 100 = 0.
    const QPointF origin(margin - view.position.x * scale, margin - view.position.y * scale);
    image.fill(QColor(38, 40, 44));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps origin in pixels: a pixel is origin + scale * map point.
    p.translate(origin);
    p.scale(scale, scale);

    p.setPen(Qt::NoPen);
    for (const ZoneArea* zone : map.zones()) {
        p.setBrush(zone_colour(zone->zone));
        p.drawPolygon(polygon_of(zone->map_polygon()));
    }
    p.setBrush(rgba(0.31, 0.56, 0.75, 0.8));
    for (const WaterArea* water : map.waters()) p.drawPolygon(polygon_of(water->map_polygon()));

    // Sampled once and shared by the drawing, arrows, junction search and names; lines[i] belongs
    // to roads[i] because both follow map.roads().
    std::vector<std::vector<Vec2>> lines;
    for (const RoadPath* road : map.roads())
        lines.push_back(road->centerline(RoadPath::DEFAULT_SPACING));
    const auto roads = map.roads();
    p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < roads.size(); ++i) {
        p.setPen(QPen(rgba(0.55, 0.55, 0.58, 0.85), RoadTypes::total_width(roads[i]->road_type),
                      Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(path_of(lines[i]));
    }
    // A second pass over all the roads, so that no road's full width covers the carriageway of one
    // it crosses.
    for (std::size_t i = 0; i < roads.size(); ++i) {
        p.setPen(QPen(rgba(0.3, 0.3, 0.33, 0.9), RoadTypes::carriageway_width(roads[i]->road_type),
                      Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(path_of(lines[i]));
    }
    // Arrows along roads driven one way only.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (std::size_t i = 0; i < roads.size(); ++i) {
        // A second lane count of 0 means no lanes against the point order, so the arrows follow
        // the points.
        if (RoadTypes::lanes(roads[i]->road_type).second != 0 || lines[i].size() < 2) continue;
        // Aims at about six arrows: 61 points give k = 10 and arrows at 0, 10 and so on up to 50.
        // The floor of 1 matters for lines under six points, where a step of 0 would never end.
        const std::size_t k = std::max<std::size_t>(1, lines[i].size() / 6);
        for (std::size_t s = 0; s + 1 < lines[i].size(); s += k) {
            const Vec2 at = lines[i][s];
            const Vec2 d = (lines[i][s + 1] - at).normalized();
            const Vec2 n = d.orthogonal();
            QPolygonF tri;
            tri << QPointF(at.x + d.x * 7, at.y + d.y * 7)
                << QPointF(at.x - d.x * 4 + n.x * 4.5, at.y - d.y * 4 + n.y * 4.5)
                << QPointF(at.x - d.x * 4 - n.x * 4.5, at.y - d.y * 4 - n.y * 4.5);
            p.drawPolygon(tri);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(1, 1, 1, 0.6), 4));
    p.drawRect(QRectF(0, 0, map.map_size.x, map.map_size.y));

    if (junctions) {
        const Junctions j = find_junctions(lines);
        // Radii are in map units, so 6 is 3 pixels at scale 0.5. Lists drawn later cover earlier
        // ones, which leaves suspicious points on top.
        auto dots = [&](const std::vector<Vec2>& pts, QColor c, double r) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            for (Vec2 v : pts) p.drawEllipse(QPointF(v.x, v.y), r, r);
        };
        dots(j.crossings, QColor(255, 220, 0), 6);
        dots(j.joined_ends, QColor(40, 220, 80), 6);
        dots(j.dead_ends, QColor(240, 40, 40), 9);
        dots(j.suspicious, QColor(255, 0, 255), 12);
        std::printf("%zu crossings, %zu joined ends, %zu dead ends, %zu suspicious\n",
                    j.crossings.size(), j.joined_ends.size(), j.dead_ends.size(),
                    j.suspicious.size());
        for (Vec2 v : j.suspicious) std::printf("  suspicious at (%.0f, %.0f)\n", v.x, v.y);
    }

    // The model loads the map again by its path. A failure here returns before the image is saved,
    // so no picture is written.
    if (network || lots) {
        CityModel city;
        const CityLoadResult built = city.load_map(argv[1]);
        if (!built.ok) {
            std::fprintf(stderr, "%s\n", built.error.c_str());
            return 1;
        }
        if (network) draw_network(p, city.network());
        if (lots) draw_lots(p, city);
    }

    // Names in image pixels so they stay readable at any scale.
    p.resetTransform();
    // Only the scale is dropped: positions below are multiplied by it by hand, while text keeps
    // its pixel size.
    p.translate(origin);
    QFont road_font("DejaVu Sans", 9);
    // Text grows with the square root of the scale: road names are 9 pixels at 0.5 and 18 at 2,
    // never below 8.
    road_font.setPixelSize(std::max(8, int(9 * std::sqrt(scale * 2))));
    QFont zone_font("DejaVu Sans", 11, QFont::Bold);
    zone_font.setPixelSize(std::max(10, int(13 * std::sqrt(scale * 2))));
    for (const ZoneArea* zone : map.zones()) {
        const Vec2 c = centroid(zone->map_polygon()) * scale;
        draw_label(p, QPointF(c.x, c.y), 0, QString::fromStdString(zone->area_name), zone_font,
                   QColor(255, 240, 200));
    }
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const auto& line = lines[i];
        if (line.size() < 2) continue;
        const std::size_t mid = line.size() / 2;
        // Takes the direction across the middle point's neighbours. With two points, mid is 1 and
        // min() holds the second index at 1, inside the line.
        const Vec2 a = line[mid - 1], c = line[std::min(mid + 1, line.size() - 1)];
        double angle = std::atan2(c.y - a.y, c.x - a.x) * 180.0 / std::numbers::pi;
        // Turns names that would read upside down by half a circle: 120 becomes -60.
        if (angle > 90) angle -= 180;
        if (angle < -90) angle += 180;
        const Vec2 at = line[mid] * scale;
        draw_label(p, QPointF(at.x, at.y), angle, QString::fromStdString(roads[i]->road_name),
                   road_font, Qt::white);
    }
    // The painter has to finish before the image it draws on is saved.
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
