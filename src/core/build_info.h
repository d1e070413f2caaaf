#pragma once

// What differs from one build of the game to the next: the version read from
// the build_info.json asset that the build writes, and the settings fixed when
// the game is compiled (cmake/build_config.h.in). The generated header defines
// macros with the same names as the settings below, so only build_info.cpp
// includes it; everyone else reads the settings here.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class BuildInfo {
public:
    BuildInfo() = delete;

    // The HUD shows its test-build button and asks the version feed; only ever
    // on when a test-build page is known.
    static const bool TEST_BUILD_LINK_ENABLED;
    // The page the test-build button opens, ending with a slash, and the prefix
    // a newer build's download address must have. Empty when the build has none.
    static const std::string_view TEST_BUILD_PAGE;
    // The version feed: the page followed by "latest.json"; empty without a page.
    static const std::string_view TEST_BUILD_LATEST_JSON;
    // The HUD shows its input-log button.
    static const bool INPUT_LOG_ENABLED;
    // Read-only asset with the version, relative to the asset root.
    static constexpr std::string_view INFO_PATH = "build_info.json";

    // An empty page address keeps the link off whatever the setting says: the
    // button would open nothing and the feed would be asked at a bare file name.
    static constexpr bool link_enabled(bool setting, std::string_view page) {
        return setting && !page.empty();
    }

    // Read from the asset on the first call of either, then kept for the run;
    // 0 and "dev" when the asset is missing or malformed.
    static std::int64_t version_code();
    static std::string version_name();

    // Tests: forget the cached version and read it next time from `info_file`
    // (empty = INFO_PATH under the asset root).
    static void reset_cache_for_tests(std::filesystem::path info_file = {});
};
