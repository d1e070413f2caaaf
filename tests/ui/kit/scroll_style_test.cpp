// Touch scrolling of lists: the dead zone, drags from any child, buttons that
// fire only when the list stood still, and bars that flash while it moves.
#include "ui/kit/scroll_style.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "support/kit_test_support.h"
#include "ui/kit/kit_button.h"

namespace {

using kit_test::Pointer;
using kit_test::run_frames;

// Scrolls a styled list with synthetic fingers and checks its offset, its button and its flashing
// bars. The fixture builds a list larger than its viewport in both directions, styles it, and
// counts button runs in `fired`. `Pointer` sends events straight to one widget, while
// `WindowPointer` goes through the window so that Qt picks the widget. Bar fading runs on the
// shared frame clock, so tests advance it by hand with `run_frames`. The last test nests two lists
// to see which one takes each direction.
class ScrollList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(300, 240);
        auto* content = new QWidget();
        column = new QVBoxLayout(content);
        for (int i = 0; i < 30; ++i) column->addWidget(new QLabel(QString("Row %1").arg(i)));
        button = new KitButton("Buy");
        // The button takes layout index 3, so `row(i)` past it returns the label numbered one
        // lower: `row(10)` is "Row 9".
        column->insertWidget(3, button);
        content->setMinimumWidth(600);  // room to scroll sideways too
        list.setWidget(content);
        list.setWidgetResizable(true);
        ScrollStyle::apply(&list);
        ScrollStyle::button(button, &list, [this] { ++fired; });
        list.show();
        // The scroll ranges come from the layout, so it has to run before any test sets or reads
        // an offset.
        QApplication::processEvents();
        // Let any flash from the first layout fade out.
        run_frames(2.0);
    }
    int offset() const { return list.verticalScrollBar()->value(); }
    QWidget* row(int i) const { return column->itemAt(i)->widget(); }

    QScrollArea list;
    QVBoxLayout* column = nullptr;
    KitButton* button = nullptr;
    int fired = 0;
};

TEST_F(ScrollList, SmallMovesStayInsideTheDeadZone) {
    Pointer finger;
    finger.press(row(10), QPoint(10, 5));
    finger.move_by(QPointF(0, -8));
    EXPECT_EQ(offset(), 0);
    finger.move_by(QPointF(0, -1));
    // Once the ninth pixel leaves the dead zone, the whole distance counts: the offset jumps from
    // 0 to 9, not to 1.
    EXPECT_EQ(offset(), 9);
    finger.move_by(QPointF(0, -21));
    EXPECT_EQ(offset(), 30);
    finger.release();
    // `Pointer` still sends this move to the row, so it is the list that has to ignore it after
    // the release.
    finger.move_by(QPointF(0, -40));
    EXPECT_EQ(offset(), 30);
}

TEST_F(ScrollList, ButtonFiresAfterAMoveWithinTheTolerance) {
    Pointer finger;
    finger.press(button, QPoint(10, 10));
    finger.move_by(QPointF(0, -8));
    finger.release();
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollList, DragThatScrolledAndEndedOnTheButtonRunsNothing) {
    Pointer finger;
    finger.press(button, QPoint(10, 10));
    finger.move_by(QPointF(0, -30));
    // The button moved up with the content and is still under the finger.
    ASSERT_EQ(offset(), 30);
    // The release lands inside the button, where a plain click would count, so only the scrolling
    // can keep the action from running.
    ASSERT_TRUE(button->rect().contains(button->mapFromGlobal(finger.global()).toPoint()));
    finger.release();
    EXPECT_EQ(fired, 0);
}

TEST_F(ScrollList, OnlyTheVerticalOffsetBetweenPressAndReleaseCounts) {
    const struct {
        int vertical, horizontal;
        int fires;
    } cases[] = {{8, 0, 1}, {-8, 0, 1}, {9, 0, 0}, {-9, 0, 0}, {0, 40, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << "," << c.horizontal);
        // Starting at 20 leaves room upward: 20 - 9 = 11 is not clamped at 0, which would shrink
        // the measured offset.
        list.verticalScrollBar()->setValue(20);
        list.horizontalScrollBar()->setValue(0);
        fired = 0;
        kit_test::press(button, QPoint(5, 5));
        // The bars are moved directly while the pointer stays put, so the outcome depends on the
        // list's offset and not on finger travel. A difference of 8 either way still fires, 9 does
        // not, and 40 sideways is ignored.
        list.verticalScrollBar()->setValue(20 + c.vertical);
        list.horizontalScrollBar()->setValue(c.horizontal);
        kit_test::release(button, QPoint(5, 5));
        EXPECT_EQ(fired, c.fires);
    }
}

TEST_F(ScrollList, RowsAddedAfterApplyStillScrollTheList) {
    auto* late = new QLabel("Added later");
    column->insertWidget(0, late);
    QApplication::processEvents();
    Pointer finger;
    // The press goes to the new label itself, so the list must also follow children that were not
    // there when the style was applied.
    finger.press(late, QPoint(5, 5));
    finger.move_by(QPointF(0, -50));
    finger.release();
    EXPECT_EQ(offset(), 50);
}

