#include "view/pen_input_filter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventPoint>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWindow>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Arrival {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    QPointF position;
    QPointF global;
    Qt::MouseEventSource source = Qt::MouseEventNotSynthesized;
    const QPointingDevice* device = nullptr;
    Qt::KeyboardModifiers modifiers;
};

// Records the pointer events that get through to it, in order. Anything may be
// a receiver for Qt; the window is what the platform delivers input to.
template <class Base>
class Recorder : public Base {
public:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                const auto* m = static_cast<QMouseEvent*>(e);
                arrivals.push_back({e->type(), m->button(), m->buttons(), m->position(),
                                    m->globalPosition(), m->source(), m->pointingDevice(),
                                    m->modifiers()});
                break;
            }
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::TouchBegin:
            case QEvent::TouchEnd: {
                const auto* p = static_cast<QPointerEvent*>(e);
                arrivals.push_back({e->type(),
                                    Qt::NoButton,
                                    Qt::NoButton,
                                    {},
                                    {},
                                    Qt::MouseEventNotSynthesized,
                                    p->pointingDevice(),
                                    p->modifiers()});
                if (accept_tablet && e->type() != QEvent::TouchBegin &&
                    e->type() != QEvent::TouchEnd) {
                    e->accept();
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return Base::event(e);
    }

    // One letter per arrival: P/R/D the left press, release and drag, M a
    // motion without buttons, T a tablet event, F a touch, ? anything else;
    // lower case for mouse events that Qt made up.
    std::string shape() const {
        std::string out;
        for (const Arrival& a : arrivals) {
            char c = '?';
            if (a.type == QEvent::MouseButtonPress && a.button == Qt::LeftButton) c = 'P';
            if (a.type == QEvent::MouseButtonRelease && a.button == Qt::LeftButton) c = 'R';
            if (a.type == QEvent::MouseMove) c = a.buttons == Qt::LeftButton ? 'D' : 'M';
            if (a.type == QEvent::TabletPress || a.type == QEvent::TabletMove ||
                a.type == QEvent::TabletRelease)
                c = 'T';
            if (a.type == QEvent::TouchBegin || a.type == QEvent::TouchEnd) c = 'F';
            if (a.source != Qt::MouseEventNotSynthesized) c = static_cast<char>(std::tolower(c));
            out += c;
        }
        return out;
    }

    std::vector<Arrival> arrivals;
    bool accept_tablet = false;
};

class PenInputFilterTest : public ::testing::Test {
protected:
    void SetUp() override { qApp->installEventFilter(&filter); }
    void TearDown() override { qApp->removeEventFilter(&filter); }

    static QEvent::Type echo_type(QEvent::Type tablet) {
        if (tablet == QEvent::TabletPress) return QEvent::MouseButtonPress;
        if (tablet == QEvent::TabletRelease) return QEvent::MouseButtonRelease;
        return QEvent::MouseMove;
    }

    // What Qt 6.4 does with a tablet event from the platform: it is sent
    // unaccepted, and when nobody accepts it Qt sends mouse events of its own
    // made from it, with the tablet's buttons.
    void deliver_like_qt(QObject& receiver, QEvent::Type type, QPointF at, double pressure,
                         Qt::MouseButton button = Qt::NoButton,
                         Qt::MouseButtons buttons = Qt::NoButton) {
        QTabletEvent tablet(type, pen.get(), at, at + offset, pressure, 10, -20, 0, 0, 0,
                            Qt::NoModifier, button, buttons);
        tablet.setAccepted(false);
        QCoreApplication::sendEvent(&receiver, &tablet);
        if (tablet.isAccepted()) return;
        QMouseEvent echo(echo_type(type), at, at, at + offset, button, buttons, Qt::NoModifier,
                         Qt::MouseEventSynthesizedByQt, pen.get());
        QCoreApplication::sendEvent(&receiver, &echo);
    }

    void touch_pen(QPointF at, double pressure) {
        deliver_like_qt(window, QEvent::TabletMove, at, pressure);
    }

    static void send_mouse(
        QObject& receiver, QEvent::Type type, QPointF at, Qt::MouseButton button,
        Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
        QMouseEvent m(type, at, at, at, button, buttons, modifiers, device);
        QCoreApplication::sendEvent(&receiver, &m);
    }

