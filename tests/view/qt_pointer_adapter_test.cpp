/*
 * Hands Qt events built by hand to the adapter's translate() and compares the pointer events it
 * returns: their kind, button, pointer number, position and pen readings. Most tests call the
 * adapter directly, without delivering the event to a window. Two go further: one passes the
 * result on to a real map camera to count taps, the other sends a pen event through the
 * application's event filter to a window. The adapter keeps a partly turned wheel between calls,
 * so tests that feed several events to the same adapter depend on their order.
 */
#include "view/qt_pointer_adapter.h"
// Before any Qt header, which defines `emit` as a macro.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventPoint>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <initializer_list>
#include <memory>
#include <vector>

#include "view/map_camera.h"
#include "view/pen_input_filter.h"

namespace {

// Expected of the mouse and the pen alike, whereas fingers keep the ids Qt gave them.
constexpr int MOUSE = MapCamera::MOUSE_POINTER_INDEX;

class QtPointerAdapterTest : public ::testing::Test {
protected:
    // The caller must keep the device alive as long as the events made with it, because a Qt event
    // holds only a pointer to its device. All devices here claim pressure, so that capability
    // alone does not mark one as a pen.
    static std::unique_ptr<QPointingDevice> device(QInputDevice::DeviceType type,
                                                   QPointingDevice::PointerType pointer) {
        return std::make_unique<QPointingDevice>(
            "test device", 77, type, pointer,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 10, 3);
    }

    // With no device named, Qt fills in the primary pointing device, and the event counts as not
    // synthesized.
    static QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        return QMouseEvent(type, at, at, button, buttons, Qt::NoModifier);
    }

    // The units go into the vertical angle delta, which Qt gives in eighths of a degree; 120 is
    // one notch of a common wheel. The pixel delta stays empty.
    static QWheelEvent wheel(QPointF at, int units) {
        return QWheelEvent(at, at, QPoint(), QPoint(0, units), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    }

    QtPointerAdapter adapter;
};

TEST_F(QtPointerAdapterTest, MouseButtonsAndMotion) {
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        PointerKind kind;
        PointerButton expected;
    };
    // Qt sends a double click in place of the second press, so it has to come out as a PRESS or
    // the second click would be lost. Moves have no button of their own: they report LEFT when the
    // left button is among those held, and NONE when only the right one is.
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, PointerKind::PRESS,
         PointerButton::LEFT},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, PointerKind::PRESS,
         PointerButton::LEFT},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, PointerKind::RELEASE,
         PointerButton::LEFT},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, PointerKind::PRESS,
         PointerButton::RIGHT},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, PointerKind::PRESS,
         PointerButton::MIDDLE},
        {QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, PointerKind::PRESS,
         PointerButton::OTHER},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, PointerKind::MOVE,
         PointerButton::LEFT},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, PointerKind::MOVE, PointerButton::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        QMouseEvent e = mouse(c.type, {12.5, 40}, c.button, c.buttons);
        const auto out = adapter.translate(e);
        // This stops the test before out[0] is read from an empty result.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].button, c.expected);
        EXPECT_EQ(out[0].pointer, MOUSE);
        EXPECT_FALSE(out[0].from_touch);
        EXPECT_EQ(out[0].position, (Vec2{12.5, 40}));
    }
}

