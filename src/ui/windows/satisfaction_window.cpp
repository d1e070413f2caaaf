/*
 * Shows passenger satisfaction as a total, a row for each entry of PARTS and a weekly chart.
 * _build_content makes the widgets and _refresh fills them from the state and the network, so the
 * texts are set in the latter. Both go through PARTS and _rows with one index, and row_view
 * decides what a row shows without touching a widget.
 */
#include "ui/windows/satisfaction_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "ui/kit/info_label.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/score_bar.h"
#include "ui/windows/window_format.h"

namespace {

constexpr int TOTAL_SIZE = 20;
constexpr int ROW_SIZE = 16;
constexpr int ROW_SPACING = 12;
constexpr int CAPTION_WIDTH = 330;
constexpr int VALUE_WIDTH = 150;
constexpr QSize BAR_SIZE(240, 14);
constexpr int HINT_SIZE = 13;
constexpr int HEADING_SIZE = 14;
constexpr int CHART_HEIGHT = 170;
constexpr double CHART_WIDTH = 2.5;
// Below this a penalty prints as nothing taken away.
constexpr double PENALTY_SHOWN = 0.0005;
constexpr const char* NO_DATA = "\u2013";
constexpr const char* MINUS_SIGN = "\u2212";

// An id that is not named here falls through to the condition value, so a new part needs a line of
// its own.
double part_value(const SatisfactionBreakdown& data, std::string_view id) {
    if (id == "wait") return data.wait;
    if (id == "crowding") return data.crowding;
    if (id == "price") return data.price;
    if (id == "stops") return data.stops;
    if (id == "comfort") return data.comfort;
    return data.condition;
}

void show_text(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
}

}  // namespace

// The order is that of the rows on screen, and _rows is matched to it by index, so the two arrays
// must keep the same length. The weight is read for SCORED parts alone; the others carry 0.0.
const std::array<SatisfactionPanel::Part, 6> SatisfactionPanel::PARTS = {{
    {"wait", "SAT_WAIT", Balance::SATISFACTION_WEIGHT_WAIT, PartKind::SCORED},
    {"crowding", "SAT_CROWDING", Balance::SATISFACTION_WEIGHT_CROWDING, PartKind::SCORED},
    {"price", "SAT_PRICE", Balance::SATISFACTION_WEIGHT_PRICE, PartKind::SCORED},
    {"stops", "SAT_STOPS", 0.0, PartKind::BONUS},
    {"comfort", "SAT_COMFORT", 0.0, PartKind::BONUS},
    {"condition", "SAT_CONDITION", 0.0, PartKind::PENALTY},
}};

SatisfactionPanel::RowView SatisfactionPanel::row_view(const Part& part,
                                                       const SatisfactionBreakdown& data) {
    if (data.empty) return {0.0, UiColors::HINT, NO_DATA};
    const double a = part_value(data, part.id);
    if (part.kind == PartKind::SCORED) {
        // The score serves as bar length and as mood tint. A score of 0.72 with a weight of 0.5
        // passes 72 and 50 to the text.
        return {a, UiColors::mood_color(a),
                trf("SAT_SCORE", std::llround(a * 100.0), std::llround(part.weight * 100.0))};
    }
    const bool penalty = part.kind == PartKind::PENALTY;
    const char* sign = penalty && a > PENALTY_SHOWN ? MINUS_SIGN : "+";
    // The bar is scaled to ADJUSTMENT_FULL: 0.06 fills 0.06 / 0.15 = 0.4 of it and prints as 6
    // percent. An adjustment of 0.2 leaves the bar full at 1.0, while the text still says 20.
    return {std::clamp(a / ADJUSTMENT_FULL, 0.0, 1.0), penalty ? UiColors::RED : UiColors::GREEN,
            format("%s%d%%", sign, std::llround(a * 100.0))};
}

