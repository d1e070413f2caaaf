#pragma once

// Small widget pieces the premium and fleet windows share: a button with an
// icon that takes no keyboard focus, one that cuts its text with an ellipsis
// to fit the width it is given, a coloured label and a vertical list.

#include <QIcon>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "ui/kit/kit_button.h"
#include "view/city_palette.h"

class QLabel;
class QScrollArea;
class QWidget;

class ElidedButton : public KitButton {
    Q_OBJECT
public:
    explicit ElidedButton(QWidget* parent = nullptr);

    void set_full_text(const QString& text);
    const QString& full_text() const { return _full; }

    // As wide as the whole text wants, up to the maximum width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How wide `text` is drawn in `font`, to its last lit pixel.
    static double painted_width(const QFont& font, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _fit();
    QString _full;
};

// A row of widgets that wraps onto further rows when the width runs out; its
// height follows from the width it is given.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int _arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> _items;
};

// The state dot "●" in one colour. Drawn by itself: a label's text colour
// does not survive inside a kit button, and the dot's colour is its meaning.
class StateDot : public QWidget {
    Q_OBJECT
public:
    StateDot(int font_size, QWidget* parent = nullptr);

    void set_color(RgbColor color);
    RgbColor color() const { return _color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RgbColor _color;
};

// A button with an icon from ui/icons (none for ""), `height` pixels high
// (0 leaves the height free), text at `font_size`, no keyboard focus.
KitButton* icon_button(const std::string& text, std::string_view icon, int height, int font_size,
                       KitButton* button = nullptr);
void set_text_color(QWidget* widget, RgbColor color);
// An icon from ui/icons painted in one colour (a null icon when the file is missing).
QIcon tinted_icon(std::string_view name, RgbColor color, int size = 22);
// Tooltips read markup on their own; a player's name must show as typed.
QString plain_tooltip(const std::string& text);
void set_button_text_color(KitButton* button, RgbColor color);
// A vertically scrolling list around `inner` in the kit's scroll style.
QScrollArea* vertical_list(QWidget* inner);
