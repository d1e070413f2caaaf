/*
 * Holds weak handles to one depot and at most one filtered line, and draws the header, filters and
 * tiles from them on refresh. `open_for` picks the depot, its types and a starting type, builds
 * the tabs, then shows and refreshes. Presses on tabs and filters only change the filter state and
 * refresh again, so drawing has a single path. The filter row and the tile grid are each rebuilt
 * only when a key string describing them differs from the stored one. Presses that lead out of the
 * window turn a handle back into a pointer and emit a signal, or do nothing if the object is gone.
 */
#include "ui/windows/depot_vehicles_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/translation.h"
#include "transit/transit_network.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/tab_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/kit/vehicle_art.h"
#include "ui/windows/fleet_widgets.h"

namespace {

constexpr QSize TAB_SIZE(160, 44);
constexpr QSize BUY_SIZE(64, 50);
constexpr int SUMMARY_TITLE_SIZE = 18;
constexpr int SUMMARY_SIZE = 15;
constexpr int FILTER_FONT_SIZE = 15;
constexpr int LINE_TOGGLE_MAX_WIDTH = 160;
constexpr int ROW_GAP = 28;
constexpr int GRID_GAP = 8;
constexpr int PLATE_SIZE = 12;
constexpr int DOT_SIZE = 13;
// Leaves 8 pixels on either side of the picture in a tile 96 wide: 8 + 80 + 8.
constexpr QRect TILE_ART(8, 8, 80, 32);

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The enum value is used directly as an index into the three-entry tables of the header, which run
// bus, trolley, tram. The values must follow that order from 0, and a new type needs an entry in
// each table; the index is not range checked.
std::size_t type_index(VehicleType type) { return static_cast<std::size_t>(type); }

QLabel* tile_label(const QString& text, int size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names are shown as typed; otherwise Qt could read a name containing markup as rich text.
    label->setTextFormat(Qt::PlainText);
    // The label lies on top of the tile, so the mouse has to pass through it for a press on the
    // text to reach the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = label->font();
    f.setPixelSize(size);
    label->setFont(f);
    return label;
}

// Makes an unparented toggle; the layout it is added to gives it a parent. The checked state is
// set before the caller connects to it.
KitButton* filter_toggle(const std::string& text, bool on) {
    auto* button = new ElidedButton();
    icon_button(text, "", 0, FILTER_FONT_SIZE, button);
    button->set_look(KitTheme::choice_look());
    button->setCheckable(true);
    button->setChecked(on);
    button->setMinimumSize(DepotVehiclesWindow::LINE_BUTTON_WIDTH,
                           DepotVehiclesWindow::FILTER_HEIGHT);
    return button;
}

}  // namespace

// The depot handle is still empty here, so a refresh before `open_for` finds no depot and just
// hides the window.
DepotVehiclesWindow::DepotVehiclesWindow(TransitNetwork* net, QWidget* parent)
    : GameWindow(parent), network(net) {
    help_anchor = std::string("depots.vehicles");
    ready();
    hide();
}

DepotVehiclesWindow::~DepotVehiclesWindow() = default;

// ---- The figures ----

FleetBreakdown DepotVehiclesWindow::breakdown(const std::vector<Bus*>& vehicles) {
    return fleet_breakdown(vehicles);
}

std::vector<Bus*> DepotVehiclesWindow::of_type(const Depot& depot, VehicleType type) {
    return vehicles_of_type(depot, type);
}

RgbColor DepotVehiclesWindow::state_color(const Bus& bus) { return vehicle_state_color(bus); }

// The handle is locked only for the length of this expression, so the pointer does not keep the
// depot alive. Use it at once and ask again later instead of storing it; it is null once the depot
// is gone.
Depot* DepotVehiclesWindow::depot() const { return _depot.lock().get(); }

TransitLine* DepotVehiclesWindow::filter_line() const { return _filter_line.lock().get(); }

// `filter_line()` is null both when no line was chosen and when the chosen one no longer exists,
// so a removed line filters like no line at all.
std::vector<Bus*> DepotVehiclesWindow::shown_vehicles() const {
    const Depot* shown = depot();
    if (shown == nullptr) return {};
    return filtered_vehicles(*shown, vehicle_type, filter_line(), filter_spare);
}

std::vector<TransitLine*> DepotVehiclesWindow::served_lines() const {
    const Depot* shown = depot();
    if (shown == nullptr) return {};
    // The leading `::` picks the free function; without it the name would mean this member.
    return ::served_lines(*shown, vehicle_type);
}

// ---- Building ----

