/*
 * Keeps two folder paths in one function-local static and joins names onto them. Until a setter
 * has run its path is empty, so a joined name stays relative.
 */
#include "platform/file_roots.h"

#include <string>

namespace {

struct Roots {
    std::filesystem::path asset_root;
    std::filesystem::path user_dir;
};

Roots& roots() {
    static Roots r;
    return r;
}

}  // namespace

void FileRoots::set_asset_root(std::filesystem::path p) { roots().asset_root = std::move(p); }

// Hands out a reference to the shared path, so a later set_asset_root changes what the holder
// sees.
const std::filesystem::path& FileRoots::asset_root() { return roots().asset_root; }

void FileRoots::set_user_dir(std::filesystem::path p) { roots().user_dir = std::move(p); }

const std::filesystem::path& FileRoots::user_dir() { return roots().user_dir; }

std::filesystem::path FileRoots::asset(std::string_view relative) {
    return roots().asset_root / std::filesystem::path(std::string(relative));
}

std::filesystem::path FileRoots::user_file(std::string_view name) {
    return roots().user_dir / std::filesystem::path(std::string(name));
}
