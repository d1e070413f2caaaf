// The chart's layout (value range, plot area, columns, captions, dashes), its
// tap selection, and that odd data and sizes draw without harm.
#include "ui/kit/line_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/kit_test_support.h"

namespace {

// NaN and the infinities stand for missing values: the chart must leave them out of its range and
// its lines.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Captions counted from 1, so labels(3) gives "1", "2", "3" and labels(0) gives an empty list.
std::vector<std::string> labels(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(i + 1));
    return out;
}

ChartSeries line(std::vector<double> values) {
    ChartSeries s;
    s.values = std::move(values);
    return s;
}

// Starts from line() and switches only the drawing mode, so both kinds of series carry their
// values the same way.
ChartSeries bars(std::vector<double> values) {
    ChartSeries s = line(std::move(values));
    s.bars = true;
    return s;
}

// A chart of one line and where its value axis runs.
struct RangeCase {
    const char* name;
    std::vector<double> values;
    bool from_zero, symmetric;
    // The expected ends of the value axis, margins included.
    double low, high;
};

// Sets both flags on each call, gives one label per value and lays the chart out at a fixed 400 x
// 200. Options the test set beforehand, such as label_step, stay in force.
ChartLayout range_layout(LineChart& chart, const RangeCase& c) {
    chart.from_zero = c.from_zero;
    chart.symmetric = c.symmetric;
    chart.set_data(labels(static_cast<int>(c.values.size())), {line(c.values)});
    return chart.layout_for(QSizeF(400, 200));
}

