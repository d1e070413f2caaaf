#pragma once

// Folders for tests that write files. Test programs run side by side under
// `ctest -j` (and several build folders may run their suites at once), so no
// test may share a folder name with another: each folder is made by mkdtemp,
// which picks a name nobody holds and creates it in one step.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "quelmora_test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Where tests put pictures for a developer to look at. With TEST_SHOT_DIR set
// the pictures go there and stay; otherwise into a folder of this test
// program's own that goes when the program ends, so a plain test run leaves
// nothing behind and two programs never write over each other's pictures.
inline std::filesystem::path shot_folder() {
    if (const char* chosen = std::getenv("TEST_SHOT_DIR"); chosen != nullptr && *chosen != '\0') {
        std::filesystem::create_directories(chosen);
        return chosen;
    }
    static const TempFolder folder("quelmora_shots");
    return folder.path();
}

}  // namespace test_support
