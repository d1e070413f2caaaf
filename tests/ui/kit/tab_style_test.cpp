// Tabs: the owner's current tab decides what is shown; the active tab grows
// toward the body by a fixed amount however often it is marked.
#include "ui/kit/tab_style.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "support/kit_test_support.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/ui_colors.h"

namespace {

// A strip of three tabs whose owner keeps the current index.
class TabStrip : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = new QVBoxLayout(&window);
        group = TabStyle::group(root, vertical);
        for (int i = 0; i < 3; ++i) {
            auto* tab = new KitButton(QString("Tab %1").arg(i));
            // The size an inactive tab keeps. Tabs in a vertical strip grow in width, so the
            // active one measures 118 + 6 = 124.
            tab->setMinimumSize(118, 70);
            group.strip->addWidget(tab);
            TabStyle::setup(tab, vertical);
            // A click only reports the index; which tab looks active follows from `current`
            // through `select`.
            QObject::connect(tab, &QAbstractButton::clicked, [this, i] { select(i); });
            tabs.push_back(tab);
        }
        // Marks a tab before the window is shown, so every test starts with tab 0 active and
        // grown.
        select(0);
        window.resize(700, 400);
        window.show();
    }
    // Marks all tabs on each call, not just the two that change, so `mark` has to give the same
    // result when repeated with the same state.
    void select(int index) {
        current = index;
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
            TabStyle::mark(tabs[i], i == current);
    }

    // Set before `SetUp` runs, which passes it to both the group and each tab; the two must agree
    // on the direction.
    bool vertical = true;
    QWidget window;
    TabStyle::Group group;
    // The widgets belong to `window` through its layout; these are plain pointers for access.
    std::vector<KitButton*> tabs;
    // No tab is current until the first `select`.
    int current = -1;
};

TEST_F(TabStrip, PressingTheActiveTabKeepsItActiveAndGrown) {
    // A click on a checkable button normally flips it, which would uncheck the active tab. The
    // clicked handler calls `select(0)`, and that marks the tab checked again.
    kit_test::click(tabs[0]);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(tabs[0]->isChecked());
    EXPECT_EQ(tabs[0]->minimumSize(), QSize(124, 70));
}

TEST_F(TabStrip, ActiveTabGrowsOnceAndShrinksBackWhenAnotherIsMarked) {
    kit_test::click(tabs[2]);
    EXPECT_EQ(current, 2);
    // With the click this marks tab 2 four times as active. Growing on every mark would give 118 +
    // 4 * 6 = 142 instead of 124.
    for (int i = 0; i < 3; ++i) select(2);
    EXPECT_EQ(tabs[2]->minimumSize(), QSize(124, 70));
    // Tab 0 was grown in `SetUp`, so this shows that losing the mark takes the extra 6 away again.
    EXPECT_EQ(tabs[0]->minimumSize(), QSize(118, 70));
    EXPECT_FALSE(tabs[0]->isChecked());
}

TEST_F(TabStrip, MarkingRaisesNoPressSignals) {
    int signals_seen = 0;
    QObject::connect(tabs[1], &QAbstractButton::toggled, [&] { ++signals_seen; });
    QObject::connect(tabs[1], &QAbstractButton::clicked, [&] { ++signals_seen; });
    QObject::connect(tabs[1], &QAbstractButton::pressed, [&] { ++signals_seen; });
    // A plain `setChecked` would emit toggled here, as tab 1 starts unchecked. A clicked signal
    // would also call `select` again from inside its own loop.
    TabStyle::mark(tabs[1], true);
    EXPECT_TRUE(tabs[1]->isChecked());
    EXPECT_EQ(signals_seen, 0);
}

TEST_F(TabStrip, VerticalTabsGrowTowardTheBody) {
    QApplication::processEvents();
    select(1);
    // The mark changes the minimum size only; the layout has to run again before the geometry
    // shows it.
    window.layout()->activate();
    QApplication::processEvents();
    // Right-aligned in the strip: the active tab's extra width lies on the body's side.
    EXPECT_EQ(tabs[1]->geometry().right(), tabs[0]->geometry().right());
    EXPECT_EQ(tabs[1]->width(), tabs[0]->width() + TabStyle::ACTIVE_GROW);
}

TEST(TabStyleTest, LooksFollowTheState) {
    KitButton tab("x");
    TabStyle::setup(&tab, false);
    // A reference into the button's own look, so it is valid only while `tab` lives.
    const ButtonLook& look = tab.look();
    const RgbColor hover = look.hover.color;
    EXPECT_NEAR(hover.r, 0.5, 1e-9);
    EXPECT_NEAR(hover.g, 0.5, 1e-9);
    EXPECT_NEAR(hover.b, 0.5, 1e-9);
    EXPECT_NEAR(hover.a, 0.135, 1e-9);
    // A horizontal tab is rounded on top and carries its accent on the top edge.
    EXPECT_EQ(look.idle.radii, (std::array<double, 4>{12.0, 12.0, 0.0, 0.0}));
    EXPECT_EQ(look.pressed.accent_edge, BoxStyle::Edge::TOP);
    EXPECT_EQ(look.pressed.accent_color, UiColors::YELLOW);
    EXPECT_EQ(look.text_idle, UiColors::HINT);
    EXPECT_EQ(look.text_pressed, UiColors::WHITE);
    EXPECT_EQ(look.idle.margins, QMargins(14, 8, 14, 8));
    EXPECT_EQ(tab.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(tab.isCheckable());

    KitButton side("y");
    TabStyle::setup(&side, true);
    // The radii run clockwise from the top left, so here the two left corners are rounded and the
    // right side, toward the body, stays square.
    EXPECT_EQ(side.look().idle.radii, (std::array<double, 4>{12.0, 0.0, 0.0, 12.0}));
    EXPECT_EQ(side.look().pressed.accent_edge, BoxStyle::Edge::LEFT);
}

TEST(TabStyleTest, BodyIsSquareWhereTheFirstTabJoins) {
    const BoxStyle body = TabStyle::body_style(7);
    // Only the top left corner is square: the first tab meets the body there whether the strip
    // lies to the left or above.
    EXPECT_EQ(body.radii, (std::array<double, 4>{0.0, 12.0, 12.0, 12.0}));
    EXPECT_EQ(body.margins, QMargins(7, 7, 7, 7));
    EXPECT_EQ(body.color, TabStyle::ACTIVE);
}

TEST(TabStyleTest, HorizontalGroupPutsTheStripAboveTheBody) {
    QWidget window;
    auto* root = new QVBoxLayout(&window);
    const TabStyle::Group g = TabStyle::group(root, false, 10);
    auto* tab = new KitButton("a");
    tab->setMinimumSize(100, 40);
    g.strip->addWidget(tab);
    TabStyle::setup(tab, false);
    TabStyle::mark(tab, true);
    auto* content = new QLabel("page");
    g.page->addWidget(content);
    window.resize(500, 300);
    window.show();
    // Positions are meaningful only after the layout has run.
    QApplication::processEvents();
    EXPECT_EQ(g.outer->direction(), QBoxLayout::TopToBottom);
    // A horizontal tab grows in height, 40 + 6, and keeps its width.
    EXPECT_EQ(tab->minimumSize(), QSize(100, 46));
    // Both positions are mapped to the window, because each widget's own coordinates are relative
    // to its parent.
    EXPECT_LT(tab->mapTo(&window, QPoint(0, 0)).y(), content->mapTo(&window, QPoint(0, 0)).y());
}

}  // namespace
