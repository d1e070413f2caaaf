#pragma once

// The game's modal dialog: a layer of its own that dims the whole screen and
// blocks all pointer input beneath, with a centred panel of a header (title,
// optional help, close), a content column the caller fills, and Cancel and
// Confirm. One dialog is made per use site and reused: `open` empties it.
//
// Confirm first closes (hide, forget the action, emit `closed`) and only then
// runs the action, so a `closed` handler runs before it and the action may
// open the same dialog again.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/ui_colors.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class HelpButton;
class InfoLabel;
class KitButton;
class KitPanel;

class PopupDialog : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    struct ComparisonRow {
        std::string caption;
        std::string old_value;
        std::string new_value;
        std::string change;        // "" for none
        std::optional<bool> good;  // none: the change is drawn as a hint
    };

    static constexpr RgbColor CHANGE_GOOD = RgbColor::hex(0x7ee0ad);
    static constexpr int LONE_CONFIRM_WIDTH = 260;
    static constexpr int BUTTON_HEIGHT = 56;

    // `screen` is the widget the dialog covers; it is the dialog's parent.
    explicit PopupDialog(QWidget* screen, double width = 560, int layer = 20);

    QVBoxLayout* content = nullptr;
    QLabel* title_label = nullptr;
    // Where the screen keeps a bar of its own at the top: the line the panel
    // stays below (the dimmer still covers everything). None: the panel may
    // use the whole screen.
    std::function<int()> kept_top;
    KitButton* confirm_button = nullptr;
    KitButton* cancel_button = nullptr;

    const std::string& help_anchor() const { return _help_anchor; }
    void set_help_anchor(std::string anchor);

    void open(const std::string& title, Action on_confirm = {});
    void set_actions(const std::string& cancel_text, const std::string& confirm_text,
                     const QIcon& confirm_icon = QIcon());
    void confirm();
    void close();
    bool is_open() const;

    QLabel* add_text(const std::string& text, int font_size = 17, RgbColor color = UiColors::WHITE);
    InfoLabel* add_info(const std::string& text, int font_size = 18);
    QWidget* add_comparison(const std::vector<ComparisonRow>& rows);

    // The parts tests and subclasses look at.
    KitPanel* panel() const { return _panel; }
    KitPanel* dimmer() const { return _dimmer; }
    HelpButton* help_button() const { return _help; }
    KitButton* close_button() const { return _close; }
    QWidget* button_row() const { return _row; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void _build_header(QVBoxLayout* column);
    void _build_buttons(QVBoxLayout* column);
    void _clear_content();
    void _cover_screen();

    std::string _help_anchor;
    Action _action;
    KitPanel* _dimmer = nullptr;
    KitPanel* _panel = nullptr;
    HelpButton* _help = nullptr;
    KitButton* _close = nullptr;
    QWidget* _row = nullptr;
    QHBoxLayout* _row_layout = nullptr;
    QVBoxLayout* _centre = nullptr;
};

// Takes every item out of a layout at once; widgets are hidden now and freed
// by the event loop.
void clear_layout(QLayout* layout);
