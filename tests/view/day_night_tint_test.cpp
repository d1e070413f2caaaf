#include "view/day_night_tint.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void expect_color(TintColor actual, TintColor expected, double eps = 1e-9) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
}

double at(int hour, int minute, int day = 0) { return day * 1440.0 + hour * 60.0 + minute; }

TEST(DayNightTest, ColourOfTheKeyHours) {
    struct Case {
        double minutes;
        TintColor expected;
    };
    const Case cases[] = {
        {at(12, 0), DayNight::DAY},      {at(6, 0), DayNight::TWILIGHT},
        {at(19, 0), DayNight::TWILIGHT}, {at(2, 0), DayNight::NIGHT},
        {at(0, 0), DayNight::NIGHT},     {at(4, 30), DayNight::NIGHT},
        {at(7, 30), DayNight::DAY},      {at(17, 30), DayNight::DAY},
        {at(20, 30), DayNight::NIGHT},   {at(23, 59), DayNight::NIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        expect_color(DayNight::color_at(c.minutes), c.expected);
    }
}

TEST(DayNightTest, DawnAndDuskMixLinearly) {
    expect_color(DayNight::color_at(at(5, 15)), {0.81, 0.765, 0.805});
    // Half-way from twilight to day on the way into the evening runs backward.
    expect_color(DayNight::color_at(at(18, 15)), {1.0, 0.93, 0.88});
    expect_color(DayNight::color_at(at(6, 45)), {1.0, 0.93, 0.88});
    expect_color(DayNight::color_at(at(19, 45)), {0.81, 0.765, 0.805});
}

TEST(DayNightTest, EveryDayHasTheSameLight) {
    for (int day : {1, 37, 3650}) {
        SCOPED_TRACE(day);
        expect_color(DayNight::color_at(at(5, 15, day)), DayNight::color_at(at(5, 15)), 1e-7);
        expect_color(DayNight::color_at(at(12, 0, day)), DayNight::DAY);
    }
    // A clock before its epoch counts back from midnight: -45 minutes is 23:15.
    expect_color(DayNight::color_at(-45.0), DayNight::NIGHT);
    expect_color(DayNight::color_at(-at(18, 45)), DayNight::color_at(at(5, 15)));
}

TEST(DayNightTest, ClockThatIsNotANumberGivesDaylight) {
    expect_color(DayNight::color_at(std::numeric_limits<double>::quiet_NaN()), DayNight::DAY);
    expect_color(DayNight::color_at(std::numeric_limits<double>::infinity()), DayNight::DAY);
}

class PaintTintTest : public ::testing::Test {
protected:
};

TEST_F(PaintTintTest, MultipliesTheWorldsDevicePixelsOnly) {
    // The area counts device pixels whatever the painter's own transform and
    // its pixel ratio: the world's picture lies in device pixels, and at a
    // ratio of 2 an area scaled twice would leave part of the world by day.
    struct Case {
        const char* what;
        double ratio;
        double camera_scale;
    };
    for (const Case c : {Case{"a camera transform", 1.0, 3.0}, Case{"ratio 2", 2.0, 1.0},
                         Case{"ratio 1.5", 1.5, 1.0}}) {
        SCOPED_TRACE(c.what);
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(QColor(200, 100, 50));
        {
            QPainter painter(&image);
            painter.scale(c.camera_scale, c.camera_scale);
            paint_tint(painter, QRect(0, 0, 20, 20), DayNight::NIGHT);
        }
        for (const int x : {0, 5, 19}) {
            const QColor inside = image.pixelColor(x, 10);
            EXPECT_NEAR(inside.red(), 200 * 0.62, 1.5) << x;
            EXPECT_NEAR(inside.green(), 100 * 0.67, 1.5) << x;
            EXPECT_NEAR(inside.blue(), 50 * 0.85, 1.5) << x;
            EXPECT_EQ(inside.alpha(), 255);
        }
        // The part beyond the world area (where the panels sit) keeps its colour.
        for (const int x : {20, 30, 39})
            EXPECT_EQ(image.pixelColor(x, 10), QColor(200, 100, 50)) << x;
    }
}

TEST(TintLevelsTest, WholeMultipliersOfTheTint) {
    const TintLevels night = TintLevels::of(DayNight::NIGHT);
    EXPECT_EQ(night, (TintLevels{159, 172, 218}));  // 0.62, 0.67 and 0.85 of 256
    EXPECT_TRUE(TintLevels::of(DayNight::DAY).is_identity());
    EXPECT_FALSE(night.is_identity());
    EXPECT_EQ(night.distance_to(TintLevels::of(DayNight::TWILIGHT)), 97);
    // Out of range and not a number: held to 0 .. 256, a lost channel left as it is.
    EXPECT_EQ(TintLevels::of({-1.0, 2.0, std::numeric_limits<double>::quiet_NaN()}),
              (TintLevels{0, 256, 256}));
    // A colour: each channel within one step of its product, alpha kept.
    const std::uint32_t tinted = night.applied_to(0x80c86432u);
    EXPECT_EQ(tinted >> 24, 0x80u);
    EXPECT_NEAR(double((tinted >> 16) & 0xff), 200 * 0.62, 1.0);
    EXPECT_NEAR(double((tinted >> 8) & 0xff), 100 * 0.67, 1.0);
    EXPECT_NEAR(double(tinted & 0xff), 50 * 0.85, 1.0);
    EXPECT_EQ(TintLevels{}.applied_to(0xff123456u), 0xff123456u);
    EXPECT_EQ(night.applied_to(0xffffffffu) & 0xffffffu, (159u * 255u + 128u) / 256u << 16 |
                                                             (172u * 255u + 128u) / 256u << 8 |
                                                             (218u * 255u + 128u) / 256u);
}

TEST(TintLevelsTest, ApplyTintMultipliesEveryPixelAsTheMultiplyModeDoes) {
    // A picture of every shade, tinted in place and by Qt's multiply: at most
    // one step apart, whatever the format; alpha and the premultiplied
    // colours' share of it kept.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage shades(256, 3, format);
        for (int x = 0; x < 256; ++x) {
            shades.setPixel(x, 0, qRgb(x, 255 - x, (x * 7) % 256));
            shades.setPixel(x, 1, qRgb(255, x, 0));
            shades.setPixel(x, 2,
                            format == QImage::Format_RGB32 ? qRgb(x, x, x)
                                                           : qPremultiply(qRgba(x, 90, 200, x)));
        }
        QImage ours = shades.copy();
        apply_tint(ours, TintLevels::of(DayNight::NIGHT));
        QImage qts = shades.copy();
        {
            QPainter painter(&qts);
            paint_tint(painter, qts.rect(), DayNight::NIGHT);
        }
        for (int y = 0; y < shades.height(); ++y)
            for (int x = 0; x < shades.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = shades.pixel(x, y);
                EXPECT_EQ(qAlpha(a), qAlpha(b));
                EXPECT_NEAR(qRed(a), qRed(b) * 0.62, 1.0) << x << "," << y;
                EXPECT_NEAR(qGreen(a), qGreen(b) * 0.67, 1.0) << x << "," << y;
                EXPECT_NEAR(qBlue(a), qBlue(b) * 0.85, 1.0) << x << "," << y;
                if (y < 2) {
                    const QRgb q = qts.pixel(x, y);
                    EXPECT_LE(std::abs(qRed(a) - qRed(q)), 1);
                    EXPECT_LE(std::abs(qGreen(a) - qGreen(q)), 1);
                    EXPECT_LE(std::abs(qBlue(a) - qBlue(q)), 1);
                }
            }
    }
    // By day, and on a picture of another depth, nothing changes.
    QImage day(8, 8, QImage::Format_RGB32);
    day.fill(QColor(10, 20, 30));
    const qint64 key = day.cacheKey();
    apply_tint(day, TintLevels{});
    EXPECT_EQ(day.cacheKey(), key);
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    apply_tint(grey, TintLevels::of(DayNight::NIGHT));
    EXPECT_EQ(grey.pixelColor(3, 3), QColor(200, 200, 200));
}

TEST_F(PaintTintTest, TintBecomesAnOpaqueColour) {
    const QColor c = tint_to_qcolor(DayNight::TWILIGHT);
    EXPECT_NEAR(c.redF(), 1.0, 1e-3);
    EXPECT_NEAR(c.greenF(), 0.86, 1e-3);
    EXPECT_NEAR(c.blueF(), 0.76, 1e-3);
    EXPECT_EQ(c.alpha(), 255);
}

}  // namespace
