// The button that cuts its text to the width it is given: it cuts only what
// does not fit, fits again when its font changes after the text was set (a
// parent's font arriving late), and asks for the width its whole text needs.
#include "ui/windows/fleet_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <cmath>

#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/support/kit_test_support.h"

namespace {

class ElidedButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.setFont(KitFonts::font(KitTheme::TEXT_FONT, 17));
        button.set_full_text("Add (12 spare)");
        // A hidden widget hears of its new size only once shown.
        button.show();
    }
    // The text's room in a button `width` wide, as the button lays it out.
    double room(int width) const {
        const QMargins m = button.current_box().margins;
        return width - m.left() - m.right();
    }

    const kit_test::BuildAssets assets;
    ElidedButton button;
};

TEST_F(ElidedButtonTest, CutsOnlyWhatDoesNotFit) {
    const double whole = ElidedButton::painted_width(button.font(), button.full_text());
    const QMargins m = button.current_box().margins;
    const int exact = static_cast<int>(std::ceil(whole)) + m.left() + m.right();
    const struct {
        int width;
        bool whole;
    } cases[] = {{exact + 40, true}, {exact, true}, {exact - 1, false}, {60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        button.resize(c.width, 52);
        EXPECT_EQ(button.text() == button.full_text(), c.whole) << button.text().toStdString();
        EXPECT_LE(ElidedButton::painted_width(button.font(), button.text()), room(c.width));
    }
}

TEST_F(ElidedButtonTest, AFontChangedAfterTheTextFitsItAgain) {
    button.resize(220, 52);
    ASSERT_EQ(button.text(), button.full_text());
    QFont big = button.font();
    big.setPixelSize(28);
    button.setFont(big);
    EXPECT_NE(button.text(), button.full_text()) << "the bigger text runs past the button";
    EXPECT_LE(ElidedButton::painted_width(big, button.text()), room(220));
    QFont small = big;
    small.setPixelSize(15);
    button.setFont(small);
    EXPECT_EQ(button.text(), button.full_text());
}

TEST_F(ElidedButtonTest, AsksForTheWidthOfItsWholeText) {
    button.resize(80, 52);
    ASSERT_NE(button.text(), button.full_text());
    const QSize wish = button.sizeHint();
    button.resize(wish);
    EXPECT_EQ(button.text(), button.full_text());
}

}  // namespace
