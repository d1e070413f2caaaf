/*
 * Draws series over labelled columns as lines or bars, recomputing the whole layout from the
 * public fields and the widget size on each paint. layout_for turns the finite values into a
 * range, opens it with margins, and then rounds it to readable steps or widens it for the
 * captions. The drawing methods only read that layout and convert through column_x and value_y, so
 * grid, marks, series and tapped box agree. A tap goes through the same layout to find its column,
 * and the only state kept between events is the selected column and the point where the button
 * went down.
 */
#include "ui/kit/line_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/text_format.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_fonts.h"

namespace {

constexpr double MIN_SPAN = 1e-9;
constexpr int ROUND_MIN_PARTS = 3;
constexpr int ROUND_MAX_PARTS = 5;
const RgbColor TAP_BOX = {0.11, 0.17, 0.23, 0.95};
const RgbColor TAP_OUTLINE = {1.0, 1.0, 1.0, 0.35};

bool is_value(double v) { return std::isfinite(v); }

// The left edge of a text `text_width` wide that wants to start at `left`,
// kept within a chart `width` wide (from its left edge when it is wider).
double inside(double left, double text_width, double width) {
    // The outer max comes last, so the left edge wins when the text does not fit. In a chart 400
    // wide, a text 40 wide that wants to start at 380 is moved to 360; one 450 wide starts at 0.
    return std::max(0.0, std::min(left, width - text_width));
}

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// Smallest and largest drawable value of all series; none when there is none.
std::optional<std::pair<double, double>> value_span(const std::vector<ChartSeries>& series) {
    std::optional<std::pair<double, double>> span;
    for (const ChartSeries& s : series) {
        for (double v : s.values) {
            if (!is_value(v)) continue;
            // The first finite value seeds both ends, so no made-up starting number can leak into
            // the range.
            if (!span) span = {v, v};
            span->first = std::min(span->first, v);
            span->second = std::max(span->second, v);
        }
    }
    return span;
}

}  // namespace

double ChartLayout::column_x(int i) const {
    // A bar stands in the middle of its cell, while a line point stands on the step itself. With a
    // plot 300 wide and 6 columns, bars have cells of 50 and the first centre is 25 from the left;
    // line points are 60 apart and the first is on the left edge.
    return area.left() + (bar_mode ? (i + 0.5) * step : i * step);
}

double ChartLayout::value_y(double v) const {
    // Pixel y grows downwards, so low lands on the bottom edge and high on the top one. This
    // divides by the range, which is why layout_for must never hand out low equal to high.
    return area.bottom() - (v - low) / (high - low) * area.height();
}

int ChartLayout::column_at(double x, int count) const {
    // The lower limit of 1 keeps a zero or negative step, as in a very narrow chart, out of the
    // division.
    const double column = std::floor((x - area.left()) / std::max(step, 1.0));
    // Checked while still a double, because converting a NaN or an out-of-range number to int is
    // undefined. Slots beyond the last label are refused too: with 4 labels in 10 slots, columns 4
    // to 9 give -1.
    if (!std::isfinite(column) || column < 0.0 || column > count - 1) return -1;
    return static_cast<int>(column);
}

LineChart::LineChart(QWidget* parent) : QWidget(parent) {
    format = &LineChart::whole_text;
    value_text = &LineChart::whole_text;
}

std::string LineChart::whole_text(double v) {
    const double r = std::round(v);
    // A value such as -0.3 rounds to negative zero, which compares equal to 0.0 and is replaced,
    // so the text carries no stray minus sign.
    return fixed_text(r == 0.0 ? 0.0 : r, 0);
}

void LineChart::set_data(std::vector<std::string> new_labels, std::vector<ChartSeries> new_series,
                         std::vector<ChartMark> new_marks) {
    // The selection is a column index, so it survives a refresh with the same number of labels and
    // is dropped when the columns change in number.
    if (new_labels.size() != labels.size()) _selected = -1;
    labels = std::move(new_labels);
    series = std::move(new_series);
    marks = std::move(new_marks);
    update();
}

