// The satisfaction window: the overall figure, the scored parts with their
// weights, the signed adjustments and their bars, and the weekly chart.
#include "ui/windows/satisfaction_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <set>

#include "transit/transit_network.h"
#include "ui/kit/info_label.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/score_bar.h"
#include "ui/windows/support/management_window_fixture.h"

namespace {

using window_test::named;
using window_test::text_color;
using window_test::text_of;

// An en dash, the sign the window shows in place of a figure it does not have.
const std::string DASH = "\u2013";

// Finds a part by its id. The function returns a reference, so the fatal assertions, which need a
// void function, cannot be used. An unknown id is recorded as a failure and the first part is
// returned just to keep the reference valid.
const SatisfactionPanel::Part& part(std::string_view id) {
    for (const auto& p : SatisfactionPanel::PARTS) {
        if (p.id == id) return p;
    }
    ADD_FAILURE() << "no part " << id;
    return SatisfactionPanel::PARTS.front();
}

// Breakdown of a network that has served stops. Only the condition and stops adjustments vary
// between tests; the three scores and the comfort of 0.04 are fixed, and the expected values in
// the tables below rely on them. Condition is a positive amount here although the window shows it
// as a deduction.
SatisfactionBreakdown served(double condition, double stops = 0.0) {
    SatisfactionBreakdown data;
    data.empty = false;
    data.wait = 0.6;
    data.crowding = 0.9;
    data.price = 0.3;
    data.stops = stops;
    data.comfort = 0.04;
    data.condition = condition;
    return data;
}

class SatisfactionWindowTest : public ManagementWindowFixture {
protected:
    void SetUp() override {
        ManagementWindowFixture::SetUp();
        // Built after the base set-up, which provides the state and network the panel is given.
        window = std::make_unique<SatisfactionPanel>(*state, *network);
    }
    void TearDown() override {
        // The panel goes before the base takes down the state and network it was built on.
        window.reset();
        ManagementWindowFixture::TearDown();
    }

