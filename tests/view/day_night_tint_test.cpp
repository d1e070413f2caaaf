#include "view/day_night_tint.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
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

TEST_F(PaintTintTest, TintBecomesAnOpaqueColour) {
    const QColor c = tint_to_qcolor(DayNight::TWILIGHT);
    EXPECT_NEAR(c.redF(), 1.0, 1e-3);
    EXPECT_NEAR(c.greenF(), 0.86, 1e-3);
    EXPECT_NEAR(c.blueF(), 0.76, 1e-3);
    EXPECT_EQ(c.alpha(), 255);
}

}  // namespace