// The expected margin is 12 % of the spread: 10 to 20 gains 1.2 at each end. From zero, only the
// far end moves, so 20 becomes 22.4. A symmetric chart mirrors first: -20 to 20 spreads over 40,
// so each end gains 4.8. Equal values have no spread and open by 2 % of the value, 0.1 for 5,
// while all zeros get 0 to 1.
TEST(LineChartTest, ValueRange) {
    const RangeCase cases[] = {
        {"spread", {10, 20}, false, false, 10 - 1.2, 20 + 1.2},
        {"all equal stays open", {5, 5, 5}, false, false, 5 - 0.1, 5 + 0.1},
        {"from zero starts at zero", {10, 20}, true, false, 0.0, 22.4},
        {"from zero below zero", {-10, -20}, true, false, -22.4, 0.0},
        {"symmetric", {-5, 20}, true, true, -24.8, 24.8},
        {"all zero from zero is open", {0, 0}, true, false, 0.0, 1.0},
        {"gaps and infinities skipped", {NaN, 4, INF, 6, -INF}, false, false, 4 - 0.24, 6 + 0.24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChart chart;
        const ChartLayout l = range_layout(chart, c);
        // An empty layout has no meaningful range, so the test stops here before it compares one.
        ASSERT_FALSE(l.empty);
        EXPECT_NEAR(l.low, c.low, 1e-9);
        EXPECT_NEAR(l.high, c.high, 1e-9);
        // Needs high to lie above low; a range of zero height would have nothing to scale by.
        EXPECT_TRUE(std::isfinite(l.value_y(0.0)));
    }
}

// With a caption unit, a narrow range grows to whole units from a multiple
// of it; a wide one and a chart without a unit keep the plain margins.
TEST(LineChartTest, ACaptionUnitWidensANarrowRangeToWholeUnits) {
    // For 63 the plain margins give 61.74 to 64.26. Three gaps of 1 from 61 would end at 64, too
    // low, so the axis takes three gaps of 2, from 60 to 66. The symmetric case has four gaps, so
    // 0.3 gives -2 to 2.
    const RangeCase cases[] = {
        {"one value", {63}, false, false, 60, 66},
        {"close values", {63.1, 63.4}, false, false, 60, 66},
        {"wide range untouched", {10, 20}, false, false, 10 - 1.2, 20 + 1.2},
        {"from zero stays at zero", {0.2}, true, false, 0, 3},
        {"symmetric stays symmetric", {0.3}, false, true, -2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChart chart;
        chart.label_step = 1.0;
        const ChartLayout l = range_layout(chart, c);
        EXPECT_NEAR(l.low, c.low, 1e-9);
        EXPECT_NEAR(l.high, c.high, 1e-9);
        const std::vector<double> grid = chart.grid_values(l);
        // Neighbouring captions must differ as text and not only as numbers: two grid values that
        // format alike would print the same caption twice. It starts at 1 because each value is
        // compared with the one before.
        for (std::size_t i = 1; i < grid.size(); ++i)
            EXPECT_NE(chart.format(grid[i]), chart.format(grid[i - 1])) << grid[i];
    }
    LineChart plain;
    plain.set_data(labels(1), {line({63})});
    const ChartLayout l = plain.layout_for(QSizeF(400, 200));
    // Without a label step, 63 keeps its 2 % on either side, a range of 2.52.
    EXPECT_NEAR(l.high - l.low, 2 * 0.02 * 63, 1e-9);
}

// A chart of counts captions its axis on round steps: the range grows to 3
// to 5 steps of 1, 2 or 5 times a power of ten, from zero where it keeps to
// zero, and whole counts never get a caption between two whole numbers.
TEST(LineChartTest, RoundStepsCaptionCountsOnRoundNumbers) {
    // The margin is added before the step is chosen. 28 becomes 31.36: steps of 5 would need seven
    // and steps of 20 only two, so it takes four steps of 10, up to 40. 100 becomes 112, where
    // steps of 20 would need six, so it takes three of 50. A single passenger gets steps of 1,
    // since the label step rules out halves.
    const struct {
        const char* name;
        std::vector<double> values;
        bool from_zero;
        std::vector<double> grid;
    } cases[] = {
        {"passengers to 28", {12, 28}, true, {0, 10, 20, 30, 40}},
        {"to 100", {40, 100}, true, {0, 50, 100, 150}},
        {"to 5", {5}, true, {0, 2, 4, 6}},
        {"one passenger", {1}, true, {0, 1, 2, 3}},
        {"no passengers", {0, 0}, true, {0, 1, 2, 3}},
        {"thousands", {1234, 4321}, true, {0, 1000, 2000, 3000, 4000, 5000}},
        {"away from zero", {63, 67}, false, {60, 62, 64, 66, 68, 70}},
        {"below zero", {-7, -28}, true, {-40, -30, -20, -10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChart chart;
        chart.round_steps = true;
        chart.label_step = 1.0;
        chart.from_zero = c.from_zero;
        chart.set_data(labels(static_cast<int>(c.values.size())), {bars(c.values)});
        const ChartLayout l = chart.layout_for(QSizeF(300, 150));
        ASSERT_FALSE(l.empty);
        const std::vector<double> grid = chart.grid_values(l);
        // Must stop the test on a mismatch, because the loop below indexes the expected grid by
        // the actual one's size.
        ASSERT_EQ(grid.size(), c.grid.size()) << l.low << " to " << l.high;
        for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_NEAR(grid[i], c.grid[i], 1e-9) << i;
        // Rounding the axis may only widen it: each value still has to lie between its ends.
        for (double v : c.values) {
            EXPECT_GE(v, l.low);
            EXPECT_LE(v, l.high);
        }
    }
}

// The charts that set no round steps keep their scale as it was: a
// symmetric chart too, whatever it asks for.
TEST(LineChartTest, RoundStepsLeaveOtherChartsAsTheyWere) {
    LineChart plain;
    plain.from_zero = true;
    plain.set_data(labels(2), {bars({12, 28})});
    ChartLayout l = plain.layout_for(QSizeF(300, 150));
    // The same data that round steps take up to 40 ends at 31.36 here, with four grid lines.
    EXPECT_NEAR(l.high, 28 * 1.12, 1e-9);
    EXPECT_EQ(plain.grid_values(l).size(), 4u);
    LineChart symmetric;
    // symmetric wins over round_steps: the ends stay at 20 + 4.8 instead of moving to a round
    // number, and five grid lines put the middle one on zero.
    symmetric.round_steps = true;
    symmetric.from_zero = true;
    symmetric.symmetric = true;
    symmetric.set_data(labels(2), {bars({-5, 20})});
    l = symmetric.layout_for(QSizeF(300, 150));
    EXPECT_NEAR(l.high, 24.8, 1e-9);
    EXPECT_NEAR(l.low, -24.8, 1e-9);
    EXPECT_EQ(symmetric.grid_values(l).size(), 5u);
}

// A point is lone when neither neighbour can be joined to it by a line. In the six-value case, the
// NaN and the infinity cut off the first and the last value, while 6 and 7 join each other. The
// count limits what is drawn: with a count of 1, the 6 after the 5 does not exist for the chart. A
// gap is never a dot itself.
TEST(LineChartTest, OnlyPointsWithoutADrawnNeighbourAreDots) {
    const struct {
        std::vector<double> values;
        int count;
        std::vector<int> lone;
    } cases[] = {
        {{5}, 1, {0}},    {{5, 6}, 2, {}}, {{5, NaN, 6, 7, INF, 8}, 6, {0, 5}},
        {{5, 6}, 1, {0}}, {{NaN}, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineChart::lone_points(line(c.values), c.count), c.lone) << c.values.size();
    }
}

TEST(LineChartTest, PlotAreaAndColumns) {
    LineChart chart;
    chart.set_data(labels(1), {line({3})});
    ChartLayout l = chart.layout_for(QSizeF(458, 230));
    // The margins follow from the size: 458 - 50 - 8 = 400 wide and 230 - 8 - 22 = 200 high.
    EXPECT_EQ(l.area, QRectF(50, 8, 400, 200));
    // A single column in line mode stands at the left edge.
    EXPECT_EQ(l.step, 400.0);
    EXPECT_EQ(l.column_x(0), 50.0);

    chart.slot_count = 12;
    chart.set_data(labels(3), {bars({1, -2, 3})});
    l = chart.layout_for(QSizeF(458, 230));
    ASSERT_TRUE(l.bar_mode);
    EXPECT_EQ(l.columns, 12);
    // In bar mode column_x() gives the middle of a slot. A slot is 400 / 12 = 33.3 wide whatever
    // the number of values, so the first bar stands at 66.7.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l.column_x(i), 50 + (i + 0.5) * 400.0 / 12, 1e-9);
}

TEST(LineChartTest, WeeklyCaptionsCountFromTheNewestColumn) {
    LineChart chart;
    std::vector<std::string> weeks(52);
    // Puts a caption on every fourth column, counted back from the newest: 51, 47 and so on down
    // to 3. Column 47 has a caption but is too close to 51, and column 45 is far enough but has
    // none; 39 is the first that meets both conditions.
    for (int i = 51; i >= 0; i -= 4) weeks[i] = "W" + std::to_string(i + 1);
    chart.set_data(weeks, {line(std::vector<double>(52, 1.0))});
    // 51 steps over 408 pixels: 8 pixels apart, so every 6th column may be captioned.
    const ChartLayout l = chart.layout_for(QSizeF(466, 200));
    ASSERT_NEAR(l.step, 8.0, 1e-9);
    // Both the label and the distance from the newest column decide: 12 weeks apart.
    EXPECT_EQ(chart.captioned_columns(l), (std::vector<int>{51, 39, 27, 15, 3}));
}

TEST(LineChartTest, CaptionsAtTheEndsStayWhollyInsideTheChart) {
    const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const struct {
        const char* name;
        std::vector<std::string> labels;
        bool bars;
        QSizeF size;
    } cases[] = {
        {"a year of months as a line", months, false, {560, 200}},
        {"a year of months as bars", months, true, {560, 200}},
        {"long captions on a narrow chart", {"Sept. 2031", "Oct. 2031"}, false, {150, 120}},
        {"a caption wider than the chart", {"A very long first caption"}, false, {90, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChart chart;
        // The values are all alike because only the captions matter here, one value to each label.
        const std::vector<double> values(c.labels.size(), 1.0);
        chart.set_data(c.labels, {c.bars ? bars(values) : line(values)});
        const ChartLayout l = chart.layout_for(c.size);
        const std::vector<ChartCaption> boxes = chart.caption_boxes(l, c.size);
        // Each captioned column gets exactly one box.
        ASSERT_EQ(boxes.size(), chart.captioned_columns(l).size());
        ASSERT_FALSE(boxes.empty());
        for (const ChartCaption& caption : boxes) {
            SCOPED_TRACE(caption.column);
            EXPECT_GT(caption.box.width(), 0.0);
            EXPECT_GE(caption.box.top(), 0.0);
            EXPECT_LE(caption.box.bottom(), c.size.height());
            // A caption wider than the chart starts at its left edge.
            EXPECT_GE(caption.box.left(), 0.0);
            // A caption wider than the chart cannot fit at both ends, so only its left edge is
            // checked.
            if (caption.box.width() <= c.size.width()) {
                EXPECT_LE(caption.box.right(), c.size.width());
            }
        }
    }
}

TEST(LineChartTest, OnlyTheEndCaptionsMoveInwards) {
    LineChart chart;
    chart.set_data(
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        {line(std::vector<double>(12, 1.0))});
    const QSizeF size(560, 200);
    const ChartLayout l = chart.layout_for(size);
    const std::vector<ChartCaption> boxes = chart.caption_boxes(l, size);
    // Boxes start with the newest column, so front() is December.
    ASSERT_EQ(boxes.front().column, 11);
    // The newest column stands RIGHT pixels from the edge, closer than half a caption.
    EXPECT_GT(l.column_x(11) + boxes.front().box.width() / 2.0, size.width());
    // The last column stands at 560 - 8 = 552. A caption centred there would be cut off, so it is
    // pushed left until its right edge meets the chart's.
    EXPECT_NEAR(boxes.front().box.right(), size.width(), 1e-9);
    for (const ChartCaption& caption : boxes) {
        if (caption.column == 11) continue;
        EXPECT_NEAR(caption.box.center().x(), l.column_x(caption.column), 1e-9) << caption.column;
    }
}

TEST(LineChartTest, DashesRepeatEveryTenPixelsFromTheSegmentStart) {
    using Spans = std::vector<std::pair<double, double>>;
    // Six pixels drawn, four left out. The dash that starts at 20 is cut at the segment's end, so
    // it never runs past the next point.
    EXPECT_EQ(LineChart::dash_spans(25), (Spans{{0, 6}, {10, 16}, {20, 25}}));
    EXPECT_EQ(LineChart::dash_spans(4), (Spans{{0, 4}}));
    EXPECT_TRUE(LineChart::dash_spans(0).empty());
}

class Tapping : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the same 400-pixel plot as in PlotAreaAndColumns, so the four bars of this fixture
        // have round positions.
        chart.resize(458, 230);
        chart.tap_values = true;
        chart.set_data(labels(4), {bars({10, 20, 30, 40})});
        chart.show();
    }
    // The middle of a bar column: 100 pixels each from x 50.
    static double column_centre(int i) { return 50 + 100 * i + 50; }

    LineChart chart;
};

// -1 means that nothing is selected. A second tap on the same column clears it, and so does a tap
// beside the plot: 20 lies left of its start at 50, and 460 lies beyond its end at 450.
TEST_F(Tapping, SelectAtTogglesAndClears) {
    chart.select_at(column_centre(1));
    EXPECT_EQ(chart.selected(), 1);
    chart.select_at(column_centre(1));
    EXPECT_EQ(chart.selected(), -1);
    chart.select_at(column_centre(2));
    chart.select_at(20);  // beside the bars
    EXPECT_EQ(chart.selected(), -1);
    chart.select_at(column_centre(3));
    chart.select_at(460);
    EXPECT_EQ(chart.selected(), -1);
}

// The selection is kept as a column index. New values for four columns leave index 2 in place,
// while a fifth column drops it, since the index might then point at another period.
TEST_F(Tapping, NewDataKeepsTheSelectionUnlessTheColumnCountChanges) {
    chart.select_at(column_centre(2));
    chart.set_data(labels(4), {bars({1, 2, 3, 4})});
    EXPECT_EQ(chart.selected(), 2);
    chart.set_data(labels(5), {bars({1, 2, 3, 4, 5})});
    EXPECT_EQ(chart.selected(), -1);
}

TEST_F(Tapping, ATapSelectsAndADragDoesNot) {
    const QPoint at(static_cast<int>(column_centre(1)), 100);
    kit_test::press(&chart, at);
    // The limit lies between 12 and 13 pixels of movement: 13 counts as a drag, 12 still as a tap.
    kit_test::release(&chart, at + QPoint(0, 13));
    EXPECT_EQ(chart.selected(), -1);
    kit_test::press(&chart, at);
    kit_test::release(&chart, at + QPoint(0, 12));
    EXPECT_EQ(chart.selected(), 1);

    chart.tap_values = false;
    kit_test::click(&chart, at);
    // With tap_values off the click is ignored altogether. Had it counted, this second tap on
    // column 1 would have cleared the selection.
    EXPECT_EQ(chart.selected(), 1);
}

TEST(LineChartTest, DrawsOddDataAndSizesWithoutHarm) {
    const struct {
        const char* name;
        QSize size;
        std::vector<std::string> labels;
        std::vector<ChartSeries> series;
    } cases[] = {
        {"zero size", {0, 0}, labels(3), {line({1, 2, 3})}},
        {"smaller than the margins", {40, 20}, labels(3), {bars({1, 2, 3})}},
        {"only gaps", {300, 150}, labels(3), {line({NaN, NaN, INF})}},
        {"no labels", {300, 150}, {}, {line({1, 2})}},
        {"all zero bars from zero", {300, 150}, labels(3), {bars({0, 0, 0})}},
        {"more values than labels", {300, 150}, labels(2), {line({1, 2, 3, 4})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChart chart;
        chart.from_zero = true;
        chart.empty_text = "No data yet";
        // The event sits at column 1 in every case, even where there are no labels at all, so
        // markers meet the odd data too.
        chart.set_data(c.labels, c.series, {{1, "Event", std::nullopt}});
        chart.resize(c.size);
        // grab() renders the widget at once and without showing it, so a case that fails in
        // painting fails here under its own name.
        const QImage image = chart.grab().toImage();
        EXPECT_EQ(image.size(), c.size.expandedTo(QSize(0, 0)));
    }
}

}  // namespace
