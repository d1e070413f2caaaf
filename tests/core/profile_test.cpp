/*
 * Runs Profile against a real folder and checks both what it holds in memory and what ends up in
 * profile.json. The constructor already loads the file, so a test that needs certain contents
 * writes them before it builds the Profile. The cases go from first start through clamping,
 * damaged files and failed writes to the wallet, the mission stars and the unlocking that depends
 * on them. Some build a second Profile over the same folder to show that a change reached the
 * disk.
 */
#include "core/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json_fields.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own and gathers the warnings. It does not build the Profile
// itself, because the file or the folder often has to be prepared first.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run side by side out of each other's folder.
        folder =
            fs::temp_directory_path() / ("profile_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        // The message is copied into a string, since a string_view does not own its text.
        set_warning_sink([this](std::string_view message) { warnings.emplace_back(message); });
    }
    void TearDown() override {
        // The sink captured this, so it has to go before the fixture is destroyed; otherwise a
        // later warning would reach a dead object.
        set_warning_sink(nullptr);
        std::error_code ignored;
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        fs::remove_all(folder, ignored);
    }

    fs::path file() const { return folder / "profile.json"; }
    // Every file beside the profile: the damaged copies set aside.
    std::vector<fs::path> set_aside() const {
        std::vector<fs::path> files;
        // The iterator promises no order, so callers have to compare the copies without relying on
        // one.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path() != file()) files.push_back(entry.path());
        return files;
    }

    void write(const fs::path& path, const std::string& text) const {
        // Binary mode keeps the bytes as given, so a test can compare the text exactly even on a
        // platform that translates line ends.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Json read_json(const fs::path& path) const {
        std::optional<Json> data = parse_json(read(path));
        // Text that does not parse becomes a null Json, so the caller's comparison fails and the
        // helper does not throw.
        return data ? *data : Json();
    }

    fs::path folder;
    std::vector<std::string> warnings;
};

TEST_F(ProfileTest, FirstStartCreatesTheStartProfile) {
    Profile profile(folder);
    EXPECT_EQ(profile.gold, 30);
    EXPECT_EQ(profile.diamonds, 3);
    EXPECT_TRUE(profile.stars.empty());
    ASSERT_TRUE(fs::exists(file()));
    const Json saved = read_json(file());
    EXPECT_EQ(saved, Json::parse(R"({"gold": 30, "diamonds": 3, "stars": {}})"));
    // One tab per level.
    EXPECT_NE(read(file()).find("\n\t\"gold\": 30"), std::string::npos);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ProfileTest, FilePathJoinsTheFolder) {
    Profile profile(folder);
    EXPECT_EQ(profile.file_path("save_auto.json"), folder / "save_auto.json");
}

TEST_F(ProfileTest, LoadingAnnouncesTheWallet) {
    Profile profile(folder);
    int emitted = 0;
    Connection c = profile.wallet_changed.connect([&] { ++emitted; });
    // The constructor's own load ran before anything could connect, so it takes a second load to
    // hear the signal.
    profile.load_profile();
    EXPECT_EQ(emitted, 1);
}

TEST_F(ProfileTest, ReadsTheSavedRecord) {
    // Reals with a whole value, such as 7.0 and 2.0, are accepted as counts. A mission that the
    // record does not name has 0 stars.
    write(file(), R"({"gold": 120, "diamonds": 7.0, "stars": {"first_line": 2.0, "zuglo": 1}})");
    Profile profile(folder);
    EXPECT_EQ(profile.gold, 120);
    EXPECT_EQ(profile.diamonds, 7);
    EXPECT_EQ(profile.mission_stars("first_line"), 2);
    EXPECT_EQ(profile.mission_stars("zuglo"), 1);
    EXPECT_EQ(profile.mission_stars("tram"), 0);
}

TEST_F(ProfileTest, MissingCurrencyIsZeroNotTheStartValue) {
    const std::string text = R"({"gold": 12})";
    write(file(), text);
    Profile profile(folder);
    EXPECT_EQ(profile.gold, 12);
    EXPECT_EQ(profile.diamonds, 0);
    EXPECT_TRUE(profile.stars.empty());
    EXPECT_EQ(read(file()), text);  // a valid file is not rewritten by loading
}

