/*
 * Runs a two-level fly-out menu from one static table. The whole state is two ids, _open_menu and
 * _open_item; toggle_menu(), close() and _on_item() change them and call rebuild(), which fills
 * both rows with new buttons and places them. The first row hangs on the main button of the open
 * menu, the second on the chosen item of the first, so main buttons are placed before row one and
 * row one before row two.
 */
#include "ui/hud/menu_dock.h"

#include <QHBoxLayout>
#include <algorithm>

#include "platform/translation.h"
#include "ui/hud/hud_look.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"

// An item with children opens the second row and one without is reported as chosen, so a deeper
// level would never be shown. Ids must be unique: buttons are found and locks are looked up by
// them. The views point at string literals and the table is static, so pointers to its items stay
// valid.
const std::vector<MenuDock::Item>& MenuDock::MENUS() {
    static const std::vector<Item> menus = {
        {"build",
         "build",
         "MENU_BUILD",
         {{"stop",
           "stop",
           "MENU_STOP",
           {{"stop_bus", "bus", "MENU_STOP_BUS", {}},
            {"stop_tram", "tram", "MENU_STOP_TRAM", {}},
            {"stop_metro", "metro", "MENU_METRO", {}}}},
          {"depot",
           "depot",
           "MENU_DEPOT",
           {{"depot_garage", "depot_bus", "MENU_DEPOT_GARAGE", {}},
            {"depot_tram", "depot_tram", "MENU_DEPOT_TRAM", {}}}},
          {"line",
           "line",
           "MENU_LINE",
           {{"line_bus", "bus", "VEHICLE_BUS", {}},
            {"line_trolley", "trolley", "VEHICLE_TROLLEY", {}},
            {"line_tram", "tram", "VEHICLE_TRAM", {}}}},
          {"track",
           "infra",
           "MENU_TRACK",
           {{"infra_track", "infra", "MENU_TRACK_RAILS", {}},
            {"infra_wire", "wire", "MENU_TRACK_WIRE", {}}}}}},
        {"rules",
         "rules",
         "MENU_RULES",
         {{"hr", "hr", "MENU_HR", {}},
          {"ticket", "ticket", "MENU_TICKET", {}},
          {"maintenance", "cone", "MENU_MAINTENANCE", {}}}},
        {"info",
         "info",
         "MENU_INFO",
         {{"info_wages", "chart", "MENU_INFO_WAGES", {}},
          {"info_economy", "trend", "MENU_INFO_ECONOMY", {}}}},
        {"money",
         "money",
         "MENU_MONEY",
         {{"loan", "bank", "MENU_LOAN", {}}, {"finance", "bars", "MENU_FINANCE", {}}}},
    };
    return menus;
}

namespace {
// Old buttons of a row linger hidden until the event loop frees them.
KitButton* shown_button(KitPanel* row, const QString& name) {
    for (auto* b : row->findChildren<KitButton*>(name, Qt::FindDirectChildrenOnly)) {
        if (!b->isHidden()) return b;
    }
    return nullptr;
}

// A row starts hidden and shows itself only when _fill_row() has items for it.
KitPanel* make_row(QWidget* parent) {
    auto* row = new KitPanel(HudLook::bar_box(MenuDock::ROW_MARGIN, 18.0), parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(MenuDock::ROW_MARGIN, MenuDock::ROW_MARGIN, MenuDock::ROW_MARGIN,
                               MenuDock::ROW_MARGIN);
    layout->setSpacing(MenuDock::ROW_SPACING);
    row->hide();
    return row;
}
}  // namespace

MenuDock::MenuDock(QWidget* parent) : PassThroughLayer(parent) {
    setObjectName("MenuDock");
    _row1 = make_row(this);
    _row1->setObjectName("MenuRow1");
    _row2 = make_row(this);
    _row2->setObjectName("MenuRow2");
    const auto& menus = MENUS();
    // Added in reverse, so that "build" sits nearest the corner.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        const Item& menu = *it;
        KitButton* button = _make_button(menu, this);
        // The handler captures its own copy of the id as a string, the type toggle_menu() takes.
        const std::string id(menu.id);
        connect(button, &KitButton::clicked, this, [this, id] { toggle_menu(id); });
        _main_buttons.emplace_back(id, button);
    }
    _place_main_buttons();
}

KitButton* MenuDock::_make_button(const Item& item, QWidget* parent) {
    auto* button = new KitButton(QString::fromStdString(::tr(item.caption)), parent);
    // The object name is the item's id; item_button() and place_rows() find row buttons by it.
    button->setObjectName(QString::fromUtf8(item.id.data(), static_cast<int>(item.id.size())));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(KitIcons::icon(item.icon));
    button->setIconSize(QSize(34, 34));
    button->set_fallback_glyph(KitIcons::fallback_glyph(item.icon));
    button->set_icon_place(KitButton::IconPlace::ABOVE);
    button->set_look(HudLook::bar_button_look());
    button->setFont(KitFonts::font(KitTheme::TEXT_FONT, 12));
    button->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    return button;
}

const MenuDock::Item* MenuDock::_menu(std::string_view id) const {
    for (const Item& menu : MENUS()) {
        if (menu.id == id) return &menu;
    }
    return nullptr;
}

