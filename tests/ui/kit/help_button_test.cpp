// Help buttons reach the HUD only through the router; without a member a
// press does nothing.
#include "ui/kit/help_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/translation.h"
#include "support/kit_test_support.h"
#include "support/scoped_language.h"
#include "ui/kit/help_router.h"

namespace {

class HelpButtonTest : public ::testing::Test {
protected:
    // Membership is global and would leak into the next test. It runs after tests that never
    // joined too, so leaving without being a member has to be harmless.
    void TearDown() override { HelpRouter::leave(&hud); }
    void join() {
        HelpRouter::join(&hud, [this](const std::string& topic) { opened.push_back(topic); });
    }
    void press(HelpButton* button) { kit_test::click(button); }

    // Serves only as the member's identity for join and leave; what a press asks for is collected
    // in opened.
    QObject hud;
    std::vector<std::string> opened;
};

TEST_F(HelpButtonTest, WithoutAHudAPressDoesNothing) {
    // The button is made without a parent, so the test owns it and must delete it.
    std::unique_ptr<HelpButton> button(HelpButton::make("money.bank"));
    button->show();
    press(button.get());
    EXPECT_FALSE(HelpRouter::has_member());
    EXPECT_TRUE(opened.empty());
}

TEST_F(HelpButtonTest, PressOpensTheAnchorsTopic) {
    join();
    std::unique_ptr<HelpButton> button(HelpButton::make("money.bank"));
    button->show();
    press(button.get());
    // Changed after the button was made: the anchor is read at the moment of the press, so the
    // second press opens the new topic.
    button->anchor = "news";
    press(button.get());
    EXPECT_EQ(opened, (std::vector<std::string>{"money.bank", "news"}));
}

TEST_F(HelpButtonTest, ProviderIsAskedAtEachPressAndWinsOverTheAnchor) {
    join();
    std::string tab = "drivers";
    int asked = 0;
    // The provider captures by reference, so changing tab between the presses changes the answer.
    // One call per press, two in all, shows that the topic is neither stored nor asked for early.
    std::unique_ptr<HelpButton> button(HelpButton::make([&] {
        ++asked;
        return "staff." + tab;
    }));
    button->anchor = "ignored";
    button->show();
    press(button.get());
    tab = "market";
    press(button.get());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened, (std::vector<std::string>{"staff.drivers", "staff.market"}));
}

TEST_F(HelpButtonTest, AGoneHudIsNoLongerAsked) {
    {
        // Destroyed at the end of the block without calling leave(). The router has to notice this
        // itself, or the later press would still reach the callback.
        QObject short_lived;
        HelpRouter::join(&short_lived, [this](const std::string& t) { opened.push_back(t); });
        EXPECT_TRUE(HelpRouter::has_member());
    }
    std::unique_ptr<HelpButton> button(HelpButton::make("build"));
    button->show();
    press(button.get());
    EXPECT_TRUE(opened.empty());
    // The return value tells the caller that nobody was there to open the topic.
    EXPECT_FALSE(HelpRouter::open_help("build"));
}

TEST_F(HelpButtonTest, MadeWithItsSizeTooltipAndNoFocus) {
    const test_support::ScopedLanguage language;
    // Set before the button is made, so that the tooltip text exists when make() needs it.
    language.set("HELP_TITLE", "Help");
    std::unique_ptr<HelpButton> button(HelpButton::make("", QSize(60, 52)));
    EXPECT_EQ(button->minimumSize(), QSize(60, 52));
    EXPECT_EQ(button->toolTip(), "Help");
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The icon has an upper limit of its own and does not simply grow with the button.
    EXPECT_LE(button->iconSize().width(), HelpButton::MAX_ICON_WIDTH);
    EXPECT_EQ(button->current_anchor(), "");
}

}  // namespace
