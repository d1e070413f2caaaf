/*
 * Shows the network's upkeep settings and steps them by request only. The panel keeps no copy of a
 * setting: a press emits a signal with a signed step or the new switch state, and the refresh
 * right after reads the network again, so the widgets show whatever the network then holds. The
 * build methods create the widgets once, mostly without text, and _refresh fills in texts, colours
 * and button states through one helper per section. Builders and refreshers pair rows with vehicle
 * types and plan keys by index, so both must walk them in the same order.
 */
#include "ui/windows/maintenance_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "transit/transit_types.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/score_bar.h"
#include "ui/windows/window_format.h"

namespace {

// The position in this array is also the index into _thresholds, both when the steppers are built
// and when they are refreshed.
constexpr std::array<VehicleType, 3> VEHICLE_TYPES = {VehicleType::BUS, VehicleType::TROLLEY,
                                                      VehicleType::TRAM};
constexpr int COLUMN_SPACING = 24;
constexpr int RIGHT_COLUMN_WIDTH = 330;
// All the settings with the list's inner margins.
constexpr int SETTINGS_HEIGHT = 520;
constexpr int SWITCH_FONT_SIZE = 16;
constexpr int AVERAGES_SIZE = 16;
constexpr int WORKERS_SIZE = 15;
// Bounds are met within this much, as the network snaps to its steps.
constexpr double BOUND_SLACK = 0.001;

// The values index both _headings and HEADING_KEYS, so a new heading needs its key at the same
// position, ahead of HEADING_COUNT.
enum Heading { VEHICLES, PLAN, AVERAGES, HEADING_COUNT };
constexpr std::array<const char*, 3> HEADING_KEYS = {"MAINT_VEHICLES", "MAINT_PLAN",
                                                     "MAINT_AVERAGES"};

// Builds the translation key by appending the plan key in capitals: "abc" gives "MAINT_PLAN_ABC".
// The cast to unsigned char is needed because std::toupper is undefined for negative char values.
std::string plan_caption_key(std::string_view key) {
    std::string out = "MAINT_PLAN_";
    for (char c : key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string type_name(VehicleType type) { return tr(TransitTypes::info(type).name); }

// On means pressed, yet it keeps the raised look; only the text lights up.
ButtonLook switch_look() {
    ButtonLook look = KitTheme::default_look();
    look.pressed = look.idle;
    look.hover_pressed = look.hover;
    look.text_idle = UiColors::HINT;
    look.text_hover = UiColors::HINT.lightened(0.3);
    look.text_pressed = UiColors::WHITE;
    look.text_hover_pressed = UiColors::WHITE;
    return look;
}

// A button goes dead once its bound is reached within the slack. With a high bound of 1.0, a value
// of 0.9995 is not below 0.999, so plus is disabled even though the floating-point value falls
// just short of the bound.
void set_step_bounds(const GameWindow::Stepper& s, double value, double low, double high) {
    s.minus->setEnabled(value > low + BOUND_SLACK);
    s.plus->setEnabled(value < high - BOUND_SLACK);
}

}  // namespace

MaintenancePanel::MaintenancePanel(TransitNetwork& network, QWidget* parent)
    : GameWindow(parent), _network(network) {
    setObjectName("MaintenancePanel");
    help_anchor = std::string("maintenance");
    // Comes last, once _network is bound, since everything the panel shows is read from it.
    ready();
}

void MaintenancePanel::_build_content() {
    QHBoxLayout* columns = add_row(content, COLUMN_SPACING);
    // The settings scroll where the screen is too short for all of them.
    auto* settings = new QWidget();
    auto* left = new QVBoxLayout(settings);
    left->setContentsMargins(0, 0, 0, 0);
    // This layout belongs to no widget until setLayout hands it to right_box below; the left one
    // is installed on its widget from the start.
    auto* right = new QVBoxLayout();
    left->setSpacing(8);
    right->setSpacing(8);
    QScrollArea* list = vertical_list(settings);
    list->setMinimumHeight(SETTINGS_HEIGHT);
    // Stretch 1 here against 0 for the right box gives spare width to the settings.
    columns->addWidget(list, 1);
    auto* right_box = new QWidget();
    right_box->setMinimumWidth(RIGHT_COLUMN_WIDTH);
    right_box->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(right_box, 0);
    _build_vehicles(left);
    _build_plan(left);
    // The stretch takes up spare height, which keeps the rows together at the top.
    left->addStretch(1);
    _build_averages(right);
    right->addStretch(1);
}

void MaintenancePanel::_build_vehicles(QVBoxLayout* column) {
    _headings[VEHICLES] = add_label(column, FONT_SIZE, UiColors::YELLOW);
    for (std::size_t i = 0; i < VEHICLE_TYPES.size(); ++i) {
        const VehicleType type = VEHICLE_TYPES[i];
        // The type is captured by value because the callback runs long after this loop has ended.
        // The signed step m is passed on unchanged, and the refresh then shows the value the
        // network holds, whether or not the request changed it.
        _thresholds[i] = add_stepper(column, type_name(type), 1, [this, type](int m) {
            threshold_step_requested.emit(type, m);
            refresh();
        });
        _thresholds[i].minus->setObjectName("threshold_minus");
        _thresholds[i].plus->setObjectName("threshold_plus");
        _thresholds[i].value->setObjectName("threshold_value");
    }
    _auto_repair = new KitButton();
    _auto_repair->setObjectName("auto_repair");
    _auto_repair->setCheckable(true);
    _auto_repair->set_look(switch_look());
    _auto_repair->set_pixel_size(SWITCH_FONT_SIZE);
    _auto_repair->setFocusPolicy(Qt::NoFocus);
    // Unanswered, the refresh turns the switch back to the network's setting.
    connect(_auto_repair, &QAbstractButton::toggled, this, [this](bool on) {
        auto_repair_requested.emit(on);
        refresh();
    });
    column->addWidget(_auto_repair);
}

void MaintenancePanel::_build_plan(QVBoxLayout* column) {
    _headings[PLAN] = add_label(column, FONT_SIZE, UiColors::YELLOW);
    // This loop runs over PLAN_KEYS and indexes _plan, while _refresh_plan does the reverse, so
    // the two must have the same length.
    for (std::size_t i = 0; i < TransitNetwork::PLAN_KEYS.size(); ++i) {
        // An owned copy of the key, which the callback captures and emits as a std::string.
        const std::string key(TransitNetwork::PLAN_KEYS[i]);
        PlanRow& row = _plan[i];
        // The leading :: picks the translation function of the platform layer; a plain tr inside
        // this class would find the static one that Q_OBJECT declares.
        row.stepper = add_stepper(column, ::tr(plan_caption_key(key)), 1, [this, key](int m) {
            plan_step_requested.emit(key, m);
            refresh();
        });
        row.stepper.minus->setObjectName("plan_minus");
        row.stepper.plus->setObjectName("plan_plus");
        row.stepper.value->setObjectName("plan_value");
        row.cost = add_label(column, HINT_FONT_SIZE, UiColors::HINT);
        row.cost->setObjectName("plan_cost");
    }
}

void MaintenancePanel::_build_averages(QVBoxLayout* column) {
    _headings[AVERAGES] = add_label(column, FONT_SIZE, UiColors::YELLOW);
    _averages = new InfoLabel(AVERAGES_SIZE);
    _averages->setObjectName("averages");
    column->addWidget(_averages);
    _workers = new InfoLabel(WORKERS_SIZE);
    _workers->setObjectName("workers");
    column->addWidget(_workers);
    QVBoxLayout* card = add_card(column);
    _note = add_label(card, HINT_FONT_SIZE, UiColors::HINT);
    _note->setObjectName("note");
}

// Sets the texts anew on each refresh, headings and captions included, so none of them depends on
// what was current when the widgets were built.
void MaintenancePanel::_refresh() {
    title_label->setText(QString::fromStdString(::tr("MAINT_TITLE")));
    for (std::size_t i = 0; i < HEADING_COUNT; ++i) {
        _headings[i]->setText(QString::fromStdString(::tr(HEADING_KEYS[i])));
    }
    _auto_repair->setText(QString::fromStdString(::tr("MAINT_AUTO_REPAIR")));
    // The fraction is rounded to a whole percent, not cut off: 0.29 * 100.0 comes out just below
    // 29 in floating point, and a plain cast would show 28.
    _note->setText(QString::fromStdString(
        trf("MAINT_NOTE", static_cast<long long>(std::llround(Balance::STOP_RUINED * 100.0)))));
    _refresh_thresholds();
    _refresh_plan();
    _refresh_averages();
    _refresh_workers();
}

void MaintenancePanel::_refresh_thresholds() {
    for (std::size_t i = 0; i < VEHICLE_TYPES.size(); ++i) {
        const Stepper& s = _thresholds[i];
        const double v = _network.service_threshold(VEHICLE_TYPES[i]);
        s.caption->setText(
            QString::fromStdString(trf("MAINT_THRESHOLD", type_name(VEHICLE_TYPES[i]))));
        s.value->setText(QString::fromStdString(percent_text(v)));
        set_step_bounds(s, v, Balance::SERVICE_THRESHOLD_MIN, Balance::SERVICE_THRESHOLD_MAX);
    }
    // Showing the state must not approve every repair again.
    const QSignalBlocker quiet(_auto_repair);
    // Without the blocker a changed state would fire toggled, whose handler emits the request and
    // calls refresh again from within this one.
    _auto_repair->setChecked(_network.auto_repair());
}

// The index follows PLAN_KEYS: 0 takes the stops' figure from the network as it is, 1 is the track
// and anything else the wires. For the last two the monthly upkeep is scaled by the plan and
// rounded, so 1000 at a plan of 0.8 costs 800. A network without infrastructure costs nothing
// there.
std::int64_t MaintenancePanel::_plan_cost(std::size_t index) const {
    if (index == 0) return _network.monthly_stop_maintenance();
    const Infrastructure* infra = _network.infrastructure();
    if (infra == nullptr) return 0;
    const auto kind = index == 1 ? Infrastructure::TRACK : Infrastructure::WIRE;
    return std::llround(static_cast<double>(infra->monthly_maintenance_of(kind)) *
                        _network.maintenance_plan(TransitNetwork::PLAN_KEYS[index]));
}

void MaintenancePanel::_refresh_plan() {
    const GameState& state = _network.state();
    for (std::size_t i = 0; i < _plan.size(); ++i) {
        const std::string_view key = TransitNetwork::PLAN_KEYS[i];
        const PlanRow& row = _plan[i];
        const double v = _network.maintenance_plan(key);
        row.stepper.caption->setText(QString::fromStdString(::tr(plan_caption_key(key))));
        row.stepper.value->setText(QString::fromStdString(percent_text(v)));
        // Slightly below 1.0 still counts as a full plan, so rounding noise does not turn the
        // figure red.
        tint_text(row.stepper.value, v < 0.999 ? UiColors::DANGER_TEXT : UiColors::WHITE);
        set_step_bounds(row.stepper, v, Balance::MAINTENANCE_PLAN_MIN,
                        Balance::MAINTENANCE_PLAN_MAX);
        // The plan is what the player set, while the effective maintenance decides the percentage
        // and the trend beside the cost. At 0.95 the line ends in the declining note, at 1.05 in
        // the improving one, and between 0.999 and 1.001 it has neither.
        const double care = _network.effective_maintenance(key);
        std::string cost = trf("MAINT_PLAN_COST", state.format_money(_plan_cost(i)),
                               static_cast<long long>(std::llround(care * 100.0)));
        if (care < 0.999) cost += "  " + ::tr("MAINT_DECLINING");
        if (care > 1.001) cost += "  " + ::tr("MAINT_IMPROVING");
        row.cost->setText(QString::fromStdString(cost));
    }
}

// Collects one line per vehicle type, then one per plan key, into a single text for the label.
void MaintenancePanel::_refresh_averages() {
    std::string text;
    const auto add = [&text](const std::string& name, double value) {
        // The break goes before each line but the first, so the text has no empty line at either
        // end.
        if (!text.empty()) text += '\n';
        text += trf("MAINT_AVERAGE", name, percent_or_dash(value));
    };
    for (VehicleType type : VEHICLE_TYPES)
        add(type_name(type), _network.average_vehicle_condition(type));
    for (std::string_view key : TransitNetwork::PLAN_KEYS) {
        add(::tr(plan_caption_key(key)), _network.average_infra_condition(key));
    }
    _averages->set_info(text);
}

void MaintenancePanel::_refresh_workers() {
    const Staff& workers = _network.workers();
    const std::int64_t need = _network.workers_needed();
    _workers->set_info(trf("MAINT_WORKERS", workers.count, need));
    // A strike counts as trouble even when the head count covers the need, so both are tested.
    const bool trouble = workers.is_short(need) || workers.is_on_strike();
    tint_text(_workers, trouble ? UiColors::DANGER_TEXT : UiColors::WHITE);
}
