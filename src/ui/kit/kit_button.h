#pragma once

#include <QPixmap>
#include <cstdint>

// The button every screen uses: it draws its own background per state (idle,
// hovered, pressed, hovered while pressed, disabled) from a ButtonLook, then
// its icon and text in the state's colour. A checked button counts as pressed,
// so tabs and toggles show their state with the same looks. The text may have
// a second, smaller line under it (an offer and its bonus, a pack and its
// price); the button is sized to hold both.

#include <QAbstractButton>
#include <QFont>
#include <QRect>
#include <QString>
#include <array>

#include "ui/kit/box_style.h"

class QPainter;

struct ButtonLook {
    BoxStyle idle, hover, pressed, hover_pressed, disabled;
    RgbColor text_idle = RgbColor::hex(0xffffff);
    RgbColor text_hover = RgbColor::hex(0xffffff);
    RgbColor text_pressed = RgbColor::hex(0xffffff);
    RgbColor text_hover_pressed = RgbColor::hex(0xffffff);
    RgbColor text_disabled = RgbColor::hex(0xffffff, 0.45);

    void set_text_color(RgbColor c);
};

class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { IDLE, HOVER, PRESSED, HOVER_PRESSED, DISABLED };
    enum class IconPlace { LEFT, ABOVE };

    explicit KitButton(QWidget* parent = nullptr);
    KitButton(const QString& text, QWidget* parent = nullptr);
    // The bare cross in the corner of a window or dialog header.
    static KitButton* make_close(QWidget* parent);

    void set_look(const ButtonLook& look);
    const ButtonLook& look() const { return _look; }
    // Drawn in place of the icon when the icon's file is missing.
    void set_fallback_glyph(const QString& glyph);
    void set_icon_place(IconPlace place);
    void set_pixel_size(int pixels);
    void set_content_alignment(Qt::Alignment alignment);
    // The main line becomes the button's text; an empty second line leaves a
    // one-line button.
    void set_lines(const QString& first, const QString& second);
    const QString& second_line() const { return _second; }
    // The second line's font: the button's font, smaller.
    QFont second_line_font() const;
    // Where the text's lines are drawn, the second empty for a one-line button.
    std::array<QRect, 2> line_rects() const;

    State state() const;
    const BoxStyle& current_box() const;
    RgbColor current_text_color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Areas {
        QRect icon, text;
    };

    QSize _content_size() const;
    QSize _label_size() const;
    bool _has_icon_area() const;
    Areas _areas() const;
    Qt::Alignment _text_alignment() const;
    // Everything the finished picture of the button depends on.
    struct PictureKey {
        QSize size;
        qreal ratio = 0.0;
        int state = -1;
        std::uint64_t look = 0;
        QString text, second, glyph;
        qint64 icon = 0;
        QFont font;  // compared as it is: its key() is a string built anew each time
        QSize icon_size;
        int icon_place = 0;
        int alignment = 0;
        bool operator==(const PictureKey&) const = default;
    };
    // `ratio`: device pixels per pixel of the painter the picture goes to.
    PictureKey _picture_key(qreal ratio) const;
    void _paint_button(QPainter& painter) const;
    void _draw_icon(QPainter& painter, const QRect& area) const;
    void _draw_label(QPainter& painter) const;

    ButtonLook _look;
    std::uint64_t _look_revision = 0;
    QPixmap _picture;
    PictureKey _picture_of;
    QString _glyph;
    QString _second;
    IconPlace _icon_place = IconPlace::LEFT;
    Qt::Alignment _alignment = Qt::AlignCenter;
};
