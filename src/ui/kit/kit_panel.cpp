#include "ui/kit/kit_panel.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/device_scale.h"

KitPanel::KitPanel(const BoxStyle& box, QWidget* parent) : QWidget(parent), _box(box) {}

void KitPanel::set_box(const BoxStyle& box) {
    _box = box;
    _picture = QPixmap();
    update();
}

void KitPanel::set_block_input(bool block) {
    _block_input = block;
    setAttribute(Qt::WA_AcceptTouchEvents, block);
}

void KitPanel::paintEvent(QPaintEvent*) {
    if (_box.kind == BoxStyle::Kind::EMPTY) return;
    // The map under the HUD repaints every frame, and with it every panel over
    // it: an anti-aliased rounded fill of a big window costs over a
    // millisecond each time, a blit of the same picture a fraction of that.
    QPainter painter(this);
    const qreal ratio = device_scale(painter, devicePixelRatioF());
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (_picture.size() != pixels || _picture.devicePixelRatio() != ratio) {
        _picture = QPixmap(pixels);
        _picture.setDevicePixelRatio(ratio);
        _picture.fill(Qt::transparent);
        QPainter picture(&_picture);
        _box.draw(picture, QRectF(rect()));
    }
    painter.drawPixmap(0, 0, _picture);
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