ChartLayout LineChart::layout_for(QSizeF size) const {
    ChartLayout l;
    const int count = static_cast<int>(labels.size());
    const auto span = value_span(series);
    l.area = QRectF(ChartLayout::LEFT, ChartLayout::TOP,
                    size.width() - ChartLayout::LEFT - ChartLayout::RIGHT,
                    size.height() - ChartLayout::TOP - ChartLayout::BOTTOM);
    // A slot count above the number of labels leaves free columns on the right, so the columns
    // keep their width while data fills up.
    l.columns = std::max(count, slot_count);
    l.bar_mode =
        std::any_of(series.begin(), series.end(), [](const ChartSeries& s) { return s.bars; });
    // Bars divide the width into one cell per column. Line points need one gap fewer than there
    // are columns, so the first and last stand on the plot's edges.
    l.step = l.bar_mode ? l.area.width() / std::max(l.columns, 1)
                        : l.area.width() / std::max(l.columns - 1, 1);
    // Area, columns and step are already set here, so a chart without values can still map x to a
    // column; only the range keeps its defaults.
    if (count == 0 || !span) return l;

    l.empty = false;
    double low = span->first, high = span->second;
    if (from_zero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (symmetric) {
        // The larger distance from zero is used on both sides: data from -3 to 5 gives -5 to 5.
        // The floor of 0.001 keeps all-zero data from collapsing the range.
        const double reach = std::max({std::abs(low), std::abs(high), 0.001});
        low = -reach;
        high = reach;
    }
    // The 2 percent term gives a flat series some room: a constant 100 has no spread, so the
    // margin is 2 and the range 98 to 102. The last term does the same for values near zero.
    const double margin =
        std::max({0.12 * (high - low), 0.02 * std::max(std::abs(high), std::abs(low)), 0.001});
    // An end that from_zero holds at zero gets no margin, so the axis starts exactly there. A
    // symmetric range grows at both ends alike and stays centred.
    if (!(from_zero && low >= 0.0 && !symmetric)) low -= margin;
    if (!(from_zero && high <= 0.0 && !symmetric)) high += margin;
    // All zeros from zero leave both ends at 0; an open range keeps y finite.
    if (high - low < MIN_SPAN) high = low + 1.0;
    l.parts = grid_parts();
    // Either path gets the range with its margins already added. Rounding also chooses its own
    // number of parts, while the caption path keeps the one from grid_parts.
    if (round_steps && !symmetric) {
        l.low = low;
        l.high = high;
        _round_to_steps(l);
        return l;
    }
    _widen_for_captions(low, high);
    l.low = low;
    l.high = high;
    return l;
}

// Needs high above low, since it takes the logarithm of the range. For 0 to 28 the search starts
// at 1, as 28 / 5 is 5.6; steps 1, 2 and 5 would need 28, 14 and 6 parts, so 10 wins and the range
// becomes 0 to 30 in 3 parts. If no step tried fits, the layout keeps its range and parts.
void LineChart::_round_to_steps(ChartLayout& l) const {
    // The finest round step that holds the range in at most the most parts.
    double magnitude = std::pow(10.0, std::floor(std::log10((l.high - l.low) / ROUND_MAX_PARTS)));
    for (int decade = 0; decade < 6; ++decade, magnitude *= 10.0) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * magnitude;
            // The small tolerance keeps a step equal to label_step from being refused over
            // floating-point error. With label_step at 0 nothing is refused here.
            if (step < label_step * (1.0 - 1e-9)) continue;
            // The tolerances keep a bound that already lies on a step where it is: 3.0000000001
            // steps must count as 3, not be pushed up to 4.
            double first = std::floor(l.low / step + 1e-9);
            double last = std::ceil(l.high / step - 1e-9);
            if (last - first > ROUND_MAX_PARTS) continue;
            // Too few steps grow away from zero where the chart keeps to it.
            const int more = std::max(0, ROUND_MIN_PARTS - static_cast<int>(last - first));
            if (from_zero && first >= 0.0) {
                last += more;
            } else if (from_zero && last <= 0.0) {
                first -= more;
            } else {
                // Away from zero the missing steps are split between both ends, and an odd one
                // goes on top: one missing step raises only the upper end.
                first -= more / 2;
                last += more - more / 2;
            }
            l.low = first * step;
            l.high = last * step;
            l.parts = static_cast<int>(std::lround(last - first));
            return;
        }
    }
}

