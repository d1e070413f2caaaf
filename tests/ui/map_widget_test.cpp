// The game window's map on the offscreen platform: it shows the live city at
// several zoom levels by day and by night. The pictures go to a temporary
// folder for a developer to look at; the test checks what can be measured.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/game_state.h"
#include "core/profile.h"
#include "ui/map_widget.h"
#include "world/support/world_builders.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>

namespace {

double mean_brightness(const QImage& image) {
    const QImage small = image.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) sum += qGray(small.pixel(x, y));
    return sum / (small.width() * small.height());
}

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

class MapWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / "map_widget_test";
        std::filesystem::create_directories(folder);
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
        widget = std::make_unique<MapWidget>(*state, TEST_SOURCE_ASSET_DIR);
        widget->set_running(false);
        widget->resize(1280, 720);
    }
    QImage shot(const std::string& name) {
        QImage image = widget->grab().toImage();
        const QString dir = QDir::tempPath() + "/quelmora_shots";
        QDir().mkpath(dir);
        image.save(dir + "/" + QString::fromStdString(name) + ".png");
        return image;
    }

    std::filesystem::path folder;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<MapWidget> widget;
};

}  // namespace

TEST_F(MapWidgetTest, ShowsTheLiveCityByDayAndNight) {
    ASSERT_TRUE(widget->load_error().empty()) << widget->load_error();
    // Into the morning rush, so the roads carry cars.
    for (int frame = 0; frame < 240; ++frame) widget->advance_frame(1.0 / 60.0);
    EXPECT_GT(widget->world().traffic().vehicle_count(), 0u);

    const double zooms[] = {MapCamera::MIN_ZOOM, 0.9, MapCamera::MAX_ZOOM};
    for (double zoom : zooms) {
        widget->camera().setup(widget->world().city().get_world_rect(), Vec2{1300, 800}, zoom);
        state->game_minutes = 12 * 60;  // noon of the first day
        const QImage noon = shot("noon_zoom_" + std::to_string(zoom));
        state->game_minutes = 23 * 60;
        const QImage night = shot("night_zoom_" + std::to_string(zoom));
        ASSERT_EQ(noon.size(), QSize(1280, 720));
        EXPECT_GT(distinct_colours(noon), 40) << "a city has more than a few colours";
        EXPECT_LT(mean_brightness(night), mean_brightness(noon) * 0.8);
    }
}

TEST_F(MapWidgetTest, DragPansAndWheelZooms) {
    widget->camera().setup(widget->world().city().get_world_rect(), Vec2{1300, 800}, 1.0);
    const Vec2 before = widget->camera().position();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 300), QPointF(600, 300), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 250), QPointF(500, 250), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 250), QPointF(500, 250),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &press);
    QApplication::sendEvent(widget.get(), &move);
    QApplication::sendEvent(widget.get(), &release);
    EXPECT_NEAR(widget->camera().position().x, before.x + 100.0, 1e-6);
    EXPECT_NEAR(widget->camera().position().y, before.y + 50.0, 1e-6);

    QWheelEvent wheel(QPointF(640, 360), QPointF(640, 360), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    EXPECT_GT(widget->camera().zoom(), 1.0);
}

TEST_F(MapWidgetTest, ShowsABusLineAtWork) {
    ASSERT_TRUE(widget->load_error().empty()) << widget->load_error();
    World& world = widget->world();
    state->money = 50'000'000;
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(world, 5, 3, [this] { widget->advance_frame(1.0 / 30.0); });
    ASSERT_NE(line, nullptr);
    for (int frame = 0; frame < 900; ++frame) widget->advance_frame(1.0 / 30.0);
    std::size_t running = 0;
    for (const auto& bus : world.network().buses) running += bus->status == Bus::RUNNING ? 1 : 0;
    EXPECT_GT(running, 0u);

    widget->bubbles()->show_line(line);
    const Stop* first = line->stops.front().stop.lock().get();
    ASSERT_NE(first, nullptr);
    state->game_minutes = std::floor(state->game_minutes / 1440.0) * 1440.0 + 12 * 60;
    for (double zoom : {0.9, MapCamera::MAX_ZOOM}) {
        widget->camera().setup(world.city().get_world_rect(), first->sign_point, zoom);
        const QImage image = shot("bus_line_zoom_" + std::to_string(zoom));
        ASSERT_EQ(image.size(), QSize(1280, 720));
        // The line's colour shows up on screen.
        const QColor colour(static_cast<int>((line->color >> 16) & 0xff), static_cast<int>((line->color >> 8) & 0xff),
                            static_cast<int>(line->color & 0xff));
        int line_pixels = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) < 60)
                    ++line_pixels;
            }
        EXPECT_GT(line_pixels, 50) << "zoom " << zoom;
    }
}
