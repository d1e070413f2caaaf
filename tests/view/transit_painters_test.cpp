/*
 * Draws stops, transit lines, tram track and overhead wire into off-screen QImages and checks the
 * result by pixel colours, pixel counts and reported change areas. Most tests build the same small
 * town, map a point of interest to a pixel, and compare what is painted there with the plain grey
 * ground before and after a change of state. Stops and lines are painted from their current state
 * or from a look taken of it. The infrastructure painter works in two steps: it first collects
 * what changed at a given time, then draws. Time is passed in as a plain number, so a test can
 * jump past the end of a job or a breakdown without waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "roads/lane.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "roads/support/road_fixtures.h"
#include "transit/infrastructure.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "view/city_viewport.h"
#include "view/infrastructure_painter.h"
#include "view/line_painter.h"
#include "view/stop_painter.h"

namespace {

// Opaque mid grey with 0x80 in each channel, so paint can move a channel either way and still be
// measured.
constexpr QRgb GROUND = 0xff808080;

// The caller owns the network. Edge and node pointers taken from it, such as those of edge_named,
// are valid only while it lives.
std::unique_ptr<RoadNetwork> town() {
    auto roads = std::make_unique<RoadNetwork>();
    roads->build(small_town());
    return roads;
}

// Picks the match numbered from zero in the order of roads.edges(). The counter goes down only
// when the name matches, because && stops early: with which = 1 the first match lowers it to 0 and
// the second is returned. Gives nullptr when there are too few matches.
RoadEdge* edge_named(const RoadNetwork& roads, const std::string& name, int which = 0) {
    for (const auto& edge : roads.edges())
        if (edge->road_name == name && which-- == 0) return edge.get();
    return nullptr;
}

// A picture of the whole small town at zoom 1, one view pixel per device pixel.
CityViewport town_view(double zoom = 1.0) {
    // The offset and picture size stay the same at other zooms, so a larger zoom shows less of the
    // map: at zoom 2 only points up to x = (940 - 20) / 2 = 460 and y = (640 - 20) / 2 = 310 fall
    // inside the image.
    return CityViewport{zoom, {20.0, 20.0}, {940.0, 640.0}, 1.0};
}

// The whole image is filled, so a pixel that nothing painted on compares exactly equal to GROUND.
QImage ground(const CityViewport& view) {
    QImage image(static_cast<int>(view.size.x), static_cast<int>(view.size.y),
                 QImage::Format_ARGB32);
    image.fill(GROUND);
    return image;
}

// Must agree with view.transform(), which the painters draw through: zoom first, then offset.
// floor gives the pixel that contains the point, also for negative values, where a bare cast would
// turn -0.5 into 0 instead of -1.
QPoint pixel_of(const CityViewport& view, Vec2 map_point) {
    return {static_cast<int>(std::floor(map_point.x * view.zoom + view.offset.x)),
            static_cast<int>(std::floor(map_point.y * view.zoom + view.offset.y))};
}

// Each channel must be within the tolerance on its own, and alpha is ignored. With the default of
// 24, a channel of 0x80 (128) matches anything from 104 to 152, which leaves room for antialiasing
// and blending.
bool near_color(QRgb pixel, std::uint32_t rgb, int tolerance = 24) {
    return std::abs(qRed(pixel) - static_cast<int>((rgb >> 16) & 0xff)) <= tolerance &&
           std::abs(qGreen(pixel) - static_cast<int>((rgb >> 8) & 0xff)) <= tolerance &&
           std::abs(qBlue(pixel) - static_cast<int>(rgb & 0xff)) <= tolerance;
}

// Pixels close to a colour within a square of `half` pixels around a map point.
int count_near(const QImage& image, QPoint centre, int half, std::uint32_t rgb,
               int tolerance = 24) {
    // The square has 2 * half + 1 pixels a side, so half = 10 looks at 21 * 21 = 441 pixels.
    // Positions outside the image are skipped, because QImage::pixel needs valid coordinates.
    int count = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x <= centre.x() + half; ++x)
            if (image.rect().contains(x, y) && near_color(image.pixel(x, y), rgb, tolerance))
                ++count;
    return count;
}

// Puts the stop on the first edge of that road, at share t of it. Two calls with the same road
// name therefore land on the same edge. After a failed lookup the stop comes back without having
// been set up, and the test is already marked as failed.
std::shared_ptr<Stop> place_stop(const RoadNetwork& roads, const std::string& road, double t,
                                 StopKind kind = StopKind::BUS, bool forward = true) {
    auto stop = std::make_shared<Stop>();
    const RoadEdge* edge = edge_named(roads, road);
    // EXPECT rather than ASSERT, since the fatal gtest macros can only be used in functions that
    // return void.
    EXPECT_NE(edge, nullptr) << road;
    if (edge) {
        EXPECT_TRUE(stop->setup(roads, edge->dir_id(forward), t, kind));
    }
    return stop;
}

// Stops are painted in the order given, so a later one covers an earlier one where they overlap.
// The painter belongs to the caller and can be reused for several pictures.
QImage paint_stops(StopPainter& painter, const CityViewport& view, std::vector<Stop*> stops,
                   const RoadNetwork* roads, double now, double marker_scale = 1.0) {
    QImage image = ground(view);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setTransform(view.transform());
    for (Stop* stop : stops) {
        // The platform question is put only to tram stops, and only when there is a network to
        // ask. A null roads simply means no platform.
        const bool platform = roads && stop->kind == StopKind::TRAM && stop->is_platform(*roads);
        painter.paint_stop(p, *stop, platform, now, marker_scale);
    }
    // Finishes painting before the image is handed back, so that no painter is still active on it.
    p.end();
    return image;
}

// ---------------------------------------------------------------- stops

TEST(StopPainter, MarkerShowsTheKindColourAtTheSign) {
    auto roads = town();
    for (const StopKind kind : {StopKind::BUS, StopKind::TRAM}) {
        auto stop = place_stop(*roads, "Mill Street", 0.5, kind);
        StopPainter painter;
        const CityViewport view = town_view();
        const QImage image = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0);
        // Inside the coloured square, clear of the white glyph in its middle.
        const QPoint corner = pixel_of(view, stop->sign_point + Vec2{-6.0, -6.0});
        // The tolerance of 8 is tight because the sample lies in a flat area of colour, away from
        // antialiased edges.
        EXPECT_TRUE(near_color(image.pixel(corner), stop->type_color(), 8))
            << std::hex << image.pixel(corner) << " kind " << static_cast<int>(kind);
        // The dark border around it.
        const QPoint border = pixel_of(view, stop->sign_point + Vec2{-7.9, 0.0});
        EXPECT_TRUE(near_color(image.pixel(border), StopPainter::DARK_BLUE, 20))
            << std::hex << image.pixel(border);
    }
}

TEST(StopPainter, MarkerKeepsItsScreenSizeWhenZoomedOut) {
    auto roads = town();
    auto stop = place_stop(*roads, "Mill Street", 0.5);
    const CityViewport view = town_view(0.5);
    StopPainter painter;
    const QImage image = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0, 2.0);
    // 6 map pixels from the centre at marker scale 2 and zoom 0.5 are still 6 view pixels.
    const QPoint at = pixel_of(view, stop->sign_point) + QPoint(-6, -6);
    EXPECT_TRUE(near_color(image.pixel(at), stop->type_color(), 8)) << std::hex << image.pixel(at);
    // At its own size the sign is half as wide on the screen and ends short of there.
    const QImage small = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0, 1.0);
    // At marker scale 1 and zoom 0.5, 6 view pixels are 12 map units, beyond the border found at
    // 7.9 units in the test above. A wide tolerance makes this negative check stricter: the pixel
    // has to be clearly different.
    EXPECT_FALSE(near_color(small.pixel(at), stop->type_color(), 40))
        << std::hex << small.pixel(at);
}

TEST(StopPainter, CatchmentOnlyWhenAskedForSelectedOrPreview) {
    auto roads = town();
    auto stop = place_stop(*roads, "Mill Street", 0.5);
    const CityViewport view = town_view();
    // 60 map units to the side of the curb keeps the sample well away from the sign, so that only
    // the catchment area can tint it.
    const QPoint inside = pixel_of(view, stop->curb_point + Vec2{60.0, 0.0});

    struct Case {
        bool show, selected, preview;
        bool drawn;
    };
    // The order of the rows matters: the row with show records weak_change, and the later row with
    // selected compares against it.
    const Case cases[] = {{false, false, false, false},
                          {true, false, false, true},
                          {false, true, false, true},
                          {false, false, true, true}};
    int weak_change = -1;
    for (const Case& c : cases) {
        // The same stop serves all rows, so all three flags are written each time and nothing
        // carries over from the row before.
        stop->set_show_catchment(c.show);
        stop->set_selected(c.selected);
        stop->preview = c.preview;
        StopPainter painter;
        const QImage image = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0);
        const QRgb px = image.pixel(inside);
        // Sums how far blue and red have moved from the 0x80 of the ground. More than 4 counts as
        // drawn, so a small rounding difference does not.
        const int change = std::abs(qBlue(px) - 0x80) + std::abs(qRed(px) - 0x80);
        EXPECT_EQ(change > 4, c.drawn)
            << c.show << c.selected << c.preview << std::hex << " " << px;
        if (c.show) weak_change = change;
        if (c.selected) {
            EXPECT_GT(change, weak_change);  // strength 1 over 0.45
        }
    }
}

// Adds one condition after another without clearing the earlier ones, so each new result shows
// which mark wins: ruined over broken, broken over building. The stop is never set up on a road,
// since only its times and condition matter here.
TEST(StopPainter, StateMarkPrecedence) {
    Stop stop;
    stop.ready_at = 100.0;
    stop.build_started = 0.0;
    EXPECT_EQ(StopPainter::state_mark(stop, 50.0), StopPainter::StateMark::BUILDING);
    // The end is exclusive: at exactly ready_at the stop is finished.
    EXPECT_EQ(StopPainter::state_mark(stop, 100.0), StopPainter::StateMark::NONE);
    // At time 50 the stop is both unfinished (until 100) and broken (until 120).
    stop.broken_until = 120.0;
    EXPECT_EQ(StopPainter::state_mark(stop, 50.0), StopPainter::StateMark::BROKEN);
    stop.condition = 0.2;
    EXPECT_EQ(StopPainter::state_mark(stop, 50.0), StopPainter::StateMark::RUINED);
    stop.condition = 1.0;
    // (50 - 0) / (100 - 0) = 0.5, although the stop still counts as broken until 120. At time 0
    // the plain share would be 0, and it is raised to the minimum so that a short piece of arc is
    // visible from the start.
    EXPECT_DOUBLE_EQ(StopPainter::build_share(stop, 50.0), 0.5);
    EXPECT_DOUBLE_EQ(StopPainter::build_share(stop, 0.0), StopPainter::MIN_ARC_SHARE);
}

TEST(StopPainter, ConstructionRingOnlyWhileBuilding) {
    auto roads = town();
    auto stop = place_stop(*roads, "Mill Street", 0.5);
    stop->build_started = 0.0;
    stop->ready_at = 120.0;
    const CityViewport view = town_view();
    StopPainter painter;
    // Just right of the top of the ring: the arc covers it once a quarter is built.
    const QPoint arc = pixel_of(view, stop->sign_point + Vec2{3.0, -11.8});
    const QImage building = paint_stops(painter, view, {stop.get()}, roads.get(), 60.0);
    EXPECT_TRUE(near_color(building.pixel(arc), StopPainter::BUILD_ARC, 40))
        << std::hex << building.pixel(arc);
    const QImage early = paint_stops(painter, view, {stop.get()}, roads.get(), 0.5);
    EXPECT_FALSE(
        near_color(early.pixel(arc), StopPainter::BUILD_ARC, 40));  // only the 3 % start of the arc
    const QImage done = paint_stops(painter, view, {stop.get()}, roads.get(), 130.0);
    // The ring has a radius of about 12 pixels at zoom 1, so a half width of 14 takes in all of
    // it, not just the one sampled point.
    EXPECT_EQ(count_near(done, pixel_of(view, stop->sign_point), 14, StopPainter::BUILD_ARC, 40),
              0);
}

TEST(StopPainter, TheLookChangesWithWhatTheMarkerShows) {
    auto roads = town();
    auto stop = place_stop(*roads, "Mill Street", 0.5);
    auto other = place_stop(*roads, "Bridge Street", 0.5);
    stop->ready_at = 100.0;
    stop->build_started = 0.0;
    // The ring moves only with the half hour its marks are taken at.
    const StopLook first = StopPainter::look_of(*stop, false, 10.0, 0.0);
    EXPECT_EQ(first.mark, StopLook::Mark::BUILDING);
    EXPECT_EQ(StopPainter::look_of(*stop, false, 20.0, 0.0), first);
    struct Case {
        const char* what;
        std::function<StopLook()> change;
    };
    // The lambdas hold references and run only in the loop below, one after another in table
    // order, not while the table is built.
    const Case cases[] = {
        {"a new half hour", [&] { return StopPainter::look_of(*stop, false, 31.0, 30.0); }},
        {"built", [&] { return StopPainter::look_of(*stop, false, 101.0, 0.0); }},
        {"on a platform", [&] { return StopPainter::look_of(*stop, true, 10.0, 0.0); }},
        {"selected",
         [&] {
             stop->set_selected(true);
             const StopLook look = StopPainter::look_of(*stop, false, 10.0, 0.0);
             // Put back so that the following cases do not differ from the first look merely by
             // being selected.
             stop->set_selected(false);
             return look;
         }},
        {"a rider",
         [&] {
             stop->add_passenger(other->id());
             return StopPainter::look_of(*stop, false, 10.0, 0.0);
         }},
        {"marker scale", [&] { return StopPainter::look_of(*stop, false, 10.0, 0.0, 1.5); }},
    };
    for (const Case& c : cases) EXPECT_NE(c.change(), first) << c.what;
    // The look draws what the stop draws.
    const CityViewport view = town_view(2.0);
    StopPainter painter;
    QImage from_stop = paint_stops(painter, view, {stop.get()}, roads.get(), 10.0);
    QImage from_look = ground(view);
    {
        QPainter p(&from_look);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        // Time 10 is given both as the current time and as the ring's time, to match paint_stops
        // at 10. The platform flag is false because this is a bus stop.
        painter.paint_stop(p, StopPainter::look_of(*stop, false, 10.0, 10.0));
    }
    // QImage compares pixel by pixel here with no tolerance, so both ways of painting have to
    // agree exactly.
    EXPECT_TRUE(from_stop == from_look);
}

TEST(StopPainter, WaitingRidersShowAsAmberDots) {
    auto roads = town();
    auto stop = place_stop(*roads, "Mill Street", 0.5);
    auto other = place_stop(*roads, "Bridge Street", 0.5);
    const CityViewport view = town_view(2.0);
    StopPainter painter;
    // The picture without riders shows that nothing else near the sign has the dot colour, so the
    // pixels counted later come from the riders. At zoom 2, 60 pixels reach 30 map units from the
    // sign.
    const QImage empty = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0);
    for (int i = 0; i < 3; ++i) stop->add_passenger(other->id());
    const QImage three = paint_stops(painter, view, {stop.get()}, roads.get(), 0.0);
    const QPoint at = pixel_of(view, stop->sign_point);
    EXPECT_EQ(count_near(empty, at, 60, StopPainter::WAITING_DOT, 30), 0);
    EXPECT_GT(count_near(three, at, 60, StopPainter::WAITING_DOT, 30), 10);
}

// ---------------------------------------------------------------- lines

TEST(LinePainter, ArrowsEveryArrowSpacingAlongThePath) {
    std::vector<Vec2> path;
    for (int x = 0; x <= 500; x += 10) path.push_back({static_cast<double>(x), 50.0});
    const auto arrows = LinePainter::arrow_marks(path, 120.0);
    ASSERT_EQ(arrows.size(), 4u);
    // An arrow sits at the start of the segment in which the travelled length reaches the next
    // multiple of 120. The segment from 110 to 120 reaches 120, the one from 230 to 240 reaches
    // 240, and so on. The path ends at 500, short of 600, so there are four.
    const double expected[] = {110.0, 230.0, 350.0, 470.0};
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        EXPECT_DOUBLE_EQ(arrows[i].point.x, expected[i]);
        EXPECT_DOUBLE_EQ(arrows[i].direction.x, 1.0);
    }
    // A repeated point adds no length and never carries an arrow.
    const std::vector<Vec2> stutter{{0, 0}, {120, 0}, {120, 0}, {240, 0}};
    const auto marks = LinePainter::arrow_marks(stutter, 120.0);
    // The length is 240, and a multiple reached exactly at the end still counts: 240 / 120 = 2.
    // The second arrow starts at 120 and takes its direction from the last segment, as the
    // zero-length one has none.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[1].point.x, 120.0);
    EXPECT_DOUBLE_EQ(marks[1].direction.x, 1.0);
}

TEST(LinePainter, ArrowColourIsWhiteWhenSelectedElseHalfwayToWhite) {
    TransitLine line;
    line.color = 0x204080;
    // Each channel is averaged with 255 and rounded up from the half: (32 + 255) / 2 = 143.5
    // becomes 144 (0x90), 64 gives 160 (0xa0) and 128 gives 192 (0xc0).
    EXPECT_EQ(LinePainter::arrow_color(line), 0x90a0c0u);
    line.set_selected(true);
    EXPECT_EQ(LinePainter::arrow_color(line), 0xffffffu);
}

// The order of the members matters. They are initialised from top to bottom, so the network exists
// before place_stop uses it, and they are destroyed in reverse, so the network goes last.
struct LineScene {
    std::unique_ptr<RoadNetwork> roads = town();
    std::shared_ptr<Stop> a = place_stop(*roads, "Mill Street", 0.3);
    std::shared_ptr<Stop> b = place_stop(*roads, "Mill Street", 0.7);
    TransitLine line{VehicleType::BUS, 1};
    LineScene() {
        line.color = 0xe53935;
        line.add_stop(a);
        line.add_stop(b);
        // Works out the path from the stops, so it has to come after both add_stop calls.
        EXPECT_TRUE(line.rebuild(*roads));
    }
};

// Rows of a view column that the route's colour (or white) crosses near a map point.
int band_rows(const QImage& image, QPoint at, std::uint32_t rgb) {
    // Looks at 25 pixels side by side at one height, from 12 left to 12 right of the point. On a
    // street that runs north to south this cuts straight across the route, so the count is the
    // visible width of that colour in pixels.
    int rows = 0;
    for (int dx = -12; dx <= 12; ++dx) {
        const QPoint p = at + QPoint(dx, 0);
        if (image.rect().contains(p) && near_color(image.pixel(p), rgb, 40)) ++rows;
    }
    return rows;
}

TEST(LinePainter, SelectedRouteIsWiderWithAWhiteUnderlay) {
    LineScene scene;
    ASSERT_GE(scene.line.path().size(), 2u);
    const CityViewport view = town_view(2.0);
    // A point of the route on the leg between the two stops (the street runs north to south).
    const Vec2 on_route = scene.line.path()[scene.line.path().size() / 4];
    const QPoint at = pixel_of(view, on_route) + QPoint(0, 3);

    const auto paint = [&] {
        QImage image = ground(view);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        // The look is taken anew on each call, which is how the second picture picks up the
        // selection made in between.
        LinePainter::paint_line(p, LinePainter::look_of(scene.line));
        return image;
    };
    const QImage plain = paint();
    scene.line.set_selected(true);
    const QImage selected = paint();
    const int plain_rows = band_rows(plain, at, 0xe53935);
    const int selected_rows = band_rows(selected, at, 0xe53935);
    EXPECT_GE(plain_rows, 5);
    EXPECT_GT(selected_rows, plain_rows + 3);
    // The grey ground is 127 away from white in each channel, far beyond the tolerance of 40, so
    // only real white is counted.
    EXPECT_EQ(band_rows(plain, at, 0xffffff), 0);
    EXPECT_GT(band_rows(selected, at, 0xffffff), 0);
}

// A line without stops has no path to draw, so paint_line must leave the picture untouched.
TEST(LinePainter, NothingWithoutAPath) {
    TransitLine line;
    line.color = 0xe53935;
    const CityViewport view = town_view();
    QImage image = ground(view);
    QPainter p(&image);
    p.setTransform(view.transform());
    LinePainter::paint_line(p, line);
    p.end();
    // Every seventh pixel both ways is enough to notice a stray stroke or fill. ASSERT stops at
    // the first difference instead of reporting hundreds.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) ASSERT_EQ(image.pixel(x, y), GROUND);
}

// ---------------------------------------------------------------- track and wire

TEST(InfrastructurePainter, DashesAlternateAcrossSegments) {
    // The pattern is 12 on and 12 off, measured along the whole 60 units and not restarted at the
    // corner. The dash from 24 to 36 is therefore split at 30 into two pieces, the gap runs from
    // 36 to 48, and the last dash covers 48 to 60, which is y = 18 to 30.
    const std::vector<Vec2> line{{0, 0}, {30, 0}, {30, 30}};
    const auto d = InfrastructurePainter::dashes(line);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], (std::pair<Vec2, Vec2>{{0, 0}, {12, 0}}));
    EXPECT_EQ(d[1], (std::pair<Vec2, Vec2>{{24, 0}, {30, 0}}));
    EXPECT_EQ(d[2], (std::pair<Vec2, Vec2>{{30, 0}, {30, 6}}));
    EXPECT_EQ(d[3], (std::pair<Vec2, Vec2>{{30, 18}, {30, 30}}));
}

TEST(InfrastructurePainter, PolesEverySeventyOnTheSidewalk) {
    Lane lane;
    // Poles start half a spacing in and repeat every 70: 35, 105 and 175. The next would be at
    // 245, past the end of the 200 long lane.
    lane.set_points({{0, 0}, {200, 0}});
    const auto poles = InfrastructurePainter::pole_points(lane);
    ASSERT_EQ(poles.size(), 3u);
    EXPECT_DOUBLE_EQ(poles[0].x, 35.0);
    EXPECT_DOUBLE_EQ(poles[2].x, 175.0);
    EXPECT_DOUBLE_EQ(poles[1].y, 8.5);  // right of eastward travel is down the screen
}

TEST(InfrastructurePainter, SingleTrackArrowsAlternateOnTwoWayTrack) {
    auto roads = town();
    const RoadEdge* avenue = edge_named(*roads, "Grand Avenue", 1);
    ASSERT_NE(avenue, nullptr);
    EXPECT_TRUE(InfrastructurePainter::arrow_marks(*avenue, RoadEdge::DOUBLE).empty());
    const Lane* lane = avenue->tram_lane_of(true, RoadEdge::FORWARD);
    ASSERT_NE(lane, nullptr);
    // One arrow for each full 70 units, but at least one: a lane of 250 gets 3, a lane of 40 still
    // gets 1.
    const int n = std::max(static_cast<int>(std::floor(lane->length() / 70.0)), 1);
    const auto forward = InfrastructurePainter::arrow_marks(*avenue, RoadEdge::FORWARD);
    ASSERT_EQ(forward.size(), static_cast<std::size_t>(n));
    // The first arrow is 0.35 of the way into the first of n equal parts. With n = 3 and a length
    // of 210 that is 24.5.
    EXPECT_NEAR(forward[0].point.distance_to(lane->sample(0.35 / n * lane->length())), 0.0, 1e-9);

    const auto both = InfrastructurePainter::arrow_marks(*avenue, RoadEdge::BOTH);
    const Lane* back = avenue->tram_lane_of(false, RoadEdge::BOTH);
    ASSERT_NE(back, nullptr);
    const int nb = std::max(static_cast<int>(std::floor(back->length() / 70.0)), 1);
    // Forward arrows come first in the list, so index n is the first backward one. The checks
    // below rely on that.
    ASSERT_EQ(both.size(), static_cast<std::size_t>(n + nb));
    // Measured from the forward start, the backward arrows sit at 0.65 / n: between the forward
    // ones.
    EXPECT_NEAR(both[n].point.distance_to(back->sample((1.0 - 0.65 / nb) * back->length())), 0.0,
                1e-9);
    // The dot product of two opposite unit vectors is -1. Stopping at -0.9 leaves room for a
    // slight bend in the road.
    EXPECT_LT(both[0].direction.dot(both[n].direction), -0.9);  // the two ways point apart
    // With equal counts, the arrows at 0.35 and 0.65 of a part are 0.3 of a part from each other,
    // so the limit of 0.2 holds with some slack for lanes that differ a little.
    for (int i = 0; i < n; ++i)
        for (int j = n; j < n + nb; ++j)
            EXPECT_GT(both[i].point.distance_to(both[j].point), 0.2 * lane->length() / n)
                << i << " " << j;
}

// The painter reads the infrastructure it was set up with, and that works on the network, so
// changes made later through infra or on an edge show up in the next paint. The network is
// declared first and is thus destroyed last.
struct InfraScene {
    std::unique_ptr<RoadNetwork> roads = town();
    Infrastructure infra;
    InfrastructurePainter painter;
    CityViewport view = town_view(2.0);
    InfraScene() {
        infra.setup(roads.get());
        painter.setup(infra);
    }
    // What the tiles would draw again, and the layer as they would draw it.
    std::vector<Rect2> changes;
    // collect_changes has to run before draw: draw is given no time, so what it shows is the state
    // gathered for `now`. Afterwards `changes` holds the areas of this call only.
    QImage paint(double now) {
        changes.clear();
        painter.collect_changes(now, changes);
        QImage image = ground(view);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        // A rectangle is a corner and a size, so this one spans -1e6 to 1e6 both ways and leaves
        // nothing out.
        painter.draw(p, Rect2{{-1e6, -1e6}, {2e6, 2e6}});
        return image;
    }
    // Refers to the most recent paint call. The point is widened to a tiny square because areas
    // are tested rectangle against rectangle.
    bool changed_at(Vec2 point) const {
        for (const Rect2& area : changes)
            if (area.intersects(Rect2{point, {0.01, 0.01}})) return true;
        return false;
    }
};

TEST(InfrastructurePainter, RailsAlongABuiltEdge) {
    InfraScene scene;
    RoadEdge* avenue = edge_named(*scene.roads, "Grand Avenue", 1);
    ASSERT_NE(avenue, nullptr);
    const Lane* lane = avenue->tram_lane(true);
    ASSERT_NE(lane, nullptr);
    const QPoint mid = pixel_of(scene.view, lane->sample(lane->length() / 2.0));
    // This first paint also sets the baseline, so the later one reports only what the new track
    // changed.
    EXPECT_EQ(count_near(scene.paint(0.0), mid, 10, InfrastructurePainter::COLOR_RAIL, 30), 0);

    EXPECT_FALSE(scene.changed_at(lane->sample(lane->length() / 2.0)));
    scene.infra.apply_dict(Json::parse(R"({"track": [)" + std::to_string(avenue->id) + "]}"));
    ASSERT_TRUE(avenue->has_track);
    const QImage built = scene.paint(0.0);
    EXPECT_TRUE(scene.changed_at(lane->sample(lane->length() / 2.0)));
    EXPECT_GT(count_near(built, mid, 10, InfrastructurePainter::COLOR_RAIL, 30), 8);
    EXPECT_GT(count_near(built, mid, 10, InfrastructurePainter::COLOR_TRACK_BED, 20), 8);
}

TEST(InfrastructurePainter, WorksShowOnlyWhileTheJobRuns) {
    InfraScene scene;
    RoadEdge* street = edge_named(*scene.roads, "Mill Street", 1);
    ASSERT_NE(street, nullptr);
    const std::string id = std::to_string(street->id);
    // One job of kind 0 on a single edge, running from 0 to 135. Once finished it leaves a wire on
    // the edge, as checked below.
    scene.infra.apply_dict(Json::parse(R"({"pending": [{"edges": [)" + id +
                                       R"(], "kind": 0, "start": 0.0, "ready_at": 135.0}]})"));
    ASSERT_EQ(scene.infra.pending().size(), 1u);
    const Vec2 middle = street->trimmed[street->trimmed.size() / 2];
    const QPoint at = pixel_of(scene.view, middle);
    const QImage works = scene.paint(10.0);
    EXPECT_GT(count_near(works, at, 24, InfrastructurePainter::COLOR_BUILDING, 30), 20);
    EXPECT_GT(count_near(works, at, 24, InfrastructurePainter::COLOR_BUILDING_DARK, 20), 20);

    // 140 is past ready_at = 135, so the job is completed here, leaves the pending list and its
    // result is written to the edge. Painting alone with a later time is not what finishes it.
    scene.infra.advance(140.0);
    ASSERT_TRUE(scene.infra.pending().empty());
    ASSERT_TRUE(street->has_wire);
    const QImage done = scene.paint(140.0);
    EXPECT_TRUE(scene.changed_at(middle));
    EXPECT_EQ(count_near(done, at, 24, InfrastructurePainter::COLOR_BUILDING, 30), 0);
    EXPECT_GT(count_near(done, at, 24, 0x141a1f, 40), 4);  // the wire itself
}

TEST(InfrastructurePainter, OutOfServiceBandUntilItsTimePasses) {
    InfraScene scene;
    RoadEdge* street = edge_named(*scene.roads, "Mill Street", 1);
    ASSERT_NE(street, nullptr);
    street->has_wire = true;
    street->wire_broken_until = 100.0;
    // The wire was set on the edge directly and not through infra, so the painter is told to look
    // at everything again.
    scene.painter.invalidate();
    const QPoint at = pixel_of(scene.view, street->trimmed[street->trimmed.size() / 2]);
    // The band is half-transparent red over the grey ground.
    const std::uint32_t band = 0xc1504f;
    EXPECT_GT(count_near(scene.paint(50.0), at, 6, band, 30), 10);
    // Nothing is invalidated in between: the later time alone, past 100, must take the band away.
    EXPECT_EQ(count_near(scene.paint(150.0), at, 6, band, 30), 0);
}

TEST(InfrastructurePainter, SwitchDiamondAtTheNode) {
    InfraScene scene;
    // Looks for a junction of at least three roads that is inside the picture. At zoom 2 the
    // limits map to 400 * 2 + 20 = 820 of 940 and 280 * 2 + 20 = 580 of 640. Without a break, the
    // last match is the one used.
    RoadNode* node = nullptr;
    for (const auto& n : scene.roads->nodes())
        if (n->degree() >= 3 && n->position.x < 400 && n->position.y < 280) node = n.get();
    ASSERT_NE(node, nullptr);
    const QPoint at = pixel_of(scene.view, node->position);
    EXPECT_FALSE(near_color(scene.paint(0.0).pixel(at), InfrastructurePainter::COLOR_SWITCH));
    node->tram_switch = Infrastructure::MERGE;
    scene.painter.invalidate();
    EXPECT_TRUE(near_color(scene.paint(0.0).pixel(at), InfrastructurePainter::COLOR_SWITCH));
    EXPECT_EQ(InfrastructurePainter::switch_point(*scene.roads, *node), node->position);
}

// Both steps must be harmless on a painter that was never given an infrastructure: no changes
// reported and nothing drawn.
TEST(InfrastructurePainter, NothingBeforeSetup) {
    InfrastructurePainter painter;
    std::vector<Rect2> changes;
    painter.collect_changes(0.0, changes);
    EXPECT_TRUE(changes.empty());
    const CityViewport view = town_view();
    QImage image = ground(view);
    QPainter p(&image);
    p.setTransform(view.transform());
    painter.draw(p, Rect2{{0, 0}, {1000, 1000}});
    p.end();
    EXPECT_EQ(image.pixel(100, 100), GROUND);
}

TEST(InfrastructurePainter, ChangesNameTheEdgesThatLookDifferent) {
    InfraScene scene;
    RoadEdge* avenue = edge_named(*scene.roads, "Grand Avenue", 1);
    ASSERT_NE(avenue, nullptr);
    ASSERT_FALSE(avenue->trimmed.empty());
    const Vec2 on_avenue = avenue->trimmed[avenue->trimmed.size() / 2];
    // The street farthest from the avenue.
    RoadEdge* street = nullptr;
    // Keeps the best candidate so far. The first suitable edge is taken because street is still
    // null, and later ones replace it only if strictly farther away. Edges without trimmed points
    // are skipped, as they have no middle to measure from.
    for (const auto& edge : scene.roads->edges())
        if (!edge->trimmed.empty() && edge->road_type != RoadTypes::AVENUE &&
            (!street || edge->trimmed[edge->trimmed.size() / 2].distance_to(on_avenue) >
                            street->trimmed[street->trimmed.size() / 2].distance_to(on_avenue)))
            street = edge.get();
    ASSERT_NE(street, nullptr);
    const Vec2 on_street = street->trimmed[street->trimmed.size() / 2];
    // Makes sure the two are far enough apart that a change area around one does not also cover
    // the other.
    ASSERT_GT(on_street.distance_to(on_avenue), 250.0);
    scene.paint(0.0);
    EXPECT_TRUE(scene.changes.empty());  // a town without track or wire
    scene.infra.apply_dict(Json::parse(R"({"track": [)" + std::to_string(avenue->id) + "]}"));
    scene.paint(0.0);
    EXPECT_TRUE(scene.changed_at(on_avenue));
    EXPECT_FALSE(scene.changed_at(on_street));
    // Nothing new: nothing to draw again, in the same half hour or the next.
    scene.paint(10.0);
    EXPECT_TRUE(scene.changes.empty());
    scene.paint(40.0);
    EXPECT_TRUE(scene.changes.empty());
    // The track tool plans the street: only the street changes.
    scene.infra.set_tool_active(true);
    // The kind is chosen before the edge is toggled, so that the plan is for wire. The next paint
    // uses the same time, 40, so any change it reports comes from the plan.
    scene.infra.set_plan_kind(Infrastructure::WIRE);
    scene.infra.toggle_plan(*street);
    scene.paint(40.0);
    EXPECT_TRUE(scene.changed_at(on_street));
    EXPECT_FALSE(scene.changed_at(on_avenue));
}

// ---------------------------------------------------------------- a look at the whole

// Writes the small town with track, wire, stops and a line to the file named
// by TRANSIT_PAINTERS_PNG, for a developer to look at; checks only that it drew.
TEST(TransitPainters, SceneForInspection) {
    // Null when the variable is not set. Everything is still built, rendered and checked then, and
    // only the saving at the end is skipped.
    const char* target = std::getenv("TRANSIT_PAINTERS_PNG");
    auto roads = town();
    Infrastructure infra;
    infra.setup(roads.get());
    // Comma-separated ids for the JSON arrays below. A comma is put before every id but the first,
    // so 3 and 7 give "3,7".
    std::string track, wire;
    for (const auto& edge : roads->edges()) {
        if (edge->road_name == "Grand Avenue")
            track += (track.empty() ? "" : ",") + std::to_string(edge->id);
        if (edge->road_name == "Mill Street")
            wire += (wire.empty() ? "" : ",") + std::to_string(edge->id);
    }
    const RoadEdge* bridge = edge_named(*roads, "Bridge Street", 1);
    ASSERT_NE(bridge, nullptr);
    // The bridge job runs until 500 and the pictures are painted at 100, so it appears as still
    // under construction.
    infra.apply_dict(Json::parse("{\"track\": [" + track + "], \"wire\": [" + wire +
                                 "], \"pending\": [{\"edges\": [" + std::to_string(bridge->id) +
                                 "], \"kind\": 0, \"start\": 0, \"ready_at\": 500}]}"));
    edge_named(*roads, "Grand Avenue", 2)->track_mode = RoadEdge::BOTH;
    infra.set_tool_active(true);
    infra.set_plan_kind(Infrastructure::TRACK);

    auto a = place_stop(*roads, "Mill Street", 0.3);
    auto b = place_stop(*roads, "Mill Street", 0.6, StopKind::BUS, false);
    auto c = place_stop(*roads, "Grand Avenue", 0.5, StopKind::TRAM);
    a->level = 4;
    b->level = 3;
    // Later than the painting time of 100, so this stop is drawn while being built.
    b->ready_at = 200.0;
    c->set_show_catchment(true);
    for (int i = 0; i < 14; ++i) a->add_passenger(b->id());
    a->set_selected(true);
    const auto owned = std::make_shared<TransitLine>(VehicleType::BUS, 1);
    TransitLine& line = *owned;
    line.color = 0x8e24aa;
    line.add_stop(a);
    line.add_stop(b);
    ASSERT_TRUE(line.rebuild(*roads));
    a->add_line(owned);
    b->add_line(owned);
    line.set_selected(true);
    a->set_line_highlight(0xff8e24aa);

    // The layers go from bottom to top: roads, track and wire, the line, then the stops, each
    // covering the one before.
    auto render = [&](const CityViewport& view) {
        QImage image(static_cast<int>(view.size.x), static_cast<int>(view.size.y),
                     QImage::Format_ARGB32);
        image.fill(0xffdcd6c8);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        for (const auto& edge : roads->edges()) {
            QPolygonF poly;
            for (const Vec2& v : edge->centerline) poly << QPointF(v.x, v.y);
            // The pen width is in map units and grows with the zoom through the painter's
            // transform.
            p.setPen(QPen(QColor(0x9a9a9a), RoadTypes::carriageway_width(edge->road_type),
                          Qt::SolidLine, Qt::FlatCap));
            p.drawPolyline(poly);
        }
        // A new painter for each picture has no earlier state to compare with, so collect_changes
        // must report something every time.
        InfrastructurePainter infra_painter;
        infra_painter.setup(infra);
        std::vector<Rect2> changes;
        infra_painter.collect_changes(100.0, changes);
        EXPECT_FALSE(changes.empty());
        const Rect2 all{{-1e6, -1e6}, {2e6, 2e6}};
        infra_painter.draw(p, all);
        LinePainter::paint_line(p, LinePainter::look_of(line), &all);
        StopPainter stop_painter;
        for (Stop* stop : {a.get(), b.get(), c.get()})
            stop_painter.paint_stop(
                p, *stop, stop->kind == StopKind::TRAM && stop->is_platform(*roads), 100.0);
        p.end();
        return image;
    };
    const QImage whole = render(town_view());
    const Vec2 focus = a->sign_point;
    // The offset puts the focus in the middle: focus * 3 + (450, 320) - focus * 3 = (450, 320),
    // the centre of a 900 by 640 picture.
    const QImage close =
        render(CityViewport{3.0, Vec2{450.0, 320.0} - focus * 3.0, {900.0, 640.0}, 1.0});
    const RoadEdge* single = edge_named(*roads, "Grand Avenue", 2);
    const Vec2 track_focus = single->trimmed.front().lerp(single->trimmed.back(), 0.3);
    const QImage tracks =
        render(CityViewport{3.0, Vec2{450.0, 320.0} - track_focus * 3.0, {900.0, 640.0}, 1.0});
    // The close-ups add their endings to the full name, so town.png also gives town.png.close.png
    // and town.png.track.png. A failed save fails the test.
    if (target) {
        EXPECT_TRUE(whole.save(QString::fromUtf8(target)));
        EXPECT_TRUE(close.save(QString::fromUtf8(target) + ".close.png"));
        EXPECT_TRUE(tracks.save(QString::fromUtf8(target) + ".track.png"));
    }
}

}  // namespace
