#pragma once

// The base of the management windows: a panel with a header (title, optional
// help, close), an optional vertical tab strip and a content column that the
// subclass fills once, refreshed every half second while it is shown.
//
// A subclass's overrides cannot run from a base constructor, so the window
// lays itself out in `ready`, which its owner calls once after setting
// `help_anchor` and adding the window to the interface.

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/ui_colors.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class KitButton;
class RepeatButton;

class GameWindow : public KitPanel {
    Q_OBJECT
public:
    static constexpr double REFRESH_SECONDS = 0.5;
    static constexpr int FONT_SIZE = 17;
    static constexpr int HINT_FONT_SIZE = 14;
    static constexpr int TITLE_SIZE = 26;

    using HelpMap = std::map<std::string, std::string>;
    using StepAction = std::function<void(int multiplier)>;

    struct TabRow {
        std::string id;
        std::string icon;  // a name under ui/icons
        std::string caption_key;
    };
    struct Stepper {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        RepeatButton* minus = nullptr;
        RepeatButton* plus = nullptr;
    };

    explicit GameWindow(QWidget* parent = nullptr);
    ~GameWindow() override;

    std::string current_tab;
    std::variant<std::string, HelpMap> help_anchor;
    QVBoxLayout* content = nullptr;  // exists from `ready` on
    QLabel* title_label = nullptr;

    // Lays the window out and runs the hooks in their order; later calls do nothing.
    void ready();
    bool is_ready() const { return _ready; }

    void show_tab(const std::string& tab);
    void refresh();
    std::string current_help_anchor() const;

    static QLabel* add_label(QBoxLayout* parent, int font_size = FONT_SIZE,
                             RgbColor color = UiColors::WHITE);
    static QHBoxLayout* add_row(QBoxLayout* parent, int separation = 8);
    static RepeatButton* add_step(QBoxLayout* parent, const std::string& icon, int fast,
                                  StepAction action);
    static Stepper add_stepper(QBoxLayout* parent, const std::string& caption, int fast,
                               StepAction action);
    static QVBoxLayout* add_card(QBoxLayout* parent);

    KitButton* tab_button(const std::string& id) const;
    KitButton* close_button() const { return _close; }
    QWidget* help_button() const { return _help; }

Q_SIGNALS:
    void closed();

protected:
    virtual double _window_width() const { return 900.0; }
    virtual std::vector<TabRow> _tabs() const { return {}; }
    virtual void _build_content() {}
    virtual void _on_tab_changed() {}
    virtual void _refresh() {}

    void showEvent(QShowEvent* event) override;

private:
    void _build_header(QVBoxLayout* root);
    void _build_body(QVBoxLayout* root);
    void _advance(double dt);

    bool _ready = false;
    double _countdown = 0.0;
    std::map<std::string, KitButton*> _tab_buttons;
    QWidget* _help = nullptr;
    KitButton* _close = nullptr;
    Connection _frame;
};
