// The modal dialog: its close and confirm order, the button row layouts, the
// dimmer that stops every tap, and depth order between layers.
#include "ui/kit/popup_dialog.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "platform/translation.h"
#include "support/kit_test_support.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "ui/kit/help_button.h"
#include "ui/kit/help_router.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/ui_colors.h"

namespace {

// The screen owns the button and the dialog; the raw pointers only borrow them. The language and
// the file roots are declared before the screen, so they outlive all its widgets.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        roots.set_asset_root(kit_test::build_asset_dir());
        // Set before the dialog exists, because its Cancel button takes this text.
        language.set("HUD_CANCEL", "Cancel");
        screen.resize(1280, 720);
        // Created before the dialog, so as an older sibling it lies beneath it.
        beneath = new KitButton("Map button", &screen);
        beneath->setGeometry(40, 620, 120, 40);
        dialog = new PopupDialog(&screen);
        screen.show();
        // Connected before any slot that a test adds. Qt calls slots in the order of connection,
        // so "closed" is in the log by the time a test's own slot runs.
        QObject::connect(dialog, &PopupDialog::closed, [this] { log.push_back("closed"); });
    }
    void settle() {
        QApplication::processEvents();
        // processEvents() alone does not carry out deleteLater() when no event loop is running, so
        // the deferred deletions are sent by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    QWidget screen;
    KitButton* beneath = nullptr;
    PopupDialog* dialog = nullptr;
    std::vector<std::string> log;
};

TEST_F(Dialog, DisabledConfirmLeavesTheDialogOpenAndRunsNothing) {
    dialog->open("Upgrade", [this] { log.push_back("action"); });
    dialog->set_actions("", "Upgrade");
    dialog->confirm_button->setEnabled(false);
    // Calls confirm() directly: a disabled button would swallow a click by itself, and the
    // dialog's own check would never be reached.
    dialog->confirm();
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(log.empty());
}

TEST_F(Dialog, ClosingTwiceEmitsOnceAndAHiddenDialogEmitsNothing) {
    // The dialog has not been opened yet, so there is nothing to close and no signal may come.
    dialog->close();
    EXPECT_TRUE(log.empty());
    dialog->open("x");
    dialog->close();
    dialog->close();
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
    EXPECT_FALSE(dialog->is_open());
}

TEST_F(Dialog, ConfirmClosesFirstThenRunsTheActionWhichMayReopen) {
    bool hidden_during_closed = false;
    QObject::connect(dialog, &PopupDialog::closed,
                     [&] { hidden_during_closed = !dialog->is_open(); });
    dialog->open("First", [this] {
        log.push_back("action");
        // Reopens the dialog and stores a new action while the first one is still running. Were
        // the action run before the close, that close would hide the second dialog and drop its
        // action.
        dialog->open("Second", [this] { log.push_back("second action"); });
    });
    dialog->set_actions("Cancel", "Go");
    kit_test::click(dialog->confirm_button);
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "action"}));
    EXPECT_TRUE(hidden_during_closed);
    EXPECT_TRUE(dialog->is_open());
    EXPECT_EQ(dialog->title_label->text(), "Second");
    dialog->confirm();
    // The second confirm runs the action stored by the nested open(), again after its own
    // "closed".
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "action", "closed", "second action"}));
}

TEST_F(Dialog, ConfirmWithoutAnActionJustCloses) {
    dialog->open("x");
    dialog->confirm();
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
}

