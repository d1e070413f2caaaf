#pragma once

// The game screen's menu of actions: four main buttons in the bottom right
// corner (build, rules, information, money) that open fly-out rows of items to
// their left. Choosing an item closes the dock and reports its id; items the
// running mission does not allow stay disabled through the lock map. The dock
// covers the whole screen but takes input only on its buttons and rows.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signal.h"
#include "ui/hud/pass_through_layer.h"

class KitButton;
class KitPanel;
class QHBoxLayout;

class MenuDock : public PassThroughLayer {
    Q_OBJECT
public:
    static constexpr int MARGIN = 16;
    static constexpr int GAP = 12;
    static constexpr int ROW_MARGIN = 9;
    static constexpr int ROW_SPACING = 10;
    static constexpr int BUTTON_WIDTH = 100;
    static constexpr int BUTTON_HEIGHT = 84;

    struct Item {
        std::string_view id, icon, caption;
        std::vector<Item> items;
    };
    static const std::vector<Item>& MENUS();

    using LockMap = std::map<std::string, bool, std::less<>>;

    explicit MenuDock(QWidget* parent = nullptr);

    Signal<std::string> item_chosen;
    Signal<> menu_opened;
    // The rows were filled again or put away (any open, close or switch).
    Signal<> rows_changed;

    LockMap locked{{"stop_metro", true}};
    const std::string& open_menu() const { return _open_menu; }
    const std::string& open_item() const { return _open_item; }

    void toggle_menu(const std::string& menu_id);
    void close();
    bool is_open() const { return !_open_menu.empty(); }
    // Rebuilds the open rows now, so a new lock map shows at once.
    void rebuild();
    // Follows a change of the screen's size; runs every frame while a menu is open.
    void place_rows();
    bool is_locked(std::string_view id) const;

    KitButton* main_button(std::string_view id) const;
    // The left edge of the main buttons' column, which stays on the screen.
    int column_left() const;
    KitPanel* row1() const { return _row1; }
    KitPanel* row2() const { return _row2; }
    // The button of an item in one of the rows, or null.
    KitButton* item_button(std::string_view id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KitButton* _make_button(const Item& item, QWidget* parent);
    void _fill_row(KitPanel* row, const std::vector<Item>* items, bool first_row);
    void _on_item(const Item& item, bool first_row);
    void _place_main_buttons();
    const Item* _menu(std::string_view id) const;
    const Item* _first_level(std::string_view id) const;

    std::string _open_menu;
    std::string _open_item;
    std::vector<std::pair<std::string, KitButton*>> _main_buttons;
    KitPanel* _row1 = nullptr;
    KitPanel* _row2 = nullptr;
};
