// The menu screens and the build and mission panels as the player sees them,
// in English, at a desktop and a phone size, saved as pictures for a
// developer to look at (in TEST_SHOT_DIR when set). The tests check what
// can be measured: nothing is cut off or out of the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include "core/missions.h"
#include "support/menu_test_support.h"
#include "support/temp_folder.h"
#include "transit/infrastructure.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/menu/build_panel.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/mission_panel.h"
#include "ui/menu/mission_result.h"
#include "ui/menu/tool_side.h"

using namespace menu_test;

namespace {

// The name goes into the path as it is, so it must be a plain file name. Two shots with the same
// name would overwrite each other, so the tests build the screen size and the page or tool into
// each one.
QString shot_path(const std::string& name) {
    const QString dir = QString::fromStdString(test_support::shot_folder().string());
    return dir + "/" + QString::fromStdString(name) + ".png";
}

// Brings a widget to rest before it is drawn or measured. Controls queued with deleteLater go
// first, so they neither take room nor show in the picture. The layout is activated last, so the
// geometry includes what the events changed.
void settle(QWidget* w) {
    flush_deletes();
    QCoreApplication::processEvents();
    if (w->layout()) w->layout()->activate();
}

// Settles the widget as a side effect, and the measurements that follow a shot rely on that. The
// ASSERT leaves only this function: after an empty picture the calling test goes on with its next
// check.
void save_shot(QWidget* w, const std::string& name) {
    settle(w);
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(shot_path(name))) << name;
}

