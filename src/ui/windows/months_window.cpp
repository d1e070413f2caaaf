/*
 * Lays out the months as a table made of two grids, one for the captions and one for the figures,
 * so that the captions stay put while the figures scroll sideways. Both sit in one outer list that
 * scrolls up and down. Each refresh computes a key from the records and rebuilds all cells only
 * when it differs from the last one. A rebuild sets the column count first, adds the rows from top
 * to bottom, and evens the height of each row across both grids once its cells are filled.
 */
#include "ui/windows/months_window.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/finance_window.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/months_view.h"
#include "ui/windows/table_cell.h"

namespace {

constexpr RgbColor CLEAR = {0.0, 0.0, 0.0, 0.0};

QString qtext(const std::string& text) { return QString::fromStdString(text); }

void show_cell(TableCell* cell, const finance_view::Cell& value) {
    cell->setText(qtext(value.text));
    cell->set_color(value.color);
}

// Both grids are made here so that they share the same vertical spacing; a difference would add up
// row by row and pull captions and figures apart.
QGridLayout* make_grid(QWidget* owner) {
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    return grid;
}

}  // namespace

MonthsWindow::MonthsWindow(GameState& state, QWidget* parent) : GameWindow(parent), _state(state) {
    help_anchor = std::string("money.months");
    ready();
}

MonthsWindow::~MonthsWindow() = default;

void MonthsWindow::_build_content() {
    title_label->setText(qtext(::tr("FIN_ALL_MONTHS_TITLE")));
    // The rows scroll where the screen is too short for all of them.
    auto* table = new QWidget();
    auto* body = new QHBoxLayout(table);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* captions = new QWidget();
    _captions = make_grid(captions);
    // The month grid sits inside the list's inner margin; keep the captions level with it.
    _captions->setContentsMargins(0, ScrollStyle::MARGIN, 0, ScrollStyle::MARGIN);
    // Aligned to the top, the captions keep their own height instead of being stretched to that of
    // the scroll area beside them.
    body->addWidget(captions, 0, Qt::AlignTop);

    _scroll = new QScrollArea();
    _scroll->setObjectName("months");
    _scroll->setWidgetResizable(true);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* columns = new QWidget();
    _grid = make_grid(columns);
    _scroll->setWidget(columns);
    // The figures scroll sideways only: up and down they move with their
    // captions, in the list of rows around them.
    ScrollStyle::apply(_scroll, Qt::Horizontal);
    body->addWidget(_scroll, 1);
    _rows = vertical_list(table);
    content->addWidget(_rows, 1);

    add_label(content, HINT_FONT_SIZE, UiColors::HINT)->setText(qtext(::tr("FIN_ALL_MONTHS_HINT")));
}

void MonthsWindow::_refresh() {
    // Nothing can be filled in before _build_content has made the grids.
    if (_grid == nullptr) return;
    const std::vector<MonthRecordPtr> records = months_view::records(_state);
    std::string key = months_view::change_key(records);
    if (key != _key) {
        _key = std::move(key);
        _rebuild(records);
    }
    // The window is built hidden, long before it is first opened, and a hidden
    // list cannot scroll: show the running month at the first opening instead.
    if (!_shown_end && !isHidden()) {
        // Set once and never cleared, so later refreshes leave the sideways position to the
        // player.
        _shown_end = true;
        _scroll_to_end_later();
    }
}

void MonthsWindow::_rebuild(const std::vector<MonthRecordPtr>& records) {
    clear_layout(_captions);
    clear_layout(_grid);
    // Must be set before the first _add_row, which makes one cell per column; from then on cell c
    // belongs to records[c].
    _columns = static_cast<int>(records.size());
    for (int c = 0; c < _columns; ++c) _grid->setColumnMinimumWidth(c, COLUMN_WIDTH);

    Row header = _add_row(0, "", HEADER_SIZE, "header");
    for (int c = 0; c < _columns; ++c) {
        header.cells[c]->setText(qtext(months_view::column_header(_state, *records[c])));
        header.cells[c]->set_color(UiColors::HINT);
    }
    _even_heights(header);
    // The counter is passed by reference through both helpers and ends on the first free row. With
    // 10 budget rows they fill rows 1 to 10, the signed ones 11 to 13, and the stretch goes to row
    // 14, where it takes the spare height in both grids alike.
    int row = 1;
    _add_money_rows(records, row);
    _add_signed_rows(records, row);
    _captions->setRowStretch(row, 1);
    _grid->setRowStretch(row, 1);
    // Every row in sight wherever the screen has room for them.
    _rows->setMinimumHeight(_rows->widget()->minimumSizeHint().height() + 2 * ScrollStyle::MARGIN);
}