TEST_F(Dialog, EveryCloseEmitsClosedAndForgetsTheAction) {
    const struct {
        const char* name;
        std::function<void(PopupDialog&)> close;
    } ways[] = {
        {"close button", [](PopupDialog& d) { kit_test::click(d.close_button()); }},
        {"cancel", [](PopupDialog& d) { kit_test::click(d.cancel_button); }},
        {"owner", [](PopupDialog& d) { d.close(); }},
        {"widget close", [](PopupDialog& d) { static_cast<QWidget&>(d).close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The log belongs to the fixture and would otherwise carry over from one way of closing to
        // the next.
        log.clear();
        dialog->open("x", [this] { log.push_back("action"); });
        QApplication::processEvents();
        way.close(*dialog);
        EXPECT_EQ(log, std::vector<std::string>{"closed"});
        EXPECT_FALSE(dialog->is_open());
        // The forgotten action cannot run later.
        dialog->open("y");
        dialog->confirm();
        EXPECT_EQ(log, (std::vector<std::string>{"closed", "closed"}));
    }
}

TEST_F(Dialog, TapsOnTheDimmedAreaReachNothing) {
    int clicked = 0;
    QObject::connect(beneath, &QAbstractButton::clicked, [&] { ++clicked; });
    dialog->open("x");
    QApplication::processEvents();
    // One point over bare screen and one over the button beneath, at (100, 640).
    for (QPoint at : {QPoint(20, 20), beneath->geometry().center()}) {
        QWidget* hit = screen.childAt(at);
        // Stops the test if the dimmer is not on top; the click below goes to whatever was hit,
        // which could be null.
        ASSERT_EQ(hit, dialog->dimmer());
        kit_test::click(hit, hit->mapFrom(&screen, at));
    }
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(log.empty());
}

TEST_F(Dialog, OpenShowsOnlyCancelUntilTheCallerSetsActions) {
    dialog->open("x");
    QApplication::processEvents();
    EXPECT_TRUE(dialog->cancel_button->isVisible());
    EXPECT_EQ(dialog->cancel_button->text(), "Cancel");
    EXPECT_FALSE(dialog->confirm_button->isVisible());
    // Hidden but enabled, so a caller that brings it out with set_actions() need not enable it as
    // well.
    EXPECT_TRUE(dialog->confirm_button->isEnabled());
}

TEST_F(Dialog, ButtonRowLayouts) {
    dialog->open("x");
    dialog->set_actions("Cancel", "Repay now");
    QApplication::processEvents();
    EXPECT_EQ(dialog->cancel_button->width(), dialog->confirm_button->width());
    EXPECT_EQ(dialog->cancel_button->x(), 0);

    // An empty text hides its button. The lone confirm button then keeps to the right end of the
    // row, at least LONE_CONFIRM_WIDTH wide, instead of filling it.
    dialog->set_actions("", "Upgrade");
    QApplication::processEvents();
    EXPECT_FALSE(dialog->cancel_button->isVisible());
    EXPECT_GE(dialog->confirm_button->width(), PopupDialog::LONE_CONFIRM_WIDTH);
    // geometry() is measured in the parent's coordinates, so the comparison with the row's own
    // rect holds because the button is a direct child of the row.
    EXPECT_EQ(dialog->confirm_button->geometry().right(), dialog->button_row()->rect().right());
    EXPECT_GT(dialog->confirm_button->x(), 0);

    dialog->set_actions("", "");
    QApplication::processEvents();
    EXPECT_FALSE(dialog->button_row()->isVisible());
    EXPECT_EQ(dialog->confirm_button->height(), PopupDialog::BUTTON_HEIGHT);
}

TEST_F(Dialog, OpenEmptiesTheContentAtOnce) {
    dialog->open("x");
    QPointer<QLabel> old = dialog->add_text("old line");
    dialog->open("y");
    // The layout is empty at once, but the old label is only hidden and deleted later. That lets a
    // handler of a widget in the content call open() without destroying the widget whose signal is
    // still running.
    EXPECT_EQ(dialog->content->count(), 0);
    ASSERT_FALSE(old.isNull());
    EXPECT_TRUE(old->isHidden());
    settle();
    EXPECT_TRUE(old.isNull());
}

TEST_F(Dialog, TextsAreNeverMarkup) {
    dialog->open("<b>Line</b>");
    QLabel* text = dialog->add_text("Renamed <i>line</i>", 17, UiColors::HINT);
    // Plain text shows tags as typed, so a name with markup in it cannot change how the dialog
    // looks.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->title_label->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->palette().color(QPalette::WindowText), to_qcolor(UiColors::HINT));
    EXPECT_EQ(text->font().pixelSize(), 17);
}

TEST_F(Dialog, ComparisonCellsAndChangeColours) {
    dialog->open("x");
    QWidget* grid = dialog->add_comparison({
        {"Capacity", "20", "30", "+10", true},
        {"Upkeep", "100", "150", "+50", false},
        {"Level", "1", "2", "+1", std::nullopt},
        {"Name", "A", "B", "", true},
    });
    auto* layout = static_cast<QGridLayout*>(grid->layout());
    ASSERT_EQ(layout->rowCount(), 4);
    // The columns are name, old value, arrow, new value and change.
    ASSERT_EQ(layout->columnCount(), 5);
    const auto cell = [&](int r, int c) {
        return static_cast<QLabel*>(layout->itemAtPosition(r, c)->widget());
    };
    EXPECT_EQ(cell(0, 2)->text(), "\u2192");
    EXPECT_EQ(cell(0, 4)->text(), "(+10)");
    EXPECT_EQ(cell(0, 4)->palette().color(QPalette::WindowText),
              to_qcolor(PopupDialog::CHANGE_GOOD));
    // The colour follows the flag and not the sign: "+50" is an increase like "+10", but for
    // upkeep it is marked as bad.
    EXPECT_EQ(cell(1, 4)->palette().color(QPalette::WindowText), to_qcolor(UiColors::DANGER_TEXT));
    EXPECT_EQ(cell(2, 4)->palette().color(QPalette::WindowText), to_qcolor(UiColors::HINT));
    // An empty change stays empty instead of becoming a pair of brackets, even when the flag is
    // set.
    EXPECT_EQ(cell(3, 4)->text(), "");
    EXPECT_EQ(cell(0, 0)->palette().color(QPalette::WindowText), to_qcolor(UiColors::HINT));
    EXPECT_EQ(cell(0, 1)->font().pixelSize(), 18);
}

TEST_F(Dialog, HelpAnchorShowsTheHelpButtonAndOpensItsTopic) {
    std::vector<std::string> topics;
    QObject hud;
    // The handler refers to the local list of topics, so the test has to leave the router before
    // that list goes out of scope.
    HelpRouter::join(&hud, [&](const std::string& t) { topics.push_back(t); });
    dialog->open("x");
    QApplication::processEvents();
    EXPECT_FALSE(dialog->help_button()->isVisible());
    dialog->set_help_anchor("stops.levels");
    // Needs no event processing: the dialog is already on screen, so showing the button takes
    // effect at once.
    EXPECT_TRUE(dialog->help_button()->isVisible());
    kit_test::click(dialog->help_button());
    EXPECT_EQ(topics, std::vector<std::string>{"stops.levels"});
    dialog->set_help_anchor("");
    EXPECT_FALSE(dialog->help_button()->isVisible());
    HelpRouter::leave(&hud);
}

TEST_F(Dialog, AHigherLayerCoversALowerOneWhateverTheOpeningOrder) {
    auto* top = new PopupDialog(&screen, 400, 30);
    top->open("top");
    // Opened second, yet it must end up beneath, because the layer decides and not the order of
    // opening.
    dialog->open("below");
    QApplication::processEvents();
    EXPECT_EQ(screen.childAt(10, 10), top->dimmer());
    top->close();
    // childAt() passes over hidden widgets, so once the upper dialog is closed the lower one's
    // dimmer is hit at the same point.
    EXPECT_EQ(screen.childAt(10, 10), dialog->dimmer());
}

TEST_F(Dialog, CoversTheScreenWhenItResizes) {
    dialog->open("x");
    screen.resize(900, 500);
    QApplication::processEvents();
    // The dialog is a child of the screen, so covering it means having the screen's own rect, here
    // 900 x 500 after the resize.
    EXPECT_EQ(dialog->geometry(), screen.rect());
    EXPECT_EQ(dialog->dimmer()->geometry(), dialog->rect());
    EXPECT_GE(dialog->panel()->width(), 560);
}

// A screen with a bar of its own keeps the panel below it while the dimmer
// still covers everything; on a short screen the panel goes no higher, and
// without the hook it centres on the whole screen as before.
TEST_F(Dialog, APanelStaysBelowTheLineTheScreenKeeps) {
    for (const int bar : {0, 120, 400}) {
        SCOPED_TRACE(bar);
        // A bar of 0 stands for no hook at all. The hook is set before open(), so it already holds
        // for the first layout.
        dialog->kept_top = bar > 0 ? std::function<int()>([bar] { return bar; }) : nullptr;
        dialog->open("Title");
        dialog->add_text("A line of text");
        settle();
        EXPECT_EQ(dialog->dimmer()->geometry(), screen.rect());
        const int top = dialog->panel()->mapTo(&screen, QPoint(0, 0)).y();
        EXPECT_GE(top, bar);
        // Without a hook the room starts 16 pixels from the top, as it ends 16 from the bottom.
        // With a bar of 120 on a screen 720 high it runs from 120 to 704, and the gaps above and
        // below the panel may differ by one pixel, since an odd remainder cannot be halved.
        const int free_top = bar > 0 ? bar : 16;
        // Centred in the room it has.
        EXPECT_NEAR(top - free_top, screen.height() - 16 - (top + dialog->panel()->height()), 1);
        dialog->close();
    }
}

}  // namespace
