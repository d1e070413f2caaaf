/*
 * Shows one vehicle's picture, figures and action buttons, and emits a signal for what the player
 * asks. Each opening makes the widgets anew and then refreshes; after that the frame clock counts
 * down to the next refresh while the sheet is open. A refresh renews the figures, but rebuilds the
 * buttons only when their key changes. Vehicles and lines are held by weak handles, so the click
 * handlers look them up again, and a refresh closes the sheet when its vehicle is gone.
 */
#include "ui/windows/vehicle_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/vehicle_art.h"
#include "ui/windows/fleet_view.h"
#include "ui/windows/fleet_widgets.h"

namespace {

constexpr int ART_HEIGHT = 100;
constexpr int ROWS_SIZE = 17;
constexpr int ACTION_GAP = 8;
constexpr int ACTION_FONT_SIZE = 17;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The break is added only once there is text, so empty rows at the start leave no trace while
// later ones do: "", "a" gives "a", but "a", "", "b" keeps a blank line between.
std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        if (!text.empty()) text += "\n";
        text += row;
    }
    return text;
}

RgbColor line_tint(const TransitLine& line) { return RgbColor::hex(line.color).lightened(0.35); }

}  // namespace

VehicleWindow::VehicleWindow(QWidget* screen, TransitNetwork* net)
    : PopupDialog(screen, 620, LAYER), network(net) {
    set_help_anchor("vehicles.sheet");
    // Registered once for the window, not per opening; _advance ignores the frames that come while
    // the sheet is closed.
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
}

VehicleWindow::~VehicleWindow() = default;

Bus* VehicleWindow::bus() const { return _bus.lock().get(); }

// A target that cannot be found still gets an empty title and the fallback picture, and the
// refresh at the end closes the sheet.
void VehicleWindow::open_for(Bus* target) {
    _bus = network != nullptr ? network->shared_bus(target) : std::shared_ptr<Bus>();
    const Bus* shown = bus();
    open(shown != nullptr ? shown->full_name() : std::string());
    set_actions("", "");
    if (shown != nullptr)
        set_text_color(title_label, RgbColor::hex(shown->body_color()).lightened(0.35));

    _art = new VehicleArt();
    _art->set_model_id(shown != nullptr ? shown->model_id
                                        : std::string(VehicleModels::FALLBACK_MODEL));
    _art->setFixedHeight(ART_HEIGHT);
    content->addWidget(_art);
    _rows = new InfoLabel(ROWS_SIZE);
    content->addWidget(_rows);
    _actions = new QVBoxLayout();
    _actions->setSpacing(ACTION_GAP);
    content->addLayout(_actions);
    // These pointers still refer to the buttons of the previous opening.
    _maintenance = _unassign = _sell = _line = nullptr;
    _assign.clear();
    // The action layout is new and empty, so the refresh must fill it. A key left from the last
    // opening could match, and _maintenance would still be null when refresh uses it.
    _actions_key.clear();
    refresh();
}

void VehicleWindow::refresh() {
    // Reset on each call, so a refresh made by hand also puts off the next timed one by a full
    // period.
    _countdown = REFRESH_SECONDS;
    Bus* shown = bus();
    if (shown == nullptr) {
        close();
        return;
    }
    // The rows exist only after the first open_for.
    if (_rows == nullptr) return;
    _rows->set_info(rows_provider ? joined(rows_provider(*shown)) : std::string());
    const std::string key = sheet_actions_key(*shown, network->state().game_minutes);
    if (key != _actions_key) {
        _actions_key = key;
        _rebuild_actions(*shown);
    }
    // Set on each pass, not just at a rebuild, so the button follows the vehicle while the key
    // stays the same. Both builders create this button, so it is never null here.
    _maintenance->setEnabled(maintenance_allowed(*shown));
}

void VehicleWindow::_advance(double dt) {
    if (!is_open()) return;
    _countdown -= dt;
    // The tolerance absorbs rounding: five steps of 0.05 taken from 0.25 may leave a tiny
    // remainder instead of zero, which would cost one more frame. A long frame causes a single
    // refresh, as the countdown is reset and not caught up.
    if (_countdown <= 1e-9) refresh();
}

// ---- Actions ----

void VehicleWindow::_rebuild_actions(Bus& shown) {
    clear_layout(_actions);
    // Only some buttons are made again: _unassign and _line belong to a vehicle in service, _sell
    // and _assign to a spare one, and the others stay null.
    _maintenance = _unassign = _sell = _line = nullptr;
    _assign.clear();
    if (!shown.is_spare()) {
        _build_line_actions(shown);
    } else {
        _build_spare_actions(shown);
    }
}

QHBoxLayout* VehicleWindow::_action_row() {
    auto* row = new QHBoxLayout();
    row->setSpacing(ACTION_GAP);
    _actions->addLayout(row);
    return row;
}

