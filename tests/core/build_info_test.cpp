/*
 * Checks how a version code and name are read from a JSON asset, what is reported when the asset
 * is absent or unusable, and how long an answer is kept. The fixture gives a test its own folder
 * and points BuildInfo at a path inside it; the test then writes the asset and queries. The first
 * query settles the answer until reset_cache_for_tests is called, so the order of writing,
 * querying and resetting matters. That cache is shared by the whole process, and tests that
 * redirect it put it back. The remaining tests look at the file made by the build and at the link
 * constants.
 */
#include "core/build_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "support/scoped_file_roots.h"

namespace fs = std::filesystem;

namespace {

class BuildInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes running side by side out of each other's folders.
        folder = fs::temp_directory_path() /
                 ("build_info_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        asset = folder / "build_info.json";
        // Only the path is set here. The file does not exist yet, so a test can still choose its
        // content or leave it absent.
        BuildInfo::reset_cache_for_tests(asset);
    }
    void TearDown() override {
        // Without this, later tests in the process would keep the cached answer and a path into a
        // deleted folder.
        BuildInfo::reset_cache_for_tests();
        // With an error code passed in, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write_asset(const std::string& text) const {
        // Truncating lets a second call replace the first text. The stream closes on return, so
        // the text is written out before the next query.
        std::ofstream out(asset, std::ios::binary | std::ios::trunc);
        out << text;
    }

    fs::path folder;
    fs::path asset;
};

TEST_F(BuildInfoTest, WithoutTheAssetTheBuildIsDev) {
    EXPECT_EQ(BuildInfo::version_code(), 0);
    EXPECT_EQ(BuildInfo::version_name(), "dev");
}

struct AssetCase {
    const char* text;
    std::int64_t code;
    const char* name;
};

class BuildInfoAsset : public BuildInfoTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(BuildInfoAsset, ReadsTheVersionOrKeepsTheDefaults) {
    write_asset(GetParam().text);
    EXPECT_EQ(BuildInfo::version_code(), GetParam().code) << GetParam().text;
    EXPECT_EQ(BuildInfo::version_name(), GetParam().name) << GetParam().text;
}

// The two fields fall back separately: a lone code of 12 leaves the name at "dev", and a lone name
// leaves the code at 0. 12.0 counts as 12, while an array, plain text or an empty file gives both
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Contents, BuildInfoAsset,
    ::testing::Values(AssetCase{R"({"version_code": 12})", 12, "dev"},
                      AssetCase{R"({"version_code": 12.0})", 12, "dev"},
                      AssetCase{R"({"version_code": 104, "version_name": "1.4 beta"})", 104,
                                "1.4 beta"},
                      AssetCase{R"({"version_name": "0.9"})", 0, "0.9"},
                      AssetCase{R"([{"version_code": 12}])", 0, "dev"},
                      AssetCase{"version 12", 0, "dev"}, AssetCase{"", 0, "dev"}));

TEST_F(BuildInfoTest, TheAssetIsReadOncePerRun) {
    write_asset(R"({"version_code": 3, "version_name": "a"})");
    EXPECT_EQ(BuildInfo::version_name(), "a");
    write_asset(R"({"version_code": 4, "version_name": "b"})");
    // The code was not queried before the overwrite, yet it is still 3: the first query, for the
    // name, cached both fields.
    EXPECT_EQ(BuildInfo::version_code(), 3);
    EXPECT_EQ(BuildInfo::version_name(), "a");

    BuildInfo::reset_cache_for_tests(asset);
    EXPECT_EQ(BuildInfo::version_code(), 4);
}

TEST_F(BuildInfoTest, AMissingAssetIsNotLookedForAgain) {
    EXPECT_EQ(BuildInfo::version_code(), 0);
    write_asset(R"({"version_code": 5})");
    // Finding no file is cached like any other result, so the 5 written in between stays unseen.
    EXPECT_EQ(BuildInfo::version_code(), 0);
}

TEST_F(BuildInfoTest, DefaultPathIsTheAssetUnderTheAssetRoot) {
    const test_support::ScopedFileRoots roots;
    roots.set_asset_root(folder);
    // With no argument the reset returns to the default path, which now leads to the same file
    // that write_asset fills.
    BuildInfo::reset_cache_for_tests();
    write_asset(R"({"version_code": 21, "version_name": "2.1"})");
    EXPECT_EQ(BuildInfo::version_code(), 21);
    EXPECT_EQ(BuildInfo::version_name(), "2.1");
}

TEST(BuildInfoGenerated, TheBuildWritesAReadableVersion) {
    const fs::path generated = fs::path(TEST_GENERATED_DIR) / "build_info.json";
    if (!fs::exists(generated)) GTEST_SKIP() << "no generated build_info.json in " << generated;
    const ReadResult read = read_text_file(generated);
    ASSERT_EQ(read.status, ReadStatus::OK);
    const std::optional<Json> data = parse_json(read.text);
    // Stops here on unparsable text, before the lines below dereference an empty optional.
    ASSERT_TRUE(data && data->is_object()) << read.text;
    ASSERT_TRUE((*data)["version_code"].is_number_integer()) << read.text;
    ASSERT_TRUE((*data)["version_name"].is_string()) << read.text;

    BuildInfo::reset_cache_for_tests(generated);
    EXPECT_EQ(BuildInfo::version_code(), (*data)["version_code"].get<std::int64_t>());
    EXPECT_GT(BuildInfo::version_code(), 0);
    EXPECT_EQ(BuildInfo::version_name(), (*data)["version_name"].get<std::string>());
    EXPECT_NE(BuildInfo::version_name(), "");
    // There is no fixture here to undo the redirection to the generated file.
    BuildInfo::reset_cache_for_tests();
}

TEST(BuildInfoSettings, TheLinkNeedsBothTheSettingAndAPage) {
    EXPECT_TRUE(BuildInfo::link_enabled(true, "https://builds.example.org/test/"));
    EXPECT_FALSE(BuildInfo::link_enabled(true, ""));
    EXPECT_FALSE(BuildInfo::link_enabled(false, "https://builds.example.org/test/"));
    EXPECT_FALSE(BuildInfo::link_enabled(false, ""));
}

TEST(BuildInfoSettings, TheFeedFollowsThePageOfThisBuild) {
    if (BuildInfo::TEST_BUILD_PAGE.empty()) {
        EXPECT_TRUE(BuildInfo::TEST_BUILD_LATEST_JSON.empty());
        EXPECT_FALSE(BuildInfo::TEST_BUILD_LINK_ENABLED);
    } else {
        EXPECT_EQ(BuildInfo::TEST_BUILD_LATEST_JSON,
                  std::string(BuildInfo::TEST_BUILD_PAGE) + "latest.json");
    }
}

}  // namespace
