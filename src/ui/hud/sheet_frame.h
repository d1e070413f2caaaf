#pragma once

// The information panel as its sheets fill it: the title, the body of
// caption-and-value rows and the column of controls below. A sheet builds its
// controls once through the builders here and rewrites their texts on every
// refresh; everything built belongs to the column and goes with the next
// sheet. Buttons in the column act only on a tap, never at the end of a drag
// that scrolled it.

#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/city_palette.h"

class InfoLabel;
class KitButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class SheetFrame {
public:
    static constexpr int ACTION_HEIGHT = 52;
    static constexpr int ACTION_FONT_SIZE = 17;
    static constexpr int ROW_GAP = 8;
    static constexpr double LOCKED_OPACITY = 0.4;

    struct Parts {
        QLabel* title = nullptr;
        QLabel* body = nullptr;
        QWidget* actions = nullptr;
        QScrollArea* scroll = nullptr;
        QWidget* rename_button = nullptr;
    };

    explicit SheetFrame(Parts parts);

    void set_title(const std::string& text, std::optional<RgbColor> color = std::nullopt);
    // Rows of plain text; captions (text before a colon) are styled, names stay as typed.
    void set_body(const std::vector<std::string>& rows);
    void hide_body();
    void show_rename(bool shown);

    // The builders. A null `parent` puts the control straight into the column.
    KitButton* add_action(const std::string& text, std::string_view icon,
                          std::function<void()> action, bool danger = false,
                          QBoxLayout* parent = nullptr);
    KitButton* add_icon_action(std::string_view icon, const std::string& hint,
                               std::function<void()> action, QBoxLayout* parent = nullptr,
                               bool danger = false);
    QHBoxLayout* add_row();
    InfoLabel* add_info_label(int font_size, QBoxLayout* parent = nullptr);
    void add_widget(QWidget* widget);
    // A control the upgrade lock leaves alone (its own line, the speed-up row).
    void keep_unlocked(QWidget* widget);
    static QWidget* row_widget(QBoxLayout* row);
    // The text of a button the builders made; a long one is cut with an ellipsis.
    static void set_button_text(KitButton* button, const std::string& text);

    // Forgets the sheet: every control of the column goes, the body shows again.
    void clear();
    // Shows what a sheet just built at once, not at the next turn of the event
    // loop; a control the sheet hid itself (a folded chart) stays hidden.
    void reveal();
    // Dims everything but the kept controls; a locked sheet's buttons are off.
    void lock(bool locked);

    QWidget* actions() const { return _parts.actions; }
    QLabel* body() const { return _parts.body; }
    QLabel* title() const { return _parts.title; }

private:
    void _wire(KitButton* button, std::function<void()> action);
    void _place(QWidget* widget, QBoxLayout* parent);

    Parts _parts;
    QVBoxLayout* _column = nullptr;
    std::vector<QPointer<QWidget>> _kept;
};
