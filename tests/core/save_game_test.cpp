/*
 * Checks SaveGame from two sides: the files it writes, reads, describes and sets aside for the
 * four slots, and the order in which it applies a save to a game. FakeGame plays the game; its
 * sections note their turns in one shared log, so a test can compare the whole course of a load.
 * SaveGameTest points the user folder at the fixture's folder, sets the texts that the menu lines
 * need and collects the warnings. Tests put handwritten text into a slot where odd contents
 * matter, and go through write or capture where the game's own state does.
 */
#include "core/save_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/save_context.h"
#include "platform/calendar.h"
#include "platform/file_roots.h"
#include "platform/log.h"
#include "platform/translation.h"
#include "support/game_state_fixture.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A component section that remembers when it was applied, with what, and how
// much money the game state held at that moment.
class RecordingSection : public SaveSection {
public:
    RecordingSection(std::string name, std::vector<std::string>& log, const GameState& state)
        : _name(std::move(name)), _log(log), _state(state) {}

    Json to_dict() const override {
        // The owner's name tells the sections apart in a save, so swapping two of them would be
        // noticed.
        return Json{{"owner", _name}, {"items", Json::array({1, 2, 3})}};
    }
    void apply_dict(const Json& data) override {
        _log.push_back(_name);
        applied.push_back(data);
        money_seen.push_back(_state.money);
    }

    std::vector<Json> applied;
    std::vector<std::int64_t> money_seen;

private:
    std::string _name;
    // The log and the game state are held by reference, so both have to outlive the section.
    // FakeGame hands the same log to its three sections, which is what puts their turns in one
    // order.
    std::vector<std::string>& _log;
    const GameState& _state;
};

// A game with just enough behind it to be saved and loaded. Its sections refer to its log and its
// signal callback captures this, so a FakeGame must stay where it was built and not be copied or
// moved.
class FakeGame : public SaveContext {
public:
    explicit FakeGame(GameState& state)
        : city_section("city", log, state),
          infra_section("infra", log, state),
          network_section("network", log, state),
          _state(state) {
        // The game state's load announces the loaded money; that marks its turn.
        _money = state.money_changed.connect([this](std::int64_t) {
            // Several announcements in a row count as one turn, so the log gets a single "state"
            // however often the load sets the money.
            if (log.empty() || log.back() != "state") log.push_back("state");
        });
    }

    GameState& game_state() override { return _state; }
    SaveSection& city() override { return city_section; }
    SaveSection& infrastructure() override { return infra_section; }
    SaveSection& network() override { return network_section; }
    Rect2 world_rect() const override { return world; }
    void sync_after_load() override { log.push_back("sync"); }
    Vec2 camera_position() const override { return position; }
    double camera_zoom() const override { return zoom; }
    // Keeps what it was given, so a test can read the restored view back from camera_rect,
    // position and zoom.
    void setup_camera(const Rect2& rect, Vec2 at, double new_zoom) override {
        log.push_back("camera");
        camera_rect = rect;
        position = at;
        zoom = new_zoom;
    }
    std::optional<Json> mission_record() const override {
        ++mission_asked;
        return mission;
    }

    std::vector<std::string> log;
    RecordingSection city_section;
    RecordingSection infra_section;
    RecordingSection network_section;
    Rect2 world{Vec2{0, 0}, Vec2{4000, 3000}};
    Rect2 camera_rect;
    // Position and zoom start away from 0, 0 and 1.0, the values a restore falls back on, so a
    // camera left alone can be told from one that was moved to the defaults.
    Vec2 position{1200.5, 800.25};
    double zoom = 0.9;
    // While this is empty the save gets no mission key at all.
    std::optional<Json> mission;
    // Mutable because mission_record is const and still has to count its calls.
    mutable int mission_asked = 0;

private:
    GameState& _state;
    // Declared last and therefore destroyed first, while the log that the callback writes to still
    // exists.
    Connection _money;
};

class SaveGameTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        roots.set_user_dir(folder);
        set_warning_sink([this](std::string_view message) { warnings.emplace_back(message); });
        Translation& t = language.table();
        t.set_text("MONEY_FORMAT", "%s Ft");
        t.set_text("DATE_FORMAT", "{day} {month} {year}");
        // The dates compared below fall in January and February, so two month names are enough.
        t.set_text("MONTH_SHORT_1", "Jan");
        t.set_text("MONTH_SHORT_2", "Feb");
        t.set_text("SAVE_AUTO", "Autosave");
        t.set_text("SAVE_SLOT", "Slot %d");
        t.set_text("SAVE_EMPTY", "empty");
        t.set_text("MENU_CAMPAIGN", "Campaign");
        t.set_text("MENU_FREE_PLAY", "Free play");
        t.set_text("DIFFICULTY_EASY", "Easy");
        t.set_text("DIFFICULTY_NORMAL", "Normal");
        t.set_text("DIFFICULTY_HARD", "Hard");
        // The only mission with a title here; a mission id without one lets a test see what
        // describe falls back on.
        t.set_text("MISSION_TRAM", "Tram times");
    }
    void TearDown() override {
        // The sink captured this, so it must not stay in place once the fixture is gone.
        set_warning_sink(nullptr);
        GameStateFixture::TearDown();
    }

    // Writes to the slot's file directly, so a test can store text that SaveGame::write would not
    // produce. The slot has to be one of the four names, as the path is empty for others.
    void put(std::string_view slot, const std::string& text) const {
        std::ofstream out(SaveGame::path(slot), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string text_of(std::string_view slot) const {
        std::ifstream in(SaveGame::path(slot), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    std::vector<std::string> warnings;
};

}  // namespace

TEST_F(SaveGameTest, SlotsInMenuOrderWithTheirFiles) {
    EXPECT_THAT(SaveGame::all_slots(), ElementsAre("auto", "slot_1", "slot_2", "slot_3"));
    const char* files[] = {"save_auto.json", "save_slot_1.json", "save_slot_2.json",
                           "save_slot_3.json"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(SaveGame::path(SaveGame::all_slots()[i]), folder / files[i]);
}

TEST_F(SaveGameTest, OnlyTheFourSlotNamesReachTheDisk) {
    FakeGame game(*state);
    // The match is exact: numbers just outside 1 to 3, names that climb between folders and a name
    // in the wrong case are all refused.
    for (const char* name : {"", "slot_0", "slot_4", "../profile", "auto/../x", "AUTO"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SaveGame::path(name).empty());
        EXPECT_FALSE(SaveGame::write(game, name));
        EXPECT_FALSE(SaveGame::exists(name));
        EXPECT_TRUE(SaveGame::read(name).empty());
        EXPECT_EQ(SaveGame::describe(name, *state), "");
        SaveGame::remove(name);
    }
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(folder.parent_path() / folder.filename()))
        EXPECT_THAT(entry.path().filename().string(),
                    ::testing::Not(::testing::StartsWith("save_")));
    // Six names and six warnings in all, so not every call in the loop may warn.
    EXPECT_EQ(warnings.size(), 6u);
}

TEST_F(SaveGameTest, WriteCapturesTheWholeGameOnOneLine) {
    state->money = 123456;
    state->difficulty = 2;
    state->game_minutes = 4321.5;
    FakeGame game(*state);
    // The clock is read on both sides of the write, so saved_at can be checked without knowing the
    // exact second.
    const std::int64_t before = unix_now();
    ASSERT_TRUE(SaveGame::write(game, "slot_1"));
    const std::int64_t after = unix_now();
    EXPECT_TRUE(SaveGame::exists("slot_1"));
    EXPECT_FALSE(SaveGame::exists("slot_2"));
    EXPECT_EQ(text_of("slot_1").find('\n'), std::string::npos);

    const Json save = SaveGame::read("slot_1");
    EXPECT_EQ(save.at("version"), 3);
    const Json& meta = save.at("meta");
    EXPECT_GE(meta.at("saved_at").get<std::int64_t>(), before);
    EXPECT_LE(meta.at("saved_at").get<std::int64_t>(), after);
    EXPECT_EQ(meta.at("mode"), "free");
    EXPECT_EQ(meta.at("mission"), "");
    EXPECT_EQ(meta.at("difficulty"), 2);
    EXPECT_EQ(meta.at("game_minutes"), 4321.5);
    EXPECT_EQ(meta.at("money"), 123456);
    EXPECT_EQ(SaveGame::info("slot_1"), meta);
    // The money stands in the save twice: in meta, where the slot's menu line takes it from, and
    // in state, which a load puts back into the game.
    EXPECT_EQ(save.at("state").at("money"), 123456);
    EXPECT_EQ(save.at("city"), game.city_section.to_dict());
    EXPECT_EQ(save.at("infra").at("owner"), "infra");
    EXPECT_EQ(save.at("network").at("owner"), "network");
    EXPECT_EQ(save.at("camera"), (Json{{"x", 1200.5}, {"y", 800.25}, {"zoom", 0.9}}));
    EXPECT_FALSE(save.contains("mission"));  // free play has no tracker

    SaveGame::remove("slot_1");
    EXPECT_FALSE(SaveGame::exists("slot_1"));
    SaveGame::remove("slot_1");  // removing a missing file is harmless
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveGameTest, CampaignSaveCarriesTheTrackerRecord) {
    state->mode = "campaign";
    state->mission_id = "tram";
    FakeGame game(*state);
    // SaveGame stores this record unchanged, whatever fields it has.
    game.mission = Json{
        {"id", "tram"}, {"achieved", {true, false, false}}, {"won", true}, {"finished", false}};
    ASSERT_TRUE(SaveGame::write(game, "auto"));
    const Json save = SaveGame::read("auto");
    EXPECT_EQ(save.at("mission"), *game.mission);
    EXPECT_EQ(save.at("meta").at("mode"), "campaign");
    EXPECT_EQ(save.at("meta").at("mission"), "tram");
}

TEST_F(SaveGameTest, UnwritableFolderAnswersFalseWithAWarning) {
    {
        // The inner block closes the stream, so the blocker is a finished plain file before it is
        // used as part of a path.
        std::ofstream blocker(folder / "blocker");
        blocker << "x";
    }
    // No folder can be made beneath a plain file, so the write fails even for a user who may write
    // anywhere.
    roots.set_user_dir(folder / "blocker" / "saves");
    FakeGame game(*state);
    EXPECT_FALSE(SaveGame::write(game, "slot_3"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Nem siker\u00fclt menteni: " +
                               (folder / "blocker" / "saves" / "save_slot_3.json").string());
}

TEST_F(SaveGameTest, ReadAcceptsOnlyObjectsOfKnownVersions) {
    struct Case {
        const char* text;
        bool readable;
    };
    // Versions 1 to 3 are readable, and a real such as 3.0 counts as 3. A version that is higher,
    // 0, missing or text makes the whole file unreadable, and so does a top level that is not an
    // object.
    const Case cases[] = {
        {R"({"version": 4, "meta": {}})", false},
        {R"({"version": 0, "meta": {}})", false},
        {R"({"meta": {}})", false},
        {R"({"version": "3"})", false},
        {R"([{"version": 3}])", false},
        {"not json at all", false},
        {"", false},
        {R"({"version": 3, "meta": {)", false},  // cut off mid-write
        {R"({"version": 1})", true},
        {R"({"version": 2, "state": {"loan": 5}})", true},
        {R"({"version": 3.0})", true},
    };
    for (const Case& c : cases) {
        put("slot_2", c.text);
        const Json save = SaveGame::read("slot_2");
        EXPECT_EQ(!save.empty(), c.readable) << c.text;
        // A refused file reads as an empty object and not as null, so a caller can look for keys
        // without checking the type first.
        EXPECT_TRUE(save.is_object()) << c.text;
    }
    EXPECT_TRUE(SaveGame::read("slot_3").empty());  // no file
}

namespace {

// The names of the files set aside beside the slots, and their contents.
std::map<std::string, std::string> set_aside_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".unreadable-") == std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The map is sorted by name, so two snapshots of the folder can be compared directly.
        files[name] = text.str();
    }
    return files;
}

// The moment written into a set-aside name, read back as seconds.
std::int64_t moment_of(const std::string& name) {
    // 12 is the length of ".unreadable-" and 15 that of the date, the dash and the time. A number
    // added to keep names apart comes after these and is left out.
    const std::string digits =
        name.substr(name.find(".unreadable-") + 12, 15);  // "20261231-142501"
    auto number = [&](std::size_t at, std::size_t length) {
        return std::stoi(digits.substr(at, length));
    };
    // The dash stands at position 8, so the hour begins at 9: "20261231-142501" gives 2026, 12,
    // 31, 14, 25 and 1.
    return unix_from_date(number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2),
                          number(13, 2));
}

