#pragma once

// A plain container that draws a BoxStyle behind its children: the body of a
// tab group, a card, a dialog's panel. With `block_input` it also swallows
// every pointer event, as the dimmer under a dialog must.

#include <QPixmap>
#include <QWidget>

#include "ui/kit/box_style.h"

class KitPanel : public QWidget {
    Q_OBJECT
public:
    explicit KitPanel(const BoxStyle& box = {}, QWidget* parent = nullptr);

    void set_box(const BoxStyle& box);
    const BoxStyle& box() const { return _box; }
    void set_block_input(bool block);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    BoxStyle _box;
    QPixmap _picture;  // the box at the panel's size, drawn again when either changes
    bool _block_input = false;
};
