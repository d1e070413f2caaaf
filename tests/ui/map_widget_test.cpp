// The game window's map on the offscreen platform: it shows the live city it
// is handed at several zoom levels by day and by night. The pictures go to
// TEST_SHOT_DIR, when set, for a developer to look at; the test checks what
// can be measured.
#include "ui/map_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <memory>

#include "core/game_state.h"
#include "core/profile.h"
#include "support/temp_folder.h"
#include "world/support/world_builders.h"

namespace {

// Averages the grey values, 0 to 255, of a 64 by 36 reduction: 2304 samples whatever the size of
// the picture. The conversion makes pixel() read one fixed format.
double mean_brightness(const QImage& image) {
    const QImage small = image.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) sum += qGray(small.pixel(x, y));
    return sum / (small.width() * small.height());
}

// Counts colours in a 128 by 72 reduction. scaled() picks existing pixels by default and blends
// none, so the reduction adds no colours of its own. The search through what was seen is linear,
// which stays affordable with at most 9216 samples.
int distinct_colours(const QImage& image) {
    const QImage small = image.scaled(128, 72).convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> seen;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb c = small.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
    return static_cast<int>(seen.size());
}

// Holds one loaded city and an unshown map widget over it. The fields are declared in the order
// they are built, and C++ destroys them in reverse, so the widget goes before the bubbles, camera
// and world it was given.
class MapWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = std::make_unique<Profile>(folder.path());
        state = std::make_unique<GameState>(*profile);
        world = std::make_unique<World>(*state, TEST_SOURCE_ASSET_DIR);
        const CityLoadResult loaded = world->setup(7);
        // A failed load ends SetUp here, and googletest then skips the test body, so no test meets
        // the still null bubbles and widget.
        ASSERT_TRUE(loaded.ok) << loaded.error;
        camera.setup(world->city().get_world_rect(), world->city().camera_start(), 0.9);
        bubbles = std::make_unique<VehicleBubbles>(world->network());
        widget = std::make_unique<MapWidget>(*world, camera, *bubbles);
        widget->resize(1280, 720);
    }
    // One frame of the game: the world, then the map's own animation.
    void advance_frame(double seconds) {
        world->advance(seconds);
        widget->advance_frame(seconds);
    }
    QImage shot(const std::string& name) {
        widget->finish_drawing(1.0);  // the tiles of a view just moved to, drawn and waited for
        // grab() paints the widget at once although it was never shown. The name becomes the file
        // name, as in noon_zoom_0.900000.png.
        QImage image = widget->grab().toImage();
        const QString dir = QString::fromStdString(test_support::shot_folder().string());
        image.save(dir + "/" + QString::fromStdString(name) + ".png");
        return image;
    }

    test_support::TempFolder folder{"map_widget_test"};
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<World> world;
    MapCamera camera;
    std::unique_ptr<VehicleBubbles> bubbles;
    std::unique_ptr<MapWidget> widget;
};

}  // namespace

TEST_F(MapWidgetTest, ShowsTheLiveCityByDayAndNight) {
    // Into the morning rush, so the roads carry cars.
    for (int frame = 0; frame < 240; ++frame) advance_frame(1.0 / 60.0);
    EXPECT_GT(world->traffic().vehicle_count(), 0u);

    const double zooms[] = {MapCamera::MIN_ZOOM, 0.9, MapCamera::MAX_ZOOM};
    for (double zoom : zooms) {
        camera.setup(world->city().get_world_rect(), Vec2{1300, 800}, zoom);
        state->game_minutes = 12 * 60;  // noon of the first day
        const QImage noon = shot("noon_zoom_" + std::to_string(zoom));
        // Only the clock moves between the two pictures. The world isn't advanced, so the traffic
        // stands where it stood at noon and the light is what differs.
        state->game_minutes = 23 * 60;
        const QImage night = shot("night_zoom_" + std::to_string(zoom));
        ASSERT_EQ(noon.size(), QSize(1280, 720));
        EXPECT_GT(distinct_colours(noon), 40) << "a city has more than a few colours";
        // With a noon mean of 150, the night must stay below 120.
        EXPECT_LT(mean_brightness(night), mean_brightness(noon) * 0.8);
    }
}

TEST_F(MapWidgetTest, ShowsABusLineAtWork) {
    World& world = *this->world;
    state->money = 50'000'000;
    state->set_time_scale(4.0);
    // The callback runs whole frames, map animation included, while the helper waits for its
    // building work.
    TransitLine* line = build_bus_line(world, 5, 3, [this] { advance_frame(1.0 / 30.0); });
    ASSERT_NE(line, nullptr);
    for (int frame = 0; frame < 900; ++frame) advance_frame(1.0 / 30.0);
    std::size_t running = 0;
    for (const auto& bus : world.network().buses()) running += bus->status == Bus::RUNNING ? 1 : 0;
    EXPECT_GT(running, 0u);

    bubbles->show_line(line);
    // The temporary shared_ptr is gone after this line, so the raw pointer holds only while the
    // city still owns the stop.
    const Stop* first = line->stops.front().stop.lock().get();
    ASSERT_NE(first, nullptr);
    // Noon of the current day, so that no night tint shifts the line's colour: minute 2000 is in
    // day 1, giving 1440 + 720 = 2160.
    state->game_minutes = std::floor(state->game_minutes / 1440.0) * 1440.0 + 12 * 60;
    for (double zoom : {0.9, MapCamera::MAX_ZOOM}) {
        camera.setup(world.city().get_world_rect(), first->sign_point, zoom);
        const QImage image = shot("bus_line_zoom_" + std::to_string(zoom));
        ASSERT_EQ(image.size(), QSize(1280, 720));
        // The line's colour shows up on screen.
        const QColor colour(static_cast<int>((line->color >> 16) & 0xff),
                            static_cast<int>((line->color >> 8) & 0xff),
                            static_cast<int>(line->color & 0xff));
        int line_pixels = 0;
        // Looks at every second pixel both ways, a quarter of the picture.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                // The three channel differences are summed, which leaves room for smoothed edges:
                // 20 + 20 + 15 = 55 counts as the line's colour, 60 no longer does.
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    60)
                    ++line_pixels;
            }
        EXPECT_GT(line_pixels, 50) << "zoom " << zoom;
    }
}
