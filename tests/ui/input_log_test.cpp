/*
 * Feeds synthetic mouse, touch, pen, key and wheel events to an InputLog and checks the Hungarian
 * text lines it writes. The fixture tests send events straight to a watched QWindow and then read
 * the result from the log's label or from lines(). They cover the layout of each line, the limit
 * on lines, the merging of repeated movement, clearing, hiding and the filtering of echoes. The
 * later tests build their own widgets, because they check what watching does to the receivers:
 * events still arrive, one press is logged once, and a new source replaces the old one.
 */
#include "ui/hud/input_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventPoint>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three ids differ so that the number after "eszköz=" in a line shows which device the event
// was read from.
constexpr qint64 MOUSE_ID = 77;
constexpr qint64 SCREEN_ID = 12;
constexpr qint64 PEN_ID = 5;

// Pen and eraser are built with the same id and type, so the pointer type is the one thing that
// tells them apart. The last two arguments allow 10 touch points and 3 buttons.
std::unique_ptr<QPointingDevice> make_device(qint64 id, QInputDevice::DeviceType type,
                                             QPointingDevice::PointerType pointer) {
    return std::make_unique<QPointingDevice>(
        "test device", id, type, pointer,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 10, 3);
}

// Gives each test a visible log that watches a bare window, plus helpers that build one event and
// deliver it at once. Members are destroyed in reverse order, so the log goes before the window it
// watches and the devices outlive both.
class InputLogTest : public ::testing::Test {
public:
    void SetUp() override {
        // A hidden log records nothing, so without this call the tests that expect lines would
        // find none.
        log.show();
        log.watch(&target);
        label = log.findChild<QLabel*>("LogLabel");
        // A fatal failure in SetUp keeps the test body from running, so text() can't dereference a
        // null label.
        ASSERT_NE(label, nullptr);
    }

    std::string text() const { return label->text().toStdString(); }
    std::vector<std::string> shown_lines() const {
        std::vector<std::string> out;
        // Splitting an empty label would otherwise yield one empty string; skipping empty parts
        // makes an empty log count as zero lines.
        for (const QString& line : label->text().split('\n', Qt::SkipEmptyParts))
            out.push_back(line.toStdString());
        return out;
    }

    // sendEvent delivers before it returns, so the event can live on the caller's stack and the
    // label can be checked on the next line.
    void send(QEvent& event) { QCoreApplication::sendEvent(&target, &event); }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Local, scene and global positions are all the same point, so these tests don't depend on
        // which of them the log reads.
        QMouseEvent event(type, at, at, at, button, buttons, Qt::NoModifier, mouse_device.get());
        send(event);
    }
    void move(QPointF at, Qt::MouseButtons buttons = Qt::NoButton) {
        mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void touch(QEvent::Type type, int finger, QEventPoint::State state, QPointF at) {
        QTouchEvent event(type, screen.get(), Qt::NoModifier, {QEventPoint(finger, state, at, at)});
        send(event);
    }
    // The device is a parameter so that a case can choose between the pen and the eraser. The five
    // zeros are the two tilts, tangential pressure, rotation and z.
    void tablet(QEvent::Type type, QPointF at, double pressure, Qt::MouseButton button,
                Qt::MouseButtons buttons, const QPointingDevice* device) {
        QTabletEvent event(type, device, at, at, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                           buttons);
        send(event);
    }

    std::unique_ptr<QPointingDevice> mouse_device = make_device(
        MOUSE_ID, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic);
    std::unique_ptr<QPointingDevice> screen = make_device(
        SCREEN_ID, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger);
    std::unique_ptr<QPointingDevice> pen =
        make_device(PEN_ID, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen);
    std::unique_ptr<QPointingDevice> eraser =
        make_device(PEN_ID, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser);
    // Input reaches the game through its window before any control sees it.
    QWindow target;
    InputLog log;
    QLabel* label = nullptr;
};

