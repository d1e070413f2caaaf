// The stop sheet's chart of passengers by month: its value axis reads in
// round counts whatever the busiest month carried.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "transit/stop.h"
#include "ui/hud/hud.h"
#include "ui/kit/line_chart.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

// Opens the stop sheet over a one-line network and compares the captions on its chart's grid with
// lists worked out by hand. Each case rewrites the history of the same stop, then builds a new HUD
// to read it. The chart is found by its object name, and its grid is asked for at the size it has
// on screen.
class StopChartTest : public FleetWindowFixture {
protected:
    void TearDown() override {
        // The HUD works on the base fixture's state, so it goes first.
        hud.reset();
        FleetWindowFixture::TearDown();
    }

    std::unique_ptr<Hud> hud;
};

TEST_F(StopChartTest, TheAxisIsCaptionedInRoundCounts) {
    add_line(VehicleType::BUS);
    const std::shared_ptr<Stop> stop = network->stops().front();
    ASSERT_NE(stop, nullptr);
    const struct {
        std::vector<std::int64_t> months;
        std::int64_t now;
        std::vector<std::string> captions;
    } cases[] = {
        {{12, 28}, 20, {"0", "10", "20", "30", "40"}},
        {{140, 610, 95}, 300, {"0", "200", "400", "600", "800"}},
        {{}, 2, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // The cases share one stop: a month of 610 left behind would spoil the last axis, which
        // ends at 3.
        stop->passenger_history.clear();
        for (std::size_t i = 0; i < c.months.size(); ++i)
            stop->passenger_history.push_back(
                {2027, static_cast<std::int64_t>(i + 1), c.months[i]});
        // The running month counts too: with no history, its 2 passengers alone give the axis 0 to
        // 3.
        stop->month_passengers = c.now;
        hud = std::make_unique<Hud>(*state);
        hud->resize(1280, 720);
        hud->show();
        hud->setup(*network);
        hud->show_stop_info(stop);
        QApplication::processEvents();
        auto* chart = hud->findChild<LineChart*>("StopChart");
        ASSERT_NE(chart, nullptr);
        const ChartLayout layout = chart->layout_for(QSizeF(chart->width(), chart->height()));
        std::vector<std::string> captions;
        for (double v : chart->grid_values(layout)) captions.push_back(chart->format(v));
        EXPECT_EQ(captions, c.captions);
    }
}

}  // namespace
