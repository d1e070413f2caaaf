#include "ui/hud/map_input_area.h"

#include <QEvent>

#include "view/qt_pointer_adapter.h"

MapInputArea::MapInputArea(QWidget* parent) : QWidget(parent) {
    setObjectName("MapInput");
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

bool MapInputArea::is_pointer_event(const QEvent& event) {
    return QtPointerAdapter::is_pointer_event(event);
}

void MapInputArea::host(QWidget* view) {
    if (view == nullptr || view == _view) return;
    if (_view != nullptr) _view->removeEventFilter(this);
    _view = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->installEventFilter(this);
    view->lower();
    view->show();
}

bool MapInputArea::event(QEvent* event) {
    if (is_pointer_event(*event)) {
        // With a view filling the area, what reaches the area is what the
        // view ignored, and the watch on the view has reported it already.
        if (_view == nullptr || _view->isHidden()) _report(*event);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool MapInputArea::eventFilter(QObject* watched, QEvent* event) {
    // The hosted view fills the area, so its positions are the area's.
    // Losing focus cancels the pointers held on the map.
    const bool lost =
        event->type() == QEvent::FocusOut || event->type() == QEvent::WindowDeactivate;
    if (watched == _view && (is_pointer_event(*event) || lost)) _report(*event);
    return false;
}

void MapInputArea::_report(const QEvent& event) {
    for (const PointerEvent& e : _adapter.translate(event)) pointer_event.emit(e);
}

void MapInputArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_view != nullptr) _view->setGeometry(rect());
}
