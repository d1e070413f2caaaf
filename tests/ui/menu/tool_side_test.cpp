/*
 * Checks how ToolSide fills a BuildPanel for each tool, and what it signals when the player
 * presses the track tool's controls. The fixture connects a recorder to each signal it watches, so
 * a press is judged by the lists and counters it leaves behind. The tests play the controller's
 * part themselves: they set the Infrastructure component, then call rebuild() or show_tool() and
 * look at the controls that come out. Many expected texts are bare translation keys, because SetUp
 * gives a text only to the few keys whose filled-in wording is checked.
 */
#include "ui/menu/tool_side.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <set>

#include "support/menu_test_support.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/tab_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/build_panel.h"

using ::testing::ElementsAre;
using namespace menu_test;
using Tool = ToolSide::Tool;

namespace {

// Each test gets a fresh fixture from gtest, so the recorders start empty and the counters at
// zero. The panel and the component are declared before side_owner and outlive it.
class ToolSideTest : public MenuFixture {
protected:
    void SetUp() override {
        // The base goes first because the next line dereferences state.
        MenuFixture::SetUp();
        side_owner = std::make_unique<ToolSide>(panel, *state);
        // A key left without a text shows as itself, even inside another text: the trolley line
        // reads "New trolley line", the tram line "New VEHICLE_TRAM line".
        Translation::current().set_text("HUD_NEW_LINE", "New %s line");
        Translation::current().set_text("VEHICLE_TROLLEY", "trolley");
        Translation::current().set_text("BUILD_CONFIRM", "Build %s");
        Translation::current().set_text("HUD_LINE_COUNT", "%d stops");
        // The doubled percent sign prints as one, so a share of 25 gives "remove for 25%".
        Translation::current().set_text("HUD_INFRA_REMOVE_HINT", "remove for %d%%");
        Translation::current().set_text("HUD_SWITCH_REMOVE_HINT", "switch out for %d%%");
        side_owner->set_infrastructure(&infra);
        // The query reads locks at the moment it is asked, so a test may fill the set after SetUp
        // as long as it does so before show_tool(). The key is copied into a std::string because
        // this set has no lookup by string_view.
        side_owner->set_lock_query(
            [this](std::string_view key) { return locks.count(std::string(key)) > 0; });
        // These connections have no receiver object and last as long as the sender does. The
        // lambdas hold this, so the ToolSide has to be gone before the fixture is; TearDown sees
        // to that.
        QObject::connect(side_owner.get(), &ToolSide::infra_tab_chosen,
                         [this](int k) { tabs.push_back(k); });
        QObject::connect(side_owner.get(), &ToolSide::track_choice_chosen,
                         [this](int c) { choices.push_back(c); });
        QObject::connect(side_owner.get(), &ToolSide::infra_demolish_chosen,
                         [this](bool d) { modes.push_back(d); });
        QObject::connect(side_owner.get(), &ToolSide::previews_dropped, [this] { ++drops; });
        QObject::connect(side_owner.get(), &ToolSide::panel_opened, [this] { ++raises; });
    }
    void TearDown() override {
        // Widgets waiting for deletion go while the ToolSide and the panel still exist. The
        // ToolSide was built on the base fixture's state, so it is destroyed before the base is
        // torn down.
        flush_deletes();
        side_owner.reset();
        MenuFixture::TearDown();
    }

    // The controls of the track tool: the tabs, then the body's buttons in
    // the order they were built.
    std::vector<KitButton*> controls() const {
        // No extra widget means no controls, so a test that takes front() must have the track tool
        // open.
        if (panel.extra() == nullptr) return {};
        std::vector<KitButton*> tabs_first;
        // Two passes over the same buttons: the first keeps those TabStyle has a valid base size
        // for, the second keeps the others. Within each group the order of buttons_of() stands.
        for (const bool tab : {true, false})
            for (KitButton* b : buttons_of(panel.extra()))
                if (TabStyle::base_size(b).isValid() == tab) tabs_first.push_back(b);
        return tabs_first;
    }
    std::vector<std::string> control_texts() const { return texts_of(controls()); }
    std::vector<std::string> notes() const {
        return panel.extra() ? label_texts(panel.extra()) : std::vector<std::string>{};
    }
    // Null means the button is not there, whether the panel has no extra widget or no button bears
    // the text. Tests use this to prove a row is absent; a test that clicks needs the button to
    // exist.
    KitButton* control(const std::string& text) const {
        return panel.extra() ? button_named(panel.extra(), text) : nullptr;
    }
    // Needs an open extra widget and an index below its number of labels. Index 0 is the layout
    // note when a single-track layout is chosen on the track tab.
    QColor note_colour(int index) const {
        return panel.extra()->findChildren<QLabel*>()[index]->palette().color(QPalette::WindowText);
    }
    // The controller's answer to a choice: it changes the component and rebuilds.
    void rebuild(Infrastructure::Kind kind) {
        side_owner->refresh_infra_controls(kind);
        // Replaced controls are deleted only when pending deletions run. Without this a test could
        // still find the old buttons beside the new ones.
        flush_deletes();
    }

