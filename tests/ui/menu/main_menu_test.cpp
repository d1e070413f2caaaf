/*
 * Runs the main menu without a game behind it: tests write saves, stars and texts, build a menu,
 * walk its pages and read the buttons and labels found there. Starting or loading a game shows up
 * in two places, a start request left in the shared state and a signal that asks for the game
 * scene. The first tests check contents and choices by translation key. The layout tests load real
 * assets, and most of them the shipped texts too, because they measure whether pages fit. Saves,
 * stars and texts are put in place before the menu that shows them is made.
 */
#include "ui/menu/main_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>

#include "core/build_info.h"
#include "core/missions.h"
#include "support/menu_test_support.h"
#include "ui/kit/support/kit_test_support.h"
#include "ui/menu/star_row.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace menu_test;

namespace {

// Adds signal counters and page helpers to the common menu fixture. The counters run over all
// menus a test makes, so three menus that each start a game give three switches.
class MainMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Gives the missions short names. Keys without a text show as themselves, which is why the
        // tests expect buttons such as MENU_CAMPAIGN. The first entry names std::pair so that the
        // type of the whole list can be deduced.
        for (const auto& [key, text] : {std::pair{"MISSION_FIRST_LINE", "First"},
                                        {"MISSION_ZUGLO", "Zuglo"},
                                        {"MISSION_TROLLEY", "Wire"},
                                        {"MISSION_TRAM", "Rails"},
                                        {"MISSION_COMPANY", "Company"}})
            Translation::current().set_text(key, text);
    }

    std::unique_ptr<MainMenu> make_menu() {
        auto menu = std::make_unique<MainMenu>(*state, *profile);
        menu->resize(1280, 720);
        QObject::connect(menu.get(), &MainMenu::game_scene_requested, [this] { ++switches; });
        QObject::connect(menu.get(), &MainMenu::quit_requested, [this] { ++quits; });
        return menu;
    }
    // Looks in the page box alone, so it gives the buttons of the current page. Ask again after a
    // page change: pointers from the page before may be gone.
    std::vector<KitButton*> buttons(const MainMenu& menu) const {
        return buttons_of(menu.page_box());
    }
    std::vector<bool> enabled(const MainMenu& menu) const {
        std::vector<bool> out;
        for (const KitButton* b : buttons(menu)) out.push_back(b->isEnabled());
        return out;
    }
    // A button that never had the property gives an invalid QVariant, which reads as false.
    static bool primary(const KitButton* b) { return b->property("primary").toBool(); }
    // Presses by the shown text and insists on an enabled button, since click() on a disabled one
    // does nothing and the failure would surface later. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    void press(const MainMenu& menu, const std::string& text) {
        KitButton* b = button_named(menu.page_box(), text);
        ASSERT_NE(b, nullptr) << text;
        ASSERT_TRUE(b->isEnabled()) << text;
        b->click();
        flush_deletes();
    }

    int switches = 0;
    int quits = 0;
};

TEST_F(MainMenuTest, FirstRunSuggestsTheCampaignAndHasNothingToLoad) {
    auto menu = make_menu();
    EXPECT_EQ(menu->page(), "main");
    const auto shown = buttons(*menu);
    EXPECT_THAT(texts_of(shown), ElementsAre("MENU_CAMPAIGN", "MENU_FREE_PLAY", "MENU_LOAD"));
    EXPECT_THAT(enabled(*menu), ElementsAre(true, true, false));
    // The campaign is the highlighted choice while there is nothing to continue; with an autosave
    // the highlight moves to MENU_CONTINUE.
    EXPECT_TRUE(primary(shown[0]));
    EXPECT_FALSE(primary(shown[1]));
}

TEST_F(MainMenuTest, AnAutosaveIsOfferedFirstWithItsDescription) {
    // Difficulty 2 reads as DIFFICULTY_HARD, minute 360 still falls on the first day, 1 Jan 2027,
    // and 1234 is grouped as 1,234 Ft.
    write_save(SaveGame::AUTOSAVE,
               Json{{"mode", "free"}, {"difficulty", 2}, {"game_minutes", 360.0}, {"money", 1234}});
    auto menu = make_menu();
    const auto shown = buttons(*menu);
    EXPECT_THAT(texts_of(shown),
                ElementsAre("MENU_CONTINUE", "MENU_CAMPAIGN", "MENU_FREE_PLAY", "MENU_LOAD"));
    EXPECT_TRUE(primary(shown[0]));
    EXPECT_FALSE(primary(shown[1]));
    EXPECT_TRUE(shown[3]->isEnabled());
    // The hint is the description without its slot title.
    EXPECT_THAT(label_texts(menu->page_box()),
                ElementsAre("1 Jan 2027 \u00b7 MENU_FREE_PLAY (DIFFICULTY_HARD) \u00b7 1,234 Ft"));

    press(*menu, "MENU_CONTINUE");
    EXPECT_EQ(state->start_request, StartRequest::load("auto"));
    EXPECT_EQ(switches, 1);
}

