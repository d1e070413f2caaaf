// From the main menu into a free game: the map runs, the top bar follows the
// clock, and every button of the HUD opens the window it names; the views
// that pause the game give it back its speed when they close.
#include <QLabel>
#include <QWheelEvent>
#include <algorithm>

#include "support/e2e_fixture.h"

namespace {

using e2e::GameWindowFixture;

// Drives the whole window by widget names and caption keys, then checks the result twice over: in
// the game state and in what the widgets show. The two text readers give an empty string when
// their widget is not shown, so a missing label fails a comparison and the test runs on. The first
// two tests walk the main menu themselves, while the others enter the game through
// start_free_play. Frames pass in play(), so a check placed straight after a click or a state
// change, with no play() between, demands that the effect is immediate.
class PlayTest : public GameWindowFixture {
protected:
    QString label(const char* name) const {
        auto* l = shown<QLabel>(name);
        return l ? l->text() : QString();
    }
    QString money_text() const {
        auto* b = shown<KitButton>("MoneyButton");
        return b ? b->text() : QString();
    }
};

TEST_F(PlayTest, TheWindowOpensOnTheMainMenu) {
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(menu()->page(), "main");
    EXPECT_NE(button_reading("MENU_FREE_PLAY"), nullptr);
    EXPECT_NE(button_reading("MENU_CAMPAIGN"), nullptr);
    EXPECT_EQ(button_reading("MENU_CONTINUE"), nullptr) << "no autosave yet";
}

TEST_F(PlayTest, FreePlayRunsTheCityAndTheTopBarFollows) {
    click_text("MENU_FREE_PLAY");
    click_text("DIFFICULTY_HARD");
    click_text("MENU_START");
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(menu(), nullptr) << "the menu goes with the switch";
    // Entry 2 of the table must stay the one the hard difficulty picks, or this compares the wrong
    // starting sum.
    EXPECT_EQ(state->money, Balance::DIFFICULTIES[2].start_money);
    EXPECT_EQ(money_text().toStdString(), state->format_money(state->money));
    ASSERT_TRUE(scene()->map() != nullptr);
    EXPECT_TRUE(scene()->map()->isVisibleTo(window.get()));

    const QString clock_before = label("ClockLabel");
    const double minutes_before = state->game_minutes;
    click_name("Speed4Button");
    play(2.0);
    // At 24 game minutes per second (a 1440-minute day in 60 s), two seconds at speed 4 make 2 * 4
    // * 24 = 192 minutes, give or take one.
    EXPECT_NEAR(state->game_minutes - minutes_before, 2.0 * 4.0 * Balance::GAME_MINUTES_PER_SECOND,
                1.0);
    EXPECT_NE(label("ClockLabel"), clock_before);
    EXPECT_EQ(label("ClockLabel").toStdString(), state->format_clock());
    EXPECT_GT(game().traffic().vehicle_count(), 0u) << "cars drive";

    // Money the company spends shows at once.
    state->spend(12345, "other");
    // No play() stands between the spending and this check, so the button's text has to follow the
    // state without waiting for a frame.
    EXPECT_EQ(money_text().toStdString(), state->format_money(state->money));
}

TEST_F(PlayTest, EveryButtonOpensItsWindow) {
    start_free_play();
    struct Case {
        std::vector<QString> presses;  // in order
        QString window;
    };
    // A single press opens a window directly; a pair opens a group first and then picks its entry.
    // Several windows appear more than once because each way in has to work: the finance window
    // has three, the staff window three.
    const Case cases[] = {
        {{"MoneyButton"}, "FinancePanel"},      {{"SatisfactionButton"}, "SatisfactionPanel"},
        {{"WalletButton"}, "ExchangePanel"},    {{"StaffChip_drivers"}, "StaffPanel"},
        {{"NewsButton"}, "NewsPanel"},          {{"money", "loan"}, "LoanPanel"},
        {{"money", "finance"}, "FinancePanel"}, {{"rules", "hr"}, "StaffPanel"},
        {{"rules", "ticket"}, "TicketPanel"},   {{"rules", "maintenance"}, "MaintenancePanel"},
        {{"info", "info_wages"}, "StaffPanel"}, {{"info", "info_economy"}, "FinancePanel"},
    };
    for (const Case& c : cases) {
        for (const QString& press : c.presses) click_name(press);
        // This is an expectation and not an assertion, so one window that fails to open does not
        // hide the cases after it.
        EXPECT_TRUE(is_shown(c.window)) << c.window.toStdString();
        // Every window closes by its own close button.
        if (!is_shown(c.window)) continue;
        close_shown(c.window);
        EXPECT_FALSE(is_shown(c.window)) << c.window.toStdString();
    }
}

TEST_F(PlayTest, WindowsOpenOneAnother) {
    start_free_play();
    click_name("MoneyButton");
    click_name("all_months");
    EXPECT_TRUE(is_shown("MonthsPanel"));
    EXPECT_TRUE(is_shown("FinancePanel")) << "the months open over the finance window";

    close_shown("MonthsPanel");
    close_shown("FinancePanel");

    click_name("WalletButton");
    click_text("EXCHANGE_TO_SHOP");
    EXPECT_TRUE(is_shown("ShopLayer"));
    EXPECT_FALSE(is_shown("ExchangePanel")) << "the shop closes the windows";
}

TEST_F(PlayTest, PausingViewsGiveTheSpeedBack) {
    start_free_play();
    // Speed 2 is chosen because it differs from both 0 and 1: a view that put back a default of 1
    // would fail the checks below.
    click_name("Speed2Button");
    ASSERT_EQ(state->time_scale, 2.0);

    click_name("MenuButton");
    EXPECT_TRUE(is_shown("GameMenuLayer"));
    EXPECT_EQ(state->time_scale, 0.0);
    const double minutes = state->game_minutes;
    play(0.5);
    // Exact equality holds here because a time scale of 0 must add nothing at all to the clock.
    EXPECT_EQ(state->game_minutes, minutes) << "the game stands still under the menu";
    click_name("GameMenuContinue");
    EXPECT_FALSE(is_shown("GameMenuLayer"));
    EXPECT_EQ(state->time_scale, 2.0);

    click_name("HelpButton");
    EXPECT_TRUE(is_shown("HelpLayer"));
    EXPECT_EQ(state->time_scale, 0.0);
    close_shown("HelpWindow");
    EXPECT_FALSE(is_shown("HelpLayer"));
    EXPECT_EQ(state->time_scale, 2.0);

    // A plain window does not pause.
    click_name("MoneyButton");
    EXPECT_EQ(state->time_scale, 2.0);
}

TEST_F(PlayTest, EscapeClosesWhatIsOnTopThenOpensTheGameMenu) {
    start_free_play();
    click_name("MoneyButton");
    click_name("all_months");
    ASSERT_TRUE(is_shown("MonthsPanel"));
    press_key(Qt::Key_Escape);
    EXPECT_FALSE(is_shown("MonthsPanel"));
    EXPECT_TRUE(is_shown("FinancePanel")) << "one key, one window";
    EXPECT_FALSE(is_shown("GameMenuLayer"));
    press_key(Qt::Key_Escape);
    EXPECT_FALSE(is_shown("FinancePanel"));
    EXPECT_FALSE(is_shown("GameMenuLayer"));
    press_key(Qt::Key_Escape);
    EXPECT_TRUE(is_shown("GameMenuLayer")) << "with nothing open, Escape is the back button";
    press_key(Qt::Key_Escape);
    EXPECT_FALSE(is_shown("GameMenuLayer"));

    // The system back button keeps its own meaning: the game menu at once.
    click_name("MoneyButton");
    // Unlike Escape, which takes one window per press, a single press here both closes the finance
    // window and opens the menu.
    press_key(Qt::Key_Back);
    EXPECT_TRUE(is_shown("GameMenuLayer"));
    EXPECT_FALSE(is_shown("FinancePanel"));
}

TEST_F(PlayTest, DraggingPansAndTheWheelZoomsTheMap) {
    start_free_play();
    QWidget* map = scene()->map();
    const Vec2 before = game().camera().position();
    const QPoint start = map->mapTo(window.get(), QPoint(640, 400));
    // The events below go straight to the map widget, so this lookup is what shows that a real
    // pointer would reach it.
    QWidget* target = window->childAt(start);
    ASSERT_EQ(target, map) << "the map is what lies under the middle of the screen";
    // As in Qt's own events, button is the one that changed and held are those still down: a move
    // changes none, and a release leaves none held.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), map->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(map, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(640, 400), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(600, 380), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(540, 350), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(540, 350), Qt::LeftButton, Qt::NoButton);
    const double zoom = game().camera().zoom();
    // The pointer went 100 pixels left and 50 up, so the camera goes right and down. Dividing by
    // the zoom turns pixels into world units: at zoom 2 that is 50 and 25.
    EXPECT_NEAR(game().camera().position().x, before.x + 100.0 / zoom, 1.0);
    EXPECT_NEAR(game().camera().position().y, before.y + 50.0 / zoom, 1.0);

    // Qt counts wheel turns in eighths of a degree, so 120 is one ordinary 15-degree notch; the
    // loop below sends the same notch the other way.
    QWheelEvent wheel(QPointF(640, 360), map->mapToGlobal(QPointF(640, 360)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    EXPECT_GT(game().camera().zoom(), zoom);

    // Zoomed far out, the map draws stop markers larger, up to twice their size.
    for (int i = 0; i < 12; ++i) {
        QWheelEvent out(QPointF(640, 360), map->mapToGlobal(QPointF(640, 360)), QPoint(),
                        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &out);
    }
    play(0.1);
    // At zoom 0.8 this gives 1.25. At zoom 1 or closer it stays at 1, so the next check makes sure
    // the view really went far enough out for the scaling to be tested.
    const double expected = std::clamp(1.0 / game().camera().zoom(), 1.0, Game::MAX_MARKER_SCALE);
    EXPECT_GT(expected, 1.0);
    EXPECT_DOUBLE_EQ(scene()->map()->marker_scale(), expected);
}

}  // namespace
