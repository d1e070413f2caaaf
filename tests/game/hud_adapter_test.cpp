// The controller's view of the real HUD: a question it asks runs its action
// only on Yes, and dies with the controller; the rename layer hands the new
// name back through the HUD's command signal.
#include "game/hud_adapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "game/support/game_fixture.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/kit_button.h"

namespace {

class HudAdapterTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Hud::Options options;
        options.clock = &clock;
        real_hud = std::make_unique<Hud>(*state, std::move(options));
        real_hud->resize(1280, 720);
        adapter = std::make_unique<HudAdapter>(*real_hud, *state);
    }
    // The adapter was built on *real_hud and *state, and the HUD on *state, so they go in reverse
    // order, before the base fixture takes the game down.
    void TearDown() override {
        adapter.reset();
        real_hud.reset();
        GameFixture::TearDown();
    }
    KitButton* button(const char* name) const { return real_hud->findChild<KitButton*>(name); }

    FrameClock clock;
    std::unique_ptr<Hud> real_hud;
    std::unique_ptr<HudAdapter> adapter;
};

TEST_F(HudAdapterTest, YesRunsTheActionOnceAndCloses) {
    int runs = 0;
    adapter->show_confirm("sure?", [&] { ++runs; });
    EXPECT_TRUE(real_hud->is_confirm_shown());
    button("ConfirmYesButton")->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(real_hud->is_confirm_shown());
    // The confirm layer is hidden by now, but QAbstractButton::click() works on a hidden button
    // too. The click therefore tests that the action itself was dropped, not merely that the
    // player can't reach the button.
    button("ConfirmYesButton")->click();
    EXPECT_EQ(runs, 1) << "an answered question is gone";

    adapter->show_confirm("again?", [&] { ++runs; });
    button("ConfirmCancelButton")->click();
    EXPECT_FALSE(real_hud->is_confirm_shown());
    button("ConfirmYesButton")->click();
    EXPECT_EQ(runs, 1) << "cancel forgets the action";
}

TEST_F(HudAdapterTest, AQuestionGoesWithTheControllerThatAskedIt) {
    int runs = 0;
    adapter->show_confirm("load?", [&] { ++runs; });
    // Only the adapter goes and the HUD lives on. TearDown resets the same pointer again, which
    // does nothing on an empty unique_ptr.
    adapter.reset();
    EXPECT_FALSE(real_hud->is_confirm_shown());
    button("ConfirmYesButton")->click();
    EXPECT_EQ(runs, 0);
}

TEST_F(HudAdapterTest, OkAndEnterRaiseTheRename) {
    std::vector<std::string> names;
    Connection c = real_hud->rename_line_requested.connect(
        [&](TransitLine*, const std::string& name) { names.push_back(name); });
    auto* line = reinterpret_cast<TransitLine*>(0x10);  // only passed through, never read
    auto* edit = real_hud->findChild<QLineEdit*>("RenameEdit");

    real_hud->open_rename(line, "Line 1");
    EXPECT_EQ(edit->text(), "Line 1");
    edit->setText("  Harbour  ");
    button("RenameOkButton")->click();

    real_hud->open_rename(line, "Harbour");
    edit->setText("Hills");
    // sendEvent delivers before it returns and doesn't take ownership, so the event can live on
    // the stack and the name has arrived before the next open_rename.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);

    real_hud->open_rename(line, "Hills");
    edit->setText("   ");
    button("RenameOkButton")->click();
    real_hud->open_rename(line, "Hills");
    button("RenameCancelButton")->click();

    // Four openings give two names: "  Harbour  " arrives trimmed and Enter counts as OK, while a
    // name of blanks and a cancel raise no signal.
    EXPECT_EQ(names, (std::vector<std::string>{"Harbour", "Hills"}));
}

}  // namespace
