/*
 * Runs the staff window: one page shared by the staff groups and one for the labour market,
 * switched by current_tab. An id that maps to no StaffKind means the market. The pages are built
 * once, while the depot rows are made anew when the depots change. Presses on the steppers and
 * wide buttons emit a request and then call refresh(), so the window reads its figures again and
 * does not change them itself.
 */
#include "ui/windows/staff_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/handle.h"
#include "transit/transit_network.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/tab_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/score_bar.h"
#include "ui/windows/staff_view.h"

namespace {

constexpr int MOOD_SIZE = 24;
constexpr int STATUS_SIZE = 15;
constexpr int LEGEND_SIZE = 13;
constexpr int BUTTON_FONT_SIZE = 17;
constexpr int MOOD_BAR_HEIGHT = 12;
constexpr int CHART_HEIGHT = 230;
constexpr int DEPOT_ROW_SPACING = 6;

// The tab icons, in the order of the tabs.
constexpr std::array<std::string_view, 4> TAB_ICONS = {"staff", "worker", "wrench", "research"};

bool is_tab(std::string_view id) {
    return std::find(StaffPanel::TABS.begin(), StaffPanel::TABS.end(), id) !=
           StaffPanel::TABS.end();
}

// The map is keyed by tab id, and the topic is the same id with "staff." in front, so a new entry
// in TABS gets its help topic from its name.
GameWindow::HelpMap staff_help() {
    GameWindow::HelpMap help;
    for (std::string_view tab : StaffPanel::TABS)
        help[std::string(tab)] = "staff." + std::string(tab);
    return help;
}

// The header row that holds the title.
QHBoxLayout* header_of(QWidget* window, QWidget* title) {
    // A window without a layout skips the loop. Items that are not layouts give null, which
    // qobject_cast passes on, so they are stepped over. Null comes back when no row directly in
    // the window's layout holds the title.
    QLayout* root = window->layout();
    for (int i = 0; root != nullptr && i < root->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(root->itemAt(i)->layout());
        if (row != nullptr && row->indexOf(title) >= 0) return row;
    }
    return nullptr;
}

// Makes the button without a caption, since both callers show a figure in it that the refresh
// fills in. With Qt::NoFocus a click leaves the keyboard focus where it was.
KitButton* wide_button(const std::string& icon, int height, QWidget* parent) {
    auto* button = new KitButton(parent);
    button->setIcon(KitIcons::icon(icon));
    button->set_fallback_glyph(KitIcons::fallback_glyph(icon));
    button->setIconSize(QSize(22, 22));
    button->setFixedHeight(height);
    button->set_pixel_size(BUTTON_FONT_SIZE);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Gives back two things: the page, which the caller keeps for showing and hiding, and through box
// its layout, to which the caller adds the contents.
QWidget* page_in(QVBoxLayout* parent, QVBoxLayout*& box) {
    auto* page = new QWidget();
    box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    parent->addWidget(page);
    return page;
}

void show_text(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
}

}  // namespace

StaffPanel::StaffPanel(GameState& state, TransitNetwork& network, QWidget* parent)
    : GameWindow(parent), _state(state), _network(network) {
    setObjectName("StaffPanel");
    // The tab and the help map are set before ready(), so whatever that call starts already finds
    // a valid tab id.
    current_tab = std::string(TABS.front());
    help_anchor = staff_help();
    ready();
}

StaffPanel::~StaffPanel() = default;

void StaffPanel::show_tab(const std::string& kind) {
    // An id that is not in TABS opens the first tab instead.
    GameWindow::show_tab(is_tab(kind) ? kind : std::string(TABS.front()));
}

std::vector<GameWindow::TabRow> StaffPanel::_tabs() const {
    std::vector<TabRow> rows;
    // Icons are taken by index, so TAB_ICONS and TABS must keep the same order and length. A tab
    // without a StaffKind gets the market caption.
    for (std::size_t i = 0; i < TABS.size(); ++i) {
        const std::string id(TABS[i]);
        const std::optional<StaffKind> kind = staff_kind_of(id);
        const std::string caption = kind ? staff_key("HR_TAB_", *kind) : "HR_TAB_MARKET";
        rows.push_back({id, std::string(TAB_ICONS[i]), caption});
    }
    return rows;
}

void StaffPanel::_build_content() {
    _build_mood_label();
    _build_group_page();
    _build_market_page();
    // Takes up the spare height, so a short page stays at the top and is not spread over the
    // window.
    content->addStretch(1);
}

void StaffPanel::_build_mood_label() {
    _mood = new QLabel(this);
    _mood->setObjectName("mood");
    _mood->setTextFormat(Qt::PlainText);
    _mood->setFont(KitFonts::font(InfoLabel::FONT_VALUE, MOOD_SIZE));
    if (QHBoxLayout* header = header_of(this, title_label)) {
        // The title gives up its stretch and keeps to its own width; the mood label, put in right
        // after it, takes the rest. That way the percentage stands next to the title and not at
        // the far edge.
        header->setStretchFactor(title_label, 0);
        header->insertWidget(header->indexOf(title_label) + 1, _mood, 1);
    }
}

void StaffPanel::_build_group_page() {
    QVBoxLayout* box = nullptr;
    _group_page = page_in(content, box);
    _hint = add_label(box, HINT_SIZE, UiColors::HINT);

    QHBoxLayout* count_row = add_row(box);
    _count = new InfoLabel(FONT_SIZE);
    _count->setObjectName("count");
    count_row->addWidget(_count, 1);
    // The stepper's own argument is ignored: the direction lies in which signal is emitted, and
    // the amount is fixed at 1. The kind is looked up when the button is pressed, so one pair of
    // buttons serves whichever group is shown.
    _count_minus = add_step(count_row, "minus", 1, [this](int) {
        _ask_for_group([this](StaffKind kind) { fire_requested.emit(kind, 1); });
    });
    _count_minus->setObjectName("count_minus");
    _count_plus = add_step(count_row, "plus", 1, [this](int) {
        _ask_for_group([this](StaffKind kind) { hire_requested.emit(kind, 1); });
    });
    _count_plus->setObjectName("count_plus");

    // Starts out empty; _refresh_depot_rows fills it when the mechanics are shown. Its place in
    // the column is settled here, between the count and the need.
    _depot_box = new QWidget();
    _depot_list = new QVBoxLayout(_depot_box);
    _depot_list->setContentsMargins(0, 0, 0, 0);
    _depot_list->setSpacing(DEPOT_ROW_SPACING);
    box->addWidget(_depot_box);

    _need = add_label(box, HINT_SIZE, UiColors::HINT);
    _need->setObjectName("need");
    _hire_missing_button = wide_button("plus", 46, this);
    _hire_missing_button->setObjectName("hire_missing");
    connect(_hire_missing_button, &QAbstractButton::clicked, this, [this] {
        _ask_for_group([this](StaffKind kind) { hire_missing_requested.emit(kind); });
    });
    box->addWidget(_hire_missing_button);

    QHBoxLayout* wage_row = add_row(box);
    _wage = new InfoLabel(FONT_SIZE);
    _wage->setObjectName("wage");
    wage_row->addWidget(_wage, 1);
    // Sends a direction, -1 or +1, and not a sum of money; how much one step is worth is left to
    // the receiver.
    _wage_minus = add_step(wage_row, "minus", 1, [this](int) {
        _ask_for_group([this](StaffKind kind) { wage_step_requested.emit(kind, -1); });
    });
    _wage_minus->setObjectName("wage_minus");
    _wage_plus = add_step(wage_row, "plus", 1, [this](int) {
        _ask_for_group([this](StaffKind kind) { wage_step_requested.emit(kind, +1); });
    });
    _wage_plus->setObjectName("wage_plus");

    _cost = add_label(box, HINT_SIZE, UiColors::HINT);
    _cost->setObjectName("cost");
    _mood_bar = new ScoreBar(MOOD_BAR_HEIGHT);
    _mood_bar->setObjectName("mood_bar");
    box->addWidget(_mood_bar);
    _status = add_label(box, STATUS_SIZE);
    _status->setObjectName("status");
    _quits = new InfoLabel(STATUS_SIZE);
    _quits->setObjectName("quits");
    box->addWidget(_quits);
    _extra = add_label(box, HINT_SIZE, UiColors::HINT);
    _extra->setObjectName("extra");
}

void StaffPanel::_build_market_page() {
    QVBoxLayout* box = nullptr;
    _market_page = page_in(content, box);
    _market_hint = add_label(box, HINT_SIZE, UiColors::HINT);
    _chart = new LineChart();
    _chart->setObjectName("wage_chart");
    _chart->setFixedSize(CONTENT_WIDTH, CHART_HEIGHT);
    // Axis captions are in rounded thousands: 42400 gives 42 and 42500 gives 43.
    _chart->format = [](double value) {
        return trf("CHART_THOUSANDS", static_cast<long long>(std::llround(value / 1000.0)));
    };
    box->addWidget(_chart);
    _legend = add_label(box, LEGEND_SIZE, UiColors::HINT);
    _research = wide_button("research", 48, this);
    _research->setObjectName("research");
    connect(_research, &QAbstractButton::clicked, this, [this] {
        // Refreshing after the request reads the price check and the result line again.
        research_requested.emit();
        refresh();
    });
    box->addWidget(_research);
    _research_line = add_label(box, STATUS_SIZE);
    _research_line->setObjectName("research_line");
}

void StaffPanel::_on_tab_changed() {
    if (!is_tab(current_tab)) {
        // Asked through the base for an id we do not have: the drivers stand in.
        current_tab = std::string(TABS.front());
        // current_tab was changed directly, so the marks on the tab buttons are set again to match
        // it. An id without a button is passed over.
        for (std::string_view id : TABS) {
            if (KitButton* tab = tab_button(std::string(id))) {
                TabStyle::mark(tab, id == current_tab);
            }
        }
    }
    // The pages are null until _build_content has run, so a tab chosen earlier stops here.
    // _refresh has the same guard.
    if (_group_page == nullptr) return;
    // No StaffKind means the market. The two calls below take opposite values, so one page is
    // visible at a time.
    const bool market = !_shown_kind();
    _group_page->setVisible(!market);
    _market_page->setVisible(market);
}

std::optional<StaffKind> StaffPanel::_shown_kind() const { return staff_kind_of(current_tab); }

void StaffPanel::_refresh() {
    if (_group_page == nullptr) return;
    // Fills just the page of the current tab; the other keeps its old texts until a refresh with
    // its own tab.
    if (const std::optional<StaffKind> kind = _shown_kind()) {
        _refresh_group(*kind, _network.staff_group(*kind));
    } else {
        _refresh_market();
    }
}

void StaffPanel::_refresh_group(StaffKind kind, Staff& group) {
    // Worked out once and handed on, so that the colour of the count, the need line, the button
    // for missing staff and the status line are all based on the same number.
    const std::int64_t need = _network.staff_needed(kind);
    show_text(title_label, ::tr(staff_key("HR_TAB_", kind)));
    show_text(_mood,
              format("  %d%%", static_cast<long long>(std::llround(group.satisfaction * 100.0))));
    tint_text(_mood, UiColors::mood_color(group.satisfaction));
    show_text(_hint, ::tr(staff_key("HR_HINT_", kind)));
    _refresh_counts(kind, group, need);
    _refresh_wages(group);
    _refresh_mood(kind, group, need);
}

void StaffPanel::_refresh_counts(StaffKind kind, Staff& group, std::int64_t need) {
    const bool mechanics = kind == StaffKind::MECHANICS;
    _count->set_info(staff_view::count_line(group));
    tint_text(_count, group.is_short(need) ? UiColors::DANGER_TEXT : UiColors::WHITE);
    // Mechanics are set per depot, in the rows below.
    _count_minus->setVisible(!mechanics);
    _count_plus->setVisible(!mechanics);
    // With nobody in the group there is no one to let go. The plus button has no upper limit here,
    // unlike the depot rows.
    _count_minus->setEnabled(group.count > 0);
    _depot_box->setVisible(mechanics);
    if (mechanics) _refresh_depot_rows();
    show_text(_need, staff_view::need_line(kind, need));
    // A need of 12 with 9 in the group offers to hire 3. At zero or below the button is hidden, so
    // the caption set after it is not seen with such a number.
    const std::int64_t missing = need - group.count;
    _hire_missing_button->setVisible(!mechanics && missing > 0);
    _hire_missing_button->setText(QString::fromStdString(trf("HR_HIRE_MISSING", missing)));
}

void StaffPanel::_refresh_wages(Staff& group) {
    _wage->set_info(trf("HR_WAGE", _state.format_money(group.wage)));
    // The steppers go grey at the ends of the range, 0 and STAFF_WAGE_MAX, so a press is possible
    // only while there is room to move.
    _wage_minus->setEnabled(group.wage > 0);
    _wage_plus->setEnabled(group.wage < Balance::STAFF_WAGE_MAX);
    const std::int64_t bill = staff_view::monthly_bill(group, _network);
    show_text(_cost, trf("HR_MONTHLY_COST", _state.format_money(bill)) + "  \u00b7  " +
                         ::tr("HR_WAGE_HINT"));
}

void StaffPanel::_refresh_mood(StaffKind kind, Staff& group, std::int64_t need) {
    _mood_bar->set_score(group.satisfaction, UiColors::mood_color(group.satisfaction));
    const staff_view::ColoredText status = staff_view::status_line(group, need, _state);
    show_text(_status, status.text);
    tint_text(_status, status.color);
    _quits->set_info(trf("HR_QUITS", group.recent_quits(_state.game_minutes)));
    const std::string extra =
        kind == StaffKind::DRIVERS ? staff_view::fleet_line(_network) : std::string();
    // Other groups than the drivers give an empty text, and hiding the label then keeps it from
    // taking up a line.
    show_text(_extra, extra);
    _extra->setVisible(!extra.empty());
}

void StaffPanel::_refresh_depot_rows() {
    const auto& depots = _network.depots();
    // Begins with the sizes, because the loop uses one index for both lists and may run only if
    // they are equally long. It ends at the first row whose depot differs.
    bool same = depots.size() == _depot_rows.size();
    for (std::size_t i = 0; same && i < depots.size(); ++i) {
        same = handle::same(_depot_rows[i].depot, depots[i]);
    }
    // Rows are bound to their depot, so any change of the depots, not only of
    // their number, makes them anew.
    if (!same) _rebuild_depot_rows();
    // Rows and depots now match in number and order, so one index serves both. Names, counts and
    // limits are written on each refresh, even when the rows were kept.
    for (std::size_t i = 0; i < depots.size(); ++i) {
        const Depot& depot = *depots[i];
        const DepotRow& row = _depot_rows[i];
        std::string text = trf("HR_DEPOT_ROW", depot.display_name(), depot.mechanics);
        const auto training = static_cast<std::int64_t>(depot.mechanics_onboarding.size());
        if (training > 0) text += " " + trf("HR_DEPOT_ONBOARDING", training);
        show_text(row.label, text);
        row.minus->setEnabled(depot.mechanics > 0);
        row.plus->setEnabled(depot.mechanics < Balance::MECHANICS_MAX);
    }
}

void StaffPanel::_rebuild_depot_rows() {
    for (DepotRow& row : _depot_rows) {
        // A row's own stepper may be the one whose press got us here.
        row.row->hide();
        _depot_list->removeWidget(row.row);
        row.row->setParent(nullptr);
        // deleteLater waits for the event loop, so a stepper that is still in its click handler
        // outlives that handler. Until then the row is already hidden and out of the layout and
        // does not show beside the new ones.
        row.row->deleteLater();
    }
    _depot_rows.clear();
    for (const auto& depot : _network.depots()) {
        DepotRow row;
        row.depot = depot;
        row.row = new QWidget();
        row.row->setObjectName("depot_row");
        auto* line = new QHBoxLayout(row.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row.label = add_label(line, STATUS_SIZE);
        // The label takes the free width, which moves the two steppers to the right end of the
        // row.
        line->setStretchFactor(row.label, 1);
        // The callbacks hold a weak_ptr, so a button does not keep its depot alive.
        const std::weak_ptr<Depot> handle = depot;
        row.minus =
            add_step(line, "minus", 1, [this, handle](int) { _ask_for_mechanics(handle, -1); });
        row.plus =
            add_step(line, "plus", 1, [this, handle](int) { _ask_for_mechanics(handle, +1); });
        row.minus->setObjectName("depot_minus");
        row.plus->setObjectName("depot_plus");
        _depot_list->addWidget(row.row);
        _depot_rows.push_back(row);
    }
}

// The row keeps its depot as a handle; whether that depot still stands is
// for the commands to find out.
void StaffPanel::_ask_for_mechanics(const std::weak_ptr<Depot>& handle, std::int64_t step) {
    // handle refers to the copy inside the button's callback, and refresh() may take that very row
    // down, so it is used before that call and not after it.
    mechanics_step_requested.emit(handle, step);
    refresh();
}

// Runs ask with the kind of the tab shown at the moment of the press. On the market tab there is
// no kind and ask is skipped, but the refresh still follows.
void StaffPanel::_ask_for_group(const std::function<void(StaffKind)>& ask) {
    if (const std::optional<StaffKind> kind = _shown_kind()) ask(*kind);
    refresh();
}

void StaffPanel::_refresh_market() {
    show_text(title_label, ::tr("HR_MARKET_TITLE"));
    // The header is shared by the pages, so the percentage left from a group has to be emptied
    // here.
    _mood->clear();
    show_text(_market_hint, ::tr("HR_MARKET_HINT"));
    // chart is a local copy, so its lists can be moved into the widget; they must not be read
    // after that.
    staff_view::WageChart chart = staff_view::wage_chart(_state.economy, _network.staff_groups());
    _chart->set_data(std::move(chart.labels), std::move(chart.series));
    show_text(_legend, ::tr("HR_LEGEND"));
    _research->setText(
        QString::fromStdString(trf("HR_RESEARCH", _state.format_money(Balance::RESEARCH_COST))));
    // The caption and this check use the same constant, so the price shown is the one tested
    // against the money at hand.
    _research->setEnabled(_state.can_afford(Balance::RESEARCH_COST));
    show_text(_research_line, staff_view::research_line(_state));
}