TEST_F(InputLogTest, WritesEachKindOfEventInItsOwnForm) {
    // The lambdas capture nothing and get the fixture as an argument, so the table can be built
    // apart from the test object.
    struct Case {
        const char* name;
        std::function<void(InputLogTest&)> send;
        const char* line;
    };
    const Case cases[] = {
        {"left press",
         [](InputLogTest& t) {
             // Coordinates are rounded to the nearest integer: 12.4 becomes 12 and 40.6 becomes
             // 41.
             t.mouse(QEvent::MouseButtonPress, {12.4, 40.6}, Qt::LeftButton, Qt::LeftButton);
         },
         "Egérgomb 1 LE maszk=1 eszköz=77 (12, 41)"},
        {"left release",
         [](InputLogTest& t) {
             // Halves round away from zero, so 12.5 gives 13 and -2.5 gives -3. The button being
             // released is no longer part of the held buttons, hence mask 0.
             t.mouse(QEvent::MouseButtonRelease, {12.5, -2.5}, Qt::LeftButton, Qt::NoButton);
         },
         "Egérgomb 1 FEL maszk=0 eszköz=77 (13, -3)"},
        {"right press with left held",
         [](InputLogTest& t) {
             // The mask covers every held button, including the one just pressed: left 1 plus
             // right 2 gives 3.
             t.mouse(QEvent::MouseButtonPress, {1, 2}, Qt::RightButton,
                     Qt::LeftButton | Qt::RightButton);
         },
         "Egérgomb 2 LE maszk=3 eszköz=77 (1, 2)"},
        {"middle press",
         [](InputLogTest& t) {
             // Button number and mask are different scales: the middle button is number 3, but its
             // mask bit is 4.
             t.mouse(QEvent::MouseButtonPress, {1, 2}, Qt::MiddleButton, Qt::MiddleButton);
         },
         "Egérgomb 3 LE maszk=4 eszköz=77 (1, 2)"},
        {"second press of a double click",
         [](InputLogTest& t) {
             // A double click arrives with its own event type, yet has to read like an ordinary
             // press.
             t.mouse(QEvent::MouseButtonDblClick, {1, 2}, Qt::LeftButton, Qt::LeftButton);
         },
         "Egérgomb 1 LE maszk=1 eszköz=77 (1, 2)"},
        {"pen down",
         [](InputLogTest& t) {
             t.tablet(QEvent::TabletPress, {33, 44}, 0.3, Qt::LeftButton, Qt::LeftButton,
                      t.pen.get());
         },
         "Egérgomb 1 LE maszk=1 eszköz=5 (33, 44)"},
        {"pen stroke",
         [](InputLogTest& t) {
             // Pressure is printed with two decimals, so 0.456 becomes 0.46. A tablet move shares
             // the mouse movement layout.
             t.tablet(QEvent::TabletMove, {33, 44}, 0.456, Qt::NoButton, Qt::LeftButton,
                      t.pen.get());
         },
         "Egérmozgás maszk=1 nyomás=0.46 toll_fordítva=false eszköz=5 (33, 44)"},
        {"eraser stroke",
         [](InputLogTest& t) {
             // The eraser pointer type turns toll_fordítva to true while the device id stays 5.
             // Trailing zeros are kept, as in 0.50.
             t.tablet(QEvent::TabletMove, {3, 4}, 0.5, Qt::NoButton, Qt::LeftButton,
                      t.eraser.get());
         },
         "Egérmozgás maszk=1 nyomás=0.50 toll_fordítva=true eszköz=5 (3, 4)"},
        {"eraser lifted",
         [](InputLogTest& t) {
             t.tablet(QEvent::TabletRelease, {3, 4}, 0.0, Qt::LeftButton, Qt::NoButton,
                      t.eraser.get());
         },
         "Egérgomb 1 FEL maszk=0 eszköz=5 (3, 4)"},
        {"finger down",
         [](InputLogTest& t) {
             // The number after # is the id of the touch point, here 3, while eszköz is the id of
             // the screen, 12.
             t.touch(QEvent::TouchBegin, 3, QEventPoint::State::Pressed, {100.2, 99.7});
         },
         "Érintés #3 LE eszköz=12 (100, 100)"},
        {"finger up",
         [](InputLogTest& t) {
             t.touch(QEvent::TouchEnd, 3, QEventPoint::State::Released, {10, 20});
         },
         "Érintés #3 FEL eszköz=12 (10, 20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is against the whole label, so lines left by the previous case would make
        // this one fail.
        log.clear();
        c.send(*this);
        EXPECT_EQ(text(), c.line);
    }
}

TEST_F(InputLogTest, MouseMotionAndDragShowPressureAndPen) {
    // Qt gives a mouse and a finger a pressure of its own choosing; the log
    // shows whatever arrived, so these lines only pin down the layout.
    move({5, 6});
    // MatchesRegex has to match the entire text, so an extra line or a trailing count would fail
    // too.
    EXPECT_THAT(text(), ::testing::MatchesRegex(
                            "Egérmozgás maszk=0 nyomás=[0-9]\\.[0-9][0-9] toll_fordítva=false "
                            "eszköz=77 \\(5, 6\\)"));
    log.clear();
    touch(QEvent::TouchUpdate, 2, QEventPoint::State::Updated, {7.6, 8});
    // A drag line carries the finger number but neither a mask nor a device id, unlike a mouse
    // move.
    EXPECT_THAT(text(), ::testing::MatchesRegex(
                            "Húzás #2 nyomás=[0-9]\\.[0-9][0-9] toll_fordítva=false \\(8, 8\\)"));
}

// Presses are used because they never merge. They carry x from 0 to 12; the thirteenth pushes out
// x = 0, leaving 1 at the front and 12 at the back.
TEST_F(InputLogTest, ThirteenClicksLeaveTheLastTwelve) {
    for (int i = 0; i < 13; ++i)
        mouse(QEvent::MouseButtonPress, {double(i), 0}, Qt::LeftButton, Qt::LeftButton);
    const std::vector<std::string> lines = shown_lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "Egérgomb 1 LE maszk=1 eszköz=77 (1, 0)") << "the first press is gone";
    EXPECT_EQ(lines.back(), "Egérgomb 1 LE maszk=1 eszköz=77 (12, 0)");
    EXPECT_EQ(log.lines().size(), InputLog::MAX_LINES);
}