TEST_F(ScrollList, BarFlashesOnMovementAndFadesAfterTheWait) {
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 0.0);
    list.verticalScrollBar()->setValue(40);
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 1.0);
    // Rounded to whole frames this is 53 frames, about 0.883 s; the next call adds 13 and reaches
    // 1.1 s, where the fade is under way, and the last adds 12 and reaches 1.3 s, where it is
    // over.
    run_frames(0.89);
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 1.0);
    run_frames(0.21);
    const double fading = ScrollStyle::bar_opacity(&list, Qt::Vertical);
    EXPECT_GT(fading, 0.0);
    EXPECT_LT(fading, 1.0);
    run_frames(0.2);
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 0.0);
}

TEST_F(ScrollList, ASecondMovementRestartsTheWait) {
    list.verticalScrollBar()->setValue(40);
    run_frames(0.5);
    list.verticalScrollBar()->setValue(60);
    run_frames(0.8);  // 1.3 s after the first movement, 0.8 s after the second
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 1.0);
    run_frames(0.5);
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Vertical), 0.0);
    EXPECT_EQ(ScrollStyle::bar_opacity(&list, Qt::Horizontal), 0.0);
}

TEST_F(ScrollList, InputDeliveredThroughTheWindowScrollsAndGuardsTheButton) {
    // `WindowPointer` takes the window handle in its constructor, and the handle exists only once
    // the list has been shown.
    ASSERT_NE(list.windowHandle(), nullptr);
    kit_test::WindowPointer finger(&list);
    finger.press(row(1), QPoint(5, 5));
    // This move stays in the dead zone; the next one leaves it, and the offset becomes the full 4
    // + 36 = 40.
    finger.move_by(QPointF(0, -4));
    finger.move_by(QPointF(0, -36));
    finger.release();
    EXPECT_EQ(offset(), 40);

    // The press position is worked out from where the button is now, after the list has scrolled
    // by 40.
    finger.press(button, QPoint(10, 10));
    finger.move_by(QPointF(0, -25));
    finger.release();
    EXPECT_EQ(offset(), 65);
    EXPECT_EQ(fired, 0);

    finger.press(button, QPoint(10, 10));
    // Within the tolerance: the offset stays at 65 from the drag before, and this tap is the one
    // that fires.
    finger.move_by(QPointF(0, -6));
    finger.release();
    EXPECT_EQ(offset(), 65);
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollList, RealBarsAreOffAndTheContentSitsInsideTheMargin) {
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Hidden bars still hold the range and the value, which is what the scrolling and the other
    // tests work with.
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    // The 300 x 240 list leaves a viewport of 288 x 228 at (6, 6).
    EXPECT_EQ(list.viewport()->geometry(), list.rect().marginsRemoved(QMargins(6, 6, 6, 6)));
}

// A row that scrolls sideways inside a list that scrolls down, as a table of
// columns under fixed captions: a finger on the row moves each list along
// the direction it can scroll.
TEST(NestedScrollLists, EachDirectionMovesTheInnermostListThatCanScrollThatWay) {
    QScrollArea outer;
    outer.resize(300, 200);
    auto* column = new QWidget();
    auto* rows = new QVBoxLayout(column);
    auto* wide = new QWidget();
    wide->setMinimumSize(900, 600);
    auto* inner = new QScrollArea();
    inner->setWidget(wide);
    inner->setWidgetResizable(true);
    // Less the margin of 6 on both sides this leaves 628 for content at least 600 high, so the
    // inner list has nothing to scroll vertically and that direction falls to the outer list.
    inner->setMinimumHeight(640);
    rows->addWidget(inner);
    outer.setWidget(column);
    outer.setWidgetResizable(true);
    ScrollStyle::apply(&outer);
    ScrollStyle::apply(inner);
    outer.show();
    QApplication::processEvents();
    ASSERT_GT(inner->horizontalScrollBar()->maximum(), 100);
    ASSERT_EQ(inner->verticalScrollBar()->maximum(), 0);
    ASSERT_GT(outer.verticalScrollBar()->maximum(), 100);

    kit_test::WindowPointer finger(&outer);
    finger.press(wide, QPoint(50, 50));
    // One diagonal move is split: 60 sideways goes to the inner list and 40 down to the outer one.
    finger.move_by(QPointF(-60, -40));
    EXPECT_EQ(inner->horizontalScrollBar()->value(), 60);
    EXPECT_EQ(outer.verticalScrollBar()->value(), 40);
    // Moving back lowers both offsets from where they stood: 60 - 20 = 40 and 40 - 10 = 30.
    finger.move_by(QPointF(20, 10));
    EXPECT_EQ(inner->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(outer.verticalScrollBar()->value(), 30);
    finger.release();
    // Lifted: a move without a press moves nothing.
    finger.move_by(QPointF(-50, -50));
    EXPECT_EQ(inner->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(outer.verticalScrollBar()->value(), 30);
}

}  // namespace
