// The loans view of the bank window: one tab per open loan, the chosen
// loan's terms and repayment schedule, and the early-repayment dialog.

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/economy.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/game_window.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/tab_style.h"
#include "ui/windows/loan_panel.h"
#include "ui/windows/loan_view.h"

namespace {

// Left and right margin of the schedule header; the right side grows by the scroll bar's width
// once that is known.
constexpr int HEADER_MARGIN = 6;
// Multiplied into the alpha of a past row's colours, so a colour with alpha 1 is drawn at 0.55.
constexpr double PAST_OPACITY = 0.55;
constexpr int TOTAL_SIZE = 22;
constexpr int NO_MONEY_SIZE = 16;
const QSize LOAN_TAB_SIZE(210, 60);
constexpr int SCHEDULE_HEIGHT = 330;

QString qtext(const std::string& text) { return QString::fromStdString(text); }

struct Column {
    const char* key;
    bool right;
};
// The order matches the cells array in _add_schedule_row, and the loops over the columns use a
// fixed 5. Adding or moving a column means changing those places together.
constexpr Column COLUMNS[] = {{"LOAN_COL_MONTH", false},
                              {"LOAN_COL_PRINCIPAL", true},
                              {"LOAN_COL_INTEREST", true},
                              {"LOAN_COL_TOTAL", true},
                              {"LOAN_COL_STATUS", false}};

// Makes one unparented cell for the header or the rows; the grid's addWidget gives it its owner.
// Plain text format keeps translated or formatted text from being read as markup.
QLabel* schedule_cell(const std::string& text, RgbColor color, bool right, bool value_font) {
    auto* label = new QLabel(qtext(text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Equal heights give the rows an even pitch, which _scroll_schedule_later relies on to turn a
    // row index into a scroll position.
    label->setFixedHeight(LoanPanel::SCHEDULE_ROW_HEIGHT);
    if (value_font) InfoLabel::style(label, GameWindow::FONT_SIZE);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(p);
    return label;
}

}  // namespace

// Builds both faces of the view, the "no loans" line and the loans group, as siblings in one box.
// _refresh_loans shows exactly one of them, and all figures are filled in there.
QWidget* LoanPanel::_build_loans_view() {
    auto* view = new QWidget();
    view->setObjectName("loans_view");
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _no_loans = GameWindow::add_label(box, GameWindow::FONT_SIZE, UiColors::HINT);
    _no_loans->setObjectName("no_loans");
    _no_loans->setText(qtext(::tr("LOAN_NONE")));

    _loans_group = new QWidget();
    auto* group = new QVBoxLayout(_loans_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    _loan_tab_scroll = new QScrollArea();
    _loan_tab_scroll->setObjectName("loan_tabs");
    _loan_tab_scroll->setWidgetResizable(true);
    _loan_tab_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _loan_tab_scroll->setFrameShape(QFrame::NoFrame);
    // The fixed height includes ACTIVE_GROW on top of the tab's own 60 pixels, because the chosen
    // tab is drawn larger than the others.
    _loan_tab_scroll->setFixedHeight(LOAN_TAB_SIZE.height() + TabStyle::ACTIVE_GROW + 14);
    auto* strip = new QWidget();
    _loan_tab_strip = new QHBoxLayout(strip);
    _loan_tab_strip->setContentsMargins(0, 0, 0, 0);
    _loan_tab_strip->setSpacing(4);
    // The trailing stretch keeps the tabs packed to the left. _rebuild_loan_tabs inserts at the
    // tab's index, so the stretch stays last.
    _loan_tab_strip->addStretch(1);
    _loan_tab_scroll->setWidget(strip);
    ScrollStyle::apply(_loan_tab_scroll);
    group->addWidget(_loan_tab_scroll);

    auto* body = new KitPanel(TabStyle::body_style());
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(8);
    QHBoxLayout* top = GameWindow::add_row(page, 12);
    _loan_details = new InfoLabel(GameWindow::FONT_SIZE);
    _loan_details->setObjectName("loan_details");
    top->addWidget(_loan_details, 1);
    _prepay_button = new KitButton(qtext(::tr("LOAN_PREPAY_BUTTON")));
    _prepay_button->setObjectName("prepay");
    _prepay_button->set_look(KitTheme::confirm_look());
    _prepay_button->setIcon(KitIcons::icon("check"));
    _prepay_button->set_fallback_glyph(KitIcons::fallback_glyph("check"));
    _prepay_button->setIconSize(QSize(22, 22));
    _prepay_button->setMinimumHeight(54);
    // Reads _loan_id when clicked, so the button follows the tab chosen at that moment.
    connect(_prepay_button, &QAbstractButton::clicked, this, [this] { open_prepay(_loan_id); });
    top->addWidget(_prepay_button, 0, Qt::AlignTop);

    // The header sits outside the scroll area so that it stays in view while the rows move. Its
    // columns line up with the rows only because both grids use the same spacing and stretches.
    _schedule_header = _build_schedule_header();
    page->addWidget(_schedule_header);
    _schedule_scroll = new QScrollArea();
    _schedule_scroll->setObjectName("schedule");
    _schedule_scroll->setWidgetResizable(true);
    _schedule_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _schedule_scroll->setFrameShape(QFrame::NoFrame);
    _schedule_scroll->setMinimumHeight(SCHEDULE_HEIGHT);
    auto* grid_widget = new QWidget();
    _schedule_grid = new QGridLayout(grid_widget);
    _schedule_grid->setContentsMargins(0, 0, 0, 0);
    _schedule_grid->setVerticalSpacing(SCHEDULE_ROW_GAP);
    _schedule_grid->setHorizontalSpacing(12);
    // Without this a short schedule would spread its rows over the whole area and break the even
    // pitch.
    _schedule_grid->setAlignment(Qt::AlignTop);
    _schedule_scroll->setWidget(grid_widget);
    ScrollStyle::apply(_schedule_scroll);
    page->addWidget(_schedule_scroll, 1);
    group->addWidget(body, 1);
    box->addWidget(_loans_group, 1);
    return view;
}

QWidget* LoanPanel::_build_schedule_header() {
    auto* header = new QWidget();
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(HEADER_MARGIN, 0, HEADER_MARGIN, 0);
    grid->setHorizontalSpacing(12);
    for (int c = 0; c < 5; ++c) {
        QLabel* label =
            schedule_cell(::tr(COLUMNS[c].key), UiColors::HINT, COLUMNS[c].right, false);
        grid->addWidget(label, 0, c);
        grid->setColumnStretch(c, 1);
    }
    return header;
}

// ---- refresh ---------------------------------------------------------------------

void LoanPanel::_refresh_loans() {
    const std::vector<Loan>& loans = _state.banking.loans;
    _no_loans->setVisible(loans.empty());
    _loans_group->setVisible(!loans.empty());
    if (loans.empty()) return;
    // The chosen loan may have been repaid or never set (-1). Falling back to the first loan and
    // clearing the key makes the schedule count as new, so it also scrolls to its due row.
    if (!_state.banking.find_loan(_loan_id)) {
        _loan_id = loans.front().id;
        _schedule_key.clear();
    }
    _refresh_loan_tabs();
    // Always holds a value here: the fallback above has replaced an id that is not in the list,
    // and the list is not empty.
    const std::optional<Loan> loan = _state.banking.find_loan(_loan_id);
    _loan_details->set_info(loan_view::loan_details(_state, *loan));
    _refresh_schedule(*loan);
}

// Buttons are replaced only when the list of loan ids changes; otherwise just their marks and
// captions are updated. This keeps a tab alive through the half-second refreshes while the player
// is pressing it.
void LoanPanel::_refresh_loan_tabs() {
    const std::vector<Loan>& loans = _state.banking.loans;
    const std::string key = loan_view::loan_tab_key(loans);
    if (key != _loan_tab_key) {
        _loan_tab_key = key;
        _rebuild_loan_tabs();
    }
    for (std::size_t i = 0; i < _loan_tabs.size() && i < loans.size(); ++i) {
        const bool active = loans[i].id == _loan_id;
        TabStyle::mark(_loan_tabs[i], active);
        set_caption(_loan_tabs[i], loan_view::loan_tab_text(_state, loans[i]),
                    active ? UiColors::WHITE : UiColors::HINT);
    }
}

void LoanPanel::_rebuild_loan_tabs() {
    for (KitButton* tab : _loan_tabs) {
        // Hidden at once because deleteLater acts only when control is back in the event loop.
        // Deleting directly would be risky, as a tab's own press can lead here through refresh().
        tab->hide();
        tab->deleteLater();
    }
    _loan_tabs.clear();
    const std::vector<Loan>& loans = _state.banking.loans;
    for (std::size_t i = 0; i < loans.size(); ++i) {
        auto* tab = new KitButton();
        tab->setObjectName(qtext("loan:" + std::to_string(i)));
        tab->setMinimumSize(LOAN_TAB_SIZE);
        tab->set_pixel_size(15);
        TabStyle::setup(tab, false);
        two_line_caption(tab, QIcon())->setAlignment(Qt::AlignCenter);
        set_caption(tab, loan_view::loan_tab_text(_state, loans[i]), UiColors::HINT);
        // The tab remembers its position, not its loan id, so _press_loan_tab has to look the loan
        // up again.
        ScrollStyle::button(tab, _loan_tab_scroll, [this, i] { _press_loan_tab(i); });
        _loan_tab_strip->insertWidget(static_cast<int>(i), tab);
        _loan_tabs.push_back(tab);
    }
}

// The list may have shrunk since the tabs were built; a position past its end only refreshes,
// which brings the tabs back in line.
void LoanPanel::_press_loan_tab(std::size_t position) {
    const std::vector<Loan>& loans = _state.banking.loans;
    if (position < loans.size())
        select_loan(loans[position].id);
    else
        refresh();
}

// An id without a loan is accepted here and replaced by the first loan during the refresh.
// Clearing the key rebuilds the schedule and scrolls to the due row even when the same loan is
// chosen again.
void LoanPanel::select_loan(std::int64_t loan_id) {
    _loan_id = loan_id;
    _schedule_key.clear();
    refresh();
}

void LoanPanel::_refresh_schedule(const Loan& loan) {
    const std::vector<LoanScheduleRow> rows = _state.banking.schedule(loan);
    std::string key = loan_view::schedule_key(loan, rows);
    // An unchanged key leaves the rows alone, which spares the rebuild and keeps the player's
    // scroll position.
    if (key == _schedule_key) return;
    // Must be worked out before the key is overwritten, since it compares the previous key with
    // this loan.
    const bool is_new = loan_view::is_new_schedule(_schedule_key, loan.id);
    _schedule_key = std::move(key);
    clear_layout(_schedule_grid);
    for (std::size_t r = 0; r < rows.size(); ++r) _add_schedule_row(static_cast<int>(r), rows[r]);
    for (int c = 0; c < 5; ++c) _schedule_grid->setColumnStretch(c, 1);
    // A new balance or status of the same loan rebuilds the rows but does not scroll, so the
    // player keeps their place.
    if (is_new) _scroll_schedule_later(loan_view::due_index(rows));
}

void LoanPanel::_add_schedule_row(int row, const LoanScheduleRow& entry) {
    // A reference is enough, as the looks live in a constant table.
    const loan_view::StatusLook& look = loan_view::status_look(entry.status);
    const double alpha = loan_view::is_past(entry.status) ? PAST_OPACITY : 1.0;
    const auto faded = [alpha](RgbColor c) { return RgbColor{c.r, c.g, c.b, c.a * alpha}; };
    const RgbColor white = faded(UiColors::WHITE);
    const std::int64_t sum = entry.principal + entry.interest;
    QLabel* cells[] = {
        schedule_cell(loan_view::schedule_month(_state, entry), white, false, false),
        schedule_cell(_state.format_money(entry.principal), white, true, false),
        schedule_cell(_state.format_money(entry.interest), white, true, false),
        schedule_cell(_state.format_money(sum), white, true, true),
        schedule_cell(::tr(look.key), faded(look.color), false, true),
    };
    for (int c = 0; c < 5; ++c) {
        cells[c]->setObjectName(qtext("schedule:" + std::to_string(row) + ":" + std::to_string(c)));
        _schedule_grid->addWidget(cells[c], row, c);
        // Layouts skip hidden widgets, so the cells are shown now to be counted in the layout pass
        // before the scroll.
        cells[c]->show();
    }
}

// One frame later the grid has the height of its new rows.
void LoanPanel::_scroll_schedule_later(std::size_t due) {
    // Each call outdates the ones before it: if two schedules are built within a frame, only the
    // last one's scroll is carried out. The QPointer covers a panel destroyed before the next
    // frame.
    const std::uint64_t generation = ++_scroll_generation;
    QPointer<LoanPanel> self(this);
    FrameClock::shared().call_next_frame([self, generation, due] {
        if (self.isNull() || self->_scroll_generation != generation) return;
        const double pitch = SCHEDULE_ROW_HEIGHT + SCHEDULE_ROW_GAP;
        // The list learns the height of its new rows from the pending layout pass.
        QCoreApplication::sendPostedEvents(self->_schedule_scroll->widget(), QEvent::LayoutRequest);
        QScrollBar* bar = self->_schedule_scroll->verticalScrollBar();
        // Each row takes 30 + 2 = 32 pixels, so due index 5 scrolls to 160. The bar limits the
        // value to its range, so an index past the last row ends at the bottom.
        bar->setValue(static_cast<int>(std::lround(static_cast<double>(due) * pitch)));
        // A visible bar narrows the rows but not the header, so the header's right margin takes up
        // the difference. With a bar 10 pixels wide it becomes 6 + 10 = 16.
        const int extra = bar->isVisible() ? bar->width() : 0;
        self->_schedule_header->layout()->setContentsMargins(HEADER_MARGIN, 0,
                                                             HEADER_MARGIN + extra, 0);
    });
}

// ---- early repayment -----------------------------------------------------------------

void LoanPanel::open_prepay(std::int64_t loan_id) {
    // Fills the dialog from the loan's current figures, both for the player's click and when
    // _keep_prepay_current finds them outdated. An unknown loan leaves everything as it was.
    const std::optional<Loan> loan = _state.banking.find_loan(loan_id);
    if (!loan) return;
    // One dialog is reused; the QPointer turns null if it was destroyed with its window, and then
    // a new one is made.
    if (_prepay.isNull()) _prepay = new PopupDialog(window(), PREPAY_WIDTH);
    _prepay->kept_top = kept_top;
    const loan_view::PrepayFigures figures = loan_view::prepay_figures(*loan);
    // Captures the id it was opened for, so choosing another tab meanwhile does not change which
    // loan is repaid. The refresh after the request shows its outcome.
    _prepay->open(trf("LOAN_PREPAY_TITLE", Banking::bank_name(loan->bank)), [this, loan_id] {
        prepay_requested.emit(loan_id);
        refresh();
    });
    _prepay->add_info(trf("LOAN_PREPAY_PRINCIPAL", _state.format_money(figures.balance)));
    // The fee is stored as a fraction and shown in percent: 0.02 becomes 2.
    _prepay->add_info(trf("LOAN_PREPAY_FEE", Economy::format_rate(loan->fee * 100.0),
                          _state.format_money(figures.fee)));
    _prepay->add_info(trf("LOAN_PREPAY_TOTAL", _state.format_money(figures.cost)), TOTAL_SIZE);
    // What the dialog now shows is remembered so that _keep_prepay_current can tell when it is
    // outdated.
    _prepay_loan = loan_id;
    _prepay_cost = figures.cost;
    _prepay_affordable = _state.can_afford(figures.cost);
    if (!_prepay_affordable)
        _prepay->add_text(::tr("MSG_NO_MONEY"), NO_MONEY_SIZE, UiColors::DANGER_TEXT);
    _prepay->set_actions(::tr("HUD_CANCEL"), ::tr("LOAN_PREPAY_BUTTON"), KitIcons::icon("check"));
    _prepay->confirm_button->setEnabled(_prepay_affordable);
}

// The dialog follows its loan and the money: it closes when the loan is gone
// and is built again when the cost or its affordability has changed (a
// monthly instalment lowers the balance while the dialog is open).
void LoanPanel::_keep_prepay_current() {
    if (_prepay.isNull() || !_prepay->is_open()) return;
    const std::optional<Loan> loan = _state.banking.find_loan(_prepay_loan);
    if (!loan) {
        _prepay->close();
        return;
    }
    const std::int64_t cost = Banking::prepay_cost(*loan);
    // Affordability is compared in both directions, so money that arrives enables the button just
    // as money spent disables it, even while the cost stays the same.
    if (cost != _prepay_cost || _state.can_afford(cost) != _prepay_affordable)
        open_prepay(_prepay_loan);
}