TEST_F(MainMenuTest, AnUnreadableAutosaveStillOffersContinueAndReadsEmpty) {
    // The file exists but doesn't parse. It reads "empty" like a missing one, yet its button stays
    // enabled; without any autosave file the load page shows the same text on a disabled button.
    write_file(SaveGame::AUTOSAVE, "{ not a save");
    auto menu = make_menu();
    EXPECT_EQ(buttons(*menu).front()->text().toStdString(), "MENU_CONTINUE");
    EXPECT_THAT(label_texts(menu->page_box()), ElementsAre("empty"));

    menu->show_load();
    KitButton* autosave = buttons(*menu).front();
    EXPECT_EQ(autosave->text().toStdString(), "Autosave: empty");
    EXPECT_TRUE(autosave->isEnabled());
}

TEST_F(MainMenuTest, FreePlayStartsAtEachDifficulty) {
    for (std::int64_t difficulty = 0; difficulty < 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        // A new menu for each round, so no choice carries over from the difficulty before.
        auto menu = make_menu();
        press(*menu, "MENU_FREE_PLAY");
        ASSERT_EQ(menu->page(), "free");
        press(*menu, std::string(Balance::DIFFICULTIES[difficulty].name));
        press(*menu, "MENU_START");
        EXPECT_EQ(state->start_request, StartRequest::free_game(difficulty));
    }
    // One request per start, added up over the three menus.
    EXPECT_EQ(switches, 3);
}

TEST_F(MainMenuTest, TheDifficultyChoiceIsExclusiveAndOutlivesPageChanges) {
    Translation::current().set_text("DIFFICULTY_NORMAL_HINT", "normal %s / %s");
    Translation::current().set_text("DIFFICULTY_HARD_HINT", "hard %s / %s");
    auto menu = make_menu();
    menu->show_free_play();
    // Collects the checked state of the checkable buttons, which leaves out start and back. It
    // searches the page on every call, so it also works after the page was left and opened again.
    auto checked = [&] {
        std::vector<bool> out;
        for (const KitButton* b : buttons(*menu))
            if (b->isCheckable()) out.push_back(b->isChecked());
        return out;
    };
    EXPECT_THAT(checked(), ElementsAre(false, true, false));
    // The two places in the text take two amounts that depend on the difficulty, so a change of
    // choice has to rewrite the hint.
    EXPECT_EQ(menu->difficulty_hint()->text().toStdString(), "normal 300,000 Ft / 1,000,000 Ft");

    press(*menu, "DIFFICULTY_HARD");
    EXPECT_THAT(checked(), ElementsAre(false, false, true));
    EXPECT_EQ(menu->difficulty_hint()->text().toStdString(), "hard 200,000 Ft / 600,000 Ft");
    // Pressing the chosen one again keeps it chosen.
    press(*menu, "DIFFICULTY_HARD");
    EXPECT_THAT(checked(), ElementsAre(false, false, true));

    press(*menu, "MENU_BACK");
    // The hint exists on the free play page alone; elsewhere the accessor gives null. The choice
    // itself must be kept outside the page, as the return below shows.
    EXPECT_EQ(menu->difficulty_hint(), nullptr);
    press(*menu, "MENU_FREE_PLAY");
    EXPECT_THAT(checked(), ElementsAre(false, false, true));
    EXPECT_EQ(menu->difficulty_hint()->text().toStdString(), "hard 200,000 Ft / 600,000 Ft");

    // A new visit to the menu starts at normal again.
    auto next_visit = make_menu();
    EXPECT_EQ(next_visit->chosen_difficulty(), Balance::DIFFICULTY_NORMAL);
}

// One record of stars and the campaign page it should give. Both open and shown_stars hold five
// entries in the order of the missions. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct UnlockCase {
    const char* name;
    std::vector<std::pair<std::string, std::int64_t>> stars;
    std::vector<bool> open;
    std::vector<int> shown_stars;
};

