#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "city/city_model.h"
#include "city/support/city_fixtures.h"
#include "city/support/shipped_city.h"
#include "view/city_geometry.h"
#include "view/city_painter.h"
#include "view/city_palette.h"
#include "view/city_viewport.h"
#include "view/district_highlight.h"
#include "view/road_markings.h"
#include "view/static_city_cache.h"

namespace {

class CityDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "view_tests";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
    }
};

// The whole world at one zoom, as the cache would draw it.
QImage render_world(const CityModel& city, const CityGeometry& geometry, double zoom) {
    const Vec2 size = city.map_size() * zoom;
    QImage image(int(std::ceil(size.x)), int(std::ceil(size.y)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(zoom, zoom);
    CityPainter::paint(painter, city, geometry, city.get_world_rect());
    return image;
}

TEST_F(CityDrawingTest, ShippedMapRenders) {
    const ShippedCity& shipped = shipped_city();
    ASSERT_TRUE(shipped.result.ok) << shipped.result.error;
    CityGeometry geometry;
    geometry.build(shipped.city);
    const char* dir = std::getenv("CITY_DRAWING_PNG_DIR");
    for (const double zoom : {0.45, 1.0, 2.0}) {
        const QImage image = render_world(shipped.city, geometry, zoom);
        ASSERT_FALSE(image.isNull());
        if (dir != nullptr) {
            const std::string path = std::string(dir) + "/city_" + std::to_string(int(zoom * 100)) + ".png";
            EXPECT_TRUE(image.save(QString::fromStdString(path)));
        }
    }
}

}  // namespace
