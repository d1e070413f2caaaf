/*
 * Builds the finance window's tab pages and fills the visible one from the game state.
 * _build_content stacks the pages in one scroll area and stores pointers to their labels, cells
 * and charts; the refresh methods write through those pointers, so building has to come first.
 * _refresh picks the page by current_tab and takes its texts, colours and chart data from
 * finance_view. The budget page also has categories that open into detail rows: their open state
 * lives in _details, and showing or hiding them is kept apart from filling them.
 */
#include "ui/windows/finance_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/balance.h"
#include "core/economy.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/scroll_style.h"
#include "ui/windows/table_cell.h"

namespace {

using finance_view::Cell;

constexpr int CHART_HEIGHT = 240;
constexpr int ENERGY_CHART_HEIGHT = 150;
constexpr int PAGE_HEIGHT = 600;
constexpr int INFO_SIZE = 15;
constexpr const char* ARROW_CLOSED = "\u25b8 ";
constexpr const char* ARROW_OPEN = "\u25be ";

QString qtext(const std::string& text) { return QString::fromStdString(text); }

void show_cell(TableCell* cell, const Cell& value) {
    // A cell that was not built is passed over.
    if (cell == nullptr) return;
    cell->setText(qtext(value.text));
    cell->set_color(value.color);
}

void tint(QLabel* label, RgbColor color) {
    // QLabel paints its text in the WindowText role. Starting from the label's own palette leaves
    // its other colours as they were.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(p);
}

LineChart* add_chart(QBoxLayout* parent, const char* name, int height) {
    auto* chart = new LineChart();
    chart->setObjectName(name);
    chart->setMinimumHeight(height);
    // The layout hands the chart to the widget it manages, which then owns it; the returned
    // pointer is only borrowed.
    parent->addWidget(chart);
    return chart;
}

void set_chart(LineChart* chart, finance_view::ChartData data) {
    // The data is taken by value, so its lists can be moved on to the chart instead of copied.
    chart->set_data(std::move(data.labels), std::move(data.series), std::move(data.marks));
}

std::string cell_name(std::string_view category, const char* column) {
    // "result" and "last" give "cell:result:last".
    return "cell:" + std::string(category) + ":" + column;
}

ButtonLook toggle_look() {
    ButtonLook look;
    const BoxStyle box = FinanceWindow::cell_style({0.0, 0.0, 0.0, 0.0}, false, false);
    // One transparent box for all states means that hovering changes only the text colour. It is
    // the box the plain caption cells use too, so toggles keep the same margins.
    look.idle = look.hover = look.pressed = look.hover_pressed = look.disabled = box;
    look.set_text_color(FinanceWindow::TOGGLE_TEXT);
    look.text_hover = look.text_hover_pressed = UiColors::YELLOW;
    return look;
}

}  // namespace

FinanceWindow::FinanceWindow(GameState& state, QWidget* parent)
    : GameWindow(parent), _state(state) {
    // The keys are tab ids and must match those in _tabs.
    help_anchor = HelpMap{{"budget", "money.budget"},
                          {"gdp", "money.gdp"},
                          {"rate", "money.rate"},
                          {"energy", "money.energy"}};
    ready();
}

FinanceWindow::~FinanceWindow() = default;

BoxStyle FinanceWindow::cell_style(RgbColor color, bool round_left, bool round_right) {
    BoxStyle box = BoxStyle::flat(color, 0.0, 0);
    // Only a box with a visible fill gets vertical padding, so a highlighted row is taller than a
    // plain one. Alpha 0 means no fill.
    const int vertical = color.a > 0.0 ? 3 : 0;
    box.margins = QMargins(CELL_GAP, vertical, CELL_GAP, vertical);
    const double left = round_left ? 8.0 : 0.0;
    const double right = round_right ? 8.0 : 0.0;
    box.radii = {left, right, right, left};
    return box;
}

