#pragma once

// Where the game reads its assets and keeps the player's files. The game sets
// both at start; tests point them at temporary folders.

#include <filesystem>
#include <string_view>

class FileRoots {
public:
    static void set_asset_root(std::filesystem::path p);
    static const std::filesystem::path& asset_root();
    static void set_user_dir(std::filesystem::path p);
    static const std::filesystem::path& user_dir();
    static std::filesystem::path asset(std::string_view relative);
    static std::filesystem::path user_file(std::string_view name);
};
