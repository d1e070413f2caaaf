// Where the window table puts its windows: in the room under the top bar,
// never over it; a window taller than that room is cut to it and its list
// gives up the height, and has it back once the screen grows again; a window
// wider than a narrow screen gives up the width it wishes for, never the
// width its content needs; and a shown window whose text grows stays in the
// room.
#include "ui/hud/window_registry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "ui/kit/game_window.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/windows/fleet_widgets.h"

namespace {

// Opens windows of chosen sizes through a registry over a plain widget that plays the screen, then
// compares their geometry with the room below a bar of fixed height. Three sizes steer each
// window: its list's height, the width it wishes for and the width of a strip it can't shrink. The
// screen must be resized through the fixture's helper, which also has the registry place its
// windows again.
constexpr int BAR_BOTTOM = 68;

// A window with a text, a list of its own height and, when asked, a strip
// of a fixed width that its content cannot do without.
class ListWindow : public GameWindow {
public:
    ListWindow(int list_height, int wish_width, int strip_width = 0)
        : _list_height(list_height), _wish_width(wish_width), _strip_width(strip_width) {}

    QLabel* text = nullptr;
    QScrollArea* list = nullptr;

protected:
    double _window_width() const override { return _wish_width; }
    void _build_content() override {
        text = add_label(content);
        text->setText("Some rows");
        auto* rows = new QWidget();
        new QVBoxLayout(rows);
        list = vertical_list(rows);
        // This minimum is what the registry lowers when the room is short, so the tests read it to
        // see how much the list gave up.
        list->setMinimumHeight(_list_height);
        content->addWidget(list, 1);
        if (_strip_width > 0) {
            auto* strip = new QWidget();
            // A fixed size sets the minimum as well, so the layout can't make the window narrower
            // than the strip.
            strip->setFixedSize(_strip_width, 10);
            content->addWidget(strip);
        }
    }

private:
    int _list_height, _wish_width, _strip_width;
};

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.resize(1280, 720);
        screen.show();
        WindowRegistry::Hooks hooks;
        // The registry learns where the bar ends only through this hook; without it the room is
        // the whole screen.
        hooks.kept_top = [] { return BAR_BOTTOM; };
        registry = std::make_unique<WindowRegistry>(&screen, hooks);
    }

    ListWindow* add(const std::string& key, int list_height, int wish_width = 600,
                    int strip_width = 0) {
        // The cast holds because the factory makes nothing but ListWindow. It captures by value,
        // so it doesn't depend on this call's parameters staying alive.
        return static_cast<ListWindow*>(registry->add(
            key,
            [=](QWidget* parent) {
                auto* w = new ListWindow(list_height, wish_width, strip_width);
                w->setParent(parent);
                return w;
            },
            key));
    }
    void resize_screen(QSize size) {
        screen.resize(size);
        // Nothing passes the plain widget's resize on to the registry, so it is told by hand; the
        // events then let the layouts settle.
        registry->place_all();
        QApplication::processEvents();
    }
    int room_top() const { return BAR_BOTTOM + WindowRegistry::BAR_GAP; }

    const kit_test::BuildAssets assets;
    QWidget screen;
    // Declared last and so destroyed first, while the screen it points to still exists.
    std::unique_ptr<WindowRegistry> registry;
};

TEST_F(WindowRegistryTest, TheRoomIsTheScreenBelowTheTopBar) {
    EXPECT_EQ(registry->room(), QRect(0, room_top(), 1280, 720 - room_top()));
    WindowRegistry::Hooks none;
    EXPECT_EQ(WindowRegistry(&screen, none).room(), screen.rect());
}

TEST_F(WindowRegistryTest, EveryWindowStandsInTheRoomAtEveryScreenSize) {
    const struct {
        const char* name;
        int list_height;
        int wish_width;
    } windows[] = {{"short", 150, 600}, {"tall", 600, 1000}, {"wide", 300, 1100}};
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600)}) {
        resize_screen(size);
        for (const auto& w : windows) {
            SCOPED_TRACE(::testing::Message()
                         << w.name << " at " << size.width() << "x" << size.height());
            ListWindow* window = add(w.name, w.list_height, w.wish_width);
            registry->open(w.name);
            QApplication::processEvents();
            const QRect room = registry->room();
            EXPECT_TRUE(room.contains(window->geometry()))
                << window->geometry().y() << " " << window->height();
            // Never squeezed below what its content needs.
            EXPECT_GE(window->height(),
                      window->layout()->totalMinimumHeightForWidth(window->width()));
            EXPECT_GE(window->list->height(), window->list->minimumHeight());
        }
    }
}

