#pragma once

// The side panel of every building tool: the tool's icon, title and help, a
// hint, one control of the tool's own (tabs and choices of the track tool),
// the plan's figures, the construction progress and the cancel and confirm
// pair. It only shows what it is given and reports its two buttons; the HUD
// fills it for the current tool and passes the buttons on as commands.

#include <string>

#include "ui/kit/kit_panel.h"
#include "view/city_palette.h"

class QLabel;
class QVBoxLayout;
class HelpButton;
class InfoLabel;
class KitButton;

// The construction bar: a rounded strip filled to the fraction, yellow while
// the works run and green once they are done; it carries no text.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr RgbColor RUNNING = RgbColor::hex(0xffc72c);
    static constexpr RgbColor DONE = RgbColor::hex(0x2ba36b);

    explicit ProgressStrip(QWidget* parent = nullptr);

    double fraction() const { return _fraction; }
    bool done() const { return _done; }
    // The fraction is held within 0..1; a NaN reads as 0.
    void set_progress(double fraction, bool done);

    QSize sizeHint() const override { return {200, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _fraction = 0.0;
    bool _done = false;
};

class BuildPanel : public KitPanel {
    Q_OBJECT
public:
    static constexpr int WIDTH = 400;
    static constexpr int TITLE_SIZE = 24;
    static constexpr int HINT_SIZE = 15;
    static constexpr int ICON_SIZE = 34;

    explicit BuildPanel(QWidget* parent = nullptr);

    // Starts a clean panel for a tool and shows it; `icon` is a name under ui/icons.
    void open(const std::string& icon, const std::string& title, const std::string& hint,
              const std::string& help_topic = "build");
    // Takes ownership of `control` (none empties the box); the old one is discarded.
    void set_extra(QWidget* control);
    void set_info(const std::string& text);
    void set_confirm(const std::string& text, bool enabled);
    void show_progress(double fraction, const std::string& text, bool done = false);
    void hide_progress();
    bool is_showing_progress() const;

    // The parts the HUD and the tests look at.
    const std::string& icon_name() const { return _icon_name; }
    QLabel* title_label() const { return _title; }
    QLabel* hint_label() const { return _hint; }
    QWidget* extra_box() const { return _extra_box; }
    QWidget* extra() const { return _extra; }
    InfoLabel* info_label() const { return _info; }
    ProgressStrip* progress_bar() const { return _progress; }
    QLabel* progress_label() const { return _progress_text; }
    QWidget* buttons_row() const { return _buttons; }
    KitButton* confirm_button() const { return _confirm; }
    KitButton* cancel_button() const { return _cancel; }
    KitButton* close_button() const { return _close; }
    HelpButton* help_button() const { return _help; }

Q_SIGNALS:
    void confirm_pressed();
    void close_pressed();

private:
    void _build_header(QVBoxLayout* column);
    void _build_buttons(QVBoxLayout* column);
    void _fit();

    std::string _icon_name;
    QLabel* _icon = nullptr;
    QLabel* _title = nullptr;
    HelpButton* _help = nullptr;
    KitButton* _close = nullptr;
    QLabel* _hint = nullptr;
    QWidget* _extra_box = nullptr;
    QVBoxLayout* _extra_layout = nullptr;
    QWidget* _extra = nullptr;
    InfoLabel* _info = nullptr;
    ProgressStrip* _progress = nullptr;
    QLabel* _progress_text = nullptr;
    QWidget* _buttons = nullptr;
    KitButton* _cancel = nullptr;
    KitButton* _confirm = nullptr;
};
