/*
 * Exercises the file helpers against real folders: atomic writes, whole-file reads, moving a file
 * aside under a dated name, and joining names to the asset and user roots. The tests that touch
 * the disk work inside a TempDir of their own, so they share no files. Several finish by listing
 * that folder, because the list shows what a return value cannot: a stray file left by a write, or
 * an original still standing after a move. The last test only changes the shared roots and relies
 * on a guard to put them back.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file_roots.h"
#include "platform/support/temp_dir.h"
#include "support/scoped_file_roots.h"

namespace fs = std::filesystem;

namespace {

// Lists what stands directly inside dir, folders included, without descending into them. If dir
// cannot be opened the iterator throws, which fails the calling test.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so the names are sorted before a test
    // compares them with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileIo, WritesAndReadsBack) {
    TempDir dir;
    const fs::path file = dir.path() / "save.json";
    std::string error;
    ASSERT_TRUE(write_file_atomic(file, "{\"a\": 1}\n", &error)) << error;
    const ReadResult r = read_text_file(file);
    EXPECT_EQ(r.status, ReadStatus::OK);
    EXPECT_EQ(r.text, "{\"a\": 1}\n");
    // Comparing the whole listing, not just looking for save.json, also catches any helper file a
    // write leaves beside it.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(FileIo, ReplacesAnOlderFileAndKeepsBinaryContent) {
    TempDir dir;
    const fs::path file = dir.path() / "profile.json";
    // The first content is longer than its replacement, so a write that failed to cut the old file
    // short would leave a tail behind.
    ASSERT_TRUE(write_file_atomic(file, "a much longer first version of the file"));
    // The length is passed because the string holds a zero byte at index 1; without it the
    // constructor would stop after "x". The "\r\n" pair shows that neither direction translates
    // line ends.
    const std::string binary("x\0y\r\n\xff", 6);
    ASSERT_TRUE(write_file_atomic(file, binary));
    EXPECT_EQ(read_text_file(file).text, binary);
    ASSERT_TRUE(write_file_atomic(file, ""));
    // An empty file is a good read with no text, so callers must look at the status and not at the
    // text to tell success from failure.
    const ReadResult empty = read_text_file(file);
    EXPECT_EQ(empty.status, ReadStatus::OK);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"profile.json"});
}

TEST(FileIo, CreatesMissingParentFolders) {
    TempDir dir;
    // Neither "saves" nor "slot1" exists yet, so the write has to create two levels.
    const fs::path file = dir.path() / "saves" / "slot1" / "game.json";
    ASSERT_TRUE(write_file_atomic(file, "x"));
    EXPECT_EQ(read_text_file(file).text, "x");
}

TEST(FileIo, FailedWriteKeepsTheOldFileAndLeavesNoTempFile) {
    TempDir dir;
    // A folder standing where the file should go is never replaced.
    const fs::path folder = dir.path() / "taken";
    // The inner folder gives the target some content, so removing or replacing it would be noticed
    // below.
    fs::create_directories(folder / "inside");
    std::string error;
    EXPECT_FALSE(write_file_atomic(folder, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken"});
}

TEST(FileIo, UnwritablePathReturnsFalseWithAMessage) {
    TempDir dir;
    const fs::path blocker = dir.path() / "not_a_folder";
    // ASSERT stops here on failure, since the checks below mean nothing unless an ordinary file
    // blocks the path.
    ASSERT_TRUE(write_file_atomic(blocker, "old content"));
    std::string error;
    // A parent that is a file can never hold the new file, whatever the permissions.
    EXPECT_FALSE(write_file_atomic(blocker / "save.json", "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_text_file(blocker).text, "old content");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"not_a_folder"});
    EXPECT_FALSE(write_file_atomic(fs::path(), "x", &error));
    EXPECT_FALSE(write_file_atomic(blocker / "x.json", "x"));  // no error pointer is fine
}

TEST(FileIo, ReadDistinguishesMissingFromError) {
    TempDir dir;
    const ReadResult missing = read_text_file(dir.path() / "none.json");
    EXPECT_EQ(missing.status, ReadStatus::MISSING);
    EXPECT_TRUE(missing.text.empty());
    // Something that exists but cannot be read as a file is an ERROR with a message, unlike a path
    // where nothing stands.
    const ReadResult folder = read_text_file(dir.path());
    EXPECT_EQ(folder.status, ReadStatus::ERROR);
    EXPECT_FALSE(folder.error.empty());
    ASSERT_TRUE(write_file_atomic(dir.path() / "file", "x"));
    const ReadResult under_file = read_text_file(dir.path() / "file" / "child");
    // Only "not OK" is required, so a path below an ordinary file may be reported as either
    // MISSING or ERROR.
    EXPECT_NE(under_file.status, ReadStatus::OK);
}

TEST(FileIo, ManyWritesInARowLeaveOneFile) {
    TempDir dir;
    const fs::path file = dir.path() / "state.json";
    // The loop ends with i = 49, which is the text expected below.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(write_file_atomic(file, std::to_string(i)));
    EXPECT_EQ(read_text_file(file).text, "49");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
}

TEST(FileIo, SetAsideNamesTheFileWithTheTagAndTheMoment) {
    struct Case {
        DateTime when;
        const char* name;
    };
    // Date and time parts are padded with zeros to a fixed width: 2027, 1, 5, 3, 4, 9 becomes
    // 20270105-030409, and the year 987 becomes 0987. Names with the same tag therefore sort by
    // time.
    const Case cases[] = {
        {{2026, 12, 31, 14, 25, 1}, "auto.json.unreadable-20261231-142501"},
        {{2027, 1, 5, 3, 4, 9}, "auto.json.unreadable-20270105-030409"},
        {{987, 10, 10, 23, 59, 59}, "auto.json.unreadable-09871010-235959"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the listing at the end down to a single name.
        TempDir dir;
        const fs::path file = dir.path() / "auto.json";
        ASSERT_TRUE(write_file_atomic(file, "kept"));
        std::string error;
        const fs::path aside = set_file_aside(file, "unreadable", c.when, &error);
        EXPECT_EQ(aside, dir.path() / c.name) << error;
        EXPECT_EQ(read_text_file(aside).text, "kept");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.name});
    }
}

TEST(FileIo, SetAsideNeverReplacesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir.path() / "profile.json";
    const DateTime when{2026, 12, 31, 14, 25, 1};
    std::vector<std::string> names;
    for (int i = 1; i <= 3; ++i) {
        // The file must be written again on each pass because setting it aside moves it away. The
        // numbered content later proves which copy got which name.
        ASSERT_TRUE(write_file_atomic(file, "copy " + std::to_string(i)));
        const fs::path aside = set_file_aside(file, "bad", when);
        ASSERT_FALSE(aside.empty());
        names.push_back(aside.filename().string());
    }
    // The same moment is used three times, so the plain name is taken after the first pass. The
    // suffix then counts from 2, not from 1.
    EXPECT_EQ(names, (std::vector<std::string>{"profile.json.bad-20261231-142501",
                                               "profile.json.bad-20261231-142501-2",
                                               "profile.json.bad-20261231-142501-3"}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(read_text_file(dir.path() / names[i - 1]).text, "copy " + std::to_string(i));
    EXPECT_FALSE(fs::exists(file));
    // Whatever stands under the dated name, a file or a folder, is passed by.
    fs::create_directories(dir.path() / "profile.json.bad-20261231-142501-4");
    ASSERT_TRUE(write_file_atomic(file, "copy 5"));
    // Here the plain name, -2 and -3 are files and -4 is a folder, so the first free suffix is 5.
    EXPECT_EQ(set_file_aside(file, "bad", when).filename(), "profile.json.bad-20261231-142501-5");
}

TEST(FileIo, SetAsideOfNothingFailsWithAMessage) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(set_file_aside(dir.path() / "none.json", "bad", {}, &error).empty());
    EXPECT_FALSE(error.empty());
    // Cleared so that the next call has to supply a message of its own.
    error.clear();
    EXPECT_TRUE(set_file_aside(fs::path(), "bad", {}, &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(FileRoots, JoinsRelativeNamesToTheirRootsAndTheGuardPutsThemBack) {
    // These are copies taken before the guard exists, so changing the roots cannot change the
    // values compared at the end.
    const fs::path old_assets = FileRoots::asset_root(), old_user = FileRoots::user_dir();
    {
        // The inner block ends the guard's life before the final checks; its destructor is what
        // restores the roots.
        const test_support::ScopedFileRoots roots;
        roots.set_asset_root("/game/assets");
        roots.set_user_dir("/home/player/.local/share/game");
        EXPECT_EQ(FileRoots::asset_root(), fs::path("/game/assets"));
        EXPECT_EQ(FileRoots::asset("i18n/en.json"), fs::path("/game/assets/i18n/en.json"));
        EXPECT_EQ(FileRoots::user_file("profile.json"),
                  fs::path("/home/player/.local/share/game/profile.json"));
    }
    EXPECT_EQ(FileRoots::asset_root(), old_assets);
    EXPECT_EQ(FileRoots::user_dir(), old_user);
}
