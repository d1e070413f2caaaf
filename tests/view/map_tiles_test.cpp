// The map's picture in tiles drawn by worker threads: the same pixels as a
// whole picture drawn at once, at every pixel ratio; only what changed is
// drawn again; a zoom gesture stretches what there is and asks for nothing.
#include "view/map_tiles.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "view/city_look.h"
#include "view/city_palette.h"
#include "view/city_viewport.h"
#include "view/overlay_scene.h"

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

int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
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
    MapTiles tiles(city, 2);
    tiles.set_scene(town_scene(0xe53935));
    const CityViewport view = view_of(1.5, {300, 150}, {400, 300});
    tiled(tiles, view);
    const int whole_before = tiles.composed();
    // The line takes another colour: only the tiles along it are drawn again,
    // in parts; until they are back the old picture stays on show.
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

TEST_F(MapTilesTest, AZoomGestureStretchesTheTilesUntilItSettles) {
    MapTiles tiles(city, 2);
    const CityViewport start = view_of(1.0, {400, 200}, {400, 300});
    tiled(tiles, start);
    const int asked = tiles.city().requested();
    const double scale = tiles.grid().scale();
    const CityViewport pinched = view_of(1.3, {400, 200}, {400, 300});
    tiles.update(pinched, true);
    EXPECT_EQ(tiles.city().requested(), asked);
    EXPECT_EQ(tiles.grid().scale(), scale);
    const auto lane = [&](const QImage& screen, const CityViewport& v) {
        return screen.pixelColor(device_pixel(v, {450, 155.5}));
    };
    const QImage stretched = painted(pinched, [&](QPainter& p) { tiles.paint(p, pinched); });
    EXPECT_TRUE(near(lane(stretched, pinched), CityPalette::ASPHALT, 6));
    // Settled: tiles of the new scale are asked for; the old ones stand in
    // until they come, so no part of the world is left bare.
    tiles.update(pinched, false);
    EXPECT_GT(tiles.city().requested(), asked);
    const QImage meanwhile = painted(pinched, [&](QPainter& p) { tiles.paint(p, pinched); });
    for (int y = 0; y < meanwhile.height(); y += 9)
        for (int x = 0; x < meanwhile.width(); x += 9)
            ASSERT_NE(meanwhile.pixelColor(x, y), QColor(255, 0, 255));
    const QImage sharp = tiled(tiles, pinched);
    EXPECT_EQ(differing_pixels(sharp, whole(tiles, pinched)), 0);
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
