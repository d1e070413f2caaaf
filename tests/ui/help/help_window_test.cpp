// The help reader: which topic it shows, the way back, the contents marks
// and the deferred scrolls. The pause while it is shown belongs to the HUD.
#include "ui/help/help_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <fstream>
#include <memory>
#include <string>

#include "platform/file_roots.h"
#include "platform/support/temp_dir.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/support/kit_test_support.h"

namespace {

// Enough copies push the next heading out of view, so a test can tell a scrolled text from one at
// its top. Zero lines give an empty string.
std::string filler(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "A line of text that fills the chapter.\n";
    return text;
}

// Gives each test a Hungarian book of three page files in a temporary folder and a fresh window on
// it. The tests rely on the anchors and on the chapter order start, b, c, so a changed page
// affects many of them.
class HelpWindowTest : public ::testing::Test {
protected:
    // The folder, the locale and all the pages are ready before the window is built, so it cannot
    // meet a half-written book, whenever it loads it.
    void SetUp() override {
        roots.set_asset_root(_dir.path());
        language.table().set_locale_name("hu");
        page("hu", "01_start.md",
             "# Start {#start}\nWelcome. [To two](#b.two)\n## One {#start.one}\n" + filler(40));
        // The filler stands on both sides of Two: the lines before it make its offset larger than
        // zero, and those after it leave enough text below to bring the heading up to the top of
        // the view.
        page("hu", "02_b.md", "# Bee {#b}\n" + filler(40) + "## Two {#b.two}\n" + filler(40));
        std::string many;
        // Twenty more chapters, c0 to c19, come from this one file. They make the contents longer
        // than their view, which the dragging test needs.
        for (int i = 0; i < 20; ++i)
            many += "# Chapter " + std::to_string(i) + " {#c" + std::to_string(i) + "}\n";
        page("hu", "03_c.md", "# Cee {#c}\n## Three {#c.three}\n" + many);
        window = std::make_unique<HelpWindow>();
        window->resize(HelpWindow::WINDOW_SIZE);
    }
    // The window is declared before the language, the roots and the folder, so by itself it would
    // be destroyed after them. Resetting it here ends it while they still exist.
    void TearDown() override { window.reset(); }

