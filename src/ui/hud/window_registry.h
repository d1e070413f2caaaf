#pragma once

// The HUD's management windows by key ("finance", "hr", "news", ...). Each
// window is made by its factory when it is added and lives as long as the
// HUD. One window is normally shown at a time; a window can also be opened
// over the others (the months table over the finance window). Windows are
// centred a little below the middle of the screen and never cover the top
// bar: a window taller than the room under it is cut to that room, and its
// scrolling lists give up the height it lacks.

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/kit/game_window.h"

class WindowRegistry {
public:
    static constexpr int WINDOW_CENTER_SHIFT = 40;
    // Between the top bar and a window pushed up against it.
    static constexpr int BAR_GAP = 8;
    // A list squeezed for room still shows a few rows.
    static constexpr int LIST_FLOOR = 120;

    using Factory = std::function<GameWindow*(QWidget* parent)>;
    using Anchor = std::variant<std::string, GameWindow::HelpMap>;

    struct Hooks {
        // Runs before `open` shows its window: close the docks and panels.
        std::function<void()> before_open;
        // Moves a window above the others of the HUD.
        std::function<void(QWidget*)> bring_to_front;
        // Places a newly made window among the HUD's nodes.
        std::function<void(QWidget*)> insert;
        // The bottom edge of what the windows leave uncovered at the top of
        // the container (the top bar); none: 0.
        std::function<int()> kept_top;
        // How far in from the container's left and right edges the docks
        // reach, which a window keeps clear of where it can (at the bottom
        // of the docks' column and inside its gap); none: 0.
        std::function<QMargins()> kept_sides;
    };

    // `parent` is the container the windows live in.
    WindowRegistry(QWidget* parent, Hooks hooks);
    ~WindowRegistry();

    // Makes the window and keeps it under `key`, hidden, named `name` and with
    // its help topic; its `closed` hides it. A key added again replaces the
    // old window. Answers the window, or null when the factory made none.
    GameWindow* add(const std::string& key, const Factory& factory, const std::string& name,
                    const Anchor& help = std::string());
    // A window of the table that is no GameWindow (it has no tabs and closes
    // itself): kept, named, hidden and placed like the others.
    void add_panel(const std::string& key, QWidget* panel, const std::string& name);
    // The key's window when it is a GameWindow, else null.
    GameWindow* find(const std::string& key) const;
    QWidget* widget(const std::string& key) const;
    bool has(const std::string& key) const { return widget(key) != nullptr; }
    std::vector<std::string> keys() const;

    // Hides every window, runs the hook, shows the tab when one is named and
    // the window has tabs, then shows the window in front. An unknown key does nothing.
    void open(const std::string& key, const std::string& tab = "");
    void open_over(const std::string& key);
    // Hides the window when it is shown on the named tab (or no tab is named),
    // else opens it as `open` does.
    void toggle(const std::string& key, const std::string& tab = "");
    void close_all();
    // Hides the window on top of the others; false when none is shown.
    bool close_top();
    bool is_shown(const std::string& key) const;
    bool any_shown() const;

    // Centres every window again, after the screen changed size.
    void place_all();
    // Centres `window` in the room, `shift` below the middle of the screen.
    void place(QWidget* window, int shift = WINDOW_CENTER_SHIFT) const;
    // The part of the container a window may cover: all of it below the top bar.
    QRect room() const;
    // The room without the docks at its sides: where a window stands when
    // it is narrow enough, else it is centred over the whole room.
    QRect clear_room() const;
    // Readies `window` for a room `room_height` high: its lists give up what
    // its minimum height lacks (down to LIST_FLOOR each, and back up when
    // there is room again). Answers the height to give it at that width.
    int fit_height(QWidget* window, int width, int room_height) const;
    // The same across: a window wider than the room gives up its own wish of
    // a width, never what its content needs. Answers the width to give it.
    int fit_width(QWidget* window, int room_width) const;
    // A shown window whose texts grew after it was placed (a refresh, a
    // longer translation, another tab) grows to hold them where it stands,
    // so its rows never squeeze into each other.
    void regrow(QWidget* window) const;

private:
    class Regrow;
    void _show(QWidget* window);

    QWidget* _parent;
    std::unique_ptr<Regrow> _regrow;
    Hooks _hooks;
    std::map<std::string, QPointer<QWidget>> _windows;
};
