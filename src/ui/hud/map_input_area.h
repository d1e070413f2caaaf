#pragma once

// The full-screen area behind every panel of the HUD where pointer input
// means the map. It reports every pointer event that lands on it; a map view
// hosted inside it keeps receiving its own events (the camera pans and zooms
// there) and the area reports them too, as an observer that never consumes.

#include <QPointer>
#include <QWidget>

#include "platform/signal.h"
#include "view/pointer_event.h"
#include "view/qt_pointer_adapter.h"

class MapInputArea : public QWidget {
    Q_OBJECT
public:
    explicit MapInputArea(QWidget* parent = nullptr);

    // Every pointer event (mouse, wheel, touch, pen, zoom gesture) on the area
    // or on the hosted view, free of Qt types, positions in the area's pixels.
    // A touch event with several points gives one event per point.
    Signal<PointerEvent> pointer_event;

    // Makes `view` fill the area; it stays the view's parent from then on.
    void host(QWidget* view);
    QWidget* hosted() const { return _view; }

    static bool is_pointer_event(const QEvent& event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _report(const QEvent& event);

    QPointer<QWidget> _view;
    QtPointerAdapter _adapter;
};