void MonthsWindow::_add_money_rows(const std::vector<MonthRecordPtr>& records, int& row) {
    for (const finance_view::BudgetRow& budget : FinanceWindow::ROWS) {
        // The category also serves as the prefix of the cells' object names.
        Row cells = _add_row(row++, ::tr(budget.key), FinanceWindow::ROW_SIZE,
                             std::string(budget.category));
        for (int c = 0; c < _columns; ++c)
            show_cell(cells.cells[c],
                      finance_view::amount_cell(_state, records[c].get(), budget.category));
        _even_heights(cells);
    }
}

// Adds the closing rows from a small table: each entry has its caption key, its object name,
// whether it is a highlighted band, and the function that takes its figure from a record. The
// principal is negated because it is money going out, so 200 repaid is passed on as -200.
void MonthsWindow::_add_signed_rows(const std::vector<MonthRecordPtr>& records, int& row) {
    struct Signed {
        const char* key;
        const char* name;
        bool band;
        std::int64_t (*figure)(const MonthRecord&);
    };
    static constexpr Signed ROWS[] = {
        {"FIN_RESULT", "result", true, [](const MonthRecord& r) { return r.result(); }},
        {"FIN_LOAN_PRINCIPAL", "principal", false,
         [](const MonthRecord& r) { return -r.loan_out; }},
        {"FIN_TOTAL_WITH_LOANS", "total", true, &finance_view::total_with_loans},
    };
    for (const Signed& spec : ROWS) {
        const int size = spec.band ? FinanceWindow::TOTAL_SIZE : FinanceWindow::ROW_SIZE;
        Row cells = _add_row(row++, ::tr(spec.key), size, spec.name);
        for (int c = 0; c < _columns; ++c)
            show_cell(cells.cells[c],
                      finance_view::months_signed_cell(_state, spec.figure(*records[c])));
        if (spec.band) {
            // The caption lies in the other grid and is not among the cells, so the band is
            // applied to it separately.
            FinanceWindow::highlight_row({cells.caption});
            FinanceWindow::highlight_row(cells.cells);
        }
        _even_heights(cells);
    }
}

MonthsWindow::Row MonthsWindow::_add_row(int row, const std::string& caption, int font_size,
                                         const std::string& name) {
    Row out;
    out.caption = _add_cell(_captions, row, 0, font_size, false);
    out.caption->setMinimumWidth(CAPTION_WIDTH);
    out.caption->setText(qtext(caption));
    for (int c = 0; c < _columns; ++c) {
        TableCell* cell = _add_cell(_grid, row, c, font_size, true);
        // The name joins row and column, such as "result:0" for the oldest month.
        cell->setObjectName(qtext(name + ":" + std::to_string(c)));
        out.cells.push_back(cell);
    }
    return out;
}

TableCell* MonthsWindow::_add_cell(QGridLayout* grid, int row, int column, int font_size,
                                   bool right) {
    auto* cell = new TableCell();
    cell->set_box(FinanceWindow::cell_style(CLEAR, false, false));
    cell->set_pixel_size(font_size);
    cell->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grid->addWidget(cell, row, column);
    // Layouts leave hidden widgets out of their sizes, and a new child starts hidden. Showing the
    // cell now lets the minimum height taken at the end of _rebuild count it.
    cell->show();
    return cell;
}

// The captions and the months lie in two grids; one fixed height per row keeps
// them level whatever the type size of the row.
void MonthsWindow::_even_heights(const Row& row) {
    // Takes the tallest size hint in the row, but at least ROW_HEIGHT: hints of 24 and 31 give 31,
    // while 20 and 24 give 26. It has to run after texts and font sizes are set, as the hints
    // depend on them.
    int height = std::max(ROW_HEIGHT, row.caption->sizeHint().height());
    for (const TableCell* cell : row.cells) height = std::max(height, cell->sizeHint().height());
    row.caption->setFixedHeight(height);
    for (TableCell* cell : row.cells) cell->setFixedHeight(height);
}

void MonthsWindow::_scroll_to_end_later() {
    // Each call outdates the ones still waiting: after two calls the first callback holds 1, finds
    // 2 and returns, so only the latest one scrolls.
    const std::uint64_t generation = ++_scroll_generation;
    // The window may be destroyed before the next frame; the QPointer is null by then and the
    // callback does nothing.
    QPointer<MonthsWindow> self(this);
    FrameClock::shared().call_next_frame([self, generation] {
        if (self.isNull() || self->_scroll_generation != generation) return;
        // The list learns the width of its new columns from the pending layout pass.
        QCoreApplication::sendPostedEvents(self->_scroll->widget(), QEvent::LayoutRequest);
        // The maximum is read only now, since it grows with the width the layout pass has just
        // settled.
        QScrollBar* bar = self->_scroll->horizontalScrollBar();
        bar->setValue(bar->maximum());
    });
}
