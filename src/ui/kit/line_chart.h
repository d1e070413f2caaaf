#pragma once

// The one chart of the game: series over labelled columns as lines, stepped
// or dashed lines, or bars, on an automatically scaled value axis, with
// optional marks and, for bar charts, a tapped bar's value in a box. The
// layout (range, plot area, columns, captions, dashes) is computed apart from
// the painting so it can be checked without pixels.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/city_palette.h"

struct ChartSeries {
    std::vector<double> values;  // NaN or an infinity is a gap
    RgbColor color = RgbColor::hex(0xffffff);
    double width = 2.0;
    bool bars = false;
    std::optional<RgbColor> negative_color;  // none: `color`
    bool step = false;
    bool dashed = false;
};

struct ChartMark {
    int index = 0;
    std::string text;
    std::optional<RgbColor> color;  // none: the text colour
};

// Where everything of one drawing stands.
struct ChartLayout {
    static constexpr double LEFT = 50.0, RIGHT = 8.0, TOP = 8.0, BOTTOM = 22.0;
    static constexpr double CAPTION_SPACING = 42.0;

    bool empty = true;  // nothing to plot: only the empty text
    double low = 0.0, high = 1.0;
    QRectF area;
    int columns = 0;
    bool bar_mode = false;
    double step = 0.0;
    int parts = 3;  // grid steps between low and high

    double column_x(int i) const;
    double value_y(double v) const;
    bool has_area() const { return area.width() > 0.0 && area.height() > 0.0; }
    // The column under x, or -1.
    int column_at(double x, int count) const;
};

// One column's caption under the plot and the box its text covers.
struct ChartCaption {
    int column = -1;
    QRectF box;
};

class LineChart : public QWidget {
    Q_OBJECT
public:
    using Format = std::function<std::string(double)>;

    static constexpr RgbColor GRID = {1.0, 1.0, 1.0, 0.08};
    static constexpr RgbColor TEXT = {0.72, 0.76, 0.82, 1.0};
    static constexpr RgbColor BACKGROUND = {0.0, 0.0, 0.0, 0.15};
    static constexpr RgbColor ZERO_LINE = {1.0, 1.0, 1.0, 0.5};
    static constexpr int CAPTION_SIZE = 12;
    static constexpr double CAPTION_BASELINE = 5.0;  // above the chart's bottom edge
    static constexpr int TAP_SIZE = 13;
    static constexpr double TAP_DISTANCE = 12.0;
    static constexpr double DASH = 6.0, DASH_PERIOD = 10.0;

    explicit LineChart(QWidget* parent = nullptr);

    std::vector<std::string> labels;
    std::vector<ChartSeries> series;
    std::vector<ChartMark> marks;
    Format format;
    std::string empty_text;
    bool from_zero = false;
    int slot_count = 0;  // `slots` is a Qt keyword
    bool symmetric = false;
    bool tap_values = false;
    Format value_text;
    // The smallest difference `format` shows (0.01 for whole percents; 0: no
    // care). A range too narrow to give each grid line its own caption is
    // widened to whole steps of it, so no two captions read the same.
    double label_step = 0.0;
    // Counts read best on round captions (0, 10, 20, 30 rather than 0, 10,
    // 21, 31): the range grows to 3 to 5 grid steps of 1, 2 or 5 times a
    // power of ten, none finer than `label_step`. A symmetric chart keeps
    // its own scale.
    bool round_steps = false;

    void set_data(std::vector<std::string> new_labels, std::vector<ChartSeries> new_series,
                  std::vector<ChartMark> new_marks = {});
    void select_at(double x);
    int selected() const { return _selected; }

    ChartLayout layout_for(QSizeF size) const;
    // The captioned columns, newest first.
    std::vector<int> captioned_columns(const ChartLayout& layout) const;
    // Where their captions are written in a chart of that size, newest first:
    // under their columns, moved inwards where the first or last would stand
    // past the chart's edge.
    std::vector<ChartCaption> caption_boxes(const ChartLayout& layout, QSizeF size) const;
    static QFont caption_font();
    // The values of the grid lines, bottom first.
    std::vector<double> grid_values(const ChartLayout& layout) const;
    int grid_parts() const { return symmetric ? 4 : 3; }
    // The columns of a line series whose point has no drawn neighbour: they
    // are shown as a dot, there being no segment to show them.
    static std::vector<int> lone_points(const ChartSeries& series, int count);
    // Where a dashed segment of that length is drawn: (from, to) along it.
    static std::vector<std::pair<double, double>> dash_spans(double length);
    static std::string whole_text(double v);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _draw_grid(QPainter& p, const ChartLayout& l) const;
    void _draw_marks(QPainter& p, const ChartLayout& l) const;
    void _draw_series(QPainter& p, const ChartLayout& l) const;
    void _draw_bars(QPainter& p, const ChartLayout& l, const ChartSeries& s) const;
    void _draw_line(QPainter& p, const ChartLayout& l, const ChartSeries& s) const;
    void _widen_for_captions(double& low, double& high) const;
    void _round_to_steps(ChartLayout& l) const;
    void _draw_captions(QPainter& p, const ChartLayout& l) const;
    void _draw_tapped(QPainter& p, const ChartLayout& l) const;

    int _selected = -1;
    std::optional<QPointF> _press;
};
