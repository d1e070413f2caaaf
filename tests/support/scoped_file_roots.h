#pragma once

// The game's asset root and user folder, pointed where a test wants them for as
// long as the guard lives and put back as they were when it goes.

#include <filesystem>
#include <utility>

#include "platform/file_roots.h"

namespace test_support {

class ScopedFileRoots {
public:
    ScopedFileRoots() : _asset_root(FileRoots::asset_root()), _user_dir(FileRoots::user_dir()) {}
    ~ScopedFileRoots() {
        FileRoots::set_asset_root(_asset_root);
        FileRoots::set_user_dir(_user_dir);
    }
    ScopedFileRoots(const ScopedFileRoots&) = delete;
    ScopedFileRoots& operator=(const ScopedFileRoots&) = delete;

    void set_asset_root(std::filesystem::path path) const {
        FileRoots::set_asset_root(std::move(path));
    }
    void set_user_dir(std::filesystem::path path) const {
        FileRoots::set_user_dir(std::move(path));
    }

private:
    std::filesystem::path _asset_root;
    std::filesystem::path _user_dir;
};

}  // namespace test_support