void FinanceWindow::highlight_row(const std::vector<TableCell*>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == nullptr) continue;
        // Only the outer ends are rounded, so the cells read as one band: of three, the first is
        // round on the left, the middle one square and the last round on the right. A single cell
        // is round on both sides. A missing cell still counts as a position.
        cells[i]->set_box(cell_style(HIGHLIGHT, i == 0, i + 1 == cells.size()));
    }
}

std::string FinanceWindow::day_label(const GameState& state, std::int64_t day) {
    // The namespace is needed: a bare day_label would find this member and call itself without
    // end.
    return finance_view::day_label(state, day);
}

std::vector<GameWindow::TabRow> FinanceWindow::_tabs() const {
    // The first string is the tab's id, which _add_page, _on_tab_changed, _refresh and the help
    // map also use. A tab added here needs its id in those places as well; without a branch there
    // it gets the budget title and the budget refresh.
    return {{"budget", "bars", "FIN_TAB_BUDGET"},
            {"gdp", "trend", "FIN_TAB_GDP"},
            {"rate", "bank", "FIN_TAB_RATE"},
            {"energy", "energy", "FIN_TAB_ENERGY"}};
}

// ---- building ----------------------------------------------------------------

void FinanceWindow::_build_content() {
    _scroll = new QScrollArea();
    _scroll->setObjectName("pages");
    // The column follows the width of the viewport, which is why the horizontal scroll bar can be
    // turned off.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setMinimumHeight(PAGE_HEIGHT);
    auto* column = new QWidget();
    column->setAutoFillBackground(false);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The column has its layout before it goes into the scroll area, as QScrollArea expects. This
    // must also come before the page builders, because _add_page finds the layout through _scroll.
    _scroll->setWidget(column);
    ScrollStyle::apply(_scroll);
    content->addWidget(_scroll, 1);

    _build_budget_page();
    _build_gdp_page();
    _build_rate_page();
    _build_energy_page();
    // The stretch comes after the last page and takes the spare height, so a short page stays at
    // the top.
    box->addStretch(1);
}

QWidget* FinanceWindow::_add_page(const std::string& tab) {
    auto* page = new QWidget();
    page->setObjectName(qtext("page:" + tab));
    // The cast relies on _build_content having given the column a QVBoxLayout. All pages sit in
    // this one column, and _on_tab_changed decides which of them shows.
    static_cast<QVBoxLayout*>(_scroll->widget()->layout())->addWidget(page);
    _pages[tab] = page;
    return page;
}

