// A write killed midway leaves its temporary file beside the target; the next
// write of the same target clears those that are old enough to belong to no
// write still under way, and nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_io.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void leave(const fs::path& path, std::chrono::minutes age) {
    std::ofstream(path) << "{\"half\": ";
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(AbandonedTemps, TheNextWriteClearsOldTempsOfItsOwnTargetOnly) {
    const test_support::TempFolder folder("abandoned_temps");
    const fs::path target = folder.path() / "save_auto.json";
    const struct {
        const char* name;
        std::chrono::minutes age;
        bool cleared;
    } files[] = {
        {".save_auto.json.tmp-123456", std::chrono::minutes(60), true},
        {".save_auto.json.tmp-42", std::chrono::minutes(11), true},
        // Young enough to be another write still under way.
        {".save_auto.json.tmp-777", std::chrono::minutes(1), false},
        // Another file's temporaries, and names this writer never makes.
        {".save_slot_1.json.tmp-123", std::chrono::minutes(60), false},
        {".save_auto.json.tmp-12ab", std::chrono::minutes(60), false},
        {".save_auto.json.tmp-", std::chrono::minutes(60), false},
        {"save_auto.json.tmp-5", std::chrono::minutes(60), false},
    };
    for (const auto& f : files) leave(folder.path() / f.name, f.age);

    std::string error;
    ASSERT_TRUE(write_file_atomic(target, "{\"whole\": true}", &error)) << error;
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder.path() / f.name), !f.cleared) << f.name;
    const ReadResult read = read_text_file(target);
    EXPECT_EQ(read.text, "{\"whole\": true}");
}

TEST(AbandonedTemps, AWriteInTheWorkingFolderClearsThemThereToo) {
    const test_support::TempFolder folder("abandoned_temps_here");
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    leave(".note.txt.tmp-9", std::chrono::minutes(30));
    const bool written = write_file_atomic("note.txt", "hello");
    const bool cleared = !fs::exists(".note.txt.tmp-9");
    fs::current_path(before);
    EXPECT_TRUE(written);
    EXPECT_TRUE(cleared);
}

}  // namespace
