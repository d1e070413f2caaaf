/*
 * Keeps the layer's mask equal to the union of its shown children's rectangles. Two routes lead to
 * update_input_area(): event() hears children come and go and the layer itself change size, while
 * eventFilter(), which _watch() installs on child widgets, hears them move, resize, show or hide.
 * The area is not cached; each run reads the children's geometry afresh.
 */
#include "ui/hud/pass_through_layer.h"

#include <QChildEvent>
#include <QEvent>

PassThroughLayer::PassThroughLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    update_input_area();
}

QRegion PassThroughLayer::input_area() const {
    QRegion area;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isHidden() asks about the child's own state, so a shown child counts even before the
        // layer is on screen, when isVisible() would still be false.
        if (w == nullptr || w->isWindow() || w->isHidden()) continue;
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        area += w->geometry();
    }
    // Clipped to the layer: a child 100 wide at x = -20 adds only 80 columns.
    return area & rect();
}

void PassThroughLayer::update_input_area() {
    const QRegion area = input_area();
    // An empty mask means "no mask" to Qt, so a layer with nothing to press
    // steps out of hit testing instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, area.isEmpty());
    if (area.isEmpty()) {
        clearMask();
    } else if (mask() != area) {
        setMask(area);
    }
}

void PassThroughLayer::_watch(QObject* child) {
    if (qobject_cast<QWidget*>(child) != nullptr) child->installEventFilter(this);
}

bool PassThroughLayer::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            _watch(static_cast<QChildEvent*>(event)->child());
            update_input_area();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            update_input_area();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool PassThroughLayer::eventFilter(QObject* watched, QEvent* event) {
    // The filter is not taken off a child that moves to another parent, so its events are ignored
    // here.
    if (watched->parent() == this) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                update_input_area();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