void DepotVehiclesWindow::_build_content() {
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    content->addWidget(holder, 1);

    const TabStyle::Group group = TabStyle::group(column, false);
    _tab_strip = group.strip;
    QVBoxLayout* page = group.page;

    _summary_title = add_label(page, SUMMARY_TITLE_SIZE);
    _summary_title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, SUMMARY_TITLE_SIZE));
    _summary = new InfoLabel(SUMMARY_SIZE);
    page->addWidget(_summary);
    _build_filters(page);

    auto* tiles = new QWidget();
    auto* stack = new QVBoxLayout(tiles);
    stack->setContentsMargins(0, 0, 0, 0);
    _grid = new QGridLayout();
    _grid->setSpacing(GRID_GAP);
    // A few tiles stand side by side from the left instead of spreading over
    // the width of five.
    auto* packed = new QHBoxLayout();
    packed->addLayout(_grid);
    packed->addStretch(1);
    stack->addLayout(packed);
    // Takes up the spare height, so a few rows stay at the top of the list.
    stack->addStretch(1);
    _list = vertical_list(tiles);
    _list->setMinimumHeight(LIST_HEIGHT);
    page->addWidget(_list, 1);
}

void DepotVehiclesWindow::_build_filters(QVBoxLayout* page) {
    QHBoxLayout* row = add_row(page, ROW_GAP);
    _filter_box = new QWidget();
    _filters = new FlowLayout(_filter_box, GRID_GAP);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height the toggles need depends on how many rows they wrap to at the given width, so the
    // box asks for its height by width.
    policy.setHeightForWidth(true);
    _filter_box->setSizePolicy(policy);
    row->addWidget(_filter_box, 1);

    _buy = new KitButton();
    _buy->setObjectName("ConfirmButton");
    _buy->set_look(KitTheme::confirm_look());
    _buy->setFixedSize(BUY_SIZE);
    _buy->setIconSize(QSize(30, 30));
    _buy->setFocusPolicy(Qt::NoFocus);
    _buy->setToolTip(qs(::tr("HUD_BUY_VEHICLE")));
    connect(_buy, &QAbstractButton::clicked, this, [this] { _request_shop(); });
    // The box on the left can grow to several rows of toggles; the button then stays level with
    // the bottom one.
    row->addWidget(_buy, 0, Qt::AlignBottom);
}

// ---- Opening and filters ----

void DepotVehiclesWindow::open_for(Depot* target) {
    // The network turns the raw pointer into a shared handle. With no network the handle is empty,
    // and the refresh at the end hides the window again.
    _depot = network != nullptr ? network->shared_depot(target) : std::weak_ptr<Depot>();
    _filter_line.reset();
    filter_spare = false;
    const Depot* shown = depot();
    _types = shown != nullptr ? accepted_types(*shown) : std::vector<VehicleType>();
    vehicle_type = shown != nullptr ? opening_type(*shown) : VehicleType::BUS;
    // The tabs depend on what this depot accepts, so they are remade on opening; a later change of
    // type only marks another tab.
    _rebuild_tabs();
    _filter_key.clear();
    _tiles_key.clear();
    // Shown before refreshing, because `_refresh` hides the window when there is no depot. In the
    // other order an empty window would stay on screen.
    show();
    refresh();
}

void DepotVehiclesWindow::_rebuild_tabs() {
    for (const auto& [type, button] : _tabs_shown) {
        _tab_strip->removeWidget(button);
        // `deleteLater` waits for the event loop, and a widget taken out of its layout keeps its
        // old place, so it is hidden to keep it from showing beside the new tabs.
        button->hide();
        button->deleteLater();
    }
    _tabs_shown.clear();
    for (VehicleType type : _types) {
        auto* tab = new KitButton(qs(::tr(TYPE_KEYS[type_index(type)])));
        tab->setIcon(KitIcons::icon(TYPE_ICONS[type_index(type)]));
        tab->setIconSize(QSize(24, 24));
        tab->setMinimumSize(TAB_SIZE);
        tab->setFocusPolicy(Qt::NoFocus);
        TabStyle::setup(tab, false);
        connect(tab, &QAbstractButton::clicked, this, [this, type] { select_type(type); });
        _tab_strip->addWidget(tab);
        _tabs_shown.emplace_back(type, tab);
    }
}

// Both filters are dropped because the lines on offer are listed per type, and a line kept from
// the old type could leave the new one with no tiles.
void DepotVehiclesWindow::select_type(VehicleType type) {
    vehicle_type = type;
    filter_spare = false;
    _filter_line.reset();
    refresh();
}

