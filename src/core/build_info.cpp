// The generated settings header defines macros named like BuildInfo's
// settings, so take their values first and drop the macros before the class
// declaration is read.
#include <string_view>

#include "build_config.h"

namespace {
constexpr bool LINK_SETTING = TEST_BUILD_LINK_ENABLED;
constexpr bool INPUT_LOG_SETTING = INPUT_LOG_ENABLED;
constexpr std::string_view PAGE = BUILD_CFG_TEST_BUILD_PAGE;
// sizeof counts the terminating null, so a page literal without characters has size 1 and the feed
// stays empty; any longer literal is joined with the file name at compile time.
constexpr std::string_view FEED =
    sizeof(BUILD_CFG_TEST_BUILD_PAGE) > 1 ? BUILD_CFG_TEST_BUILD_PAGE "latest.json" : "";
}  // namespace

#undef TEST_BUILD_LINK_ENABLED
#undef INPUT_LOG_ENABLED

#include <mutex>
#include <optional>
#include <utility>

#include "core/build_info.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"

// These four start from constexpr values, so they are set before dynamic initialisation and other
// static objects may read them while they are being constructed.
const bool BuildInfo::TEST_BUILD_LINK_ENABLED = BuildInfo::link_enabled(LINK_SETTING, PAGE);
const std::string_view BuildInfo::TEST_BUILD_PAGE = PAGE;
const std::string_view BuildInfo::TEST_BUILD_LATEST_JSON = FEED;
const bool BuildInfo::INPUT_LOG_ENABLED = INPUT_LOG_SETTING;

namespace {

struct VersionCache {
    std::mutex mutex;
    bool loaded = false;
    std::int64_t code = 0;
    std::string name = "dev";
    std::filesystem::path override_path;  // tests only
};

// The local static is built on the first call, and the language makes that construction
// thread-safe.
VersionCache& cache() {
    static VersionCache instance;
    return instance;
}

// At most once per run: a missing or malformed asset leaves 0 and "dev".
void load_locked(VersionCache& c) {
    if (c.loaded) return;
    // Set before the read, so a failed attempt also counts and later calls don't go back to the
    // disk.
    c.loaded = true;
    const std::filesystem::path path =
        c.override_path.empty() ? FileRoots::asset(BuildInfo::INFO_PATH) : c.override_path;
    const ReadResult read = read_text_file(path);
    if (read.status != ReadStatus::OK) return;
    const std::optional<Json> data = parse_json(read.text);
    if (!data || !data->is_object()) return;
    c.code = read_int(*data, "version_code", 0);
    c.name = read_text(*data, "version_name", "dev");
}

}  // namespace

std::int64_t BuildInfo::version_code() {
    VersionCache& c = cache();
    std::lock_guard lock(c.mutex);
    load_locked(c);
    return c.code;
}

std::string BuildInfo::version_name() {
    VersionCache& c = cache();
    std::lock_guard lock(c.mutex);
    load_locked(c);
    // The returned string is copied while the lock is still held.
    return c.name;
}

void BuildInfo::reset_cache_for_tests(std::filesystem::path info_file) {
    VersionCache& c = cache();
    std::lock_guard lock(c.mutex);
    // The values go back to their defaults too, because load_locked leaves them untouched when the
    // read fails.
    c.loaded = false;
    c.code = 0;
    c.name = "dev";
    c.override_path = std::move(info_file);
}
