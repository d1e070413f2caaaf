#pragma once

// The pen fix for the whole program: installed on the application, it sees
// every input event before any window, control or the map camera does.
//
//     app.installEventFilter(new PenInputFilter(&app));
//
// Only events addressed to a window are judged: a window hands each input
// event on to its widgets as a copy, and judging the copy too would answer a
// single pen touch twice. A swallowed tablet event is marked accepted, because
// Qt turns an unaccepted tablet event into mouse events of its own, which
// would repeat what the filter has already injected.
//
// Pen pressure comes from tablet events only. Qt's mouse events always report
// a pressure of 1, even with no button held, so reading it would turn every
// hover of the mouse into a drag; mouse motions therefore pass untouched, and
// of the mouse events only the button events are judged.

#include <QObject>
#include <optional>

#include "view/pen_input_fix.h"

class QEvent;
class QMouseEvent;
class QPointingDevice;
class QTabletEvent;
class QWindow;

class PenInputFilter : public QObject {
    Q_OBJECT
public:
    explicit PenInputFilter(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    const PenInputFix& fix() const { return _fix; }

    // The record the fix judges for a Qt event; empty for events it never sees
    // (wheel, proximity, mouse motion, and mouse events that Qt or the system
    // made up from a touch or a tablet event, which were judged as that event).
    static std::optional<PenEvent> to_pen_event(const QEvent& event);

    // The pen event behind a mouse event the filter is delivering right now
    // (or a control's copy of it): a mouse event cannot carry the pen's
    // pressure, tilt and velocity, so the map reads them here. Null for any
    // other mouse event.
    static const PenEvent* injected_pen_event(const QMouseEvent& event);

private:
    void _inject(QWindow& window, const PenEvent& event, const QPointingDevice* device,
                 Qt::KeyboardModifiers modifiers);

    PenInputFix _fix;
    const QEvent* _in_flight = nullptr;  // the injected event being delivered now
    // What `_in_flight` stands for; input is delivered on one thread only.
    static inline const PenEvent* _delivering = nullptr;
};
