#pragma once

// Whole-file reads and crash-safe writes.

#include <filesystem>
#include <string>
#include <string_view>

enum class ReadStatus { OK, MISSING, ERROR };

struct ReadResult {
    ReadStatus status = ReadStatus::MISSING;
    std::string text;
    std::string error;
};

ReadResult read_text_file(const std::filesystem::path& path);

// Temp file in the same folder, write, flush, checked close, rename over the
// target; creates parent folders. On failure the old file is left as it was.
bool write_file_atomic(const std::filesystem::path& path, std::string_view content,
                       std::string* error = nullptr);
