/*
 * Fills the information panel for one stop, held weakly, so the stop may vanish while the sheet is
 * open. build() makes the controls for the stop's present state; refresh() then rewrites texts and
 * button states through the pointers build() stored, so it has to come later. Taps on the stop's
 * own buttons look the stop up again through _act() before they reach the hud. _locked records
 * which arrangement was built, with or without the lock line, and refresh() compares it with the
 * stop.
 */
#include "ui/hud/stop_sheet.h"

#include <QHBoxLayout>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/hud/hud.h"
#include "ui/hud/sheet_format.h"
#include "ui/hud/sheet_frame.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_widgets.h"

namespace {

std::int64_t rounded(double value) { return static_cast<std::int64_t>(std::lround(value)); }

}  // namespace

StopSheet::StopSheet(SheetContext context, std::weak_ptr<Stop> stop)
    : InfoSheet(context), _stop(std::move(stop)) {}

// The shared pointer ends with this call, so the result does not keep the stop alive: use it
// within the current call and do not store it. Without a network the answer is null too, which is
// why refresh() may dereference network() after this check.
Stop* StopSheet::_live() const { return network() != nullptr ? _stop.lock().get() : nullptr; }

bool StopSheet::alive() const { return _live() != nullptr; }

std::vector<std::string> StopSheet::rows(const Stop& stop, const TransitNetwork& network,
                                         const GameState& state) {
    std::vector<std::string> out;
    if (stop.lines().empty()) {
        out.push_back(tr("INFO_NO_LINES"));
        out.push_back(trf("INFO_POTENTIAL", rounded(stop.production_per_day)));
    } else {
        out.push_back(trf("INFO_SATISFACTION", SheetFormat::percent(stop.satisfaction)));
        out.push_back(trf("INFO_STOP_WAITING", stop.waiting_total(), stop.capacity()));
        out.push_back(trf("INFO_DEMAND", rounded(network.demand_per_day(stop))));
        // The same limit at which rounding reaches 1: 0.4 transfers would read as 0, so the row is
        // left out.
        if (stop.daily_transfers >= 0.5)
            out.push_back(trf("INFO_TRANSFERS", rounded(stop.daily_transfers)));
    }
    out.push_back(trf("INFO_STOP_MAINTENANCE",
                      state.format_money(stop.monthly_maintenance(state.cost_multiplier()))));
    out.push_back(
        trf("INFO_STOP_MAINTENANCE_DETAIL", SheetFormat::percent_decimal(stop.maintenance_rate),
            stop.last_month_passengers, stop.level * Balance::STOP_MAINTENANCE_PER_PASSENGER));
    return out;
}

// Dots go before the cut, so they take up none of the four places: "máj." becomes "máj" and
// "szept." becomes "szep".
std::string StopSheet::month_caption(std::int64_t month) {
    QString text = QString::fromStdString(tr(format("MONTH_SHORT_%d", month)));
    text.remove(QLatin1Char('.'));
    // Cut by characters, not bytes: the Hungarian names carry accents.
    return text.left(4).toStdString();
}

// The buttons can outlast the stop, so a tap after it is gone does nothing.
void StopSheet::_act(void (StopSheet::*deed)(Stop&)) {
    if (Stop* stop = _live()) (this->*deed)(*stop);
}

void StopSheet::_pay_gold(Stop& stop) { hud().speed_up_pressed.emit(&stop, false); }
void StopSheet::_pay_diamonds(Stop& stop) { hud().speed_up_pressed.emit(&stop, true); }
void StopSheet::_open_upgrade(Stop& stop) { hud().open_stop_upgrade(&stop); }
void StopSheet::_delete_stop(Stop& stop) { hud().delete_stop_pressed.emit(&stop); }

// The order of the calls is the order in the column, with the lock line on top and demolition at
// the bottom. The delete button starts without text because refresh() writes its price.
void StopSheet::build(SheetFrame& frame) {
    Stop* stop = _live();
    if (stop == nullptr) return;
    _locked = stop->is_upgrading();
    if (_locked) _build_lock(frame, *stop);
    _build_level(frame, *stop);
    _build_lines(frame, *stop);
    _build_chart(frame, *stop);
    _delete = frame.add_action(
        "", "trash", [this] { _act(&StopSheet::_delete_stop); }, true);
}

void StopSheet::_build_lock(SheetFrame& frame, const Stop&) {
    _lock_label = frame.add_info_label(17);
    set_text_color(_lock_label, UiColors::WARNING_TEXT);
    frame.keep_unlocked(_lock_label);
    QHBoxLayout* row = frame.add_row();
    _speed_gold = frame.add_action(
        "", "gold", [this] { _act(&StopSheet::_pay_gold); }, false, row);
    _speed_gold->setObjectName("SpeedGoldButton");
    _speed_diamond = frame.add_action(
        "", "diamond", [this] { _act(&StopSheet::_pay_diamonds); }, false, row);
    _speed_diamond->setObjectName("SpeedDiamondButton");
    // lock() compares only the column's direct items, so the row's widget is registered; naming
    // the two buttons instead would leave them dimmed and disabled.
    frame.keep_unlocked(SheetFrame::row_widget(row));
}