TEST_F(InputLogTest, MovesWithTheSameButtonsShareOneLine) {
    for (int i = 1; i <= 10; ++i) move({double(i), 1});
    ASSERT_EQ(shown_lines().size(), 1u);
    EXPECT_THAT(text(), ::testing::EndsWith("(10, 1) ×10")) << "the latest values and the count";

    // The held buttons change from none to left, so the mask goes from 0 to 1 and the run of ten
    // ends.
    move({11, 1}, Qt::LeftButton);
    const std::vector<std::string> lines = shown_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], ::testing::StartsWith("Egérmozgás maszk=1 "));
    EXPECT_THAT(lines[1], ::testing::EndsWith("(11, 1)")) << "a new run starts without a count";

    move({12, 1}, Qt::LeftButton);
    // The count belongs to the current run only, so it is 2 here and not 12.
    EXPECT_THAT(shown_lines()[1], ::testing::EndsWith("(12, 1) ×2"));
}

TEST_F(InputLogTest, DragsMergeOnlyForTheSameFinger) {
    for (int i = 0; i < 3; ++i)
        touch(QEvent::TouchUpdate, 1, QEventPoint::State::Updated, {double(i), 0});
    ASSERT_EQ(shown_lines().size(), 1u);
    EXPECT_THAT(text(), ::testing::EndsWith("(2, 0) ×3"));

    log.clear();
    // The fingers alternate 1, 2, 1, 2. The third drag doesn't join the first, although both are
    // finger 1, because another finger's line lies between them.
    for (int i = 0; i < 4; ++i)
        touch(QEvent::TouchUpdate, 1 + i % 2, QEventPoint::State::Updated, {double(i), 0});
    const std::vector<std::string> lines = shown_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("Húzás #1 "));
    EXPECT_THAT(lines[1], ::testing::StartsWith("Húzás #2 "));
    for (const std::string& line : lines) EXPECT_EQ(line.find("×"), std::string::npos) << line;
}

TEST_F(InputLogTest, EveryPointOfATouchEventGetsALine) {
    // One event carries three points in different states. The moved and the pressed point each get
    // a line, in the order they have in the event.
    QTouchEvent event(QEvent::TouchUpdate, screen.get(), Qt::NoModifier,
                      {QEventPoint(4, QEventPoint::State::Stationary, {1, 1}, {1, 1}),
                       QEventPoint(6, QEventPoint::State::Updated, {30, 40}, {30, 40}),
                       QEventPoint(9, QEventPoint::State::Pressed, {70, 80}, {70, 80})});
    send(event);
    const std::vector<std::string> lines = shown_lines();
    ASSERT_EQ(lines.size(), 2u) << "a finger that stayed put writes nothing";
    EXPECT_THAT(lines[0], ::testing::StartsWith("Húzás #6 "));
    EXPECT_EQ(lines[1], "Érintés #9 LE eszköz=12 (70, 80)");
}

