#include "ui/kit/kit_panel.h"

#include <QEvent>
#include <QPainter>

KitPanel::KitPanel(const BoxStyle& box, QWidget* parent) : QWidget(parent), _box(box) {}

void KitPanel::set_box(const BoxStyle& box) {
    _box = box;
    update();
}

void KitPanel::set_block_input(bool block) {
    _block_input = block;
    setAttribute(Qt::WA_AcceptTouchEvents, block);
}

void KitPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    _box.draw(painter, QRectF(rect()));
}

bool KitPanel::event(QEvent* event) {
    if (_block_input) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
                event->accept();
                return true;
            default:
                break;
        }
    }
    return QWidget::event(event);
}