    // Replaces a page of the same name. The stream is a temporary, so the file is closed and
    // complete when the call returns.
    void page(const std::string& lang, const std::string& name, const std::string& text) {
        const auto file = _dir.path() / "help" / lang / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The scrolls wait one and two frames.
    void frames(int n = 3) {
        // Qt's pending events go before the clock tick, so layout work already posted is done when
        // a waiting scroll gets its turn. Three rounds cover the longer wait of two frames.
        for (int i = 0; i < n; ++i) {
            QApplication::processEvents();
            FrameClock::shared().tick(1.0 / 60.0);
        }
    }
    void shown(const std::string& anchor) {
        window->open_help(anchor);
        frames();
    }
    // An id that is not in the contents gives an invalid colour, so a missing entry fails the
    // comparison instead of passing for another one.
    QColor colour_of(const std::string& id) {
        for (const auto& [entry, colour] : window->toc_entries())
            if (entry == id) return colour;
        return {};
    }

    std::unique_ptr<HelpWindow> window;

private:
    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    TempDir _dir;
};

TEST_F(HelpWindowTest, EmptyOrUnknownTopicsShowTheFirstChapterAtTheTop) {
    for (const std::string anchor : {"", "no.such.topic"}) {
        // Each round starts from a scrolled section of another chapter. A window that ignored the
        // request would still show b.two and fail here.
        shown("b.two");
        ASSERT_GT(window->text_scroll(), 0);
        shown(anchor);
        EXPECT_EQ(window->current_anchor, "start") << anchor;
        EXPECT_EQ(window->current_chapter, 0);
        EXPECT_EQ(window->text_scroll(), 0);
        EXPECT_TRUE(window->shown_text().contains("Welcome."));
    }
}

TEST_F(HelpWindowTest, BackRetracesLinksAndContentsThenIsDisabled) {
    shown("start");
    EXPECT_FALSE(window->can_go_back());
    window->follow_link("#b.two");
    window->follow_link("https://example.com");  // not followed
    ASSERT_NE(window->toc_button("c"), nullptr);
    window->toc_button("c")->click();
    EXPECT_EQ(window->current_anchor, "c");
    // The history holds the topics left behind, not the current one: start was added on opening
    // b.two, and b.two on opening c. The outside link added nothing.
    EXPECT_EQ(window->history(), (std::vector<std::string>{"start", "b.two"}));

    window->back_button()->click();
    EXPECT_EQ(window->current_anchor, "b.two");
    window->back_button()->click();
    EXPECT_EQ(window->current_anchor, "start");
    EXPECT_FALSE(window->can_go_back());
    // With an empty history going back changes nothing.
    window->go_back();
    EXPECT_EQ(window->current_anchor, "start");
}

TEST_F(HelpWindowTest, ReopeningTheShownTopicAddsNothingAndScrollsAgain) {
    shown("start");
    shown("b.two");
    const int offset = window->text_scroll();
    ASSERT_GT(offset, 0);
    // Both lists are moved by hand, as a reader would, so the offset at the end can only come from
    // a new scroll to the same topic.
    window->toc_area()->verticalScrollBar()->setValue(0);
    window->text_area()->verticalScrollBar()->setValue(0);
    window->follow_link("#b.two");
    frames();
    EXPECT_EQ(window->history(), std::vector<std::string>{"start"});
    EXPECT_EQ(window->text_scroll(), offset);
}

TEST_F(HelpWindowTest, ASectionOfAnotherChapterRendersItAndMarksBoth) {
    shown("start");
    EXPECT_NE(window->toc_button("start.one"), nullptr);
    shown("b.two");
    EXPECT_EQ(window->current_chapter, 1);
    // Only the shown chapter has its sections in the contents, so a lookup for a section of any
    // other chapter gives null.
    EXPECT_EQ(window->toc_button("start.one"), nullptr);
    ASSERT_NE(window->toc_button("b.two"), nullptr);
    EXPECT_EQ(colour_of("b"), HelpWindow::COLOR_CURRENT);
    EXPECT_EQ(colour_of("b.two"), HelpWindow::COLOR_CURRENT);
    EXPECT_EQ(colour_of("start"), HelpWindow::COLOR_TOC);
    EXPECT_EQ(colour_of("c"), HelpWindow::COLOR_TOC);
    // The heading is at the top of the view, 6 pixels above its paragraph.
    const QWidget* text = window->text_view();
    const int heading_y = window->text_scroll() - HelpWindow::TEXT_MARGIN + 4;
    // Two has 40 lines before it and 40 after, so it lies near the middle of the text. The wide
    // bounds hold without depending on the size of a font.
    EXPECT_GT(heading_y, text->height() / 3);
    EXPECT_LT(heading_y, text->height());
}

TEST_F(HelpWindowTest, ASectionOfTheShownChapterOnlyMovesTheMarksAndScroll) {
    shown("b.two");
    // The address of the button is the evidence: a rebuilt list would hold a new button for the
    // same section.
    const QAbstractButton* entry = window->toc_button("b.two");
    shown("b");
    EXPECT_EQ(window->toc_button("b.two"), entry) << "the contents were not rebuilt";
    EXPECT_EQ(window->text_scroll(), 0);
    EXPECT_EQ(colour_of("b.two"), HelpWindow::COLOR_TOC_SECTION);
    EXPECT_EQ(colour_of("b"), HelpWindow::COLOR_CURRENT);
}

TEST_F(HelpWindowTest, OnlyTheLaterOfTwoQuickNavigationsScrolls) {
    shown("c");
    // The first request would scroll to a positive offset on its second frame. The second request
    // comes after one frame, so the next frame is where the outdated scroll would show; the two
    // after it let the newer request finish.
    window->open("b.two");
    frames(1);
    window->open("b");
    frames(1);  // the first request's turn: it must not scroll any more
    EXPECT_EQ(window->text_scroll(), 0);
    frames(2);
    EXPECT_EQ(window->text_scroll(), 0);
    EXPECT_EQ(window->current_anchor, "b");
}

TEST_F(HelpWindowTest, ReopeningAfterClosingLeadsBackToTheTopicShownLast) {
    shown("start");
    window->follow_link("#b.two");
    window->close_help();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->history().empty());
    EXPECT_FALSE(window->can_go_back());
    shown("c");
    // Closing empties the history but keeps the current topic. Opening c therefore adds b.two
    // alone, and start can no longer be reached.
    EXPECT_EQ(window->history(), std::vector<std::string>{"b.two"});
    window->go_back();
    EXPECT_EQ(window->current_anchor, "b.two");
}

// Closing is the HUD's answer to `closed`: the button only asks, and the
// window stays as it is until told to close.
TEST_F(HelpWindowTest, TheCloseButtonOnlyAsksToClose) {
    shown("start");
    window->follow_link("#c");
    int closed = 0;
    QObject::connect(window.get(), &HelpWindow::closed, [&] { ++closed; });
    window->close_button()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(window->isVisible());
    // close_help() empties the history, so an entry still here shows that the click did not run
    // it.
    EXPECT_EQ(window->history(), std::vector<std::string>{"start"});
    window->close_help();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->history().empty());
}