    BuildPanel panel;
    Infrastructure infra;
    std::unique_ptr<ToolSide> side_owner;
    // Keys the lock query answers true for.
    std::set<std::string> locks;
    // Signal arguments in order of arrival, repeats included.
    std::vector<int> tabs, choices;
    // True stands for remove mode, false for build mode.
    std::vector<bool> modes;
    int drops = 0, raises = 0;
};

// One row of expectations for show_tool(tool, kind). What kind counts depends on the tool: an
// Infrastructure kind for BUILD_INFRA, a vehicle kind for stops, depots and lines. An empty hint
// means that the hint label must be hidden.
struct ToolCase {
    const char* name;
    Tool tool;
    int kind;
    const char* icon;
    const char* title;
    const char* hint;
    const char* topic;
    const char* confirm;
    bool confirm_enabled;
};

class ToolPanelTest : public ToolSideTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolPanelTest, EachToolOpensThePanelWithItsOwnHeader) {
    const ToolCase& c = GetParam();
    side_owner->show_tool(c.tool, c.kind);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.icon_name(), c.icon);
    EXPECT_EQ(panel.title_label()->text().toStdString(), c.title);
    EXPECT_EQ(panel.hint_label()->isHidden(), std::string(c.hint).empty());
    if (*c.hint) {
        EXPECT_EQ(panel.hint_label()->text().toStdString(), c.hint);
    }
    EXPECT_EQ(panel.help_button()->current_anchor(), c.topic);
    EXPECT_EQ(panel.confirm_button()->text().toStdString(), c.confirm);
    EXPECT_EQ(panel.confirm_button()->isEnabled(), c.confirm_enabled);
    // A single show_tool() drops the previews once and opens the panel once, so a second emission
    // would fail here.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(raises, 1);
}

// The name field becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolPanelTest,
    ::testing::Values(ToolCase{"bus_stop", Tool::BUILD_STOP, 0, "bus", "STOP_NEW_BUS",
                               "HUD_STOP_HINT", "build.stop", "", false},
                      ToolCase{"tram_stop", Tool::BUILD_STOP, 1, "tram", "STOP_NEW_TRAM",
                               "HUD_STOP_HINT", "build.stop", "", false},
                      ToolCase{"garage", Tool::BUILD_DEPOT, 0, "depot_bus", "DEPOT_NEW_GARAGE",
                               "HUD_DEPOT_HINT", "build.depot", "", false},
                      ToolCase{"tram_depot", Tool::BUILD_DEPOT, 1, "depot_tram", "DEPOT_NEW_TRAM",
                               "HUD_DEPOT_HINT", "build.depot", "", false},
                      ToolCase{"trolley_line", Tool::BUILD_LINE, 1, "trolley", "New trolley line",
                               "HUD_LINE_HINT", "build.line", "HUD_LINE_DONE", false},
                      // A kind past the types is held to the last one.
                      ToolCase{"line_kind_clamped", Tool::BUILD_LINE, 7, "tram",
                               "New VEHICLE_TRAM line", "HUD_LINE_HINT", "build.line",
                               "HUD_LINE_DONE", false},
                      ToolCase{"route", Tool::EDIT_ROUTE, 0, "route", "HUD_EDIT_ROUTE",
                               "HUD_ROUTE_HINT", "build.route", "HUD_DONE", true},
                      ToolCase{"wire", Tool::BUILD_INFRA, Infrastructure::WIRE, "wire",
                               "MENU_TRACK", "", "build.track", "Build 0 Ft", false},
                      ToolCase{"track", Tool::BUILD_INFRA, Infrastructure::TRACK, "infra",
                               "MENU_TRACK", "", "build.track", "Build 0 Ft", false},
                      ToolCase{"switch", Tool::BUILD_INFRA, Infrastructure::SWITCH, "infra",
                               "MENU_TRACK", "", "build.switch", "Build 0 Ft", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolSideTest, BrowseHidesThePanelAndDropsThePreviews) {
    side_owner->show_tool(Tool::BUILD_STOP, 0);
    side_owner->show_tool(Tool::BROWSE);
    EXPECT_TRUE(panel.isHidden());
    // One drop from opening the stop tool and one from going back to browsing; only the first of
    // the two opens the panel.
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(raises, 1);
}

TEST_F(ToolSideTest, TheNewLineToolCountsItsStops) {
    side_owner->show_tool(Tool::BUILD_LINE, 0);
    EXPECT_EQ(panel.info_label()->info(), "0 stops");
    // One stop is not enough for a line: the confirm button stays disabled at 1 and is enabled at
    // 2.
    side_owner->show_pending_line_count(1);
    EXPECT_FALSE(panel.confirm_button()->isEnabled());
    side_owner->show_pending_line_count(2);
    EXPECT_EQ(panel.info_label()->info(), "2 stops");
    EXPECT_TRUE(panel.confirm_button()->isEnabled());
}

TEST_F(ToolSideTest, TheRouteEditorReopensWithItsDoneButtonEnabled) {
    side_owner->show_tool(Tool::EDIT_ROUTE, 0);
    panel.set_confirm("Build 5 Ft", false);  // a new stop's preview came and went
    // Reopening the tool that is already open must write the confirm button anew, or it would stay
    // disabled with the price on it.
    side_owner->show_tool(Tool::EDIT_ROUTE);
    EXPECT_EQ(panel.confirm_button()->text().toStdString(), "HUD_DONE");
    EXPECT_TRUE(panel.confirm_button()->isEnabled());
}

struct TabCase {
    const char* name;
    std::set<std::string> locks;
    std::vector<std::string> tabs;
};

class InfraTabsTest : public ToolSideTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(InfraTabsTest, OnlyUnlockedKindsGetATab) {
    // Has to come before show_tool(), which builds the tabs according to the locks.
    locks = GetParam().locks;
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::WIRE);
    std::vector<std::string> shown;
    // controls() also returns the mode buttons, so the tabs are picked out again by their base
    // size.
    for (KitButton* b : controls()) {
        if (TabStyle::base_size(b).isValid()) shown.push_back(b->text().toStdString());
    }
    EXPECT_EQ(shown, GetParam().tabs);
    EXPECT_TRUE(controls().front()->isChecked());  // wire, the open kind
}

