#pragma once

// Whole-file reads and crash-safe writes.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/calendar.h"

enum class ReadStatus { OK, MISSING, ERROR };

struct ReadResult {
    ReadStatus status = ReadStatus::MISSING;
    std::string text;
    std::string error;
};

ReadResult read_text_file(const std::filesystem::path& path);

// Temp file in the same folder, write, flush, sync to disk, checked close,
// rename over the target, sync the folder; creates parent folders. On failure
// the old file is left as it was; a write killed midway leaves the old file
// and a temporary one, which a later write of the same target clears once it
// is ten minutes old.
bool write_file_atomic(const std::filesystem::path& path, std::string_view content,
                       std::string* error = nullptr);

// Moves a file out of the way under its own name, `tag` and the moment, e.g.
// "save_auto.json.unreadable-20261231-142501", with "-2", "-3" and so on when
// that name is taken: a copy set aside earlier is never replaced, so every
// damaged file stays for mending by hand. The new path, or empty (the reason
// in `error`) when the file could not be moved.
std::filesystem::path set_file_aside(const std::filesystem::path& path, std::string_view tag,
                                     const DateTime& when = local_date_now(),
                                     std::string* error = nullptr);