TEST_F(QtPointerAdapterTest, MouseEventsMadeUpFromTouchAreDropped) {
    for (Qt::MouseEventSource source :
         {Qt::MouseEventSynthesizedBySystem, Qt::MouseEventSynthesizedByQt,
          Qt::MouseEventSynthesizedByApplication}) {
        QMouseEvent e(QEvent::MouseButtonPress, {5, 5}, {5, 5}, {5, 5}, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier, source);
        EXPECT_TRUE(adapter.translate(e).empty()) << source;
    }
    auto screen =
        device(QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    // This event is not marked as synthesized; it is the touchscreen as its device that gives it
    // away. Either sign is enough to drop an event.
    QMouseEvent from_screen(QEvent::MouseButtonPress, {5, 5}, {5, 5}, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier, screen.get());
    EXPECT_TRUE(adapter.translate(from_screen).empty());
}

TEST_F(QtPointerAdapterTest, TouchAndItsMouseEchoCountOnce) {
    auto screen =
        device(QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    // A real camera shows what a doubled touch would do: the echo would count as a second pointer
    // going down, and the release as another tap.
    MapCamera camera;
    camera.set_view_size({800, 600});
    int taps = 0;
    auto conn = camera.tapped.connect([&](Vec2) { ++taps; });
    auto feed = [&](const QEvent& e) {
        for (const PointerEvent& p : adapter.translate(e)) camera.handle_map_input(p);
    };
    QTouchEvent down(QEvent::TouchBegin, screen.get(), Qt::NoModifier,
                     {QEventPoint(3, QEventPoint::State::Pressed, {100, 100}, {100, 100})});
    QMouseEvent echo_down(QEvent::MouseButtonPress, {100, 100}, {100, 100}, {100, 100},
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                          Qt::MouseEventSynthesizedByQt);
    feed(down);
    feed(echo_down);
    EXPECT_EQ(camera.pointers_down(), 1u);  // not two fingers, so no pinch
    // The finger keeps id 3, so this ends the touch begun above. It has moved 2 pixels, which
    // still makes a tap.
    QTouchEvent up(QEvent::TouchEnd, screen.get(), Qt::NoModifier,
                   {QEventPoint(3, QEventPoint::State::Released, {102, 100}, {102, 100})});
    QMouseEvent echo_up(QEvent::MouseButtonRelease, {102, 100}, {102, 100}, {102, 100},
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
                        Qt::MouseEventSynthesizedByQt);
    feed(up);
    feed(echo_up);
    EXPECT_EQ(taps, 1);
}

TEST_F(QtPointerAdapterTest, TouchPointsKeepTheirNumbers) {
    auto screen =
        device(QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    // Qt takes a scene and a screen position for each point; they are 500 apart here so that
    // neither can pass for the other. One event carries four points in different states, and the
    // results are expected in the order of the points.
    QTouchEvent e(QEvent::TouchUpdate, screen.get(), Qt::NoModifier,
                  {QEventPoint(4, QEventPoint::State::Stationary, {1, 1}, {1, 1}),
                   QEventPoint(6, QEventPoint::State::Updated, {30, 40}, {530, 540}),
                   QEventPoint(9, QEventPoint::State::Pressed, {70, 80}, {570, 580}),
                   QEventPoint(2, QEventPoint::State::Released, {5, 6}, {505, 506})});
    const auto out = adapter.translate(e);
    ASSERT_EQ(out.size(), 3u);  // the stationary point says nothing new
    const PointerKind kinds[] = {PointerKind::MOVE, PointerKind::PRESS, PointerKind::RELEASE};
    const int ids[] = {6, 9, 2};
    // The stationary point at index 0 gives no result, so result i belongs to point i + 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].kind, kinds[i]);
        EXPECT_EQ(out[i].pointer, ids[i]);
        EXPECT_TRUE(out[i].from_touch);
        // The point's place in the receiving widget (Qt fills it in on delivery),
        // neither its place in the window nor on the screen.
        const QPointF local = e.points()[i + 1].position();
        EXPECT_EQ(out[i].position, (Vec2{local.x(), local.y()}));
    }
}

TEST_F(QtPointerAdapterTest, TouchCancelAndFocusLoss) {
    auto screen =
        device(QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    // A cancel without a single touch point must still give its one CANCEL, so the adapter cannot
    // rely on looping over the points.
    QTouchEvent cancel(QEvent::TouchCancel, screen.get());
    auto out = adapter.translate(cancel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, PointerKind::CANCEL);

    // The focus event class merely carries the type here; a deactivated window has to count as
    // lost focus just as FocusOut does.
    for (QEvent::Type type : {QEvent::FocusOut, QEvent::WindowDeactivate}) {
        QFocusEvent focus(type);
        out = adapter.translate(focus);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, PointerKind::FOCUS_LOST);
    }
    QFocusEvent focus_in(QEvent::FocusIn);
    EXPECT_TRUE(adapter.translate(focus_in).empty());
}

TEST_F(QtPointerAdapterTest, TouchPadFingersDoNotPoint) {
    // The pointer type is Finger, as for the touchscreen, so only the device type tells the two
    // apart.
    auto pad = device(QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger);
    QTouchEvent e(QEvent::TouchBegin, pad.get(), Qt::NoModifier,
                  {QEventPoint(1, QEventPoint::State::Pressed, {10, 10}, {10, 10})});
    EXPECT_TRUE(adapter.translate(e).empty());
}

TEST_F(QtPointerAdapterTest, WheelGathersWholeNotches) {
    struct Step {
        int units;
        double steps;
    };  // steps 0: nothing sent
    // All steps go through the same adapter, so each one starts from what the earlier ones left.
    // After 90 forward, -30 drops the 90 and keeps -30; the next -90 then completes -120 and sends
    // -1. A step of 360 comes out as one event worth 3, not as three events.
    const Step script[] = {
        {120, 1},  {-240, -2}, {360, 3}, {60, 0}, {60, 1},  // a fine wheel: two halves make a notch
        {90, 0},   {-30, 0},  // turning back drops the 90 gathered forward
        {-90, -1},            // -30 - 90 = -120
        {0, 0},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.units);
        QWheelEvent e = wheel({250, 125}, s.units);
        const auto out = adapter.translate(e);
        if (s.steps == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, PointerKind::WHEEL);
        EXPECT_EQ(out[0].wheel_steps, s.steps);
        EXPECT_EQ(out[0].position, (Vec2{250, 125}));
    }
}

TEST_F(QtPointerAdapterTest, FocusLossDropsAGatheredHalfNotch) {
    // Two of these make a whole notch, as the wheel test shows. With the focus loss between them,
    // the second starts from nothing and sends nothing.
    QWheelEvent half = wheel({0, 0}, 60);
    EXPECT_TRUE(adapter.translate(half).empty());
    QFocusEvent focus(QEvent::FocusOut);
    adapter.translate(focus);
    EXPECT_TRUE(adapter.translate(half).empty());
}

TEST_F(QtPointerAdapterTest, PenActsAsTheMouse) {
    auto pen = device(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen);
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        PointerKind kind;
        PointerButton expected;
    };
    // The third case has pressure 0.5 but no button, and is still expected as NONE: the adapter
    // goes by the buttons, and turning pressure into a button is left to the pen filter.
    const Case cases[] = {
        {QEvent::TabletPress, Qt::LeftButton, Qt::LeftButton, PointerKind::PRESS,
         PointerButton::LEFT},
        {QEvent::TabletMove, Qt::NoButton, Qt::LeftButton, PointerKind::MOVE, PointerButton::LEFT},
        {QEvent::TabletMove, Qt::NoButton, Qt::NoButton, PointerKind::MOVE, PointerButton::NONE},
        {QEvent::TabletRelease, Qt::LeftButton, Qt::NoButton, PointerKind::RELEASE,
         PointerButton::LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        QTabletEvent e(c.type, pen.get(), {33, 44}, {33, 44}, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       c.button, c.buttons);
        const auto out = adapter.translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].button, c.expected);
        EXPECT_EQ(out[0].pointer, MOUSE);
        EXPECT_FALSE(out[0].from_touch);
        EXPECT_EQ(out[0].position, (Vec2{33, 44}));
    }
}

