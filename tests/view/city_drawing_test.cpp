/*
 * Checks the drawing of the city from colour arithmetic and road markings up to finished tiles.
 * Most tests load a small town from MapBuilder into a CityModel, let MapTiles, CityTiles or a
 * painter draw it into a QImage, and compare single pixels with CityPalette. A CityViewport links
 * the two sides: a map point lands on the screen at point * zoom + offset. Sample points have to
 * lie where one colour shows alone, so several helpers only look for such places. The last tests
 * draw the shipped map instead of a made-up one.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "city/support/shipped_city.h"
#include "roads/road_edge.h"
#include "roads/road_types.h"
#include "view/city_geometry.h"
#include "view/city_look.h"
#include "view/city_painter.h"
#include "view/city_palette.h"
#include "view/city_tiles.h"
#include "view/city_viewport.h"
#include "view/district_highlight.h"
#include "view/lot_painter.h"
#include "view/map_tiles.h"
#include "view/road_markings.h"
#include "view/tree_sprites.h"

namespace {

constexpr double PI = std::numbers::pi;

class CityDrawingTest : public ::testing::Test {
protected:
};

// An 800 x 400 town: a main street running east with a one-way street
// leaving it southward at x = 300, homes north of the main street, empty
// land and a pond south-west, shops south-east, a park at the east end.
std::unique_ptr<CityMapData> town_map() {
    // Tests address the districts by their order here: 0 is North, 1 Southwest, 2 Southeast and 3
    // the Park. A zone added in between would shift those numbers.
    return MapBuilder({800.0, 400.0})
        .road({{20.0, 150.0}, {580.0, 150.0}}, RoadTypes::STREET, "Main Street")
        .road({{300.0, 150.0}, {300.0, 390.0}}, RoadTypes::ONE_WAY, "Mill Lane")
        .zone(box(0, 0, 600, 150), Zone::RESIDENTIAL, 1, "North")
        .zone(box(0, 150, 300, 400), Zone::EMPTY, 1, "Southwest")
        .zone(box(300, 150, 600, 400), Zone::COMMERCIAL, 2, "Southeast")
        .zone(box(600, 0, 800, 400), Zone::PARK, 1, "Park")
        .water(box(60, 250, 140, 390))
        .build();
}

// The same corners as the water box in town_map(). calm_water() searches between them, so the two
// have to change together.
const Vec2 POND_MIN{60.0, 250.0}, POND_MAX{140.0, 390.0};

CityViewport view_of(double zoom, Vec2 centre, Vec2 size, double ratio = 1.0) {
    // The offset puts the centre in the middle of the screen. For zoom 2, centre (100, 320) and
    // size 400 x 400 it is (200 - 200, 200 - 640) = (0, -440), and the centre then lands on 2 *
    // (100, 320) + (0, -440) = (200, 200).
    return CityViewport{zoom, size * 0.5 - centre * zoom, size, ratio};
}

// The screen after the tiles for a view are drawn and painted; unpainted pixels stay magenta.
QImage screen_of(MapTiles& tiles, const CityViewport& view) {
    tiles.finish(view);
    QImage screen(int(view.size.x), int(view.size.y), QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(255, 0, 255));
    QPainter painter(&screen);
    tiles.paint(painter, view);
    return screen;
}

QColor pixel_at(const QImage& screen, const CityViewport& view, Vec2 world) {
    const Vec2 p = world * view.zoom + view.offset;
    // Rounding down picks the pixel that contains the point. The point has to be inside the view,
    // as QImage has no valid colour to return beyond its edges.
    return screen.pixelColor(int(std::floor(p.x)), int(std::floor(p.y)));
}

::testing::AssertionResult has_colour(QColor actual, RgbColor expected, int tolerance = 3) {
    // The tolerance applies to each channel on the 0 to 255 scale. The default of 3 leaves room
    // for rounding and blending; tests that must tell close colours apart pass a smaller one.
    const QColor e = to_qcolor(expected);
    if (std::abs(actual.red() - e.red()) <= tolerance &&
        std::abs(actual.green() - e.green()) <= tolerance &&
        std::abs(actual.blue() - e.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << actual.name().toStdString() << " is not " << e.name().toStdString();
}

// The map point of a point in a lot's own frame.
Vec2 in_lot(const Lot& lot, Vec2 local) { return lot.center + local.rotated(lot.rotation); }

Lot* lot_near(const CityModel& city, Vec2 point) {
    // The search may return several lots, or none, in which case the result is null and the caller
    // has to check it. Of two equally near lots the first one found stays.
    const auto lots = city.lots_near(point, 40.0);
    Lot* best = nullptr;
    for (Lot* lot : lots) {
        if (best == nullptr || lot->center.distance_to(point) < best->center.distance_to(point))
            best = lot;
    }
    return best;
}

// A point of the pond no wave passes near.
Vec2 calm_water(const CityModel& city) {
    // Waves are fixed for a given outline, so working them out again here gives the ones the
    // painter draws.
    const auto waves = CityGeometry::waves_of(city.waters().front());
    // The search keeps 10 away from the shore and 4 clear of each wave's circle, so a blended rim
    // cannot reach the sampled pixel.
    for (double y = POND_MIN.y + 10; y < POND_MAX.y - 10; y += 3) {
        for (double x = POND_MIN.x + 10; x < POND_MAX.x - 10; x += 3) {
            bool calm = true;
            for (const WaterWave& w : waves)
                calm = calm && w.centre.distance_to({x, y}) > w.radius + 4.0;
            if (calm) return {x, y};
        }
    }
    return {};
}

// ---------------------------------------------------------------- colours

TEST(CityPaletteTest, DarkenLightenAndMixPerChannel) {
    const RgbColor c{0.5, 0.2, 1.0, 1.0};
    // Darkening scales a channel toward 0, as in 0.5 * 0.75 = 0.375. Lightening moves it toward 1
    // by a share of what is missing, as in 0.2 + 0.8 * 0.5 = 0.6, so a channel already at 1 stays
    // there.
    const RgbColor dark = c.darkened(0.25);
    EXPECT_DOUBLE_EQ(dark.r, 0.375);
    EXPECT_DOUBLE_EQ(dark.g, 0.15);
    EXPECT_DOUBLE_EQ(dark.b, 0.75);
    const RgbColor light = c.lightened(0.5);
    EXPECT_DOUBLE_EQ(light.r, 0.75);
    EXPECT_DOUBLE_EQ(light.g, 0.6);
    EXPECT_DOUBLE_EQ(light.b, 1.0);
    const RgbColor half = c.mixed(RgbColor{0.0, 0.0, 0.0, 1.0}, 0.5);
    EXPECT_DOUBLE_EQ(half.r, 0.25);
    EXPECT_DOUBLE_EQ(half.b, 0.5);
}

TEST(CityPaletteTest, DepotGroundShowsThePlainGroundAndNoRoofs) {
    EXPECT_EQ(CityPalette::zone_ground(Zone::DEPOT), CityPalette::GROUND);
    EXPECT_NE(CityPalette::zone_ground(Zone::EMPTY), CityPalette::GROUND);
    EXPECT_TRUE(CityPalette::roofs(Zone::PARK).empty());
    EXPECT_TRUE(CityPalette::roofs(Zone::DEPOT).empty());
    EXPECT_EQ(CityPalette::roofs(Zone::COMMERCIAL).size(), 4u);
}

// ---------------------------------------------------------------- markings

double total_length(const std::vector<std::vector<Vec2>>& pieces) {
    double sum = 0.0;
    // Starting at the second point means that an empty piece or a single point adds nothing.
    for (const auto& p : pieces)
        for (std::size_t i = 1; i < p.size(); ++i) sum += p[i - 1].distance_to(p[i]);
    return sum;
}

TEST(RoadMarkingsTest, DashesStartAtTheFirstPointAndRunAcrossCorners) {
    struct Case {
        std::vector<Vec2> line;
        std::size_t dashes;
        double painted;
    };
    const Case cases[] = {
        {{{0, 0}, {45, 0}}, 3, 25.0},            // 0-10, 20-30, 40-45
        {{{0, 0}, {40, 0}}, 2, 20.0},            // the gap at the end paints nothing
        {{{0, 0}, {5, 0}}, 1, 5.0},              // shorter than a dash
        {{{0, 0}, {25, 0}, {25, 20}}, 3, 25.0},  // 0-10, 20-30 bends at the corner, 40-45
        {{{0, 0}, {0, 0}}, 0, 0.0},              // no length at all
    };
    for (const Case& c : cases) {
        // The pattern repeats every 20: a dash of 10, then a gap of 10, measured along the line
        // and not per segment. On the bent line the second dash covers 20 to 30, passes the corner
        // at 25 and ends 5 below it.
        const auto dashes = RoadMarkings::dashed(c.line);
        EXPECT_EQ(dashes.size(), c.dashes);
        EXPECT_NEAR(total_length(dashes), c.painted, 1e-9);
        // The line without length has no dashes, so there is no first point to compare.
        if (!dashes.empty()) {
            EXPECT_EQ(dashes.front().front(), c.line.front());
        }
    }
    const auto bent = RoadMarkings::dashed(std::vector<Vec2>{{0, 0}, {25, 0}, {25, 20}});
    ASSERT_EQ(bent[1].size(), 3u);  // the second dash keeps the corner point
    EXPECT_EQ(bent[1][1], (Vec2{25, 0}));
    EXPECT_EQ(bent[1][2], (Vec2{25, 5}));
}

TEST(RoadMarkingsTest, ArrowsEveryNinetyFromFortyShortOfTheEnd) {
    struct Case {
        double length;
        std::size_t arrows;
    };
    for (const Case c :
         {Case{60.0, 0}, Case{61.0, 1}, Case{150.0, 1}, Case{151.0, 2}, Case{330.0, 3}}) {
        // Arrows sit at 40, 130, 220 and so on, each only if the line runs on for more than 20
        // beyond it. At 150 the arrow at 130 has exactly 20 left and is dropped; at 151 it
        // appears. At 330 the one at 310 is dropped in the same way, which leaves three.
        EXPECT_EQ(RoadMarkings::arrows(std::vector<Vec2>{{0, 0}, {c.length, 0}}).size(), c.arrows)
            << c.length;
    }
    // Pointing along the line: tip 6 ahead, base 3 behind and 3.5 to either side.
    const auto down = RoadMarkings::arrows(std::vector<Vec2>{{10, 0}, {10, 100}});
    // On a line of 100 only the arrow at 40 fits. Its tip is at 40 + 6 = 46 and its base at 40 - 3
    // = 37.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_TRUE(down[0][0].is_equal_approx({10, 46}));
    EXPECT_TRUE(down[0][1].is_equal_approx({6.5, 37}));
    EXPECT_TRUE(down[0][2].is_equal_approx({13.5, 37}));
}

// The smallest distance from a point to a polyline.
double distance_to_line(Vec2 p, const std::vector<Vec2>& line) {
    // The huge start value is what comes back for a line of fewer than two points, so such a line
    // counts as far from everything.
    double best = 1e18;
    for (std::size_t i = 1; i < line.size(); ++i)
        best = std::min(best, closest_point_on_segment(p, line[i - 1], line[i]).distance_to(p));
    return best;
}

TEST(RoadMarkingsTest, EachRoadTypeGetsItsOwnMarkings) {
    RoadEdge edge;
    // One edge is reused for all the types: of_edge() is called again after each change, and the
    // result depends on the type and the trimmed line set at that moment.
    edge.trimmed = {{0, 100}, {200, 100}, {300, 160}};
    edge.road_type = RoadTypes::ONE_WAY;
    RoadMarkingSet one_way = RoadMarkings::of_edge(edge);
    EXPECT_FALSE(one_way.arrows.empty());
    EXPECT_TRUE(one_way.centre_dashes.empty());
    edge.road_type = RoadTypes::ROUNDABOUT;
    EXPECT_TRUE(RoadMarkings::of_edge(edge).centre_dashes.empty());

    edge.road_type = RoadTypes::STREET;
    const RoadMarkingSet street = RoadMarkings::of_edge(edge);
    EXPECT_TRUE(street.arrows.empty());
    EXPECT_FALSE(street.centre_dashes.empty());
    EXPECT_TRUE(street.median_strips.empty());

    edge.road_type = RoadTypes::AVENUE;
    // The avenue is measured on a straight line, because there the distance of a line's first
    // point from the centre equals the line's sideways offset.
    edge.trimmed = {{0, 100}, {200, 100}};
    const RoadMarkingSet avenue = RoadMarkings::of_edge(edge);
    EXPECT_EQ(avenue.median_strips.size(), 1u);
    EXPECT_TRUE(avenue.centre_dashes.empty());
    EXPECT_TRUE(avenue.arrows.empty());
    int edge_lines = 0, separators = 0;
    for (const auto& line : avenue.thin_lines) {
        const double d = distance_to_line(line.front(), edge.trimmed);
        // Solid edge lines lie 16 off the centre and lane separators 27. Anything at another
        // distance is reported as a failure, so a new kind of thin line must be added here too.
        if (std::abs(d - 16.0) < 1e-9)
            ++edge_lines;
        else if (std::abs(d - 27.0) < 1e-9)
            ++separators;
        else
            ADD_FAILURE() << "a line " << d << " off the centre";
    }
    EXPECT_EQ(edge_lines, 2);
    // With a dash every 20, a line of 200 has 10 dashes, and there is a separator on both sides of
    // the median.
    EXPECT_EQ(separators, 20);  // ten dashes a side on 200 pixels

    // A road trimmed down to a single point has no direction to offset from, and must yield empty
    // markings.
    edge.trimmed = {{0, 0}};
    const RoadMarkingSet none = RoadMarkings::of_edge(edge);
    EXPECT_TRUE(none.median_strips.empty() && none.thin_lines.empty());
}

// ---------------------------------------------------------------- geometry

TEST(CityGeometryTest, WavesAreFixedAndLieOnTheWater) {
    // The lake tapers to a point at the bottom and fills only 45,000 of the 60,000 in its bounding
    // box, so tries that fall into the lower corners have to be rejected.
    const std::vector<Vec2> lake{{0, 0}, {300, 0}, {300, 100}, {150, 200}, {0, 100}};
    const auto waves = CityGeometry::waves_of(lake);
    // Two calls must agree exactly. Otherwise a wave crossing the border of two tiles, or a tile
    // drawn again, would not match its surroundings.
    EXPECT_EQ(waves, CityGeometry::waves_of(lake));
    EXPECT_FALSE(waves.empty());
    EXPECT_LE(waves.size(), 24u);  // whole part of 300 x 200 / 2500 tries
    for (const WaterWave& w : waves) {
        EXPECT_TRUE(point_in_polygon(w.centre, lake));
        EXPECT_GE(w.radius, 5.0);
        EXPECT_LT(w.radius, 9.0);
    }
    // Two points enclose no area, so there is no water to put a wave on.
    EXPECT_TRUE(CityGeometry::waves_of(std::vector<Vec2>{{0, 0}, {100, 100}}).empty());
    // The arc is the top of the circle (y grows downward).
    const auto arc = CityGeometry::wave_arc(WaterWave{{50, 50}, 8.0});
    ASSERT_EQ(arc.size(), 6u);
    for (const Vec2& p : arc) {
        EXPECT_LT(p.y, 50.0);
        EXPECT_NEAR(p.distance_to({50, 50}), 8.0, 1e-9);
    }
    // The points run from left to right.
    EXPECT_LT(arc.front().x, 50.0);
    EXPECT_GT(arc.back().x, 50.0);
}

TEST(CityGeometryTest, SimplifyingKeepsCornersAndDropsStraightSamples) {
    std::vector<Vec2> line;
    for (int i = 0; i <= 20; ++i) line.push_back({i * 8.0, 0.0});
    for (int i = 1; i <= 10; ++i) line.push_back({160.0, i * 8.0});
    // The 31 samples lie on two straight runs, so the two ends and the corner at (160, 0) are all
    // that may remain.
    const auto s = CityGeometry::simplified(line, 0.1);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], (Vec2{160.0, 0.0}));
    // A gentle arc keeps enough points to stay within the tolerance.
    std::vector<Vec2> arc;
    // A quarter circle of radius 200 in 81 points. Each original point, not just the kept ones, is
    // then measured against the simplified line.
    for (int i = 0; i <= 80; ++i)
        arc.push_back(Vec2{std::cos(i * PI / 160), std::sin(i * PI / 160)} * 200.0);
    const auto a = CityGeometry::simplified(arc, 0.1);
    EXPECT_LT(a.size(), arc.size());
    for (const Vec2& p : arc) EXPECT_LE(distance_to_line(p, a), 0.1 + 1e-9);
}

TEST_F(CityDrawingTest, GeometryHasOneOutlinePerEdgeAndJunction) {
    CityModel city;
    load(city, town_map());
    CityGeometry geometry;
    geometry.build(city);
    std::size_t junctions = 0;
    // Only nodes with a radius have a disc of their own. The ends of the two streets have none;
    // the place where Mill Lane leaves Main Street is the one that counts.
    for (const auto& n : city.network().nodes()) junctions += n->radius > 0.0 ? 1 : 0;
    EXPECT_EQ(junctions, 1u);
    // Each edge and each junction disc contributes one sidewalk outline and one asphalt outline,
    // so the two lists have the same length.
    EXPECT_EQ(geometry.sidewalks().size(), city.network().edges().size() + junctions);
    EXPECT_EQ(geometry.asphalt().size(), geometry.sidewalks().size());
    EXPECT_TRUE(geometry.railings().empty());  // no road crosses the pond
    EXPECT_EQ(geometry.districts().size(), 4u);
    EXPECT_TRUE(geometry.matches(city));
    // Land use is not layout.
    city.set_lot_level(city.lot(0), 3);
    EXPECT_TRUE(geometry.matches(city));
    CityModel other;
    load(other, straight_street_map());
    EXPECT_FALSE(geometry.matches(other));
}

TEST_F(CityDrawingTest, BridgesGetRailings) {
    CityModel city;
    load(city, MapBuilder({600, 400})
                   .road({{0, 200}, {600, 200}})
                   .zone(box(0, 0, 600, 400))
                   .water(box(250, 0, 350, 400))
                   .build());
    // The road crosses a channel that runs the full height of the map. Checking the flag first
    // tells a bridge that was not recognised from a railing that was not built.
    ASSERT_TRUE(city.network().edges().front()->is_bridge);
    CityGeometry geometry;
    geometry.build(city);
    EXPECT_EQ(geometry.railings().size(), 1u);
}

// ---------------------------------------------------------------- pixels

TEST_F(CityDrawingTest, RoadsWaterAndLandShowTheirColours) {
    CityModel city;
    load(city, town_map());
    MapTiles tiles(city, 2);
    // At zoom 1 and centred on the town the offset is zero, so map points and screen pixels have
    // the same numbers.
    const CityViewport view = view_of(1.0, {400, 200}, {800, 400});
    const QImage screen = screen_of(tiles, view);
    // Main Street runs along y = 150. This point is 5.5 from its centre, on the carriageway and
    // off the dashed line; the next is 14.5 from it, beyond the asphalt.
    EXPECT_TRUE(has_colour(pixel_at(screen, view, {450, 155.5}), CityPalette::ASPHALT));  // a lane
    EXPECT_TRUE(
        has_colour(pixel_at(screen, view, {450, 164.5}), CityPalette::SIDEWALK));  // the kerb side
    EXPECT_TRUE(
        has_colour(pixel_at(screen, view, {300.5, 150.5}), CityPalette::ASPHALT));  // the junction
    // The dashed centre line starts with a dash at the trimmed line's start.
    const Vec2 dash = city.network().edges().front()->trimmed.front() + Vec2{3.0, 0.0};
    EXPECT_TRUE(has_colour(pixel_at(screen, view, dash),
                           CityPalette::ASPHALT.mixed(CityPalette::WHITE, 0.6), 4));
    // A fixed point could fall on a wave, so the place is looked up.
    EXPECT_TRUE(has_colour(pixel_at(screen, view, calm_water(city)), CityPalette::WATER));
    EXPECT_TRUE(
        has_colour(pixel_at(screen, view, {10, 10}), CityPalette::zone_ground(Zone::RESIDENTIAL)));
    EXPECT_TRUE(
        has_colour(pixel_at(screen, view, {10, 390}), CityPalette::zone_ground(Zone::EMPTY)));
    // The last tree planted stands above all the others.
    ASSERT_FALSE(city.park_trees().empty());
    const ParkTree& tree = city.park_trees().back();
    // The light part of the crown sits toward the upper left, so the sample is moved 0.3 of the
    // radius that way.
    EXPECT_TRUE(has_colour(pixel_at(screen, view, tree.point - Vec2{0.3, 0.3} * tree.radius),
                           CityPalette::TREE_LIGHT));
}

TEST_F(CityDrawingTest, NoBuildingStandsInTheWater) {
    CityModel city;
    load(city, town_map());
    for (const auto& lot : city.lots()) {
        for (const Vec2& c : lot->corners())
            EXPECT_FALSE(point_in_polygon(c, city.waters().front()));
    }
    MapTiles tiles(city, 2);
    // The view is centred on the middle of the pond at double size, so the calm point is certain
    // to be on the screen.
    const CityViewport view = view_of(2.0, {100, 320}, {400, 400});
    const QImage screen = screen_of(tiles, view);
    EXPECT_TRUE(has_colour(pixel_at(screen, view, calm_water(city)), CityPalette::WATER));
}

TEST_F(CityDrawingTest, DepotGroundAndEmptyGround) {
    CityModel city;
    load(city, town_map());
    // The point lies 40 north of Main Street's centre line, within reach of the houses along it.
    Lot* lot = lot_near(city, {450, 110});
    ASSERT_NE(lot, nullptr);
    MapTiles tiles(city, 2);
    const CityViewport view = view_of(2.0, lot->center, {300, 300});
    // The tiles object already exists when the lot changes, and later it has drawn the paved lot
    // as well. Both pictures are right only if it notices changes in the model.
    city.set_lot_depot(lot, true);
    QImage screen = screen_of(tiles, view);
    const Vec2 half = lot->size * 0.5;
    // The centre and two opposite corners, each 2 inside the plot, show that the paving fills all
    // of it and follows the lot's own rotation.
    for (const Vec2 local :
         {Vec2{0, 0}, Vec2{half.x - 2, half.y - 2}, Vec2{-half.x + 2, -half.y + 2}}) {
        EXPECT_TRUE(has_colour(pixel_at(screen, view, in_lot(*lot, local)), CityPalette::SIDEWALK));
    }
    // Demolished: empty ground with grass, no longer paved.
    city.set_lot_depot(lot, false);
    screen = screen_of(tiles, view);
    int ground = 0, samples = 0;
    for (double y = -half.y + 2; y < half.y - 2; y += 3) {
        for (double x = -half.x + 2; x < half.x - 2; x += 3) {
            const QColor c = pixel_at(screen, view, in_lot(*lot, {x, y}));
            // The tolerance is down to 1 here, so that a ground colour near the paving is not
            // mistaken for it.
            EXPECT_FALSE(has_colour(c, CityPalette::SIDEWALK, 1));
            ground += has_colour(c, CityPalette::zone_ground(Zone::EMPTY)) ? 1 : 0;
            ++samples;
        }
    }
    // Tufts of grass may cover some samples, so four fifths of them showing bare ground is enough.
    EXPECT_GT(ground, samples * 8 / 10);
}

TEST_F(CityDrawingTest, GrowthRecoloursTheLandButLeavesTheTrees) {
    CityModel city;
    load(city, town_map());
    // This is a copy taken before the growth, so the comparison below can show a change.
    const auto trees = city.park_trees();
    MapTiles tiles(city, 2);
    const CityViewport view = view_of(1.0, {400, 200}, {800, 400});
    // Drawing once before the growth matters: the second picture then has to replace tiles that
    // were already finished with the old colour.
    EXPECT_TRUE(has_colour(pixel_at(screen_of(tiles, view), view, {10, 390}),
                           CityPalette::zone_ground(Zone::EMPTY)));
    GrowthStep step;
    step.zone = Zone::RESIDENTIAL;
    // Both the empty land and the park become residential. The park's ground may change colour,
    // but its trees have to stay in the same places and still be painted.
    city.apply_growth(city.district(1), step);
    city.apply_growth(city.district(3), step);  // even the park
    const QImage screen = screen_of(tiles, view);
    EXPECT_TRUE(
        has_colour(pixel_at(screen, view, {10, 390}), CityPalette::zone_ground(Zone::RESIDENTIAL)));
    EXPECT_EQ(city.park_trees(), trees);
    const ParkTree& tree = trees.back();
    EXPECT_TRUE(has_colour(pixel_at(screen, view, tree.point - Vec2{0.3, 0.3} * tree.radius),
                           CityPalette::TREE_LIGHT));
}

// Shadows fall toward the lower right of the map whichever way a plot faces.
TEST_F(CityDrawingTest, ShadowsFallToTheLowerRightAtEveryTurn) {
    // Four quarter turns and two slanted ones, so a shadow that turned with the plot would end up
    // on the wrong side in most of them.
    for (const double rotation : {0.0, PI / 2, PI, 3 * PI / 2, PI / 6, -PI / 3}) {
        Lot lot;
        lot.center = {100, 100};
        lot.rotation = rotation;
        lot.size = {54, 50};
        lot.zone = Zone::OFFICE;
        lot.level = 1;
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        LotPainter::paint(painter, QTransform(), lot);
        // The painter has to finish before pixels are read from its image.
        painter.end();
        // Beyond the body's lower-right and upper-left edges, inside the plot.
        const Vec2 along = Vec2{1, 0}.rotated(rotation), across = Vec2{0, 1}.rotated(rotation);
        // The body stands 5 inside the plot on each side, so a plot of 54 x 50 gives half sizes of
        // 22 and 20.
        const Vec2 body_half = lot.size * 0.5 - Vec2{5, 5};
        // The body corner that lies furthest toward the lower right, and its opposite.
        Vec2 far{}, near{};
        double best = -1e9;
        for (const double sx : {-1.0, 1.0}) {
            for (const double sy : {-1.0, 1.0}) {
                const Vec2 corner = along * (sx * body_half.x) + across * (sy * body_half.y);
                // The sum x + y grows toward the lower right, so the corner with the largest sum
                // is the one the shadow extends from. At rotation 0 that is (22, 20). The body is
                // symmetric, so the opposite corner is its negative.
                if (corner.x + corner.y > best) {
                    best = corner.x + corner.y;
                    far = corner;
                    near = corner * -1.0;
                }
            }
        }
        // Half a shadow's offset past the corner is inside the shadow on the dark side. The same
        // distance past the opposite corner must show plain ground.
        const Vec2 step = Vec2{1, 1} * (LotPainter::shadow_offset(1) / 2.0);
        const Vec2 lit = lot.center + near - step, dark = lot.center + far + step;
        const QColor in_shadow = image.pixelColor(int(dark.x), int(dark.y));
        const QColor in_light = image.pixelColor(int(lit.x), int(lit.y));
        SCOPED_TRACE(rotation);
        EXPECT_TRUE(has_colour(in_light, CityPalette::zone_ground(Zone::OFFICE)));
        EXPECT_TRUE(has_colour(in_shadow, CityPalette::zone_ground(Zone::OFFICE).darkened(0.18)));
    }
}

TEST_F(CityDrawingTest, AbandonedBuildingsAndFlats) {
    Lot lot;
    lot.center = {60, 60};
    lot.size = {40, 36};
    lot.zone = Zone::RESIDENTIAL;
    // The lambda shares `lot` by reference, so the level set here and the seed set further down
    // both apply to the next picture.
    auto body_pixel = [&](int level) {
        lot.level = level;
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        LotPainter::paint(painter, QTransform(), lot);
        painter.end();
        // Off both diagonals of the body, inside any outline.
        return image.pixelColor(60, 60 + 4);
    };
    EXPECT_TRUE(has_colour(body_pixel(0), CityPalette::DERELICT_BODY));
    EXPECT_TRUE(has_colour(body_pixel(3), CityPalette::FLATS_ROOF));
    lot.seed_value = 7;
    // The seed settles which roof the house gets. The test accepts any residential roof colour, so
    // the choice itself may change without breaking it.
    const QColor roof = body_pixel(1);
    bool from_palette = false;
    for (const RgbColor& c : CityPalette::ROOFS_RESIDENTIAL)
        from_palette = from_palette || has_colour(roof, c);
    EXPECT_TRUE(from_palette) << roof.name().toStdString();
}

// Across a shop's awning every pixel mixes white and the dark stripe only:
// the roof under the awning never shows between two stripes.
TEST_F(CityDrawingTest, AwningStripesMeetWithoutAGap) {
    Lot lot;
    // The fraction in the centre puts the awning's left edge at 60.3 - 26 + 5 = 39.3, between two
    // pixels. The uneven scales move the stripe borders further, so many of them fall inside a
    // pixel, where a gap would let the roof through.
    lot.center = {60.3, 60.0};
    lot.size = {52, 40};
    lot.zone = Zone::COMMERCIAL;
    lot.level = 1;
    const QColor white = to_qcolor(CityPalette::WHITE);
    const double left = lot.center.x - lot.size.x / 2 + 5.0, width = lot.size.x - 10.0;
    // The row runs through the middle of the awning's depth, away from its upper and lower rims.
    const double row = lot.center.y - lot.size.y / 2 + 5.0 + LotPainter::AWNING_DEPTH / 2;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        for (const double scale : {1.0, 1.37, 2.2}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(scale));
            lot.seed_value = seed;
            QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            LotPainter::paint(painter, QTransform::fromScale(scale, scale), lot);
            painter.end();
            const int y = int(row * scale);
            const double stripe = width / LotPainter::AWNING_STRIPES;
            // One and a half stripes from the left is the middle of the second stripe, a dark one,
            // which gives its pure colour.
            const QColor dark = image.pixelColor(int((left + 1.5 * stripe) * scale), y);
            // The mix can only be measured if the dark stripe is clearly darker than white.
            ASSERT_GT(white.red() - dark.red() + white.green() - dark.green(), 60);
            // Two pixels are left out at each end, where the awning's own rim blends with what is
            // beside it.
            for (int x = int(left * scale) + 2; x < int((left + width) * scale) - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                // How far toward white, channel by channel: the same in every
                // channel for a mix of the two.
                double lo = 1.0, hi = 0.0;
                for (const auto [v, d, w] : {std::array{c.red(), dark.red(), white.red()},
                                             std::array{c.green(), dark.green(), white.green()},
                                             std::array{c.blue(), dark.blue(), white.blue()}}) {
                    // A channel in which the two colours are close would turn a rounding error of
                    // one step into a large share, so it is skipped.
                    if (w - d < 40) continue;
                    // The share is 0 for the dark stripe and 1 for white. With dark 100 and white
                    // 250, a value of 175 gives 75 / 150 = 0.5. A mix of the two has nearly the
                    // same share in each channel, while a third colour pulls the shares apart.
                    const double t = double(v - d) / double(w - d);
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                }
                EXPECT_LE(hi - lo, 0.06) << "pixel " << x << " is " << c.name().toStdString();
            }
        }
    }
}

TEST_F(CityDrawingTest, StampedTreesMatchTreesDrawnDiscByDisc) {
    // One tree has a fractional centre and radius and the other whole numbers, and the two
    // overlap, so the order of painting counts as well.
    const std::vector<ParkTree> trees{{{40.3, 40.7}, 11.2}, {{52.0, 47.0}, 8.0}};
    QImage discs(100, 100, QImage::Format_ARGB32_Premultiplied),
        stamps(100, 100, QImage::Format_ARGB32_Premultiplied);
    discs.fill(Qt::white);
    stamps.fill(Qt::white);
    {
        QPainter p(&discs);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const ParkTree& t : trees) TreeSprites::paint_discs(p, t.point, t.radius);
    }
    TreeSprites sprites;
    {
        QPainter p(&stamps);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Stamping depends on the painter's setup. If this painter did not allow it, the
        // comparison below would say nothing about stamps.
        ASSERT_TRUE(TreeSprites::can_stamp(p));
        sprites.paint(p, trees, Rect2{{0, 0}, {100, 100}});
    }
    // The two radii differ, so each tree needs a sprite of its own.
    EXPECT_EQ(sprites.sprite_count(), 2u);
    int differing = 0, painted = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor a = discs.pixelColor(x, y), b = stamps.pixelColor(x, y);
            painted += a != QColor(Qt::white) ? 1 : 0;
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            differing += d > 48 ? 1 : 0;  // more than an anti-aliased rim
        }
    }
    // The lower bound keeps the ratio below meaningful: with nothing painted there would be
    // nothing to differ. Fewer than one painted pixel in 20 may then be clearly different.
    EXPECT_GT(painted, 400);
    EXPECT_LT(differing, painted / 20);
}

// ---------------------------------------------------------------- highlight

TEST_F(CityDrawingTest, HighlightWashesTheDistrictAndOutlinesIt) {
    CityModel city;
    load(city, town_map());
    const CityViewport view = view_of(1.0, {400, 200}, {800, 400});
    auto painted = [&](const District* d) {
        QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(100, 100, 100));
        QPainter painter(&image);
        DistrictHighlight::paint(painter, d, view);
        return image;
    };
    // A null district must leave the picture untouched. It also serves as the blank reference at
    // the end.
    const QImage none = painted(nullptr);
    EXPECT_EQ(none.pixelColor(100, 75), QColor(100, 100, 100));
    // This time the district comes from the city's own highlight, through the overload that takes
    // the whole model.
    city.set_highlighted(city.district(0));
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(100, 100, 100));
    {
        QPainter painter(&image);
        DistrictHighlight::paint(painter, city, view);
    }
    const QColor inside = image.pixelColor(100, 75);
    // The wash lays 16 percent of full red over the grey: 84 + 40.8 = 124.8.
    EXPECT_NEAR(inside.red(), 100 * 0.84 + 255 * 0.16, 1.5);
    EXPECT_EQ(image.pixelColor(100, 300), QColor(100, 100, 100));  // another district
    // The outline along the district's bottom edge (y = 150), 3 wide.
    const QColor edge = image.pixelColor(100, 150);
    EXPECT_GT(edge.red(), 200);
    // A polygon of two points draws nothing.
    District line;
    line.set_polygon({{0, 0}, {500, 300}});
    EXPECT_EQ(painted(&line), none);
}

// ---------------------------------------------------------------- seams and spills

// The whole city as a worker draws it into a tile at `scale` device pixels per map pixel.
QImage tile_of_whole(const CityModel& city, double scale) {
    CityTilesKit kit;
    kit.geometry.build(city);
    const Vec2 size = city.map_size() * scale;
    // Rounding down leaves out a last row or column that the map covers only in part. At scale
    // 1.331 a width of 300 gives 399.3, and a 400th pixel would blend with whatever lies beyond
    // the map.
    return CityTiles::draw(kit, CityLook::of(city), scale,
                           QRect(0, 0, int(std::floor(size.x)), int(std::floor(size.y))));
}

bool channel_between(int c, double a, double b, int tolerance) {
    // The bounds are ordered first, so the two colours can come either way round. They are then
    // widened by the rounding to whole steps and by the tolerance.
    const int lo = int(std::floor(std::min(a, b) * 255.0)) - tolerance;
    const int hi = int(std::ceil(std::max(a, b) * 255.0)) + tolerance;
    return c >= lo && c <= hi;
}

// Where two districts meet, the pixels the shared edge crosses blend the
// two lands and nothing else: no ground shows through along the edge, at
// zooms and pixel ratios that put the edge anywhere within a pixel.
TEST_F(CityDrawingTest, NeighbouringDistrictsLeaveNoSeam) {
    struct Case {
        const char* name;
        std::vector<Vec2> left, right;
        Zone right_zone;
        std::vector<Vec2> below = {};  // offices both lie on, hidden by them
    };
    // In the slanted case the border runs from (110, 0) to (190, 200), so it crosses pixels at
    // constantly changing positions.
    const std::vector<Case> cases{
        {"one zone, straight", box(0, 0, 150, 200), box(150, 0, 300, 200), Zone::RESIDENTIAL},
        {"one zone, slanted",
         {{0, 0}, {110, 0}, {190, 200}, {0, 200}},
         {{110, 0}, {300, 0}, {300, 200}, {190, 200}},
         Zone::RESIDENTIAL},
        {"two zones", box(0, 0, 150, 200), box(150, 0, 300, 200), Zone::COMMERCIAL},
        {"one zone over offices", box(0, 0, 150, 200), box(150, 0, 300, 200), Zone::RESIDENTIAL,
         box(100, 50, 200, 150)},
    };
    const RgbColor home = CityPalette::zone_ground(Zone::RESIDENTIAL);
    for (const Case& c : cases) {
        MapBuilder map({300, 200});
        // The offices are added first, so the two districts lie on top of them. Their box spans x
        // = 100 to 200 across the border at 150, and any gap there would let the office colour
        // through.
        if (!c.below.empty()) map.zone(c.below, Zone::OFFICE, 1, "Under");
        CityModel city;
        load(city, map.zone(c.left, Zone::RESIDENTIAL, 1, "West")
                       .zone(c.right, c.right_zone, 1, "East")
                       .build());
        // When both sides are residential the two colours are equal, and the check allows only
        // that one colour, give or take a step.
        const RgbColor other = CityPalette::zone_ground(c.right_zone);
        // Zooms from the camera's wheel steps, at pixel ratios 1, 1.5 and 2.
        for (const double scale : {0.55, 1.331, 1.5 * 1.21, 2.0 * 1.331, 2.0 * 1.1 * 1.05}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            const QImage image = tile_of_whole(city, scale);
            ASSERT_FALSE(image.isNull());
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    const bool ok = channel_between(p.red(), home.r, other.r, 1) &&
                                    channel_between(p.green(), home.g, other.g, 1) &&
                                    channel_between(p.blue(), home.b, other.b, 1);
                    // All wrong pixels are counted, but only the first is described, so a broken
                    // seam does not flood the output.
                    if (!ok && wrong++ == 0)
                        ADD_FAILURE()
                            << "pixel " << x << "," << y << " is " << p.name().toStdString();
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Waves are drawn on the water only, also those whose centre lies near the shore.
TEST_F(CityDrawingTest, WavesStayOnTheWater) {
    // The channel is only 40 wide and waves have radii from 5 up to 9, so among the tries along
    // its 1200 length some come to lie close to a shore.
    const double shore_w = 80.0, shore_e = 120.0;
    CityModel city;
    load(city, MapBuilder({200, 1200})
                   .zone(box(0, 0, 200, 1200), Zone::EMPTY, 1, "Banks")
                   .water(box(shore_w, 0, shore_e, 1200))
                   .build());
    // The fixture is only worth something when some wave reaches past the shore.
    int reaching = 0;
    for (const WaterWave& w : CityGeometry::waves_of(city.waters().front())) {
        for (const Vec2& p : CityGeometry::wave_arc(w))
            reaching += (p.x < shore_w || p.x > shore_e) ? 1 : 0;
    }
    ASSERT_GT(reaching, 0);
    const RgbColor bank = CityPalette::zone_ground(Zone::EMPTY);
    for (const double scale : {1.0, 2.0, 2.0 * 1.331}) {
        SCOPED_TRACE(scale);
        const QImage image = tile_of_whole(city, scale);
        ASSERT_FALSE(image.isNull());
        int wrong = 0, wavy = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const double centre = (x + 0.5) / scale;
                // The distance from the nearer shore in device pixels, positive on the bank and
                // negative on the water. At scale 2, pixel 157 has its centre at 78.75 and is 2.5
                // onto the bank; pixel 160 is at 80.25, gives -0.5 and is skipped as rim.
                const double from_shore = std::max(shore_w - centre, centre - shore_e) * scale;
                // Counts pixels well inside the channel that are not plain water. It guards
                // against a clip that keeps the banks clean by removing the waves altogether.
                if (from_shore < -1.0) wavy += has_colour(c, CityPalette::WATER, 4) ? 0 : 1;
                if (from_shore < 1.0) continue;  // the water and the shore's own rim
                if (!has_colour(c, bank, 1) && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " on the bank is "
                                  << c.name().toStdString();
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(wavy, 0);  // the waves are still there
    }
}

// ---------------------------------------------------------------- the shipped map

QImage render_world(const CityModel& city, const CityGeometry& geometry, double zoom) {
    // Draws the whole map in one go with CityPainter, without tiles. Rounding up keeps the last
    // partly covered pixels, which stay half transparent.
    const Vec2 size = city.map_size() * zoom;
    QImage image(int(std::ceil(size.x)), int(std::ceil(size.y)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(zoom, zoom);
    CityPainter city_painter;
    city_painter.paint(painter, city, geometry, city.get_world_rect());
    return image;
}

// The longest run of pixels, down a column or along a row, that differ from
// `fill` while their neighbours on both sides show it: a hairline in the land.
int longest_hairline(const QImage& image, RgbColor fill) {
    const QRgb land = to_qcolor(fill).rgb();
    // One step of difference per channel still counts as land, so rounding does not start a run.
    auto is_land = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - qRed(land)) <= 1 && std::abs(qGreen(p) - qGreen(land)) <= 1 &&
               std::abs(qBlue(p) - qBlue(land)) <= 1;
    };
    int longest = 0;
    for (const bool down : {true, false}) {
        const int lines = down ? image.width() : image.height();
        const int along = down ? image.height() : image.width();
        // The first and last lines are left out because the test needs a neighbour on both sides.
        for (int i = 1; i + 1 < lines; ++i) {
            int run = 0;
            for (int j = 0; j < along; ++j) {
                const int x = down ? i : j, y = down ? j : i;
                const int dx = down ? 1 : 0, dy = down ? 0 : 1;
                // Only marks one pixel wide qualify. A tree or a house has more of itself beside
                // most of its pixels, so it does not add up to a long run, while a seam between
                // districts does.
                const bool hair =
                    !is_land(x, y) && is_land(x - dx, y - dy) && is_land(x + dx, y + dy);
                run = hair ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
    }
    return longest;
}

// The island of the eastern square is split between two housing districts
// along x = 2200; no line shows where they meet, at any zoom.
TEST_F(CityDrawingTest, ShippedMapEastSquareIslandShowsNoSeam) {
    const ShippedCity& shipped = shipped_city();
    ASSERT_TRUE(shipped.result.ok) << shipped.result.error;
    CityTilesKit kit;
    kit.geometry.build(shipped.city);
    const CityLook look = CityLook::of(shipped.city);
    // The square is 100 wide and centred on x = 2200, so the border runs down its middle.
    const Rect2 island{{2150, 780}, {100, 100}};
    // At each of these scales the border falls inside a pixel, for example at 2200 * 1.331 =
    // 2928.2, where badly joined edges would blend with the ground below.
    for (const double scale : {0.9 * 1.1 * 1.1, 1.331, 1.5 * 1.331, 2.0 * 1.331}) {
        SCOPED_TRACE(scale);
        const QRect pixels(int(island.position.x * scale), int(island.position.y * scale),
                           int(island.size.x * scale), int(island.size.y * scale));
        const QImage image = CityTiles::draw(kit, look, scale, pixels);
        ASSERT_FALSE(image.isNull());
        // Runs of up to 4 pixels are let through, since small details can leave one; a seam would
        // be far longer.
        EXPECT_LT(longest_hairline(image, CityPalette::zone_ground(Zone::RESIDENTIAL)), 5);
    }
}

// Set CITY_DRAWING_PNG_DIR to a folder to get the pictures for a look.
TEST_F(CityDrawingTest, ShippedMapRoadsAreRoadsAndBuildingsStandOnLand) {
    const ShippedCity& shipped = shipped_city();
    ASSERT_TRUE(shipped.result.ok) << shipped.result.error;
    const CityModel& city = shipped.city;
    CityGeometry geometry;
    geometry.build(city);
    // Without the variable this is null and no picture is written. Otherwise the names carry the
    // zoom in percent, such as city_45.png.
    const char* dir = std::getenv("CITY_DRAWING_PNG_DIR");
    for (const double zoom : {0.45, 1.0, 2.0}) {
        const QImage image = render_world(city, geometry, zoom);
        ASSERT_FALSE(image.isNull());
        if (dir != nullptr) {
            const std::string path =
                std::string(dir) + "/city_" + std::to_string(int(zoom * 100)) + ".png";
            EXPECT_TRUE(image.save(QString::fromStdString(path)));
        }
        // The pixel checks run at zoom 1 only, where a map point is also the pixel's position.
        if (zoom != 1.0) continue;
        auto colour = [&](Vec2 p) { return image.pixelColor(int(p.x), int(p.y)); };
        // Every edge long enough shows asphalt in its first lane.
        int checked = 0;
        for (const auto& e : city.network().edges()) {
            const auto& line = e->trimmed;
            if (line.size() < 2 || e->length() < 60.0) continue;
            const auto [forward, backward] = RoadTypes::lanes(e->road_type);
            // Two-way roads off their centre line, one-way roads between their arrows.
            const double at =
                backward > 0 ? e->length() / 2.0 : std::min(85.0, (46.0 + e->length()) / 2.0);
            const double offset = RoadTypes::lane_offset(e->road_type, 0, forward, backward);
            const auto lane = RoadNetwork::offset_polyline(line, offset);
            // The position is measured along the shifted lane and not along the centre line, so on
            // a curved road it is only roughly the same place.
            const Vec2 p = RoadNetwork::_point_at(lane, RoadNetwork::_cumulative_lengths(lane), at);
            SCOPED_TRACE(e->id);
            const QColor c = colour(p);
            EXPECT_TRUE(has_colour(c, CityPalette::ASPHALT, 3))
                << "edge " << e->id << " type " << e->road_type << " at " << p.x << "," << p.y
                << " " << c.name().toStdString();
            ++checked;
        }
        // Without a minimum, a map whose edges were all skipped would pass.
        EXPECT_GT(checked, 50);
        // Junction discs are paved, and so is the outside of every bend where
        // two roads meet without a disc.
        for (const auto& n : city.network().nodes()) {
            SCOPED_TRACE(n->id);
            if (n->radius > 0.0) {
                EXPECT_TRUE(has_colour(colour(n->position), CityPalette::ASPHALT, 3));
                continue;
            }
            if (n->degree() != 2) continue;
            auto away = [&](const RoadEdge* e) {
                const auto& c = e->centerline;
                // The centre line runs from the edge's from_node to its other end, so the
                // neighbouring point is the second one or the last but one, depending on which end
                // this node is.
                const bool starts_here = e->from_node == n.get();
                const Vec2 next = starts_here ? c[1] : c[c.size() - 2];
                return (next - n->position).normalized();
            };
            // The sum of the two unit directions points to the inside of the bend. On a straight
            // road they cancel out to 0, and at a right angle the length is about 1.41. A length
            // below 0.2 means a turn of less than about 11.5 degrees.
            const Vec2 bend = away(n->edges[0]) + away(n->edges[1]);
            if (bend.length() < 0.2) continue;  // nearly straight on
            const double half = RoadTypes::carriageway_width(n->edges[0]->road_type) / 2.0;
            // Going against the sum leads to the outside of the bend. Stopping 2 short of half the
            // carriageway keeps the sample off the kerb.
            EXPECT_TRUE(has_colour(colour(n->position - bend.normalized() * (half - 2.0)),
                                   CityPalette::ASPHALT, 3));
        }
        // No plot centre shows water.
        for (const auto& lot : city.lots()) {
            // The wide tolerance makes this check stricter, because more shades count as water and
            // fail it.
            EXPECT_FALSE(has_colour(colour(lot->center), CityPalette::WATER, 10))
                << "lot " << lot->id;
        }
    }
}

}  // namespace