void DepotVehiclesWindow::toggle_spare() {
    filter_spare = !filter_spare;
    refresh();
}

// Pressing the line that is already the filter clears it; another line replaces it. The null test
// keeps a null line from matching an unset filter. With no network the filter stays as it is
// unless it is being cleared.
void DepotVehiclesWindow::toggle_line(TransitLine* line) {
    if (line != nullptr && filter_line() == line) {
        _filter_line.reset();
    } else if (network != nullptr) {
        _filter_line = network->shared_line(line);
    }
    refresh();
}

// ---- Refresh ----

void DepotVehiclesWindow::_refresh() {
    Depot* shown = depot();
    if (shown == nullptr) {
        hide();
        return;
    }
    _refresh_header(*shown);
    // Drops a handle whose line is gone before the filters and tiles are drawn from it.
    if (filter_line() == nullptr) _filter_line.reset();
    _refresh_filters();
    _refresh_tiles();
}

void DepotVehiclesWindow::_refresh_header(Depot& shown) {
    title_label->setText(qs(shown.display_name()));
    set_text_color(title_label, RgbColor::hex(shown.type_color()).lightened(0.3));
    for (const auto& [type, button] : _tabs_shown) TabStyle::mark(button, type == vehicle_type);
    const std::size_t index = type_index(vehicle_type);
    _summary_title->setText(qs(::tr(SUMMARY_KEYS[index])));
    // Counts the depot's vehicles of this type regardless of the filters, so the figures do not
    // move when a filter is pressed.
    const FleetBreakdown counts = breakdown(of_type(shown, vehicle_type));
    _summary->set_info(trf("DEPOT_SUMMARY_ROWS", static_cast<long long>(counts.on_line),
                           static_cast<long long>(counts.repair),
                           static_cast<long long>(counts.spare)));
    _buy->setIcon(KitIcons::icon(ICON_ADD[index]));
    _buy->set_fallback_glyph(QStringLiteral("+"));
}

// Leaves the row and its buttons alone while the key is unchanged. A change that the key does not
// carry is not drawn until something in the key changes too.
void DepotVehiclesWindow::_refresh_filters() {
    TransitLine* line = filter_line();
    const std::vector<TransitLine*> served = served_lines();
    const std::string key = filter_key(vehicle_type, filter_spare, line, served);
    if (key == _filter_key) return;
    _filter_key = key;
    _rebuild_filters(line, served);
}

// With no filter the row holds the spare toggle and a toggle per served line, or a note if there
// are none. With the spare filter on, only the spare toggle remains. With a line filter, the other
// lines and the spare toggle go and the open button joins: for A, B and C filtered by B, the row
// is B and the open button. Through these buttons only one of the two filters can be on at a time.
void DepotVehiclesWindow::_rebuild_filters(TransitLine* line,
                                           const std::vector<TransitLine*>& served) {
    clear_layout(_filters);
    if (line == nullptr) {
        KitButton* spare = filter_toggle(::tr("DEPOT_FILTER_SPARE"), filter_spare);
        // Shown whole: the spare toggle never gives way to the lines.
        spare->setMaximumWidth(QWIDGETSIZE_MAX);
        spare->setMinimumWidth(spare->sizeHint().width());
        connect(spare, &QAbstractButton::clicked, this, [this] { toggle_spare(); });
        _filters->addWidget(spare);
    }
    if (line == nullptr && !filter_spare && served.empty()) {
        QLabel* note = add_label(nullptr, FILTER_FONT_SIZE, UiColors::HINT);
        QFont italic = InfoLabel::italic_font();
        italic.setPixelSize(FILTER_FONT_SIZE);
        note->setFont(italic);
        note->setWordWrap(false);
        note->setFixedHeight(FILTER_HEIGHT);
        note->setText(qs(::tr("DEPOT_NO_LINES")));
        _filters->addWidget(note);
    }
    if (!filter_spare) {
        for (TransitLine* each : served) {
            // With no filter `line` is null, so `each == line` is false and the toggles start
            // unchecked.
            if (line == nullptr || each == line) _add_line_toggle(each, each == line);
        }
    }
    if (line != nullptr) {
        KitButton* open =
            icon_button(::tr("DEPOT_OPEN_LINE"), ICON_LINE, FILTER_HEIGHT, FILTER_FONT_SIZE);
        connect(open, &QAbstractButton::clicked, this, [this] { _request_line(); });
        _filters->addWidget(open);
    }
    // The new set of toggles may wrap to a different number of rows, so the surrounding layout is
    // told to measure the box again.
    _filter_box->updateGeometry();
}