void FinanceWindow::_build_budget_page() {
    auto* row = new QHBoxLayout(_add_page("budget"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* left = new QVBoxLayout();
    left->setSpacing(10);
    left->addWidget(_build_budget_table());

    // The leading colons choose the game's own translation function; a bare tr inside this class
    // would find QObject::tr.
    auto* all_months = new KitButton(qtext(::tr("FIN_ALL_MONTHS")));
    all_months->setObjectName("all_months");
    all_months->set_look(KitTheme::default_look());
    all_months->setIcon(KitIcons::icon("bars"));
    all_months->setIconSize(QSize(22, 22));
    all_months->setMinimumHeight(50);
    ScrollStyle::button(all_months, _scroll, [this] { Q_EMIT months_requested(); });
    left->addWidget(all_months, 0, Qt::AlignLeft);
    left->addStretch(1);
    // Stretch factors 11 here and 9 for the right side share the width about 55 to 45.
    row->addLayout(left, 11);

    auto* right = new QVBoxLayout();
    right->setSpacing(8);
    _build_results_column(right);
    right->addStretch(1);
    row->addLayout(right, 9);
}

QWidget* FinanceWindow::_build_budget_table() {
    auto* table = new QWidget();
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    // Only the caption column stretches, so the two money columns stay at the right edge.
    grid->setColumnStretch(0, 1);
    // The next free grid row. Detail rows take their numbers even while hidden, so opening a group
    // never moves the rows below to other numbers.
    int r = 0;
    _current_header = _add_cell(grid, r, 1, ROW_SIZE, true);
    _last_header = _add_cell(grid, r, 2, ROW_SIZE, true);
    _current_header->set_color(UiColors::HINT);
    _last_header->set_color(UiColors::HINT);
    ++r;

    for (std::size_t i = 0; i < ROWS.size(); ++i) {
        const finance_view::BudgetRow& budget = ROWS[i];
        const std::string caption = ::tr(budget.key);
        // A category with a detail group gets a button as its caption, any other a plain cell.
        const finance_view::DetailGroup* group = finance_view::detail_group(budget.category);
        QWidget* caption_widget = nullptr;
        if (group != nullptr) {
            caption_widget = _make_toggle(std::string(budget.category), caption);
        } else {
            auto* cell = new TableCell();
            cell->set_box(cell_style({0.0, 0.0, 0.0, 0.0}, false, false));
            cell->setText(qtext(caption));
            caption_widget = cell;
        }
        _rows[i] = _add_money_row(grid, r++, caption_widget, ROW_SIZE);
        _rows[i].current->setObjectName(qtext(cell_name(budget.category, "current")));
        _rows[i].last->setObjectName(qtext(cell_name(budget.category, "last")));
        if (group == nullptr) continue;
        // The entry already exists: _make_toggle created it with the toggle and the caption, and
        // the rows are added to it here.
        DetailRows& details = _details[std::string(budget.category)];
        for (std::size_t d = 0; d < group->count; ++d) {
            auto* cell = new TableCell();
            cell->set_box(cell_style({0.0, 0.0, 0.0, 0.0}, false, false));
            cell->setText(qtext(finance_view::detail_caption(group->names[d])));
            cell->set_color(UiColors::HINT);
            MoneyRow detail = _add_money_row(grid, r++, cell, DETAIL_SIZE);
            // Detail cells are named by the detail alone, as in "cell:garage:current", so a detail
            // must not share its name with a category or a total row.
            detail.current->setObjectName(qtext(cell_name(group->names[d], "current")));
            detail.last->setObjectName(qtext(cell_name(group->names[d], "last")));
            // _make_toggle ran _update_toggle while the row list was still empty, so new rows have
            // to be hidden here.
            for (QWidget* w : {detail.caption, static_cast<QWidget*>(detail.current),
                               static_cast<QWidget*>(detail.last)})
                w->hide();
            details.rows.push_back(detail);
        }
    }

    const auto total_row = [&](const char* key, const char* name, bool band) {
        auto* cell = new TableCell();
        cell->setText(qtext(::tr(key)));
        MoneyRow money = _add_money_row(grid, r++, cell, band ? TOTAL_SIZE : ROW_SIZE);
        // The plain box has to be set before highlight_row, or it would wipe the band from the
        // caption.
        cell->set_box(cell_style({0.0, 0.0, 0.0, 0.0}, false, false));
        if (band) highlight_row({cell, money.current, money.last});
        money.current->setObjectName(qtext(cell_name(name, "current")));
        money.last->setObjectName(qtext(cell_name(name, "last")));
        return money;
    };
    _result = total_row("FIN_RESULT", "result", true);
    _principal = total_row("FIN_LOAN_PRINCIPAL", "principal", false);
    _total = total_row("FIN_TOTAL_WITH_LOANS", "total", true);
    return table;
}

FinanceWindow::MoneyRow FinanceWindow::_add_money_row(QGridLayout* grid, int row, QWidget* caption,
                                                      int font_size) {
    MoneyRow money;
    money.caption = caption;
    // The caption may be a cell or a button, so the size is set through the QWidget font, keeping
    // its family and weight.
    QFont f = caption->font();
    f.setPixelSize(font_size);
    caption->setFont(f);
    grid->addWidget(caption, row, 0);
    money.current = _add_cell(grid, row, 1, font_size, true);
    money.last = _add_cell(grid, row, 2, font_size, true);
    return money;
}

TableCell* FinanceWindow::_add_cell(QGridLayout* grid, int row, int column, int font_size,
                                    bool right) {
    auto* cell = new TableCell();
    cell->set_box(cell_style({0.0, 0.0, 0.0, 0.0}, false, false));
    cell->set_pixel_size(font_size);
    cell->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The shared minimum keeps the money columns from shrinking to a dash when a month has no
    // figures.
    cell->setMinimumWidth(130);
    grid->addWidget(cell, row, column);
    return cell;
}

KitButton* FinanceWindow::_make_toggle(const std::string& category, const std::string& caption) {
    auto* toggle = new KitButton();
    toggle->setObjectName(qtext("toggle:" + category));
    toggle->set_look(toggle_look());
    toggle->set_content_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->set_pixel_size(ROW_SIZE);
    // Indexing creates the entry on first use. Toggle and caption must both be filled in before
    // _update_toggle, which reads them.
    DetailRows& details = _details[category];
    details.toggle = toggle;
    details.caption = caption;
    _update_toggle(details);
    // The category is captured by value, because the parameter is a reference that may be gone by
    // the time of the click.
    ScrollStyle::button(toggle, _scroll, [this, category] { toggle_details(category); });
    return toggle;
}

void FinanceWindow::_update_toggle(DetailRows& details) {
    // The text is put together anew from the stored caption, so arrows do not pile up with
    // repeated clicks.
    details.toggle->setText(
        qtext((details.expanded ? ARROW_OPEN : ARROW_CLOSED) + details.caption));
    for (const MoneyRow& row : details.rows) {
        for (QWidget* w :
             {row.caption, static_cast<QWidget*>(row.current), static_cast<QWidget*>(row.last)})
            w->setVisible(details.expanded);
    }
}

bool FinanceWindow::is_expanded(std::string_view category) const {
    const auto it = _details.find(category);
    // find is used because indexing would add an entry; an unknown category counts as closed.
    return it != _details.end() && it->second.expanded;
}

void FinanceWindow::toggle_details(std::string_view category) {
    const auto it = _details.find(category);
    // A category without details is ignored.
    if (it == _details.end()) return;
    it->second.expanded = !it->second.expanded;
    _update_toggle(it->second);
}

void FinanceWindow::_build_results_column(QBoxLayout* parent) {
    add_label(parent, HINT_FONT_SIZE, UiColors::HINT)->setText(qtext(::tr("FIN_RESULTS_CHART")));
    _results_chart = add_chart(parent, "results_chart", CHART_HEIGHT);
    _results_chart->from_zero = true;
    // results_chart returns at most this many months, so there is a slot for each bar.
    _results_chart->slot_count = finance_view::MONTHS_CHARTED;
    _results_chart->symmetric = true;
    _results_chart->empty_text = ::tr("CHART_EMPTY");
    _results_chart->format = [](double v) {
        // The axis shows whole thousands, with halves rounded away from zero: 12600 gives 13 and
        // -2500 gives -3.
        return trf("CHART_THOUSANDS", static_cast<long long>(std::llround(v / 1000.0)));
    };
    // Left empty here; _refresh_budget sets both its text and its colour.
    _bankruptcy = add_label(parent, HINT_FONT_SIZE, UiColors::HINT);
    _bankruptcy->setObjectName("bankruptcy");
}

void FinanceWindow::_build_gdp_page() {
    auto* box = new QVBoxLayout(_add_page("gdp"));
    box->setContentsMargins(0, 0, 0, 0);
    _gdp_info = new InfoLabel(INFO_SIZE);
    _gdp_info->setObjectName("gdp_info");
    box->addWidget(_gdp_info);
    // 300 pixels, taller than the results chart, which shares its page with the table.
    _gdp_chart = add_chart(box, "gdp_chart", CHART_HEIGHT + 60);
    add_label(box, HINT_FONT_SIZE, UiColors::HINT)->setText(qtext(::tr("FIN_GDP_HINT")));
}

void FinanceWindow::_build_rate_page() {
    auto* box = new QVBoxLayout(_add_page("rate"));
    box->setContentsMargins(0, 0, 0, 0);
    _rate_info = new InfoLabel(INFO_SIZE);
    _rate_info->setObjectName("rate_info");
    box->addWidget(_rate_info);
    _rate_chart = add_chart(box, "rate_chart", CHART_HEIGHT + 60);
    // _refresh_rate formats the current rate with the same function, so the axis and the info line
    // agree in style.
    _rate_chart->format = [](double v) { return Economy::format_rate(v); };
    add_label(box, HINT_FONT_SIZE, UiColors::HINT)->setText(qtext(::tr("FIN_RATE_HINT")));
}

void FinanceWindow::_build_energy_page() {
    auto* box = new QVBoxLayout(_add_page("energy"));
    box->setContentsMargins(0, 0, 0, 0);
    add_label(box, HINT_FONT_SIZE, UiColors::HINT)->setText(qtext(::tr("FIN_ENERGY_HINT")));
    // The index k is used for KINDS, ENERGY_TYPES and _energy alike, so the two tables must list
    // the kinds in the same order.
    for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
        const std::string_view kind = Energy::KINDS[k];
        QVBoxLayout* card = add_card(box);
        QLabel* name = add_label(card, FONT_SIZE, finance_view::energy_color(kind));
        // Replaces the font add_label chose, so the size is given again.
        name->setFont(KitFonts::font(InfoLabel::FONT_VALUE, FONT_SIZE));
        name->setText(qtext(::tr(Balance::ENERGY_TYPES[k].name)));
        _energy[k].prices = new InfoLabel(INFO_SIZE);
        _energy[k].prices->setObjectName(qtext("energy_info:" + std::string(kind)));
        card->addWidget(_energy[k].prices);
        // The temporary string lives until the end of this statement, long enough for add_chart to
        // store the name.
        LineChart* chart =
            add_chart(card, ("energy_chart:" + std::string(kind)).c_str(), ENERGY_CHART_HEIGHT);
        chart->slot_count = finance_view::MONTHS_CHARTED;
        chart->tap_values = true;
        // k is captured by value because the chart calls this after the loop has ended. The text
        // comes from the function that also words the info line, so a bar's value reads like the
        // current price.
        chart->value_text = [this, k](double v) {
            return finance_view::energy_price_text(_state, k, v);
        };
        _energy[k].chart = chart;
    }
}

// ---- tabs and refresh --------------------------------------------------------------

void FinanceWindow::_on_tab_changed() {
    for (const auto& [tab, page] : _pages) page->setVisible(tab == current_tab);
    // The pages are switched even when there is no title to set.
    if (title_label == nullptr) return;
    // Stays in place for the budget tab and for any id not matched below.
    const char* key = "FIN_TAB_BUDGET";
    if (current_tab == "gdp") key = "FIN_GDP_TITLE";
    if (current_tab == "rate") key = "FIN_RATE_TITLE";
    if (current_tab == "energy") key = "FIN_ENERGY_TITLE";
    title_label->setText(qtext(::tr(key)));
}

void FinanceWindow::_refresh() {
    // Until _build_content has run there are no widgets to fill.
    if (_scroll == nullptr) return;
    if (current_tab == "gdp") return _refresh_gdp();
    if (current_tab == "rate") return _refresh_rate();
    if (current_tab == "energy") return _refresh_energy();
    // Only the current tab's page is filled; the others keep their old figures until they are
    // refreshed themselves.
    _refresh_budget();
}

void FinanceWindow::_refresh_budget() {
    const MonthRecord* current = _state.current_month.get();
    // The newest closed month is at the back of the history. Both pointers are borrowed from the
    // state for this refresh, and either may be null, which the cell helpers turn into dashes.
    const MonthRecord* last = _state.history.empty() ? nullptr : _state.history.back().get();
    _current_header->setText(qtext(current ? _state.month_name(current->month) : "\u2013"));
    _last_header->setText(qtext(last ? _state.month_name(last->month) : "\u2013"));
    _refresh_money_rows(current, last);
    _refresh_signed_rows(current, last);
    set_chart(_results_chart, finance_view::results_chart(_state));
    const Cell line = finance_view::bankruptcy_line(_state.negative_months);
    _bankruptcy->setText(qtext(line.text));
    tint(_bankruptcy, line.color);
}

void FinanceWindow::_refresh_money_rows(const MonthRecord* current, const MonthRecord* last) {
    for (std::size_t i = 0; i < ROWS.size(); ++i) {
        const std::string_view category = ROWS[i].category;
        show_cell(_rows[i].current, finance_view::amount_cell(_state, current, category));
        show_cell(_rows[i].last, finance_view::amount_cell(_state, last, category));
        const finance_view::DetailGroup* group = finance_view::detail_group(category);
        if (group == nullptr) continue;
        // Detail cells are filled even while hidden, so opening a group shows its figures without
        // another refresh.
        const DetailRows& details = _details[std::string(category)];
        // The rows were built from the same group in the same order, so index d means the same
        // detail in both; the double limit keeps either list from being overrun.
        for (std::size_t d = 0; d < details.rows.size() && d < group->count; ++d) {
            const std::string_view name = group->names[d];
            show_cell(details.rows[d].current,
                      finance_view::detail_cell(_state, current, category, name));
            show_cell(details.rows[d].last,
                      finance_view::detail_cell(_state, last, category, name));
        }
    }
}

void FinanceWindow::_refresh_signed_rows(const MonthRecord* current, const MonthRecord* last) {
    using finance_view::signed_cell;
    // A missing month gives none and so a dash, which keeps it apart from a month whose result is
    // exactly zero and prints as a figure.
    const auto figure = [](const MonthRecord* r, auto fn) -> std::optional<std::int64_t> {
        if (r == nullptr) return std::nullopt;
        return fn(*r);
    };
    const auto result = [](const MonthRecord& r) -> std::optional<std::int64_t> {
        return r.result();
    };
    // This one can be none even for an existing month, when no principal was repaid.
    const auto principal = [](const MonthRecord& r) { return finance_view::principal_figure(r); };
    const auto total = [](const MonthRecord& r) -> std::optional<std::int64_t> {
        return finance_view::total_with_loans(r);
    };
    show_cell(_result.current, signed_cell(_state, figure(current, result)));
    show_cell(_result.last, signed_cell(_state, figure(last, result)));
    show_cell(_principal.current, signed_cell(_state, figure(current, principal)));
    show_cell(_principal.last, signed_cell(_state, figure(last, principal)));
    // The total is worked out from the record, not from the two rows above, so it holds even when
    // the principal shows a dash.
    show_cell(_total.current, signed_cell(_state, figure(current, total)));
    show_cell(_total.last, signed_cell(_state, figure(last, total)));
}

void FinanceWindow::_refresh_gdp() {
    set_chart(_gdp_chart, finance_view::gdp_chart(_state));
    _gdp_info->set_info(finance_view::gdp_info(_state.economy));
}

void FinanceWindow::_refresh_rate() {
    set_chart(_rate_chart, finance_view::rate_chart(_state.economy));
    _rate_info->set_info(trf("FIN_RATE_NOW", Economy::format_rate(_state.economy.base_rate)));
}

void FinanceWindow::_refresh_energy() {
    const Energy& energy = _state.economy.energy;
    // One label list serves all the charts. It comes from the same history as the bars, so both
    // must be read in the same refresh to line up.
    const std::vector<std::string> labels = finance_view::energy_labels(energy);
    for (std::size_t k = 0; k < Energy::KIND_COUNT; ++k) {
        _energy[k].prices->set_info(finance_view::energy_now(_state, k));
        _energy[k].chart->set_data(labels, {finance_view::energy_series(energy, k)});
    }
}
