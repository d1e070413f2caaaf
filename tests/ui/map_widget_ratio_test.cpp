// The game's map view at the pixel ratios of phones and high-density
// screens: rendered into a picture of that ratio the view paints at it, the
// tint of the night covers exactly the world (what moves on it too) and
// nothing over it, and the tiles drawn by the worker threads hold the
// picture a whole redraw gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPalette>
#include <cmath>
#include <memory>

#include "core/game_state.h"
#include "core/profile.h"
#include "support/temp_folder.h"
#include "traffic/traffic_sim.h"
#include "transit/stop.h"
#include "transit/transit_network.h"
#include "ui/map_widget.h"
#include "view/day_night_tint.h"
#include "view/map_tiles.h"
#include "world/support/world_builders.h"

namespace {

constexpr int VIEW_W = 480;
constexpr int VIEW_H = 320;

class MapWidgetRatioTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = std::make_unique<Profile>(folder.path());
        state = std::make_unique<GameState>(*profile);
        world = std::make_unique<World>(*state, TEST_SOURCE_ASSET_DIR);
        const CityLoadResult loaded = world->setup(7);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        bubbles = std::make_unique<VehicleBubbles>(world->network());
        host.resize(VIEW_W, VIEW_H);
        map = new MapWidget(*world, camera, *bubbles, &host);
        map->setGeometry(0, 0, VIEW_W, VIEW_H);
        // A panel of the HUD over the map, as the game's top bar lies over it.
        panel = new QFrame(&host);
        panel->setGeometry(300, 10, 160, 40);
        panel->setAutoFillBackground(true);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, QColor(40, 120, 200));
        panel->setPalette(colours);
        panel->raise();
        host.show();
        QCoreApplication::processEvents();
    }
    // The map's corner in view, off the top left: part of the view shows the
    // ground beyond the world's edge.
    void show_corner(double zoom) {
        camera.setup(world->city().get_world_rect(), Vec2{VIEW_W * 0.3, VIEW_H * 0.35} / zoom,
                     zoom);
    }
    QImage render(double ratio) {
        map->finish_drawing(ratio);
        QImage image(static_cast<int>(std::ceil(VIEW_W * ratio)),
                     static_cast<int>(std::ceil(VIEW_H * ratio)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        host.render(&image);
        return image;
    }
    // The device pixel of a view point.
    static QPoint at(QPointF view_point, double ratio) {
        return {static_cast<int>(view_point.x() * ratio), static_cast<int>(view_point.y() * ratio)};
    }

    test_support::TempFolder folder{"map_widget_ratio_test"};
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<World> world;
    MapCamera camera;
    std::unique_ptr<VehicleBubbles> bubbles;
    QWidget host;
    MapWidget* map = nullptr;
    QFrame* panel = nullptr;
};

void expect_tinted(QColor night, QColor noon, TintColor tint, const char* where) {
    EXPECT_NEAR(night.red(), noon.red() * tint.r, 2.0) << where;
    EXPECT_NEAR(night.green(), noon.green() * tint.g, 2.0) << where;
    EXPECT_NEAR(night.blue(), noon.blue() * tint.b, 2.0) << where;
}

TEST_F(MapWidgetRatioTest, TheNightTintsEveryWorldPixelAndNothingOverTheWorld) {
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        show_corner(1.0);
        state->game_minutes = 12 * 60;
        const QImage noon = render(ratio);
        state->game_minutes = 23 * 60;
        const QImage night = render(ratio);
        ASSERT_EQ(night.size(), QSize(static_cast<int>(std::ceil(VIEW_W * ratio)),
                                      static_cast<int>(std::ceil(VIEW_H * ratio))));
        const QRect shown = MapTiles::world_on_screen(
            CityViewport::of(camera, ratio).on_device_pixels(), world->city().map_size());
        ASSERT_GT(shown.left(), 10);
        ASSERT_GT(shown.top(), 10);
        // Just inside the world's corner (where a tint scaled twice began
        // only at twice the corner's distance), and in the middle of the view.
        for (const QPoint p :
             {shown.topLeft() + QPoint(1, 1), shown.topLeft() + QPoint(shown.left() - 2, 3),
              QPoint(night.width() / 2, night.height() / 2)})
            expect_tinted(night.pixelColor(p), noon.pixelColor(p), DayNight::NIGHT, "world");
        // Beyond the world's edge and on the panel over the map: as by day.
        const QPoint beyond = shown.topLeft() - QPoint(4, 4);
        EXPECT_EQ(night.pixelColor(beyond), noon.pixelColor(beyond));
        EXPECT_EQ(night.pixelColor(beyond), MapTiles::outside_color());
        const QPoint on_panel = at(QPointF(380, 30), ratio);
        EXPECT_EQ(night.pixelColor(on_panel), QColor(40, 120, 200));
        EXPECT_EQ(noon.pixelColor(on_panel), QColor(40, 120, 200));
    }
}