TEST_F(InputLogTest, PressesNeverMerge) {
    mouse(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    touch(QEvent::TouchBegin, 0, QEventPoint::State::Pressed, {1, 1});
    // Even an exact repeat of the press before it gets a line of its own, so four presses give
    // four lines.
    touch(QEvent::TouchBegin, 0, QEventPoint::State::Pressed, {1, 1});
    EXPECT_EQ(shown_lines().size(), 4u);
}

TEST_F(InputLogTest, ClearEmptiesTheLabelAndStartsANewRun) {
    move({1, 1});
    move({2, 1});
    log.clear();
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(log.lines().empty());

    move({3, 1});
    ASSERT_EQ(shown_lines().size(), 1u);
    // Ending right after the position proves that the two moves before the clear are not counted;
    // otherwise the line would end in ×3.
    EXPECT_THAT(text(), ::testing::EndsWith("(3, 1)"));
}

TEST_F(InputLogTest, RecordsNothingWhileHidden) {
    log.hide();
    mouse(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    touch(QEvent::TouchBegin, 0, QEventPoint::State::Pressed, {1, 1});
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(text(), "");

    log.show();
    touch(QEvent::TouchBegin, 0, QEventPoint::State::Pressed, {1, 1});
    // Exactly one line shows that the events sent while hidden were dropped, not held back until
    // the log was shown.
    EXPECT_EQ(shown_lines().size(), 1u);
}

TEST_F(InputLogTest, MouseEchoesOfTouchAndPenAreNotLoggedTwice) {
    // An echo can be recognised in two ways. These three carry a synthesized source flag; the one
    // after the loop has no such flag but names the touch screen as its device.
    for (Qt::MouseEventSource source :
         {Qt::MouseEventSynthesizedBySystem, Qt::MouseEventSynthesizedByQt,
          Qt::MouseEventSynthesizedByApplication}) {
        QMouseEvent echo(QEvent::MouseButtonPress, {5, 5}, {5, 5}, {5, 5}, Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier, source);
        send(echo);
    }
    QMouseEvent from_screen(QEvent::MouseButtonPress, {5, 5}, {5, 5}, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier, screen.get());
    send(from_screen);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InputLogTest, OtherEventsAreIgnored) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    send(key);
    QWheelEvent wheel({5, 5}, {5, 5}, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    send(wheel);
    EXPECT_TRUE(log.lines().empty());
}

// Works without the fixture and for any receiver. No device is passed, so Qt's primary pointing
// device is used and callers don't compare the device id. With the release type no button counts
// as held.
void press(QObject* receiver, QPointF at, QEvent::Type type = QEvent::MouseButtonPress) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, at, Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &event);
}

// A widget that counts the presses it is handed.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

TEST(InputLogWatch, AWatchedWidgetStillGetsItsEvents) {
    PressCounter target;
    target.show();
    InputLog log;
    log.show();
    log.watch(&target);
    press(&target, {4, 4});
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(InputLogWatch, OnTheApplicationEachEventIsLoggedOnceAndReachesTheControlBelow) {
    QWidget window;
    window.resize(300, 200);
    auto* button = new QPushButton("ok", &window);
    // The button spans x 20 to 120 and y 20 to 60 in the window, so the point (50, 30) used below
    // falls on it.
    button->setGeometry(20, 20, 100, 40);
    // The log lies over the button, as it lies over the map in the game.
    auto* log = new InputLog(&window);
    log->setGeometry(0, 0, 300, 200);
    window.show();
    // The native window handle exists only once the window has been shown, and the presses below
    // are sent to it.
    ASSERT_NE(window.windowHandle(), nullptr);
    // Watching the application exposes the same press several times, once for each object it is
    // delivered to, yet it must produce a single line.
    log->watch(qApp);

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The platform hands input to the window, which passes it on to the widget under the point.
    press(window.windowHandle(), {50, 30});
    press(window.windowHandle(), {50, 30}, QEvent::MouseButtonRelease);

    // A click needs both press and release to reach the button, so this also proves that the log
    // lying on top blocks neither.
    EXPECT_EQ(clicks, 1);
    std::vector<std::string> buttons;
    // Keeps only button lines and cuts them before the mask, which leaves the button number and
    // the direction to compare.
    for (const std::string& line : log->lines())
        if (line.starts_with("Egérgomb")) buttons.push_back(line.substr(0, line.find(" maszk")));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Egérgomb 1 LE", "Egérgomb 1 FEL"}));
    // The position is relative to the window; relative to the button the same point would read
    // (30, 10).
    EXPECT_THAT(log->lines().back(), ::testing::EndsWith("(50, 30)"));
}

TEST(InputLogWatch, WatchingAnotherSourceStopsTheFirst) {
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    InputLog log;
    log.show();
    log.watch(&first);
    // The second call replaces the first source instead of adding to it, so the press on the first
    // widget leaves the log empty.
    log.watch(&second);
    press(&first, {4, 4});
    EXPECT_TRUE(log.lines().empty());
    press(&second, {4, 4});
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