    std::unique_ptr<SatisfactionPanel> window;
};

TEST_F(SatisfactionWindowTest, WithoutServedStopsEverythingShowsADash) {
    // A negative figure means there is no satisfaction to show yet. It must turn into a dash in
    // the hint colour, not into a percentage or a mood colour.
    state->satisfaction = -1.0;
    window->refresh();
    EXPECT_EQ(named<InfoLabel>(*window, "total")->info(), trf("SAT_TOTAL", DASH));
    EXPECT_EQ(text_color(named<QLabel>(*window, "total")), to_qcolor(UiColors::HINT));
    for (const auto& p : SatisfactionPanel::PARTS) {
        // The widgets of a row are found by the part's id plus a suffix, such as "wait_value" and
        // "wait_bar". Renaming an id therefore renames its widgets too.
        const std::string id(p.id);
        EXPECT_EQ(text_of(named<QLabel>(*window, (id + "_value").c_str())), DASH) << id;
        EXPECT_DOUBLE_EQ(named<ScoreBar>(*window, (id + "_bar").c_str())->score(), 0.0) << id;
    }
}

// For these parts the bar is the score itself and its colour follows the mood scale. The text
// pairs the rounded percentage with the weight: a wait of 0.6 reads as 60 with weight 50. The
// three weights add up to 100.
TEST_F(SatisfactionWindowTest, ScoredPartsShowTheirWeight) {
    const SatisfactionBreakdown data = served(0.0);
    struct Case {
        const char* id;
        double score;
        int weight;
    };
    for (const Case c :
         {Case{"wait", 0.6, 50}, Case{"crowding", 0.9, 30}, Case{"price", 0.3, 20}}) {
        const auto view = SatisfactionPanel::row_view(part(c.id), data);
        EXPECT_DOUBLE_EQ(view.bar, c.score) << c.id;
        EXPECT_EQ(view.tint, UiColors::mood_color(c.score)) << c.id;
        EXPECT_EQ(view.value, trf("SAT_SCORE", std::llround(c.score * 100), c.weight)) << c.id;
    }
}

// An adjustment's bar is its amount divided by 0.15, capped at full. So 0.06 fills 0.4 of the bar,
// while 0.2 would give 1.33 and stops at 1. Condition is subtracted and red; stops and comfort are
// added and green. An amount that rounds to zero reads "+0%" even for condition, yet 0.0004 still
// leaves a sliver of bar. The minus is the typographic sign U+2212, not a hyphen.
TEST_F(SatisfactionWindowTest, AdjustmentsCarryTheirSignAndFillAtFifteenPercent) {
    struct Case {
        const char* id;
        double amount;
        std::string value;
        double bar;
        RgbColor tint;
    };
    const Case cases[] = {
        {"condition", 0.0, "+0%", 0.0, UiColors::RED},
        {"condition", 0.0004, "+0%", 0.0004 / 0.15, UiColors::RED},
        {"condition", 0.06, "\u22126%", 0.4, UiColors::RED},
        {"stops", 0.2, "+20%", 1.0, UiColors::GREEN},
        {"stops", 0.15, "+15%", 1.0, UiColors::GREEN},
        {"comfort", 0.04, "+4%", 0.04 / 0.15, UiColors::GREEN},
    };
    for (const Case& c : cases) {
        // Puts the amount into the field the case names and leaves the other at zero. Comfort is
        // not passed on: its case works because served() already sets the same 0.04. The ids are
        // compared as std::string so that the text counts and not the pointer.
        SatisfactionBreakdown data = served(c.id == std::string("condition") ? c.amount : 0.0,
                                            c.id == std::string("stops") ? c.amount : 0.0);
        const auto view = SatisfactionPanel::row_view(part(c.id), data);
        EXPECT_EQ(view.value, c.value) << c.id << " " << c.amount;
        EXPECT_NEAR(view.bar, c.bar, 1e-9) << c.id << " " << c.amount;
        EXPECT_EQ(view.tint, c.tint) << c.id;
    }
}

TEST_F(SatisfactionWindowTest, TheTotalFollowsTheGameFigure) {
    // The text is rounded to 83%, but the colour is taken from the exact 0.834.
    state->satisfaction = 0.834;
    window->refresh();
    EXPECT_EQ(named<InfoLabel>(*window, "total")->info(), trf("SAT_TOTAL", "83%"));
    EXPECT_EQ(text_color(named<QLabel>(*window, "total")), to_qcolor(UiColors::mood_color(0.834)));
}

TEST_F(SatisfactionWindowTest, TheRowsShowTheNetworksBreakdown) {
    Stop* a = built_stop({300.0, 310.0});
    Stop* b = built_stop({900.0, 310.0});
    ASSERT_TRUE(a && b);
    ASSERT_NE(network->create_line({a, b}, VehicleType::BUS), nullptr);
    run(2.0);
    // Read after the simulation has run and just before the refresh. No time passes in between, so
    // the window has to arrive at the same numbers.
    const SatisfactionBreakdown data = network->satisfaction_breakdown();
    window->refresh();
    for (const auto& p : SatisfactionPanel::PARTS) {
        const std::string id(p.id);
        const auto expected = SatisfactionPanel::row_view(p, data);
        EXPECT_EQ(text_of(named<QLabel>(*window, (id + "_value").c_str())), expected.value) << id;
        EXPECT_DOUBLE_EQ(named<ScoreBar>(*window, (id + "_bar").c_str())->score(), expected.bar);
    }
}

TEST_F(SatisfactionWindowTest, TheChartIsEmptyBeforeTheFirstWeek) {
    state->satisfaction_weeks.clear();
    window->refresh();
    auto* chart = named<LineChart>(*window, "chart");
    EXPECT_TRUE(chart->labels.empty());
    EXPECT_TRUE(chart->layout_for(QSizeF(600, 170)).empty);
    EXPECT_EQ(chart->empty_text, tr("CHART_EMPTY"));

    // Each entry is a day and its figure. The chart pointer from above stays in use, so the
    // refresh has to refill the same widget.
    state->satisfaction_weeks = {{7, 0.7}, {14, 0.65}};
    window->refresh();
    EXPECT_EQ(chart->labels, (std::vector<std::string>{finance_view::day_label(*state, 7),
                                                       finance_view::day_label(*state, 14)}));
    ASSERT_EQ(chart->series.size(), 1u);
    EXPECT_EQ(chart->series[0].values, (std::vector<double>{0.7, 0.65}));
    EXPECT_EQ(chart->series[0].color, UiColors::GREEN);
    // Captions are whole percents: 65.5 is rounded up.
    EXPECT_EQ(chart->format(0.655), "66%");
    EXPECT_EQ(window->current_help_anchor(), "passengers.satisfaction");
}

// The first weeks sit close together: every grid line still has its own
// caption, and a lone first week shows as a point.
TEST_F(SatisfactionWindowTest, CloseWeeksGiveDistinctCaptionsAndALoneWeekShows) {
    auto* chart = named<LineChart>(*window, "chart");
    // Cases where whole-percent captions could collide. 0.631 and 0.634 both read 63%, so an axis
    // fitted tightly around them would repeat that caption on several grid lines. The single
    // values have no spread at all, and 0.995 and 0.0 sit at the ends of the scale.
    const std::vector<std::vector<SatisfactionWeek>> firsts = {
        {{7, 0.63}}, {{7, 0.631}, {14, 0.634}}, {{7, 0.995}}, {{7, 0.0}}};
    for (const auto& weeks : firsts) {
        state->satisfaction_weeks = weeks;
        window->refresh();
        const ChartLayout layout = chart->layout_for(QSizeF(600, 170));
        ASSERT_FALSE(layout.empty);
        std::vector<std::string> captions;
        for (double v : chart->grid_values(layout)) captions.push_back(chart->format(v));
        const std::set<std::string> distinct(captions.begin(), captions.end());
        // A set drops duplicates, so equal sizes mean that no caption occurs twice.
        EXPECT_EQ(distinct.size(), captions.size()) << captions.front() << ".." << captions.back();
        for (const SatisfactionWeek& week : weeks) {
            // Strictly inside the axis, so no point lies on the frame. For the week at 0.0 the
            // lower bound therefore has to be below zero.
            EXPECT_GT(week.value, layout.low);
            EXPECT_LT(week.value, layout.high);
        }
    }
    state->satisfaction_weeks = {{7, 0.63}};
    window->refresh();
    // One value has no neighbour to draw a line to. It would be invisible unless its index, 0, is
    // reported as a lone point.
    EXPECT_EQ(LineChart::lone_points(chart->series[0], 1), std::vector<int>{0});
}

}  // namespace