void DepotVehiclesWindow::_add_line_toggle(TransitLine* line, bool on) {
    KitButton* toggle = filter_toggle(line->short_name(), on);
    toggle->setMaximumWidth(LINE_TOGGLE_MAX_WIDTH);
    set_button_text_color(toggle, RgbColor::hex(line->color).lightened(0.35));
    toggle->setToolTip(plain_tooltip(line->display_name()));
    // The line may be gone by the time of the press, so the toggle keeps a weak handle; a dead one
    // leads to a refresh that redraws the filters. `network` is used untested here because
    // `open_for` sets a depot only through a network, and without a depot the refresh never gets
    // this far.
    const std::weak_ptr<TransitLine> handle = network->shared_line(line);
    connect(toggle, &QAbstractButton::clicked, this, [this, handle] {
        if (TransitLine* still = handle.lock().get()) {
            toggle_line(still);
        } else {
            refresh();
        }
    });
    _filters->addWidget(toggle);
}

void DepotVehiclesWindow::_refresh_tiles() {
    const std::vector<Bus*> vehicles = shown_vehicles();
    const std::string key = tiles_key(vehicles);
    if (key == _tiles_key) return;
    _tiles_key = key;
    clear_layout(_grid);
    // Emptied together with the grid, as the entries point to the buttons that were in it.
    _tiles.clear();
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        KitButton* tile = _make_tile(*vehicles[i]);
        // Fills rows of five from the left: vehicle 7 goes to row 7 / 5 = 1, column 7 % 5 = 2.
        _grid->addWidget(tile, static_cast<int>(i / TILE_COLUMNS),
                         static_cast<int>(i % TILE_COLUMNS));
        _tiles.push_back({network->shared_bus(vehicles[i]), tile});
    }
}

// Places the parts by fixed coordinates, without a layout, so a change to `TILE_SIZE` or
// `TILE_ART` moves them all.
KitButton* DepotVehiclesWindow::_make_tile(Bus& bus) {
    auto* tile = new KitButton();
    tile->setFixedSize(TILE_SIZE);
    tile->setFocusPolicy(Qt::NoFocus);
    tile->setToolTip(plain_tooltip(bus.full_name()));

    auto* art = new VehicleArt(tile);
    art->set_model_id(bus.model_id);
    art->setGeometry(TILE_ART);
    art->setAttribute(Qt::WA_TransparentForMouseEvents);

    QLabel* plate = tile_label(qs(bus.display_name()), PLATE_SIZE, tile);
    plate->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // `QRect::bottom()` is top + height - 1, here 39, so the plate starts at 43 and gets 72 - 39 -
    // 4 = 29 pixels.
    plate->setGeometry(0, TILE_ART.bottom() + 4, TILE_SIZE.width(),
                       TILE_SIZE.height() - TILE_ART.bottom() - 4);

    // Made after the picture so that it is painted over it where the two overlap. Its box starts
    // at 96 - 24 = 72 and is 20 wide, ending 4 pixels short of the right edge.
    auto* dot = new StateDot(DOT_SIZE, tile);
    dot->set_color(state_color(bus));
    dot->setGeometry(TILE_SIZE.width() - 24, 2, 20, 18);

    const std::weak_ptr<Bus> handle = network->shared_bus(&bus);
    ScrollStyle::button(tile, _list, [this, handle] { _choose(handle); });
    return tile;
}

std::vector<KitButton*> DepotVehiclesWindow::tiles() const {
    std::vector<KitButton*> out;
    for (const Tile& tile : _tiles) out.push_back(tile.button);
    return out;
}

// ---- Requests ----

void DepotVehiclesWindow::_choose(const std::weak_ptr<Bus>& handle) {
    // Tiles can outlive their vehicle until the next refresh; a press on such a tile does nothing.
    if (Bus* bus = handle.lock().get()) Q_EMIT vehicle_chosen(bus);
}

void DepotVehiclesWindow::_request_shop() {
    // Passes the type of the open tab along, so the receiver knows which kind of vehicle was being
    // looked at.
    if (Depot* shown = depot()) Q_EMIT shop_requested(shown, vehicle_type);
}

void DepotVehiclesWindow::_request_line() {
    if (TransitLine* line = filter_line()) Q_EMIT line_requested(line);
}

// Gives null for a type the depot does not accept, as only accepted types have a tab.
KitButton* DepotVehiclesWindow::type_tab(VehicleType type) const {
    for (const auto& [t, button] : _tabs_shown) {
        if (t == type) return button;
    }
    return nullptr;
}
