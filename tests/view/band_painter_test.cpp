/*
 * Checks that a frame painted in several bands ends up with the same pixels as one painter playing
 * the same MapDrawList step by step. Pictures are compared exactly, with no tolerance, because a
 * seam or a rounding difference between bands may be a single pixel wide. last_bands() tells which
 * way a frame was painted: more than 1 when it was shared out, 1 when the steps were played in
 * turn. The tests check it beside the pixels, since equal pictures alone would not show which path
 * ran.
 */
#include "view/band_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdint>

#include "view/map_draw_list.h"

namespace {

// A picture whose every pixel differs from its neighbours, so a copy or a
// stretch off by a pixel anywhere shows.
QImage pattern(int w, int h, std::uint32_t seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The products wrap around in 32 bits, which unsigned arithmetic allows. The shift
            // folds high bits into the low ones, and the last line keeps 24 colour bits under an
            // opaque alpha.
            std::uint32_t v = (static_cast<std::uint32_t>(x) * 73856093u) ^
                              (static_cast<std::uint32_t>(y) * 19349663u) ^ seed;
            v ^= v >> 13;
            row[x] = 0xff000000u | (v & 0xffffffu);
        }
    }
    return image;
}

// The steps of a frame: ground beyond the world, tiles copied and cut by the
// edges, a stretched picture under a clip, a picture stretched on its own,
// and the night over part of it.
struct Frame {
    QImage tile_a = pattern(512, 512, 1);
    QImage tile_b = pattern(512, 512, 2);
    QImage old = pattern(300, 200, 3);
    MapDrawList steps;

    Frame() {
        steps.fill(QRect(0, 0, 1400, 40), QColor(0x20, 0x30, 0x40));
        // The first tile starts 100 pixels left of the picture and ends at 412, where the second
        // begins. The third runs from 924 to 1436, past the right edge of a 1400 wide picture.
        steps.image(QRectF(-100, 40, 512, 512), tile_a);
        steps.image(QRectF(412, 40, 512, 512), tile_b);
        steps.image(QRectF(924, 300, 512, 512), tile_a);
        // The stretched picture has fractional sides and would reach down to 1285.3, but the clip
        // ends it at x = 700 and y = 852. The next picture starts at that same x, so a clip off by
        // one pixel shows.
        steps.image(QRectF(0, 552, 1100.5, 733.3), old, QRect(0, 552, 700, 300));
        steps.image(QRectF(700, 552, 450, 300), old);
        steps.multiply(QRect(200, 100, 900, 700), QColor(158, 171, 217));
    }
};

QImage played_in_turn(const MapDrawList& steps, QSize size, double ratio = 1.0) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // This scale undoes the picture's device pixel ratio, so the steps are counted in device
    // pixels at any ratio.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    steps.play(painter);
    return image;
}

TEST(BandPainterTest, BandsPaintWhatOnePainterPaints) {
    const Frame frame;
    BandPainter bands(2);
    // Device pixels at ratio 1 and 2, a painter half a pixel off, and one
    // counting view pixels on a picture of ratio 2 (the vehicles' painter).
    struct Case {
        double ratio;
        QTransform transform;
    };
    const Case cases[] = {{1.0, {}},
                          {2.0, QTransform::fromScale(0.5, 0.5)},
                          {1.0, QTransform::fromTranslate(0.5, 0.25)},
                          {2.0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.transform.dx());
        QImage one(1400, 1000, QImage::Format_ARGB32_Premultiplied);
        one.setDevicePixelRatio(c.ratio);
        one.fill(Qt::white);
        QImage shared = one.copy();
        {
            // Each painter lives in its own block, so it has finished before the pictures are
            // compared.
            QPainter painter(&one);
            painter.setWorldTransform(c.transform);
            frame.steps.play(painter);
        }
        {
            QPainter painter(&shared);
            painter.setWorldTransform(c.transform);
            bands.play(painter, frame.steps);
        }
        // Without this check the test would also pass if the steps had simply been played in turn.
        EXPECT_GT(bands.last_bands(), 1);
        EXPECT_TRUE(shared == one);
    }
}

TEST(BandPainterTest, PaintersItCannotReachIntoGetTheStepsInTurn) {
    const Frame frame;
    BandPainter bands(2);
    const QImage reference = played_in_turn(frame.steps, {1400, 1000});
    struct Case {
        const char* name;
        QImage::Format format;
        QTransform transform;
        bool clip;
    };
    const Case cases[] = {
        {"16-bit picture", QImage::Format_RGB16, {}, false},
        {"turned painter", QImage::Format_ARGB32_Premultiplied, QTransform().rotate(3.0), false},
        {"painter's own clip", QImage::Format_ARGB32_Premultiplied, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(1400, 1000, c.format);
        image.fill(Qt::white);
        QImage expected = image;
        for (QImage* target : {&expected, &image}) {
            // Both pictures get the same painter setup, so the only difference left is who plays
            // the steps.
            QPainter painter(target);
            painter.setWorldTransform(c.transform);
            if (c.clip) painter.setClipRect(QRect(100, 100, 800, 600));
            if (target == &expected) {
                frame.steps.play(painter);
            } else {
                bands.play(painter, frame.steps);
            }
        }
        EXPECT_EQ(bands.last_bands(), 1);
        EXPECT_TRUE(image == expected);
    }
    // A pixmap of the raster platform is a picture in memory like any other.
    QPixmap pixmap(1400, 1000);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        bands.play(painter, frame.steps);
    }
    // QImage's comparison also looks at the format, so the pixmap's picture is converted to that
    // of the reference first.
    EXPECT_TRUE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == reference);
}

TEST(BandPainterTest, ASmallAreaOrNoHelperPlaysInTurn) {
    MapDrawList steps;
    const QImage tile = pattern(256, 256, 4);
    steps.image(QRectF(10, 10, 256, 256), tile);
    BandPainter bands(2);
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    // The one tile covers 256 x 256 pixels, too little to share out even with helpers. The picture
    // is never filled or compared; only the band count matters.
    bands.play(painter, steps);
    EXPECT_EQ(bands.last_bands(), 1);

    const Frame frame;
    // The frame is large enough for bands, so the missing helpers alone decide here.
    BandPainter alone(0);
    QImage large(1400, 1000, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::white);
    {
        QPainter on_large(&large);
        alone.play(on_large, frame.steps);
    }
    EXPECT_EQ(alone.last_bands(), 1);
    EXPECT_TRUE(large == played_in_turn(frame.steps, {1400, 1000}));
}

}  // namespace
