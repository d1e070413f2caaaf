/*
 * Lists the vehicles that can join or leave one line and turns a tap on a row into a signal.
 * Opening stores a weak handle to the line and the mode; each refresh then asks for the candidates
 * afresh, and rebuilds the rows only when the key made from mode and candidates has changed. The
 * row buttons and the vehicle handles lie in two vectors filled in step, so a row's index finds
 * its vehicle. A tap checks that vehicle again before it emits anything, and the window hides once
 * its line is gone.
 */
#include "ui/windows/vehicle_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/kit/vehicle_art.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/window_format.h"

namespace {

constexpr int ROW_GAP = 8;
constexpr int NAME_SIZE = 17;
constexpr int DETAILS_SIZE = 14;
constexpr int DOT_SIZE = 22;
constexpr int NONE_SIZE = 16;
constexpr QSize ART_SIZE(110, 44);
constexpr const char* NO_DEPOT = "\u2013";

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The row is one button: nothing inside it may take the press.
template <class W>
W* passive(W* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

}  // namespace

VehiclePicker::VehiclePicker(TransitNetwork* net, QWidget* parent)
    : GameWindow(parent), network(net) {
    help_anchor = std::string("lines.vehicles");
    ready();
    hide();
}

VehiclePicker::~VehiclePicker() = default;

void VehiclePicker::_build_content() {
    _hint = add_label(content, DETAILS_SIZE, UiColors::HINT);
    auto* inner = new QWidget();
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(ROW_GAP);
    _column->setAlignment(Qt::AlignTop);
    _list = vertical_list(inner);
    _list->setMinimumHeight(LIST_HEIGHT);
    content->addWidget(_list, 1);
}

void VehiclePicker::open_for(TransitLine* transit_line, std::string_view picker_mode) {
    // Without a network the handle stays empty, and the refresh below hides the window again.
    _line = network != nullptr ? network->shared_line(transit_line) : nullptr;
    // Any text other than MODE_REMOVE falls back to adding.
    mode = std::string(picker_mode == MODE_REMOVE ? MODE_REMOVE : MODE_ADD);
    // The key covers the mode and the vehicles but not the line, while the note for an empty list
    // depends on the line's vehicle type. Keeping the key could therefore leave the note of the
    // line shown before.
    _key.clear();
    show();
    refresh();
}

// The temporary shared_ptr ends with this statement, so the raw pointer keeps nothing alive: use
// it at once and never store it.
TransitLine* VehiclePicker::line() const { return _line.lock().get(); }

std::vector<Bus*> VehiclePicker::candidates() const {
    const TransitLine* shown = line();
    if (shown == nullptr) return {};
    // The handle is filled only through a non-null network, so a live line means that there was
    // one at opening.
    return picker_candidates(*network, *shown, _adding());
}

// The index is a position in _shown, as captured when the row was made. One out of range is
// ignored, which also covers an empty list.
void VehiclePicker::choose(int index) {
    if (index < 0 || index >= static_cast<int>(_shown.size())) return;
    TransitLine* shown = line();
    // A vehicle that no longer exists gives nullptr here; the tap then emits nothing and only
    // refreshes the list.
    Bus* bus = _shown[static_cast<std::size_t>(index)].lock().get();
    // The rows are up to half a second old: the vehicle may have been sold,
    // sent away or assigned elsewhere since.
    const double now = network->state().game_minutes;
    if (shown != nullptr && bus != nullptr && still_pickable(*bus, *shown, _adding(), now)) {
        if (_adding()) {
            Q_EMIT assign_requested(bus, shown);
        } else {
            Q_EMIT unassign_requested(bus);
        }
    }
    // Runs whether or not a request went out, so a row that has gone stale is dropped right after
    // the tap.
    refresh();
}

void VehiclePicker::_refresh() {
    const TransitLine* shown = line();
    if (shown == nullptr) {
        hide();
        return;
    }
    title_label->setText(
        qs(trf(_adding() ? "PICK_ADD_TITLE" : "PICK_REMOVE_TITLE", shown->display_name())));
    set_text_color(title_label, RgbColor::hex(shown->color).lightened(0.35));
    _hint->setText(qs(::tr(_adding() ? "PICK_ADD_HINT" : "PICK_REMOVE_HINT")));

    const std::vector<Bus*> vehicles = candidates();
    const std::string key = picker_key(mode, vehicles);
    // The same key leaves the present buttons in place, so a periodic refresh does not replace a
    // row while it is being pressed.
    if (key == _key) return;
    _key = key;
    _rebuild_rows(vehicles);
}

// Says where a vehicle for the line is bought: the depot sheet's button of
// the line's kind of vehicles opens the fleet with its buy button.
std::string VehiclePicker::_none_to_add() const {
    const TransitLine* shown = line();
    const bool tram = shown != nullptr && shown->vehicle_type == VehicleType::TRAM;
    return trf("PICK_NONE_ADD",
               ::tr(tram ? "DEPOT_VEHICLES_BUTTON_TRAM" : "DEPOT_VEHICLES_BUTTON"));
}

// Old rows, handles and the note are forgotten together, since they all belong to the previous
// contents of the column. With no vehicles both vectors stay empty and only the note is shown.
void VehiclePicker::_rebuild_rows(const std::vector<Bus*>& vehicles) {
    clear_layout(_column);
    _rows.clear();
    _shown.clear();
    _empty = nullptr;
    if (vehicles.empty()) {
        _empty = add_label(_column, NONE_SIZE, UiColors::HINT);
        _empty->setText(qs(_adding() ? _none_to_add() : ::tr("PICK_NONE_REMOVE")));
        return;
    }
    for (const Bus* bus : vehicles) {
        // The row count before the push is the new row's index: the third vehicle gets 2, and its
        // handle lands in _shown[2]. Skipping a vehicle in only one of the vectors would make
        // later taps pick the wrong one.
        KitButton* row = _make_row(*bus, static_cast<int>(_rows.size()));
        _column->addWidget(row);
        _rows.push_back(row);
        // A weak handle, so that the list does not keep a sold vehicle alive.
        _shown.push_back(network->shared_bus(bus));
    }
}

KitButton* VehiclePicker::_make_row(const Bus& bus, int index) {
    auto* row = new KitButton();
    row->setFixedHeight(ROW_HEIGHT);
    row->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(12);

    auto* art = passive(new VehicleArt());
    art->set_model_id(bus.model_id);
    art->setFixedSize(ART_SIZE);
    layout->addWidget(art);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = passive(new QLabel());
    name->setTextFormat(Qt::PlainText);
    name->setFont(KitFonts::font(InfoLabel::FONT_VALUE, NAME_SIZE));
    // The name's own width is ignored in the layout, so a long name cannot widen the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QString full = qs(bus.full_name());
    // Measured with the label's font, which must be set before this; a name wider than 380 pixels
    // ends in an ellipsis.
    name->setText(QFontMetrics(name->font()).elidedText(full, Qt::ElideRight, 380));
    texts->addWidget(name);
    auto* details = passive(new InfoLabel(DETAILS_SIZE));
    details->set_info(_details(bus));
    texts->addWidget(details);
    layout->addLayout(texts, 1);

    auto* dot = new StateDot(DOT_SIZE);
    dot->set_color(UiColors::mood_color(bus.condition));
    layout->addWidget(dot);

    // Captures the index rather than the vehicle, whose reference is only good while the row is
    // being built.
    ScrollStyle::button(row, _list, [this, index] { choose(index); });
    return row;
}

// Gives two lines of text: condition, capacity and comfort, then the home depot when adding, or
// the passengers and their satisfaction when removing.
std::string VehiclePicker::_details(const Bus& bus) const {
    const double comfort = bus.model().comfort;
    std::string text =
        trf("PICK_DETAILS", percent_text(bus.condition), static_cast<long long>(bus.capacity()),
            static_cast<long long>(std::llround(std::isfinite(comfort) ? comfort * 100.0 : 0.0)));
    text += "\n";
    if (_adding()) {
        const auto home = bus.depot.lock();
        text += trf("PICK_DEPOT", home ? home->display_name() : std::string(NO_DEPOT));
    } else {
        text += trf("PICK_RUNNING", static_cast<long long>(bus.passenger_count()),
                    static_cast<long long>(bus.capacity()), percent_text(bus.satisfaction));
    }
    return text;
}