TEST_F(ProfileTest, OutOfRangeValuesAreClampedWhenLoaded) {
    // Stars are held to 0 to 3, so 7 becomes 3 and -2 becomes 0, while a currency below 0 becomes
    // 0.
    write(file(), R"({"gold": -40, "diamonds": -1,
                      "stars": {"first_line": 7, "zuglo": -2, "trolley": "three", "tram": 2.0}})");
    Profile profile(folder);
    EXPECT_EQ(profile.gold, 0);
    EXPECT_EQ(profile.diamonds, 0);
    EXPECT_EQ(profile.mission_stars("first_line"), 3);
    EXPECT_EQ(profile.mission_stars("zuglo"), 0);
    EXPECT_EQ(profile.stars.count("trolley"), 0u);  // not a number: dropped
    EXPECT_EQ(profile.mission_stars("tram"), 2);
}

TEST_F(ProfileTest, AWalletAtTheSixtyFourBitEdgeIsHeldToTheSavedRange) {
    // The gold is the largest signed 64-bit number. It is held to SavedRange::COUNT on loading,
    // and once more by set_wallet after 100 has been added.
    write(file(), R"({"gold": 9223372036854775807, "diamonds": 1e300, "stars": {}})");
    Profile profile(folder);
    EXPECT_EQ(profile.gold, SavedRange::COUNT);
    EXPECT_EQ(profile.diamonds, 0);  // beyond what a whole number can hold: not a count at all
    // A purchase on top stays within the range, so the file reads back as it was written.
    profile.set_wallet(profile.gold + 100, profile.diamonds + 5);
    EXPECT_EQ(profile.gold, SavedRange::COUNT);
    const Profile reread(folder);
    EXPECT_EQ(reread.gold, SavedRange::COUNT);
    EXPECT_EQ(reread.diamonds, 5);
}

TEST_F(ProfileTest, DamagedFileIsKeptAsideAndReplaced) {
    // A record cut off inside a string, two texts that are valid Json but no object, and an empty
    // file.
    const std::vector<std::string> damaged_files = {
        std::string("{\"gold\": 99, \"stars\": {\"first_"), std::string("[1, 2, 3]"),
        std::string("42"), std::string("")};
    for (const std::string& damaged : damaged_files) {
        SCOPED_TRACE(damaged);
        write(file(), damaged);
        // The constructor moves the damaged file aside and writes the start profile in its place,
        // so each round adds exactly one copy to the folder.
        Profile profile(folder);
        EXPECT_EQ(profile.gold, 30);
        EXPECT_EQ(profile.diamonds, 3);
        EXPECT_TRUE(profile.stars.empty());
        EXPECT_EQ(read_json(file()), Json::parse(R"({"gold": 30, "diamonds": 3, "stars": {}})"));
    }
    // Each damaged file has a dated name of its own, however quickly they came.
    std::vector<std::string> kept;
    for (const fs::path& aside : set_aside()) {
        // Copies made within the same second share the date and time; the optional number at the
        // end keeps their names apart.
        EXPECT_THAT(aside.filename().string(),
                    ::testing::MatchesRegex(R"(profile\.json\.bad-[0-9]{8}-[0-9]{6}(-[0-9]+)?)"));
        kept.push_back(read(aside));
    }
    EXPECT_THAT(kept, ::testing::UnorderedElementsAreArray(damaged_files));
}

TEST_F(ProfileTest, ReadErrorKeepsDefaultsAndNeverOverwritesTheFile) {
    // A folder in place of the file: it exists but cannot be read as text.
    fs::create_directories(file());
    // This file shows at the end whether the folder was left as it was.
    write(file() / "keep", "x");
    Profile profile(folder);
    EXPECT_EQ(profile.gold, 30);
    EXPECT_EQ(profile.diamonds, 3);
    EXPECT_FALSE(warnings.empty());

    // Cleared so that the last check counts only warnings from the saves below.
    warnings.clear();
    profile.set_wallet(50, 1);
    EXPECT_EQ(profile.gold, 50);  // the run goes on with the values in memory
    profile.record_stars("first_line", 2);
    EXPECT_EQ(profile.mission_stars("first_line"), 2);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(read(file() / "keep"), "x");
    // Unlike a damaged file, one that cannot be read is not moved aside.
    EXPECT_TRUE(set_aside().empty());
    EXPECT_FALSE(warnings.empty());
}

