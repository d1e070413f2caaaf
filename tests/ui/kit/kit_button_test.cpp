// Two-line kit buttons: a main line over a smaller second one, sized to hold
// both whatever the icon's place, and both lines painted inside the button.
#include "ui/kit/kit_button.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "support/kit_test_support.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace {

const QString FIRST = "100,000 money";
const QString SECOND = "+20% bonus on the first tier";

// Builds the button in place, because a QObject can be neither copied nor moved and so cannot be
// returned from a helper as a named object.
struct Made {
    KitButton button;
    explicit Made(KitButton::IconPlace place, bool icon) {
        button.set_pixel_size(17);
        button.set_icon_place(place);
        if (icon) {
            // A glyph stands in for a picture, so these tests need no icon file. The 22-pixel icon
            // size is the number that the size checks add.
            button.set_fallback_glyph("G");
            button.setIconSize(QSize(22, 22));
        }
        button.set_lines(FIRST, SECOND);
    }
};

class TwoLineButtonTest : public ::testing::Test {
protected:
    const kit_test::BuildAssets assets;

    // The helpers measure with the button's own fonts, apart from its layout code, so the expected
    // sizes do not come from the code under test.
    static int first_height(const KitButton& b) { return QFontMetrics(b.font()).height(); }
    static int second_height(const KitButton& b) {
        return QFontMetrics(b.second_line_font()).height();
    }
    static int second_width(const KitButton& b) {
        return QFontMetrics(b.second_line_font()).horizontalAdvance(SECOND);
    }
};

TEST_F(TwoLineButtonTest, TheSecondLineIsSmallerThanTheFirst) {
    Made made(KitButton::IconPlace::LEFT, false);
    EXPECT_LT(made.button.second_line_font().pixelSize(), made.button.font().pixelSize());
    // The smaller font has a floor of 8 pixels, which keeps it readable on buttons with small
    // text.
    EXPECT_GE(made.button.second_line_font().pixelSize(), 8);
    EXPECT_EQ(made.button.text(), FIRST);
    EXPECT_EQ(made.button.second_line(), SECOND);
}

// An icon above adds its 22 pixels to the height, and one on the left adds them to the width. The
// checks are lower bounds, so the gaps between icon and lines may change without breaking them.
TEST_F(TwoLineButtonTest, TheSizeHoldsBothLinesWhereverTheIconSits) {
    struct Case {
        KitButton::IconPlace place;
        bool icon;
    };
    for (const Case c :
         {Case{KitButton::IconPlace::LEFT, false}, Case{KitButton::IconPlace::LEFT, true},
          Case{KitButton::IconPlace::ABOVE, true}}) {
        Made made(c.place, c.icon);
        const KitButton& b = made.button;
        const QMargins m = b.look().idle.margins;
        const QSize hint = b.sizeHint();
        const int icon_above = c.place == KitButton::IconPlace::ABOVE ? 22 : 0;
        const int icon_beside = c.icon && c.place == KitButton::IconPlace::LEFT ? 22 : 0;
        EXPECT_GE(hint.height(),
                  first_height(b) + second_height(b) + icon_above + m.top() + m.bottom())
            << int(c.place) << c.icon;
        // The second line is the wider here, so it sets the width.
        EXPECT_GE(hint.width(), second_width(b) + icon_beside + m.left() + m.right())
            << int(c.place) << c.icon;
    }
}

// Two buttons with the same font and first line are compared. The second is first seen to grow
// with its extra line, then has to return to exactly the one-line size, with no gap or stored
// height left behind.
TEST_F(TwoLineButtonTest, AnEmptySecondLineLeavesAOneLineButton) {
    KitButton one;
    one.set_pixel_size(17);
    one.setText(FIRST);
    KitButton two;
    two.set_pixel_size(17);
    two.set_lines(FIRST, SECOND);
    EXPECT_GT(two.sizeHint().height(), one.sizeHint().height());
    two.set_lines(FIRST, "");
    EXPECT_EQ(two.sizeHint(), one.sizeHint());
    EXPECT_TRUE(two.line_rects()[1].isEmpty());
}