void LineChart::_widen_for_captions(double& low, double& high) const {
    const double unit = label_step;
    const int parts = grid_parts();
    // A range this wide already puts a full unit or more between grid lines. With a unit of 0.01
    // and 3 parts, only ranges under 0.03 are touched; a unit of 0 turns the widening off.
    if (!(unit > 0.0) || high - low >= parts * unit) return;
    // Rounds up to a multiple of the parts so that each grid line falls on a whole unit: with 3
    // parts, 4 steps become 6.
    const auto whole_parts = [parts](int steps) { return (steps + parts - 1) / parts * parts; };
    // Whole steps of the unit from a multiple of it, so each caption rounds
    // to its own text.
    const double first = std::floor(low / unit + 1e-9);
    const double last = std::ceil(high / unit - 1e-9);
    if (symmetric) {
        const int half = whole_parts(2 * static_cast<int>(std::max(-first, last))) / 2;
        low = -half * unit;
        high = half * unit;
        return;
    }
    const int held = static_cast<int>(last - first);
    // For a constant 0.50 and a unit of 0.01 the range arrives as 0.49 to 0.51, which is 2 steps.
    // They become 3, and the grid reads 0.49, 0.50, 0.51, 0.52.
    const int steps = std::max(parts, whole_parts(held));
    // The steps are shared out around the data; a chart kept from zero
    // still stops at zero.
    double start = first - std::floor((steps - held) / 2.0);
    // For 0 to 0.56 with a unit of 1, one step is held and 3 are needed, so sharing them out would
    // start at -1. This moves the start back to 0 and the range becomes 0 to 3.
    if (from_zero && first >= 0.0) start = std::max(start, 0.0);
    if (from_zero && last <= 0.0) start = std::min(start, -static_cast<double>(steps));
    low = start * unit;
    high = (start + steps) * unit;
}

std::vector<double> LineChart::grid_values(const ChartLayout& l) const {
    std::vector<double> out;
    const int parts = std::max(l.parts, 1);
    for (int i = 0; i <= parts; ++i) out.push_back(l.low + (l.high - l.low) * i / parts);
    return out;
}

std::vector<int> LineChart::lone_points(const ChartSeries& s, int count) {
    const int n = std::min(static_cast<int>(s.values.size()), count);
    // Indexes outside the series count as not drawn, so the first and last points need no special
    // case and a single value is a lone point. The values 1, NaN, 2, 3 give only column 0.
    const auto drawn = [&](int i) {
        return i >= 0 && i < n && is_value(s.values[static_cast<std::size_t>(i)]);
    };
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        if (drawn(i) && !drawn(i - 1) && !drawn(i + 1)) out.push_back(i);
    }
    return out;
}

std::vector<int> LineChart::captioned_columns(const ChartLayout& l) const {
    const int count = static_cast<int>(labels.size());
    // The smallest whole number of columns that keeps captions at least CAPTION_SPACING apart: a
    // step of 30 gives 2.
    const int every = std::max(
        static_cast<int>(std::ceil(ChartLayout::CAPTION_SPACING / std::max(l.step, 1.0))), 1);
    std::vector<int> out;
    // Counting back from the last column means the newest one is the first to be captioned: 6
    // columns taken by twos give 5, 3, 1. An empty label is left out but still takes its turn in
    // the count.
    for (int i = count - 1; i >= 0; i -= every) {
        if (!labels[static_cast<std::size_t>(i)].empty()) out.push_back(i);
    }
    return out;
}

QFont LineChart::caption_font() { return KitFonts::font(InfoLabel::FONT_CAPTION, CAPTION_SIZE); }

std::vector<ChartCaption> LineChart::caption_boxes(const ChartLayout& l, QSizeF size) const {
    const QFontMetricsF fm(caption_font());
    const double baseline = size.height() - CAPTION_BASELINE;
    std::vector<ChartCaption> out;
    for (int i : captioned_columns(l)) {
        const QString text = qtext(labels[static_cast<std::size_t>(i)]);
        const double w = fm.horizontalAdvance(text);
        const double left = inside(l.column_x(i) - w / 2.0, w, size.width());
        out.push_back({i, QRectF(left, baseline - fm.ascent(), w, fm.height())});
    }
    return out;
}

std::vector<std::pair<double, double>> LineChart::dash_spans(double length) {
    std::vector<std::pair<double, double>> spans;
    // An infinite length would keep the loop below running for ever.
    if (!std::isfinite(length)) return spans;
    // The last dash is cut at the end: a length of 25 gives 0 to 6, 10 to 16 and 20 to 25. A zero
    // or negative length gives no dash.
    for (double start = 0.0; start < length; start += DASH_PERIOD) {
        spans.emplace_back(start, std::min(start + DASH, length));
    }
    return spans;
}

void LineChart::select_at(double x) {
    const ChartLayout l = layout_for(size());
    const int count = static_cast<int>(labels.size());
    const int column = l.column_at(x, count);
    // A second tap on the selected column clears it, as does a tap outside the labelled columns.
    _selected = (column < 0 || column == _selected) ? -1 : column;
    update();
}