class CampaignUnlockTest : public MainMenuTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CampaignUnlockTest, MissionsOpenByThePreviousMissionsStars) {
    // Recorded before the menu exists, so the page is built from these stars.
    for (const auto& [id, count] : GetParam().stars) profile->record_stars(id, count);
    auto menu = make_menu();
    menu->show_campaign();
    const auto shown = buttons(*menu);
    // Ends the test on a wrong count, before the loop below indexes into the list.
    ASSERT_EQ(shown.size(), 6u);  // five missions and back
    const auto stars = menu->page_box()->findChildren<StarRow*>();
    ASSERT_EQ(stars.size(), 5u);
    const char* names[] = {"First", "Zuglo", "Wire", "Rails", "Company"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool open = GetParam().open[i];
        EXPECT_EQ(shown[i]->isEnabled(), open);
        // Numbers start at one: index 2 reads "3. Wire" when open and "3. Wire (MENU_LOCKED)" when
        // not.
        EXPECT_EQ(shown[i]->text().toStdString(),
                  format(open ? "%d. %s" : "%d. %s (MENU_LOCKED)", i + 1, names[i]));
        EXPECT_EQ(stars[i]->count(), 3);
        EXPECT_EQ(stars[i]->filled(), GetParam().shown_stars[i]);
    }
    EXPECT_EQ(shown[5]->text().toStdString(), "MENU_BACK");
}

