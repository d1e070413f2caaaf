// The HUD frame: its named nodes and how they sit on a desktop and a phone
// screen, the map input passing through the full-screen layers, the top-bar
// figures following the game state, month ends and bankruptcy.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

#include "core/balance.h"
#include "core/daily_rhythm.h"
#include "core/month_record.h"
#include "platform/translation.h"
#include "support/hud_test_support.h"
#include "ui/hud/hud_look.h"
#include "ui/hud/menu_dock.h"
#include "ui/hud/status_dock.h"
#include "ui/hud/toast_panel.h"
#include "ui/kit/ui_colors.h"

namespace {

using hud_test::HudFixture;

QColor qc(RgbColor c) { return to_qcolor(c); }

// Each test calls make_hud() itself instead of finding a HUD ready, so it can choose the language
// before the texts are made.
class HudFrameTest : public HudFixture {};

// Every node the rest of the game finds by name.
TEST_F(HudFrameTest, TheLayoutProvidesEveryNamedNode) {
    make_hud();
    // The names are plain strings, so the compiler does not notice a renamed node; this list does.
    // A node that other code looks up by name belongs here too.
    for (const char* name : {"Root",
                             "MapInput",
                             "InfoPanel",
                             "InfoTitle",
                             "InfoBody",
                             "InfoScroll",
                             "InfoActions",
                             "CloseButton",
                             "InfoHelpButton",
                             "ConfirmLayer",
                             "ConfirmLabel",
                             "ConfirmYesButton",
                             "ConfirmCancelButton",
                             "RenameLayer",
                             "RenameEdit",
                             "RenameOkButton",
                             "RenameCancelButton",
                             "MenuButton",
                             "ClockLabel",
                             "RushLabel",
                             "PauseButton",
                             "Speed1Button",
                             "Speed2Button",
                             "Speed4Button",
                             "MoneyButton",
                             "SatisfactionButton",
                             "SatisfactionLabel",
                             "WalletButton",
                             "GoldLabel",
                             "DiamondLabel",
                             "ShopButton",
                             "ShopLayer",
                             "MissionButton",
                             "MissionResultLayer",
                             "GameMenuLayer",
                             "GameMenu",
                             "GameOverLayer",
                             "GameOverText",
                             "NewGameButton",
                             "Toast",
                             "ToastLabel",
                             "TestBuildButton",
                             "LogButton",
                             "InputLog",
                             "HelpButton",
                             "StatusDock",
                             "MenuDock",
                             "MapButtons",
                             "HelpLayer",
                             "TopLayer"}) {
        EXPECT_NE(hud->node(name), nullptr) << name;
    }
    // The parents matter as well as the names: a child is drawn within and above its parent, so a
    // node moved elsewhere would change what covers what.
    QWidget* root = node("Root");
    EXPECT_EQ(node("InfoPanel")->parentWidget(), root);
    EXPECT_EQ(node("ShopLayer")->parentWidget(), root);
    // The button sits in a container of its own inside the bar, hence the two steps up.
    EXPECT_EQ(node("MenuButton")->parentWidget()->parentWidget(), node("TopBar"));
    EXPECT_EQ(node("TopBar")->parentWidget(), root);
    // The confirmation and the toasts cover help and popups.
    EXPECT_EQ(node("Toast")->parentWidget(), node("TopLayer"));
    EXPECT_EQ(node("ConfirmLayer")->parentWidget(), node("TopLayer"));
}

// The name becomes part of both the test's name and the picture's name, so it may hold only
// letters, digits and underscores.
struct ScreenCase {
    const char* name;
    QSize size;
};

class HudScreenTest : public HudFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Nothing of the bar, the docks or the help button leaves the screen or lies
// on top of another of them, on a wide and on a tall screen.
TEST_P(HudScreenTest, TheFrameFitsTheScreen) {
    const ScreenCase& screen = GetParam();
    use_english();
    make_hud(screen.size);
    add_map_stand_in();
    // Long figures make the bar as wide as it is likely to get. Assigning the money tells nobody,
    // so the signal is emitted by hand.
    state->money = 12'345'678;
    state->money_changed.emit(state->money);
    state->add_gold(123'456);
    hud->show_toast("Line 4 opened");
    // The new texts change the layout, and Qt may put that off; the events are handled before
    // anything is drawn or measured.
    QApplication::processEvents();
    grab(std::string("hud_frame_") + screen.name);

    const QRect area = hud->rect();
    std::vector<QWidget*> parts = {node("TopBarLeft"), node("TopBarRight"), node("HelpButton"),
                                   node("StatusDock")};
    // The dock itself covers the whole screen and would overlap everything, so its four main
    // buttons are measured instead.
    for (auto* b : {"build", "rules", "info", "money"})
        parts.push_back(hud->menu_dock()->main_button(b));
    std::vector<QRect> rects;
    for (QWidget* part : parts) {
        ASSERT_NE(part, nullptr);
        // The parts have different parents, so their own positions cannot be compared. All are
        // mapped to the HUD first.
        const QRect r(part->mapTo(hud.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(area.contains(r)) << part->objectName().toStdString() << " leaves the screen";
        // Each part is compared with those before it, so every pair is met once: 8 parts give 28
        // pairs. Parts that only touch share no pixel and pass.
        for (const QRect& other : rects) {
            EXPECT_FALSE(r.intersects(other)) << part->objectName().toStdString() << " overlaps";
        }
        rects.push_back(r);
    }
    // The money button shows the whole figure.
    auto* money = button("MoneyButton");
    // Fitting the screen could also be reached by cutting the amount short, which this rules out.
    EXPECT_GE(money->width(), money->sizeHint().width());
}

// The two sizes are the same screen turned on its side, so the layout is tried with little height
// and with little width.
INSTANTIATE_TEST_SUITE_P(Screens, HudScreenTest,
                         ::testing::Values(ScreenCase{"desktop", QSize(1280, 720)},
                                           ScreenCase{"phone", QSize(720, 1280)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tap on open map reaches the map input although the menu dock, the top bar
// and the top layer cover the whole screen; a tap on a dock button does not.
TEST_F(HudFrameTest, MapTapsPassThroughTheFullScreenLayers) {
    make_hud();
    int presses = 0;
    Connection link = hud->map_input.connect([&](const PointerEvent& e) {
        // Only presses are counted, since the release of each tap is reported through the same
        // signal.
        if (e.kind == PointerKind::PRESS) ++presses;
    });
    hud->show_toast("covering the top");
    ASSERT_NE(hud->windowHandle(), nullptr);
    kit_test::WindowPointer finger(hud.get());
    // At these points nothing but full-screen layers and empty space lies over the map, so each
    // tap must add one press.
    for (QPoint at : {QPoint(640, 400), QPoint(640, 40), QPoint(600, 150)}) {
        finger.press(hud.get(), at);
        finger.release();
    }
    EXPECT_EQ(presses, 3);
    finger.press(hud->menu_dock()->main_button("build"), QPoint(10, 10));
    finger.release();
    // The count stays at 3 because the button took the press. The open dock shows that the tap
    // arrived there and was not simply lost.
    EXPECT_EQ(presses, 3);
    EXPECT_TRUE(hud->menu_dock()->is_open());
}

TEST_F(HudFrameTest, AHostedMapViewKeepsItsEventsAndTheHudReportsThem) {
    make_hud();
    // Accepting the press keeps Qt from passing it on to the parent, so the HUD has to learn of it
    // in another way than by receiving it itself.
    struct View : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent* e) override {
            ++presses;
            e->accept();
        }
    };
    auto* view = new View;
    hud->set_map_view(view);
    int reported = 0;
    Vec2 last;
    Connection link = hud->map_input.connect([&](const PointerEvent& e) {
        if (e.kind == PointerKind::PRESS) ++reported;
        last = e.position;
    });
    kit_test::WindowPointer finger(hud.get());
    finger.press(hud.get(), QPoint(500, 400));
    finger.release();
    EXPECT_EQ(view->presses, 1);
    EXPECT_EQ(reported, 1);
    // The reported position equals the tapped one, so the map input starts at the HUD's top left
    // corner and no offset is added.
    EXPECT_DOUBLE_EQ(last.x, 500.0);
    EXPECT_DOUBLE_EQ(last.y, 400.0);
    EXPECT_EQ(view->size(), node("MapInput")->size());
}

// A press the map view ignores climbs to the input area; it still counts once.
TEST_F(HudFrameTest, APressTheMapViewIgnoresIsReportedOnce) {
    make_hud();
    // A plain QWidget does not accept mouse presses, so Qt hands the same press to the parent as
    // well. It could be counted at both stations; one is right, neither two nor none.
    hud->set_map_view(new QWidget);
    int reported = 0;
    Connection link = hud->map_input.connect([&](const PointerEvent& e) {
        if (e.kind == PointerKind::PRESS) ++reported;
    });
    kit_test::WindowPointer finger(hud.get());
    finger.press(hud.get(), QPoint(500, 400));
    finger.release();
    EXPECT_EQ(reported, 1);
}

TEST_F(HudFrameTest, SatisfactionShowsADashUntilThereIsAFigure) {
    make_hud();
    auto* label = node<QLabel>("SatisfactionLabel");
    // -1 stands for no figure yet. The field is set without a signal, so the HUD gets a short run
    // of time to pick up the change.
    state->satisfaction = -1.0;
    run(0.02);
    EXPECT_EQ(label->text(), QString("–"));
    EXPECT_EQ(HudLook::text_color(label), qc(UiColors::WHITE));
    state->satisfaction = 0.5;
    run(0.02);
    EXPECT_EQ(label->text(), QString("50%"));
    // The colour comes from the value itself; only the dash is plain white.
    EXPECT_EQ(HudLook::text_color(label), qc(UiColors::mood_color(0.5)));
}

TEST_F(HudFrameTest, MoneyIsYellowFromZeroAndRedBelow) {
    make_hud();
    auto* money = button("MoneyButton");
    // The two amounts lie on either side of the limit: -1 is already in debt, while exactly 0
    // still has the positive colour. The hover colour must agree, or the warning would vanish
    // under the pointer.
    for (auto [amount, color] : {std::pair{std::int64_t{-1}, Hud::MONEY_NEGATIVE},
                                 std::pair{std::int64_t{0}, Hud::MONEY_POSITIVE}}) {
        state->money = amount;
        state->money_changed.emit(amount);
        EXPECT_EQ(money->text().toStdString(), state->format_money(amount));
        EXPECT_EQ(qc(money->look().text_idle), qc(color)) << amount;
        EXPECT_EQ(qc(money->look().text_hover), qc(color)) << amount;
    }
}

// At speed 4 a frame covers several game minutes, yet the clock still
// changes only when a new ten-minute step begins.
TEST_F(HudFrameTest, TheClockMovesInTenMinuteSteps) {
    make_hud();
    auto* clock = node<QLabel>("ClockLabel");
    state->set_time_scale(4.0);
    int changes = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const QString before = clock->text();
        // The cast drops the fraction, which numbers the ten-minute steps: 1239.9 minutes is step
        // 123 and 1240 is step 124.
        const auto step_before = static_cast<std::int64_t>(state->game_minutes / 10.0);
        state->advance_time(1.0 / 60.0);
        const auto step_after = static_cast<std::int64_t>(state->game_minutes / 10.0);
        // Holds in both directions: a new step must change the text, and without one it must stay
        // the same.
        EXPECT_EQ(clock->text() != before, step_after != step_before) << state->game_minutes;
        EXPECT_EQ(clock->text().toStdString(), state->format_clock());
        EXPECT_TRUE(clock->text().endsWith("0"));
        changes += clock->text() != before;
    }
    // Without a single change in the 200 frames the comparisons above would prove little.
    EXPECT_GT(changes, 0);
}

TEST_F(HudFrameTest, SpeedButtonsSetTheScaleAndMirrorItWithoutReEmitting) {
    make_hud();
    const std::vector<std::pair<const char*, double>> buttons = {
        {"PauseButton", 0.0}, {"Speed1Button", 1.0}, {"Speed2Button", 2.0}, {"Speed4Button", 4.0}};
    int toggles = 0;
    for (const auto& [name, speed] : buttons) {
        // The counters are attached before the first click, to every button, so a signal from the
        // one being released counts too.
        QObject::connect(button(name), &QAbstractButton::toggled, [&toggles] { ++toggles; });
    }
    for (const auto& [name, speed] : buttons) {
        kit_test::click(button(name));
        EXPECT_DOUBLE_EQ(state->time_scale, speed) << name;
        // All four are checked after each click, so exactly one may be down.
        for (const auto& [other, other_speed] : buttons) {
            EXPECT_EQ(button(other)->isChecked(), other == name) << name << " / " << other;
        }
    }
    // Pressing the shown speed again keeps its button down.
    kit_test::click(button("Speed4Button"));
    EXPECT_TRUE(button("Speed4Button")->isChecked());
    // A scale set elsewhere moves the buttons without their own signals.
    const int before = toggles;
    state->set_time_scale(2.0);
    EXPECT_TRUE(button("Speed2Button")->isChecked());
    EXPECT_FALSE(button("Speed4Button")->isChecked());
    EXPECT_EQ(toggles, before);
}

TEST_F(HudFrameTest, TheThirdNegativeMonthWarnsWithNoneLeftAndEndsTheGame) {
    use_english();
    make_hud();
    add_map_stand_in();
    auto* toast = node<QLabel>("ToastLabel");
    auto record = std::make_shared<MonthRecord>(2027, 3);
    record->add_expense("wages", 5000);
    // The month is reported by hand, so the count of negative months has to be set by hand as
    // well. With three of them the warning names 0 months left.
    state->negative_months = 3;
    state->month_ended.emit(record);
    const std::string first =
        trf("MSG_MONTH_RESULT", state->month_name(3), state->format_signed_money(record->result()));
    EXPECT_EQ(toast->text().toStdString(), first + "\n" + trf("FIN_BANKRUPTCY_WARNING", 0));
    // Both are needed: the signal brings up the game-over layer, and the flag is what the next
    // month end goes by.
    state->is_bankrupt = true;
    state->bankrupt.emit();
    EXPECT_FALSE(node("GameOverLayer")->isHidden());
    EXPECT_EQ(text_of("GameOverText").toStdString(),
              trf("GAME_OVER_TEXT", Balance::BANKRUPTCY_MONTHS));
    grab("hud_game_over");
    // The month after bankruptcy carries no warning line.
    state->month_ended.emit(record);
    EXPECT_EQ(toast->text().toStdString(), first);
    int leaving = 0;
    Connection link = hud->main_menu_pressed.connect([&] { ++leaving; });
    // The button of the game-over layer does not start a game itself; it reports the wish to go to
    // the main menu.
    kit_test::click(button("NewGameButton"));
    EXPECT_EQ(leaving, 1);
}

TEST_F(HudFrameTest, AProfitableMonthIsASingleLineToast) {
    make_hud();
    auto record = std::make_shared<MonthRecord>(2027, 5);
    record->add_income("tickets", 1200);
    // With no negative month there is no second line, and the toast is not marked as important.
    state->negative_months = 0;
    state->month_ended.emit(record);
    EXPECT_EQ(text_of("ToastLabel").toStdString(),
              trf("MSG_MONTH_RESULT", state->month_name(5),
                  state->format_signed_money(record->result())));
    EXPECT_FALSE(node<ToastPanel>("Toast")->is_important());
}

// The game state outlives the HUD: a HUD gone before it must not be reached.
TEST_F(HudFrameTest, AHudDestroyedBeforeTheGameStateIsNoLongerCalled) {
    make_hud();
    const std::size_t listeners = state->money_changed.listener_count();
    hud.reset();
    // One listener fewer means that the HUD had a single connection to this signal and gave it up
    // when it was destroyed.
    EXPECT_EQ(state->money_changed.listener_count(), listeners - 1);
    // A connection left on any of these signals would call into the destroyed HUD. Getting past
    // them all is the check, so a signal the HUD starts to listen to belongs here too.
    state->money_changed.emit(100);
    state->premium_changed.emit();
    state->time_changed.emit(1.0);
    state->time_scale_changed.emit(2.0);
    state->month_ended.emit(std::make_shared<MonthRecord>(2027, 1));
    state->bankrupt.emit();
    SUCCEED();
}

TEST_F(HudFrameTest, RushHourMarkFollowsTheClock) {
    make_hud();
    auto* rush = node("RushLabel");
    bool seen_rush = false, seen_calm = false;
    // 144 steps of 10/24 second make 60 seconds of play, with the mark compared after each small
    // step so that both its appearing and its vanishing are seen.
    for (int step = 0; step < 24 * 6; ++step) {
        state->advance_time(10.0 / 24.0);
        const bool rush_now = DailyRhythm::is_rush_hour(state->game_minutes);
        EXPECT_EQ(!rush->isHidden(), rush_now) << state->game_minutes;
        (rush_now ? seen_rush : seen_calm) = true;
    }
    // The comparison in the loop would also hold if the hour never changed its kind, so both kinds
    // must have occurred.
    EXPECT_TRUE(seen_rush && seen_calm);
}

}  // namespace