void LineChart::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt send the matching release here. Without tap_values the base
    // class ignores the press, and it goes on to the parent.
    if (tap_values && event->button() == Qt::LeftButton) {
        _press = event->position();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LineChart::mouseReleaseEvent(QMouseEvent* event) {
    if (tap_values && event->button() == Qt::LeftButton && _press) {
        const QPointF moved = event->position() - *_press;
        // Cleared whether or not the movement counts as a tap, so each press is used for one
        // release at most. A move of 9 across and 8 down is about 12.04 long and already too far.
        _press.reset();
        // A longer movement was a scroll of the surrounding list.
        if (std::hypot(moved.x(), moved.y()) <= TAP_DISTANCE) select_at(event->position().x());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LineChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(BACKGROUND));
    p.setFont(caption_font());
    const ChartLayout l = layout_for(size());
    if (l.empty) {
        p.setPen(to_qcolor(TEXT));
        p.drawText(QRectF(10, 0, std::max(0, width() - 10), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, qtext(empty_text));
        return;
    }
    if (!l.has_area()) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    _draw_grid(p, l);
    _draw_marks(p, l);
    _draw_series(p, l);
    _draw_captions(p, l);
    // Drawn last so the box covers bars and captions, and because it changes the painter's font,
    // which the earlier steps rely on being the caption font.
    _draw_tapped(p, l);
}

void LineChart::_draw_grid(QPainter& p, const ChartLayout& l) const {
    const int parts = std::max(l.parts, 1);
    const std::vector<double> values = grid_values(l);
    const QFontMetricsF fm(p.font());
    for (int i = 0; i <= parts; ++i) {
        const double value = values[static_cast<std::size_t>(i)];
        // Placed by index, with the same even division that grid_values uses, so line i and
        // caption i belong together.
        const double y = l.area.bottom() - l.area.height() * i / parts;
        p.fillRect(QRectF(l.area.left(), y - 0.5, l.area.width(), 1.0), to_qcolor(GRID));
        const QString text = format ? qtext(format(value)) : QString();
        p.setPen(to_qcolor(TEXT));
        const double w = fm.horizontalAdvance(text);
        // Right-aligned to end 4 pixels before the plot: a text 30 wide starts at 16. One wider
        // than 46 starts at the chart's edge and runs into the plot.
        p.drawText(QPointF(inside(ChartLayout::LEFT - 4.0 - w, w, width()), y + 4.0), text);
    }
    // With from_zero and no negative range, zero is the bottom grid line and gets no stronger line
    // of its own.
    if (symmetric || (from_zero && l.low < 0.0)) {
        const double y = l.value_y(0.0);
        p.fillRect(QRectF(l.area.left(), y - 1.0, l.area.width(), 2.0), to_qcolor(ZERO_LINE));
    }
}

void LineChart::_draw_marks(QPainter& p, const ChartLayout& l) const {
    for (const ChartMark& mark : marks) {
        const QColor colour = to_qcolor(mark.color.value_or(TEXT));
        const double x = l.column_x(mark.index);
        for (const auto& [a, b] : dash_spans(l.area.height())) {
            p.fillRect(QRectF(x - 0.5, l.area.top() + a, 1.0, b - a), colour);
        }
        p.setPen(colour);
        const QString text = qtext(mark.text);
        const double w = QFontMetricsF(p.font()).horizontalAdvance(text);
        p.drawText(QPointF(inside(x + 3.0, w, width()), l.area.top() + 11.0), text);
    }
}

void LineChart::_draw_series(QPainter& p, const ChartLayout& l) const {
    for (const ChartSeries& s : series) {
        if (s.bars) {
            _draw_bars(p, l, s);
        } else {
            _draw_line(p, l, s);
        }
    }
}

void LineChart::_draw_bars(QPainter& p, const ChartLayout& l, const ChartSeries& s) const {
    const int n = std::min(static_cast<int>(s.values.size()), static_cast<int>(labels.size()));
    // Bars stand on zero when low is negative, and on the plot's bottom edge otherwise: with low
    // at 20, the base is value_y(20).
    const double base = l.value_y(std::max(l.low, 0.0));
    const double width = 0.64 * l.step;
    for (int i = 0; i < n; ++i) {
        const double v = s.values[static_cast<std::size_t>(i)];
        if (!is_value(v)) continue;
        const double y = l.value_y(v);
        const RgbColor colour = v < 0.0 ? s.negative_color.value_or(s.color) : s.color;
        // A negative value lies below the base, so the rectangle starts at whichever y is higher
        // on screen and takes the absolute height.
        p.fillRect(
            QRectF(l.column_x(i) - width / 2.0, std::min(y, base), width, std::abs(base - y)),
            to_qcolor(colour));
    }
}

void LineChart::_draw_line(QPainter& p, const ChartLayout& l, const ChartSeries& s) const {
    // Flat caps end each dash exactly where dash_spans puts it; other caps would reach into the
    // gaps.
    QPen pen(to_qcolor(s.color), std::max(s.width, 0.0), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p.setPen(pen);
    const auto segment = [&](QPointF a, QPointF b) {
        if (!s.dashed) {
            p.drawLine(a, b);
            return;
        }
        // Own dashes: Qt's patterns are counted in pen widths, ours in pixels.
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // Two equal points have no direction, and dividing by their distance would give NaN. The
        // dash pattern starts afresh on each segment.
        if (length <= 0.0) return;
        for (const auto& [from, to] : dash_spans(length))
            p.drawLine(a + d * (from / length), a + d * (to / length));
    };
    const int n = std::min(static_cast<int>(s.values.size()), static_cast<int>(labels.size()));
    std::optional<QPointF> previous;
    for (int i = 0; i < n; ++i) {
        const double v = s.values[static_cast<std::size_t>(i)];
        if (!is_value(v)) {
            // Forgetting the last point breaks the line at a gap instead of bridging it.
            previous.reset();
            continue;
        }
        const QPointF point(l.column_x(i), l.value_y(v));
        if (previous) {
            if (s.step) {
                // The old value is held up to the new column and then changes in a vertical line.
                const QPointF corner(point.x(), previous->y());
                segment(*previous, corner);
                segment(corner, point);
            } else {
                segment(*previous, point);
            }
        }
        previous = point;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(s.color));
    const double radius = std::max(s.width, 2.0);
    for (int i : lone_points(s, n)) {
        p.drawEllipse(QPointF(l.column_x(i), l.value_y(s.values[static_cast<std::size_t>(i)])),
                      radius, radius);
    }
}

void LineChart::_draw_captions(QPainter& p, const ChartLayout& l) const {
    p.setPen(to_qcolor(TEXT));
    const QFontMetricsF fm(p.font());
    for (const ChartCaption& caption : caption_boxes(l, size())) {
        const QString text = qtext(labels[static_cast<std::size_t>(caption.column)]);
        // Adding the ascent undoes its subtraction in caption_boxes and gives the baseline back,
        // which holds only while the painter still has the caption font.
        p.drawText(QPointF(caption.box.left(), caption.box.top() + fm.ascent()), text);
    }
}

void LineChart::_draw_tapped(QPainter& p, const ChartLayout& l) const {
    const int count = static_cast<int>(labels.size());
    if (!tap_values || !l.bar_mode || _selected < 0 || _selected >= count || series.empty()) return;
    const std::vector<double>& values = series.front().values;
    // The box shows the first series only, and that may hold fewer values than there are labels,
    // so the index is checked against both.
    if (_selected >= static_cast<int>(values.size())) return;
    const double v = values[static_cast<std::size_t>(_selected)];
    if (!is_value(v)) return;

    QFont font = p.font();
    font.setPixelSize(TAP_SIZE);
    p.setFont(font);
    const QString text = value_text ? qtext(value_text(v)) : QString();
    const double box_w = QFontMetricsF(font).horizontalAdvance(text) + 12.0;
    // The box is 20 high and starts 24 above the bar's upper end, which leaves a gap of 4. For a
    // negative bar the upper end is its base. Near the top of the chart the box stops at 0.
    const double top =
        std::max(std::min(l.value_y(v), l.value_y(std::max(l.low, 0.0))) - 24.0, 0.0);
    double left = l.column_x(_selected) - box_w / 2.0;
    // In a plot from 50 to 350, a box 60 wide centred on 340 would start at 310 and is moved to
    // 290. If the box is wider than the plot, its left edge stays on the plot's.
    left = std::max(l.area.left(), std::min(left, l.area.right() - box_w));
    const QRectF box(left, top, box_w, 20.0);
    p.fillRect(box, to_qcolor(TAP_BOX));
    p.setPen(QPen(to_qcolor(TAP_OUTLINE), 1.0));
    // The half-pixel inset puts the one-pixel outline on whole pixels inside the filled box.
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::white);
    p.drawText(QPointF(left + 6.0, top + 15.0), text);
}
