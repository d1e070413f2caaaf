/*
 * Drives a build tool's panel through its public calls and reads the result from its child
 * widgets. A test opens the panel for a tool, fills in information, an extra control, a confirm
 * button or progress, and checks what is hidden, enabled or written. Opening is also the reset: a
 * second open() has to clear what the last tool left. Buttons and progress share one place, so
 * showing either hides the other. The two signals are counted in the fixture.
 */
#include "ui/menu/build_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <limits>

#include "support/menu_test_support.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"

using namespace menu_test;

namespace {

class BuildPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&panel, &BuildPanel::confirm_pressed, [this] { ++confirms; });
        QObject::connect(&panel, &BuildPanel::close_pressed, [this] { ++closes; });
    }
    // Runs before the fields are destroyed, so pending deletions are dealt with while the panel
    // still exists.
    void TearDown() override { flush_deletes(); }

    BuildPanel panel;
    int confirms = 0;
    int closes = 0;
};

TEST_F(BuildPanelTest, HiddenUntilOpened) { EXPECT_TRUE(panel.isHidden()); }

TEST_F(BuildPanelTest, OpenStartsACleanPanelWithAnEmptyDisabledConfirm) {
    panel.open("bus", "New stop", "Tap a road", "build.stop");
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.title_label()->text(), "New stop");
    // isHidden() asks for the widget's own hidden state, whereas isVisible() would also depend on
    // its parents being shown.
    EXPECT_FALSE(panel.hint_label()->isHidden());
    EXPECT_EQ(panel.help_button()->current_anchor(), "build.stop");
    EXPECT_FALSE(panel.buttons_row()->isHidden());
    EXPECT_TRUE(panel.confirm_button()->text().isEmpty());
    EXPECT_FALSE(panel.confirm_button()->isEnabled());
    EXPECT_TRUE(panel.info_label()->isHidden());
    EXPECT_TRUE(panel.extra_box()->isHidden());
    EXPECT_FALSE(panel.is_showing_progress());

    panel.set_info("Cost: 100");
    EXPECT_FALSE(panel.info_label()->isHidden());
    panel.set_info("");
    EXPECT_TRUE(panel.info_label()->isHidden());
}

TEST_F(BuildPanelTest, ReopeningForgetsTheLastToolsContents) {
    // Fills everything the panel can hold, so that the second open() has something to clear in
    // each place checked below.
    panel.open("tram", "Track", "", "build.track");
    panel.set_extra(new QWidget());
    panel.set_info("Plan");
    panel.set_confirm("Build", true);
    panel.show_progress(0.5, "Building");

    panel.open("bus", "Stop", "Hint");
    // Without a fourth argument the help anchor falls back to "build" and doesn't keep
    // "build.track".
    EXPECT_EQ(panel.help_button()->current_anchor(), "build");
    EXPECT_EQ(panel.extra(), nullptr);
    EXPECT_TRUE(panel.extra_box()->isHidden());
    EXPECT_TRUE(panel.info_label()->isHidden());
    EXPECT_FALSE(panel.confirm_button()->isEnabled());
    EXPECT_FALSE(panel.is_showing_progress());
    EXPECT_FALSE(panel.buttons_row()->isHidden());
}

TEST_F(BuildPanelTest, AnEmptyHintIsHidden) {
    panel.open("wire", "Track", "");
    EXPECT_TRUE(panel.hint_label()->isHidden());
}

TEST_F(BuildPanelTest, SetExtraReplacesAndDiscardsTheOldControl) {
    panel.open("infra", "Track", "");
    // A QPointer turns null when its widget is destroyed, which tells a deleted control from one
    // merely taken out of the panel.
    QPointer<QWidget> first = new QWidget();
    panel.set_extra(first);
    EXPECT_FALSE(panel.extra_box()->isHidden());
    // Being a child of the box, the control belongs to the panel from here on.
    EXPECT_EQ(first->parentWidget(), panel.extra_box());

    QPointer<QWidget> second = new QWidget();
    panel.set_extra(second);
    flush_deletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(panel.extra(), second.data());

    panel.set_extra(nullptr);
    flush_deletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(panel.extra_box()->isHidden());
}

TEST_F(BuildPanelTest, ProgressTakesThePlaceOfTheButtons) {
    panel.open("bus", "Stop", "");
    panel.set_confirm("Build: 10 Ft", true);
    panel.show_progress(0.25, "2 hours left");
    EXPECT_TRUE(panel.is_showing_progress());
    EXPECT_TRUE(panel.buttons_row()->isHidden());  // cancel and confirm both
    EXPECT_FALSE(panel.progress_label()->isHidden());
    EXPECT_EQ(panel.progress_label()->text(), "2 hours left");
    EXPECT_DOUBLE_EQ(panel.progress_bar()->fraction(), 0.25);
    EXPECT_FALSE(panel.progress_bar()->done());

    // The third argument marks the work as done; the full fraction alone is not what this checks.
    panel.show_progress(1.0, "Done", true);
    EXPECT_TRUE(panel.progress_bar()->done());

    panel.hide_progress();
    EXPECT_FALSE(panel.is_showing_progress());
    EXPECT_TRUE(panel.progress_label()->isHidden());
    EXPECT_FALSE(panel.buttons_row()->isHidden());

    panel.show_progress(0.5, "Building");
    // Setting the confirm while progress is showing brings the buttons back, with no
    // hide_progress() call in between.
    panel.set_confirm("Build: 20 Ft", false);
    EXPECT_FALSE(panel.buttons_row()->isHidden());
    EXPECT_EQ(panel.confirm_button()->text(), "Build: 20 Ft");
    EXPECT_FALSE(panel.confirm_button()->isEnabled());
}

TEST_F(BuildPanelTest, ProgressFractionIsHeldWithinTheBar) {
    ProgressStrip& bar = *panel.progress_bar();
    // NaN needs a case of its own: its comparisons are all false, so a plain clamp would hand it
    // on unchanged. It must read as 0.
    const std::pair<double, double> cases[] = {
        {-0.5, 0.0}, {1.7, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.4, 0.4}};
    for (const auto& [given, shown] : cases) {
        bar.set_progress(given, false);
        EXPECT_DOUBLE_EQ(bar.fraction(), shown) << given;
    }
}

// A title and a hint that wrap keep every line: the panel grows for them.
TEST_F(BuildPanelTest, WrappedTitleAndHintKeepAllTheirLines) {
    panel.open("route", "A title long enough to wrap in the panel",
               "A hint that runs over three lines of the panel at the least, since it is "
               "written out at great length for the sake of the test.",
               "build.route");
    flush_deletes();
    for (const QLabel* label : {panel.title_label(), panel.hint_label()}) {
        // A precondition: text on one line would prove nothing. At a font height of 16 the bound
        // is 24, which one line doesn't pass and two lines do.
        ASSERT_GT(label->heightForWidth(label->width()), label->fontMetrics().height() * 3 / 2)
            << "the text does not wrap";
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->text().toStdString();
    }
}

TEST_F(BuildPanelTest, BothCrossesCloseAndTheConfirmConfirms) {
    panel.open("bus", "Stop", "");
    panel.set_confirm("Build", true);
    panel.close_button()->click();
    panel.cancel_button()->click();
    // The close and cancel buttons raise the same signal, one count each.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(confirms, 0);
    panel.confirm_button()->click();
    EXPECT_EQ(confirms, 1);

    // A disabled confirm cannot be pressed.
    panel.set_confirm("Build", false);
    panel.confirm_button()->click();
    EXPECT_EQ(confirms, 1);
}

}  // namespace