// A pen moving at `speed` screen pixels a second along x: Qt works the
// velocity out from the time between two events of the same device.
std::unique_ptr<QTabletEvent> moving_pen(const QPointingDevice* pen, QPointF at, double speed,
                                         double pressure, Qt::MouseButtons buttons,
                                         quint64 at_millisecond) {
    // The two events lie 100 ms apart, a tenth of a second, so the pen covers speed / 10 pixels
    // between them: at 500 it goes from x = -17 to x = 33.
    const QPointF earlier = at - QPointF(speed / 10.0, 0);
    QTabletEvent before(QEvent::TabletMove, pen, earlier, earlier, pressure, 0, 0, 0, 0, 0,
                        Qt::NoModifier, Qt::NoButton, buttons);
    // The earlier event must be made and stamped first, since Qt compares the later one with what
    // the device last reported. The time is unsigned, so at_millisecond has to be at least 100.
    before.setTimestamp(at_millisecond - 100);
    auto e = std::make_unique<QTabletEvent>(QEvent::TabletMove, pen, at, at, pressure, 12, -8, 0, 0,
                                            0, Qt::NoModifier, Qt::NoButton, buttons);
    e->setTimestamp(at_millisecond);
    return e;
}

TEST_F(QtPointerAdapterTest, ThePenBringsItsPressureTiltVelocityAndEnd) {
    struct Case {
        QPointingDevice::PointerType end;
        bool inverted;
    };
    for (const Case& c : {Case{QPointingDevice::PointerType::Pen, false},
                          Case{QPointingDevice::PointerType::Eraser, true}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // A new device for each case starts without any movement history, so the second velocity
        // does not build on the first.
        auto pen = device(QInputDevice::DeviceType::Stylus, c.end);
        const auto e = moving_pen(pen.get(), {33, 44}, 500, 0.7, Qt::LeftButton, 10'000);
        // The expected velocity is read back from Qt instead of being written as 500, because Qt
        // does its own calculation. The check that it is above zero keeps the later comparison
        // from passing on two zeros.
        const QVector2D qt_velocity = e->points().first().velocity();
        ASSERT_GT(qt_velocity.x(), 0.0f);
        const auto out = adapter.translate(*e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, PointerKind::MOVE);
        EXPECT_DOUBLE_EQ(out[0].pressure, 0.7);
        EXPECT_EQ(out[0].tilt, (Vec2{12, -8}));
        EXPECT_DOUBLE_EQ(out[0].velocity.x, qt_velocity.x());
        EXPECT_DOUBLE_EQ(out[0].velocity.y, qt_velocity.y());
        EXPECT_EQ(out[0].pen_inverted, c.inverted);
    }
}

TEST_F(QtPointerAdapterTest, TheMouseAndTouchCarryNoPenReadings) {
    // Qt gives every mouse event a pressure of 1; that is no pen pressing.
    QMouseEvent drag = mouse(QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::LeftButton);
    auto screen =
        device(QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    QTouchEvent finger(QEvent::TouchBegin, screen.get(), Qt::NoModifier,
                       {QEventPoint(1, QEventPoint::State::Pressed, {10, 10}, {10, 10})});
    // The events have different classes, so the list holds pointers to their common base, and both
    // go through the same general translate() call.
    for (const QEvent* e : std::initializer_list<const QEvent*>{&drag, &finger}) {
        const auto out = adapter.translate(*e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].pressure, 0.0);
        EXPECT_EQ(out[0].tilt, (Vec2{0, 0}));
        EXPECT_EQ(out[0].velocity, (Vec2{0, 0}));
        EXPECT_FALSE(out[0].pen_inverted);
    }
}

// A pen that reports no button reaches the map as the left-button events the
// pen filter makes for it; those still carry what the pen said.
TEST_F(QtPointerAdapterTest, TheDragMadeForAButtonlessPenCarriesThePen) {
    // Translates each press and move twice, once as it arrived and once as a copy with a shifted
    // local position, to show that the pen readings do not hang on the identity of the event
    // object or on its local position.
    class MapWindow : public QWindow {
    public:
        bool event(QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove) {
                const auto& m = static_cast<const QMouseEvent&>(*e);
                for (const PointerEvent& p : adapter.translate(m)) seen.push_back(p);
                // A control gets a copy placed in its own corner, not the event itself.
                QMouseEvent copy(m.type(), m.position() - QPointF(3, 4), m.scenePosition(),
                                 m.globalPosition(), m.button(), m.buttons(), m.modifiers(),
                                 m.pointingDevice());
                for (const PointerEvent& p : adapter.translate(copy)) seen_by_control.push_back(p);
            }
            return QWindow::event(e);
        }
        QtPointerAdapter adapter;
        std::vector<PointerEvent> seen;
        std::vector<PointerEvent> seen_by_control;
    };
    PenInputFilter filter;
    // A filter on the application sees each event before the window does, so the window receives
    // the replacements for the buttonless pen event.
    qApp->installEventFilter(&filter);
    MapWindow window;
    auto pen = device(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser);
    // No button but a pressure of 0.45 is what makes the filter step in. At speed 400 the pen has
    // come 40 pixels, from x = -20 to x = 20.
    const auto touch = moving_pen(pen.get(), {20, 30}, 400, 0.45, Qt::NoButton, 20'000);
    const QVector2D qt_velocity = touch->points().first().velocity();
    ASSERT_GT(qt_velocity.x(), 0.0f);
    QCoreApplication::sendEvent(&window, touch.get());
    // The same place pressed later by an ordinary mouse is no pen.
    QMouseEvent mouse_drag(QEvent::MouseMove, {20, 30}, {20, 30}, {20, 30}, Qt::NoButton,
                           Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &mouse_drag);
    qApp->removeEventFilter(&filter);

    for (const auto* seen : {&window.seen, &window.seen_by_control}) {
        // The single pen event becomes a press and a drag, and the mouse drag is the third. The
        // copies have to give the same three results as the events themselves.
        ASSERT_EQ(seen->size(), 3u);
        const PointerEvent& press = (*seen)[0];
        const PointerEvent& drag = (*seen)[1];
        EXPECT_EQ(press.kind, PointerKind::PRESS);
        EXPECT_EQ(drag.kind, PointerKind::MOVE);
        EXPECT_EQ(drag.button, PointerButton::LEFT);
        EXPECT_DOUBLE_EQ(drag.pressure, 0.45);
        EXPECT_EQ(drag.tilt, (Vec2{12, -8}));
        EXPECT_DOUBLE_EQ(drag.velocity.x, qt_velocity.x());
        EXPECT_DOUBLE_EQ(drag.velocity.y, qt_velocity.y());
        EXPECT_TRUE(drag.pen_inverted);
        EXPECT_EQ((*seen)[2].pressure, 0.0);
        EXPECT_FALSE((*seen)[2].pen_inverted);
    }
}

TEST_F(QtPointerAdapterTest, NativeZoomGestureGivesItsScaleChange) {
    auto pad = device(QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger);
    // The gesture's value of 0.25 is expected as it is, as a change of scale, not turned into a
    // factor of 1.25.
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, pad.get(), 2, {60, 70}, {60, 70}, {60, 70},
                             0.25, {});
    auto out = adapter.translate(zoom);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, PointerKind::NATIVE_ZOOM);
    EXPECT_DOUBLE_EQ(out[0].zoom_delta, 0.25);
    EXPECT_EQ(out[0].position, (Vec2{60, 70}));

    for (Qt::NativeGestureType other :
         {Qt::BeginNativeGesture, Qt::EndNativeGesture, Qt::RotateNativeGesture,
          Qt::SmartZoomNativeGesture, Qt::PanNativeGesture}) {
        // These carry the same 0.25 as the zoom, so a result for one of them would mean that the
        // gesture type had been ignored.
        QNativeGestureEvent e(other, pad.get(), 2, {60, 70}, {60, 70}, {60, 70}, 0.25, {});
        EXPECT_TRUE(adapter.translate(e).empty()) << other;
    }
}

TEST_F(QtPointerAdapterTest, OtherEventsAreIgnored) {
    // An event of a type the adapter has no use for gives an empty list, so a caller can hand over
    // whatever it receives without sorting it first.
    QEvent enter(QEvent::Enter);
    EXPECT_TRUE(adapter.translate(enter).empty());
}

}  // namespace
