// A tinted icon keeps the whole shape of the icon in the tint's colour, on a
// plain screen and on one of two device pixels to the point alike.
#include "ui/kit/kit_icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "support/kit_test_support.h"
#include "support/scoped_file_roots.h"

namespace {

// The box of the pixels that are not see-through.
QRect shape_of(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    return box;
}

class KitIconsTest : public ::testing::Test {
protected:
    void SetUp() override { roots.set_asset_root(kit_test::build_asset_dir()); }
    const test_support::ScopedFileRoots roots;
};

TEST_F(KitIconsTest, ATintedIconCoversTheIconsOwnShapeAtEveryPixelRatio) {
    const QColor tint(230, 40, 40);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QSize size(26, 26);
        const QImage plain = KitIcons::icon("staff")
                                 .pixmap(size, ratio)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(plain.isNull());
        const QImage tinted = KitIcons::tinted("staff", tint, size, ratio)
                                  .pixmap(size, ratio)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(tinted.size(), plain.size());
        EXPECT_EQ(shape_of(tinted), shape_of(plain));
        int solid = 0;
        for (int y = 0; y < tinted.height(); ++y)
            for (int x = 0; x < tinted.width(); ++x)
                if (qAlpha(tinted.pixel(x, y)) == 255) {
                    ++solid;
                    EXPECT_EQ(QColor(tinted.pixel(x, y)).rgb(), tint.rgb()) << x << "," << y;
                }
        EXPECT_GT(solid, 0);
    }
}

TEST_F(KitIconsTest, AnIconWithoutAFileTintsToNothing) {
    EXPECT_TRUE(KitIcons::tinted("no_such_icon", Qt::red, QSize(26, 26), 2.0).isNull());
}

}  // namespace
