// The map's picture in tiles drawn by worker threads: the same pixels as a
// whole picture drawn at once, at every pixel ratio and in every light; only
// what changed is drawn again; a zoom gesture stretches what there is and
// asks for nothing but stand-ins, those of a wheel's next step ahead of it
// and, while the view rests, those of a step either way; the workers let go
// of what they drew.
#include "view/map_tiles.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "view/city_look.h"
#include "view/city_palette.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/overlay_scene.h"
#include "view/tile_stand_in.h"
#include "view/tile_workers.h"

namespace {

// An 800 x 400 town: a main street running east with a one-way street
// leaving it southward at x = 300, homes north of the main street, empty land
// and a pond south-west, shops south-east, a park at the east end.
std::unique_ptr<CityMapData> town_map() {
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

CityViewport view_of(double zoom, Vec2 centre, Vec2 size, double ratio = 1.0) {
    return CityViewport{zoom, size * 0.5 - centre * zoom, size, ratio}.on_device_pixels();
}

// A line along the main street with a stop on it, the north district lit.
std::shared_ptr<const OverlayScene> town_scene(std::uint32_t line_color = 0xe53935) {
    auto scene = std::make_shared<OverlayScene>();
    auto line = std::make_shared<LineLook>();
    for (double x = 40.0; x <= 560.0; x += 20.0) line->path.push_back({x, 147.0});
    line->color = line_color;
    scene->lines.push_back({line, LinePainter::bounds(*line)});
    auto stop = std::make_shared<StopLook>();
    stop->sign_point = {250.0, 130.0};
    stop->curb_point = {250.0, 141.0};
    stop->radius = 80.0;
    stop->type_color = 0x1565c0;
    stop->catchment = 0.45;
    stop->waiting = 14;
    scene->stops.push_back({stop, StopPainter::bounds(*stop)});
    scene->highlight = std::make_shared<const std::vector<Vec2>>(box(0, 0, 600, 150));
    return scene;
}

// The picture painted into a device-pixel image of the view's ratio;
// unpainted pixels stay magenta.
QImage painted(const CityViewport& view, const std::function<void(QPainter&)>& paint) {
    const double r = view.device_pixel_ratio;
    QImage image(int(std::ceil(view.size.x * r)), int(std::ceil(view.size.y * r)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(r);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    paint(painter);
    return image;
}

QImage tiled(MapTiles& tiles, const CityViewport& view) {
    tiles.finish(view);
    return painted(view, [&](QPainter& p) { tiles.paint(p, view); });
}

QImage whole(MapTiles& tiles, const CityViewport& view) {
    return painted(view, [&](QPainter& p) { tiles.paint_whole(p, view); });
}

// The device pixel showing a map point.
QPoint device_pixel(const CityViewport& view, Vec2 world) {
    const Vec2 p = (world * view.zoom + view.offset) * view.device_pixel_ratio;
    return {int(std::floor(p.x)), int(std::floor(p.y))};
}

bool near(QColor actual, RgbColor expected, int tolerance = 3) {
    const QColor e = to_qcolor(expected);
    return std::abs(actual.red() - e.red()) <= tolerance &&
           std::abs(actual.green() - e.green()) <= tolerance &&
           std::abs(actual.blue() - e.blue()) <= tolerance;
}

// Whether the screen has no pixel left unpainted (magenta), sampled.
bool covered(const QImage& shown) {
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            if (shown.pixelColor(x, y) == QColor(255, 0, 255)) return false;
    return true;
}

// The lane at (450, 155.5) on a screen drawn by night shows the night tint.
void expect_night_lane(const QImage& shown, const CityViewport& view) {
    const QColor asphalt = to_qcolor(CityPalette::ASPHALT);
    const QColor lane = shown.pixelColor(device_pixel(view, {450, 155.5}));
    EXPECT_LE(std::abs(lane.red() - asphalt.red() * DayNight::NIGHT.r), 12);
    EXPECT_LE(std::abs(lane.blue() - asphalt.blue() * DayNight::NIGHT.b), 12);
}

int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// The largest difference of a channel between `tinted` and `plain` times the
// tint, over the pixels of `area`.
int worst_tint_error(const QImage& tinted, const QImage& plain, const QRect& area, TintColor t) {
    int worst = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = tinted.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            worst = std::max({worst, int(std::lround(std::abs(qRed(a) - qRed(b) * t.r))),
                              int(std::lround(std::abs(qGreen(a) - qGreen(b) * t.g))),
                              int(std::lround(std::abs(qBlue(a) - qBlue(b) * t.b)))});
        }
    return worst;
}

class MapTilesTest : public ::testing::Test {
protected:
    void SetUp() override { load(city, town_map()); }
    CityModel city;
};

TEST_F(MapTilesTest, TilesHoldThePixelsOfAWholePictureAtEveryRatio) {
    struct Case {
        double ratio;
        double zoom;
        Vec2 centre;
    };
    // Fractional zooms and centres put tile edges at every kind of place.
    const Case cases[] = {{1.0, 1.0, {400, 200}},       {1.0, 1.37, {333.3, 187.1}},
                          {1.5, 0.9, {410.2, 190.7}},   {2.0, 1.0, {400, 200}},
                          {2.0, 0.713, {287.4, 230.9}}, {1.25, 2.0, {250.0, 140.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + " x " + std::to_string(c.zoom));
        MapTiles tiles(city, 2);
        tiles.set_scene(town_scene());
        const CityViewport view = view_of(c.zoom, c.centre, {300, 200}, c.ratio);
        const QImage from_tiles = tiled(tiles, view);
        ASSERT_TRUE(tiles.is_complete(view));
        EXPECT_GT(tiles.composed(), 1);  // more than one tile makes up the view
        EXPECT_EQ(differing_pixels(from_tiles, whole(tiles, view)), 0);
    }
}

TEST_F(MapTilesTest, TilesMatchOneSinglePictureUpToTheSmoothing) {
    // Drawn as one image the city differs from its tiles only where Qt rounds
    // a turned shape's edge differently so far from the image's corner.
    MapTiles tiles(city, 2);
    const CityViewport view = view_of(1.37, {333.3, 187.1}, {300, 200});
    const QImage from_tiles = tiled(tiles, view);
    const QRect world = MapTiles::world_on_screen(view, city.map_size());
    const QRect pixels =
        QRect(QPoint(0, 0), from_tiles.size()).intersected(world).translated(-world.topLeft());
    CityTilesKit kit;
    kit.geometry.build(city);
    const QImage single = CityTiles::draw(kit, CityLook::of(city), view.device_scale(), pixels);
    int off = 0, worst = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            const QRgb a = single.pixel(x, y);
            const QRgb b =
                from_tiles.pixel(x + pixels.left() + world.left(), y + pixels.top() + world.top());
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            off += d > 0 ? 1 : 0;
            worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 2);
    EXPECT_LT(off, single.width() * single.height() / 200);
}

TEST_F(MapTilesTest, TilesAreDevicePixelsOfTheirScale) {
    MapTiles tiles(city, 1);
    const CityViewport view = view_of(1.5, {400, 200}, {400, 300}, 2.0);
    const QImage screen = tiled(tiles, view);
    EXPECT_DOUBLE_EQ(tiles.grid().scale(), 3.0);
    const TileGrid& grid = tiles.grid();
    int seen = 0;
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col)
            if (const CityTiles::Tile* t = tiles.city().tile({col, row})) {
                EXPECT_EQ(t->image.size(), grid.pixels({col, row}).size());
                EXPECT_EQ(t->image.devicePixelRatio(), 1.0);
                ++seen;
            }
    EXPECT_GT(seen, 4);
    // A lane of the main street, one device pixel at a time: no stretched picture.
    EXPECT_TRUE(near(screen.pixelColor(device_pixel(view, {450, 155.5})), CityPalette::ASPHALT));
    EXPECT_TRUE(near(screen.pixelColor(device_pixel(view, {450, 164.5})), CityPalette::SIDEWALK));
}

TEST_F(MapTilesTest, TheWorldEndsOnWholeDevicePixels) {
    // The map's top-left corner in view, at a ratio and zoom that do not give whole pixels.
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        MapTiles tiles(city, 1);
        const CityViewport view = view_of(0.937, {150, 100}, {300, 200}, ratio);
        const QImage screen = tiled(tiles, view);
        const QRect world = MapTiles::world_on_screen(view, city.map_size());
        ASSERT_GT(world.left(), 0);
        ASSERT_GT(world.top(), 0);
        const QColor outside = MapTiles::outside_color();
        EXPECT_NE(screen.pixelColor(world.topLeft()), outside);
        EXPECT_NE(screen.pixelColor(world.left(), world.top() + 40), outside);
        EXPECT_EQ(screen.pixelColor(world.left() - 1, world.top() + 40), outside);
        EXPECT_EQ(screen.pixelColor(world.left() + 40, world.top() - 1), outside);
    }
}

TEST_F(MapTilesTest, ALandUseChangeDrawsOnlyTheTilesItTouches) {
    MapTiles tiles(city, 2);
    const CityViewport view = view_of(2.0, {400, 200}, {800, 400});
    tiled(tiles, view);
    const int before = tiles.city().requested();
    Lot* lot = city.lots_near({450, 110}, 40.0).front();
    city.set_lot_level(lot, 0);
    const QImage after = tiled(tiles, view);
    const int redrawn = tiles.city().requested() - before;
    EXPECT_GE(redrawn, 1);
    EXPECT_LE(redrawn, 4);  // a plot lies in at most four tiles
    MapTiles fresh(city, 1);
    EXPECT_EQ(differing_pixels(after, tiled(fresh, view)), 0);
    // A revision without a visible change draws nothing.
    city.set_lot_level(lot, 0);
    tiled(tiles, view);
    EXPECT_EQ(tiles.city().requested() - before, redrawn);
}

TEST_F(MapTilesTest, AChangedSceneShowsWhereItChangedOnceItsTilesAreBack) {
    // By day and at night (the parts drawn again come with their tint).
    for (const TintColor tint : {DayNight::DAY, DayNight::NIGHT}) {
        SCOPED_TRACE(tint.b);
        MapTiles tiles(city, 2);
        tiles.set_tint(tint);
        tiles.set_scene(town_scene(0xe53935));
        const CityViewport view = view_of(1.5, {300, 150}, {400, 300});
        tiled(tiles, view);
        const int whole_before = tiles.composed();
        // The line takes another colour: only the tiles along it are drawn
        // again, in parts; until they are back the old picture stays on show.
        auto scene = town_scene(0x2e86de);
        const Rect2 line_area = scene->lines.front().bounds;
        tiles.set_scene(scene);
        tiles.invalidate(line_area);
        tiles.update(view, false);
        EXPECT_FALSE(tiles.is_complete(view));
        const QImage changed = tiled(tiles, view);
        EXPECT_EQ(tiles.composed(), whole_before);
        EXPECT_GT(tiles.mended(), 0);
        EXPECT_EQ(differing_pixels(changed, whole(tiles, view)), 0);
        const QColor on_line = changed.pixelColor(device_pixel(view, {330.0, 147.0}));
        EXPECT_GT(on_line.blue(), on_line.red());
    }
}

TEST_F(MapTilesTest, PanningAsksOnlyForTheTilesThatComeIntoView) {
    MapTiles tiles(city, 2);
    CityViewport view = view_of(2.0, {300, 180}, {300, 200});
    tiled(tiles, view);
    const int first = tiles.city().requested();
    // Half a tile to the east: the ring drawn ahead of need already holds it.
    view.offset.x -= TileGrid::SIZE / 2.0;
    tiled(tiles, view);
    EXPECT_LT(tiles.city().requested() - first, first / 2);
}

TEST_F(MapTilesTest, AZoomGestureTakesStandInsAndStretchesThemUntilItSettles) {
    MapTiles tiles(city, 2);
    const CityViewport start = view_of(1.0, {400, 200}, {400, 300});
    tiled(tiles, start);
    const int asked = tiles.city().requested();
    // A step from a still view (a wheel notch): a grid at the new scale, of
    // stand-ins only; nothing is drawn afresh.
    const CityViewport step = view_of(1.1, {400, 200}, {400, 300});
    tiles.update(step, true);
    EXPECT_EQ(tiles.grid().scale(), 1.1);
    EXPECT_GT(tiles.stand_ins(), 0);
    EXPECT_EQ(tiles.city().requested(), asked);
    // The steps that follow at once (fingers moving) stretch it.
    const CityViewport pinched = view_of(1.3, {400, 200}, {400, 300});
    tiles.update(pinched, true);
    EXPECT_EQ(tiles.grid().scale(), 1.1);
    const auto lane = [&](const QImage& screen, const CityViewport& v) {
        return screen.pixelColor(device_pixel(v, {450, 155.5}));
    };
    const QImage stretched = painted(pinched, [&](QPainter& p) { tiles.paint(p, pinched); });
    EXPECT_TRUE(near(lane(stretched, pinched), CityPalette::ASPHALT, 6));
    // Held still for a frame: stand-ins at the scale itself.
    tiles.update(pinched, true);
    EXPECT_EQ(tiles.grid().scale(), 1.3);
    EXPECT_EQ(tiles.city().requested(), asked);
    // Settled: the same grid, whose tiles are asked for now; stand-ins and
    // the old tiles fill in until they come, so no part of the world is bare.
    tiles.update(pinched, false);
    EXPECT_EQ(tiles.grid().scale(), 1.3);
    EXPECT_GT(tiles.city().requested(), asked);
    const QImage meanwhile = painted(pinched, [&](QPainter& p) { tiles.paint(p, pinched); });
    for (int y = 0; y < meanwhile.height(); y += 9)
        for (int x = 0; x < meanwhile.width(); x += 9)
            ASSERT_NE(meanwhile.pixelColor(x, y), QColor(255, 0, 255));
    const QImage sharp = tiled(tiles, pinched);
    EXPECT_EQ(differing_pixels(sharp, whole(tiles, pinched)), 0);
}

TEST_F(MapTilesTest, TheTintIsBakedIntoTheTilesAsTheWholePictureHasIt) {
    struct Case {
        double ratio;
        TintColor tint;
    };
    for (const Case c : {Case{1.0, DayNight::NIGHT}, Case{2.0, DayNight::TWILIGHT},
                         Case{1.5, DayNight::color_at(19.5 * 60.0)}}) {
        SCOPED_TRACE(c.ratio);
        MapTiles tiles(city, 2);
        tiles.set_scene(town_scene());
        const CityViewport view = view_of(1.37, {333.3, 187.1}, {300, 200}, c.ratio);
        const QImage day = tiled(tiles, view);
        EXPECT_EQ(tiles.tinted(), 0);  // by day the tiles are shown as they are
        tiles.set_tint(c.tint);
        const QImage dusk = tiled(tiles, view);
        EXPECT_GT(tiles.tinted(), 1);
        EXPECT_EQ(differing_pixels(dusk, whole(tiles, view)), 0);
        // Every world pixel is the day's times the tint.
        const QRect world =
            MapTiles::world_on_screen(view, city.map_size()).intersected(dusk.rect());
        EXPECT_LE(worst_tint_error(dusk, day, world, c.tint), 1);
    }
}

TEST_F(MapTilesTest, ANewTintShowsAtOnceBeforeItsCopiesAreBack) {
    MapTiles tiles(city, 1);
    tiles.set_scene(town_scene());
    const CityViewport view = view_of(1.0, {400, 200}, {400, 300});
    const QImage day = tiled(tiles, view);
    const QRect world = MapTiles::world_on_screen(view, city.map_size()).intersected(day.rect());
    const auto now = [&] { return painted(view, [&](QPainter& p) { tiles.paint(p, view); }); };
    // No tinted copy yet: the tiles are tinted on the screen.
    tiles.set_tint(DayNight::NIGHT);
    EXPECT_LE(worst_tint_error(now(), day, world, DayNight::NIGHT), 2);
    const QImage night = tiled(tiles, view);
    const int copies = tiles.tinted();
    // A step within the slack shows the copies as they are until new ones come.
    const TintColor later{DayNight::NIGHT.r + 2.0 / 256.0, DayNight::NIGHT.g,
                          DayNight::NIGHT.b - 1.0 / 256.0};
    tiles.set_tint(later);
    EXPECT_EQ(differing_pixels(now(), night), 0);
    // A step past it tints the screen anew at once.
    const TintColor far{DayNight::NIGHT.r + 0.1, DayNight::NIGHT.g, DayNight::NIGHT.b};
    tiles.set_tint(far);
    EXPECT_LE(worst_tint_error(now(), day, world, far), 2);
    const QImage settled = tiled(tiles, view);
    EXPECT_GT(tiles.tinted(), copies);
    EXPECT_EQ(differing_pixels(settled, whole(tiles, view)), 0);
    // Back to day: the copies go, the plain tiles show.
    tiles.set_tint(DayNight::DAY);
    EXPECT_EQ(differing_pixels(tiled(tiles, view), day), 0);
}

TEST_F(MapTilesTest, AGestureFarFromTheTilesScaleTakesStandInsOnly) {
    MapTiles tiles(city, 2);
    tiles.set_scene(town_scene());
    const CityViewport start = view_of(1.0, {400, 200}, {400, 300});
    tiled(tiles, start);
    const int asked = tiles.city().requested();
    const int composed = tiles.composed();
    // The gesture's first step takes a grid of its scale; within the
    // stretch the next steps keep it.
    tiles.update(view_of(1.05, {400, 200}, {400, 300}), true);
    tiles.update(view_of(1.05 * MapTiles::MAX_GESTURE_STRETCH * 0.95, {400, 200}, {400, 300}),
                 true);
    EXPECT_EQ(tiles.grid().scale(), 1.05);
    // Past it, either way, a grid of the gesture's scale takes stand-ins cut
    // from the tiles there were, and nothing is drawn afresh.
    for (const double zoom : {1.05 * MapTiles::MIN_GESTURE_STRETCH * 0.95, 0.6}) {
        SCOPED_TRACE(zoom);
        const CityViewport out = view_of(zoom, {400, 200}, {400, 300});
        const int stand_ins = tiles.stand_ins();
        tiles.update(out, true);
        EXPECT_EQ(tiles.grid().scale(), zoom);
        EXPECT_GT(tiles.stand_ins(), stand_ins);
        EXPECT_EQ(tiles.city().requested(), asked);
        EXPECT_EQ(tiles.composed(), composed);
        const QImage meanwhile = painted(out, [&](QPainter& p) { tiles.paint(p, out); });
        EXPECT_TRUE(
            near(meanwhile.pixelColor(device_pixel(out, {450, 155.5})), CityPalette::ASPHALT, 12));
    }
    // Settled: the tiles themselves, as a whole picture has them.
    const CityViewport settled = view_of(0.6, {400, 200}, {400, 300});
    EXPECT_EQ(differing_pixels(tiled(tiles, settled), whole(tiles, settled)), 0);
    EXPECT_GT(tiles.city().requested(), asked);
}

// The wheel's steps about one view point at twice the pixel ratio, by night.
TEST_F(MapTilesTest, AWheelsNextStepFindsItsStandInsReady) {
    MapTiles tiles(city, 2);
    tiles.set_scene(town_scene());
    tiles.set_tint(DayNight::NIGHT);
    const Vec2 size{400, 300};
    const Vec2 pointer{130, 170};  // the view point the wheel zooms about
    const auto notch = [&](int steps) {
        const double k = std::pow(1.1, steps);
        const Vec2 start_offset = size * 0.5 - Vec2{400, 200};
        return CityViewport{k, pointer - (pointer - start_offset) * k, size, 2.0}
            .on_device_pixels();
    };
    tiled(tiles, notch(0));
    // The first notch has nothing ahead; while it is held the next one's
    // grid fills, once the notch's own stand-ins are there.
    tiles.update(notch(1), true);
    EXPECT_FALSE(tiles.ahead_grid().is_valid());
    // The tiles a view shows, in its grid.
    const auto shown_keys = [&](const CityViewport& view) {
        const TileGrid grid(view.device_scale(), city.map_size());
        const QPoint origin(int(std::lround(view.offset.x * 2.0)),
                            int(std::lround(view.offset.y * 2.0)));
        return grid.keys_in(QRect(-origin, QSize(800, 600))).size();
    };
    const auto hold = [&](const CityViewport& view, std::size_t ready) {
        for (int i = 0; i < 800 && tiles.ahead_ready() < ready; ++i) {
            tiles.update(view, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    const CityViewport second = notch(2);
    const std::size_t in_view = shown_keys(second);
    hold(notch(1), in_view);
    ASSERT_TRUE(tiles.ahead_grid().is_valid());
    EXPECT_DOUBLE_EQ(tiles.ahead_grid().scale(), second.device_scale());
    // The next notch takes every tile it shows from there.
    const int taken = tiles.ahead_taken();
    tiles.update(second, true);
    EXPECT_EQ(tiles.ahead_taken() - taken, int(in_view));
    EXPECT_FALSE(tiles.ahead_grid().is_valid());
    const QImage shown = painted(second, [&](QPainter& p) { tiles.paint(p, second); });
    expect_night_lane(shown, second);
    ASSERT_TRUE(covered(shown));
    // A turn back is no repeat of the step: nothing filled ahead is taken,
    // and the screen is still covered.
    hold(second, shown_keys(notch(3)));
    const int before_back = tiles.ahead_taken();
    const CityViewport back = notch(1);
    tiles.update(back, true);
    EXPECT_EQ(tiles.ahead_taken(), before_back);
    const QImage turned = painted(back, [&](QPainter& p) { tiles.paint(p, back); });
    ASSERT_TRUE(covered(turned));
    // Settled: nothing is kept ahead, and the tiles are the whole picture's.
    tiles.update(back, false);
    EXPECT_FALSE(tiles.ahead_grid().is_valid());
    EXPECT_EQ(differing_pixels(tiled(tiles, back), whole(tiles, back)), 0);
}

// ---- The resting view's steps ----

constexpr double WHEEL = 1.1;

// The view after one wheel step by `factor` about the view point `at`, as
// the camera makes it.
CityViewport stepped(const CityViewport& view, double factor, Vec2 at) {
    return CityViewport{view.zoom * factor, at - (at - view.offset) * factor, view.size,
                        view.device_pixel_ratio}
        .on_device_pixels();
}

QPoint origin_of(const CityViewport& view) {
    const double r = view.device_pixel_ratio;
    return {int(std::lround(view.offset.x * r)), int(std::lround(view.offset.y * r))};
}

QSize screen_of(const CityViewport& view) {
    const double r = view.device_pixel_ratio;
    return {int(std::ceil(view.size.x * r)), int(std::ceil(view.size.y * r))};
}

// The tiles a view shows, in its own grid.
std::vector<TileKey> shown_keys(const CityViewport& view, Vec2 map_size) {
    const TileGrid grid(view.device_scale(), map_size);
    return grid.keys_in(QRect(-origin_of(view), screen_of(view)));
}

// How many tiles of the grid of a step by `factor` the steps from `view` can show.
std::size_t reach_count(const CityViewport& view, double factor, Vec2 map_size) {
    const TileGrid grid(view.device_scale() * factor, map_size);
    return grid.keys_in(MapTiles::step_reach(origin_of(view), screen_of(view), factor)).size();
}

// Frames of a view at rest until both steps' stand-ins are back.
bool rest_until_ready(MapTiles& tiles, const CityViewport& view, Vec2 map_size) {
    for (int i = 0; i < 800; ++i) {
        tiles.update(view, false);
        if (tiles.rest_ready(WHEEL) == reach_count(view, WHEEL, map_size) &&
            tiles.rest_ready(1.0 / WHEEL) == reach_count(view, 1.0 / WHEEL, map_size))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(MapTilesStepReachTest, HoldsTheViewOfAStepAboutAnyPointOfTheScreen) {
    const QSize screen(800, 600);
    for (const double k : {WHEEL, 1.0 / WHEEL, 2.0})
        for (const QPoint origin : {QPoint(0, 0), QPoint(-900, -333), QPoint(57, 41)}) {
            SCOPED_TRACE(k);
            const QRect reach = MapTiles::step_reach(origin, screen, k);
            for (int ax = 0; ax <= screen.width(); ax += 100)
                for (int ay = 0; ay <= screen.height(); ay += 100) {
                    const QPointF a(ax, ay);
                    const QPoint moved = (a + (QPointF(origin) - a) * k).toPoint();
                    ASSERT_TRUE(reach.contains(QRect(-moved, screen))) << ax << "," << ay;
                }
            // No more than the views it must hold: a step by k each way from
            // the screen scaled by k.
            const double across = std::max(k, 1.0) + std::max(0.0, 1.0 - k);
            EXPECT_LE(reach.width(), screen.width() * across + 6);
            EXPECT_LE(reach.height(), screen.height() * across + 6);
        }
}

// The wheel's first notch from a view at rest, either way, about the view's
// corners and middle, at twice the pixel ratio by night.
TEST_F(MapTilesTest, AWheelsFirstNotchFromARestingViewFindsItsStandInsReady) {
    const CityViewport start = view_of(1.0, {400, 200}, {400, 300}, 2.0);
    for (const double k : {WHEEL, 1.0 / WHEEL})
        for (const Vec2 at : {Vec2{0, 0}, Vec2{200, 150}, Vec2{400, 300}, Vec2{20, 280}}) {
            SCOPED_TRACE(std::to_string(k) + " about " + std::to_string(at.x) + "," +
                         std::to_string(at.y));
            MapTiles tiles(city, 2);
            tiles.set_scene(town_scene());
            tiles.set_tint(DayNight::NIGHT);
            tiles.set_rest_steps({WHEEL, 1.0 / WHEEL});
            tiled(tiles, start);
            ASSERT_TRUE(rest_until_ready(tiles, start, city.map_size()));
            EXPECT_DOUBLE_EQ(tiles.rest_grid(k).scale(), start.device_scale() * k);
            const CityViewport notch = stepped(start, k, at);
            const int taken = tiles.ahead_taken();
            const int asked = tiles.stand_ins();
            const std::size_t ready = tiles.rest_ready(k);
            tiles.update(notch, true);
            // Its grid is taken whole, and no tile it shows has to wait for
            // a stand-in; both steps' grids are let go.
            EXPECT_EQ(tiles.ahead_taken() - taken, int(ready));
            EXPECT_GE(ready, shown_keys(notch, city.map_size()).size());
            EXPECT_EQ(tiles.stand_ins(), asked);
            EXPECT_FALSE(tiles.rest_grid(WHEEL).is_valid());
            EXPECT_FALSE(tiles.rest_grid(1.0 / WHEEL).is_valid());
            const QImage shown = painted(notch, [&](QPainter& p) { tiles.paint(p, notch); });
            expect_night_lane(shown, notch);
            ASSERT_TRUE(covered(shown));
            // Settled, the tiles are the whole picture's again.
            EXPECT_EQ(differing_pixels(tiled(tiles, notch), whole(tiles, notch)), 0);
        }
}

TEST_F(MapTilesTest, TheRestingViewsStepsFollowTheSceneThePanAndTheScale) {
    MapTiles tiles(city, 2);
    tiles.set_scene(town_scene(0xe53935));
    tiles.set_rest_steps({WHEEL, 1.0 / WHEEL});
    CityViewport view = view_of(1.0, {400, 200}, {400, 300}, 2.0);
    tiled(tiles, view);
    ASSERT_TRUE(rest_until_ready(tiles, view, city.map_size()));
    // The line takes another colour: the stand-ins cut from the tiles along
    // it go with the old pictures and are cut again from the new ones.
    auto scene = town_scene(0x2e86de);
    tiles.set_scene(scene);
    tiles.invalidate(scene->lines.front().bounds);
    tiled(tiles, view);
    EXPECT_LT(tiles.rest_ready(WHEEL), reach_count(view, WHEEL, city.map_size()));
    ASSERT_TRUE(rest_until_ready(tiles, view, city.map_size()));
    {
        const CityViewport notch = stepped(view, WHEEL, {200, 150});
        tiles.update(notch, true);
        const QImage shown = painted(notch, [&](QPainter& p) { tiles.paint(p, notch); });
        const QColor on_line = shown.pixelColor(device_pixel(notch, {330.0, 147.0}));
        EXPECT_GT(on_line.blue(), on_line.red());
        // Settled at the step's scale, the steps from there are filled.
        tiled(tiles, notch);
        ASSERT_TRUE(rest_until_ready(tiles, notch, city.map_size()));
        EXPECT_DOUBLE_EQ(tiles.rest_grid(WHEEL).scale(), notch.device_scale() * WHEEL);
        view = notch;
    }
    // A pan: what the steps from the new view cannot show goes at once.
    view.offset.x -= 120.0;
    tiles.update(view, false);
    EXPECT_LE(tiles.rest_ready(WHEEL), reach_count(view, WHEEL, city.map_size()));
    tiled(tiles, view);
    ASSERT_TRUE(rest_until_ready(tiles, view, city.map_size()));
    // Without steps to prepare, nothing is kept.
    tiles.set_rest_steps({});
    EXPECT_FALSE(tiles.rest_grid(WHEEL).is_valid());
    EXPECT_EQ(tiles.rest_ready(WHEEL), 0u);
}

TEST(TileStandInTest, CutsItsTileOutOfTheSourcesStretched) {
    // A picture of half the scale over the grid's pixels [0, 512): red on
    // its left half, blue on the right; a green one over [0, 100).
    QImage coarse(256, 256, QImage::Format_RGB32);
    coarse.fill(Qt::blue);
    {
        QPainter p(&coarse);
        p.fillRect(0, 0, 128, 256, Qt::red);
    }
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    const std::vector<StandInSource> sources{{coarse, QRectF(0, 0, 512, 512)},
                                             {green, QRectF(0, 0, 100, 100)}};
    const QImage left = TileStandIn::draw(QRect(0, 0, 256, 256), sources);
    ASSERT_EQ(left.size(), QSize(256, 256));
    EXPECT_EQ(left.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(left.pixelColor(200, 200), QColor(Qt::red));
    // Cut across the middle: red up to the grid's pixel 256, then blue.
    const QImage middle = TileStandIn::draw(QRect(128, 300, 256, 200), sources);
    ASSERT_EQ(middle.size(), QSize(256, 200));
    EXPECT_EQ(middle.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(middle.pixelColor(160, 50), QColor(Qt::blue));
    // Beyond every source: the ground.
    const QImage beyond = TileStandIn::draw(QRect(600, 0, 64, 64), sources);
    EXPECT_EQ(beyond.pixelColor(30, 30), to_qcolor(CityPalette::GROUND));
}

TEST(TileWorkersTest, WhatIsDisposedOrDroppedIsLetGoOnAWorker) {
    // Whatever a job holds is destroyed where its last holder lets it go.
    struct Probe {
        explicit Probe(std::atomic<std::thread::id>& w) : where(w) {}
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;
        ~Probe() { where.store(std::this_thread::get_id()); }
        std::atomic<std::thread::id>& where;
    };
    const auto wait_for = [](const std::atomic<std::thread::id>& where) {
        for (int i = 0; i < 2000 && where.load() == std::thread::id(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return where.load();
    };
    TileWorkers workers(1);
    std::atomic<std::thread::id> disposed_on{};
    {
        auto probe = std::make_shared<Probe>(disposed_on);
        workers.dispose([probe](int) {});
    }
    EXPECT_NE(wait_for(disposed_on), std::thread::id());
    EXPECT_NE(disposed_on.load(), std::this_thread::get_id());

    // A job taken back before it ran: its tag comes back, what it held goes on the worker.
    std::atomic<bool> release{false};
    workers.submit(0.0, 1, [&](int) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (workers.queued() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<std::thread::id> dropped_on{};
    std::atomic<bool> ran{false};
    {
        auto probe = std::make_shared<Probe>(dropped_on);
        workers.submit(1.0, 7, [probe, &ran](int) { ran = true; });
    }
    EXPECT_EQ(workers.take_queued(), std::vector<std::uint64_t>{7});
    release = true;
    EXPECT_NE(wait_for(dropped_on), std::thread::id());
    EXPECT_NE(dropped_on.load(), std::this_thread::get_id());
    workers.wait_idle();
    EXPECT_FALSE(ran.load());
}

TEST_F(MapTilesTest, NothingWithoutACityOrAView) {
    CityModel empty;
    MapTiles none(empty, 1);
    const CityViewport view = view_of(1.0, {400, 200}, {200, 100});
    const QImage screen = tiled(none, view);
    EXPECT_EQ(screen.pixelColor(50, 50), MapTiles::outside_color());
    EXPECT_EQ(none.city().requested(), 0);

    MapTiles tiles(city, 1);
    for (const CityViewport bad :
         {CityViewport{0.0, {}, {200, 100}, 1.0}, CityViewport{1.0, {}, {0, 0}, 1.0},
          CityViewport{std::nan(""), {}, {200, 100}, 1.0},
          CityViewport{1.0, {}, {200, 100}, 0.0}}) {
        tiles.update(bad, false);
        QImage s(200, 100, QImage::Format_RGB32);
        QPainter painter(&s);
        tiles.paint(painter, bad);
        EXPECT_TRUE(tiles.is_complete(bad));
    }
    EXPECT_EQ(tiles.city().requested(), 0);
    // A view wholly off the map asks for nothing.
    tiled(tiles, view_of(1.0, {-1000, -1000}, {200, 100}));
    EXPECT_EQ(tiles.city().requested(), 0);
}

}  // namespace