    std::unique_ptr<QPointingDevice> pen = std::make_unique<QPointingDevice>(
        "test pen", 41, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    std::unique_ptr<QPointingDevice> touchscreen = std::make_unique<QPointingDevice>(
        "test screen", 42, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    const QPointF offset{300, 200};  // where the window sits on the screen
    PenInputFilter filter;
    Recorder<QWindow> window;
};

TEST_F(PenInputFilterTest, AButtonlessPenStrokeBecomesOneLeftPressDragsAndOneRelease) {
    for (int i = 0; i < 3; ++i) touch_pen({10.0 + i, 20.0}, 0.5);
    touch_pen({12, 20}, 0.0);
    touch_pen({14, 20}, 0.0);

    // The touching tablet events are swallowed and accepted, so Qt makes no
    // mouse events of its own from them; the lifting and hovering ones pass,
    // and Qt's buttonless echoes of them change nothing.
    EXPECT_EQ(window.shape(), "PDDDRTmTm");
    EXPECT_FALSE(filter.fix().pen_down());
    const Arrival& press = window.arrivals[0];
    EXPECT_EQ(press.position, QPointF(10, 20));
    EXPECT_EQ(press.global, QPointF(310, 220));
    EXPECT_EQ(press.buttons, Qt::LeftButton);
    EXPECT_EQ(window.arrivals[2].position, QPointF(11, 20));
    EXPECT_EQ(window.arrivals[2].global, QPointF(311, 220));
    EXPECT_EQ(window.arrivals[4].position, QPointF(12, 20));
    EXPECT_EQ(window.arrivals[4].buttons, Qt::NoButton);
}

TEST_F(PenInputFilterTest, InjectedEventsAreOrdinaryMouseEventsOfThePen) {
    QTabletEvent tablet(QEvent::TabletMove, pen.get(), {5, 6}, {305, 206}, 0.5, 0, 0, 0, 0, 0,
                        Qt::ShiftModifier, Qt::NoButton, Qt::NoButton);
    tablet.setAccepted(false);
    QCoreApplication::sendEvent(&window, &tablet);
    EXPECT_TRUE(tablet.isAccepted());
    ASSERT_EQ(window.shape(), "PD");
    for (const Arrival& a : window.arrivals) {
        // The map takes made-up mouse events for echoes of a touch and drops them.
        EXPECT_EQ(a.source, Qt::MouseEventNotSynthesized);
        EXPECT_EQ(a.device, pen.get());
        EXPECT_EQ(a.modifiers, Qt::ShiftModifier);
    }
}

TEST_F(PenInputFilterTest, AWellBehavedPenPassesUntouched) {
    deliver_like_qt(window, QEvent::TabletPress, {1, 1}, 0.5, Qt::LeftButton, Qt::LeftButton);
    deliver_like_qt(window, QEvent::TabletMove, {2, 2}, 0.5, Qt::NoButton, Qt::LeftButton);
    deliver_like_qt(window, QEvent::TabletRelease, {2, 2}, 0.0, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.shape(), "TpTdTr");

    // A window that takes the tablet events itself gets them alone.
    Recorder<QWindow> drawing;
    drawing.accept_tablet = true;
    deliver_like_qt(drawing, QEvent::TabletPress, {1, 1}, 0.5, Qt::LeftButton, Qt::LeftButton);
    deliver_like_qt(drawing, QEvent::TabletMove, {2, 2}, 0.5, Qt::NoButton, Qt::LeftButton);
    deliver_like_qt(drawing, QEvent::TabletRelease, {2, 2}, 0.0, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(drawing.shape(), "TTT");
    EXPECT_FALSE(filter.fix().pen_down());
}

TEST_F(PenInputFilterTest, AHoveringPenProducesNothing) {
    touch_pen({1, 1}, 0.0);
    touch_pen({2, 2}, 0.0);
    EXPECT_EQ(window.shape(), "TmTm");
    EXPECT_FALSE(filter.fix().pen_down());
}

TEST_F(PenInputFilterTest, ButtonlessTabletPressAndReleaseBecomeLeftOnes) {
    deliver_like_qt(window, QEvent::TabletPress, {4, 4}, 0.5);
    deliver_like_qt(window, QEvent::TabletMove, {5, 5}, 0.5);
    deliver_like_qt(window, QEvent::TabletRelease, {6, 6}, 0.0);
    EXPECT_EQ(window.shape(), "PDR");
    EXPECT_EQ(window.arrivals[2].position, QPointF(6, 6));
}

TEST_F(PenInputFilterTest, ButtonlessMouseButtonEventsBecomeLeftOnes) {
    send_mouse(window, QEvent::MouseButtonPress, {7, 8}, Qt::NoButton, Qt::NoButton,
               Qt::ControlModifier, pen.get());
    EXPECT_TRUE(filter.fix().pen_down());
    send_mouse(window, QEvent::MouseButtonRelease, {9, 10}, Qt::NoButton, Qt::NoButton,
               Qt::NoModifier, pen.get());
    ASSERT_EQ(window.shape(), "PR");
    EXPECT_EQ(window.arrivals[0].position, QPointF(7, 8));
    EXPECT_EQ(window.arrivals[0].modifiers, Qt::ControlModifier);
    EXPECT_EQ(window.arrivals[1].position, QPointF(9, 10));
    EXPECT_FALSE(filter.fix().pen_down());
}

TEST_F(PenInputFilterTest, RealMouseEventsAndMouseMotionsPass) {
    send_mouse(window, QEvent::MouseMove, {1, 1}, Qt::NoButton, Qt::NoButton);
    send_mouse(window, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    send_mouse(window, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::LeftButton);
    send_mouse(window, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, Qt::NoButton);
    send_mouse(window, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton, Qt::RightButton);
    // Qt gives mouse events a pressure of 1 even without a button: a hover
    // must stay a hover, from the mouse and from the pen alike.
    send_mouse(window, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton, Qt::NoModifier,
               pen.get());
    EXPECT_EQ(window.shape(), "MPDR?M");
    EXPECT_FALSE(filter.fix().pen_down());
}

TEST_F(PenInputFilterTest, TouchAndItsMouseEchoesPass) {
    QEventPoint finger(1, QEventPoint::State::Pressed, {3, 3}, {303, 203});
    QTouchEvent begin(QEvent::TouchBegin, touchscreen.get(), Qt::NoModifier, {finger});
    QCoreApplication::sendEvent(&window, &begin);
    QMouseEvent echo(QEvent::MouseButtonPress, {3, 3}, {3, 3}, {303, 203}, Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt,
                     touchscreen.get());
    QCoreApplication::sendEvent(&window, &echo);
    EXPECT_EQ(window.shape(), "F?");
    EXPECT_FALSE(filter.fix().pen_down());
}

TEST_F(PenInputFilterTest, OnlyEventsAddressedToAWindowAreJudged) {
    // A window hands input on to its controls as copies; those copies must
    // not count as a second touch of the pen.
    Recorder<QObject> control;
    deliver_like_qt(control, QEvent::TabletMove, {1, 1}, 0.5);
    send_mouse(control, QEvent::MouseButtonPress, {1, 1}, Qt::NoButton, Qt::NoButton,
               Qt::NoModifier, pen.get());
    EXPECT_EQ(control.shape(), "Tm?");
    EXPECT_FALSE(filter.fix().pen_down());
}

// A control that answers the injected press by sending the window more input
// (as a nested event loop would) gets every event once.
TEST_F(PenInputFilterTest, InputArrivingWhileAnInjectedEventIsDeliveredIsJudgedOnce) {
    class Nesting : public Recorder<QWindow> {
    public:
        bool event(QEvent* e) override {
            const bool press = e->type() == QEvent::MouseButtonPress;
            const bool handled = Recorder<QWindow>::event(e);
            if (press && nested_pen) {
                QTabletEvent lift(QEvent::TabletMove, nested_pen, {9, 9}, {9, 9}, 0.0, 0, 0, 0, 0,
                                  0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
                nested_pen = nullptr;
                QCoreApplication::sendEvent(this, &lift);
            }
            return handled;
        }
        const QPointingDevice* nested_pen = nullptr;
    };
    Nesting nesting;
    nesting.nested_pen = pen.get();
    QTabletEvent touch(QEvent::TabletMove, pen.get(), {1, 1}, {1, 1}, 0.5, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(&nesting, &touch);
    // Press; inside it the lift releases and passes; then the drag of the
    // outer touch is still delivered as it was decided.
    EXPECT_EQ(nesting.shape(), "PRTD");
}

}  // namespace
