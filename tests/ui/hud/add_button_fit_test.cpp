// The line sheet's button that adds spare vehicles names how many there are:
// with one or two digits, in both languages and on a screen of twice the
// pixel density, it shows its whole text and draws it inside its label.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "ui/hud/hud.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

constexpr int ICON_GAP = 8;  // between a kit button's icon and its text

class AddButtonFitTest : public FleetWindowFixture {
protected:
    void TearDown() override {
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    // Buys spare buses until there are `count`, a second garage taking the
    // ones the first has no room for.
    void have_spares(int count) {
        if (second == nullptr) second = built_depot({800.0, 262.0});
        while (network->spare_count(VehicleType::BUS) < count) {
            buy(network->purchase_problem(garage, "bus_solo").empty() ? garage : second);
        }
    }

    ElidedButton* add_button_of(TransitLine& line) {
        hud = std::make_unique<Hud>(*state);
        hud->resize(1280, 720);
        hud->show();
        hud->setup(*network);
        hud->show_line_info(network->shared_line(&line));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        return hud->findChild<ElidedButton*>("LineAddVehicles");
    }

    std::unique_ptr<Hud> hud;
    Depot* second = nullptr;
};

TEST_F(AddButtonFitTest, TheWholeTextShowsOnThisScreen) {
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    }
    TransitLine& line = add_line(VehicleType::BUS);
    for (const char* locale : {"en", "hu"}) {
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (int count : {1, 12}) {
            SCOPED_TRACE(::testing::Message() << locale << ", " << count << " spare, ratio "
                                              << qApp->devicePixelRatio());
            have_spares(count);
            ElidedButton* add = add_button_of(line);
            ASSERT_NE(add, nullptr);
            ASSERT_NE(add->full_text().indexOf(QString::number(count)), -1);
            EXPECT_EQ(add->text(), add->full_text()) << "cut to fit";
            const QMargins m = add->current_box().margins;
            const double room =
                add->width() - m.left() - m.right() - add->iconSize().width() - ICON_GAP;
            const double drawn = ElidedButton::painted_width(add->font(), add->text());
            EXPECT_LE(drawn, room);
            EXPECT_LE(drawn, add->line_rects()[0].width()) << "clipped by its label";
        }
    }
}

// The pixel density is the application's, fixed at its start: the test
// above runs again in a program of its own started at twice the density.
TEST(AddButtonFitAtTwiceTheDensity, TheWholeTextShowsThere) {
    if (qApp->devicePixelRatio() != 1.0) GTEST_SKIP() << "already the second run";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_SCALE_FACTOR", "2");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=AddButtonFitTest.TheWholeTextShowsOnThisScreen"});
    ASSERT_TRUE(run.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