// Searches only the open menu, so the result is null while the dock is closed or when the id
// belongs to another menu.
const MenuDock::Item* MenuDock::_first_level(std::string_view id) const {
    const Item* menu = _menu(_open_menu);
    if (menu == nullptr) return nullptr;
    for (const Item& item : menu->items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// An id missing from the map counts as open, as does one mapped to false.
bool MenuDock::is_locked(std::string_view id) const {
    const auto it = locked.find(id);
    return it != locked.end() && it->second;
}

KitButton* MenuDock::main_button(std::string_view id) const {
    for (const auto& [key, button] : _main_buttons) {
        if (key == id) return button;
    }
    return nullptr;
}

KitButton* MenuDock::item_button(std::string_view id) const {
    const QString name = QString::fromUtf8(id.data(), static_cast<int>(id.size()));
    for (KitPanel* row : {_row1, _row2}) {
        if (KitButton* b = shown_button(row, name)) return b;
    }
    return nullptr;
}

void MenuDock::toggle_menu(const std::string& menu_id) {
    // Pressing the main button of the open menu puts it away; any other one switches straight to
    // its menu, with no second row open.
    if (_open_menu == menu_id) {
        close();
        return;
    }
    _open_menu = menu_id;
    _open_item.clear();
    rebuild();
    menu_opened.emit();
}

void MenuDock::close() {
    _open_menu.clear();
    _open_item.clear();
    rebuild();
}

void MenuDock::rebuild() {
    for (const auto& [id, button] : _main_buttons) {
        // A click toggles a checkable button by itself, so the checks are set again from
        // _open_menu, which leaves one button checked at most. The blocker keeps this from
        // sounding like a press.
        const QSignalBlocker quiet(button);
        button->setChecked(id == _open_menu);
    }
    const Item* menu = _menu(_open_menu);
    _fill_row(_row1, menu ? &menu->items : nullptr, true);
    const Item* item = _first_level(_open_item);
    _fill_row(_row2, item ? &item->items : nullptr, false);
    place_rows();
    // place_rows() returns early when no menu is open, so the input area has to be updated here as
    // well; otherwise it would still count the rows just hidden.
    update_input_area();
    rows_changed.emit();
}

void MenuDock::_fill_row(KitPanel* row, const std::vector<Item>* items, bool first_row) {
    // Old buttons go first even when the row ends up hidden, so that no stale item can be found in
    // it later.
    clear_layout(row->layout());
    if (items == nullptr || items->empty()) {
        row->hide();
        return;
    }
    for (const Item& item : *items) {
        KitButton* button = _make_button(item, row);
        if (is_locked(item.id)) {
            button->setEnabled(false);
            button->setToolTip(QString::fromStdString(::tr("MENU_LOCKED")));
        }
        // Only first-row items can stay open; the check mark shows whose children fill the second
        // row.
        if (first_row) button->setChecked(item.id == _open_item);
        // The table is static, so the item outlives the button.
        const Item* chosen = &item;
        connect(button, &KitButton::clicked, this,
                [this, chosen, first_row] { _on_item(*chosen, first_row); });
        row->layout()->addWidget(button);
        // A layout shows new widgets of a visible row only on the next event
        // loop pass; the row must be complete at once.
        button->show();
    }
    row->show();
}

void MenuDock::_on_item(const Item& item, bool first_row) {
    if (first_row && !item.items.empty()) {
        // Choosing the open item again folds the second row and leaves the first one standing.
        _open_item = _open_item == item.id ? std::string() : std::string(item.id);
        rebuild();
        return;
    }
    const std::string id(item.id);
    // Closes before the signal goes out, so listeners already find the dock shut and may open a
    // menu again without it being closed after them.
    close();
    item_chosen.emit(id);
}

int MenuDock::column_left() const {
    int left = width();
    for (const auto& [id, button] : _main_buttons) left = std::min(left, button->x());
    return left;
}

// In a 1280 by 720 dock the lowest button stands at x = 1280 - 16 - 100 = 1164 and y = 720 - 16 -
// 84 = 620. Each next one is 84 + 12 = 96 higher: 524, 428, 332.
void MenuDock::_place_main_buttons() {
    // The column grows upward from the corner; the last added sits lowest.
    int bottom = height() - MARGIN;
    for (auto it = _main_buttons.rbegin(); it != _main_buttons.rend(); ++it) {
        KitButton* button = it->second;
        button->move(width() - MARGIN - button->width(), bottom - button->height());
        bottom -= button->height() + GAP;
    }
}

void MenuDock::place_rows() {
    KitButton* open = main_button(_open_menu);
    if (open == nullptr) return;
    if (!_row1->isHidden()) {
        _row1->adjustSize();
        _row1->resize(_row1->sizeHint());
        const QRect main = open->geometry();
        // The row ends one GAP left of the open main button and is centred on its height.
        _row1->move(main.left() - GAP - _row1->width(), main.center().y() - _row1->height() / 2);
    }
    if (!_row2->isHidden()) {
        _row2->resize(_row2->sizeHint());
        // The fallback is the right edge of the first row, for when the open item has no shown
        // button there. QRect::right() is the last pixel inside, hence the 1 added.
        int right = _row1->geometry().right() + 1;
        if (KitButton* b = shown_button(_row1, QString::fromStdString(_open_item))) {
            // Adding ROW_MARGIN lines up the last button of the second row with the item that
            // opened it: if that item ends at x = 800, the row ends at 809 and its content at 800.
            right = _row1->mapTo(this, b->geometry().topRight()).x() + 1 + ROW_MARGIN;
        }
        // A wide row would run off the left side; it is held at MARGIN instead and then reaches
        // further right than its item.
        const int left = std::max(MARGIN, right - _row2->width());
        _row2->move(left, _row1->y() - GAP - _row2->height());
    }
    update_input_area();
}

void MenuDock::resizeEvent(QResizeEvent* event) {
    PassThroughLayer::resizeEvent(event);
    // The rows take their position from the main buttons, so these have to move first.
    _place_main_buttons();
    place_rows();
}