TEST_F(HelpWindowTest, ALocaleWithoutPagesKeepsTheLoadedBook) {
    // The English page exists from the start, so the German step also shows that a locale without
    // pages does not fall back to English.
    page("en", "01.md", "# English {#start}\n");
    shown("start");
    EXPECT_EQ(window->book->language, "hu");
    Translation::current().set_locale_name("de_DE");
    shown("start");
    EXPECT_EQ(window->book->language, "hu");
    // The region is left out of the match: en_GB finds the pages in the folder en. Both books have
    // the anchor start, so the text tells which one is shown.
    Translation::current().set_locale_name("en_GB");
    shown("start");
    EXPECT_EQ(window->book->language, "en");
    EXPECT_TRUE(window->shown_text().contains("English"));
}

TEST_F(HelpWindowTest, DraggingTheContentsOpensNothing) {
    shown("c");
    QAbstractButton* entry = window->toc_button("c5");
    ASSERT_NE(entry, nullptr);
    QScrollBar* bar = window->toc_area()->verticalScrollBar();
    // A scroll bar limits its value to its maximum, so a shorter list would not move the full 20
    // pixels below.
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(0);
    kit_test::Pointer finger;
    finger.press(entry, QPoint(20, 10));
    bar->setValue(20);  // the list moved under the finger
    finger.release();
    EXPECT_EQ(window->current_anchor, "c");

    // The same press and release without the movement does open c5, so the first half did not pass
    // merely because the press missed the entry.
    bar->setValue(0);
    finger.press(entry, QPoint(20, 10));
    finger.release();
    EXPECT_EQ(window->current_anchor, "c5");
}

TEST(HelpWindowEmptyTest, ABookWithoutChaptersLeavesTheWindowEmpty) {
    // No fixture here, as its SetUp would write pages. The window is declared last and so goes
    // before the roots and the folder.
    TempDir dir;
    const test_support::ScopedFileRoots roots;
    roots.set_asset_root(dir.path());
    HelpWindow window;
    window.open_help("start");
    EXPECT_TRUE(window.toc_entries().empty());
    EXPECT_TRUE(window.shown_text().isEmpty());
    EXPECT_FALSE(window.can_go_back());
    EXPECT_EQ(window.current_anchor, "");
    int closed = 0;
    QObject::connect(&window, &HelpWindow::closed, [&] { ++closed; });
    window.close_button()->click();
    EXPECT_EQ(closed, 1);
}

}  // namespace
