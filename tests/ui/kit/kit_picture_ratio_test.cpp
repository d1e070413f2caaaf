// Kit buttons and panels keep their finished look as a picture. Painted into
// a frame of another ratio than their screen's (a phone-sized snapshot), the
// picture must be made at that frame's ratio: the same pixels as drawing the
// box straight into the frame, not a stretched copy of a screen-sized one.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "ui/kit/box_style.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"

namespace {

constexpr QSize WIDGET_SIZE(90, 40);
constexpr QRgb BACKDROP = 0xff305070;

QImage blank_frame(qreal ratio) {
    QImage frame((QSizeF(WIDGET_SIZE) * ratio).toSize(), QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    frame.fill(BACKDROP);
    return frame;
}

QImage rendered(QWidget& widget, qreal ratio) {
    QImage frame = blank_frame(ratio);
    widget.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    return frame;
}

QImage drawn_straight(const BoxStyle& box, qreal ratio) {
    QImage frame = blank_frame(ratio);
    QPainter painter(&frame);
    box.draw(painter, QRectF(QPointF(), QSizeF(WIDGET_SIZE)));
    return frame;
}

// Largest difference of any channel of any pixel; compositing a picture
// first may round a step apart from drawing straight.
int largest_difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

BoxStyle round_box(RgbColor color) {
    BoxStyle box = BoxStyle::flat(color, 13.0, 4);
    box.border_width = 1.5;
    box.border_color = RgbColor::hex(0xffffff, 0.8);
    return box;
}

constexpr int TOLERANCE = 2;
constexpr qreal RATIOS[] = {2.0, 1.0, 3.0, 2.0};

TEST(KitPictureRatioTest, PanelMatchesBoxDrawnAtEachFramesRatio) {
    const BoxStyle box = round_box(RgbColor::hex(0xf5c542, 0.85));
    KitPanel panel(box);
    panel.resize(WIDGET_SIZE);
    for (const qreal ratio : RATIOS) {
        SCOPED_TRACE(ratio);
        EXPECT_LE(largest_difference(rendered(panel, ratio), drawn_straight(box, ratio)),
                  TOLERANCE);
    }
}

TEST(KitPictureRatioTest, PanelPictureFollowsANewBox) {
    KitPanel panel(round_box(RgbColor::hex(0xf5c542)));
    panel.resize(WIDGET_SIZE);
    rendered(panel, 2.0);
    const BoxStyle other = round_box(RgbColor::hex(0x2e7d32, 0.7));
    panel.set_box(other);
    EXPECT_LE(largest_difference(rendered(panel, 2.0), drawn_straight(other, 2.0)), TOLERANCE);
}

TEST(KitPictureRatioTest, ButtonMatchesItsBoxAtEachRatioAndState) {
    ButtonLook look;
    look.idle = round_box(RgbColor::hex(0x1565c0, 0.9));
    look.disabled = round_box(RgbColor::hex(0x9e9e9e, 0.6));
    KitButton button;
    button.set_look(look);
    button.resize(WIDGET_SIZE);
    for (const bool enabled : {true, false, true}) {
        button.setEnabled(enabled);
        const BoxStyle& box = enabled ? look.idle : look.disabled;
        for (const qreal ratio : RATIOS) {
            SCOPED_TRACE(testing::Message() << "enabled " << enabled << " ratio " << ratio);
            EXPECT_LE(largest_difference(rendered(button, ratio), drawn_straight(box, ratio)),
                      TOLERANCE);
        }
    }
}

// A button painted once and then changed must show what a button made with
// the change from the start shows.
TEST(KitPictureRatioTest, ButtonPictureFollowsTextFontAndState) {
    struct Change {
        const char* name;
        void (*apply)(KitButton&);
    };
    const Change changes[] = {
        {"text", [](KitButton& b) { b.setText("Pause"); }},
        {"second line", [](KitButton& b) { b.set_lines("Go", "+20%"); }},
        {"font", [](KitButton& b) { b.set_pixel_size(19); }},
        {"disabled", [](KitButton& b) { b.setEnabled(false); }},
        {"checked",
         [](KitButton& b) {
             b.setCheckable(true);
             b.setChecked(true);
         }},
    };
    const auto made = [](KitButton& b) {
        b.set_pixel_size(13);
        b.setText("Go");
        b.resize(WIDGET_SIZE);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        KitButton painted_before;
        made(painted_before);
        const QImage before = rendered(painted_before, 2.0);
        change.apply(painted_before);
        painted_before.resize(WIDGET_SIZE);
        KitButton fresh;
        made(fresh);
        change.apply(fresh);
        fresh.resize(WIDGET_SIZE);
        const QImage after = rendered(painted_before, 2.0);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, rendered(fresh, 2.0));
    }
}

}  // namespace