std::int64_t seconds_of(const DateTime& t) {
    // Goes through the same conversion as moment_of, so the clock and the moment in a file name
    // can be compared directly.
    return unix_from_date(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

TEST_F(SaveGameTest, SetAsideKeepsEveryCopyUnderADatedName) {
    // The names carry local time in whole seconds, so the bounds are taken from the local clock as
    // well.
    const std::int64_t before = seconds_of(local_date_now());
    put("auto", R"({"version": 4, "meta": {"money": 1}})");
    EXPECT_TRUE(SaveGame::set_aside("auto"));
    EXPECT_FALSE(SaveGame::exists("auto"));
    put("auto", "not json at all");
    // This may well fall in the same second as the first copy, which must not be overwritten by
    // it.
    EXPECT_TRUE(SaveGame::set_aside("auto"));
    const std::int64_t after = seconds_of(local_date_now());

    const std::map<std::string, std::string> aside = set_aside_files(folder);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& [name, text] : aside) {
        SCOPED_TRACE(name);
        EXPECT_THAT(name, ::testing::MatchesRegex(
                              R"(save_auto\.json\.unreadable-[0-9]{8}-[0-9]{6}(-[0-9]+)?)"));
        EXPECT_GE(moment_of(name), before);
        EXPECT_LE(moment_of(name), after);
        contents.push_back(text);
    }
    // The copies are sorted by name, which need not be the order in which they were set aside.
    EXPECT_THAT(contents, ::testing::UnorderedElementsAre(R"({"version": 4, "meta": {"money": 1}})",
                                                          "not json at all"));
    EXPECT_EQ(warnings.size(), 2u);

    // The slot is free for the next save, and the copies stay beside it.
    FakeGame game(*state);
    EXPECT_TRUE(SaveGame::write(game, "auto"));
    // Compares names and contents, so the new save may neither rename nor change a copy.
    EXPECT_EQ(set_aside_files(folder), aside);
}

TEST_F(SaveGameTest, SetAsideNeedsTheFileOfASlot) {
    put("slot_1", R"({"version": 3})");
    // The first is a proper slot without a file, the others are no slot names. Each gets false
    // without a warning, and the file in slot_1 stays where it is.
    for (const char* name : {"slot_2", "", "slot_4", "../save_slot_1", "AUTO"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SaveGame::set_aside(name));
    }
    EXPECT_TRUE(SaveGame::exists("slot_1"));
    EXPECT_TRUE(set_aside_files(folder).empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveGameTest, InfoNeedsADescriptionRecord) {
    put("auto", R"({"version": 3, "meta": [1, 2]})");
    EXPECT_TRUE(SaveGame::info("auto").empty());
    put("auto", R"({"version": 5, "meta": {"money": 10}})");
    // A file of an unknown version exists but has no info, so exists alone does not tell that a
    // slot can be loaded.
    EXPECT_TRUE(SaveGame::exists("auto"));
    EXPECT_TRUE(SaveGame::info("auto").empty());
    put("auto", R"({"version": 3, "meta": {"money": 10}})");
    EXPECT_EQ(SaveGame::info("auto"), (Json{{"money", 10}}));
}

// The date counts game minutes from 1 Jan 2027: 46080.5 minutes are 32 days of 1440 minutes and a
// half minute more, which gives 2 Feb 2027. Without game_minutes the line shows the first day.
TEST_F(SaveGameTest, DescribeLines) {
    struct Case {
        const char* slot;
        const char* file;
        const char* line;
    };
    // A null file means that the slot has none. An empty meta or an unknown version also reads as
    // empty, but one field in meta is enough for a full line. Difficulty is held to 0 to 2, so 9
    // shows as Hard and -3 as Easy, and it is Normal when missing. An unknown mode counts as free
    // play, and a mission without a title shows the word for the campaign.
    const Case cases[] = {
        {"auto", nullptr, "Autosave: empty"},
        {"slot_2", nullptr, "Slot 2: empty"},
        {"slot_3", R"({"version": 4, "meta": {"money": 5}})", "Slot 3: empty"},
        {"slot_1",
         R"({"version": 3, "meta": {"mode": "free", "difficulty": 2, "game_minutes": 46080.5, "money": 1234567}})",
         "Slot 1: 2 Feb 2027 \u00b7 Free play (Hard) \u00b7 1,234,567 Ft"},
        {"auto", R"({"version": 3, "meta": {"mode": "campaign", "mission": "tram"}})",
         "Autosave: 1 Jan 2027 \u00b7 Tram times \u00b7 0 Ft"},
        {"auto",
         R"({"version": 3, "meta": {"mode": "campaign", "mission": "moon_base", "money": -500}})",
         "Autosave: 1 Jan 2027 \u00b7 Campaign \u00b7 -500 Ft"},
        {"slot_2", R"({"version": 3, "meta": {}})", "Slot 2: empty"},
        {"slot_1", R"({"version": 2, "meta": {"saved_at": 5}})",
         "Slot 1: 1 Jan 2027 \u00b7 Free play (Normal) \u00b7 0 Ft"},
        {"slot_1", R"({"version": 3, "meta": {"difficulty": 9}})",
         "Slot 1: 1 Jan 2027 \u00b7 Free play (Hard) \u00b7 0 Ft"},
        {"slot_1", R"({"version": 3, "meta": {"difficulty": -3, "mode": "sandbox"}})",
         "Slot 1: 1 Jan 2027 \u00b7 Free play (Easy) \u00b7 0 Ft"},
    };
    for (const Case& c : cases) {
        // Slots are used more than once, so each case starts without the file of an earlier one.
        SaveGame::remove(c.slot);
        if (c.file) put(c.slot, c.file);
        EXPECT_EQ(SaveGame::describe(c.slot, *state), c.line)
            << c.slot << " " << (c.file ? c.file : "-");
    }
}

TEST_F(SaveGameTest, DescribeSurvivesAnAbsurdClock) {
    // 1e300 minutes are far more than a 64-bit whole number can hold, so they cannot simply be
    // converted to one. The date that comes out is not checked, only that the slot name and the
    // money still stand around it.
    put("auto", R"({"version": 3, "meta": {"game_minutes": 1e300, "money": 1}})");
    const std::string line = SaveGame::describe("auto", *state);
    EXPECT_THAT(line, HasSubstr("Autosave: "));
    EXPECT_THAT(line, HasSubstr(" \u00b7 1 Ft"));
}

TEST_F(SaveGameTest, ApplyRestoresSectionsInOrder) {
    state->money = 777777;
    FakeGame saved(*state);
    const Json save = SaveGame::capture(saved);

    // After the reset the amount can only come back through the save; the next line makes sure
    // that the two amounts differ.
    state->reset();
    ASSERT_NE(state->money, 777777);
    // Built after the reset, so that money announced by the reset cannot enter this log.
    FakeGame game(*state);
    SaveGame::apply(game, save);
    // The sync comes after all the sections have their data, and the camera is set last.
    EXPECT_THAT(game.log, ElementsAre("state", "city", "infra", "network", "sync", "camera"));
    // Every later section sees the loaded game state.
    EXPECT_THAT(game.city_section.money_seen, ElementsAre(777777));
    EXPECT_THAT(game.network_section.money_seen, ElementsAre(777777));
    EXPECT_EQ(game.city_section.applied.at(0), saved.city_section.to_dict());
    EXPECT_EQ(game.infra_section.applied.at(0).at("owner"), "infra");
    // Only setup_camera fills camera_rect, so this shows that the game's world rectangle was
    // passed on.
    EXPECT_EQ(game.camera_rect.size, game.world.size);
    EXPECT_EQ(game.position, (Vec2{1200.5, 800.25}));
    EXPECT_DOUBLE_EQ(game.zoom, 0.9);
    EXPECT_EQ(game.mission_asked, 0);  // the mission record is the controller's business
}

TEST_F(SaveGameTest, MissingOrBrokenSectionsApplyAsEmptyRecords) {
    FakeGame game(*state);
    // The city is a list, infra a number, and the state, the network and the camera are missing.
    // Each section is still called, with an empty object, so it never has to deal with another
    // type.
    SaveGame::apply(game, Json{{"version", 3}, {"city", Json::array({1})}, {"infra", 12}});
    EXPECT_EQ(game.city_section.applied.at(0), Json::object());
    EXPECT_EQ(game.infra_section.applied.at(0), Json::object());
    EXPECT_EQ(game.network_section.applied.at(0), Json::object());
    // The state takes its turn even without a record, while a missing camera gets none.
    EXPECT_THAT(game.log, ElementsAre("state", "city", "infra", "network", "sync"));
}

TEST_F(SaveGameTest, CameraRestore) {
    struct Case {
        Json camera;
        bool moved;
        Vec2 position;
        double zoom;
    };
    // Zoom is held to 0.45 to 2.0, so 5.0 becomes 2.0 and both 0.1 and -3.0 become 0.45. In a
    // record with at least one field, a missing or non-numeric x or y reads as 0 and such a zoom
    // as 1.0. An empty object, a list or no record at all leaves the camera where it was.
    const Case cases[] = {
        {Json{{"x", 10.0}, {"y", 20.0}, {"zoom", 5.0}}, true, {10, 20}, 2.0},
        {Json{{"x", 10.0}, {"y", 20.0}, {"zoom", 0.1}}, true, {10, 20}, 0.45},
        {Json{{"x", 10.0}, {"y", 20.0}, {"zoom", -3.0}}, true, {10, 20}, 0.45},
        {Json{{"y", 20.0}}, true, {0, 20}, 1.0},
        {Json{{"x", "far"}, {"zoom", "big"}}, true, {0, 0}, 1.0},
        {Json::object(), false, {1200.5, 800.25}, 0.9},
        {Json::array({1, 2}), false, {1200.5, 800.25}, 0.9},
        {Json(), false, {1200.5, 800.25}, 0.9},
    };
    for (const Case& c : cases) {
        // A new game for each case, since a moved camera would otherwise carry over into the next
        // one.
        FakeGame game(*state);
        Json save = Json{{"version", 3}};
        // A null camera in the table means that the save has no camera key.
        if (!c.camera.is_null()) save["camera"] = c.camera;
        SaveGame::apply(game, save);
        // The camera is the last step of a load, so the end of the log tells whether it was moved.
        EXPECT_EQ(!game.log.empty() && game.log.back() == "camera", c.moved) << c.camera.dump();
        EXPECT_EQ(game.position, c.position) << c.camera.dump();
        EXPECT_DOUBLE_EQ(game.zoom, c.zoom) << c.camera.dump();
    }
}
