// The raised look: its pixel-built picture, the process-wide cache and the
// nine-patch that keeps corners and raised edge sharp at any size.
#include "ui/kit/button_style_3d.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/kit/kit_button.h"

namespace {

// Reads the alpha through QImage::pixel, which gives an unpremultiplied colour whatever the
// format, so the result is plain cover from 0 (empty) to 255 (opaque).
int alpha_at(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

// Rows whose middle pixel shows only the shadow colour (dark, partly opaque).
bool is_shadow_row(const QImage& image, int y) {
    // Column width / 2 lies clear of the rounded corners, so the row is judged by its straight
    // middle. The alpha must be strictly between 0 and 255: an empty row and an opaque body row
    // both fail, however dark they are.
    const QRgb p = image.pixel(image.width() / 2, y);
    return qAlpha(p) > 0 && qAlpha(p) < 255 && qRed(p) < 20 && qBlue(p) < 30;
}

// The 32 by 37 picture is the smallest one the nine-patch needs: corners of 14 (radius 12 plus 2)
// on both sides and 4 pixels between them give 32, and the 5-pixel raised edge below makes the
// height 37.
TEST(ButtonStyle3DTest, IdlePictureHasBodyOverAShadowBelow) {
    const QImage image = ButtonStyle3D().picture();
    ASSERT_EQ(image.size(), QSize(32, 37));
    EXPECT_EQ(alpha_at(image, 0, 0), 0);
    // The body is opaque from the first row down to row 31; the shadow shows below it.
    EXPECT_EQ(alpha_at(image, 16, 0), 255);
    EXPECT_EQ(alpha_at(image, 16, 31), 255);
    for (int y = 32; y <= 36; ++y) EXPECT_TRUE(is_shadow_row(image, y)) << y;
    // Row 33 lies well inside the shadow band of rows 32 to 36, away from the softened edges, so
    // it shows the shadow's own alpha. The tolerance of 0.01 covers rounding to 8 bits.
    EXPECT_NEAR(alpha_at(image, 16, 33) / 255.0, 0.38, 0.01);
}

// The pressed body keeps its 32 rows but moves down by 4, from rows 0-31 to rows 4-35. The picture
// keeps its height, so one of the five shadow rows stays visible, and the button does not change
// size when it is pressed.
TEST(ButtonStyle3DTest, PressedBodySinksOntoItsShadow) {
    ButtonStyle3D pressed;
    pressed.pressed = true;
    const QImage image = pressed.picture();
    for (int y = 0; y < 4; ++y) EXPECT_EQ(alpha_at(image, 16, y), 0) << y;
    EXPECT_EQ(alpha_at(image, 16, 4), 255);
    EXPECT_EQ(alpha_at(image, 16, 35), 255);
    EXPECT_TRUE(is_shadow_row(image, 36));
}

// Only red is compared, down the middle column. Row 0 catches the highlight, row 3 is just under
// it, and row 30 is near the body's end, where the colour has to be within 6 of red 0x24.
TEST(ButtonStyle3DTest, BodyGetsDarkerDownwardUnderABrightTopEdge) {
    const QImage image = ButtonStyle3D().picture();
    const int top = qRed(image.pixel(16, 0));
    const int below_edge = qRed(image.pixel(16, 3));
    const int bottom = qRed(image.pixel(16, 30));
    EXPECT_GT(top, below_edge);     // the highlight
    EXPECT_GT(below_edge, bottom);  // the gradient
    EXPECT_NEAR(bottom, 0x24, 6);
}

TEST(ButtonStyle3DTest, EqualSettingsShareOnePictureAndAnyChangeMakesAnother) {
    // Colours no other test (or earlier repeat of this one) has drawn.
    static std::uint32_t run = 0;
    // The counter rises before it is added, so the first run uses 0x123401 and a repeat in the
    // same process uses 0x123402. With a fixed colour the pressed picture would already be cached
    // on a repeat, and the entry count would not grow.
    const RgbColor top = RgbColor::hex(0x123400 + ++run);
    const ButtonStyle3D a = ButtonStyle3D::colored(top, RgbColor::hex(0x654321));
    const ButtonStyle3D b = ButtonStyle3D::colored(top, RgbColor::hex(0x654321));
    // Addresses are compared, not pixels: picture() returns a reference, so two equal styles must
    // lead to the same cached image. The entry count is read only after this call, because the
    // call itself may add an entry.
    const QImage* first = &a.picture();
    const std::size_t entries = ButtonStyle3D::cache_size();
    EXPECT_EQ(&b.picture(), first);
    EXPECT_EQ(ButtonStyle3D::cache_size(), entries);

    ButtonStyle3D pressed = a;
    pressed.pressed = true;
    EXPECT_NE(&pressed.picture(), first);
    EXPECT_EQ(ButtonStyle3D::cache_size(), entries + 1);
}

// The text sinks with the body: 4 pixels move from the bottom margin to the top one. Both states
// add up to 21 (8 + 13 and 12 + 9), so a press leaves the button's height alone.
TEST(ButtonStyle3DTest, PressedMarginsMoveTheTextDownKeepingTheSum) {
    const ButtonStyle3D idle = ButtonStyle3D::colored({}, {});
    const ButtonStyle3D pressed = ButtonStyle3D::colored({}, {}, true);
    EXPECT_EQ(idle.margins, QMargins(16, 8, 16, 13));
    EXPECT_EQ(pressed.margins, QMargins(16, 12, 16, 9));
}

// Each bad value has its own way back into range: NaN depth and a negative radius become 0, while
// an alpha of 7 is cut to its upper limit of 1.
TEST(ButtonStyle3DTest, BrokenThemeValuesDrawAsZero) {
    ButtonStyle3D broken;
    broken.depth = std::numeric_limits<double>::quiet_NaN();
    broken.corner_radius = -4.0;
    broken.shadow_alpha = 7.0;
    const ButtonStyle3D clean = broken.sanitized();
    EXPECT_EQ(clean.depth, 0.0);
    EXPECT_EQ(clean.corner_radius, 0.0);
    EXPECT_EQ(clean.shadow_alpha, 1.0);
    // With radius and depth both 0 only the fixed parts are left: borders of 2 on each side and 4
    // pixels between, so 8 by 8. The picture is asked of the unsanitized style, so drawing must
    // clean the values itself.
    EXPECT_EQ(broken.picture().size(), QSize(8, 8));
    // Equal keys let the broken style and its cleaned copy share one cache entry.
    EXPECT_EQ(broken.cache_key(), clean.cache_key());
}

// Draws a style over a whole image of the given size. The image is cleared first because a new
// QImage holds undefined pixels, and the painter is ended before the image is returned, so none is
// still active on it.
QImage drawn(const ButtonStyle3D& style, QSize size) {
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    style.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return target;
}

TEST(ButtonStyle3DTest, LargeButtonKeepsExactCornersAndRaisedEdge) {
    const ButtonStyle3D style;
    // Brought to the format of the drawn target, so that partly transparent edge pixels go through
    // the same rounding on both sides and can be compared exactly.
    const QImage picture = style.picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage big = drawn(style, QSize(300, 60));
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            ASSERT_EQ(big.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
            // The right corner is matched from the right edge inward: x = 0 compares column 299
            // with column 31, and x = 13 compares column 286 with column 18.
            ASSERT_EQ(big.pixel(299 - x, y), picture.pixel(31 - x, y)) << x << "," << y;
        }
    }
    // The bottom border (radius, 2 and the 5-pixel edge) is copied whole.
    for (int y = 0; y < 19; ++y) ASSERT_EQ(big.pixel(5, 59 - y), picture.pixel(5, 36 - y)) << y;
}

TEST(ButtonStyle3DTest, BordersShrinkInProportionOnSmallTargets) {
    // The two axes shrink separately. A 14 wide target has half the 28 that left and right need,
    // so each becomes 7 while the height stays whole. A height of 11 is a third of 33, so 14 and
    // 19 become 4 and 6, rounded down. At 28 by 33 the borders just fit with no middle left.
    const struct {
        QSize target;
        QMargins expected;
    } cases[] = {
        {{300, 60}, {14, 14, 14, 19}}, {{28, 33}, {14, 14, 14, 19}}, {{14, 33}, {7, 14, 7, 19}},
        {{28, 11}, {14, 4, 14, 6}},    {{0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.width() << "x" << c.target.height());
        const QMargins fitted = ButtonStyle3D::fitted_borders(QMargins(14, 14, 14, 19), c.target);
        EXPECT_EQ(fitted, c.expected);
        // Opposite borders must never add up to more than the target, or the patches would
        // overlap.
        EXPECT_LE(fitted.left() + fitted.right(), std::max(c.target.width(), 0));
        EXPECT_LE(fitted.top() + fitted.bottom(), std::max(c.target.height(), 0));
    }
    // By the same rule a 12 by 10 target gets 6 on the left and right, 4 on top and 5 below, so
    // row 4 is all that is left of the middle. It still has to be painted.
    const QImage tiny = drawn(ButtonStyle3D(), QSize(12, 10));
    EXPECT_GT(qAlpha(tiny.pixel(6, 4)), 0);
}

TEST(ButtonStyle3DTest, CoverageHasAOnePixelEdge) {
    const QRectF r(0, 0, 32, 32);
    EXPECT_EQ(rounded_rect_coverage(16, 16, r, 12), 1.0);
    // The corner arc has its centre at (12, 12). The point (0.2, 0.2) is about 16.7 away from it,
    // well past the radius of 12, so it gets no cover although it lies inside the rectangle.
    EXPECT_EQ(rounded_rect_coverage(0.2, 0.2, r, 12), 0.0);
    // A point exactly on the outline counts as half covered, which is the middle of the one-pixel
    // ramp.
    EXPECT_NEAR(rounded_rect_coverage(16, 0.0, r, 12), 0.5, 1e-9);
}

}  // namespace

namespace {

TEST(ButtonStyle3DTest, PaintGivesFourStatesWithWhiteText) {
    const RgbColor top = RgbColor::hex(0xd4a017), bottom = RgbColor::hex(0x8a5a00);
    KitButton button("300");
    ButtonStyle3D::paint(&button, top, bottom);
    const ButtonLook& look = button.look();
    // The boxes are held by reference, so the table reads the button's own look, which must
    // outlive it. Hover lightens both colours; the two pressed states keep the lighter top but go
    // back to the plain bottom, and are alike whether or not the pointer is over the button.
    const struct {
        const char* state;
        const BoxStyle& box;
        RgbColor top, bottom;
        bool pressed;
    } cases[] = {
        {"idle", look.idle, top, bottom, false},
        {"hover", look.hover, top.lightened(0.12), bottom.lightened(0.08), false},
        {"pressed", look.pressed, top.lightened(0.12), bottom, true},
        {"hover pressed", look.hover_pressed, top.lightened(0.12), bottom, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The kind is asserted first because the raised_style values checked next matter only for
        // a raised box.
        ASSERT_EQ(c.box.kind, BoxStyle::Kind::RAISED);
        EXPECT_EQ(c.box.raised_style.top_color, c.top);
        EXPECT_EQ(c.box.raised_style.bottom_color, c.bottom);
        EXPECT_EQ(c.box.raised_style.pressed, c.pressed);
        EXPECT_EQ(c.box.margins, c.pressed ? QMargins(16, 12, 16, 9) : QMargins(16, 8, 16, 13));
    }
    for (RgbColor text :
         {look.text_idle, look.text_hover, look.text_pressed, look.text_hover_pressed}) {
        EXPECT_EQ(text, RgbColor::hex(0xffffff));
    }
    // Held down, the button shows its pressed picture.
    button.setDown(true);
    EXPECT_TRUE(button.current_box().raised_style.pressed);
}

}  // namespace
