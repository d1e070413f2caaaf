#pragma once

// The in-game pause menu: names the game being played, resumes it, saves to
// the three manual slots, loads any slot and leaves for the main menu. It only
// reports presses; saving, confirming a load and leaving are the game's.

#include <string>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"

class GameState;
class KitButton;
class QLabel;
class QVBoxLayout;

class GameMenu : public KitPanel {
    Q_OBJECT
public:
    static constexpr int WIDTH = 620;
    // Continue and Main menu alike, with or without an icon.
    static constexpr int ACTION_HEIGHT = 44;

    explicit GameMenu(GameState& state, QWidget* parent = nullptr);

    Signal<std::string> save_pressed;
    Signal<std::string> load_pressed;
    Signal<> main_menu_pressed;
    Signal<> closed;

    // Reads the mode and the save slots again, so the rows match the files on disk.
    void refresh();

    // "Campaign: <mission>" or "Free play – <difficulty>".
    static std::string mode_line(const GameState& state);

    QLabel* mode_label() const { return _mode; }
    KitButton* continue_button() const { return _continue; }
    KitButton* main_menu_button() const { return _main_menu; }
    KitButton* close_button() const { return _close; }
    KitButton* save_button(const std::string& slot) const;
    KitButton* load_button(const std::string& slot) const;
    QLabel* slot_label(const std::string& slot) const;

private:
    void _build_header(QVBoxLayout* column);
    void _add_slot_row(const std::string& slot);

    GameState& _state;
    QLabel* _mode = nullptr;
    QVBoxLayout* _slots = nullptr;
    KitButton* _continue = nullptr;
    KitButton* _main_menu = nullptr;
    KitButton* _close = nullptr;
};