TEST_F(WindowRegistryTest, ATallWindowsListGivesUpTheHeightAndHasItBackOnALargerScreen) {
    ListWindow* window = add("tall", 600);
    resize_screen({1920, 1080});
    registry->open("tall");
    const int natural = window->height();
    // Makes sure the window really is too tall for the smaller screen; otherwise the steps below
    // would pass without any cut.
    ASSERT_GT(natural, 720 - room_top());
    EXPECT_EQ(window->list->minimumHeight(), 600);

    resize_screen({1280, 720});
    EXPECT_EQ(window->geometry(),
              QRect(window->x(), room_top(), window->width(), 720 - room_top()));
    // The list gives up exactly what the window has too much: a window 100 taller than the room
    // leaves its list 500 of 600.
    EXPECT_EQ(window->list->minimumHeight(), 600 - (natural - (720 - room_top())));

    resize_screen({1920, 1080});
    // The registry has to remember the 600, since the list itself now holds only the lowered
    // minimum.
    EXPECT_EQ(window->list->minimumHeight(), 600);
    EXPECT_EQ(window->height(), natural);
}

TEST_F(WindowRegistryTest, AListGivenANewHeightByItsWindowKeepsThatOne) {
    ListWindow* window = add("tall", 600);
    registry->open("tall");
    // The list must have been cut first, so that a remembered 600 exists which could wrongly come
    // back.
    ASSERT_LT(window->list->minimumHeight(), 600);
    // The window's own choice replaces the one the registry remembered.
    window->list->setMinimumHeight(200);
    resize_screen({1920, 1080});
    EXPECT_EQ(window->list->minimumHeight(), 200);
}

TEST_F(WindowRegistryTest, AWindowTooTallEvenWithItsListAtTheFloorStillLeavesTheBarFree) {
    ListWindow* window = add("tall", 600);
    // Below the bar at most 300 - 68 = 232 is left, less the gap, so the list goes down to its
    // floor and the window still doesn't fit.
    resize_screen({1024, 300});
    registry->open("tall");
    EXPECT_EQ(window->list->minimumHeight(), WindowRegistry::LIST_FLOOR);
    EXPECT_EQ(window->y(), room_top());
    EXPECT_GE(window->height(), window->layout()->totalMinimumHeightForWidth(window->width()))
        << "cut off at the bottom rather than squeezed";
}

TEST_F(WindowRegistryTest, ANarrowScreenTakesTheWishedWidthButNotTheNeededOne) {
    ListWindow* wish = add("wish", 200, 1100);
    // Both windows wish for 1100, but this one's strip of 1050 is wider than the 1024 screen, so
    // it can't be narrowed to fit.
    ListWindow* needs = add("needs", 200, 1100, 1050);
    resize_screen({1024, 600});
    registry->open("wish");
    EXPECT_EQ(wish->geometry().left(), 0);
    EXPECT_EQ(wish->width(), 1024);
    registry->open("needs");
    EXPECT_GE(needs->width(), 1050);

    resize_screen({1280, 720});
    registry->open("wish");
    EXPECT_EQ(wish->width(), 1100);
    // Qt keeps a widget from being narrower than its minimum, so the minimum had to be 1024 or
    // less on the narrow screen; here it is back at the wished width.
    EXPECT_EQ(wish->minimumWidth(), 1100);
}

TEST_F(WindowRegistryTest, AShownWindowWhoseTextGrowsStaysInTheRoom) {
    ListWindow* window = add("tall", 450);
    registry->open("tall");
    const int before = window->height();
    // Neither the screen nor place_all() is touched: the growing text alone must lead to a new fit
    // once events run.
    window->text->setText(QString("A long line of text that wraps over many lines. ").repeated(14));
    QApplication::processEvents();
    EXPECT_GT(window->height(), before);
    EXPECT_LT(window->list->minimumHeight(), 450) << "the room is too short for all of it";
    EXPECT_TRUE(registry->room().contains(window->geometry()))
        << window->geometry().y() << " " << window->height();
    // The list pays for the lack of room, not the text: the label keeps the full height its
    // wrapped lines need.
    EXPECT_GE(window->text->height(), window->text->heightForWidth(window->text->width()));
}

}  // namespace