// The single lock infra_track takes away both the track and the switch tab, and leaves wire alone.
INSTANTIATE_TEST_SUITE_P(
    Locks, InfraTabsTest,
    ::testing::Values(
        TabCase{"none_locked", {}, {"INFRA_TAB_WIRE", "INFRA_TAB_TRACK", "INFRA_TAB_SWITCH"}},
        // A mission with trolley-buses and no trams.
        TabCase{"trams_locked", {"infra_track"}, {"INFRA_TAB_WIRE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolSideTest, TabsRaiseOnlyAnotherKind) {
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
    KitButton* track = control("INFRA_TAB_TRACK");
    KitButton* sw = control("INFRA_TAB_SWITCH");
    track->click();
    EXPECT_TRUE(tabs.empty());
    EXPECT_TRUE(track->isChecked());  // pressing the active tab keeps it active
    sw->click();
    EXPECT_THAT(tabs, ElementsAre(Infrastructure::SWITCH));
    // Until the controller reopens the tool, the strip shows its kind.
    EXPECT_TRUE(track->isChecked());
    EXPECT_FALSE(sw->isChecked());
}

TEST_F(ToolSideTest, BuildModeOnTrackShowsTheLayoutAndHint) {
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
    // The match is exact, so it also proves that double track brings no one-way or both-ways
    // buttons.
    EXPECT_THAT(control_texts(), ElementsAre("INFRA_TAB_WIRE", "INFRA_TAB_TRACK",
                                             "INFRA_TAB_SWITCH", "INFRA_MODE_BUILD",
                                             "INFRA_MODE_REMOVE", "TRACK_DOUBLE", "TRACK_SINGLE"));
    EXPECT_TRUE(control("INFRA_MODE_BUILD")->isChecked());
    EXPECT_FALSE(control("INFRA_MODE_REMOVE")->isChecked());
    EXPECT_TRUE(control("TRACK_DOUBLE")->isChecked());
    EXPECT_THAT(notes(), ElementsAre("HUD_INFRA_HINT"));
}

TEST_F(ToolSideTest, SingleFromDoubleChoosesOneWayAndKeepsAChosenLayout) {
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
    // Single is not a layout of its own: pressed while double is chosen, it asks for ONE_WAY.
    control("TRACK_SINGLE")->click();
    EXPECT_THAT(choices, ElementsAre(Infrastructure::ONE_WAY));

    infra.set_track_choice(Infrastructure::ONE_WAY);
    rebuild(Infrastructure::TRACK);
    EXPECT_THAT(control_texts(), ::testing::IsSupersetOf({"TRACK_ONE_WAY", "TRACK_BOTH"}));
    EXPECT_TRUE(control("TRACK_SINGLE")->isChecked());
    EXPECT_TRUE(control("TRACK_ONE_WAY")->isChecked());
    EXPECT_THAT(notes(), ElementsAre("TRACK_ONE_WAY_NOTE", "HUD_INFRA_HINT"));
    EXPECT_EQ(note_colour(0), to_qcolor(UiColors::HINT));

    control("TRACK_BOTH")->click();
    infra.set_track_choice(Infrastructure::BOTH);
    rebuild(Infrastructure::TRACK);
    EXPECT_THAT(notes(), ElementsAre("TRACK_BOTH_NOTE", "HUD_INFRA_HINT"));
    EXPECT_EQ(note_colour(0), to_qcolor(UiColors::WARNING_TEXT));

    // The component now holds BOTH, so pressing single asks for BOTH again instead of falling back
    // to ONE_WAY. The full record is ONE_WAY from the first press, BOTH from its own button, BOTH
    // from this one, then DOUBLE.
    control("TRACK_SINGLE")->click();
    control("TRACK_DOUBLE")->click();
    EXPECT_THAT(choices, ElementsAre(Infrastructure::ONE_WAY, Infrastructure::BOTH,
                                     Infrastructure::BOTH, Infrastructure::DOUBLE));
}

TEST_F(ToolSideTest, PressingTheActiveChoiceAsksAgainAndStaysPressed) {
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::WIRE);
    KitButton* build = control("INFRA_MODE_BUILD");
    // Unlike an active tab, which stays silent, an active mode button signals its mode again.
    build->click();
    EXPECT_TRUE(build->isChecked());
    EXPECT_THAT(modes, ElementsAre(false));
    control("INFRA_MODE_REMOVE")->click();
    EXPECT_THAT(modes, ElementsAre(false, true));
}

// The notes are compared as a whole list, so both their order and their number count.
struct NoteCase {
    const char* name;
    Infrastructure::Kind kind;
    std::vector<std::string> notes;
};

class InfraNotesTest : public ToolSideTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(InfraNotesTest, WireAndSwitchHaveNoLayoutRows) {
    infra.set_track_choice(Infrastructure::BOTH);  // only the track tab shows it
    side_owner->show_tool(Tool::BUILD_INFRA, GetParam().kind);
    for (const char* row : {"TRACK_DOUBLE", "TRACK_SINGLE", "TRACK_ONE_WAY", "TRACK_BOTH"})
        EXPECT_EQ(control(row), nullptr) << row;
    EXPECT_EQ(notes(), GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InfraNotesTest,
    ::testing::Values(
        NoteCase{"wire", Infrastructure::WIRE, {"HUD_INFRA_HINT"}},
        NoteCase{"switch", Infrastructure::SWITCH, {"HUD_SWITCH_HINT", "HUD_SWITCH_NOTE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolSideTest, RemoveModeShowsOnlyTheModesAndTheRemovalShare) {
    infra.set_demolish(true);
    infra.set_track_choice(Infrastructure::ONE_WAY);
    // Both kinds run in one test, and the trace below tells which of them failed. The removal
    // share is the same, but each kind has its own text for it.
    for (const auto& [kind, note] : {std::pair{Infrastructure::TRACK, "remove for 25%"},
                                     std::pair{Infrastructure::SWITCH, "switch out for 25%"}}) {
        SCOPED_TRACE(note);
        side_owner->show_tool(Tool::BUILD_INFRA, kind);
        // The second round replaces the controls of the first, which must be gone before they are
        // listed.
        flush_deletes();
        // ONE_WAY is set on the component, yet remove mode shows no layout buttons even on the
        // track tab.
        EXPECT_THAT(control_texts(),
                    ElementsAre("INFRA_TAB_WIRE", "INFRA_TAB_TRACK", "INFRA_TAB_SWITCH",
                                "INFRA_MODE_BUILD", "INFRA_MODE_REMOVE"));
        EXPECT_THAT(notes(), ElementsAre(note));
        KitButton* remove = control("INFRA_MODE_REMOVE");
        EXPECT_TRUE(remove->isChecked());
        // The look is compared by the cache key of its idle raised style, which must be that of
        // the danger look.
        EXPECT_EQ(remove->look().idle.raised_style.cache_key(),
                  KitTheme::danger_look().idle.raised_style.cache_key());
    }
}

TEST_F(ToolSideTest, WithoutAComponentTheControlsShowDoubleTrackInBuildMode) {
    // Set on the component just before it is detached: if ToolSide still read it, remove mode
    // would be checked instead of build.
    infra.set_demolish(true);
    side_owner->set_infrastructure(nullptr);
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
    EXPECT_TRUE(control("INFRA_MODE_BUILD")->isChecked());
    EXPECT_TRUE(control("TRACK_DOUBLE")->isChecked());
}

TEST_F(ToolSideTest, ARebuildReplacesTheOldControls) {
    side_owner->show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
    // A QPointer turns null once its widget is destroyed, so it shows that the old controls were
    // deleted and not just hidden.
    QPointer<QWidget> old = panel.extra();
    rebuild(Infrastructure::WIRE);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(control("INFRA_TAB_WIRE")->isChecked());
}

}  // namespace