TEST_F(MapWidgetRatioTest, TheNightTintsWhatMovesAsItTintsTheCity) {
    // The city's own trips put cars on the roads.
    state->set_time_scale(4.0);
    for (int frame = 0; frame < 600 && world->traffic().vehicles().size() < 5; ++frame)
        world->advance(1.0 / 30.0);
    ASSERT_FALSE(world->traffic().vehicles().empty());
    const Vehicle* body = world->traffic().vehicles().front();
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        camera.setup(world->city().get_world_rect(), body->world_position, 1.6);
        state->game_minutes = 12 * 60;
        const QImage noon = render(ratio);
        state->game_minutes = 23 * 60;
        const QImage night = render(ratio);
        // The body's middle and a few pixels along it (the world stands still
        // between the two pictures).
        const QPointF middle(VIEW_W / 2.0, VIEW_H / 2.0);
        for (const QPointF off : {QPointF(0, 0), QPointF(2, 0), QPointF(-2, 0), QPointF(0, 1)}) {
            const QPoint p = at(middle + off, ratio);
            expect_tinted(night.pixelColor(p), noon.pixelColor(p), DayNight::NIGHT, "body");
        }
    }
}

TEST_F(MapWidgetRatioTest, TheNightTintsTheBuildToolsPreviewToo) {
    // A candidate stop beside the middle of the first road that takes one.
    StopCandidate candidate;
    for (const auto& edge : world->city().network().edges()) {
        const Vec2 a = edge->trimmed.front();
        const Vec2 b = edge->trimmed.back();
        candidate = world->network().stop_candidate(a.lerp(b, 0.5) +
                                                    Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0);
        if (candidate.ok) break;
    }
    ASSERT_TRUE(candidate.ok);
    world->network().show_stop_preview(candidate);
    const Vec2 sign = world->network().preview_stop()->sign_point;
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        camera.setup(world->city().get_world_rect(), sign, 1.6);
        state->game_minutes = 12 * 60;
        const QImage noon = render(ratio);
        state->game_minutes = 23 * 60;
        const QImage night = render(ratio);
        const QPointF middle(VIEW_W / 2.0, VIEW_H / 2.0);
        for (const QPointF off : {QPointF(0, 0), QPointF(1.5, 0), QPointF(0, -1.5)}) {
            const QPoint p = at(middle + off, ratio);
            expect_tinted(night.pixelColor(p), noon.pixelColor(p), DayNight::NIGHT, "preview");
        }
    }
}

TEST_F(MapWidgetRatioTest, TilesDrawnOffTheThreadHoldTheWholeRedrawsPicture) {
    state->money = 50'000'000;
    ASSERT_NE(build_bus_line(*world, 4, 2, [this] { world->advance(1.0 / 30.0); }), nullptr);
    for (int frame = 0; frame < 120; ++frame) world->advance(1.0 / 30.0);
    const Stop* first = world->network().stops().front().get();
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        camera.setup(world->city().get_world_rect(), first->sign_point, 1.3);
        map->set_whole_redraw(false);
        const QImage tiled = render(ratio);
        map->set_whole_redraw(true);
        const QImage whole = render(ratio);
        int differing = 0;
        for (int y = 0; y < tiled.height(); ++y)
            for (int x = 0; x < tiled.width(); ++x)
                differing += tiled.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(map->tiles().grid().scale(), 1.3 * ratio);
    }
}

}  // namespace