SatisfactionPanel::SatisfactionPanel(GameState& state, TransitNetwork& network, QWidget* parent)
    : GameWindow(parent), _state(state), _network(network) {
    setObjectName("SatisfactionPanel");
    help_anchor = std::string("passengers.satisfaction");
    // The overrides of this class cannot be reached from the base constructor, so ready() is
    // called here, after the references and the help anchor are set.
    ready();
}

void SatisfactionPanel::_build_content() {
    _total = new InfoLabel(TOTAL_SIZE);
    _total->setObjectName("total");
    content->addWidget(_total);
    for (std::size_t i = 0; i < PARTS.size(); ++i) {
        Row& row = _rows[i];
        QHBoxLayout* line = add_row(content, ROW_SPACING);
        row.caption = add_label(line, ROW_SIZE, UiColors::HINT);
        row.caption->setMinimumWidth(CAPTION_WIDTH);
        row.bar = new ScoreBar(BAR_SIZE.height());
        row.bar->setFixedWidth(BAR_SIZE.width());
        line->addWidget(row.bar);
        row.value = add_label(line, ROW_SIZE);
        InfoLabel::style(row.value, ROW_SIZE);
        row.value->setWordWrap(false);
        row.value->setMinimumWidth(VALUE_WIDTH);
        line->addStretch(1);
        // The id is a string_view, so its length is passed along instead of counting on a closing
        // zero. The object names come out as "wait_bar" and "wait_value".
        const QString id = QString::fromUtf8(PARTS[i].id.data(), PARTS[i].id.size());
        row.bar->setObjectName(id + "_bar");
        row.value->setObjectName(id + "_value");
    }
    _hint = add_label(content, HINT_SIZE, UiColors::HINT);
    _chart_heading = add_label(content, HEADING_SIZE, UiColors::HINT);
    _chart = new LineChart();
    _chart->setObjectName("chart");
    _chart->setFixedHeight(CHART_HEIGHT);
    _chart->format = [](double v) { return percent_text(v); };
    // Whole percents: the first weeks' close values must not share a caption.
    _chart->label_step = 0.01;
    content->addWidget(_chart);
}

void SatisfactionPanel::_refresh() {
    show_text(title_label, ::tr("SAT_TITLE"));
    show_text(_hint, ::tr("SAT_HINT"));
    show_text(_chart_heading, ::tr("SAT_CHART"));
    _refresh_total();
    // Taken once before the loop, so that the rows all show the same breakdown.
    const SatisfactionBreakdown data = _network.satisfaction_breakdown();
    for (std::size_t i = 0; i < PARTS.size(); ++i) {
        const RowView view = row_view(PARTS[i], data);
        show_text(_rows[i].caption, ::tr(PARTS[i].caption_key));
        _rows[i].bar->set_score(view.bar, view.tint);
        show_text(_rows[i].value, view.value);
    }
    _refresh_chart();
}

void SatisfactionPanel::_refresh_total() {
    const double t = _state.satisfaction;
    // A total below zero means there is no figure yet and prints the dash in the hint colour.
    // Exactly 0.0 is a real score and gets its percentage and mood colour.
    _total->set_info(trf("SAT_TOTAL", t < 0.0 ? std::string(NO_DATA) : percent_text(t)));
    tint_text(_total, t >= 0.0 ? UiColors::mood_color(t) : UiColors::HINT);
}

void SatisfactionPanel::_refresh_chart() {
    _chart->empty_text = ::tr("CHART_EMPTY");
    std::vector<std::string> labels;
    ChartSeries weekly;
    weekly.color = UiColors::GREEN;
    weekly.width = CHART_WIDTH;
    // A label and a value are added together for each week, which keeps the two lists equally
    // long. Without any weeks both stay empty, and empty_text has been set for that case.
    for (const SatisfactionWeek& week : _state.satisfaction_weeks) {
        labels.push_back(finance_view::day_label(_state, week.day));
        weekly.values.push_back(week.value);
    }
    _chart->set_data(std::move(labels), {std::move(weekly)});
}