// Every shown button is wide enough for its text and lies inside `screen`.
void expect_fits(const QWidget* screen, const QWidget* area, const std::string& name) {
    for (const KitButton* b : buttons_of(area)) {
        // isVisibleTo asks whether the button would show if `screen` were shown, so a button
        // inside a hidden box is skipped too.
        if (!b->isVisibleTo(screen)) continue;
        SCOPED_TRACE(name + ": " + b->text().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
        // mapTo needs `screen` to be an ancestor of the button. Only the left and right edges are
        // checked here; a test that cares about height has to measure it itself.
        const QRect in_screen(b->mapTo(screen, QPoint(0, 0)), b->size());
        EXPECT_GE(in_screen.left(), 0);
        EXPECT_LE(in_screen.right(), screen->width());
    }
}

class MenuShotsTest : public MenuFixture {
protected:
    void SetUp() override {
        // The base must run first: it sets a few short texts of its own, which the shipped English
        // table below then replaces. The other way round, the pictures would show the base's test
        // texts.
        MenuFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        language.table() = test_support::shipped_table("en", kit_test::build_asset_dir());
    }
};

struct ScreenSize {
    const char* name;
    QSize size;
};
// The same two side lengths, turned round. The name becomes part of each picture's file name, so
// it must differ between entries.
constexpr ScreenSize SIZES[] = {{"desktop", {1280, 720}}, {"phone", {720, 1280}}};

TEST_F(MenuShotsTest, MainMenuPages) {
    // The game time is 57,600 + 600 = 58,200 minutes, which is 40 days and 10 hours.
    write_save(SaveGame::AUTOSAVE, Json{{"mode", "campaign"},
                                        {"mission", "zuglo"},
                                        {"game_minutes", 60.0 * 24 * 40 + 600},
                                        {"money", 412300}});
    // This record has no mission or game time, so the load page is drawn with a campaign save and
    // a free play save.
    write_save("slot_1", Json{{"mode", "free"}, {"difficulty", 0}, {"money", 1250000}});
    profile->record_stars("first_line", 3);
    profile->record_stars("zuglo", 1);
    for (const ScreenSize& s : SIZES) {
        MainMenu menu(*state, *profile);
        menu.resize(s.size);
        menu.show();
        const std::string prefix = std::string("menu_") + s.name + "_";
        // One menu goes through the pages in this order. The lambdas hold it by reference, so the
        // array must not outlive this turn of the loop.
        const std::pair<const char*, std::function<void()>> pages[] = {
            {"main", [&] { menu.show_main(); }},
            {"campaign", [&] { menu.show_campaign(); }},
            {"mission", [&] { menu.show_mission(1); }},
            {"mission_long", [&] { menu.show_mission(4); }},
            {"free", [&] { menu.show_free_play(); }},
            {"load", [&] { menu.show_load(); }},
        };
        for (const auto& [page, open] : pages) {
            open();
            // The shot comes before the measuring because it settles the layout. Without it,
            // expect_fits could read widths from before the page was laid out.
            save_shot(&menu, prefix + page);
            expect_fits(&menu, menu.page_box(), prefix + page);
        }
    }
}

// A stand-in for the map under the HUD's panels.
class MapBackdrop : public KitPanel {
public:
    MapBackdrop() : KitPanel(BoxStyle::flat(RgbColor::hex(0x5d6b58), 0.0, 0)) {
        KitTheme::apply_panel_theme(this);
    }
};

TEST_F(MenuShotsTest, BuildPanelForEachTool) {
    for (const ScreenSize& s : SIZES) {
        MapBackdrop screen;
        screen.resize(s.size);
        // The backdrop owns the panel. `side` and `infra` are declared after `screen`, so they are
        // destroyed before it, while the panel that `side` refers to still exists.
        auto* panel = new BuildPanel(&screen);
        panel->move(12, 12);
        Infrastructure infra;
        ToolSide side(*panel, *state);
        side.set_infrastructure(&infra);
        screen.show();
        const std::string prefix = std::string("build_") + s.name + "_";
        using Tool = ToolSide::Tool;
        // The tools share one panel and one Infrastructure, so a setting made for one shot stays
        // for the later ones: the track choice set for "track_single" still holds for "switch" and
        // "remove". Each screen size starts with a new Infrastructure.
        const std::pair<const char*, std::function<void()>> tools[] = {
            {"stop", [&] { side.show_tool(Tool::BUILD_STOP, 1); }},
            {"stop_preview",
             [&] {
                 // The tool is shown first and the preview texts are written straight into the
                 // panel afterwards, so they have the last word.
                 side.show_tool(Tool::BUILD_STOP, 0);
                 panel->set_info(
                     "Kossuth tér\nCatchment: 340 homes · 120 workplaces\n"
                     "Maintenance: 1,200 Ft\nBuild time: 2 hours");
                 panel->set_confirm("Build: 24,000 Ft", true);
             }},
            {"progress",
             [&] {
                 side.show_tool(Tool::BUILD_DEPOT, 0);
                 // The fraction and the text are given separately; nothing here derives the 7
                 // hours from the 0.4.
                 panel->show_progress(0.4, "Under construction · 7 hours left");
             }},
            {"line", [&] { side.show_tool(Tool::BUILD_LINE, 2); }},
            {"route", [&] { side.show_tool(Tool::EDIT_ROUTE); }},
            {"track_single",
             [&] {
                 infra.set_track_choice(Infrastructure::BOTH);
                 side.show_tool(Tool::BUILD_INFRA, Infrastructure::TRACK);
             }},
            {"switch", [&] { side.show_tool(Tool::BUILD_INFRA, Infrastructure::SWITCH); }},
            {"remove",
             [&] {
                 // Demolishing is switched on in the last entry, so no other shot of this size is
                 // taken with it.
                 infra.set_demolish(true);
                 side.show_tool(Tool::BUILD_INFRA, Infrastructure::WIRE);
             }},
        };
        for (const auto& [tool, open] : tools) {
            open();
            save_shot(&screen, prefix + tool);
            expect_fits(&screen, panel, prefix + tool);
            // The panel is a direct child of the backdrop, so its geometry is already in screen
            // coordinates. This adds the height check that expect_fits does not make: the limit is
            // 720 on the desktop and 1280 on the phone.
            EXPECT_LE(panel->geometry().bottom(), screen.height()) << prefix + tool;
        }
    }
}

TEST_F(MenuShotsTest, MissionPanelAndResult) {
    MissionStatus status;
    status.mission = &Missions::LIST[1];
    // Goals, stars and times are filled in by hand and must agree with each other: two goals
    // reached, the first among them, make two stars.
    status.achieved = {true, false, true};
    status.stars = 2;
    // Adding 1 turns a length counted from January into a month number: a mission of 2 months
    // would end in month 3.
    status.deadline_minutes = GameState::minutes_at_date(2027, 1 + status.mission->months);
    // 12 days and 5 hours, set independently of the deadline above.
    status.minutes_left = 60.0 * 24 * 12 + 300;
    for (const ScreenSize& s : SIZES) {
        MapBackdrop screen;
        screen.resize(s.size);
        auto* panel = new MissionPanel(*state, &screen);
        panel->setup([&] { return status; }, nullptr);
        // setup leaves the panel hidden, so it has to be shown explicitly.
        panel->show();
        panel->move(screen.width() - panel->width() - 12, 80);
        // Siblings stack in the order they are created, so the dimmer covers the mission panel and
        // the result made after it lies on top.
        auto* dimmer = new KitPanel(BoxStyle::flat(KitTheme::DIMMER, 0.0, 0), &screen);
        dimmer->setGeometry(screen.rect());
        dimmer->hide();
        auto* result = new MissionResult(*state, &screen);
        screen.show();
        const std::string prefix = std::string("mission_") + s.name + "_";
        save_shot(&screen, prefix + "panel");

        const std::pair<const char*, bool> verdicts[] = {{"won", false}, {"over", true}};
        dimmer->show();
        for (const auto& [verdict, over] : verdicts) {
            result->show_result(status, over);
            result->raise();
            // The limit leaves 12 pixels on each side, 696 of 720 on the phone. It must come
            // before the move, which reads the width to centre the box.
            result->setMaximumWidth(screen.width() - 24);
            result->move((screen.width() - result->width()) / 2,
                         (screen.height() - result->height()) / 2);
            save_shot(&screen, prefix + verdict);
            expect_fits(&screen, result, prefix + verdict);
        }
    }
}

}  // namespace