// In the third case one star on first_line opens zuglo. Having none, zuglo keeps trolley shut in
// spite of trolley's own two stars, and those two open tram. Tram has none, so company stays shut.
// The stars of a locked mission are still shown.
INSTANTIATE_TEST_SUITE_P(
    Stars, CampaignUnlockTest,
    ::testing::Values(
        UnlockCase{"first_run", {}, {true, false, false, false, false}, {0, 0, 0, 0, 0}},
        UnlockCase{"one_star_opens_the_next",
                   {{"first_line", 1}},
                   {true, true, false, false, false},
                   {1, 0, 0, 0, 0}},
        // A mission's own record does not open it: only the one before counts.
        UnlockCase{"own_record_does_not_open_it",
                   {{"first_line", 1}, {"trolley", 2}},
                   {true, true, false, true, false},
                   {1, 0, 2, 0, 0}},
        UnlockCase{"all_done",
                   {{"first_line", 3}, {"zuglo", 1}, {"trolley", 2}, {"tram", 3}, {"company", 1}},
                   {true, true, true, true, true},
                   {3, 1, 2, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, MissionPageShowsGoalsAndStartsThatMission) {
    auto menu = make_menu();
    menu->show_campaign();
    press(*menu, "1. First");
    ASSERT_EQ(menu->page(), "mission");
    const auto labels = label_texts(menu->page_box());
    EXPECT_EQ(labels.front(), "1. First");
    EXPECT_THAT(labels, ::testing::Contains("MISSION_FIRST_LINE_BRIEF"));
    EXPECT_THAT(labels, ::testing::Contains("MENU_MISSION_GOALS"));
    EXPECT_THAT(labels, ::testing::Not(::testing::Contains("MENU_BEST")));
    // One filled star per goal.
    const auto stars = menu->page_box()->findChildren<StarRow*>();
    // Three goals and no best row, because this profile has no stars for the mission.
    ASSERT_EQ(stars.size(), 3u);
    for (const StarRow* s : stars) EXPECT_EQ(s->filled(), 1);
    EXPECT_THAT(texts_of(buttons(*menu)), ElementsAre("MENU_BACK", "MENU_START"));
    EXPECT_TRUE(primary(buttons(*menu)[1]));

    press(*menu, "MENU_START");
    EXPECT_EQ(state->start_request, StartRequest::mission_game("first_line"));
    EXPECT_EQ(switches, 1);
}

TEST_F(MainMenuTest, MissionPageGoalLinesCarryNoLiveValues) {
    Translation& t = Translation::current();
    t.set_text("MENU_GOAL_STARS", "goal %d: %s");
    t.set_text("MENU_MISSION_INFO", "%d months with %s");
    t.set_text("VEHICLE_BUS", "bus");
    t.set_text("VEHICLE_TROLLEY", "trolley");
    const MissionRow& mission = Missions::LIST[2];  // buses and trolley-buses
    auto menu = make_menu();
    menu->show_mission(2);
    const auto labels = label_texts(menu->page_box());
    for (std::size_t i = 0; i < 3; ++i) {
        // The expected line comes from goal_text() with a null second argument, so the page has to
        // match the wording that carries no live values. Index 0 is shown as goal 1.
        EXPECT_THAT(labels, ::testing::Contains(
                                format("goal %d: %s", static_cast<int>(i) + 1,
                                       Missions::goal_text(mission.goals[i], nullptr, *state))));
    }
    // The vehicle names are joined by a comma in one text, after the number of months.
    EXPECT_THAT(labels, ::testing::Contains(format("%d months with bus, trolley", mission.months)));
}

TEST_F(MainMenuTest, BestRowOnlyForAMissionWithStars) {
    profile->record_stars("zuglo", 2);
    auto menu = make_menu();
    menu->show_mission(1);
    EXPECT_THAT(label_texts(menu->page_box()), ::testing::Contains("MENU_BEST"));
    const auto stars = menu->page_box()->findChildren<StarRow*>();
    ASSERT_EQ(stars.size(), 4u);  // three goals, then the best row
    EXPECT_EQ(stars.back()->count(), 3);
    // The best row shows the two recorded stars out of three. It is the last row in the box, so
    // the goals' stars come before it.
    EXPECT_EQ(stars.back()->filled(), 2);

    // The same menu turns to a mission without stars, and the best row must not stay behind.
    menu->show_mission(0);
    EXPECT_THAT(label_texts(menu->page_box()), ::testing::Not(::testing::Contains("MENU_BEST")));
}

TEST_F(MainMenuTest, LoadPageListsEverySlotAndLoadsAFilledOne) {
    // Minute 60 * 24 * 59 is 59 whole days after 1 Jan 2027. January and February take 31 + 28 of
    // them, which gives 1 Mar. The negative money checks that the sign stays in front of the
    // grouped digits.
    write_save("slot_2", Json{{"mode", "campaign"},
                              {"mission", "zuglo"},
                              {"game_minutes", 60.0 * 24 * 59},
                              {"money", -5000}});
    auto menu = make_menu();
    // One filled slot is enough to enable loading on the main page.
    EXPECT_TRUE(button_named(menu->page_box(), "MENU_LOAD")->isEnabled());
    press(*menu, "MENU_LOAD");
    ASSERT_EQ(menu->page(), "load");
    EXPECT_THAT(texts_of(buttons(*menu)),
                ElementsAre("Autosave: empty", "Slot 1: empty",
                            "Slot 2: 1 Mar 2027 \u00b7 Zuglo \u00b7 -5,000 Ft", "Slot 3: empty",
                            "MENU_BACK"));
    // Empty slots are listed but can't be pressed; the last true is the back button.
    EXPECT_THAT(enabled(*menu), ElementsAre(false, false, true, false, true));

    buttons(*menu)[2]->click();
    EXPECT_EQ(state->start_request, StartRequest::load("slot_2"));
    EXPECT_EQ(switches, 1);
}

// A short screen shows the whole load page with every slot filled, its back
// button too, without scrolling: the logo gives up the height first.
TEST_F(MainMenuTest, TheLoadPageFitsAShortScreenWhole) {
    roots.set_asset_root(kit_test::build_asset_dir());
    // Real words instead of keys, since the width and wrapping of the texts decide how much height
    // the page takes.
    language.table() = test_support::shipped_table("en", kit_test::build_asset_dir());
    for (const char* slot : {"autosave", "slot_1", "slot_2", "slot_3"})
        write_save(slot, Json{{"mode", "free"}, {"game_minutes", 60.0 * 24 * 40}, {"money", 1}});
    for (const QSize size : {QSize(1024, 600), QSize(1280, 600), QSize(1280, 720)}) {
        // Packs the size into one readable number: 1024 by 600 traces as 10240600.
        SCOPED_TRACE(size.width() * 10000 + size.height());
        auto menu = make_menu();
        menu->resize(size);
        menu->show();
        menu->show_load();
        flush_deletes();
        // The layout settles through events, so positions are read after they have run.
        QApplication::processEvents();
        const QWidget* viewport = menu->page_box()->parentWidget();
        ASSERT_NE(viewport, nullptr);
        const KitButton* back = buttons(*menu).back();
        // The button's place in the coordinates of the page box's parent. One that could be
        // reached only by scrolling would lie partly outside that rectangle. Back is the lowest
        // button of the list, so the ones above it fit when it does.
        const QRect at(back->mapTo(viewport, QPoint(0, 0)), back->size());
        EXPECT_TRUE(viewport->rect().contains(at))
            << at.bottom() << " below " << viewport->rect().bottom();
        EXPECT_GE(menu->logo_label()->sizeHint().height(), MainMenu::LOGO_MIN_HEIGHT);
    }
}

// Every page of the menu with a handful of buttons fits a small tablet's
// screen without scrolling, in both languages and with every mission open:
// first the logo gives up height, then the buttons stand closer (still a
// finger's height). A screen with room keeps the full-size buttons.
TEST_F(MainMenuTest, EveryPageFitsAShortScreenWhole) {
    roots.set_asset_root(kit_test::build_asset_dir());
    for (const char* slot : {"autosave", "slot_1", "slot_2", "slot_3"})
        write_save(slot, Json{{"mode", "free"}, {"game_minutes", 60.0 * 24 * 40}, {"money", 1}});
    // Two stars everywhere open all missions and add the best row to the mission pages, which
    // makes those pages taller.
    for (const MissionRow& mission : Missions::LIST) profile->record_stars(mission.id, 2);
    const std::vector<std::pair<const char*, std::function<void(MainMenu&)>>> pages = {
        {"main", [](MainMenu& m) { m.show_main(); }},
        {"campaign", [](MainMenu& m) { m.show_campaign(); }},
        {"mission 1", [](MainMenu& m) { m.show_mission(0); }},
        {"mission 5", [](MainMenu& m) { m.show_mission(4); }},
        {"free", [](MainMenu& m) { m.show_free_play(); }},
        {"load", [](MainMenu& m) { m.show_load(); }},
    };
    for (const char* locale : {"en", "hu"}) {
        // The language is in place before the menu is built, so its texts are the ones measured.
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const QSize size : {QSize(1024, 600), QSize(1280, 720), QSize(1920, 1080)}) {
            // One menu goes through all the pages at a given size. Long and short pages follow
            // each other, so the height given to logo and buttons has to be worked out anew for
            // each page.
            auto menu = make_menu();
            menu->resize(size);
            menu->show();
            for (const auto& [name, open] : pages) {
                SCOPED_TRACE(::testing::Message() << name << ", " << locale << ", " << size.width()
                                                  << "x" << size.height());
                open(*menu);
                flush_deletes();
                QApplication::processEvents();
                const QWidget* viewport = menu->page_box()->parentWidget();
                ASSERT_NE(viewport, nullptr);
                for (const KitButton* button : buttons(*menu)) {
                    const QRect at(button->mapTo(viewport, QPoint(0, 0)), button->size());
                    EXPECT_TRUE(viewport->rect().contains(at))
                        << button->text().toStdString() << " ends at " << at.bottom()
                        << ", the list at " << viewport->rect().bottom();
                    // However little room there is, buttons may shrink to this height and no
                    // further.
                    EXPECT_GE(button->height(), MainMenu::COMPACT_BUTTON_HEIGHT);
                }
                EXPECT_GE(menu->logo_label()->sizeHint().height(), MainMenu::LOGO_MIN_HEIGHT);
                // Of the three sizes, 1920 by 1080 alone has to keep full-size buttons. The
                // smaller ones may be compact or not, depending on the page.
                if (size.height() >= 1080) {
                    EXPECT_FALSE(menu->is_compact());
                    for (const KitButton* button : buttons(*menu)) {
                        EXPECT_GE(button->height(), MainMenu::BUTTON_HEIGHT);
                    }
                }
            }
        }
    }
}

// The buttons grow back to their full height once the screen has the room.
TEST_F(MainMenuTest, ACompactPageGrowsBackOnATallerScreen) {
    roots.set_asset_root(kit_test::build_asset_dir());
    auto menu = make_menu();
    menu->resize(1024, 600);
    menu->show();
    menu->show_campaign();
    flush_deletes();
    QApplication::processEvents();
    // A precondition: if the page weren't compact at 600 high, growing back would prove nothing.
    ASSERT_TRUE(menu->is_compact());
    menu->resize(1920, 1080);
    QApplication::processEvents();
    EXPECT_FALSE(menu->is_compact());
    // Checks the button as well as the flag, so a menu that left compact mode without restoring
    // its buttons would fail.
    EXPECT_EQ(button_named(menu->page_box(), "MENU_BACK")->minimumHeight(),
              MainMenu::BUTTON_HEIGHT);
}

// A page to start from and the name of the page expected after one step back. The name also labels
// the test.
struct BackCase {
    const char* name;
    std::function<void(MainMenu&)> open;
    const char* after;
};

class MainMenuBackTest : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MainMenuBackTest, TheSystemBackButtonGoesOnePageUp) {
    // Both keys take the same path: Key_Back is the system's back button, Key_Escape its
    // counterpart on a keyboard.
    for (const int key : {int(Qt::Key_Back), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(key);
        auto menu = make_menu();
        GetParam().open(*menu);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent() delivers at once and straight to the menu, so neither focus nor an event
        // loop is needed. It doesn't take ownership, which allows an event on the stack;
        // postEvent() would delete it.
        QApplication::sendEvent(menu.get(), &event);
        flush_deletes();
        EXPECT_EQ(menu->page(), GetParam().after);
    }
}

// A mission page goes up to the campaign it was chosen from, not to the main page; the other pages
// go straight to main.
INSTANTIATE_TEST_SUITE_P(
    Pages, MainMenuBackTest,
    ::testing::Values(BackCase{"campaign", [](MainMenu& m) { m.show_campaign(); }, "main"},
                      BackCase{"mission", [](MainMenu& m) { m.show_mission(3); }, "campaign"},
                      BackCase{"free", [](MainMenu& m) { m.show_free_play(); }, "main"},
                      BackCase{"load", [](MainMenu& m) { m.show_load(); }, "main"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, BackOnTheMainPageAsksToQuit) {
    auto menu = make_menu();
    menu->back();
    // The menu only asks by signal and stays on its page; leaving the program is up to whoever
    // listens.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(menu->page(), "main");
    EXPECT_EQ(switches, 0);
}

TEST_F(MainMenuTest, FrameShowsSubtitleAndVersion) {
    Translation::current().set_text("MENU_SUBTITLE", "Transit of %s");
    // The city's name has a key of its own and is put into the subtitle's %s, so both texts are
    // needed for the expected line.
    Translation::current().set_text("CITY_DUNAVAR", "Quelmora");
    Translation::current().set_text("MENU_VERSION", "v%s");
    auto menu = make_menu();
    EXPECT_EQ(menu->subtitle_label()->text().toStdString(), "Transit of Quelmora");
    EXPECT_EQ(menu->version_label()->text().toStdString(), "v" + BuildInfo::version_name());
}

// The logo stands at the top in proportion, within a fifth of the height;
// without its file the game's name takes its place.
TEST_F(MainMenuTest, TheLogoFitsTheTopAndTheNameStandsInWithoutIt) {
    // An empty folder as asset root stands for a missing logo file. It removes itself at the end
    // of the test.
    const QTemporaryDir no_assets;
    roots.set_asset_root(no_assets.path().toStdString());
    auto bare = make_menu();
    EXPECT_TRUE(bare->logo_label()->pixmap().isNull());
    EXPECT_EQ(bare->logo_label()->text().toStdString(), "MENU_TITLE");

    roots.set_asset_root(kit_test::build_asset_dir());
    // The file as drawn is the measure for the proportions checked below.
    const QPixmap drawn(
        QString::fromStdString(FileRoots::asset("ui/brand/logo_dark.png").string()));
    ASSERT_FALSE(drawn.isNull());
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(420, 900)}) {
        auto menu = make_menu();
        menu->resize(size);
        const QPixmap shown = menu->logo_label()->pixmap();
        ASSERT_FALSE(shown.isNull()) << size.width();
        // Size in widget units, with the pixmap's pixel ratio divided out, so that it compares
        // with the menu's own size on a dense screen too.
        const QSizeF logical = shown.deviceIndependentSize();
        // A fifth of 720 is 144 and of 1080 is 216, each capped by LOGO_MAX_HEIGHT. The extra 1
        // allows for rounding to whole pixels.
        EXPECT_LE(logical.height(), std::min(size.height() / 5, MainMenu::LOGO_MAX_HEIGHT) + 1);
        // This bound matters for the narrow 420 by 900 menu: the height would allow up to 180, but
        // the width has to stay within 388.
        EXPECT_LE(logical.width(), size.width() - 32);
        // The cast to double keeps the division from dropping the fraction, as two ints would.
        EXPECT_NEAR(logical.width() / logical.height(), double(drawn.width()) / drawn.height(),
                    0.02);
        EXPECT_TRUE(menu->logo_label()->text().isEmpty());
    }
}

}  // namespace