void StopSheet::_build_level(SheetFrame& frame, const Stop& stop) {
    QHBoxLayout* row = frame.add_row();
    _level_label = frame.add_info_label(17, row);
    // _upgrade then stays null, and so does what upgrade_button() returns.
    if (!stop.can_upgrade()) return;
    _upgrade = frame.add_icon_action("upgrade", tr("STOP_UPGRADE_BUTTON"),
                                     [this] { _act(&StopSheet::_open_upgrade); });
    _upgrade->setObjectName("StopUpgradeButton");
    _upgrade->set_look(KitTheme::confirm_look());
    _upgrade->setFixedSize(64, 48);
    // add_icon_action() has put the button into the column, and this moves it into the row. Given
    // the row as its parent it would have got a stretch of 1 and half the width; with 0 the label
    // takes the rest.
    row->addWidget(_upgrade, 0, Qt::AlignRight);
}

void StopSheet::_build_lines(SheetFrame& frame, const Stop& stop) {
    for (const std::weak_ptr<TransitLine>& weak : stop.lines()) {
        const std::shared_ptr<TransitLine> line = weak.lock();
        if (!line) continue;
        const RgbColor tint = SheetFormat::lightened(line->color, 0.35);
        // The lambda copies the weak pointer, so the button does not keep a removed line alive,
        // and a tap on it then does nothing.
        KitButton* button = frame.add_action(line->display_name(), "", [this, weak] {
            if (std::shared_ptr<TransitLine> still = weak.lock())
                hud().line_info_requested.emit(still.get());
        });
        button->setIcon(tinted_icon("line", tint));
        set_button_text_color(button, tint);
    }
}

void StopSheet::_build_chart(SheetFrame& frame, const Stop& stop) {
    _chart = new LineChart();
    _chart->setObjectName("StopChart");
    _chart->setFixedHeight(CHART_HEIGHT);
    _chart->from_zero = true;
    _chart->empty_text = tr("CHART_EMPTY");
    _chart->format = [](double v) { return LineChart::whole_text(v); };
    // Passengers are counted whole: round captions, never two the same.
    _chart->round_steps = true;
    _chart->label_step = 1.0;
    std::vector<std::string> labels;
    ChartSeries bars;
    bars.bars = true;
    bars.color = UiColors::BLUE;
    for (const Stop::MonthPassengers& entry : stop.passenger_history) {
        labels.push_back(month_caption(entry.month));
        bars.values.push_back(static_cast<double>(entry.passengers));
    }
    // The running month is not taken from the history but added as the last bar: 11 past months
    // give 12 bars. Without a current month the caption falls back to month 1.
    const std::int64_t month = state().current_month ? state().current_month->month : 1;
    labels.push_back(month_caption(month));
    bars.values.push_back(static_cast<double>(stop.month_passengers));
    _chart->set_data(std::move(labels), {std::move(bars)});
    // An explicit hide() also makes SheetFrame::reveal() leave the chart folded.
    _chart->hide();
    LineChart* chart = _chart;
    KitButton* toggle = frame.add_action(tr("HUD_STOP_TRAFFIC"), "chart_stop", [this, chart] {
        chart->setVisible(!chart->isVisible());
        // Folding changes the height of the column, so the fit is asked for after the visibility
        // is set.
        hud().fit_info_actions();
    });
    toggle->setObjectName("StopTrafficToggle");
    toggle->set_look(KitTheme::choice_look());
    toggle->setCheckable(true);
    // Added after the toggle, so the chart unfolds beneath it.
    frame.add_widget(_chart);
}

// False means the built controls no longer match the stop, because an upgrade began or ended since
// build(). A vanished stop returns true, and alive() is what reports it.
bool StopSheet::refresh(SheetFrame& frame) {
    Stop* stop = _live();
    if (stop == nullptr) return true;
    frame.set_title(stop->stop_name.empty() ? tr("STOP_TITLE") : stop->stop_name);
    // Has to come before _refresh_lock(), whose label and buttons exist only if build() found the
    // stop upgrading.
    if (stop->is_upgrading() != _locked) return false;
    frame.set_body(rows(*stop, *network(), state()));
    _level_label->set_info(trf("INFO_STOP_LEVEL", stop->level, Stop::max_level(),
                               tr(Stop::level_info(stop->level).name)));
    if (_locked) _refresh_lock(*stop);
    const std::int64_t demolition = stop->demolition_cost(state().cost_multiplier());
    SheetFrame::set_button_text(_delete,
                                trf("HUD_DELETE_STOP_COST", state().format_money(demolition)));
    _delete->setEnabled(state().can_afford(demolition));
    // Comes last because it switches off the delete button, which the affordability check may just
    // have enabled.
    frame.lock(_locked);
    return true;
}

void StopSheet::_refresh_lock(const Stop& stop) {
    const double now = state().game_minutes;
    _lock_label->set_info(trf("INFO_UPGRADING", tr(Stop::level_info(stop.upgrade_level).name),
                              state().format_duration(stop.upgrade_minutes_left(now))));
    const std::int64_t gold = stop.speedup_gold_cost(now);
    const std::int64_t diamonds = stop.speedup_diamond_cost(now);
    SheetFrame::set_button_text(_speed_gold, std::to_string(gold));
    SheetFrame::set_button_text(_speed_diamond, std::to_string(diamonds));
    // Having exactly the price is enough: 30 gold pays a cost of 30.
    _speed_gold->setEnabled(state().gold() >= gold);
    _speed_diamond->setEnabled(state().diamonds() >= diamonds);
}