TEST_F(ProfileTest, FailedWriteWarnsWithThePathAndKeepsMemory) {
    const fs::path gone = folder / "user";
    Profile profile(gone);
    // The per-user folder turns into a plain file: nothing can be written there.
    fs::remove_all(gone);
    write(gone, "not a folder");
    warnings.clear();

    int emitted = 0;
    Connection c = profile.wallet_changed.connect([&] { ++emitted; });
    profile.set_wallet(75, 9);
    EXPECT_EQ(profile.gold, 75);
    EXPECT_EQ(profile.diamonds, 9);
    // The signal fires although the save failed, because the wallet in memory did change.
    EXPECT_EQ(emitted, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Nem sikerült menteni a profilt: " + (gone / "profile.json").string());
    EXPECT_FALSE(profile.save_profile());
}

TEST_F(ProfileTest, SetWalletClampsSavesAndAnnouncesOnce) {
    Profile profile(folder);
    int emitted = 0;
    Connection c = profile.wallet_changed.connect([&] { ++emitted; });

    profile.set_wallet(-5, 2);
    EXPECT_EQ(profile.gold, 0);
    EXPECT_EQ(profile.diamonds, 2);
    EXPECT_EQ(emitted, 1);

    // An exchange changes both currencies in one write and one announcement.
    profile.set_wallet(profile.gold + 35, profile.diamonds - 5);
    // 0 + 35 = 35, while 2 - 5 = -3 is held to 0.
    EXPECT_EQ(profile.gold, 35);
    EXPECT_EQ(profile.diamonds, 0);
    EXPECT_EQ(emitted, 2);

    Profile reread(folder);
    EXPECT_EQ(reread.gold, 35);
    EXPECT_EQ(reread.diamonds, 0);
}

TEST_F(ProfileTest, StarsOnlyRise) {
    Profile profile(folder);
    profile.record_stars("first_line", 3);
    ASSERT_EQ(profile.mission_stars("first_line"), 3);

    // Not higher: nothing stored and the file is left alone.
    const std::string marker = R"({"gold": 1, "diamonds": 1, "stars": {"first_line": 3}})";
    // The marker's gold and diamonds differ from the 30 and 3 in memory, so a save would show in
    // the file even if the stars were the same.
    write(file(), marker);
    profile.record_stars("first_line", 2);
    profile.record_stars("first_line", 3);
    EXPECT_EQ(profile.mission_stars("first_line"), 3);
    EXPECT_EQ(read(file()), marker);

    profile.record_stars("zuglo", 2);
    profile.record_stars("zuglo", 3);
    EXPECT_EQ(profile.mission_stars("zuglo"), 3);
    EXPECT_EQ(Profile(folder).mission_stars("zuglo"), 3);
}

TEST_F(ProfileTest, RecordedStarsStayWithinZeroToThree) {
    Profile profile(folder);
    // -1 is held to 0, which is no higher than the 0 of an unplayed mission, so no entry is made.
    // The 9 further down is held to 3 before it is stored and saved.
    profile.record_stars("trolley", -1);
    EXPECT_EQ(profile.stars.count("trolley"), 0u);
    profile.record_stars("trolley", 9);
    EXPECT_EQ(profile.mission_stars("trolley"), 3);
    EXPECT_EQ(read_json(file())["stars"]["trolley"], 3);
}

TEST_F(ProfileTest, MissionsUnlockInCampaignOrder) {
    Profile profile(folder);
    EXPECT_TRUE(profile.is_mission_unlocked(0));
    EXPECT_TRUE(profile.is_mission_unlocked(-3));
    EXPECT_FALSE(profile.is_mission_unlocked(1));

    // A single star on the first mission is enough to open the second, but not the third.
    profile.record_stars("first_line", 1);
    EXPECT_TRUE(profile.is_mission_unlocked(1));
    EXPECT_FALSE(profile.is_mission_unlocked(2));

    // Now all five missions, index 0 to 4, have stars, so only the end of the campaign can keep
    // index 5 shut.
    for (const char* id : {"zuglo", "trolley", "tram", "company"}) profile.record_stars(id, 3);
    EXPECT_TRUE(profile.is_mission_unlocked(4));
    // Past the end of the campaign there is no mission to open.
    EXPECT_FALSE(profile.is_mission_unlocked(5));
    EXPECT_FALSE(profile.is_mission_unlocked(100));
}

}  // namespace
