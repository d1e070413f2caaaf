#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdint>

#include "view/band_painter.h"
#include "view/city_viewport.h"
#include "view/map_draw_list.h"

namespace {

QImage pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto v = (static_cast<std::uint32_t>(x) * 2654435761u) ^
                           (static_cast<std::uint32_t>(y) * 40503u);
            row[x] = 0xff000000u | (v & 0xffffffu);
        }
    }
    return image;
}

// Paints tiles over its whole area through a band painter, as the map does.
class TiledView : public QWidget {
public:
    explicit TiledView(int helpers) : bands(helpers) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1300, 900);
    }
    BandPainter bands;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Rendered into a picture, the painter works at the picture's ratio.
        const double ratio = device_pixel_ratio_of(painter);
        painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
        MapDrawList steps;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                steps.image(QRectF(x * 512 - 40, y * 512 - 70, 512, 512), _tile);
        steps.multiply(QRect(100, 100, 600, 500), QColor(160, 170, 220));
        bands.play(painter, steps);
    }

private:
    QImage _tile = pattern(512, 512);
};

// The map is rendered into pictures at an offset and through a region (a
// window's backing store, a screenshot of part of it): the bands must land
// where one painter would and leave alone what lies outside the region.
TEST(BandPainterRenderTest, AWidgetRenderedAtAnOffsetThroughARegionLandsAsOnePainterPaints) {
    TiledView shared(2);
    TiledView alone(0);
    const QRegion region = QRegion(QRect(0, 0, 1300, 500)) + QRegion(QRect(200, 500, 900, 400));
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage with_bands(static_cast<int>(1400 * ratio), static_cast<int>(1000 * ratio),
                          QImage::Format_ARGB32_Premultiplied);
        with_bands.setDevicePixelRatio(ratio);
        with_bands.fill(Qt::white);
        QImage in_turn = with_bands.copy();
        shared.render(&with_bands, QPoint(37, 21), region);
        alone.render(&in_turn, QPoint(37, 21), region);
        EXPECT_GT(shared.bands.last_bands(), 1);
        EXPECT_TRUE(with_bands == in_turn);
        EXPECT_EQ(with_bands.pixel(10, 10), QColor(Qt::white).rgb());  // left of the offset
    }
}

}  // namespace
