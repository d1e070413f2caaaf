// The tests' temporary folders: programs run side by side under ctest -j, so
// two folders never share a name and each takes away only what it holds.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using test_support::TempFolder;

TEST(TempFolder, TwoFoldersOfOneNameNeverMeet) {
    const TempFolder first("same_name");
    fs::path second_path;
    {
        const TempFolder second("same_name");
        second_path = second.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(fs::is_directory(first.path()));
        EXPECT_TRUE(fs::is_directory(second.path()));
        EXPECT_EQ(second.path().parent_path(), fs::temp_directory_path());
        EXPECT_EQ(second.path().filename().string().rfind("same_name_", 0), 0u);
        fs::create_directories(second.path() / "saves" / "old");
        std::ofstream(second.path() / "saves" / "old" / "slot1.json") << "{}";
    }
    EXPECT_FALSE(fs::exists(second_path));        // gone with all it held
    EXPECT_TRUE(fs::is_directory(first.path()));  // the other one stays
}

TEST(TempFolder, PicturesGoWhereTheDeveloperAsks) {
    const TempFolder chosen("shots");
    const fs::path wanted = chosen.path() / "pictures";
    const char* before = std::getenv("TEST_SHOT_DIR");
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;

    ::setenv("TEST_SHOT_DIR", wanted.c_str(), 1);
    EXPECT_EQ(test_support::shot_folder(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));

    ::unsetenv("TEST_SHOT_DIR");
    const fs::path own = test_support::shot_folder();
    EXPECT_NE(own, wanted);
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(test_support::shot_folder(), own);  // one folder for the whole program

    if (saved) ::setenv("TEST_SHOT_DIR", saved->c_str(), 1);
}
