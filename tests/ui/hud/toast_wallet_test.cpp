// Toasts (one at a time, real time, the important colour) and the wallet's
// compact counts following the game state.
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/translation.h"
#include "support/hud_test_support.h"
#include "support/scoped_language.h"
#include "ui/hud/hud_look.h"
#include "ui/hud/toast_panel.h"
#include "ui/hud/wallet.h"

namespace {

using hud_test::HudFixture;

// Steps the HUD's frame clock by hand to see how long a toast stays, fades and gives way to the
// next, then checks the wallet's labels and width against the game state. Toast time passes only
// through run(), so a test can stop at a chosen point of the fade. Text and colour are read back
// from the toast's own label.
class ToastTest : public HudFixture {
protected:
    ToastPanel* toast() const { return node<ToastPanel>("Toast"); }
    QColor label_color() const { return HudLook::text_color(toast()->label()); }
};

// Both times are in seconds from the moment the toast is shown; the fade lies between them, from
// 2.5 to 2.9 for a normal toast.
struct ToastTiming {
    bool important;
    double shown_until;  // still fully visible just before
    double gone_after;
};

class ToastTimingTest : public ToastTest, public ::testing::WithParamInterface<ToastTiming> {};

TEST_P(ToastTimingTest, StaysItsTimeThenFadesEvenWhilePaused) {
    const ToastTiming& t = GetParam();
    make_hud();
    // A time scale of zero stops game time, so only the HUD's own clock can end the toast.
    state->set_time_scale(0.0);
    hud->show_toast("Stop built", t.important);
    EXPECT_FALSE(toast()->isHidden());
    // Stops 0.05 s early, so that rounding to whole frames can't reach the fade: 2.45 s is 147
    // frames.
    run(t.shown_until - 0.05);
    EXPECT_DOUBLE_EQ(toast()->opacity(), 1.0);
    // Lands 0.2 s into the fade: 2.45 + 0.25 = 2.70, between 2.5 and 2.9.
    run(0.25);
    EXPECT_FALSE(toast()->isHidden());
    EXPECT_LT(toast()->opacity(), 1.0);
    // Runs the rest of the fade and a little more: 0.22 s rounds to 13 frames, 175 in all, or
    // about 2.917 s.
    run(t.gone_after - t.shown_until - 0.2 + 0.02);
    EXPECT_TRUE(toast()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToastTimingTest,
                         ::testing::Values(ToastTiming{false, 2.5, 2.9},
                                           ToastTiming{true, 5.0, 5.4}),
                         [](const auto& info) {
                             return std::string(info.param.important ? "important" : "normal");
                         });

TEST_F(ToastTest, ANewToastReplacesTheOldOneAndGetsItsFullTime) {
    make_hud();
    hud->show_toast("first");
    run(1.0);
    hud->show_toast("second");
    EXPECT_EQ(toast()->label()->text(), QString("second"));
    // The first toast would be 3.4 s old by now and gone; the second is 2.4 s old, just short of
    // its fade.
    run(2.4);
    EXPECT_FALSE(toast()->isHidden());
    EXPECT_DOUBLE_EQ(toast()->opacity(), 1.0);
    run(0.6);
    EXPECT_TRUE(toast()->isHidden());
}

TEST_F(ToastTest, AnImportantToastIsOrangeAndTheNextNormalOneIsNot) {
    make_hud();
    hud->show_toast("No money", true);
    EXPECT_EQ(label_color(), to_qcolor(ToastPanel::COLOR_WARNING));
    // Shown while the orange toast is still up, so the colour has to be set anew with each toast
    // and not only when one ends.
    hud->show_toast("Saved");
    EXPECT_EQ(label_color(), to_qcolor(ToastPanel::COLOR_NORMAL));
}

TEST_F(ToastTest, ToastTextIsPlainText) {
    make_hud();
    hud->show_toast("<b>Line</b> %s");
    EXPECT_EQ(toast()->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast()->label()->text(), QString("<b>Line</b> %s"));
}

// The compact counts themselves are the language's (see the format tests); the
// wallet writes them as the table it finds does.
TEST(WalletShortNumber, WritesCountsInTheTablesLanguage) {
    {
        // The inner scope ends this guard before the Hungarian table goes in, so the two never
        // overlap.
        const test_support::ScopedLanguage english(test_support::shipped_table("en_GB"));
        EXPECT_EQ(Wallet::short_number(12'345), "12.3k");
        EXPECT_EQ(Wallet::short_number(1'234'567), "1.2M");
    }
    const test_support::ScopedLanguage hungarian(test_support::shipped_table("hu_HU"));
    EXPECT_EQ(Wallet::short_number(12'345), "12,3e");
    EXPECT_EQ(Wallet::short_number(1'234'567), "1,2M");
    // Below the shortened range the count is written in full, without a separator.
    EXPECT_EQ(Wallet::short_number(9'999), "9999");
}

class WalletTest : public HudFixture {};

TEST_F(WalletTest, TheWalletFollowsThePremiumBalanceAndGrowsWithIt) {
    make_hud();
    auto* wallet = node<Wallet>("WalletButton");
    EXPECT_GE(wallet->minimumWidth(), Wallet::MIN_WIDTH);
    const int narrow = wallet->minimumWidth();
    state->add_gold(1'234'567);
    state->add_diamonds(12'345);
    EXPECT_EQ(text_of("GoldLabel").toStdString(), Hud::short_number(state->gold()));
    EXPECT_EQ(text_of("DiamondLabel").toStdString(), Hud::short_number(state->diamonds()));
    EXPECT_GT(wallet->minimumWidth(), narrow);
    // The minimum width has to cover the row of counts and its padding, or longer counts would be
    // cut off.
    EXPECT_GE(wallet->minimumWidth(),
              node("GoldLabel")->parentWidget()->minimumSizeHint().width() + Wallet::ROW_PADDING);
}

}  // namespace