TEST_F(TwoLineButtonTest, AtItsSizeBothLinesLieInsideTheButtonOneUnderTheOther) {
    Made made(KitButton::IconPlace::LEFT, true);
    KitButton& b = made.button;
    // The size hint is the tightest case: if the lines fit inside the margins here, a larger
    // button has room as well.
    b.resize(b.sizeHint());
    const QRect inside = b.rect().marginsRemoved(b.look().idle.margins);
    const auto [first, second] = b.line_rects();
    EXPECT_TRUE(inside.contains(first)) << first.y() << " " << first.height();
    EXPECT_TRUE(inside.contains(second)) << second.y() << " " << second.height();
    // QRect::bottom() is the last row inside the rectangle. A first line at y = 10 with height 20
    // has bottom 29, so the second may start at row 30 at the earliest.
    EXPECT_GE(second.top(), first.bottom() + 1);
    EXPECT_GE(first.height(), first_height(b));
    EXPECT_GE(second.height(), second_height(b));
    EXPECT_GE(second.width(), second_width(b));
}

// Not a picture comparison: only that text ink lands where each line belongs.
TEST_F(TwoLineButtonTest, BothLinesArePainted) {
    Made made(KitButton::IconPlace::LEFT, false);
    KitButton& b = made.button;
    // A changed copy of the look is put back on the button. Pure red text stands out from the
    // button's own background, so the pixel count below sees only letters.
    ButtonLook look = b.look();
    look.set_text_color(RgbColor::hex(0xff0000));
    b.set_look(look);
    b.resize(b.sizeHint());
    QImage image(b.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    b.render(&image);
    // Counts clearly red pixels only; the blended ones at the letters' edges fall outside the
    // limits. Both bounds are inclusive, as QRect's right() and bottom() are the last pixels
    // inside.
    const auto ink_in = [&image](const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90) ++ink;
            }
        }
        return ink;
    };
    const auto [first, second] = b.line_rects();
    // More than 20 pixels is a low bar that any real line of text passes, whatever the font, while
    // a missing line leaves none.
    EXPECT_GT(ink_in(first), 20);
    EXPECT_GT(ink_in(second), 20);
}

// Light ink of the picture: every pixel's brightness weighted by its cover.
double icon_ink(const KitButton& b) {
    // Cleared to transparent, so that only what the button paints can add to the sum.
    QImage image(b.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The button alone, without the window colour a widget is rendered on.
    const_cast<KitButton&>(b).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    double ink = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // An opaque white pixel adds 1, a half-covered white one about 0.5 and a black one 0.
            // ARGB32 is not premultiplied, so the cover is counted only once.
            ink += qAlpha(p) / 255.0 * qGray(p) / 255.0;
        }
    return ink;
}

// On the dark panels a white icon is the whole button when it has no
// background (the help window's Back): switched off, it must look off.
TEST(KitButtonIcon, ADisabledIconIsDrawnFainter) {
    // Declared before the button, so it is there when the icon is looked up and is destroyed after
    // the button.
    const kit_test::BuildAssets assets;
    KitButton b;
    b.set_look(KitTheme::bare_look());
    b.setIcon(KitIcons::icon("back"));
    b.setIconSize(QSize(28, 28));
    // A fixed size makes both renderings cover the same area, so their sums can be compared
    // directly.
    b.setFixedSize(56, 48);
    // A missing icon would draw nothing, and the test would then fail further down with a less
    // clear reason.
    ASSERT_FALSE(b.icon().isNull());
    const double on = icon_ink(b);
    b.setEnabled(false);
    const double off = icon_ink(b);
    EXPECT_GT(on, 20.0) << "the icon is drawn";
    // Without this check an icon that vanished when disabled would pass the last one, since 0 is
    // also below the limit.
    EXPECT_GT(off, 0.0) << "still there, only fainter";
    // The limit is relative to the enabled picture: with a sum of 100 when enabled, the disabled
    // one must stay under 60.
    EXPECT_LT(off, on * 0.6);
}

}  // namespace