KitButton* VehicleWindow::_action_button(const std::string& text, std::string_view icon) {
    auto* button = new ElidedButton();
    icon_button(text, icon, BUTTON_HEIGHT, ACTION_FONT_SIZE, button);
    // With the text's width ignored, the equal stretch factors share the row evenly, and a long
    // line name does not widen the sheet.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

void VehicleWindow::_build_line_actions(Bus& shown) {
    QHBoxLayout* first = _action_row();
    _maintenance = _action_button(::tr("HUD_MAINTENANCE"), "wrench");
    connect(_maintenance, &QAbstractButton::clicked, this, [this] {
        _with_bus([this](Bus& b) {
            if (maintenance_allowed(b)) Q_EMIT maintenance_requested(&b);
        });
    });
    first->addWidget(_maintenance, 1);
    _unassign = _action_button(::tr("HUD_UNASSIGN"), "to_depot");
    connect(_unassign, &QAbstractButton::clicked, this, [this] {
        _with_bus([this](Bus& b) {
            if (!b.is_spare()) Q_EMIT unassign_requested(&b);
        });
    });
    first->addWidget(_unassign, 1);

    const std::shared_ptr<TransitLine> served = shown.line.lock();
    // The line may be gone although the vehicle does not count as spare; the sheet then has just
    // the first two buttons.
    if (!served) return;
    const TransitLine& line = *served;
    _line = _action_button(line.display_name(), "");
    _line->setIcon(tinted_icon("line", line_tint(line)));
    _line->setIconSize(QSize(22, 22));
    // The handler keeps a weak handle, because the reference to the line is secured only while
    // this function runs.
    const std::weak_ptr<TransitLine> handle = network->shared_line(&line);
    connect(_line, &QAbstractButton::clicked, this, [this, handle] {
        TransitLine* still = handle.lock().get();
        if (still == nullptr) {
            refresh();
            return;
        }
        // The sheet is gone before the line's sheet shows.
        close();
        Q_EMIT line_requested(still);
    });
    _action_row()->addWidget(_line, 1);
}

void VehicleWindow::_build_spare_actions(Bus& shown) {
    const bool available = shown.is_available(network->state().game_minutes);
    QHBoxLayout* row = nullptr;
    for (TransitLine* line : lines_of_type(*network, shown.type, LINE_BUTTONS)) {
        // An even count starts a new row: with three lines, the first opens a row, the second
        // joins it and the third opens another. With no lines row stays null, but the count of 0
        // is even, so the stretch below is not reached.
        if (_assign.size() % 2 == 0) row = _action_row();
        KitButton* button = _action_button(line->display_name(), "");
        button->setIcon(tinted_icon("to_line", line_tint(*line)));
        button->setIconSize(QSize(22, 22));
        // Availability is the same for all these buttons, since it concerns the vehicle and not
        // the line. It is asked again at the click, when game time has moved on.
        button->setEnabled(available);
        const std::weak_ptr<TransitLine> handle = network->shared_line(line);
        connect(button, &QAbstractButton::clicked, this, [this, handle] {
            TransitLine* target = handle.lock().get();
            // Capturing by reference works because _with_bus calls the function before it returns.
            // A line that has since been removed makes the click do nothing.
            _with_bus([&](Bus& b) {
                if (target != nullptr && b.is_available(network->state().game_minutes)) {
                    Q_EMIT assign_requested(&b, target);
                }
            });
        });
        row->addWidget(button, 1);
        _assign.push_back(button);
    }
    // A lone line button keeps half the row, as in a pair.
    if (_assign.size() % 2 == 1) row->addStretch(1);

    QHBoxLayout* last = _action_row();
    _maintenance = _action_button(::tr("HUD_MAINTENANCE"), "wrench");
    connect(_maintenance, &QAbstractButton::clicked, this, [this] {
        _with_bus([this](Bus& b) {
            if (maintenance_allowed(b)) Q_EMIT maintenance_requested(&b);
        });
    });
    last->addWidget(_maintenance, 1);
    _sell = _action_button(network->state().format_money(VehicleModels::sell_price(shown.model_id)),
                           "sell");
    _sell->setObjectName("DangerButton");
    _sell->set_look(KitTheme::danger_look());
    _sell->setToolTip(qs(::tr("HUD_SELL_VEHICLE")));
    // Selling follows the same availability as assigning, while maintenance has its own test in
    // refresh.
    _sell->setEnabled(available);
    connect(_sell, &QAbstractButton::clicked, this, [this] {
        _with_bus([this](Bus& b) {
            if (b.is_available(network->state().game_minutes)) Q_EMIT sell_requested(&b);
        });
    });
    last->addWidget(_sell, 1);
}

// With the vehicle gone the click has no effect, and the next refresh closes the sheet.
void VehicleWindow::_with_bus(const std::function<void(Bus&)>& act) {
    // The buttons are up to a quarter second old: check the vehicle now.
    if (Bus* shown = bus()) act(*shown);
}
